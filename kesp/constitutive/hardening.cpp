// Hardening laws and the plastic internal variables of a point.
#include "constitutive/hardening.hpp"

#include <cmath>
#include <ostream>
#include <string>

#include "constitutive/second_kit.hpp"
#include "constitutive/yield_criteria.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/principal.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// A side whose normalised energy is not above this is left out of the dissipation weights, which
// avoids dividing by zero when that side has no energy or no stress.
constexpr double kGuardEnergy = 9.999999974752427e-7;

double prop_of(const Kesp& k, int column) { return k.mat.PROPS(k.ent.KPROP, column); }

// The two list-directed lines of an unknown curve type on the console, then the stop.
[[noreturn]] void stop_curve_type(Kesp& k, const char* routine, const char* arrow, double type) {
  veldran::write_list(*k.screen, routine);
  std::string line = veldran::format_list(arrow, static_cast<int>(type));
  line.pop_back();  // the stop ends the line itself
  stop_with_console_line(k, line, false);
}

// The 2D family's stop of a side whose curve type no law serves (refused when read).
[[noreturn]] void stop_side_type(Kesp& k, int column, double type) {
  stop_v2d(k, "  >>>> DETENIDO EN LA RUTINA PLVARI",
           "*** MATERIAL " + std::to_string(k.ent.KPROP) + ": TIPO DE CURVA " + std::to_string(static_cast<int>(type)) +
               " NO DEFINIDO (COLUMNA " + std::to_string(column) + ")",
           column, type);
}

// Stops when the element's length reaches the snap-back limit 2 E Gc / sigmac^2.
void check_snap_back(Kesp& k, double lc, const char* message, PlasticKit kit) {
  // Columns 1, 19 and 7 give E, Gc and sigmac. With E = 30000, Gc = 5 and sigmac = 30 the limit is
  // 300000 / 900, about 333, and a length equal to the limit already stops.
  const double sc = prop_of(k, 7);
  const double limit = 2.0 * prop_of(k, 1) * prop_of(k, 19) / (sc * sc);
  if (lc >= limit) stop_plastic_kit(k, kit, message, "", lc, limit);
}

[[noreturn]] void stop_hardening_law(Kesp& k, const char* routine, const char* second, PlasticKit kit) {
  stop_plastic_kit(k, kit, routine, second, k.ent.IELEM, k.ent.KGASP);
}

constexpr const char* kExponent = "*** EXPONENTE Q DEBE SER MAYOR A CERO";
constexpr const char* kAutomatic = "LA PENDIENTE DEBE SER CALCULADA AUTOMATICAMENTE";

// The curve by points of the material: value and slope at kappa, ends held.
void points_curve(Kesp& k, double kappa, double& value, double& slope, PlasticKit kit) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  const int n = static_cast<int>(m.PROPS(mat, 9));
  // The same test stands in check_hardening_curve_v3d for type 5, the type that leads here, so
  // that call ends the run before the arrays are indexed out of range.
  if (n < 2 || !m.XEPS.allocated() || static_cast<std::size_t>(n) > m.XEPS.extent(2)) {
    check_hardening_curve_v3d(k, mat, kit);
  }
  if (kappa < m.XEPS(mat, 1)) {
    value = m.YSIG(mat, 1);
    slope = 0.0;
    return;
  }
  if (kappa > m.XEPS(mat, n)) {
    value = m.YSIG(mat, n);
    slope = 0.0;
    return;
  }
  for (int j = 1; j < n; ++j) {
    const double x0 = m.XEPS(mat, j), x1 = m.XEPS(mat, j + 1);
    // Both ends are inclusive, so a kappa exactly on an inner point takes the slope of the segment
    // before it. Between (0, 10) and (0.01, 14), kappa = 0.0025 gives slope 400 and value 11.
    if (x0 <= kappa && kappa <= x1) {
      slope = (m.YSIG(mat, j + 1) - m.YSIG(mat, j)) / (x1 - x0);
      value = m.YSIG(mat, j) + (kappa - x0) * slope;
      return;
    }
  }
  check_hardening_curve_v3d(k, mat, kit);  // abscissae that do not increase
}

}  // namespace

