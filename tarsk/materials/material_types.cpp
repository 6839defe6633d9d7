// Material types 1 (isotropic elasto-plastic), 5 (orthotropic elasto-plastic) and 20
// (elastic constants with optional curves).
#include <cmath>
#include <ostream>
#include <sstream>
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
// Writes the lines of a text to the output listing.
void put_text(C_INPUT& c, const std::string& text) {
  // Cuts the text at each newline. A final newline adds no blank line and an empty text writes
  // nothing, while "a\n\nb" gives three lines, the middle one blank.
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    put_line(c, c.listing, text.substr(b, e - b));
    b = e + 1;
  }
}
}  // namespace

// Fills in missing codes (isotropic, elastic), checks them, then reads the elastic data and, for a
// yielding material, the plastic data. MTYPE(9), MTYPE(10) and MTYPE(11) record the lengths of
// PROPE, PROPP and PROPT, so each must agree with its alloc.
void MINP_01(C_INPUT& c, MAT_RECORD& m) {
  if (m.MTYPE(2) == 0) m.MTYPE(2) = 2;
  if (m.MTYPE(3) == 0) m.MTYPE(3) = YIELD_ELASTI;
  const bool rigid = m.MTYPE(2) == 1;
  if (rigid) {
    // A rigid material has no elastic constants for a plastic update to use.
    if (m.MTYPE(3) > YIELD_ELASTI) RUNEND(c, "MINP01: RIGID material must be ELASTIC");
    m.MTYPE(9) = 5;
  } else {
    if (m.MTYPE(2) != 2) RUNEND(c, "MINP01: mtype = 1 must be ISOTROPIC");
    if (m.MTYPE(3) > 6) RUNEND(c, "MINP01: mtype = 1 invalid Yield Function");
    if (m.MTYPE(4) > 7) RUNEND(c, "MINP01: mtype = 1 invalid Iso-Hard law");
    m.MTYPE(9) = 10;
  }
  m.PROPE.alloc(m.MTYPE(9));
  MAT_ELA(c, m);
  if (!rigid) {
    List1<double>& p = m.PROPE;
    const double e = p(1), nu = p(2);
    // Plane-stress stiffness from the E and nu that MAT_ELA has just stored: D11, D12, D22 and the
    // shear modulus. E = 210000 and nu = 0.3 give about 230769, 69231, 230769 and 80769.
    p(7) = e / (1.0 - nu * nu);
    p(8) = nu * e / (1.0 - nu * nu);
    p(9) = e / (1.0 - nu * nu);
    p(10) = e / (2.0 * (1.0 + nu));
  }
  if (m.MTYPE(3) < 2) {
    m.MTYPE(10) = 1;
    m.PROPP.alloc(1);
  } else {
    m.MTYPE(10) = 27;
    m.PROPP.alloc(27);
    MAT_PLA(c, m, true);
    std::ostringstream os;
    const std::string err = COHILL(m.PROPP, m.MTYPE(3), m.MTYPE(8), os);
    // Written before the error is tested, so the text reaches the listing even when the run then
    // stops.
    put_text(c, os.str());
    if (!err.empty()) RUNEND(c, err);
  }
  m.MTYPE(11) = 1;
  m.PROPT.alloc(1);
}

// Needs the constants MAT_ELA put into PROPE. MTYPE(8) picks the result: 4 builds only the
// three-dimensional matrix at p(45), 1 to 3 or a value below 1 only the plane-stress matrices from
// p(20), and 1234 both. A zero p(1) marks constants given as a D tensor instead of moduli and
// ratios.
bool SETM_05(MAT_RECORD& m, C_INPUT& c) {
  List1<double>& p = m.PROPE;
  const int k = m.MTYPE(8);
  const double e1 = p(7), e2 = p(8), e3 = p(9), n12 = p(10), n13 = p(11), n23 = p(12), g12 = p(13);
  std::ostringstream lst;
  if (k == 4 || k == 1234) {
    if (p(1) != 0.0 && e1 * e2 * e3 * g12 > 1e-8) OMAT3D(&p(7), &p(45), lst);
    if (k == 4) {
      put_text(c, lst.str());
      return true;
    }
  }
  bool ok = true;
  if ((k >= 1 && k <= 3) || k == 1234 || k < 1) {
    double* r = &p(20);
    double* s = &p(29);
    if (p(1) == 0.0) {
      // D-tensor form, handed over in the order the condensation reads it.
      const double kk[7] = {p(7), p(9), p(11), p(8), p(12), p(13), p(10)};
      OMAT2D3(kk, r, s);
    } else if (e1 * e2 * e3 * g12 <= 1e-8) {
      double q[9] = {};
      ok = OMAT2D1(e1, e2, n12, g12, q, lst, *c.console);
      for (int i = 0; i < 9; ++i) r[i] = q[i];
    } else if (1.0 - n12 * n12 * e1 / e2 <= 0.0) {
      // The compliance takes -NU12/E2 (NU12 the contraction along 1 under a stress along 2):
      // past this bound the plane-stress stiffness is indefinite, as in the branch above.
      ok = false;
    } else if (!OMAT2D2(e1, e2, e3, n12, g12, n13, n23, r, s)) {
      put_text(c, lst.str());
      RUNEND(c, "INMA12: Mat. Prop. not Admissible  ");
    }
  }
  put_text(c, lst.str());
  if (!ok) return false;
  // Comes last because it replaces the p(1) tested above with E1. E1 = 200, E2 = 100 and NU12 =
  // 0.2 give a ratio of 0.4; with E3 = 100 and NU13 = 0.1 the other plane gives 0.2, and p(2)
  // becomes their mean, 0.3.
  if ((k == 1234 || k < 1) && p(1) != 0.0) {
    p(1) = e1;
    const double nu = e2 > 0.0 ? n12 * e1 / e2 : n12;
    p(2) = nu;
    p(3) = e1 / (2.0 * (1.0 + nu));
    if (e3 > 0.0 && e2 > 0.0) p(2) = (n12 * e1 / e2 + n13 * e1 / e3) / 2.0;
  }
  return true;
}

