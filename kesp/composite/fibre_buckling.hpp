#pragma once
// Fibre micro-buckling of the layers of 2D serial-parallel composites: the response of a wavy fibre (a chain
// of circular arcs) on the elastic foundation of its matrix, the buckling of straight fibres on that
// foundation and the re-buckling of wavy fibres into shorter waves.

namespace kesp {

struct Kesp;

// The state of one wave evaluation (geometry, material, wave numbers, integration constants) and the work
// arrays of the buckling routines: fixed size, no allocation per point.
struct FibreBucklingWork {
  double RAD = 0.0;    // radius of the arc that forms half a wave
  double ALPHA = 0.0;  // half the angle of that arc (radians)
  double RFIB = 0.0, EMAT = 0.0, NU = 0.0, EFIB = 0.0, IFIB = 0.0;
  double N1 = 0.0, N2 = 0.0;       // wave numbers of the supported-beam solution
  double IC[3] = {0.0, 0.0, 0.0};  // integration constants
  double VUP = 0.0;
  double A[9] = {};              // the 3 x 3 system of the constants (column-major), kept between calls
  double FDISP[2] = {0.0, 0.0};  // growth of a quarter wavelength and of the amplitude
  // work of the straight-fibre wave
  double LSTRAT[4] = {}, LSTRAN[4] = {}, LCFIB[16] = {}, LCFIBI[16] = {};
  double S_PREBCK[4] = {}, E_PREBCK[4] = {}, E_POSTBCK[4] = {};
  // work of the curved-fibre re-buckling check
  double CFIB_T2[16] = {}, STRESS2[4] = {};
  // work of the straight-fibre check and of the curved-fibre update
  double STRAIGHT_LSTRES[4] = {}, STRAIGHT_SIJMAT[3] = {};
  double CURVED_LSTRAN[4] = {}, CURVED_LSTRES[4] = {}, CURVED_SIJMAT[3] = {};
};

// Antiderivative of the product named by code (2120, 1220, 2110, 1210: the factors of N2 t, N1 t and t) at x;
// 0 for any other code.
double integ(const FibreBucklingWork& w, int code, double x);
// Displacements of the arc at angle x from the crown: across the mean line, along it, radial.
double vdis(const FibreBucklingWork& w, double x);
double hdis(const FibreBucklingWork& w, double x);
double wdis(const FibreBucklingWork& w, double x);

// Solves a b = x for the 3 x 3 column-major a (replaced by its factors: unit lower triangle, reciprocal
// pivots); b receives x. A zero pivot stops the run. n is not read.
void solsys_(Kesp& k, double* a, double* b, int n);
// The integration constants of the arc under the axial load val: mode 1 a load condition, mode 2 a prescribed
// displacement along the mean line at the end of the arc. Stops the run when the wave is too curved for the
// hyperbolic functions.
void intcon_(Kesp& k, FibreBucklingWork& w, double val, int mode);
// Response of the wave (amplitude h, wavelength lambda) of a fibre of radius rfib to the axial strain
// fstran[0]: apparent axial modulus o2, axial strain o3 of the wave, matrix normal and shear stresses
// sijmat[1..2], growth fdisp of a quarter wavelength and of the amplitude. o1 is not used.
void cubef_(Kesp& k, FibreBucklingWork& w, double rfib, double h, double lambda, double em, double num, double ef,
            double& o1, double& o2, double* sijmat, const double* fstran, double* fdisp, double& o3);

// Critical axial force of a straight fibre on a matrix foundation of modulus em (negative: compression), and
// the half wavelength of its buckling mode.
double straight_critical_force(double em, double ef, double ifib);
double straight_half_wavelength(double em, double ef, double ifib);
// Whether the axial force n of a straight fibre reaches the critical force pcr.
bool straight_fibre_buckles(double n, double pcr);
// Amplitude ratio of a new wave: 1 when twice the amplitude fills the gap between fibres of radius rfib at
// matrix fraction pmat, otherwise twice the amplitude over the gap.
double amplitude_ratio(double amp, double rfib, double pmat);
// Length of the half wave of amplitude amp and wavelength wlen.
double half_wave_arc(double amp, double wlen);

// The wave a buckling fibre takes over the chord l of a half wave of length lambda: the arc's half angle
// theta and radius rho by Newton iteration, its amplitude and wavelength. Stops the run when no wave is found
// in 100 corrections.
struct NewWave {
  double theta = 0.0, rho = 0.0, amp = 0.0, wlen = 0.0;
};
NewWave new_fibre_wave(Kesp& k, double l, double lambda, double em, double ef, double afib);
// The residual of the wave equation at theta (the wave is found when it falls below 1e-15).
double wave_residual(double theta, double l, double lambda, double em, double ef, double afib);

// Smallest buckling load of the present wave over its numbers n = 2, 3, ... of half waves: pmin and nf, one
// more than the number of the smallest load (the first n whose load is larger than the load of n - 1).
// The loads fall to one smallest value and rise after it, so the search starts just below the minimum of
// the loads over a real number of half waves: however many half waves that takes (a long wave of a thin
// fibre needs many thousands), it ends within a few steps. False (nothing to check) when the wave has
// closed, or when the matrix has no stiffness left to support it (every load is then zero).
bool smallest_buckling_load(Kesp& k, double amp, double wlen, double emd, double ef, double ifib, double& pmin,
                            int& nf);

// Post-buckling wave and stiffness of a fibre of layer KLAY of composite LPROP that buckles at the critical
// force pcr with half wavelength lambda: the wave, the reduction red, the reduced tangent (layer axes), the
// reduced axial stress lstres[0] and the matrix stresses sijmat.
void hasbuckled_(Kesp& k, FibreBucklingWork& w, double pcr, double lambda, double* lstres, const double* stra,
                 const double* incr, const double* rmatx, const double* dmanx, const double* dmanxi, double dm,
                 double afib, double ef, double ifib, double em, double* tangent, double& amp, double& wlen,
                 double& red, double df, double* sijmat);
// Re-buckling of a wavy fibre of layer KLAY of composite LPROP into a shorter, steeper wave: replaces the
// wave, red, lstres, the tangent and writes arcl when it is accepted (and clears the layer's initial wave). A
// closed wave is not checked.
void crv_buckling_(Kesp& k, FibreBucklingWork& w, const double* stra, const double* incr, double* lstres, double dm,
                   const double* dmanx, const double* dmanxi, double* tangent, const double* rmatx, double& amp,
                   double& wlen, double& red, double df, double* sijmat, double& arcl);

// Stores a fibre's new wave (words 13 to 15) into the converged record of the fibre of layer KLAY at Gauss
// point (g1, g2) of element IELEM and, when arcl is not negative, the arc length (word 17) into the current
// record of its matrix. KPROP is left at the fibre material. sijmat is not read.
void buck_save_db2_(Kesp& k, double amp, double wlen, double red, const double* sijmat, double arcl, int g1, int g2);
// A straight fibre (global axes: strain stra, elastic stress stresc, its elastic matrix dmanx and inverse)
// checked against the critical force of its matrix foundation (matrix damage dm); on buckling the stress
// along the fibre and the tangent are reduced and the new wave is stored.
void buck_strai_(Kesp& k, FibreBucklingWork& w, const double* dmanx, const double* dmanxi, const double* rmatx,
                 const double* stra, const double* incr, double* stresc, double dm, double* tangent, double rfib,
                 double& amp, double& wlen, double& red, double df, int g1, int g2);
// A wavy fibre under compression: the wave follows the strain increment, the stress along the fibre and the
// tangent's (1,1) entry are reduced by the wave's compliance, a wave of the initial misalignment is checked
// for re-buckling, and the wave is stored. A wave that closes leaves a straight fibre.
void buck_curved_(Kesp& k, FibreBucklingWork& w, const double* stra, const double* incr, double* stresc, double dm,
                  const double* dmanx, const double* dmanxi, double* tangent, const double* rmatx, double& amp,
                  double& wlen, double& red, double df, int g1, int g2);
// A wavy fibre no longer compressed becomes straight: its wave and its matrix's wave data are cleared.
void strai_conv_(Kesp& k, int g1, int g2);

}  // namespace kesp