void stop_plastic_kit(Kesp& k, PlasticKit kit, std::string_view cpara, std::string_view mensa, double a, double b) {
  if (kit == PlasticKit::first) stop_v3d(k, cpara, mensa, a, b);
  if (kit == PlasticKit::plane) stop_v2d(k, cpara, mensa, a, b);
  // What remains is the second kit, which fills the message fields itself; MENSA keeps its earlier
  // text when no second message is given.
  k.ent.CPARA = message_text(cpara);
  if (!mensa.empty()) write_mensa(k, mensa);
  runend_b3d_(k, a, b);
}

double characteristic_length_point_v3d(const Kesp& k, double volume) {
  const ENTEROS& e = k.ent;
  // For these two element types the volume argument itself serves as the length. Otherwise a
  // nonzero VAREL(1) overrides the cube root, which turns a volume of 8 with DFGRAD = 1 into 2.
  if (e.NTYPE == 1 || e.NTYPE == 2) return volume;
  const double given = k.mat.VAREL(1);
  return given != 0.0 ? given : std::cbrt(volume * e.DFGRAD);
}

double characteristic_length_v3d(const Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.NTYPE == 1 || e.NTYPE == 2) return e.TVOLU;
  const double given = k.mat.VAREL(1);
  // This rule takes a square root of the element's TVOLU, where the point rule takes a cube root
  // of the point volume. The two are not interchangeable: a volume of 64 with DFGRAD = 1 gives 8
  // here and 4 there.
  return given != 0.0 ? given : std::sqrt(e.TVOLU * e.DFGRAD);
}

void check_hardening_curve_v3d(Kesp& k, int material, PlasticKit kit) {
  const MATRICES& m = k.mat;
  const int type = static_cast<int>(m.PROPS(material, 8));
  const std::string name = "*** MATERIAL " + std::to_string(material) + ": ";
  if (type != 1 && type != 2 && type != 5) {
    stop_plastic_kit(k, kit, "  >>>> DETENIDO EN LA RUTINA PLVARI",
             name + "TIPO DE CURVA " + std::to_string(type) + " NO DEFINIDO", material, type);
  }
  if (type == 1) {
    // The power curve rises as kappa to q = column 10 / column 20 (Drucker-Prager makes column
    // 20 above 1). A q that is not positive and finite stops the law or leaves no number; with a
    // given factor (column 12) the slope is q kappa^(q - 1), infinite at kappa 0 for q below 1,
    // so every point would stop at its first yield and elastic ones list an infinite slope.
    const double q = m.PROPS(material, 10) / m.PROPS(material, 20);
    // The negated test also catches a NaN, as from 0 / 0. Column 10 = 1 with column 20 = 10 gives
    // q = 0.1, which is refused with a given factor and accepted when column 12 is 0.
    if (!(q > 0.0 && std::isfinite(q)) || (m.PROPS(material, 12) != 0.0 && q < 1.0)) {
      stop_plastic_kit(k, kit, "  >>>> DETENIDO EN LA RUTINA PLVARI",
                       name + "EXPONENTE DE LA CURVA 1 MENOR QUE 1", material, q);
    }
  }
  if (type != 5) return;
  const int n = static_cast<int>(m.PROPS(material, 9));
  if (n < 2 || !m.XEPS.allocated() || static_cast<std::size_t>(n) > m.XEPS.extent(2)) {
    stop_plastic_kit(k, kit, "  >>>> DETENIDO EN LA RUTINA PLVARI", name + "CURVA CON MENOS DE DOS PUNTOS", material, n);
  }
  for (int j = 1; j < n; ++j) {
    // Equal abscissae are refused as well as falling ones, since points_curve divides by their
    // difference; the negated comparison also refuses a NaN.
    if (!(m.XEPS(material, j + 1) > m.XEPS(material, j))) {
      stop_plastic_kit(k, kit, "  >>>> DETENIDO EN LA RUTINA PLVARI",
               name + "ABSCISAS DE LA CURVA NO CRECIENTES EN EL PUNTO " + std::to_string(j + 1), material, j + 1);
    }
  }
}

