// Material type 6: incompressible hyperelastic rubber, optionally with Mises plasticity and
// linear isotropic hardening, or a compressible hyperfoam.
#include <cmath>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "materials/material_input.hpp"
#include "materials/plastic.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

constexpr int kHardeningLinear = 2;  // IHLINE

void list_line(C_INPUT& c, const std::string& text) {
  // The line end that format_list may leave is dropped, so that put_line is handed the bare text.
  std::string s = veldran::format_list(text);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  put_line(c, c.listing, s);
}

// Model codes of the first command's model words (NTERMS terms).
int hyperelastic_code(C_INPUT& c, int& n) {
  // The first word found decides, and for the models with a term count the code is n plus an
  // offset: with two terms OGDEN gives 5, POLYNO 8 and REDUCE 11.
  if (EXISTS(c, "ARRUDA")) return 1;
  if (EXISTS(c, "MOONEY")) return 2;
  if (EXISTS(c, "NEOHOO")) return 3;
  if (EXISTS(c, "OGDEN")) return n + 3;
  if (EXISTS(c, "POLYNO")) return n + 6;
  if (EXISTS(c, "REDUCE")) return n + 9;
  if (EXISTS(c, "YEOH")) {
    // n belongs to the caller. Setting it to 3 overrides NTERMS, so check_terms accepts it and
    // MAT_RUBBER goes through three compressibility coefficients.
    n = 3;
    return 14;
  }
  // No model word was found; MAT_RUBBER stops the run on this 0.
  return 0;
}

// A term count outside 1..3 would give the code of another model.
void check_terms(C_INPUT& c, int n) {
  // For example, OGDEN with four terms would give 7, the code of the one-term polynomial.
  if (n < 1 || n > 3) RUNEND(c, "MTYPE_6: NTERMS must be 1, 2 or 3");
}