void MINP_05(C_INPUT& c, MAT_RECORD& m) {
  if (m.MTYPE(2) == 0) m.MTYPE(2) = 3;
  else if (m.MTYPE(2) != 3) RUNEND(c, "MINP05: mtype = 5 must be ORTHOTROPIC ");
  if (m.MTYPE(3) > 3) RUNEND(c, "MINP05: mtype = 5 cannot use HILL79/90");
  if (m.MTYPE(4) > 4) RUNEND(c, "MINP05: mtype = 5 cannot use IHPOINT  ");
  if (m.MTYPE(5) > 1) RUNEND(c, "MINP05: mtype = 5 cannot use KIN-HARD ");
  m.MTYPE(9) = 80;
  m.PROPE.alloc(80);
  MAT_ELA(c, m);
  if (!SETM_05(m, c)) RUNEND(c, "SETM05: 1 - NU12*NU21 must be positive");
  List1<double>& p = m.PROPE;
  if (m.MTYPE(8) == 1) {
    for (int i = 0; i < 4; ++i) p(16 + i) = p(7 + i);
  } else {
    // Places 1, 2, 5 and 9 of the 3 by 3 matrix at p(20) are D11, D12, D22 and D33, in the order
    // CORR05 expects in d.
    p(16) = p(20);
    p(17) = p(21);
    p(18) = p(24);
    p(19) = p(28);
  }
  if (m.MTYPE(3) == YIELD_ELASTI) {
    m.MTYPE(10) = 1;
    m.PROPP.alloc(1);
  } else {
    m.MTYPE(10) = 29;
    m.PROPP.alloc(29);
    MAT_PLA(c, m, false);
    List1<double>& q = m.PROPP;
    // Slots 17 to 29 repeat the layout of the 13 values CORR05 reads as p: four hardening
    // constants, law code, three ratios and m1 to m5.
    for (int i = 0; i < 4; ++i) q(17 + i) = q(1 + i);
    q(21) = m.MTYPE(4);
    q(22) = 1.0;
    // A ratio that was not given (Mises, or Lankford data only) is 1: the corrector divides
    // the stresses by these ratios.
    q(23) = q(pp::S90) != 0.0 ? q(pp::S90) : 1.0;
    q(24) = q(pp::SXY) != 0.0 ? q(pp::SXY) : 1.0;
    const double d11 = p(16), d12 = p(17), d22 = p(18), d33 = p(19);
    const double qq = d11 * d11 - d12 * d12;
    if (qq == 0.0) RUNEND(c, "INMA12: Mat. Prop. not Admissible  ");
    const double s11 = d11 / qq, s12 = -d12 / qq;
    const double gp = (d11 - d12) / 2.0;
    p(20) = gp;
    const double s90 = q(23);
    // For an isotropic sheet the mapping is the identity: D11 = D22 = 100, D12 = 30, D33 = 35 and
    // S90 = 1 give m1 = m4 = m5 = 1 and m2 = m3 = 0.
    q(25) = d12 * s12 / s90 + d11 * s11;
    q(26) = d22 * s12 / s90 + d12 * s11;
    q(27) = d11 * s12 + d12 * s11 / s90;
    q(28) = d12 * s12 + d22 * s11 / s90;
    q(29) = d33 / gp;
  }
  m.MTYPE(11) = 1;
  m.PROPT.alloc(1);
}

void MINP_20(C_INPUT& c, MAT_RECORD& m) {
  m.MTYPE(9) = 6;
  m.PROPE.alloc(6);
  LISTEN(c, "MINP20");
  List1<double>& p = m.PROPE;
  if (EXISTS(c, "YOUNG")) p(1) = GETREA(c, "YOUNG", 0.0, " YOUNG MODULUS ...................");
  if (EXISTS(c, "POISS")) p(2) = GETREA(c, "POISS", 0.0, " POISSON RATIO ...................");
  // G and K are first derived from E and nu, and a given SHEAR or BULK then replaces its value
  // without changing the others. E = 3000 and nu = 0.25 give G = 1200 and K = 2000.
  p(3) = p(1) / (2.0 * (1.0 + p(2)));
  if (EXISTS(c, "SHEAR")) p(3) = GETREA(c, "SHEAR", 0.0, " SHEAR MODULUS ...................");
  p(4) = p(1) / (3.0 * (1.0 - 2.0 * p(2)));
  if (EXISTS(c, "BULK")) p(4) = GETREA(c, "BULK", 0.0, " BULK MODULUS ....................");
  p(5) = 1.0;
  if (EXISTS(c, "DENS")) p(5) = GETREA(c, "DENS", 0.0, " DENSITY .........................");
  if (p(5) < 0.0) RUNEND(c, "MINP20: DENS must not be negative");
  m.MTYPE(10) = 1;
  m.MTYPE(11) = 1;
  m.PROPP.alloc(1);
  m.PROPT.alloc(1);
  LISTEN(c, "MINP20");
  if (EXISTS(c, "CURVED")) {
    m.MTYPE(12) = RDMPCR(c, m, "VALUEX", "VALUEY");
  } else {
    // The command just read is not a curve and belongs to the next reader.
    c.KEEP_COMMAND = true;
    m.MTYPE(12) = 0;
  }
}

}  // namespace tarsk
