// The hardening kit of the 2D solids over the laws of the 3D kit.
#include "constitutive/hardening_v2d.hpp"

#include <cmath>
#include <string>

#include "constitutive/hardening.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

constexpr PlasticKit kPlaneKit = PlasticKit::plane;
constexpr double kPlaneGuardEnergy = 9.999999974752427e-7;
constexpr const char* kPlaneLengthStop = "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE";

// The length of the dissipation of NHARD 1: volume itself for beams and bars, else the given
// length of the element, or the square root of the point's area (its volume over the thickness
// of a layered plane-stress material).
double dissipation_length_v2d(const Kesp& k, double volume) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  if (e.NTYPE == 1 || e.NTYPE == 2) return volume;
  const double given = m.VAREL(1);
  if (given != 0.0) return given;
  double v = volume;
  const bool plane_stress = e.NTYPE == 3 || k.plane_law.LAW_PLANE_STRESS;
  if (plane_stress && m.NULAY.allocated() && e.LPROP >= 1 && static_cast<std::size_t>(e.LPROP) <= m.NULAY.extent(1) &&
      m.NULAY(e.LPROP) >= 1) {
    const double thickness = mixed_property_v3d(k, e.LPROP, 3);
    if (thickness > 0.0) v /= thickness;  // no thickness: a unit one
  }
  return std::sqrt(v * e.DFGRAD);
}

// The snap-back stop of the dissipation routines: the length reaches 2 E G_c / f_c^2.
void check_dissipation_length_v2d(Kesp& k, double length) {
  const int mat = k.ent.KPROP;
  const double fc = k.mat.PROPS(mat, 7);
  const double limit = 2.0 * k.mat.PROPS(mat, 1) * k.mat.PROPS(mat, 19) / (fc * fc);
  if (length >= limit) stop_v2d(k, kPlaneLengthStop, "", length, limit);
}