void check_strength_ratio_v3d(Kesp& k, int material) {
  const double ratio = k.mat.PROPS(material, 20);
  // Written as a negation so that a NaN ratio stops too. There is no kit argument: this check ends
  // through the first kit's stop.
  if (!(ratio > 0.0)) {
    stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA PLVARI",
             "*** MATERIAL " + std::to_string(material) + ": RELACION DE RESISTENCIAS NO POSITIVA",
             material, ratio);
  }
}

// With the switch (column 12) set: s0 + b (a kappa)^n and its derivative. With the switch 0:
// s0 + w (a kappa)^n, w = -s0^2 / (2 G / l) falling to 0 over the fracture energy, and the slope
// w, which is the derivative only for a = n = 1 (the returns then lose their rate, not their
// result). Never below 2 % of s0, where the given factor's law is flat.
void pleqs1_v3d_(Kesp& k, double& value, double kappa, double& slope, PlasticKit kit) {
  constexpr double kFloor = 0.019999999552965164;
  const double s0 = prop_of(k, 7), a = prop_of(k, 9);
  const double n = prop_of(k, 10) / prop_of(k, 20);
  const bool given = prop_of(k, 12) != 0.0;
  const double b = prop_of(k, 11);
  if (given) {
    slope = b * n * std::pow(a, n) * std::pow(kappa, n - 1.0);
  } else {
    // The line falls to 0 at kappa = 2 G / (l s0) when a = n = 1. With s0 = 10 and G / l = 0.5 the
    // slope is -100 and the zero lies at 0.1, which encloses an area of 0.5, the energy.
    slope = -s0 * s0 / (2.0 * prop_of(k, 13) / characteristic_length_v3d(k));
  }
  // The first yield returns before the exponent is tested and before the power is taken; the slope
  // is already set by then.
  if (kappa == 0.0) {
    value = s0;
    return;
  }
  if (n == 0.0 || !std::isfinite(n)) stop_hardening_law(k, "  >>>> DETENIDO EN LA RUTINA PLEQS1", kExponent, kit);
  value = (given ? b : slope) * std::pow(a * kappa, n) + s0;
  // With s0 = 10 the threshold stays at about 0.2 once the curve passes below it. The
  // energy-derived slope is left negative there, and only the given factor's slope is cleared.
  if (value / s0 < kFloor) {
    value = kFloor * s0;
    if (given) slope = 0.0;
  }
}

void pleqs2_v3d_(Kesp& k, double& value, double kappa, double& slope, PlasticKit kit) {
  // The decay rate follows from the energy alone, so a material that also imposes a slope through
  // column 12 is refused.
  if (prop_of(k, 12) != 0.0) stop_hardening_law(k, "  >>>> DETENIDO EN LA RUTINA PLEQS2", kAutomatic, kit);
  const double s0 = prop_of(k, 7);
  const double g = prop_of(k, 13) / characteristic_length_v3d(k);
  // The exponent is chosen so that the area under the curve over all kappa equals g. For s0 = 10
  // and g = 0.5, kappa = 0.05 gives x = exp(-1), value about 3.68 and slope about -73.6.
  const double x = std::exp(-s0 * kappa / g);
  value = s0 * x;
  slope = -(s0 / g) * (s0 / g) * g * x;
}

