// Internal forces of a plate of N x N BSQ quadrilaterals on a three-layer Mises section,
// stretched into yield and slightly bent, alone and with a wall of N quadrilaterals standing
// on its middle line (N junctions of three members): time per element per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

#include "elements/bsq/bsq_io.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

void build_bsq_plate(Tarsk& t, int n, std::ostream& sink, bool wall = false) {
  const int m = n + 1, npoin = m * m + (wall ? m : 0);
  start_shell_plate(t, npoin, 3, sink);
  NPO_DB& p = t.npo;
  p.RESNOD.allocate(3, npoin);
  p.RFSFIX.allocate(npoin);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int k = j * m + i + 1;
      p.LABEL(k) = k;
      p.COORIN(1, k) = i;
      p.COORIN(2, k) = j;
      // Stretched 2 % along x, beyond the yield strain, and bent a little.
      p.COORCU(1, k) = 1.02 * i;
      p.COORCU(2, k) = j;
      p.COORCU(3, k) = 1e-3 * (i * i + 0.5 * j * j);
    }
  // The wall's top nodes, one above the middle line, leaning a little.
  for (int i = 0; wall && i < m; ++i) {
    const int k = m * m + i + 1;
    p.LABEL(k) = k;
    p.COORIN(1, k) = i, p.COORIN(2, k) = n / 2, p.COORIN(3, k) = 1.0;
    p.COORCU(1, k) = 1.02 * i, p.COORCU(2, k) = n / 2 + 0.05, p.COORCU(3, k) = 1.0 + 1e-3 * (i * i + 0.5 * (n / 2) * (n / 2));
  }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.3 DENS 2\nUNIAX 10 HARDS 100\n"
      "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 1 THICK 0.1 NLAYR 3\nEND_SECTION\n"
      "NREQS 0\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1;
      text += std::to_string(j * n + i + 1) + " 1 " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + m + 1) + " " + std::to_string(a + m) + "\n";
    }
  for (int i = 0; wall && i < n; ++i) {
    const int a = (n / 2) * m + i + 1, top = m * m + i + 1;
    text += std::to_string(n * n + i + 1) + " 1 " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
            std::to_string(top + 1) + " " + std::to_string(top) + "\n";
  }
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPD25(t, "INPUT ", 0, "PLATE", nelem, nsets);
  NGHB25(t.ele25.sets[0]);
  GAUS25(t, t.ele25.sets[0]);
}

void BM_BsqLayeredPlasticPass(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_bsq_plate(t, n, sink, state.range(1) != 0);
  for (auto _ : state) {
    t.npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV25(t, t.ele25.sets[0], 0.0, istop);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
    if (istop != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  }
  const int nelem = t.ele25.sets[0].NELEM;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nelem));
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * nelem,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BsqLayeredPlasticPass)->ArgsProduct({{100, 200}, {0, 1}})->ArgNames({"n", "wall"})->Unit(benchmark::kMillisecond);

}  // namespace