double plane_dot(const double* a, const double* b, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

void tension_share_v2d(const double* sigma, double& rt, double& rc, double& st, double& sc) {
  double p[2], angle = 0.0;
  prinsi_v2d_(sigma[0], sigma[1], sigma[2], p[0], p[1], angle);
  double sum = 0.0;
  st = sc = 0.0;
  for (double v : p) {
    const double a = std::fabs(v);
    sum += a;
    st += (v + a) * 0.5;
    sc += (a - v) * 0.5;
  }
  rt = sum != 0.0 ? st / sum : 0.0;
  rc = sum != 0.0 ? sc / sum : 1.0;
}

double plcapa_v2d_(Kesp& k, double volume, const double* sigma, const double* depsp, double rt, double rc,
                   double& kappa, int iaccu) {
  PlaneLawWork& w = k.plane_law;
  const int mat = k.ent.KPROP;
  const int n = k.ent.NSTRE;
  const double length = dissipation_length_v2d(k, volume);
  w.GE[0] = k.mat.PROPS(mat, 13) / length;
  w.GE[1] = k.mat.PROPS(mat, 19) / length;
  check_dissipation_length_v2d(k, length);
  double c = 0.0;
  if (w.GE[0] > kPlaneGuardEnergy) c = rt / w.GE[0];
  if (w.GE[1] > kPlaneGuardEnergy) c += rc / w.GE[1];
  for (int i = 0; i < 4; ++i) w.HCAPA[i] = i < n ? sigma[i] * c : 0.0;
  double dk = plane_dot(w.HCAPA, depsp, n);
  if (dk < 0.0 || kappa >= 1.0) dk = 0.0;
  if (iaccu == 2) kappa += dk;
  return dk;
}

void plcapa_e_v2d_(Kesp& k, double rt, double rc, double st, double sc, double& gt, double& gc, double fbar,
                   double s) {
  double dk = 0.0;
  plcapa_e_scaled_v3d(k, rt, rc, st, sc, dk, gt, gc, fbar, s, kPlaneKit);
}

void plvari_v2d_(Kesp& k, double* state, double volume, const double* sigma, const double* depsp,
                 const double* vectg, double& dfdr, double& dfdphi, double fbar, int iaccu, double kbase) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  PlaneLawWork& w = k.plane_law;
  const int mat = e.KPROP;
  const int n = e.NSTRE;
  const int mode = m.NHARD(mat);
  const double scale = state[10];
  double& kappa = state[0];
  for (double& h : w.HCAPA) h = 0.0;

  if (mode != 1 && mode != 2) {
    // Work hardening of one curve: kappa the work-conjugate plastic strain.
    if (fbar != 0.0) {
      for (int i = 0; i < n; ++i) w.HCAPA[i] = sigma[i] / (fbar * scale);
    }
    double dk = plane_dot(w.HCAPA, depsp, n);
    if (dk < 0.0) dk = 0.0;
    const int code = m.NTINT(mat);
    // The backward-Euler returns (codes 8 and 10, and 12 and 13 through code 8) hand the plastic
    // strain of the whole step at every pass.
    kappa = (code == 8 || code == 10 || code == 12 || code == 13) ? kbase + dk : kappa + dk;
    double value = state[3], slope = 0.0;
    single_law_v3d(k, kappa, value, slope, kPlaneKit);
    dfdr = -1.0;
    dfdphi = 0.0;
    state[3] = value;
    const double hs = -(dfdr * slope);
    const double sum = plane_dot(w.HCAPA, vectg, n);
    state[4] = sum != 0.0 ? hs * sum : hs;
    return;
  }

  double rt = 0.0, rc = 0.0, st = 0.0, sc = 0.0;
  tension_share_v2d(sigma, rt, rc, st, sc);
  if (mode == 2) {
    // The energies of tension and compression normalise the plastic work.
    const double ratio = m.PROPS(mat, 20);
    double gt = 0.0, gc = 0.0;
    plcapa_e_v2d_(k, rt, rc, st, sc, gt, gc, fbar, scale);
    w.GE[0] = gt;
    w.GE[1] = gc;
    if (fbar != 0.0) {
      for (int i = 0; i < n; ++i) w.HCAPA[i] = sigma[i] * e.CONSTA / (fbar * scale);
    }
    double dk = plane_dot(w.HCAPA, depsp, n);
    if (dk < 0.0) dk = 0.0;
    if (iaccu == 2) kappa += dk;
    energy_side_v3d(k, 8, kappa, m.PROPS(mat, 7) / ratio, w.PREY[0], w.PEND[0], kPlaneKit);
    energy_side_v3d(k, 14, kappa, m.PROPS(mat, 7), w.PREY[1], w.PEND[1], kPlaneKit);
    state[3] = ratio * rt * w.PREY[0] + rc * w.PREY[1];
    dfdr = -1.0;
    dfdphi = 0.0;
    const double hs = ratio * rt * w.PEND[0] + rc * w.PEND[1];
    const double sum = plane_dot(w.HCAPA, vectg, n);
    state[4] = sum != 0.0 ? hs * sum : hs;
    return;
  }

  // NHARD 1: the plastic dissipation over the fracture energies.
  plcapa_v2d_(k, volume, sigma, depsp, rt, rc, kappa, iaccu);
  dissipation_side_v3d(k, 8, kappa, w.GE[0], w.PREY[0], w.PEND[0], kPlaneKit);
  dissipation_side_v3d(k, 14, kappa, w.GE[1], w.PREY[1], w.PEND[1], kPlaneKit);
  state[3] = rt * w.PREY[0] + rc * w.PREY[1];
  const double slope = dissipation_slope_v3d(rt, rc, w.PREY[0], w.PREY[1], w.PEND[0], w.PEND[1]);
  double dphi = 0.0;
  if (m.PROPS(mat, 21) == 1.0) planfi_v2d_(k, state[1], kappa, dphi);
  if (m.PROPS(mat, 22) == 1.0) plansi_v2d_(k, state[2], state[1]);
  const double hs = -(dfdr * slope + dfdphi * dphi);
  const double sum = plane_dot(w.HCAPA, vectg, n);
  state[4] = sum != 0.0 ? hs * sum : hs;
}

void pleqs1_v2d_(Kesp& k, double& value, double kappa, double& slope) { pleqs1_v3d_(k, value, kappa, slope, kPlaneKit); }

void pleqs2_v2d_(Kesp& k, double& value, double kappa, double& slope) { pleqs2_v3d_(k, value, kappa, slope, kPlaneKit); }

