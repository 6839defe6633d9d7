// Plane-stress elasto-plastic stress update of a shell layer point: time per call, for an
// elastic step and a plastic return of each yield function.
#include <benchmark/benchmark.h>

#include <sstream>

#include "materials/plane_stress_plasticity.hpp"

namespace {

using namespace tarsk;

void BM_Stre14(benchmark::State& state) {
  const int yield = static_cast<int>(state.range(0));
  const bool plastic_step = state.range(1) != 0;
  const double E = 210000.0, nu = 0.3;
  const double d[4] = {E / (1 - nu * nu), nu * E / (1 - nu * nu), E / (1 - nu * nu), E / (2 * (1 + nu))};
  const double hard[5] = {250.0, 1000.0, 0.0, 0.0, 2.0};
  // Mises/Hill 48 coefficients (F, G, H, L, M, N twice); Hill 79 and 90 read their own
  // constants from the same places: m = 2 gives the isotropic case.
  double yc[12] = {0.5, 0.5, 0.5, 1.5, 1.5, 1.5, 0.5, 0.5, 0.5, 1.5, 1.5, 1.5};
  if (yield == 4) {
    yc[0] = 2.0;
    yc[1] = 0.25;
    yc[2] = 0.75;
  } else if (yield == 5) {
    const double h90[8] = {2.0, 3.0, 0.0, 0.0, 2.0, 0.0, 1.0, 0.0};
    for (int i = 0; i < 8; ++i) yc[i] = h90[i];
  }
  const double strain[3] = {plastic_step ? 0.003 : 0.001, -0.0003, 0.0004};
  std::ostringstream console;
  Stre14State st;
  bool newmat = true;
  for (auto _ : state) {
    double stress[3] = {0.0, 0.0, 0.0};
    double vars[4] = {0.0, 0.0, 0.0, 0.0};
    double eq = 0.0;
    int ierr = 0;
    bool flow = false;
    STRE14(st, strain, stress, d, hard, yc, vars, ierr, 3, newmat, true, false, nullptr, 0, eq,
           yield, flow, console);
    benchmark::DoNotOptimize(stress);
    benchmark::DoNotOptimize(vars);
  }
}
BENCHMARK(BM_Stre14)->ArgNames({"yield", "plastic"})->ArgsProduct({{2, 3, 4, 5}, {0, 1}});

}  // namespace
