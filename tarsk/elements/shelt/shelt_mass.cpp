// Lumped masses and the critical time increment of SHELT sets.
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "materials/mat_db.hpp"
#include "run/farray.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

double LUMAS7(const ELE07_SET& set, const MAT_DBA& db, const FArray<double>& coord, FArray<double>& mass, int iwrit,
              std::ostream& listing) {
  int isec_prev = -1;
  double h0 = 0.0, ma = 0.0, total = 0.0;
  for (const ELE07_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const ShelqSection s = shelq_section(db.section_at(e.ISEC));
      h0 = s.h0;
      ma = h0 * s.dens;
    }
    const double ecr = 0.816496580927726 * h0;
    double l2[3];
    polygon_side_lengths(e.LNODS.data(), 3, coord, l2);
    double l = std::sqrt(*std::max_element(l2, l2 + 3));
    if (set.NGAUS != 1) l *= 0.5;
    // Rotational inertia factor.
    const double rot = ecr < l ? l * l / 8.0 : h0 * h0 / 12.0;
    const auto node = [&](int a) { return e.LNODS[static_cast<std::size_t>(a)]; };
    double m[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    if (set.NGAUS == 1) {
      const double mv = ma * set.real(e)[set.L.dvolu] / 3.0;
      for (int a = 0; a < 3; ++a) m[a] = mv;
      for (int a = 0; a < 3; ++a) {
        for (int i = 1; i <= 3; ++i) mass(i, node(a)) += mv;
        for (int i = 4; i <= 5; ++i) mass(i, node(3 + a)) += rot * mv;
      }
      total += 3.0 * mv;
      continue;
    }
    // Four sub-triangles; a third of each one's mass to each of its nodes.
    static constexpr int sub[4][3] = {{0, 3, 5}, {1, 4, 3}, {2, 5, 4}, {3, 4, 5}};
    for (const auto& s : sub) {
      double u[3], w[3];
      for (int i = 0; i < 3; ++i) {
        u[i] = coord(i + 1, node(s[0])) - coord(i + 1, node(s[1]));
        w[i] = coord(i + 1, node(s[0])) - coord(i + 1, node(s[2]));
      }
      const double c0 = u[1] * w[2] - u[2] * w[1], c1 = u[2] * w[0] - u[0] * w[2], c2 = u[0] * w[1] - u[1] * w[0];
      const double p = ma * std::sqrt(c0 * c0 + c1 * c1 + c2 * c2) / 6.0;
      for (int a : s) m[a] += p;
    }
    for (int a = 0; a < 6; ++a) {
      for (int i = 1; i <= 3; ++i) mass(i, node(a)) += m[a];
      for (int i = 4; i <= 5; ++i) mass(i, node(a)) += rot * m[a];
      total += m[a];
    }
  }
  if (iwrit == 1) veldran::write_edit(listing, "/, /, '  total mass for shell element :', E15.7", total);
  return total;
}

int CODEL7(const ELE07_SET& set, const MAT_DBA& db, double& dtmin, const FArray<double>& coord, double mscale) {
  int isec_prev = -1, k = 0, bad = -1;
  double s = 0.0;
  for (const ELE07_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const SECT_RECORD& sec = db.section_at(e.ISEC);
      const ShelqSection q = shelq_section(sec);
      // The membrane's plane-stress wave speed, sqrt(E / (rho (1 - nu^2))).
      const double nu = sec.MAT != nullptr && sec.MAT->PROPE.size() >= 2 ? sec.MAT->PROPE(2) : 0.0;
      const double plane = 1.0 - nu * nu;
      s = std::sqrt(mscale * q.dens * (plane > 0.0 && plane <= 1.0 ? plane : 1.0) / q.young);
    }
    // The wave crosses the triangle in its smallest height, twice its area over its longest side
    // (the shortest side overstates it by up to 1/sin of the smallest angle: 41 % on a right
    // triangle, which then runs unstable at the default scale factor).
    double l2[3];
    polygon_side_lengths(e.LNODS.data(), 3, coord, l2);
    double u[3], w[3];
    for (int i = 0; i < 3; ++i) {
      u[i] = coord(i + 1, e.LNODS[1]) - coord(i + 1, e.LNODS[0]);
      w[i] = coord(i + 1, e.LNODS[2]) - coord(i + 1, e.LNODS[0]);
    }
    const double c0 = u[1] * w[2] - u[2] * w[1], c1 = u[2] * w[0] - u[0] * w[2], c2 = u[0] * w[1] - u[1] * w[0];
    const double lmax = std::sqrt(*std::max_element(l2, l2 + 3));
    const double height = lmax > 0.0 ? std::sqrt(c0 * c0 + c1 * c1 + c2 * c2) / lmax : 0.0;
    double dt = s * height;
    if (set.NGAUS != 1) dt /= 2.5;
    // A collapsed element would make the increment zero and the run endless.
    if (!(dt > 0.0) && bad < 0) bad = k;
    dtmin = std::min(dtmin, dt);
    ++k;
  }
  return bad;
}

}  // namespace tarsk