void pleqs1_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g,
                   double sw, double given, PlasticKit kit) {
  // The returned slope is the factor of kappa^q, which is the derivative only for q = 1. The
  // energy-derived factor is used when sw is 0, and given is ignored then.
  slope = sw == 0.0 ? -s0 * s0 / (2.0 * g / characteristic_length_v3d(k)) : given;
  if (q == 0.0) stop_hardening_law(k, "  >>>> DETENIDO EN LA RUTINA PLEQS1_E", kExponent, kit);
  value = slope * std::pow(kappa, q) + s0;
}

void pleqs2_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw,
                   PlasticKit kit) {
  if (sw != 0.0) stop_hardening_law(k, "  >>>> DETENIDO EN LA RUTINA PLEQS2_E", kAutomatic, kit);
  const double gn = g / characteristic_length_v3d(k);
  const double x = std::exp(-s0 * kappa / gn);
  value = s0 * x;
  slope = -(s0 / gn) * (s0 / gn) * gn * x;
}

void pleqs3_e_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw,
                   double kp, double sp, PlasticKit kit) {
  // The parabola leaves s0 at kappa 0, reaches sp at kp and is back at s0 at 2 kp, where the
  // exponential takes over at the same value. With s0 = 10, sp = 14 and kp = 0.01, e is -40000 and
  // kappa = 0.01 gives 14.
  if (kappa < 2.0 * kp) {
    const double e = (s0 - sp) / (kp * kp);
    value = s0 + e * (kappa * kappa - 2.0 * kp * kappa);
    slope = 2.0 * e * (kappa - kp);
    return;
  }
  // The switch is tested only on this branch, so a material that sets it runs until kappa reaches
  // 2 kp and stops there.
  if (sw != 0.0) stop_hardening_law(k, "  >>>> DETENIDO EN LA RUTINA PLEQS3_E", kAutomatic, kit);
  const double gp = (g - (2.0 * s0 + 4.0 * sp) * kp / 3.0) / characteristic_length_v3d(k);
  const double u = s0 / gp;
  const double x = std::exp(-u * (kappa - 2.0 * kp));
  value = s0 * x;
  slope = -u * u * gp * x;
}

void pleqf4_v3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw,
                 double g, PlasticKit kit) {
  // The negation sends a NaN here as well. The value is tiny but not zero, so
  // dissipation_slope_v3d can still divide by it.
  if (!(kappa <= 1.0 && g > 0.0)) {
    value = 1.0e-11;
    slope = 0.0;
    return;
  }
  // With this factor the root becomes s0 sqrt(1 - kappa), which vanishes at kappa = 1. For s0 = 10
  // and g = 0.5, s is -100, and kappa = 0.75 gives value 5 and slope -10.
  const double s = -s0 * s0 / (2.0 * g);
  double used = s;
  if (sw != 0.0) {
    // A factor below s would make the expression under the root negative before kappa reaches 1.
    if (given < s) stop_plastic_kit(k, kit, " >>>>  ERROR !!! -- pend. impuesta debe ser > ", "", s, given);
    used = given;
  } else {
    // given is a reference, so the caller gets back the factor that was used.
    given = s;
  }
  value = std::sqrt(s0 * s0 + 2.0 * used * kappa * g);
  slope = used * g / value;
}

namespace {

void lubliner_exponential(double kappa, double& slope, double& value, double s0, double a, double b, double beyond) {
  if (kappa > 1.0) {
    value = beyond;
    slope = 0.0;
    return;
  }
  // Needs a above s0 and b strictly between 0 and 1, since a logarithm and a division by 1 - b
  // follow. The constant kk is fixed so that e = 1 at kappa = b, which places the peak value a
  // there.
  const double z = std::sqrt(1.0 - s0 / a);
  const double kk = std::exp(std::log((1.0 - (1.0 - z) * (1.0 - z)) / (b * (3.0 - z) * (1.0 + z))) / (1.0 - b));
  const double m = std::pow(kk, 1.0 - kappa);
  // e grows from (1 - z)^2 at kappa 0 to 4 at kappa 1, so the value runs from s0 through a to 0.
  // For s0 = 7.5 and a = 10, z is 0.5, e starts at 0.25 and the value is (1 - 0.25) 10 = 7.5. The
  // slope changes sign where e passes 1.
  const double e = (1.0 - z) * (1.0 - z) + (3.0 - z) * (1.0 + z) * kappa * m;
  value = (2.0 * std::sqrt(e) - e) * a;
  slope = a * (1.0 / std::sqrt(e) - 1.0) * (3.0 - z) * (1.0 + z) * m * (1.0 - kappa * std::log(kk));
}

}  // namespace

