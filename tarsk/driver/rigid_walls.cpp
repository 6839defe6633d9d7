// Fixed plane walls acting on nodes.
#include "driver/rigid_walls.hpp"

namespace tarsk {

void RIGWAL(int NWALL, int NDIME, int NPOIN, const FArray<int>& ID, std::span<double> V, FArray<double>& X,
            const FArray<double>& WALL_NORMAL, const FArray<double>& WALL_POINT) {
  const int neq = static_cast<int>(V.size());
  for (int w = 1; w <= NWALL; ++w) {
    const double* n = WALL_NORMAL.col(w);
    const double* p = WALL_POINT.col(w);
    for (int i = 1; i <= NPOIN; ++i) {
      double* x = X.col(i);
      double d = 0.0;
      for (int j = 0; j < NDIME; ++j) d += (x[j] - p[j]) * n[j];
      // The negated test skips a node exactly on the plane and also one whose distance is NaN.
      if (!(d < 0.0)) continue;
      for (int j = 0; j < NDIME; ++j) x[j] = x[j] - d * n[j];
      const int* id = ID.col(i);
      double vn = 0.0;
      // vn has to be complete before any value of V changes; subtracting inside this loop would
      // use a partial sum. Directions without an equation add nothing.
      for (int j = 0; j < NDIME; ++j)
        if (id[j] > 0 && id[j] <= neq) vn += V[static_cast<std::size_t>(id[j] - 1)] * n[j];
      for (int j = 0; j < NDIME; ++j)
        if (id[j] > 0 && id[j] <= neq) V[static_cast<std::size_t>(id[j] - 1)] -= vn * n[j];
    }
  }
}

}  // namespace tarsk
