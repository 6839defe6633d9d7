// Building the centroid grid of a contact surface.
#include "run/contact_grid.hpp"

namespace tarsk {

void Cont4Grid::build(const FArray<double>& centm, int nsegm) {
  built = true;
  double hi[3];
  for (int a = 0; a < 3; ++a) {
    lo[a] = HUGE_VAL;
    hi[a] = -HUGE_VAL;
  }
  for (int s = 1; s <= nsegm; ++s)
    for (int a = 0; a < 3; ++a) {
      const double v = centm(a + 1, s);
      if (!std::isfinite(v)) continue;
      lo[a] = std::min(lo[a], v);
      hi[a] = std::max(hi[a], v);
    }
  for (int a = 0; a < 3; ++a)
    if (lo[a] > hi[a]) lo[a] = hi[a] = 0.0;
  // About one centroid per cell over the extents that matter: a sheet gets a plane of cells.
  double ext[3], sorted[3];
  for (int a = 0; a < 3; ++a) sorted[a] = ext[a] = hi[a] - lo[a];
  std::sort(sorted, sorted + 3);
  const double cnt = std::max(1, nsegm);
  h = sorted[2] / cnt;
  if (sorted[1] > 0.0) h = std::sqrt(sorted[2] * sorted[1] / cnt);
  if (sorted[0] > h) h = std::cbrt(sorted[2] * sorted[1] * sorted[0] / cnt);
  if (!(h > 0.0) || !std::isfinite(h)) h = 1.0;
  // Coarser cells while the grid would hold far more cells than centroids (one far-off
  // centroid must not give a huge grid).
  double cells = 0.0;
  for (;;) {
    cells = 1.0;
    for (int a = 0; a < 3; ++a) cells *= std::floor(ext[a] / h) + 1.0;
    if (cells <= 8.0 * cnt + 64.0) break;
    h *= 2.0;
  }
  for (int a = 0; a < 3; ++a) n[a] = static_cast<int>(std::floor(ext[a] / h)) + 1;
  start.assign(static_cast<std::size_t>(cells) + 1, 0);
  cell.resize(static_cast<std::size_t>(std::max(nsegm, 0)));
  items.resize(static_cast<std::size_t>(std::max(nsegm, 0)));
  for (int s = 1; s <= nsegm; ++s) {
    int idx[3];
    for (int a = 0; a < 3; ++a) idx[a] = std::clamp(cell_of(a, centm(a + 1, s)), 0, n[a] - 1);
    const int ci = idx[0] + n[0] * (idx[1] + n[1] * idx[2]);
    cell[static_cast<std::size_t>(s - 1)] = ci;
    ++start[static_cast<std::size_t>(ci) + 1];
  }
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  pos.assign(start.begin(), start.end() - 1);
  for (int s = 1; s <= nsegm; ++s) {
    const int ci = cell[static_cast<std::size_t>(s - 1)];
    items[static_cast<std::size_t>(pos[static_cast<std::size_t>(ci)]++)] = s;
  }
}

}  // namespace tarsk