// Fills positions 7 to 18 in the layout that the stress routines index from zero. Compressibility
// sits at position 9 for codes 1 to 3 and from 16 on for codes 4 to 14; RUBBER3DN reads the same
// places as p[2] and p[9] to p[11], so a position moved here must move there too. Positions that a
// model does not use are not written.
void read_constants(C_INPUT& c, List1<double>& p, int code, int n) {
  if (code == 1) {
    p(7) = GETREA(c, "MU", 0.0, "!Shear Coefficient ................");
    p(8) = GETREA(c, "LAMBDA", 0.0, "!LAMBDA_m Coefficient .............");
    p(9) = GETREA(c, "COMPRE", 0.0, " Compresibility ...................");
    const double mu = p(7), lm = p(8);
    // Written as a negation so that NaN stops the run as well; the series below divides by powers
    // of LAMBDA.
    if (!(lm > 0.0)) RUNEND(c, "MTYPE_6: LAMBDA must be positive");
    const double l2 = lm * lm;
    // These are the five coefficients of dW/dI1 in the Arruda-Boyce series, not those of W itself:
    // the third energy term 11/1050 times I1 cubed becomes 3 * 11/1050 = 11/350. With LAMBDA = 2
    // the second one is MU / 40.
    p(10) = mu / 2.0;
    p(11) = mu / (10.0 * l2);
    p(12) = 11.0 * mu / (350.0 * l2 * l2);
    p(13) = 19.0 * mu / (1750.0 * l2 * l2 * l2);
    p(14) = 519.0 * mu / (134750.0 * l2 * l2 * l2 * l2);
  } else if (code == 2) {
    p(7) = GETREA(c, "C10", 0.0, "!C10 Coefficient ..................");
    p(8) = GETREA(c, "C01", 0.0, "!C01 Coefficient ..................");
    p(9) = GETREA(c, "COMPRE", 0.0, " Compresibility ...................");
  } else if (code == 3) {
    p(7) = GETREA(c, "C10", 0.0, "!C10 Coefficient ..................");
    p(9) = GETREA(c, "COMPRE", 0.0, " Compresibility ...................");
    // Neo-Hooke is Mooney-Rivlin without its I2 term, so the C01 position is set to zero.
    p(8) = 0.0;
  } else if (code <= 6) {  // Ogden
    p(7) = GETREA(c, "MU1", 0.0, "!Ogden First factor................");
    p(8) = GETREA(c, "ALPHA1", 0.0, "!Ogden First exponent..............");
    p(16) = GETREA(c, "COMPRE", 0.0, " Compresibility ...................");
    if (n >= 2) {
      p(9) = GETREA(c, "MU2", 0.0, "!Ogden Second factor...............");
      p(10) = GETREA(c, "ALPHA2", 0.0, "!Ogden Second exponent.............");
    }
    if (n == 3) {
      p(11) = GETREA(c, "MU3", 0.0, "!Ogden Third factor................");
      p(12) = GETREA(c, "ALPHA3", 0.0, "!Ogden Third exponent..............");
    }
  } else if (code <= 12) {  // polynomial, reduced polynomial
    // Constants are stored by rising total degree: C10, C01, then C20, C11, C02, then C30, C21,
    // C12, C03 in positions 7 to 15. A lower term count leaves the tail unread.
    p(7) = GETREA(c, "C10", 0.0, "!Coefficient i=1, j=0 .............");
    p(8) = GETREA(c, "C01", 1.0, " Coefficient i=0, j=1 .............");
    p(16) = GETREA(c, "COMPR1", 0.0, " Compresibility (first term).......");
    if (n >= 2) {
      p(9) = GETREA(c, "C20", 0.0, "!Coefficient i=2, j=0 .............");
      p(10) = GETREA(c, "C11", 1.0, " Coefficient i=1, j=1 .............");
      p(11) = GETREA(c, "C02", 1.0, " Coefficient i=0, j=2 .............");
      p(17) = GETREA(c, "COMPR2", 0.0, " Compresibility (second term)......");
    }
    if (n == 3) {
      p(12) = GETREA(c, "C30", 0.0, "!Coefficient i=3, j=0 .............");
      p(13) = GETREA(c, "C21", 1.0, " Coefficient i=2, j=1 .............");
      p(14) = GETREA(c, "C12", 1.0, " Coefficient i=1, j=2 .............");
      p(15) = GETREA(c, "C03", 1.0, " Coefficient i=0, j=3 .............");
      p(18) = GETREA(c, "COMPR3", 0.0, " Compresibility (third term).......");
    }
  } else if (code == 14) {  // Yeoh
    // Yeoh has powers of I1 alone, and its constants go to the positions that C10, C20 and C30
    // have in the polynomial layout.
    p(7) = GETREA(c, "C10", 0.0, "!Coefficient i=1, j=0 .............");
    p(9) = GETREA(c, "C20", 0.0, "!Coefficient i=2, j=0 .............");
    p(12) = GETREA(c, "C30", 0.0, "!Coefficient i=3, j=0 .............");
    p(16) = GETREA(c, "COMPR1", 0.0, " Compresibility (first term).......");
    p(17) = GETREA(c, "COMPR2", 0.0, " Compresibility (second term)......");
    p(18) = GETREA(c, "COMPR3", 0.0, " Compresibility (third term).......");
  } else {  // hyperfoam
    p(7) = GETREA(c, "MU1", 0.0, "!First factor .....................");
    p(8) = GETREA(c, "ALPHA1", 0.0, "!First exponent....................");
    // Poisson's ratios take positions 13 to 15, behind the three pairs of factor and exponent; a
    // hyperfoam has no compressibility coefficients.
    p(13) = GETREA(c, "POISS1", 0.0, "!Poisson ratio .(first term).......");
    if (n >= 2) {
      p(9) = GETREA(c, "MU2", 0.0, "!Second factor ....................");
      p(10) = GETREA(c, "ALPHA2", 0.0, "!Second exponent...................");
      p(14) = GETREA(c, "POISS2", 0.0, "!Poisson ratio .(second term)......");
    }
    if (n == 3) {
      p(11) = GETREA(c, "MU3", 0.0, "!Third factor        ..............");
      p(12) = GETREA(c, "ALPHA3", 0.0, "!Third exponent      ..............");
      p(15) = GETREA(c, "POISS3", 0.0, "!Poisson ratio  (third term).......");
    }
  }
}

