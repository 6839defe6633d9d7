// Gauss elimination of the full-matrix solver.
#include "solvers/gauss_elimination.hpp"

#include <cmath>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/pivot_report.hpp"

namespace kesp {

// Reduces MATRIK and ASLOD in place, column by column, then fills ASDIS from the last dof to the
// first. Prescribed dofs are never used as pivots; their known values enter through the loads and
// the back substitution. MATRIK and ASLOD are used up, so both must be assembled again before
// another call.
void solv_gaus_elimination(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.NPOIN * e.MDOFN;
  for (int i = 1; i <= e.NTOTV; ++i) m.ASDIS(i) = 0.0;
  for (int c = 1; c <= n; ++c) {
    if (m.IFFIXM(c, 1) == 1) {
      // Only rows from c down are corrected here; the rows above meet the same value in the back
      // substitution, as ASDIS(c).
      for (int r = c; r <= n; ++r) m.ASLOD(r) -= m.MATRIK(r, c) * m.FIXED(c);
      continue;
    }
    const double p = m.MATRIK(c, c);
    if (std::abs(p) < 1.000000013351432e-10) {
      // Dof c is dof (c - 1) % MDOFN + 1 of working node (c - 1) / MDOFN + 1.
      const int node = (c - 1) / e.MDOFN + 1, dof = (c - 1) % e.MDOFN + 1;
      stop_with_console_line(k, "     INCORRECT PIVOT", false, pivot_line(k, c, pivot_place(k, node, dof, e.MDOFN)));
    }
    const double s = 1.0 / p;
    for (int r = c + 1; r <= n; ++r) {
      const double f = m.MATRIK(r, c) * s;
      if (f == 0.0) continue;
      for (int q = c + 1; q <= n; ++q) m.MATRIK(r, q) -= f * m.MATRIK(c, q);
      m.ASLOD(r) -= f * m.ASLOD(c);
    }
  }
  for (int c = n; c >= 1; --c) {
    double t = m.ASLOD(c);
    for (int q = c + 1; q <= n; ++q) t -= m.MATRIK(c, q) * m.ASDIS(q);
    if (m.IFFIXM(c, 1) == 0) {
      m.ASDIS(c) = t / m.MATRIK(c, c);
    } else if (m.IFFIXM(c, 1) == 1) {
      m.ASDIS(c) = m.FIXED(c);
    }
  }
}

}  // namespace kesp
