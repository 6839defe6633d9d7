#pragma once
#include <string_view>

#include "constitutive/yield_criteria.hpp"

// Hardening laws: the plastic internal variable kappa, the yield threshold sigmaY(kappa), the
// friction and dilatancy angles and the hardening modulus H of a point (material KPROP).

namespace kesp {

struct Kesp;

// Advances kappa by the plastic strain increment dstrp (NHARD 3, or any code other than 1, 2
// and 4: equivalent plastic strain; 1, 2, 4: normalised plastic dissipation split between a
// tensile and a compressive curve) and returns the threshold sy, the angles phi and psi and
// the modulus h. vectg is the flow vector of the potential, vectg1 its copy; f the equivalent
// stress; update 2 adds the dissipation modes' increment to kappa; kappa0 is kappa at the
// start of the increment (backward-Euler codes).
void plvari_v3d_(Kesp& k, double& h, double volume, const double* sigma, const double* dstrp, double& kappa,
                 double& sy, const double* vectg, double& phi, double& psi, double& dfdsy, double& dfdphi,
                 double f, int update, double kappa0, const double* vectg1, PlasticKit kit = PlasticKit::first);
// The second kit's: only NHARD 1 and 2 are dissipation modes; mode 1 takes the element
// length of the other laws and weighs the energies by the principal sums over F; fully
// softened curves end at -9.9 (linear) and -10.1 (Lubliner exponential).
void plvari_b3d_(Kesp& k, double& h, double volume, const double* sigma, const double* dstrp, double& kappa,
                 double& sy, const double* vectg, double& phi, double& psi, double& dfdsy, double& dfdphi,
                 double f, int update, double kappa0, const double* vectg1);

// The error stop of a kit: CPARA, MENSA when given, then runend_v3d_ or runend_b3d_.
[[noreturn]] void stop_plastic_kit(Kesp& k, PlasticKit kit, std::string_view cpara, std::string_view mensa,
                                   double a, double b);

// The curves, value sigmaY and slope dsigmaY/dkappa.
// Equivalent plastic strain: power law and exponential softening (PROPS columns 7 to 13).
void pleqs1_v3d_(Kesp& k, double& value, double kappa, double& slope, PlasticKit kit = PlasticKit::first);
void pleqs2_v3d_(Kesp& k, double& value, double kappa, double& slope, PlasticKit kit = PlasticKit::first);
// Energy-normalised curves: power law, exponential, parabola to a peak then exponential.
void pleqs1_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g,
                   double sw, double given, PlasticKit kit = PlasticKit::first);
void pleqs2_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw,
                   PlasticKit kit = PlasticKit::first);
void pleqs3_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw,
                   double kp, double sp, PlasticKit kit = PlasticKit::first);
// Dissipation curves on 0 <= kappa <= 1: square root (given slope or from the normalised
// energy g), the Lubliner exponential, a parabola to a peak b at kp then a cubic to 0.
void pleqf4_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw,
                 double g, PlasticKit kit = PlasticKit::first);
void pleqf2_v3d_(double kappa, double& slope, double& value, double s0, double a, double b);
// The same curve whose fully softened value is -10.1.
void pleqf2_b3d_(double kappa, double& slope, double& value, double s0, double a, double b);
void pleqf3_v3d_(double kappa, double& slope, double& value, double s0, double b, double kp);

// The threshold and slope of the single curve of the equivalent plastic strain mode (column 8:
// 1 power law, 2 exponential, 5 the points); another type stops.
void single_law_v3d(Kesp& k, double kappa, double& value, double& slope, PlasticKit kit);
// The curve of one side of the energy mode (column 8 tension, 14 compression: its type, the
// parameters following) from s0.
void energy_side_v3d(Kesp& k, int column, double kappa, double s0, double& value, double& slope, PlasticKit kit);
// The curve of one side of the dissipation modes from the compressive yield stress, g the side's
// normalised energy.
void dissipation_side_v3d(Kesp& k, int column, double kappa, double g, double& value, double& slope,
                          PlasticKit kit);
// The slope of the threshold r yt + r1 yc of the dissipation modes from the sides' values and
// slopes: the threshold times the weighted relative slopes.
double dissipation_slope_v3d(double r, double r1, double yt, double yc, double st, double sc);

// Normalised dissipations gt, gc of the energy mode and CONSTA from the tension share r,
// 1 - r, the tensile and compressive principal sums and the equivalent stress f.
void plcapa_e_v3d_(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt, double& gc,
                   double f, PlasticKit kit = PlasticKit::first);
// The same with the point's strength factor s (word 11 of its record) given.
void plcapa_e_scaled_v3d(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt,
                         double& gc, double f, double s, PlasticKit kit);

// Characteristic length of the current element: mode 1's rule from the point volume, and the
// rule of the other laws from the element volume.
double characteristic_length_point_v3d(const Kesp& k, double volume);
double characteristic_length_v3d(const Kesp& k);

// Refuses, naming the material, a curve that the equivalent plastic strain mode cannot
// evaluate: a curve type other than 1, 2, 5, or points fewer than two or not increasing.
void check_hardening_curve_v3d(Kesp& k, int material, PlasticKit kit = PlasticKit::first);
// Refuses, naming the material, a ratio of compressive to tensile strength (column 20) that is
// not positive where the hardening divides by it (the energy modes 2 and 4).
void check_strength_ratio_v3d(Kesp& k, int material);

}  // namespace kesp
