// Explicit step on a flat plate of N x N squares, two LBST triangles each, of a five-layer
// Mises section, bent and stretched so that every element integrates its layers: the
// central-difference update and the internal forces of the set, time per element per step,
// the share of layer points that yield, and the allocations of the timed steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "allocation_count.hpp"
#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/lbst/lbst_lanes.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

void plate_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  FamilyTaskArgs a;
  a.totmas = &t.cms.TOTMAS;
  ELEM14(t, task, "", a);
}

// Stretch along x (fraction) and curvature about y of the current shape; the plate keeps
// stretching at RATE. The density is large so that the free plate does not spring
// back within the timed steps: a stretched plate stays stretched and its layers keep flowing.
void build_plate(Tarsk& t, int n, double stretch, double curvature, double rate, std::ostream& sink) {
  const int m = n + 1, npoin = m * m;
  start_shell_plate(t, npoin, 3, sink);
  t.esets.ROTATION_FREE = true;
  NPO_DB& p = t.npo;
  p.COORPR.allocate(3, npoin);
  p.VELNOD.allocate(3, npoin);
  p.RFSFIX.allocate(npoin);
  p.NODSYS.allocate(1, 1);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int k = j * m + i + 1;
      const double x = i, y = j;
      p.LABEL(k) = k;
      p.COORIN(1, k) = x;
      p.COORIN(2, k) = y;
      p.COORCU(1, k) = p.COORPR(1, k) = (1.0 + stretch) * x;
      p.COORCU(2, k) = p.COORPR(2, k) = y;
      p.COORCU(3, k) = p.COORPR(3, k) = 0.5 * curvature * (x - 0.5 * n) * (x - 0.5 * n);
      p.VELNOD(1, k) = rate * x;
    }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.3 DENS 2E6\nUNIAX 10 HARDS 100\n"
      "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 1 NLAYR 5 THICK 0.1\nEND_SECTION\n"
      "NREQS 0\n";
  // Each square (a, b, c, d) counter-clockwise: triangles (a, b, c) and (a, c, d).
  int label = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1, b = a + 1, c = a + m + 1, d = a + m;
      text += std::to_string(++label) + " 1 " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
      text += std::to_string(++label) + " 1 " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
    }
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPD14(t, "INPUT ", 0, "PLATE", nelem, nsets);
  t.esets.NSET_TYPE[13] = 1;
  t.calls.elemnt = plate_elemnt;
  EQNUMS(t, "NEW   ");
  GAUS14(t, t.ele14.sets[0]);
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 0.01;
}

// Equivalent plastic strain (row 4) of every layer point that has a table.
std::vector<double> plastic_strains(ELE14_SET& set) {
  lbst_lane_sync(set);
  std::vector<double> out;
  for (const ELE14_ELM& e : set.elems) {
    if (e.gauss < 0) {
      for (int l = 0; l < 5; ++l) out.push_back(-1.0);
      continue;
    }
    for (int l = 0; l < 5; ++l) out.push_back(set.gauss_pool[static_cast<std::size_t>(e.gauss + 4 * l + 3)]);
  }
  return out;
}

// One explicit step: the nodal update and the set's internal forces.
void step(Tarsk& t, bool& first, int& istop) {
  EXPLIT(t, first);
  t.npo.RESNOD.fill(0.0);
  RESV14(t, t.ele14.sets[0], 0.0, istop);
}

void run_plate(benchmark::State& state, double stretch, double curvature, double rate) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_plate(t, n, stretch, curvature, rate, sink);
  ELE14_SET& set = t.ele14.sets[0];
  bool first = true;
  int istop = 0;
  // Two steps before timing: the tables exist and the work arrays are sized.
  for (int k = 0; k < 2; ++k) step(t, first, istop);
  const std::vector<double> before = plastic_strains(set);
  const long long allocs = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    step(t, first, istop);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
  }
  const long long timed_allocs = g_allocations.load(std::memory_order_relaxed) - allocs;
  if (istop != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  const std::vector<double> after = plastic_strains(set);
  std::size_t yielding = 0;
  for (std::size_t i = 0; i < after.size(); ++i)
    if (after[i] > before[i] && before[i] >= 0.0) ++yielding;
  const double elements = 2.0 * n * n;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elements));
  state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * elements,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["yielding_share"] = static_cast<double>(yielding) / static_cast<double>(after.size());
  state.counters["allocations"] = static_cast<double>(timed_allocs);
}

// Stretched 0.2 % and bent to 1e-3, and held: every element integrates, every layer stays
// elastic however many steps are timed.
void BM_LbstLayeredElasticStep(benchmark::State& state) { run_plate(state, 0.002, 1e-3, 0.0); }
// Stretched 2 %, past the yield strain of 1 %, and still stretching: every layer flows.
void BM_LbstLayeredYieldingStep(benchmark::State& state) { run_plate(state, 0.02, 1e-3, 1e-2); }

// The lane kernel alone, group after group over the blocks of a small plate (in cache): the
// pass above swings with the memory traffic of the whole machine, this one by a few per cent
// between runs in turn, so kernel changes can be compared. The layer rows stay those of the
// step before (nothing is written back): every call repeats the same work, and on the yielding
// plate every group flows in each.
void run_kernel(benchmark::State& state, double stretch, double rate) {
  Tarsk t;
  std::ostringstream sink;
  build_plate(t, 24, stretch, 1e-3, rate, sink);
  ELE14_SET& set = t.ele14.sets[0];
  bool first = true;
  int istop = 0;
  for (int k = 0; k < 2; ++k) step(t, first, istop);
  EXPLIT(t, first);
  const int width = lbst_lane_width_best();
  LbstLaneSection ls;
  lbst_lane_section(t.ele14.work, set.large, set.irregular, ls);
  if (width == 0 || !ls.ok || !set.lanes.valid) return state.SkipWithError("no lanes on this processor or section");
  LbstLaneGroup g{};
  const double* coord = t.npo.COORCU.data();
  const std::size_t nblocks = set.elems.size() / kLaneMax;  // full blocks only
  std::int64_t flowing = 0, groups = 0;
  for (auto _ : state)
    for (std::size_t k = 0; k < nblocks; ++k) {
      const LbstLaneBlock& b = set.lanes.blocks[k];
      g.fm = b.fm_at >= 0 ? set.lanes.free_edges.data() + b.fm_at : nullptr;
      g.cl = b.cl_at >= 0 ? set.lanes.clamped_sides.data() + b.cl_at : nullptr;
      for (int o = 0; o < kLaneMax; o += width) {
        g.closed = std::all_of(b.closed + o, b.closed + o + width, [](bool c) { return c; });
        if (!lbst_lane_group(width, ls, b, set.lanes.state.data() + b.state_at, o, coord, g))
          return state.SkipWithError("a group left the lanes");
        flowing += g.changed[0] != 0.0;
        ++groups;
      }
    }
  state.counters["ns_per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations() * static_cast<std::int64_t>(nblocks) * kLaneMax),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["flowing_share"] = groups > 0 ? static_cast<double>(flowing) / static_cast<double>(groups) : 0.0;
}
void BM_LbstLaneKernelElastic(benchmark::State& state) { run_kernel(state, 0.002, 0.0); }
void BM_LbstLaneKernelYielding(benchmark::State& state) { run_kernel(state, 0.02, 1e-2); }

BENCHMARK(BM_LbstLayeredElasticStep)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LbstLayeredYieldingStep)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LbstLaneKernelElastic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LbstLaneKernelYielding)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
