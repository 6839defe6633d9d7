// Explicit step on a flat plate of N x N SHELQ elements of a five-layer Mises section,
// stretched into yield and stretching further: the central-difference update and the internal
// forces of the set, time per element per step.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <string_view>

#include "elements/shelq/shelq_io.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

// Installed as the elemnt hook of the run: it passes each task on to ELEMT6 with totmas pointing
// at the run's own TOTMAS, and ignores the other three arguments.
void plate_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  FamilyTaskArgs a;
  a.totmas = &t.cms.TOTMAS;
  ELEMT6(t, task, "", a);
}

// Fills the node arrays first, then reads material, section and elements from one generated text
// in that order, since the elements name section 1 and the section names material 1.
void build_plate(Tarsk& t, int n, std::ostream& sink) {
  const int m = n + 1, npoin = m * m;
  start_shell_plate(t, npoin, 5, sink);
  NPO_DB& p = t.npo;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      // Nodes count from 1, row by row: for n = 100, m is 101 and (i, j) = (2, 1) is node 104.
      const int k = j * m + i + 1;
      p.LABEL(k) = k;
      p.COORIN(1, k) = i;
      p.COORIN(2, k) = j;
      // Stretched 2 % along x, beyond the yield strain, and still stretching.
      p.COORCU(1, k) = p.COORPR(1, k) = 1.02 * i;
      p.COORCU(2, k) = p.COORPR(2, k) = j;
      p.VELNOD(1, k) = 1e-3 * i;
    }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.3 DENS 2\nUNIAX 10 HARDS 100\n"
      "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 1 THICK 0.1 NLAYR 5 ASSOCIA\nEND_SECTION\n"
      "NREQS 0\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Corners run round the square: for n = 100, element 101 (i = 0, j = 1) gets nodes 102, 103,
      // 204, 203.
      const int a = j * m + i + 1;
      text += std::to_string(j * n + i + 1) + " 1 " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + m + 1) + " " + std::to_string(a + m) + "\n";
    }
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPDA6(t, "INPUT ", nelem, 0, "PLATE", nsets);
  t.esets.NSET_TYPE[5] = 1;
  // Must be set before EQNUMS and LUMASS, which reach the elements through this hook.
  t.calls.elemnt = plate_elemnt;
  EQNUMS(t, "NEW   ");
  int ierr = 0;
  GAUSS6(t.ele06.sets[0], p.COORIN, p.EULANG, ierr, sink);
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 0.02;
}

void BM_ShelqLayeredPlasticStep(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_plate(t, n, sink);
  bool first = true;
  for (auto _ : state) {
    EXPLIT(t, first);
    // Cleared only after EXPLIT, which gathers the nodal forces left by the previous pass.
    t.npo.RESNOD.fill(0.0);
    int ierr = 0;
    RESVP6(t, t.ele06.sets[0], ierr);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
    if (ierr != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n) * n);
  // Inverted rate, so time over element-steps, in seconds: 100 steps of 10 ms at n = 100 give 1 s
  // / 1e6 = 1e-6.
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShelqLayeredPlasticStep)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