void pleqf2_v3d_(double kappa, double& slope, double& value, double s0, double a, double b) {
  lubliner_exponential(kappa, slope, value, s0, a, b, -1.0e-11);
}

void pleqf2_b3d_(double kappa, double& slope, double& value, double s0, double a, double b) {
  lubliner_exponential(kappa, slope, value, s0, a, b, -10.1);
}

void pleqf3_v3d_(double kappa, double& slope, double& value, double s0, double b, double kp) {
  if (kappa > 1.0) {
    value = -1.0e-11;
    slope = 0.0;
  } else if (kappa <= kp) {
    // The parabola starts at s0 and arrives at b with zero slope. It divides by kp squared, so kp
    // must not be 0.
    const double e = (s0 - b) / (kp * kp);
    value = b + e * (kappa - kp) * (kappa - kp);
    slope = 2.0 * e * (kappa - kp);
  } else {
    // The cubic in x has zero slope at both ends, so it joins the parabola smoothly and comes to
    // rest at 0. With b = 14 and kp = 0.2, kappa = 0.6 gives x = 0.5, value 7 and slope -26.25.
    const double x = (kappa - kp) / (1.0 - kp);
    value = b * ((2.0 * x - 3.0) * x * x + 1.0);
    const double d = 1.0 - kp;
    slope = 6.0 * b * (kappa - kp) * ((kappa - kp) / (d * d * d) - 1.0 / (d * d));
  }
}

void plcapa_e_v3d_(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt, double& gc,
                   double f, PlasticKit kit) {
  // The strength factor is read from the shared VB2_V3D only when f is nonzero, the one case in
  // which the scaled form uses it.
  plcapa_e_scaled_v3d(k, r, r1, st, sc, dkappa, gt, gc, f, f != 0.0 ? k.mat.VB2_V3D[10] : 1.0, kit);
}

void plcapa_e_scaled_v3d(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt,
                         double& gc, double f, double s, PlasticKit kit) {
  dkappa = 0.0;
  const double lc = characteristic_length_v3d(k);
  check_snap_back(k, lc, "  >>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", kit);
  const double ratio = prop_of(k, 20);
  // A stressed point is normalised by its principal sums over f, and the fracture energies serve
  // only when f is 0. Uniaxial tension of 3 with ratio 10 and f = 30 gives gt = 1 and gc = 0.
  if (f != 0.0) {
    gt = ratio * st / std::fabs(f);
    gc = sc / std::fabs(f);
    if (s < 1.0) {
      gt /= s;
      gc /= s;
    }
  } else {
    gt = prop_of(k, 13) / lc;
    gc = prop_of(k, 19) / lc;
  }
  double c = 0.0;
  if (gt > kGuardEnergy) c = ratio * r / gt;
  if (gc > kGuardEnergy) c += r1 / gc;
  // The result travels through the shared CONSTA, which plvari_v3d_ reads right after the call. In
  // the tension case above it is 10 x 1 / 1 = 10, the compressive term being skipped by the guard.
  k.ent.CONSTA = c;
}

void single_law_v3d(Kesp& k, double kappa, double& value, double& slope, PlasticKit kit) {
  const int mat = k.ent.KPROP;
  const int type = static_cast<int>(k.mat.PROPS(mat, 8));
  if (type == 1) {
    pleqs1_v3d_(k, value, kappa, slope, kit);
  } else if (type == 2) {
    pleqs2_v3d_(k, value, kappa, slope, kit);
  } else if (type == 5) {
    points_curve(k, kappa, value, slope, kit);
  } else {
    // The check accepts just the three types handled above, so it stops for whatever arrives here.
    check_hardening_curve_v3d(k, mat, kit);
  }
}

