// Explicit step on a flat plate of 2 N x N SHELT triangles (one-point plain and QUAD, six-node)
// of a one-layer Mises section, stretched into yield and stretching further: the central-difference
// update and the internal forces of the set, time per element per step.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <string_view>

#include "elements/shelt/shelt_io.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

void shelt_plate_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  FamilyTaskArgs a;
  a.totmas = &t.cms.TOTMAS;
  ELEMT7(t, task, "", a);
}

// Vertices (i, j) of the m x m grid, then the mid-side nodes of the horizontal, vertical and
// diagonal edges.
void build_shelt_plate(Tarsk& t, int n, int ngaus, bool quad, std::ostream& sink) {
  const int m = n + 1;
  const int hor = m * m, ver = hor + n * m, dia = ver + m * n, npoin = dia + n * n;
  auto vtx = [&](int i, int j) { return j * m + i + 1; };
  auto h = [&](int i, int j) { return hor + j * n + i + 1; };  // edge (i, j)-(i+1, j)
  auto v = [&](int i, int j) { return ver + j * m + i + 1; };  // edge (i, j)-(i, j+1)
  auto d = [&](int i, int j) { return dia + j * n + i + 1; };  // edge (i, j)-(i+1, j+1)
  start_shell_plate(t, npoin, 5, sink);
  NPO_DB& p = t.npo;
  for (int k = 1; k <= npoin; ++k) {
    p.LABEL(k) = k;
    for (int c = 0; c < 3; ++c) p.NODSYS(4 * c + 1, k) = 1.0;
  }
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int k = vtx(i, j);
      p.COORIN(1, k) = i;
      p.COORIN(2, k) = j;
      // Stretched 2 % along x, beyond the yield strain, and still stretching.
      p.COORCU(1, k) = p.COORPR(1, k) = 1.02 * i;
      p.COORCU(2, k) = p.COORPR(2, k) = j;
      p.VELNOD(1, k) = 1e-3 * i;
    }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.3 DENS 2\nUNIAX 10 HARDS 100\n"
      "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 1 THICK 0.1\nEND_SECTION\n"
      "NREQS 0 NGAUS " + std::to_string(ngaus);
  text += quad ? " QUAD\n" : "\n";
  auto card = [&](int label, int a, int b, int c, int ab, int bc, int ca) {
    text += std::to_string(label) + " 1 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
            std::to_string(ab) + " " + std::to_string(bc) + " " + std::to_string(ca) + "\n";
  };
  int label = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      card(++label, vtx(i, j), vtx(i + 1, j), vtx(i + 1, j + 1), h(i, j), v(i + 1, j), d(i, j));
      card(++label, vtx(i, j), vtx(i + 1, j + 1), vtx(i, j + 1), d(i, j), h(i, j + 1), v(i, j));
    }
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPDA7(t, "INPUT ", nelem, 0, "PLATE", nsets);
  // The mid-side nodes (placed by the set reader) move with the stretch of the plate.
  for (int k = hor + 1; k <= npoin; ++k) {
    p.COORCU(1, k) = p.COORPR(1, k) = 1.02 * p.COORIN(1, k);
    p.COORCU(2, k) = p.COORPR(2, k) = p.COORIN(2, k);
  }
  t.esets.NSET_TYPE[6] = 1;
  t.calls.elemnt = shelt_plate_elemnt;
  EQNUMS(t, "NEW   ");
  int ierr = 0;
  GAUSS7(t.c_input, t.ele07.sets[0], p.COORIN, p.EULANG, ierr, sink);
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 0.02;
}

void BM_SheltPlasticStep(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_shelt_plate(t, n, static_cast<int>(state.range(1)), state.range(2) != 0, sink);
  bool first = true;
  for (auto _ : state) {
    EXPLIT(t, first);
    t.npo.RESNOD.fill(0.0);
    int ierr = 0;
    RESVP7(t, t.ele07.sets[0], ierr);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
    if (ierr != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  }
  const std::int64_t nel = 2 * static_cast<std::int64_t>(n) * n;
  state.SetItemsProcessed(state.iterations() * nel);
  state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations() * nel),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SheltPlasticStep)
    ->ArgNames({"n", "ngaus", "quad"})
    ->Args({100, 1, 0})
    ->Args({200, 1, 0})
    ->Args({100, 1, 1})
    ->Args({200, 1, 1})
    ->Args({100, 3, 0})
    ->Args({200, 3, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
