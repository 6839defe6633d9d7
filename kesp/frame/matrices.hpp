#pragma once
// The global arrays of the implicit solver (3D solid and 2D families), grouped as the routines use
// them. Every array is allocated by the routine that lays out its group.
#include <array>
#include <string>
#include <vector>

#include "frame/farray.hpp"
#include "frame/point_records.hpp"

namespace kesp {

// One iteration of the current increment, as the convergence test judged it.
struct IterationRecord {
  int iter, nchek;
  double ratio, remax;
};

// The frontal solver's front and the history of its last re-forming solve (kept in memory and
// read back from the end): per element its dof table, destinations, front and width; per
// eliminated equation its pivot row (and column), right-hand side, pivot position and dof.
struct FrontalStores {
  std::vector<double> GSTIF, GLOAD, VECRV;
  std::vector<int> NACVA, LOCEL, NDEST;
  std::vector<int> dest_locel, dest_ndest, dest_nacva, dest_kfron;  // per element
  std::vector<double> equat, eqcol, eqrhs;                          // per equation
  std::vector<int> npivo, namev;
  std::vector<double> diagonal;  // per dof: the assembled diagonal, before any elimination
  int equations = 0;  // equations eliminated by the last solve
};

struct MATRICES {
  std::array<std::string, 21> CAP;  // file-name table, entries 1..20

  // MESH_ARRAYS
  FArray<int, 1> LPNTN, LPNINV;  // input -> working node number, and back
  FArray<int, 1> MATNO;          // material words of the current element (3)
  FArray<double, 1> VAREL;       // FRACL, NTYPE, NNODE, NGAUS, NINTE of the current element
  FArray<int, 1> LNODS;          // nodes of the current element (working numbers)
  FArray<double, 1> POSGP, WEIGP;  // the current one-dimensional integration rule
  FArray<double, 2> COORD;       // (NPOIN + 1, 3), row = input node number
  FArray<double, 2> ELCOD, DERIV, CARTD;
  FArray<double, 1> SHAPEN, DENSV;
  FArray<int, 1> ACTIV, FELEM;   // activity per phase, phase per element

  // ELEMENT_MATRICES
  FArray<double, 2> ESTIF, EMASA, EDAMP;

  // LOAD_ARRAYS
  FArray<double, 1> TLOAD, TLOADM;
  FArray<double, 2> ELOAD, ELOADM, RLOAD, RLOADM;
  FArray<double, 2> FLEC, ACC, ACL;
  FArray<double, 1> IPRTYP;      // 2D: element type code per element
  FArray<double, 1> FACTD, FACTDM, FACTDT, TC, FAU;

  // STATE_ARRAYS
  FArray<double, 2> EDISP, TDISPT, DDISP, TDISP, TDISPM, DISPM;
  FArray<double, 1> ASDIS, STFOR, TOFOR;
  FArray<double, 1> DLAST;       // displacement of the last converged increment of the load case

  // SOLVER_WORK
  FArray<double, 1> NUMCO, FIXWO, ELOADG;
  FArray<double, 2> LCONE;
  FArray<int, 1> IPERM;
  ZeroPageVector<double> STIFFG;  // band store: I_DOF rows of the band (see the LDLt solver)
  bool band_zero = false;         // STIFFG is all zero (fresh pages): no clearing before assembly
  std::vector<double> BANDWORK;  // panel buffers of the band factorisation, grown only
  FArray<int, 1> DOFEL, DOFED;   // first element holding each dof, and the element dof there
  std::vector<IterationRecord> ITERATIONS;  // the iterations of the increment not yet converged
  FArray<double, 2> MATRIK;      // full matrix of the Gauss elimination, in dof numbering
  FArray<double, 1> ASLOD;       // its right-hand side
  FrontalStores FRONT;           // the frontal solver
  std::vector<double> X;         // GMRES: the solution in equation numbering
  std::vector<double> WORK;      // GMRES: Krylov vectors, Hessenberg, rotations, right-hand side

  // FIXITY_ARRAYS
  FArray<double, 1> PRESC, FIXEM, FIXED;
  FArray<int, 2> IFFIX, IFFIXT;
  FArray<double, 1> FIXEMT;      // prescribed temperature per internal node
  FArray<int, 1> NOFIXT;         // node of each prescribed-temperature record
  FArray<int, 2> ICONVE;         // (NVFIXC, 5) element and face nodes of each convection face
  FArray<double, 2> NPM;
  FArray<int, 1> IFLIB;          // released equations (1) of the fixity input
  FArray<int, 1> NOFIX, NOFIXM;  // restrained node of each fixity record (working, mechanical)
  FArray<double, 1> NOINT;       // node of each released-dof record
  FArray<int, 2> IFFIXM;         // (NTOTV, 2) restraint flags of this and the previous load case
  FArray<double, 1> FIXEMM;      // prescribed value of every dof (mechanical copy)
  FArray<double, 2> TREACM, TREACT;  // (NVFIX, MDOFN) reactions at the node of each fixity record