// Shear modulus at the undeformed state, from constants already stored by read_constants. For
// Mooney-Rivlin with C10 = 0.5 and C01 = 0.1 it is 1.2.
double initial_shear(const List1<double>& p, int code) {
  if (code == 1) return p(7);
  if (code == 2 || (code >= 7 && code <= 9)) return 2.0 * (p(7) + p(8));
  // The reduced polynomial has no I2 term: C01 does not enter its stresses.
  if (code == 3 || (code >= 10 && code <= 14)) return 2.0 * p(7);
  return p(7) * p(8) + p(9) * p(10) + p(11) * p(12);  // Ogden, hyperfoam
}

}  // namespace

// Reads two commands: the first has the family, model, density and thermal coefficient, the second
// the model constants. It then derives equivalent linear constants E, nu, G and K for positions 1
// to 4. The caller must have allocated p up to position 18.
void MAT_RUBBER(C_INPUT& c, List1<double>& p, MAT_RECORD& m) {
  LISTEN(c, "MATELA");
  int n = 1, code = 0;
  if (EXISTS(c, "HYPERE")) {
    n = GETINT(c, "NTERMS", 1, " NUMBER OF terms in expansion .....");
    code = hyperelastic_code(c, n);
    if (code == 0) RUNEND(c, "MTYPE_6: a model, e.g. OGDEN, must be selected ");
    if (code >= 4) check_terms(c, n);
  } else if (EXISTS(c, "HYPERF")) {
    n = GETINT(c, "NTERMS", 1, " NUMBER OF terms in expansion .....");
    check_terms(c, n);
    code = n + 14;
  } else {
    RUNEND(c, "MTYPE_6: HyperElastic or HyperFoam keyword is compulsory");
  }
  p(5) = read_density(c, 1.0);
  p(6) = GETREA(c, "ALPHAT", 0.0, " Thermical Dilatation Coeff........");
  // From here on keywords are looked up in the second command, so whatever belongs to the first
  // has to be read above.
  LISTEN(c, "MATELA");
  read_constants(c, p, code, n);
  const double mu0 = initial_shear(p, code);
  // The moduli below divide by mu0 or by values built from it; NaN stops here too.
  if (!(mu0 > 0.0)) RUNEND(c, "MTYPE_6: initial shear modulus must be positive");
  if (code <= 14) {
    // Codes 1 to 3 have one compressibility coefficient (position 9).
    const int b = code <= 3 ? 8 : 15;
    const int nd = code <= 3 ? 1 : n;
    for (int i = 1; i <= nd; ++i) {
      // A coefficient that is practically zero counts as not given, since its reciprocal is used.
      // The default is (0.1 / mu0)^i: with mu0 = 2, D1 = 0.05 and D2 = 0.0025. A negative value is
      // not replaced.
      if (std::fabs(p(b + i)) < 1e-10) {
        p(b + i) = std::pow(0.1 / mu0, i);
        list_line(c, "*WARNING in hyperelastics: default value was");
        list_line(c, "         used for compressibility coefficients");
        put_line(c, c.listing, "   D" + fixfmt::I(1, i) + " = " + fixfmt::E(11, 4, p(b + i)));
      }
    }
    // Catches a negative first coefficient, which the default above leaves alone.
    if (!(p(b + 1) > 0.0)) RUNEND(c, "MTYPE_6: compressibility must be positive");
    const double k = 1.0 / p(b + 1);
    // E = 9KG / (3K + G) and nu = E / (2G) - 1. With mu0 = 2 and the default D1 = 0.05, K = 20, E
    // = 5.806 and nu = 0.4516. Positive K and G keep nu between -1 and 0.5, which the plane-stress
    // terms of MINP_06 rely on.
    const double e = 9.0 * k * mu0 / (3.0 * k + mu0);
    p(1) = e;
    p(2) = 0.5 * e / mu0 - 1.0;
    p(3) = mu0;
    p(4) = k;
  } else {
    // A hyperfoam's equivalent Poisson's ratio is that of its first term.
    const double nu = p(13);
    // Both limits are excluded: 0.5 would make the divisor of the bulk modulus zero, and -1 would
    // make E zero.
    if (!(nu > -1.0 && nu < 0.5)) RUNEND(c, "MTYPE_6: POISS1 must lie in (-1,0.5)");
    // With mu0 = 1 and nu = 0.25 this gives E = 2.5 and a bulk modulus of 1.667.
    const double e = 2.0 * mu0 * (1.0 + nu);
    p(1) = e;
    p(2) = nu;
    p(3) = mu0;
    p(4) = e / (3.0 * (1.0 - 2.0 * nu));
  }
  // SC_SHEL2 reads this code to refuse hyperfoams.
  m.MTYPE(8) = code;
}

