// Lumped masses and the critical time increment of SHELQ sets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "materials/mat_db.hpp"
#include "run/farray.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

// Both passes walk a set's elements in order and look the section up again only when its number
// changes. Masses and rotational inertias are added into the caller's nodal array, which is not
// cleared here, and the time increment only lowers the caller's dtmin, so calls for several sets
// accumulate into one result.
double LUMAS6(const ELE06_SET& set, const MAT_DBA& db, const FArray<double>& coord, FArray<double>& mass, int iwrit,
              std::ostream& listing) {
  const ShelqRule& r = shelq_rule();
  int isec_prev = -1;
  double h0 = 0.0, ma = 0.0, total = 0.0;
  for (const ELE06_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const ShelqSection s = shelq_section(db.section_at(e.ISEC));
      h0 = s.h0;
      ma = h0 * s.dens;
    }
    double l2[4];
    polygon_side_lengths(e.LNODS.data(), 4, coord, l2);
    // The side lengths come back squared, so one root of the largest gives l. The two inertia
    // factors below meet at l / h0 = sqrt(2/3): with h0 = 1 both are 0.0833.
    const double l = std::sqrt(*std::max_element(l2, l2 + 4));
    // Rotational inertia factor: the larger of h0^2/12 and L^2/8.
    const double rot = l / h0 <= 0.816496580927726 ? h0 * h0 / 12.0 : l * l / 8.0;
    double m[4] = {0.0, 0.0, 0.0, 0.0};
    for (int g = 0; g < 4; ++g) {
      const double k = ma * e.DVOLU[static_cast<std::size_t>(g)];
      total += k;
      for (int a = 0; a < 4; ++a) m[a] += k * r.shape[4 * g + a];
    }
    for (int a = 0; a < 4; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      for (int i = 1; i <= 3; ++i) mass(i, n) += m[a];
      for (int i = 4; i <= 5; ++i) mass(i, n) += rot * m[a];
    }
  }
  if (iwrit == 1) veldran::write_edit(listing, "/, /, '  total mass for shell element :', E15.7", total);
  return total;
}

int CODEL6(const ELE06_SET& set, const MAT_DBA& db, double& dtmin, const FArray<double>& coord, double mscale) {
  int isec_prev = -1, k = 0, bad = -1;
  double s = 0.0;
  for (const ELE06_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const ShelqSection q = shelq_section(db.section_at(e.ISEC));
      // The increment is the shortest side times this factor, so mscale = 4 doubles it.
      s = std::sqrt(mscale * q.dens / q.young);
    }
    double l2[4];
    polygon_side_lengths(e.LNODS.data(), 4, coord, l2);
    double lmin = std::numeric_limits<double>::max();
    for (double v : l2)
      if (v > 0.0) lmin = std::min(lmin, v);
    const double dt = s * std::sqrt(lmin);
    // Written as a negation so that a NaN counts as bad too. The result is the zero-based position
    // of the first such element, not its NUMEL, and -1 when there is none.
    if (!(dt > 0.0) && bad < 0) bad = k;
    dtmin = std::min(dtmin, dt);
    ++k;
  }
  return bad;
}

}  // namespace tarsk
