#pragma once
// The material law of one simple material at one Gauss point of a 2D solid.

namespace kesp {

struct Kesp;

// The arguments of the 2D law dispatch: vectors of 4 (xx, yy, xy, zz; engineering shear in
// strains), matrices 4x4 (rmatx and f 3x3), column-major.
struct PlaneLawPoint {
  double* strsgc;   // in: converged stress; out: updated stress (NSTR1 entries)
  double* stresc;   // in: trial stress of the total strain; out: the stress increment
  double* strapc;   // plastic strain
  double* strantc;  // strain removed from the trial stress with the plastic strain (zero)
  double* dmatx;    // in: elastic matrix of the law's space; out: the point's tangent
  double dvolu;     // integration factor of the point
  double* scal2c;   // second scalar state value
  double* scal1c;   // out: word 1 of the updated record
  double* stratc;   // total strain
  double* stranc;   // strain increment of the step
  double* aemx;
  double* asmt;
  double* dmanx;    // elastic matrix of the element axes
  double* rmatx;
  double* aemxi;
  double* asmti;
  double* vstranc;  // strain-rate increment
  double* vstratc;  // strain rate
  double* fgrad;    // deformation gradient
  double* strapm;
  int* request;     // out: 1 when the updated record asks for a numerical tangent
  double t, s;      // natural coordinates of the point
  int igaux, igauy;  // Gauss indices of the point
};

// Forms the trial stress, maps it into the law's space (and the current configuration for large
// strains), runs the law of NTINT(KPROP) on the component's converged record (record 1) and
// stores the updated record as the working one (record 2): code 0 elastic, 4 the scalar
// damage, 5 the generalised damage, 21 the damage with fibre misalignment, 6 and 7 the
// viscoelastic laws, 1, 2, 3, 8, 9 and 10 the plasticity (return_schemes_v2d.hpp,
// plastic_returns_v2d.hpp; code 2 keeps its last equivalent stress in scal2c); the other codes
// are refused when the model is read.
// A shear-only potential (NCRIP 7) lets only the shear entry through the law.
// Code 11 is the visco-damage law, which keeps the elastic tangent.
void modulp_v2d_(Kesp& k, PlaneLawPoint& p);

// The elastic tangent of the real space: d := the matrix of P D0 Q (NSTRE x NSTRE,
// column-major with leading dimension NSTRE, entry (i, j) = (P D0 Q)(j, i)); under large
// displacements flag := 0 and, unless NLAG is 1 (or NCONST 1 with NLAG 3), D0 is first pulled
// back to the reference configuration by f.
void elrigi_v2d_(Kesp& k, double* d0, double* d, const double* q, const double* p, double& flag, const double* f);

// Code 6, a viscoelastic solid with a parallel spring (E column 1, Ep column 49, relaxation time
// tau column 50) integrated over the step: sgtot = e presg + D ((1 - c) eps - (1 + c) e eps_n),
// e = exp(-DTIME / tau), c = Ep DTIME / (2 E tau), eps_n = stratc - stranc; over the NSTRE
// stress components (plane stress keeps a zero zz stress).
void viscoe_v2d_(const Kesp& k, const double* d, const double* presg, const double* stratc,
                 const double* stranc, double* sgtot);
// Code 7, a viscous stress proportional to the strain rate (eta column 50):
// sgtot = D (eps + eta rate) over the NSTRE stress components; adds the viscous dissipation of
// the step to DISID.
void viscok_v2d_(Kesp& k, const double* d, const double* stratc, const double* vstratc, const double* vstranc,
                 double* sgtot, double dvolu);

}  // namespace kesp
