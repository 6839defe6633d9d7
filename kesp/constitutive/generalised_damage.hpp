#pragma once
// Generalised damage (model code 5): the damage surface is a yield criterion (NCRIT 1 to 5) at
// the effective stress; its threshold r follows a tension and a compression curve of the
// normalised dissipation kappa, and d = 1 - r / F. The solid and the plane members share the
// kernels below; they differ in the principal values, the length and the error stop.
#include <string_view>

namespace kesp {

struct Kesp;

// Sums of the positive and negative principal values and their fractions rt, rc of sum |p_i|
// (both 0 for a zero stress).
struct PrincipalSplit {
  double tension = 0.0, compression = 0.0, rt = 0.0, rc = 0.0;
};
PrincipalSplit principal_split(const double* p, int count);

// What a member of the law brings to the shared kernels.
struct GeneralisedDamageSetting {
  double length;      // characteristic length of the element
  bool curve_types;   // columns 8 and 14 select the curves (types 1 to 3 evaluated); else always
  [[noreturn]] void (*stop)(Kesp&, std::string_view, std::string_view, double, double);
};

// The threshold curve of one side (daeqf1 of either member).
void threshold_curve(Kesp& k, const GeneralisedDamageSetting& g, double kappa, double& coefficient, double& value,
                     double s0, double q, int zeroed, double b);
// kappa advanced by dd (decapa of either member); stops when the length reaches 2 E Gc / fc^2.
void advance_kappa(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s, double& kappa, double f,
                   double e, double dd);
// kappa, the threshold r and its modulus h after dd (davari of either member).
void advance_threshold(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s, double& h,
                       double& kappa, double& r, double dfdsy, double f, double e, double dd);
// A loading point at the equivalent stress f: word 8 := f, the threshold loop (words 4, 5, 10),
// and the damage taken (d_old when the new one would fall or pass 1).
double generalised_loading_damage(Kesp& k, const GeneralisedDamageSetting& g, const PrincipalSplit& s,
                                  double* state, double f, double product, double d_old);
// An equivalent stress that passes |r| by less than 1e-4 TOLER r leaves the point elastic.
bool generalised_damage_loads(const Kesp& k, double f, double r);

// Threshold curve of one side at kappa: value = B' kappa^Q + s0, coefficient B' (B, or -s0
// when the switch is 0, so that the curve falls from s0 to 0 at kappa = 1). Q = 0 stops.
void daeqf1_v3d_(Kesp& k, double kappa, double& coefficient, double& value, double s0, double q, int zeroed,
                 double b);

// Advances kappa by the damage increment dd with the dissipation e = eps . sigma0 (rt, rc the
// tension and compression fractions of the principal stresses, tension and compression their
// positive and negative sums, f the equivalent stress).
void decapa_v3d_(Kesp& k, double rt, double rc, double tension, double compression, double& kappa, double f,
                 double e, double dd, double volume);

// kappa, the threshold r (word 4) and its modulus h (word 5) after the damage increment dd
// at the effective stress sigma0 (f its equivalent stress, dfdsy dF/dsigmaY).
void davari_v3d_(Kesp& k, double& h, double volume, const double* sigma0, double& kappa, double& r, double dfdsy,
                 double f, double e, double dd);

// sigma0: the effective stress (not changed); state: layer record from word 1 (2, 3 the
// angles, 4 r, 5 its modulus, 6 d, 8 F of the last loading, 10 kappa, 11 the scale factor);
// flag: word 9 (0 on loading with NALGO 2 and above); d: elastic matrix (pulled back in place
// at a non-loading point under large strains); sgtot: (1 - d) sigma0; tangent: the stored
// tangent (the secant (1 - d) D when loading); stratc: total strain; n1, n2: natural
// coordinates; f: deformation gradient.
void degrab_v3d_(Kesp& k, const double* sigma0, double* state, double& flag, double* d, double* sgtot, double volume,
                 double* tangent, const double* aemx, const double* asmti, const double* stratc, double n1, double n2,
                 const double* f);

}  // namespace kesp
