#pragma once
// Point kernels of the shells with rotations (quadrilaterals and triangles): elastic stress
// resultants, the plane-stress return of one-layer resultants onto two yield surfaces, the
// layered integration through the thickness with its plane-stress return, the six-node
// triangle's shape functions and the transfer of 2 x 2 tensors between bases.
//
// Strains and resultants are eight values per point: e11, e22, g12, k11, k22, k12, g13, g23 and
// N11, N22, N12, M11, M22, M12, Q1, Q2. Thickness data are two values per point, the second
// being the ratio of the current to the initial thickness. Arrays are column-major, first
// index fastest; no routine allocates.
#include <iosfwd>

namespace tarsk {

struct C_INPUT;

// Elastic resultants RES(NSTRE, NPOINTS) of the strains STR(NSTRE, NPOINTS): D the section's
// real properties from entry 5, THICK(2, NPOINTS) the thickness data, FORM 1 to 5 (another
// FORM leaves RES untouched), COUP the 21 coupling terms (entry 20 on; read by form 5 only).
void ISTGP6(int npoints, int nstre, double* res, const double* str, const double* d, const double* thick, int form,
            const double* coup);

// Spectral basis of the membrane (1..NN) and bending (NN+1..2 NN) groups and back.
void J2SDIA(int nn, double* v);
void J2SCAR(int nn, double* v);

// The two yield functions F(2) at the spectral resultants S; ISH the first shear index (1-based).
void J2SYIE(int nstre, int nn, int ish, double* f, const double* s, const double* p, double coefn, double coefm,
            double coenm, double sigy);
// Their gradients G(NSTRE, 2).
void J2SFLW(int nstre, int nn, int ish, double* g, const double* s, const double* p, double coefn, double coefm,
            double coenm);

// Constants of the return to the two surfaces (one point).
struct J2sData {
  double sigy = 0.0, hard = 0.0, ck = 0.0, toler = 1.0e-4;
  double bend = 0.0;  // beta^2 t^2 / 12
  double coefn = 0.0, coefm = 0.0, coenm = 0.0;
  double ddmat[3]{}, gkh = 0.0, pdmat[3]{}, zeta = 0.0, beta = 1.0;
};

// Returns the relative resultants RES(8) (local Cartesian) to the two surfaces. DEPS the
// equivalent plastic strain increment, SQM the squared equivalent measure, LAM (2) the
// multipliers, DEP(8) the plastic strain increments. Failures write to LISTING and set IERR.
void J2SST9(const J2sData& k, double* res, double& deps, double& sqm, double* lam, double* dep, int& ierr,
            std::ostream& listing);

// Isotropic hardening of a one-layer section at the equivalent plastic strain E: yield value
// and slope from C0..C3 (S, the real properties from entry 20); the power law is continued
// below 0.02 by its tangent there.
void resultant_hardening(const double* s, double e, double& sigy, double& hard);

// One-layer resultant plasticity at one point. A, B the point's in-plane base vectors, THICK
// its thickness data (2), N its normal; STR(8) elastic strains (total minus plastic), RES(8)
// out, EPS(8) plastic strains in/out, STATE(5) the point's plasticity variables in/out; D the
// real properties from entry 5, S those from entry 20 (17 values).
void RADRE6(int form, const double* a, const double* b, const double* thick, const double* n, const double* str,
            double* res, double* eps, double* state, const double* d, const double* s, int& ierr,
            std::ostream& listing);

// Positions and weights of the layers (layer, NLAYR), NLAYR 1 to 5, on [-1/2, 1/2].
extern const double kLayerPosition[5][5];
extern const double kLayerWeight[5][5];

// The yield stress SIGY and hardening slope HARD of a layer at equivalent plastic strain E from
// the section's hardening constants HC (C0..C3): linear when C2 is zero, else a power law when C3
// is zero, else saturation.
void layer_hardening(const double* hc, double e, double& sigy, double& hard);

// The steps of a layer's return at most. The cutting-plane step meets the yield value within ten
// iterations for elastic trials up to 1e5 times the yield stress, whatever the hardening law;
// three were too few for a layer of a crushed shell (a trial ten times the yield stress needs
// four to six) and for an anisotropic yield function.
inline constexpr int kLayerReturns = 25;

// Plane-stress return of one layer: SIG(5) trial in, returned out; EPS(5) plastic strains
// in/out; EBAR in: equivalent plastic strain, out: its increment; HC (C0..C3), D (D11, D12,
// D22, D33, Ds), B potential and A yield coefficients (6 each). SEQ the equivalent stress.
void CORR06(double* sig, double* eps, double& ebar, const double* hc, const double* d, const double* b,
            const double* a, int& ierr, double& seq, int label, C_INPUT& c);

// Layered integration of NPOINTS points: RES(NSTRE, NPOINTS) out from the measures
// STR(NSTRE, NPOINTS); D the real properties from entry 5, H those from entry 11; LST(6,
// NLAYR, NPOINTS) the layer states (changed only when PLASTIC) and LSIG(5, NLAYR, NPOINTS)
// the layer stresses (out); THICK(2, NPOINTS); T the section thickness; SUM(5, NPOINTS)
// the point summaries (entries 1 and 2 added to, 4 and 5 set).
void SLAYER(int npoints, int nstre, double* res, const double* str, const double* d, const double* h, double* lst,
            double* lsig, const double* thick, int nlayr, double t, int& ierr, double* sum, int label, bool plastic,
            C_INPUT& c);

// Six-node triangle at (s, t): SHAPE(6), DERIV(6, 2).
void SHAPE7(double s, double t, double* shape, double* deriv);

// Symmetric 2 x 2 tensors (c1, c2, shear) between bases related by J (2 x 2, by columns):
// MODE 1/3 B from A (strain/stress type), 2/4 A from B; any other MODE does nothing.
void CONCAR(double* a, double* b, const double* j, int mode);

}  // namespace tarsk
