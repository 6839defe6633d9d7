#pragma once
// Nodal data of the explicit solver: labels, coordinate sets, dof codes, masses, forces,
// velocities, nodal systems, contact forces, load vectors and the equation arrays.
// Every nodal array is column-major with one column per internal node (1..NPOIN).
#include <cstdint>

#include "run/farray.hpp"

namespace tarsk {

struct NPO_DB {
  double GSCALE = 1.0;  // geometry scale factor

  FArray<int> LABEL;     // (NPOIN) labels, strictly ascending
  FArray<int> OLDLAB;    // (NPOIN_OLD) labels of the previous internal numbering
  FArray<double> COORCU;  // (NDIME, NPOIN) current coordinates
  FArray<double> COORPR;  // (NDIME, NPOIN) coordinates at the start of the step
  FArray<double> COORIN;  // (NDIME, NPOIN) initial coordinates as read
  FArray<double> COOROU;  // (NDIME, NPOIN) coordinates written with the mesh
  FArray<double> VELNOD;  // (NDOFN, NPOIN) velocities
  FArray<double> EULANG;  // (2*NDIME-3, NPOIN) Euler angles in radians; only with NEULR > 0
  FArray<double> NODSYS;  // (NEULR, NPOIN) nodal systems; (1,1) when NEULR = 0
  FArray<bool> ROTFLG;    // (NPOIN) node carries rotational dofs; with NEULR > 0
  FArray<int> DOFCOD;     // (NDOFN, NPOIN) dof codes
  FArray<int> RFSFIX;     // (NPOIN) fixity codes of rotation-free shells; (1) without them
  FArray<double> MASNOD;  // (NDOFN, NPOIN) lumped mass
  FArray<double> RESNOD;  // (NDOFN, NPOIN) residual (internal) forces
  FArray<double> CONFRC;  // (NDIME, NPOIN) contact forces; (1,1) without contact
  FArray<double> NODAV1;  // (NDIME, NPOIN) nodal-average accumulators
  FArray<double> NODAV2;
  FArray<int> NAVCNT;     // (NPOIN) contributions per node to the nodal averages

  FArray<int> LODCUR;     // (NLOAD) curve of each load set
  FArray<double> LODNOD;  // (NDOFN, NPOIN, NLOAD) nodal load vectors
  FArray<double> LODEQ;   // (NEQ+1, NLOAD+1) load vectors by equation

  FArray<double> ACCGRM;  // (NACCE, NDIME) ground accelerations

  FArray<double> EQACC;  // (NEQ) acceleration
  FArray<double> EQRES;  // (NEQ) residual, then the displacement increment of the step
  FArray<double> EQVEL;  // (NEQ) velocity
  FArray<double> EQMAS;  // (NEQ) lumped mass

  bool chnode_warning = true;  // CHNODE warns about unknown labels (off while renumbering)
};

// The counts that shape the nodal restart section.
struct NodalShape {
  int NDIME = 3;
  int NDOFN = 3;
  int NEULR = 0;
  int NPOIN = 0;
  int NEQ = 0;
  int NLOAD = 0;
  int NACCE = 1;
  int NCONT = 0;               // contact algorithms in use
  bool ROTATION_FREE = false;  // the model holds rotation-free shell sets
};

}  // namespace tarsk
