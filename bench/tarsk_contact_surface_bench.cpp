// Definition of a contact master surface: neighbour table (shared edges, then the geometric
// pass over free edges), aspect-ratio check and node list, on an N x N grid of quadrilaterals
// split into triangles. The grid is cut in two halves with their own nodes along the cut, so
// the geometric pass joins the cut edges. Time per segment, for growing N.
#include <benchmark/benchmark.h>

#include <sstream>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "input/c_input.hpp"

namespace {

using namespace tarsk;

struct GridSurface {
  std::vector<double> x;
  FArray<int> lnods, label;
  int npoin = 0, nseg = 0;

  explicit GridSurface(int n) {
    const int half = n / 2;
    // Node (i, j) of the left half (i <= half) or of the right half (i >= half).
    auto add = [&](double a, double b) {
      x.insert(x.end(), {a, b, 0.0});
      return ++npoin;
    };
    std::vector<int> left((half + 1) * (n + 1)), right((n - half + 1) * (n + 1));
    for (int j = 0; j <= n; ++j) {
      for (int i = 0; i <= half; ++i) left[static_cast<std::size_t>(i + (half + 1) * j)] = add(i, j);
      for (int i = half; i <= n; ++i) right[static_cast<std::size_t>(i - half + (n - half + 1) * j)] = add(i, j);
    }
    auto node = [&](int i, int j, bool in_left) {
      return in_left ? left[static_cast<std::size_t>(i + (half + 1) * j)]
                     : right[static_cast<std::size_t>(i - half + (n - half + 1) * j)];
    };
    nseg = 2 * n * n;
    lnods.allocate(3, nseg);
    int e = 0;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const bool l = i < half;
        const int a = node(i, j, l), b = node(i + 1, j, l), c = node(i + 1, j + 1, l), d = node(i, j + 1, l);
        ++e;
        lnods(1, e) = a, lnods(2, e) = b, lnods(3, e) = c;
        ++e;
        lnods(1, e) = a, lnods(2, e) = c, lnods(3, e) = d;
      }
    label.allocate(npoin);
    for (int k = 1; k <= npoin; ++k) label(k) = k;
  }
};

void BM_ContactSurfaceDefinition(benchmark::State& state) {
  const GridSurface g(static_cast<int>(state.range(0)));
  const Cont4Coords X{g.x.data(), 3};
  std::ostringstream sink;
  C_INPUT c;
  c.log = &sink;
  c.console = &sink;
  const bool conforming = false;
  for (auto _ : state) {
    FArray<int> neigh;
    MASTD4(g.nseg, g.lnods, neigh, &conforming, &X);
    CHCKAR(c, g.nseg, g.lnods, X, g.label);
    std::vector<int> nodes;
    std::vector<char> mark(static_cast<std::size_t>(g.npoin) + 1, 0);
    std::vector<int> added;
    nodes.reserve(3 * static_cast<std::size_t>(g.nseg));
    GETNOD(nodes, g.nseg, g.lnods, mark, added);
    benchmark::DoNotOptimize(neigh.data());
    benchmark::DoNotOptimize(nodes.data());
  }
  state.SetItemsProcessed(state.iterations() * g.nseg);
  state.counters["segments"] = g.nseg;
}
BENCHMARK(BM_ContactSurfaceDefinition)->Arg(100)->Arg(300)->Arg(710)->Unit(benchmark::kMillisecond);

}  // namespace
