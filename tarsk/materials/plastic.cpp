/*
 * Turns the yield and hardening data of a material into the constants that a stress update works
 * with. COHILL writes into PROPP 16 to 27 according to the yield code and hands Hill 48 to a
 * helper that builds the yield function from strength ratios and the potential from Lankford
 * coefficients. The other functions reshape hardening input, either a tabulated curve or the
 * Ludwik constants. Coefficient failures come back as text, so the caller decides how to stop.
 */
#include "materials/plastic.hpp"

#include <cmath>
#include <ostream>

#include "materials/elastic.hpp"
#include "materials/fixed_format.hpp"

namespace tarsk {

void CONV_SMEAS(MAT_CURVE& c, double young, const std::string& strain_measure,
                const std::string& stress_measure) {
  // Only the first six characters count, so LOGARITHMIC equals LOGARI; a name that matches no test
  // leaves its column unchanged.
  const std::string sm = rtrim_blanks(strain_measure.substr(0, 6));
  const std::string tm = rtrim_blanks(stress_measure.substr(0, 6));
  for (int i = 0; i < c.NUMPTS; ++i) {
    double& x = c.POINTS[static_cast<std::size_t>(3 * i)];
    double& y = c.POINTS[static_cast<std::size_t>(3 * i + 1)];
    // The elastic part y / young uses y as read, since the stress is converted afterwards. With
    // ENGINE, x = 0.1, y = 210 and young = 210000, x becomes 0.09531 - 0.001 = 0.09431.
    if (sm == "LOGARI") x = x - y / young;
    else if (sm == "ENGINE") x = std::log(1.0 + x) - y / young;
    if (tm == "NOMINA") y = y * std::exp(x);
  }
  // The stored slopes belong to the old points and must be rebuilt.
  curve_slopes(c);
}

// Solves c0 * c1^n = uniax and c0 * (c1 + eu)^n = stren, dividing them to remove c0. It needs n
// nonzero and stren above uniax. For 200, 400 and n = 0.5, c1 = eu / 3.
void ludwik_from_strength(double uniax, double eunif, double stren, double n, double& c0, double& c1) {
  const double eu = std::log(1.0 + eunif);
  c1 = eu / (std::pow(stren / uniax, 1.0 / n) - 1.0);
  c0 = uniax / std::pow(c1, n);
}

// Inverts uniax = cons0 * c1^n: 500, 250 and n = 0.5 give 0.25.
double ludwik_c1_from_cons0(double cons0, double uniax, double n) {
  return std::pow(uniax / cons0, 1.0 / n);
}

// S90 alone is enough because MAT_PLA defaults it to 1 once another ratio is given.
bool has_strength_ratios(const List1<double>& p) { return p(pp::S90) != 0.0; }

bool has_lankford(const List1<double>& p) {
  return p(pp::RM) > 0.0 || p(pp::R0) > 0.0 || p(pp::R45) > 0.0 || p(pp::R90) > 0.0;
}

namespace {

// A Lankford coefficient of 0 (R0 = 0 takes RM, 0 when not given, for all three), or Hill 90's
// exponent and coefficients on the singular set r0 + r90 = r0 (m - 2) r90, divide by zero: a yield
// function of infinities or NaN that no return could meet.
std::string unless_finite(const List1<double>& p, const char* name, const char* check) {
  for (int i = 16; i <= 27; ++i)
    if (!std::isfinite(p(i))) return std::string("MATPLA: ") + name + " coefficients are not finite: check " + check;
  return {};
}

// Strength ratios fill 16..21 and Lankford data fill 22..27; a missing half is copied from the
// other one.
std::string hill48(List1<double>& p, int flow, std::ostream& listing) {
  const double s90 = p(pp::S90), biuni = p(pp::BIUNI), sxy = p(pp::SXY), s45 = p(pp::S45),
               rm = p(pp::RM);
  const bool lank = has_lankford(p);
  const bool strength = s90 != 0.0;
  if (strength) {
    const double b = 1.0 / (s90 * s90);
    double x = 1.0, tau = 1.0;
    if (biuni != 0.0 || !lank || s45 == 0.0) {
      // Comes from F + G = 1 / biuni^2 together with G + H = 1 and F + H = b.
      x = biuni != 0.0 ? (1.0 + b - 1.0 / (biuni * biuni)) * s90 : 1.0;
      if (sxy != 0.0) {
        tau = sxy;
      } else if (s45 != 0.0) {
        // From F + G + 2N = 4 / s45^2; biuni = 1 and s45 = 1 give q = 3 and tau = 1.
        const double q = 4.0 * biuni * biuni - s45 * s45;
        if (!(q > 0.0)) return "MATPLA: S45 needs BIUNI > S45/2 for HILL48";
        tau = std::sqrt(3.0) * biuni * s45 / std::sqrt(q);
      }
    } else {
      if (!COEF_L(rm, s90, s45, x)) return "MATPLA: no convergence for HILL48 coefficients";
      const double q = x + 4.0 / (s45 * s45) - 1.0 - b;
      if (!(q > 0.0)) return "MATPLA: S45 and Lankford data give no HILL48 shear";
      tau = std::sqrt(3.0) / std::sqrt(q);
    }
    const double h = x / (2.0 * s90), f = b - h, g = 1.0 - h;
    p(16) = f;
    p(17) = g;
    p(18) = h;
    p(19) = (4.0 * f + g + h) / 2.0;
    p(20) = (4.0 * g + f + h) / 2.0;
    p(21) = 1.5 / (tau * tau);
  }
  if (lank) {
    double r0 = p(pp::R0), r45 = p(pp::R45), r90 = p(pp::R90);
    if (r0 == 0.0) r0 = r45 = r90 = rm;
    const double gp = 1.0 / (1.0 + r0), hp = r0 / (1.0 + r0), fp = hp / r90;
    p(22) = fp;
    p(23) = gp;
    p(24) = hp;
    p(25) = (4.0 * fp + gp + hp) / 2.0;
    p(26) = (4.0 * gp + fp + hp) / 2.0;
    p(27) = (r45 + 0.5) * (fp + gp);
    if (strength) {
      // Averages how far the potential is from 1 at each given yield point, starting with
      // direction 1, where gp + hp = 1. Dividing by the squared mean keeps the Lankford ratios.
      // With s90 * sqrt(fp + hp) = 1.2 alone, the mean is 1.1 and the scale 1.21.
      double sum = 1.0, weight = 1.0;
      sum += s90 * std::sqrt(fp + hp);
      weight += 1.0;
      if (s45 != 0.0) {
        sum += s45 * std::sqrt(fp + gp + 2.0 * p(27));
        weight += 2.0;
      }
      if (biuni != 0.0) {
        sum += biuni * std::sqrt(fp + gp);
        weight += 1.0;
      }
      const double scale = (sum / weight) * (sum / weight);
      for (int i = 22; i <= 27; ++i) p(i) /= scale;
    } else {
      for (int i = 0; i < 6; ++i) p(16 + i) = p(22 + i);
    }
  } else {
    for (int i = 0; i < 6; ++i) p(22 + i) = p(16 + i);
  }
  // Associated flow: the potential replaces the yield function, so strength ratios then act only
  // through the scale above.
  if (flow == 1)
    for (int i = 0; i < 6; ++i) p(16 + i) = p(22 + i);
  if (std::string e = unless_finite(p, "HILL48", "R0, R45, R90 (R0 = 0 takes RM for all three)"); !e.empty())
    return e;
  listing << "Hill Coefs \n" << "Yield Function \n";
  for (int i = 16; i <= 21; ++i) listing << fixfmt::fitted_F(10, 6, p(i));
  listing << "\nPotencial Function \n";
  for (int i = 22; i <= 27; ++i) listing << fixfmt::fitted_F(10, 6, p(i));
  listing << '\n';
  return {};
}

}  // namespace

std::string COHILL(List1<double>& p, int yield, int flow, std::ostream& listing) {
  switch (yield) {
    case YIELD_MISES: {
      const double v[6] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5};
      for (int i = 0; i < 6; ++i) p(16 + i) = p(22 + i) = v[i];
      return {};
    }
    case YIELD_HILL79: {
      // Slot 16 holds the exponent on entry, and 0 means not given.
      const double m = p(16) == 0.0 ? 2.0 : p(16);
      double r = p(pp::RM);
      if (r == 0.0) r = p(pp::R0) != 0.0 ? (p(pp::R0) + 2.0 * p(pp::R45) + p(pp::R90)) / 4.0 : 1.0;
      p(16) = m;
      // The two coefficients add up to 1 for any r, so uniaxial tension gives the yield stress
      // itself; r = 1 gives 0.25 and 0.75.
      p(17) = 1.0 / (2.0 * (1.0 + r));
      p(18) = (1.0 + 2.0 * r) / (2.0 * (1.0 + r));
      return unless_finite(p, "HILL79", "RM, R0, R45, R90");
    }
    case YIELD_HILL90: {
      const double m = p(16) == 0.0 ? 2.0 : p(16);
      double r0, r45, r90;
      if (p(pp::R0) != 0.0) {
        r0 = p(pp::R0);
        r45 = p(pp::R45);
        r90 = p(pp::R90);
      } else {
        r0 = r45 = r90 = p(pp::RM) != 0.0 ? p(pp::RM) : 1.0;
      }
      // Vanishes for m = 2, which leaves r0 + r90 as the divisor.
      const double q = r0 * (m - 2.0) * r90;
      const double biuni = p(pp::BIUNI);
      p(16) = m;
      p(17) = 1.0 + 2.0 * r45;
      p(18) = (r0 - r90) * (1.0 - (m - 2.0) * r45 / 2.0) / ((r0 + r90) - q);
      p(19) = m * (r45 * (r0 + r90) - 2.0 * r0 * r90) / (q - r0 - r90);
      p(20) = biuni > 0.0 ? 2.0 * biuni : 2.0;
      p(21) = m / 2.0 - 1.0;
      p(22) = std::sqrt(((r0 * r0 + 1.0) / ((1.0 + r0) * (1.0 + r0)) + 1.0) / 1.5);
      p(23) = m - 2.0;
      return unless_finite(p, "HILL90", "MHILL and RM, R0, R45, R90");
    }
    case YIELD_HILL48:
      return hill48(p, flow, listing);
    default:
      return {};
  }
}

}  // namespace tarsk
