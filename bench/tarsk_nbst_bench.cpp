// Internal forces of a plate of N x N squares, two NBST triangles each, on a three-layer Mises
// section, stretched into yield and slightly bent, with a stiffener standing on the middle line
// (a branching side at every square there): time per element per pass.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "elements/nbst/nbst_io.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

void build_nbst_plate(Tarsk& t, int n, std::ostream& sink) {
  const int m = n + 1, plate = m * m, npoin = plate + m;
  start_shell_plate(t, npoin, 3, sink);
  NPO_DB& p = t.npo;
  p.RESNOD.allocate(3, npoin);
  p.RFSFIX.allocate(npoin);
  auto place = [&](int k, double x, double y, double z) {
    p.LABEL(k) = k;
    p.COORIN(1, k) = x;
    p.COORIN(2, k) = y;
    p.COORIN(3, k) = z;
    // Stretched 2 % along x, beyond the yield strain, and bent a little.
    p.COORCU(1, k) = 1.02 * x;
    p.COORCU(2, k) = y;
    p.COORCU(3, k) = z + 1e-3 * (x * x + 0.5 * y * y);
  };
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) place(j * m + i + 1, i, j, 0.0);
  const int mid = n / 2;
  for (int j = 0; j < m; ++j) place(plate + j + 1, mid, j, 1.0);
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.3 DENS 2\nUNIAX 10 HARDS 100\n"
      "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 1 THICK 0.1 NLAYR 3\nEND_SECTION\n"
      "NREQS 0 GSHEAR\n";
  int label = 0;
  auto tri = [&](int a, int b, int c) {
    text += std::to_string(++label) + " 1 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
  };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1;
      tri(a, a + 1, a + m + 1);
      tri(a, a + m + 1, a + m);
    }
  for (int j = 0; j < n; ++j) tri(j * m + mid + 1, (j + 1) * m + mid + 1, plate + j + 1);
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPD13(t, "INPUT ", 0, "PLATE", nelem, nsets);
  TOAR13(t.c_input, t.ele13.sets[0]);
  GAUS13(t, t.ele13.sets[0]);
}

void BM_NbstLayeredPlasticPass(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_nbst_plate(t, n, sink);
  const auto nelem = static_cast<double>(t.ele13.sets[0].elems.size());
  for (auto _ : state) {
    t.npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV13(t, t.ele13.sets[0], 0.0, istop);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
    if (istop != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(nelem));
  state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * nelem,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NbstLayeredPlasticPass)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