void energy_side_v3d(Kesp& k, int column, double kappa, double s0, double& value, double& slope, PlasticKit kit) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  // Offsets from the type column: 1 the peak position, 2 the exponent of type 1 or the peak stress
  // of type 3, 3 the imposed slope, 4 its switch, 5 the energy. From column 8 the energy is thus
  // column 13, from column 14 it is column 19.
  auto p = [&](int i) { return m.PROPS(mat, column + i); };
  switch (static_cast<int>(p(0))) {
    case 1:
      pleqs1_e_v3d_(k, kappa, slope, value, s0, p(2), p(5), p(4), p(3), kit);
      break;
    case 2:
      pleqs2_e_v3d_(k, kappa, slope, value, s0, p(5), p(4), kit);
      break;
    case 3:
      pleqs3_e_v3d_(k, kappa, slope, value, s0, p(5), p(4), p(1), p(2), kit);
      break;
    default:
      if (kit == PlasticKit::plane) stop_side_type(k, column, p(0));
      stop_curve_type(k, "STOP IN SUBROUTINE :  PLCURV_E_V3D", "NINDI : ---------------", p(0));
  }
}

void dissipation_side_v3d(Kesp& k, int column, double kappa, double g, double& value, double& slope,
                          PlasticKit kit) {
  const bool second = kit == PlasticKit::second;
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  const double s0 = m.PROPS(mat, 7);
  auto p = [&](int i) { return m.PROPS(mat, column + i); };
  switch (static_cast<int>(p(0))) {
    case 1: {
      // A local copy, because pleqf4_v3d_ writes the factor back and the material table must keep
      // its own value.
      double given = p(3);
      pleqf4_v3d_(k, kappa, slope, value, s0, given, p(4), g, kit);
      break;
    }
    case 2:
      if (kappa <= 1.0) {
        value = (1.0 - kappa) * s0;
        slope = -s0;
      } else {
        // Past full softening the kits differ: the second one returns a clearly negative
        // threshold, the others a tiny positive one.
        value = second ? -9.9 : 1.0e-11;
        slope = 0.0;
      }
      break;
    case 3:
      if (second) {
        pleqf2_b3d_(kappa, slope, value, s0, p(2), p(1));
      } else {
        pleqf2_v3d_(kappa, slope, value, s0, p(2), p(1));
      }
      break;
    case 4:
      pleqf3_v3d_(kappa, slope, value, s0, p(2), p(1));
      break;
    default:
      if (kit == PlasticKit::plane) stop_side_type(k, column, p(0));
      stop_curve_type(k, "STOP IN SUBROUTINE : PLCURV_V3D", "NINDI : ------------------>", p(0));
  }
}

double dissipation_slope_v3d(double r, double r1, double yt, double yc, double st, double sc) {
  // A curve that has come down to 0 (the linear one at kappa = 1) would make the weighted
  // slope 0/0; its limit there is the plain weighted slope.
  if (yt == 0.0 || yc == 0.0) return r * st + r1 * sc;
  // For r = r1 = 0.5, values 10 and 20 and both slopes -10, the threshold is 15 and the weighted
  // relative slope -0.75, giving -11.25 where the plain weighting gives -10.
  return (r * yt + r1 * yc) * (r * st / yt + r1 * sc / yc);
}