void pleqs1_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g, double sw,
                   double given) {
  pleqs1_e_v3d_(k, kappa, slope, value, s0, q, g, sw, given, kPlaneKit);
}

void pleqs2_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw) {
  pleqs2_e_v3d_(k, kappa, slope, value, s0, g, sw, kPlaneKit);
}

void pleqs3_e_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw, double kp,
                   double sp) {
  pleqs3_e_v3d_(k, kappa, slope, value, s0, g, sw, kp, sp, kPlaneKit);
}

void pleqf4_v2d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw, double g) {
  pleqf4_v3d_(k, kappa, slope, value, s0, given, sw, g, kPlaneKit);
}

void pleqf2_v2d_(double kappa, double& slope, double& value, double s0, double sp, double delta) {
  pleqf2_v3d_(kappa, slope, value, s0, sp, delta);
}

void pleqf3_v2d_(double kappa, double& slope, double& value, double s0, double sp, double kp) {
  pleqf3_v3d_(kappa, slope, value, s0, sp, kp);
}

void check_plastic_data_v2d(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  for (int n = 1; n <= e.NMATS; ++n) {
    const int code = m.NTINT(n);
    const std::string material = "*** MATERIAL " + std::to_string(n) + ": ";
    auto refuse = [&](const std::string& what) {
      stop_v2d(k, "** DATOS DE MATERIAL NO VALIDOS **", material + "NTINT " + std::to_string(code) + ", " + what, n,
               code);
    };
    // Every law but the elastic, viscous and user's ones compares an equivalent stress.
    const bool criterion = code != 0 && code != 6 && code != 7 && code != 15;
    if (criterion && m.NCRIT(n) < 1) refuse("NCRIT SIN TENSION EQUIVALENTE");
    const bool hardens = code == 1 || code == 2 || (code >= 8 && code <= 10) || (code >= 12 && code <= 14);
    if (!hardens) continue;
    const int mode = m.NHARD(n);
    auto p = [&m, n](int c) { return m.PROPS(n, c); };
    if (mode != 1 && mode != 2) {
      // The power curve raises kappa to q = column 10 / column 20 (and its slope to q - 1): a q
      // that is not positive and finite stops the law at the first yield and leaves a NaN or
      // infinite slope in the record of every point, elastic ones too.
      const double q = p(10) / p(20);
      if (static_cast<int>(p(8)) == 1 && !(q > 0.0 && std::isfinite(q))) {
        refuse("EXPONENTE Q DE LA CURVA 1 NO VALIDO");
      }
      // The single curve: its type, a power curve's exponent against its given slope and, for
      // the points, their count and order.
      check_hardening_curve_v3d(k, n, kPlaneKit);
      continue;
    }
    if (mode == 2 && !(p(20) > 0.0)) refuse("RELACION DE RESISTENCIAS NO POSITIVA");
    for (int column : {8, 14}) {
      const std::string side = column == 8 ? "TRACCION" : "COMPRESION";
      const int type = static_cast<int>(p(column));
      if (type < 1 || type > (mode == 1 ? 4 : 3)) refuse("CURVA " + side + " " + std::to_string(type) + " SIN LEY");
      // The energy mode's power curve raises kappa to q (column 10 or 16): 0 stops every point
      // and a negative q gives the threshold NaN or infinity at kappa 0.
      const double q = p(column + 2);
      if (mode == 2 && type == 1 && !(q > 0.0 && std::isfinite(q))) {
        refuse("CURVA 1 " + side + ": EXPONENTE Q <= 0");
      }
      if (mode != 1) continue;
      // The exponential curve raises a number to 1 / (1 - delta) and takes the root of
      // 1 - f_c / peak; the parabola divides by its kappa_p squared.
      const double first = p(column + 1), peak = p(column + 2);
      if (type == 3 && !(first > 0.0 && first != 1.0)) refuse("CURVA 3 " + side + ": DELTA NO VALIDO");
      if (type == 3 && !(peak > p(7))) refuse("CURVA 3 " + side + ": PICO <= FC");
      if (type == 4 && first == 0.0) refuse("CURVA 4 " + side + ": PICO EN KAPPA 0");
    }
  }
}

}  // namespace kesp
