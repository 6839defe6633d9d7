// Readers of the elastic and plastic data commands of a material and of its curves.
#include <cmath>
#include <limits>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/elastic.hpp"
#include "materials/fixed_format.hpp"
#include "materials/material_input.hpp"
#include "materials/plastic.hpp"

namespace tarsk {

namespace {

void line(C_INPUT& c, const std::string& text) { put_line(c, c.listing, text); }

// Fills PROPE 1 to 4; slot 1 is the modulus that MAT_PLA later uses to convert a hardening curve.
void elastic_isotropic(C_INPUT& c, List1<double>& p) {
  const IsoConstants k = read_isotropic_constants(c);
  p(1) = k.E;
  p(2) = k.nu;
  p(3) = k.G;
  p(4) = k.K;
}

// NU12 decides the form of the input: without it the nine D components are read, with it the
// engineering constants. Both forms share PROPE 7 to 15, so MTYPE(8), 1 or 1234, is what tells a
// later reader how to interpret those slots.
void elastic_orthotropic(C_INPUT& c, MAT_RECORD& m) {
  List1<double>& p = m.PROPE;
  if (!EXISTS(c, "NU12")) {
    static const char* keys[9] = {"D1111", "D1122", "D2222", "D1212", "D3333",
                                  "D1133", "D2233", "D1313", "D2323"};
    for (int i = 0; i < 9; ++i) {
      const std::string prompt =
          std::string(i < 4 ? "!" : " ") + keys[i] + " COMPONENT OF D TENSOR ......";
      p(7 + i) = GETREA(c, keys[i], 0.0, prompt);
    }
    // No single modulus exists in this form. The zero also makes MAT_PLA refuse a LOGARI or ENGINE
    // strain measure, which would divide by it.
    p(1) = 0.0;
    m.MTYPE(8) = 1;
    return;
  }
  m.MTYPE(8) = 1234;
  const double e1 = GETREA(c, "E1", 0.0, "!YOUNG MODULUS IN DIR. 1 ..........");
  const double e2 = GETREA(c, "E2", 0.0, " YOUNG MODULUS IN DIR. 2 ..........");
  const double e3 = GETREA(c, "E3", 0.0, " YOUNG MODULUS IN DIR. 3 ..........");
  const double n12 = GETREA(c, "NU12", 0.0, "!POISSON RATIO IN PLANE 1-2 .......");
  const double n13 = GETREA(c, "NU13", 0.0, " POISSON RATIO IN PLANE 1-3 .......");
  const double n23 = GETREA(c, "NU23", 0.0, " POISSON RATIO IN PLANE 2-3 .......");
  const double d12 = ortho_default_g12(e1, e2, n12);
  const double d13 = ortho_default_g13(e1, e3, n13);
  const double d23 = ortho_default_g23(e2, e3, n23);
  double g12 = GETREA(c, "G12", d12, " Shear Modulus in Plane 1-2 .......");
  double g13 = GETREA(c, "G13", d13, " Shear Modulus in Plane 1-3 .......");
  double g23 = GETREA(c, "G23", d23, " Shear Modulus in Plane 2-3 .......");
  // A shear modulus entered as 0 counts as not given and takes the default computed from the Young
  // moduli and the Poisson ratio.
  if (g12 == 0.0) g12 = d12;
  if (g13 == 0.0) g13 = d13;
  if (g23 == 0.0) g23 = d23;
  // A negative modulus gives a stiffness that pushes back the wrong way (G12 < 0 in a shell).
  if (e1 < 0.0 || e2 < 0.0 || e3 < 0.0 || g12 < 0.0 || g13 < 0.0 || g23 < 0.0)
    RUNEND(c, "MATELA: E1, E2, E3, G12, G13 and G23 must not be negative");
  const double v[9] = {e1, e2, e3, n12, n13, n23, g12, g13, g23};
  for (int i = 0; i < 9; ++i) p(7 + i) = v[i];
  // The largest modulus stands for the material wherever one value is needed, such as the elastic
  // strain removed from a hardening curve.
  p(1) = std::max(e1, std::max(e2, e3));
}

// Reads up to three Ogden pairs. An unused pair stays at zero and adds nothing to the sum s, so
// the sum must be positive through at least one pair.
void elastic_rubber(C_INPUT& c, MAT_RECORD& m) {
  List1<double>& p = m.PROPE;
  const double a1 = GETREA(c, "ALPHA1", 0.0, "!Ogden First exponent..............");
  const double m1 = GETREA(c, "MU1", 0.0, "!Ogden First factor................");
  const double a2 = GETREA(c, "ALPHA2", 0.0, " Ogden Second exponent.............");
  const double m2 = GETREA(c, "MU2", 0.0, " Ogden Second factor...............");
  const double a3 = GETREA(c, "ALPHA3", 0.0, " Ogden Third exponent..............");
  const double m3 = GETREA(c, "MU3", 0.0, " Ogden Third factor................");
  // Each product is tested by itself, because a negative pair could be hidden by a larger positive
  // one in the sum.
  if (a1 * m1 < 0.0 || a2 * m2 < 0.0 || a3 * m3 < 0.0)
    RUNEND(c, "MATELA: Alpha*Mu must be Greater than cero     ");
  const double s = a1 * m1 + a2 * m2 + a3 * m3;
  if (!(s > 0.0)) RUNEND(c, "MATELA: Alpha*Mu must be Greater than cero     ");
  double k = GETREA(c, "BULK", 0.0, " Bulk Modulus......................");
  // Without a bulk modulus the material is made nearly incompressible: ALPHA1 = 2 and MU1 = 0.5
  // give s = 1 and k = 1000.
  if (k == 0.0) k = 1000.0 * s;
  p(1) = 9.0 * k;
  p(2) = 9.0 * k / (2.0 * s) - 1.0;
  p(3) = s;
  p(4) = k;
  const double v[6] = {a1, m1, a2, m2, a3, m3};
  // Stored as exponent, factor, exponent, factor, so the exponents are in slots 7, 9 and 11.
  for (int i = 0; i < 6; ++i) p(7 + i) = v[i];
  m.MTYPE(8) = ogden_terms(m2, m3);
}

}  // namespace

// YOUNG with POISS wins when both pairs are present. The range test runs on the resulting k, so it
// covers either pair, and its negated comparisons also reject NaN.
IsoConstants read_isotropic_constants(C_INPUT& c) {
  IsoConstants k{};
  if (EXISTS(c, "YOUNG") && EXISTS(c, "POISS")) {
    const double e = GETREA(c, "YOUNG", 0.0, "!YOUNG MODULUS ....................");
    const double nu = GETREA(c, "POISS", 0.0, "!POISSON RATIO ....................");
    k = iso_from_young_poisson(e, nu);
  } else if (EXISTS(c, "SHEAR") && EXISTS(c, "BULK")) {
    const double g = GETREA(c, "SHEAR", 0.0, "!SHEAR MODULUS ....................");
    const double b = GETREA(c, "BULK", 0.0, "!BULK MODULUS .....................");
    k = iso_from_shear_bulk(g, b);
    line(c, fixfmt::blanks(9) + "COMPUTED YOUNG MODULUS ............... YOUNG  = " + fixfmt::E(14, 5, k.E));
    line(c, fixfmt::blanks(9) + "COMPUTED POISSON RATIO ............... POISS  = " + fixfmt::F(14, 7, k.nu));
  } else {
    RUNEND(c, "MATELA:YOUNG & POISS or SHEAR & BULK compulsory");
  }
  // A Poisson's ratio outside (-1, 0.5) or a modulus that is not positive gives infinite or
  // negative stiffness in every stress update.
  if (!(k.E > 0.0) || !(k.nu > -1.0 && k.nu < 0.5))
    RUNEND(c, "MATELA: YOUNG must be positive and POISS in (-1,0.5)");
  return k;
}

double read_density(C_INPUT& c, double default_value) {
  const double dens = GETREA(c, "DENS", default_value, "!DENSITY ..........................");
  if (dens < 0.0) RUNEND(c, "MATELA: DENS must not be negative");
  return dens;
}

// One LISTEN fetches the command, and the readers below then take their values from it by key.
// MTYPE(2) selects the reader: type 1 needs a density only, while an unknown type returns before
// anything is stored.
void MAT_ELA(C_INPUT& c, MAT_RECORD& m) {
  LISTEN(c, "MATELA");
  List1<double>& p = m.PROPE;
  switch (m.MTYPE(2)) {
    case 1:
      p(5) = read_density(c, 0.0);
      return;
    case 2:
      elastic_isotropic(c, p);
      break;
    case 3:
      elastic_orthotropic(c, m);
      break;
    case 4:
      elastic_rubber(c, m);
      break;
    default:
      return;
  }
  // Density and thermal expansion are common to types 2 to 4, hence their place after the switch.
  p(5) = read_density(c, 0.0);
  p(6) = GETREA(c, "ALPHAT", 0.0, " Thermical Dilatation Coeff........");
}

// Returns the positive position given by find_curve. The name goes to the log before the stop,
// since the stop message does not contain it.
int FIND_CR(C_INPUT& c, const MAT_RECORD& m, const std::string& name, int ncurves) {
  const int k = find_curve(m, name, ncurves);
  if (k > 0) return k;
  put_line(c, c.log, "curve_name " + name + " not found");
  RUNEN3(c, "FINDCR: curve name not found");
}

// Reads curve definitions until ENDCUR and returns how many were added to the material. The caller
// chooses the point keys; MAT_PLA passes STRAIN and STRESS.
int RDMPCR(C_INPUT& c, MAT_RECORD& m, std::string_view xkey, std::string_view ykey) {
  int count = 0;
  for (;;) {
    LISTEN(c, "RDMPCR");
    if (EXISTS(c, "ENDCUR")) break;
    if (!EXISTS(c, "DEFINI")) RUNEND(c, "RDMPCR: Curve definition expected ");
    MAT_CURVE cur;
    line(c, "");
    line(c, "");
    cur.NAME = GET_NAME(c, {.key = "DEFINI", .text = "!  CURVE NAME:"});
    const int n = GETINT(c, "NUMPTS", 0, "!Number of Sample Points ........");
    // The slopes and the interpolation need two points at least.
    if (n < 2) RUNEND(c, "RDMPCR: a curve needs two points at least");
    line(c, "");
    line(c, "     Point    Abscissa   Function Value ");
    cur.NUMPTS = n;
    // Capped so that a mistyped NUMPTS cannot claim huge storage before any point is read; the
    // vector still grows past the cap if the points really come.
    cur.POINTS.reserve(static_cast<std::size_t>(std::min(n, 100000)) * 3);
    for (int i = 1; i <= n; ++i) {
      LISTEN(c, "RDMPCR");
      if (!EXISTS(c, xkey)) RUNEND(c, "RDMPCR: Error in the curve input.  ");
      const double x = GETREA(c, xkey, 0.0, "!-Abscissa .........................");
      const double y = GETREA(c, ykey, 0.0, "!-Function Value ...................");
      line(c, fixfmt::blanks(5) + fixfmt::I(5, i) + fixfmt::E(15, 5, x) + fixfmt::E(15, 5, y));
      // Each point takes three entries, so size() - 3 is the previous abscissa; at i = 2 it is
      // index 0. The test must precede the push_back calls. Equal abscissae are refused because
      // the slope between them would divide by zero.
      if (i > 1 && !(x > cur.POINTS[cur.POINTS.size() - 3]))
        RUNEND(c, "RDMPCR: abscissae must increase    ");
      cur.POINTS.push_back(x);
      cur.POINTS.push_back(y);
      // Holds the place of the slope, which curve_slopes fills once all points are known.
      cur.POINTS.push_back(0.0);
    }
    curve_slopes(cur);
    ADD_CUR(m, std::move(cur));
    ++count;
  }
  return count;
}

// Reads the plastic data into PROPP: hardening constants in 1 to 4, kinematic hardening in 6 and
// 7, anisotropy from 8 on. MAT_ELA must have run before, because the curve conversion needs
// PROPE(1). The hardening curve comes last, since its LISTEN calls move on from the command that
// holds the other values.
void MAT_PLA(C_INPUT& c, MAT_RECORD& m, bool with_curves) {
  if (m.MTYPE(3) == YIELD_ELASTI) return;
  LISTEN(c, "MATPLA");
  if (EXISTS(c, "ENDMAT") || EXISTS(c, "SECTIO") || EXISTS(c, "DEFINI")) {
    // The command read belongs to the next block, so there are no plastic data: it is kept for the
    // next reader and the material becomes elastic.
    c.KEEP_COMMAND = true;
    m.MTYPE(3) = YIELD_ELASTI;
    return;
  }
  if (m.MTYPE(4) == 0) RUNEND(c, "MATPLA: yield data missing ");
  List1<double>& p = m.PROPP;
  // MTYPE(4) is the hardening law. Slot meanings change with it: slot 2 is a hardening parameter
  // in laws 2 and 4, but the elastic limit in law 7.
  switch (m.MTYPE(4)) {
    case 1:
      p(1) = GETREA(c, "UNIAX", 0.0, " Yield Stress .....................");
      break;
    case 2:
      p(1) = GETREA(c, "UNIAX", 0.0, " Yield Stress .....................");
      p(2) = GETREA(c, "HARDS", 0.0, " Isotropic Hardening Par. .........");
      break;
    case 3: {
      const double n = GETREA(c, "CONSN", 0.0, "!Isotropic Hardening exponent .....");
      p(3) = n;
      // The first complete key set wins, so CONS0 with EFREF takes priority over a UNIAX given as
      // well. The other two sets derive constants that make the curve start at UNIAX.
      if (EXISTS(c, "CONS0") && EXISTS(c, "EFREF")) {
        p(1) = GETREA(c, "CONS0", 1.0, "!Reference Yield Value ............");
        p(2) = GETREA(c, "EFREF", 0.0, "!EFREF constant  ..................");
      } else if (EXISTS(c, "UNIAX") && EXISTS(c, "EUNIF") && EXISTS(c, "STREN")) {
        const double u = GETREA(c, "UNIAX", 0.0, "!Elastic limit ....................");
        const double eu = GETREA(c, "EUNIF", 0.0, "!Limit of Uniform Strain...........");
        const double st = GETREA(c, "STREN", 0.0, "!Nominal Strength .................");
        ludwik_from_strength(u, eu, st, n, p(1), p(2));
      } else if (EXISTS(c, "CONS0") && EXISTS(c, "UNIAX")) {
        p(1) = GETREA(c, "CONS0", 1.0, "!Reference Yield Value ............");
        const double u = GETREA(c, "UNIAX", 0.0, "!Elastic limit ....................");
        p(2) = ludwik_c1_from_cons0(p(1), u, n);
      }
      break;
    }
    case 4:
      p(1) = GETREA(c, "UNIAX", 0.0, "!Yield Stress .....................");
      p(2) = GETREA(c, "HARDS", 0.0, "!Isotropic Hardening Par. .........");
      p(3) = GETREA(c, "SATEXP", 0.0, "!Saturation Exponent ..............");
      p(4) = GETREA(c, "REFLST", 0.0, "!Residual Flow Stress .............");
      break;
    case 6:
      p(1) = GETREA(c, "CONS0", 1.0, "!Reference Yield Value ............");
      p(3) = GETREA(c, "CONSN", 0.0, "!Isotropic Hardening exponent .....");
      break;
    case 7:
      p(1) = GETREA(c, "CONS0", 1.0, "!Reference Yield Value ............");
      p(2) = GETREA(c, "UNIAX", 0.0, "!Yield Stress .....................");
      p(3) = GETREA(c, "SATEXP", 0.0, "!Saturation Exponent ..............");
      break;
    default:
      break;
  }
  // Without DEATHT the time is the largest double, so no ordinary analysis time reaches it.
  p(pp::DEATHT) = GETREA(c, "DEATHT", std::numeric_limits<double>::max(),
                         " End (Deactivation) Time ..........");
  // Zero means the kinematic model was not named, and the keys present decide: KINET gives 2,
  // KINMOD with KINSAT gives 3, otherwise 1.
  if (m.MTYPE(5) == 0) {
    if (EXISTS(c, "KINET")) m.MTYPE(5) = 2;
    else if (EXISTS(c, "KINMOD") && EXISTS(c, "KINSAT")) m.MTYPE(5) = 3;
    else m.MTYPE(5) = 1;
  }
  if (m.MTYPE(5) == 2) {
    p(6) = GETREA(c, "KINET", 0.0, " Kinematic Hardening Par. .........");
  } else if (m.MTYPE(5) == 3) {
    p(6) = GETREA(c, "KINMOD", 0.0, " Kinematic Hardening Modulus ......");
    p(7) = GETREA(c, "KINSAT", 0.0, " Kinematic Hardening Saturation ...");
  }
  if (m.MTYPE(3) != YIELD_MISES) {
    // Zero is the mark for "not given" that the Hill formulas test, so old values must not remain
    // here.
    for (int i = 8; i <= 11; ++i) p(i) = 0.0;
    const bool s90 = EXISTS(c, "S90"), biuni = EXISTS(c, "BIUNI"), sxy = EXISTS(c, "SXY"),
               s45 = EXISTS(c, "S45");
    if (s90 || biuni || sxy || s45) {
      // Read with default 1 even when only another ratio is present; has_strength_ratios relies on
      // this.
      p(pp::S90) = GETREA(c, "S90", 1.0, " Strength Ratio in local X2 direct.");
      if (biuni) p(pp::BIUNI) = GETREA(c, "BIUNI", 1.0, " Biaxial strength ratio............");
      // Both would fix the same shear coefficient of the yield function.
      if (sxy && s45) RUNEND(c, "INMA02:Both SXY and S45 must not appear");
      if (sxy) p(pp::SXY) = GETREA(c, "SXY", 1.0, " Strength Ratio for local shear    ");
      if (s45) p(pp::S45) = GETREA(c, "S45", 1.0, " Strength Ratio in local skew dir. ");
      if (biuni && sxy) {
        const double a = p(pp::S90), b = p(pp::SXY);
        p(pp::S45) = 2.0 / std::sqrt(1.0 / (a * a) + 3.0 / (b * b) - 1.0 / a);
      }
      // Covers the computed S45 too, where a negative radicand gives NaN. A zero passes and is
      // later taken as not given.
      for (int i = 8; i <= 11; ++i)
        if (p(i) < 0.0 || !std::isfinite(p(i))) RUNEND(c, "INMA02: strength ratios must be positive");
    }
    // Includes slot 16, where a remaining 0 makes COHILL use the exponent 2.
    for (int i = 12; i <= 16; ++i) p(i) = 0.0;
    const bool r0 = EXISTS(c, "R0"), r45 = EXISTS(c, "R45"), r90 = EXISTS(c, "R90");
    if (EXISTS(c, "RM")) {
      if (r0 || r45 || r90) RUNEND(c, "INMA02:Both RM and R?? must not appear");
      p(pp::RM) = GETREA(c, "RM", 1.0, "!LANKFORD COEFFICIENT (average)....");
    } else if (r0 || r45 || r90) {
      // A single coefficient is enough: the missing ones of the three become 1, the isotropic
      // value.
      p(pp::R0) = GETREA(c, "R0", 1.0, "!LANKFORD COEFFICIENT IN ROLLING D.");
      p(pp::R45) = GETREA(c, "R45", 1.0, "!LANKFORD COEFFICIENT DIR. 45 DEG. ");
      p(pp::R90) = GETREA(c, "R90", 1.0, "!LANKFORD COEFFICIENT DIR. 90 DEG. ");
    }
    // Zero passes here; where it leads to a division by zero, the finite check in COHILL reports
    // it.
    for (int i = 12; i <= 15; ++i)
      if (p(i) < 0.0) RUNEND(c, "INMA02: Lankford coefficients must be positive");
    if (EXISTS(c, "MHILL")) p(16) = GETREA(c, "MHILL", 2.0, "!HILL exponent ................... ");
    // A negative exponent turns the yield function's powers into reciprocals: no yield surface.
    if (p(16) < 0.0) RUNEND(c, "INMA02: MHILL must not be negative");
    if (m.MTYPE(3) == YIELD_BBC03 && EXISTS(c, "RB"))
      p(16) = GETREA(c, "RB", 1.0, "!LANKFORD COEFFICIENT BIAXIAL  ");
    // Hill 48 without strength ratios nor Lankford coefficients has a zero yield function.
    if (m.MTYPE(3) == YIELD_HILL48 && !has_strength_ratios(p) && !has_lankford(p))
      RUNEND(c, "MATPLA: HILL48 needs S90 or Lankford coefficients");
  }
  if (m.MTYPE(6) == 3) p(16) = GETREA(c, "VISCO", 0.0, "!Viscoplastic parameter ...........");
  if (m.MTYPE(4) == 5) {
    // The caller allows curves or not through with_curves, and this stops before any curve line is
    // read.
    if (!with_curves) RUNEND(c, "IHPOINT not valid for this material");
    LISTEN(c, "MATPLA");
    if (!EXISTS(c, "CURVED")) RUNEND(c, "Curve definition expected for this material");
    LISTEN(c, "MATPLA");
    // The defaults EFFPLA and CAUCHY match no conversion in CONV_SMEAS, so such a curve is kept as
    // given.
    const std::string sm = GETCHAR(c, "STRAIN", "EFFPLA", "  Strain measure:");
    const std::string tm = GETCHAR(c, "STRESS", "CAUCHY", "  Stress measure:");
    // The size before reading is the index of the curve that RDMPCR is about to append.
    const std::size_t first = m.curves.size();
    const int n = RDMPCR(c, m, "STRAIN", "STRESS");
    if (n != 1) RUNEND(c, "One curve should be given for this material");
    MAT_CURVE& cur = m.curves[first];
    if ((rtrim_blanks(sm) == "LOGARI" || rtrim_blanks(sm) == "ENGINE") && !(m.PROPE(1) > 0.0))
      RUNEND(c, "MATPLA: strain measure needs a positive YOUNG");
    CONV_SMEAS(cur, m.PROPE(1), sm, tm);
    // Taking off the elastic strain can reverse the order of points that increased when read. With
    // LOGARI and a modulus of 1000, (0.01, 5) and (0.012, 10) turn into abscissae 0.005 and 0.002,
    // which stops the run.
    for (int i = 2; i <= cur.NUMPTS; ++i)
      if (!(cur.x(i) > cur.x(i - 1)))
        RUNEND(c, "MATPLA: converted curve abscissae must increase");
    // One-based position of the curve, which was appended last.
    m.MTYPE(12) = static_cast<int>(m.curves.size());
    // Taken after the conversion, so the initial yield stress and hardening slope agree with the
    // stored curve.
    p(1) = cur.y(1);
    p(2) = cur.slope(1);
  }
}

}  // namespace tarsk