void plvari_v3d_(Kesp& k, double& h, double volume, const double* sigma, const double* dstrp, double& kappa,
                 double& sy, const double* vectg, double& phi, double& psi, double& dfdsy, double& dfdphi,
                 double f, int update, double kappa0, const double* vectg1, PlasticKit kit) {
  const bool second = kit == PlasticKit::second;
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int mat = e.KPROP;
  const int n = e.NSTRE;
  const int mode = m.NHARD(mat);
  const double scale = m.VB2_V3D[10];
  double hcapa[6] = {};
  double value = 0.0, slope = 0.0;

  // NHARD 4 is a dissipation mode for the first and plane kits only; under the second kit it falls
  // into the equivalent plastic strain branch.
  const bool dissipation = mode == 1 || mode == 2 || (mode == 4 && !second);
  if (!dissipation) {
    // Equivalent plastic strain.
    if (f != 0.0) {
      for (int i = 0; i < n; ++i) hcapa[i] = sigma[i] / (f * scale);
    }
    double dk = 0.0;
    for (int i = 0; i < n; ++i) dk += hcapa[i] * dstrp[i];
    // Negative work is dropped so that the increment never lowers kappa. This branch ignores
    // update: kappa moves at every call.
    if (dk < 0.0) dk = 0.0;
    const int law = m.NTINT(mat);
    // These four laws rebuild kappa from the start of the increment, so repeated calls replace the
    // increment instead of adding it up. From kappa0 = 0.01, trials of 0.002 and then 0.003 end at
    // 0.013, not 0.015.
    kappa = (law == 8 || law == 10 || law == 12 || law == 13) ? kappa0 + dk : kappa + dk;
    single_law_v3d(k, kappa, value, slope, kit);
    dfdphi = 0.0;
    dfdsy = -1.0;
    double ev = 0.0;
    for (int i = 0; i < n; ++i) ev += hcapa[i] * vectg1[i];
    sy = value;
    h = ev != 0.0 ? slope * ev : slope;
    return;
  }

  // Plastic dissipation: the tension share r of the principal stresses.
  double pr[4];
  if (second) {
    prinsi_b3d_(k, sigma, pr);
  } else {
    prinsi_v3d_(k, sigma, pr);
  }
  double sum = 0.0, st = 0.0, sc = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double a = std::fabs(pr[i]);
    sum += a;
    // Half of value plus magnitude keeps the positive part, and the next line the negative part as
    // a positive number. Principal values 3, 0 and -30 give st = 3, sc = 30 and r = 3 / 33.
    st += (pr[i] + a) * 0.5;
    sc += (a - pr[i]) * 0.5;
  }
  const double r = sum != 0.0 ? st / sum : 0.0;
  // A zero stress counts as pure compression, so the two shares still add to 1.
  const double r1 = sum != 0.0 ? sc / sum : 1.0;
  const double ratio = m.PROPS(mat, 20);
  double ge[2] = {0.0, 0.0};
  if (mode == 1 || mode == 4) {
    // Only mode 1 outside the second kit measures the length from the point volume; every other
    // case here uses the element volume.
    const bool point_length = mode == 1 && !second;
    const double lc = point_length ? characteristic_length_point_v3d(k, volume) : characteristic_length_v3d(k);
    ge[0] = m.PROPS(mat, 13) / lc;
    ge[1] = m.PROPS(mat, 19) / lc;
    if (second && f != 0.0) {
      ge[0] = ge[0] * ratio * st / std::fabs(f);
      ge[1] = ge[1] * sc / std::fabs(f);
    }
    check_snap_back(k, lc, "  >>>> LONG. CARACTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE", kit);
    double w = 0.0;
    if (mode == 1) {
      // Dividing by the energy makes kappa the dissipated fraction. In pure tension with ge[0] =
      // 0.05 the weight is 20, so a stress of 3 and a plastic strain increment of 0.0001 add
      // 0.006.
      if (ge[0] > kGuardEnergy) w = r / ge[0];
      if (ge[1] > kGuardEnergy) w += r1 / ge[1];
    } else if (sum != 0.0) {
      // Mode 4 scales each side by the square of equivalent stress over principal sum. In uniaxial
      // compression with f equal to that sum the factor is 1 and the weight is that of mode 1.
      const double ft = std::fabs(f / ratio) / sum, fc = std::fabs(f) / sum;
      if (ge[0] > kGuardEnergy) w = ft * ft * r / ge[0];
      if (ge[1] > kGuardEnergy) w += fc * fc * r1 / ge[1];
    }
    for (int i = 0; i < n; ++i) hcapa[i] = sigma[i] * w;
  } else {
    double dk0 = 0.0;
    plcapa_e_v3d_(k, r, r1, st, sc, dk0, ge[0], ge[1], f, kit);
    if (f != 0.0) {
      for (int i = 0; i < n; ++i) hcapa[i] = sigma[i] * e.CONSTA / (f * scale);
    }
  }
  double dk = 0.0;
  for (int i = 0; i < n; ++i) dk += hcapa[i] * dstrp[i];
  // In modes 1 and 4 kappa stops growing once it has reached 1, though a single step may
  // overshoot: 0.99 plus 0.02 is kept as 1.01 and the curves then return their softened values.
  // Mode 2 is not normalised to 1 and has no such cap.
  if (dk < 0.0 || (mode != 2 && kappa >= 1.0)) dk = 0.0;
  // Any other update code evaluates the threshold and modulus at the kappa received, without
  // advancing it.
  if (update == 2) kappa += dk;
  double ev = 0.0;
  for (int i = 0; i < n; ++i) ev += hcapa[i] * vectg[i];

  double yt = 0.0, yc = 0.0, st1 = 0.0, sc1 = 0.0;
  if (mode == 2) {
    // The tension curve starts from the compressive stress divided by ratio, and sy multiplies it
    // back. With column 7 = 30 and ratio 10 it starts at 3, so sy begins at 30 whatever the
    // tension share.
    energy_side_v3d(k, 8, kappa, m.PROPS(mat, 7) / ratio, yt, st1, kit);
    energy_side_v3d(k, 14, kappa, m.PROPS(mat, 7), yc, sc1, kit);
    sy = ratio * r * yt + r1 * yc;
    slope = ratio * r * st1 + r1 * sc1;
    dfdsy = -1.0;
    dfdphi = 0.0;
    h = ev != 0.0 ? slope * ev : slope;
    return;
  }

  // Unlike mode 2, both sides start from column 7 undivided, so sy needs no ratio.
  dissipation_side_v3d(k, 8, kappa, ge[0], yt, st1, kit);
  dissipation_side_v3d(k, 14, kappa, ge[1], yc, sc1, kit);
  sy = r * yt + r1 * yc;
  const double dsy = dissipation_slope_v3d(r, r1, yt, yc, st1, sc1);
  double dphi = 0.0;
  // The friction angle is updated first because the dilatancy angle is computed from it. Without
  // the switch dphi stays 0 and the angle adds nothing to the modulus.
  if (m.PROPS(mat, 21) == 1.0) planfi_v3d_(k, phi, kappa, dphi);
  if (m.PROPS(mat, 22) == 1.0) plansi_v3d_(k, psi, phi);
  // dfdsy and dfdphi are inputs on this path, so the caller must set them beforehand; the other
  // two paths overwrite them. With dfdsy = -1 and no angle change the rate is simply dsy.
  const double rate = -(dfdsy * dsy + dfdphi * dphi);
  h = ev != 0.0 ? rate * ev : rate;
}

}  // namespace kesp

namespace kesp {

void plvari_b3d_(Kesp& k, double& h, double volume, const double* sigma, const double* dstrp, double& kappa,
                 double& sy, const double* vectg, double& phi, double& psi, double& dfdsy, double& dfdphi,
                 double f, int update, double kappa0, const double* vectg1) {
  plvari_v3d_(k, h, volume, sigma, dstrp, kappa, sy, vectg, phi, psi, dfdsy, dfdphi, f, update, kappa0, vectg1,
              PlasticKit::second);
}

}  // namespace kesp
