#pragma once
// The global scalars of the implicit solver, grouped as the routines use them.
#include <cstdint>
#include <string>

namespace kesp {

struct ENTEROS {
  // Problem definition: name, class, titles and the control values of the head.
  std::string CPROB1;  // problem name as given (64 characters)
  std::string TYPEP, TITLE1, TITLE2;  // problem class and the two title records (64 each)
  bool coupled_3d = false;  // TYPEP is "ACOP3D": decoded wherever TYPEP is set, read per element
  std::string CB;      // the listing name; its first IN2 characters are the short base name
  int IN2 = 0;
  int KINDP = 0, LARGE = 0, ISIME = 0, NCONST = 0, NLAG = 0;
  int NPOIN = 0, NELEM = 0, NMATC = 0, NMATS = 0, NINCM = 0, IRFLAG = 0, ISOLVER = 0;
  int KRENU = 0, ISMOO = 0, MAXLAY = 0, MATRAP = 0, MAVERT = 0, IFIPO = 0, ICOUP = 0;
  int MIB5 = 0, NKRYLO = 0, NITER = 0, IPRINT = 0, MNODE = 0, NFASE = 0, NORI = 0;
  double GMTOL = 0.0;

  // Run position and iteration control.
  int NIND1 = 0, NIND3 = 0, NIND4 = 0, NPASO = 0, NPUNT1 = 0, NPUNT2 = 0;
  int NUNIT = 2, NUNLOG = 8;  // units of the listing and the log
  int NCARG = 0, ICARG = 0, IINCS = 0, IITER = 0, MITER = 0;
  int IDINA = 0, KLECT = 0, IEFLAG = 0, INDRIG = 0, MDOFN = 0, IPROB = 0;
  double RATIO = 0.0, REMAX = 0.0;

  // Step control of the element matrices: time integration, damping, mass and re-forming.
  int IINTE = 0, IFMAS = 0, KRESL = 0, NELIM = 0;
  double VNEWB = 0.0, VNEWG = 0.0, RAYLA = 0.0, RAYLB = 0.0;
  double COEFD = 0.0, COEFM = 0.0, COEFC = 0.0;
  double DFGRAD = 1.0;  // determinant of the deformation gradient of the point

  // The current element (ELEMENT_SCRATCH), filled by the unpack of the element store.
  int KGASP = 0;  // the current integration point within the element
  int IELEM = 0, NDFRO = 0, NPG = 0, NTYPE = 0, NNODE = 0, NGAUS = 0, NINTE = 0, EFASE = 0;
  double EEQI = 0.0, GEQI = 0.0, GEQZ = 0.0;  // equivalent moduli of the last elastic set-up
  int NDOFN = 0, NSTRE = 0, NSTR1 = 0, NGAUX = 0, NGAUY = 0, NGAUZ = 0, NEVAB = 0;
  double TVOLU = 0.0;

  // Equations and front.
  int NTOTV = 0, NGLIBL = 0, NGLIBA = 0, NFRON = 0, KFRON = 0;

  // STORE_LAYOUT: fixed and derived sizes and the record offsets of the 3D solid family.
  int MEVAB = 0, MFRON = 0, MSTIF = 0, MBUFA = 0, MBANDA = 0, MXCON = 0;
  int LONG_V3D = 0, LONG2_V3D = 0, MBAS5 = 0;
  std::int64_t MWORK = 0;
  int IB5[14] = {};   // IB5_1 .. IB5_13 at [1..13]
  int IB5_M = 0;
  int IB6_1 = 0, IB6_2 = 0, IB6_M = 0;
  int IB1[20] = {};   // IB1_1 .. IB1_19 at [1..19]
  int IB1_M = 0;
  int IB2_1 = 0, IB2_2 = 0, IB2_M = 0;
  int IB4[17] = {};   // IB4_1 .. IB4_14 at [1..14] (2D: .. IB4_16 at [1..16])
  int IB4_M = 0;
  std::int64_t NREC = 0, NREC4 = 0;  // rows of the point-state and material records
  int NENTR = 0;  // the largest NULAY * NUCOM over the composites

  // STORE_LAYOUT of the 2D family: field lengths of the material record, the renumbering work
  // length, the largest NULAY * NUCOM and the rows of the material records.
  int LONG = 0, LONG2 = 0, MAXNL = 0;
  std::int64_t MIWORK = 0, NMREC = 0;