  // OUTPUT_CONTROL
  FArray<int, 1> NOUTP, IIFLAG;
  FArray<std::string, 2> CURVA;  // (NCURV + 1, 3) curve name and axis keywords
  FArray<int, 2> KDATS;          // (NCURV, 10) integers of the two axes
  FArray<int, 3> INGRAF;         // (3, 6, 7) 2D point sets present: family, node class, point class

  // MATERIAL_TABLE
  FArray<int, 1> NCRIP, NCRIT, NTINT, NFLUG, NHARD, NMATX;
  FArray<double, 2> PROPS;       // (NMATS, 100)
  FArray<double, 2> XEPS, YSIG;  // hardening points (material, point)
  // Property against temperature per material (material, point): no input fills it yet.
  FArray<double, 2> temperature_points, temperature_values;

  // COMPOSITE_TABLE
  FArray<int, 1> NUCOM, NULAY;
  std::vector<std::string> TYCOM;  // 1..NMATC, two characters each
  FArray<int, 3> LCPRO, LOCMA;   // (NMATC, layers, NMATS)
  FArray<double, 2> PVLAY;       // (NMATC, layers)
  FArray<double, 3> PARTV;       // (NMATC, layers, NMATS)
  FArray<double, 3> FIBUCK;      // (NMATC, layers, 6) fibre-buckling data of the 2D layers

  // Element and node stores and their work copies.
  FArray<double, 1> VB5, VB6;
  FArray<double, 2> VBAS5, VBAS6;

  // Point-state and material records, their work copies and index tables.
  std::vector<double> VB1_V3D, VB2_V3D, VB4_V3D;
  std::vector<double> VB2S_V3D;  // (IB2_M, 2): a composite's layer record as its components add
                                 // into it, and the component's own
  PointRecords BAS1_V3D, BAS2_V3D;
  RecordTable BAS4_V3D;
  FArray<int, 6> POS_12;  // (NELEM, 2, 2, 2, entries + 1, 2); 2D (NELEM, 4, 4, 1, MAXNL + 1, 2)
  FArray<int, 2> POS_4;   // (NMATC, entries + 1)

  // The 2D family's point, layer and material records and their work copies.
  std::vector<double> VB1_V2D, VB2_V2D, VB4_V2D;
  PointRecords BAS1_V2D, BAS2_V2D;
  RecordTable BAS4_V2D;
};

// Work storage of the element routines of the 3D solid family, sized once by the largest
// element of the problem class so that no element call allocates.
struct SolidElementWork {
  std::vector<double> ELDIS;  // (3, MNODE, 2): nodal displacements (or positions), velocities
  std::vector<double> BMATX;  // (6, MEVAB): strain-displacement matrix
  std::vector<double> DBMAT;  // (6, MEVAB): constitutive matrix times BMATX
  std::vector<double> KNODE;  // (MEVAB, MEVAB): small-strain stiffness of an element, rows by direction
  double AUX1[36] = {};       // constitutive matrix of the point
  double AUX3[36] = {};       // viscous matrix of the point
  double FGRAD[9] = {};       // deformation (or displacement) gradient
  double XJACM[9] = {};       // Jacobian
  double STRSG[6] = {};       // stresses of the point
  double GPCOD[3 * 27] = {};  // coordinates of the points of the element
  std::vector<double> AXVEC;  // (2 MEVAB): element values and element product of the GMRES products
  std::vector<int> AXEQN;     // (MEVAB): equation of each element dof in the GMRES products
};

// The point whose 2D material law runs, handed between the 2D element routines and the laws.
struct PlaneLawWork {
  // The plasticity kit at a point: the hardening vector (kappa per unit plastic strain), the
  // potential's flow handed to the hardening, the normalised energies, thresholds and slopes of
  // the tension and compression sides.
  double HCAPA[4] = {};
  double VECTG1[4] = {};
  double GE[2] = {};
  double PREY[2] = {};
  double PEND[2] = {};
  // The point whose material law runs (set by modulp_v2d_): natural coordinates and
  // deformation gradient, read by the kernels whose arguments do not carry them.
  double LAW_T = 0.0, LAW_S = 0.0;
  double LAW_FGRAD[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
  // A plane-stress point is being returned as a plane-strain one (NTYPE 4 meanwhile).
  bool LAW_PLANE_STRESS = false;
};

}  // namespace kesp