void MINP_06(C_INPUT& c, MAT_RECORD& m) {
  // A zero in the type words means that nothing was chosen, and a default replaces it.
  if (m.MTYPE(2) == 0) m.MTYPE(2) = 2;
  if (m.MTYPE(2) != 2) RUNEND(c, "MINP06: mtype=6  must be ISOTROPIC   ");
  if (m.MTYPE(3) >= YIELD_HILL79) RUNEND(c, "MINP06: mtype=6  cannot use HILL79/90");
  if (m.MTYPE(4) > kHardeningLinear) RUNEND(c, "MINP06: mtype=6  can use IHLINE only ");
  if (m.MTYPE(5) > 1) RUNEND(c, "MINP06: mtype=6  cannot use KIN-HARD ");
  m.MTYPE(9) = 22;
  // MAT_RUBBER fills positions 1 to 18 and the lines after it 19 to 22; the length in MTYPE(9) has
  // to agree with this allocation.
  m.PROPE.alloc(22);
  MAT_RUBBER(c, m.PROPE, m);
  List1<double>& p = m.PROPE;
  const double e = p(1), nu = p(2);
  // Plane-stress elastic terms 11, 12, 22 and shear. E = 2.5 and nu = 0.25 give 2.667, 0.667,
  // 2.667 and 1.
  p(19) = e / (1.0 - nu * nu);
  p(20) = nu * p(19);
  p(21) = p(19);
  p(22) = e / ((nu + 1.0) * 2.0);
  // A rubber stays elastic only if that was chosen explicitly: an unset yield word goes to the
  // other branch, becomes Mises and has plastic data read by MAT_PLA.
  if (m.MTYPE(3) == YIELD_ELASTI) {
    m.MTYPE(10) = 1;
    m.PROPP.alloc(1);
  } else {
    m.MTYPE(10) = 16;
    m.PROPP.alloc(16);
    if (m.MTYPE(3) == 0) m.MTYPE(3) = YIELD_MISES;
    if (m.MTYPE(4) == 0) m.MTYPE(4) = kHardeningLinear;
    MAT_PLA(c, m, false);
    // The test before reading lets yield words between Mises and HILL79 through; they stop here.
    if (m.MTYPE(3) > YIELD_MISES) RUNEND(c, "MINP06: rubbers are isotropic ");
    if (m.MTYPE(4) > kHardeningLinear) RUNEND(c, "MINP06: Linear isot. hard for rubbers");
  }
  m.MTYPE(11) = 1;
  m.PROPT.alloc(1);
}

}  // namespace tarsk