  // Composite and material selection of the point being worked on.
  int LPROP = 0, KUCOM = 0, KPROP = 0, KLAY = 0, IUCOM = 0;
  std::int64_t KGAUS = 0, KGSUM = 0;
  double TTVOL = 0.0;
  int NALGO = 0;  // stiffness policy of the increment card

  // The increment card and the convergence test.
  double FACTO = 0.0, TOLER = 0.0, ARCLN = 0.0;
  int KARCL = 0, NODIS = 0, LGRAD = 0, IPOST = 0;
  int NROPU = 0;  // arc-length point pairs of the card (KARCL 5 and 6)
  int NCHEK = 0, NROIT = 0;
  double PVALU = 0.0, VALRA = 0.0;

  // Equations and band: the equation count and the three bandwidths of the last measure.
  int I_DOF = 0, NBANDA = 0, NTBANDA = 0, NBANDASRENU = 0;
  int NVFIX = 0, NVINT = 0, KCARG = 0;  // fixity and release records of the load case; load carry switch
  double TFACTM = 0.0;                  // accumulated load factor, mechanical copy
  int NVFIXT = 0, NVFIXC = 0;           // prescribed temperatures and convection faces of the load case

  // The load case: its title, phases, increments and the kinds of load it carries.
  std::string TITLE;  // 72 characters: the closing title of the last load case read
  int FASES = 0, NINCS = 0, IPLOD = 0, IGRAV = 0, IEDGE = 0, KLODPT = 0, NEDGE = 0, NCODE = 0;
  int IPLODT = 0, IGRAVT = 0, IEDGET = 0;  // 2D: thermal point loads, generation, edge fluxes follow
  double PERIOD = 0.0;  // period of a cyclic load (0: none)

  // Dynamic data of a dynamic load case.
  int ISISM = 0, INSA = 0, NTIME = 0, IFATLOAD = 0, IFRPO = 0;
  double VNCIC0 = 0.0, VNCICL = 0.0, REVER = 0.0, ALFEXP = 0.0;

  // Fatigue state of the point being updated, and the run totals the laws add to.
  double SMIN = 0.0, SMAX = 0.0, SI_1 = 0.0, SI_2 = 0.0, BCOFAT = 0.0, RFATI = 0.0;
  int IFATIG = 0;
  double SAPL_MAX = 0.0;  // largest applied stress of the current cycle
  double FREDUC = 1.0;    // strength reduction of the fatigue and temperature factors
  double CONSTA = 0.0;    // dissipation normalisation of the plastic hardening by energy
  double DAMAG = 0.0, DISID = 0.0;
  bool probing = false;   // a numerical tangent's perturbed calls are running: no per-call traces

  // Time, energies and damage.
  double DTIME = 0.0, TTIME = 0.0, DISIP = 0.0, PDEFO = 0.0, PCINE = 0.0;
  double EINTR_ = 0.0;  // EINTR (the plain name is a system error-code macro)
  double EDISI = 0.0, PINTR = 0.0, DAMAGM = 0.0, TFACT = 0.0;
  double FACTP = 0.0;  // load factor of the increment before this one (0 before the first)
  double PDISI = 0.0, DGFORC = 0.0;

  // CPU_TIMERS: seconds of the run clock.
  double TIME1 = 0.0, TIME2 = 0.0, TOCPU = 0.0, CPUID = 0.0;
  double CPUST = 0.0, CPUSF = 0.0, CPUAS = 0.0, CPUDE = 0.0, CPUSL = 0.0, CPUSU = 0.0;
  double CPUSO = 0.0, CPUUP = 0.0, CPURE = 0.0, CPUCO = 0.0, CPUDA = 0.0, CPUOU = 0.0;
  double CPURS = 0.0, CPURN = 0.0;

  // Messages of an error stop (64 characters each).
  std::string CPARA, MENSA;

  // Post-processor files: element word, mesh and point-set names of the run (12 characters),
  // and whether the mesh can be written at all (only meshes of one of the two node counts).
  std::string ELTYP, MESHNAM, GAUSNAM;
  bool post_files_written = false;

  // Curve definitions.
  int NCURV = 0;
  std::string CCUR;
};

}  // namespace kesp
