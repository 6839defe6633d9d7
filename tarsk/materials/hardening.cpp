/*
 * Gives the yield stress and its slope from a closed-form law or, for law 5 with at least two
 * points, from a tabulated curve; without such a curve law 5 takes the linear form.
 */
#include "materials/hardening.hpp"

#include <cmath>

#include "materials/mat_db.hpp"

namespace tarsk {

void ISOHA14(int law, double& yield, double& slope, double e, double c0, double c1, double c2,
             double c3) {
  switch (law) {
    case 1:
      yield = c0;
      slope = 0.0;
      break;
    case 2:
    case 5:
      yield = c0 + c1 * e;
      slope = c1;
      break;
    case 3:
      yield = c0 * std::pow(c1 + e, c2);
      slope = c0 * c2 * std::pow(c1 + e, c2 - 1.0);
      break;
    case 4: {
      const double x = std::exp(c2 * e);
      yield = c0 + c1 * e + (1.0 - 1.0 / x) * (c3 - c0);
      slope = c1 + c2 * (c3 - c0) / x;
      break;
    }
    // The shift 1e-10 keeps the slope finite at e = 0 when the exponent c2 - 1 is negative.
    case 6:
      yield = c0 * std::pow(e + 1e-10, c2);
      slope = c0 * c2 * std::pow(e + 1e-10, c2 - 1.0);
      break;
    case 7: {
      const double d = std::exp(-c2 * e);
      yield = c0 + (1.0 - d) * c1;
      slope = d * c2 * c1;
      break;
    }
    default:
      break;
  }
}

void hardening_from_table(int law, const double* curve, int numpts, double e, double c0, double c1,
                          double c2, double c3, double& yield, double& slope) {
  if (law == 5 && curve != nullptr && numpts >= 2) {
    int k = 1;
    yield = INTE_CR(curve, numpts, e, k);
    // INTE_CR leaves in k the interval it used, so the slope has to be read after that call.
    slope = curve[3 * (k - 1) + 2];
    return;
  }
  ISOHA14(law, yield, slope, e, c0, c1, c2, c3);
}

}  // namespace tarsk
