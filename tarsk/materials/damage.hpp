#pragma once
// Material type 7: an elastic material whose stiffness is degraded by one scalar damage
// variable, driven by an equivalent stress that tells tension from compression, with linear or
// exponential softening regularised by a characteristic length.
#include "materials/mat_db.hpp"

namespace tarsk {

struct C_INPUT;

// Places of the damage list PROPP.
namespace dp {
inline constexpr int SIGAS = 1, ENE = 2, NINDI = 3, DSLOP = 4, GDTEN = 5, MATLEN = 6, FRICT = 7;
}

// Damage command into the 7-entry PROPP; a missing command makes the material elastic
// (MTYPE(3) = 1, PROPP of one entry) and is left for the next reader. e: Young's modulus of
// the defaults.
void MAT_DAM(C_INPUT& c, MAT_RECORD& mat, double e);

// Young's modulus the damage law uses: PROPE(1), or PROPE(7) when that is zero (D-tensor
// input).
double damage_young(const MAT_RECORD& mat);

// Principal values of a stress: n = 4 plane (11, 22, 12), n = 6 in the order
// (xx, yy, xy, zz, xz, yz), largest first. Any other n gives zeros.
void PRINSI(int n, const double* stress, double* prin);

// Equivalent stress of criterion ncrit (1 von Mises; 2 Mohr-Coulomb, which stops the run;
// any other the tension/compression norm with ratio ene). A zero stress gives 0.
double PLINVA(C_INPUT& c, double ncrit, const double* stress, double ene);

// Tensile and compressive fractions and the sum of squares of the principal stresses.
void PTENSCOMPR(const double* stress, double& tfrac, double& cfrac, double& sumsq);

// One point update: stress (xx, yy, xy, zz, xz, yz) effective in, damaged out; p = (criterion
// code, E, G); damp = PROPP with the characteristic length in place 6; state = (loading flag,
// d, r). ierr is set to 1 on a failure (messages on the console and the log of c).
void STRE07(C_INPUT& c, double* stress, const double* p, const double* damp, double* state, int& ierr);

// Shell layer: strain (e11, e22, g12); stress: n >= 3 entries, (s13, s23) in the first two on
// entry, the damaged (s11, s22, s12, ...) out. iflag is set to -1 for a damaged point.
// Inside a fibre/matrix composite ibuck says which component this is (1 matrix, 2 fibre) and
// fib is the point's buckling array; with fibre data and e11 < 0 the matrix feels the
// misalignment shear and the fibre stress is reduced by the misalignment and by buckling.
void STRE07_SH(C_INPUT& c, const double* strain, double* stress, int n, double* state,
               const MAT_RECORD& mat, int& ierr, double ellen, int& iflag, int ibuck = 0,
               double* fib = nullptr);
// Solid point: strain and stress in the order (11, 22, 33, 12, 13, 23).
void STRE07_3D(C_INPUT& c, const MAT_RECORD& mat, const double* strain, double* stress,
               double* state, double ellen, int& ierr, int& iflag, int ibuck = 0,
               double* fib = nullptr);
// Fibre carrying axial stress only: stress(1) = (1 - d) E e11, stress(2..n) = 0.
void STRE07_1D(C_INPUT& c, const double* strain, double* stress, int n, double* state,
               const MAT_RECORD& mat, int& ierr, double ellen, int& iflag, int ibuck = 0,
               double* fib = nullptr);

// The matrix of a composite whose fibres are compressed (fibre strain eps): the damage law
// with the misalignment shear added to the equivalent stress; a damaging step softens the
// foundation in fib and grows the misalignment. s, p, damp, state as for STRE07.
void STRE07_MFB(C_INPUT& c, double* s, const double* p, const double* damp, double* state, int& ierr,
                double* fib, double eps);

// Fibre stress sig[0] reduced by the misalignment, and the buckling of the fibre when the
// reduced stress passes the critical one (flag becomes 1.0, iflag -1).
void FREDUX(C_INPUT& c, double& flag, double* sig, double eps, double* fib, int& iflag, int& ierr);

}  // namespace tarsk
