#pragma once
// The hardening kit of the 2D solids: the plastic internal variable kappa of a point, its yield
// threshold and hardening parameter by the material's hardening model NHARD, and the laws they
// use. The laws are those of the 3D kit (hardening.hpp), stopping through the 2D error stop;
// the tension share takes the two in-plane principal stresses. Work arrays: k.plane_law (HCAPA,
// VECTG1, GE, PREY, PEND).

namespace kesp {

struct Kesp;

// Updates the words of the point's layer record state (from word 1: kappa, friction angle,
// dilatancy angle, threshold, hardening parameter A; word 11 the strength factor) for the
// stress sigma and the plastic strain increment depsp. NHARD 1: the dissipation of a tensile and
// a compressive curve (plcapa_v2d_, with volume the point's weight), the angles evolving on
// request (columns 21, 22); 2: the same by the energies over fbar (plcapa_e_v2d_); any other:
// the work-conjugate plastic strain of one curve (column 8), from kbase for model codes 8 and
// 10. iaccu 2 adds the increment of kappa under NHARD 1 and 2. dfdr and dfdphi are the
// derivatives of F by the threshold and the friction angle (set to -1 and 0 but under NHARD
// 1); fbar the previous equivalent stress; vectg the potential's flow vector.
void plvari_v2d_(Kesp& k, double* state, double volume, const double* sigma, const double* depsp,
                 const double* vectg, double& dfdr, double& dfdphi, double fbar, int iaccu, double kbase);

// The tension share rt = sum <s_i> / sum |s_i| and the compression share rc of the in-plane
// principal stresses of sigma (rt 0, rc 1 at zero stress), with the sums of <s_i> and <-s_i>.
void tension_share_v2d(const double* sigma, double& rt, double& rc, double& st, double& sc);

// NHARD 1: the normalised energies GE (columns 13 and 19 over the element's length; the run
// stops when the length reaches 2 E G_c / f_c^2), HCAPA = sigma (rt / g_t + rc / g_c) over
// NSTRE, and the increment of kappa (0 when negative or once kappa reached 1), added to kappa
// when iaccu is 2. volume is the length of beams and bars, else the point's weight giving the
// length when the element has none.
double plcapa_v2d_(Kesp& k, double volume, const double* sigma, const double* depsp, double rt, double rc,
                   double& kappa, int iaccu);
// NHARD 2: the normalised energies gt, gc (of the stress over fbar when it is not 0, divided by
// the strength factor s below 1) and CONSTA = R rt / gt + rc / gc; the same length check.
void plcapa_e_v2d_(Kesp& k, double rt, double rc, double st, double sc, double& gt, double& gc, double fbar,
                   double s);

// The laws: threshold value and slope at kappa.
// Equivalent plastic strain (columns 7 to 13): power law floored at 2 % of f_c, exponential.
void pleqs1_v2d_(Kesp& k, double& value, double kappa, double& slope);
void pleqs2_v2d_(Kesp& k, double& value, double kappa, double& slope);
// NHARD 2 from s0: power law (exponent q, energy g, slope switch sw, given slope), exponential,
// parabola to the peak sp at kp then exponential.
void pleqs1_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g, double sw,
                   double given);
void pleqs2_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw);
void pleqs3_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw, double kp,
                   double sp);
// NHARD 1 from s0 on 0 <= kappa <= 1: square root (the given slope, or from the normalised
// energy g when sw is 0, handed back in given), the exponential to the peak sp of exponent
// delta, the parabola to the peak sp at kp then a cubic to 0; beyond kappa = 1 +-1e-11.
void pleqf4_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw, double g);
void pleqf2_v2d_(double kappa, double& slope, double& value, double s0, double sp, double delta);
void pleqf3_v2d_(double kappa, double& slope, double& value, double s0, double sp, double kp);

// Refuses, naming the material, the criterion and hardening data the 2D laws cannot use: a
// criterion NCRIT below 1 for every model code but 0, 6, 7 and 15; for the codes that harden by
// NHARD (1, 2, 8 to 10, 12 to 14) a curve type no law serves, a points curve without two
// points of growing strain, a strength ratio not positive under NHARD 2, and curves that give no
// number (type 3 of NHARD 1 with delta 1 or not positive, or a peak not above f_c; type 4 with
// its peak at kappa 0).
void check_plastic_data_v2d(Kesp& k);

}  // namespace kesp
