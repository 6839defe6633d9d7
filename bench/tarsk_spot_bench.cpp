// Internal forces of N spot welds in 3-D, time per weld per pass: rotational welds,
// alternately two-node welds between neighbouring nodes and ground welds, nodes displaced and
// turned; and six-node welds between two sheets of triangles, the upper sheet moved along and
// across the lower one and some of its nodes pushed towards it (penalty forces).
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

#include "elements/spot/spot_io.hpp"
#include "input/command_reader.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

// Reads the materials, the section and the weld set of TEXT (up to END_ELEMENTS) and sets the
// welds up on the reference coordinates.
void read_welds(Tarsk& t, std::string text, const double* eulang) {
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPDA1(t, "INPUT ", nelem, 0, "WELDS", nsets);
  GAUSS1(t.c_input, 3, t.ele01.sets[0], t.npo.COORIN.data(), eulang);
}

// Times the force pass over the N welds of the set.
void time_passes(benchmark::State& state, Tarsk& t, int n) {
  NPO_DB& p = t.npo;
  for (auto _ : state) {
    p.RESNOD.fill(0.0);
    RESVP1(3, t.ctrl.NDOFN, t.ctrl.NEULR, t.ele01.sets[0], t.mat, p.DOFCOD.data(), p.COORCU.data(), p.NODSYS.data(),
           p.EQVEL.data(), p.MASNOD.data(), 1e-3, p.RESNOD.data());
    benchmark::DoNotOptimize(p.RESNOD.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
  state.counters["ns_per_weld"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void build_welds(Tarsk& t, int n, std::ostream& sink) {
  t.c_input.listing = &sink;
  t.c_input.log = &sink;
  t.c_input.console = &sink;
  const int npoin = n + 1;
  t.ctrl.NDIME = 3;
  t.ctrl.NDOFN = 6;
  t.ctrl.NEULR = 9;
  t.ctrl.NPOIN = npoin;
  NPO_DB& p = t.npo;
  p.LABEL.allocate(npoin);
  p.COORIN.allocate(3, npoin);
  p.COORCU.allocate(3, npoin);
  p.RESNOD.allocate(6, npoin);
  p.MASNOD.allocate(6, npoin);
  p.DOFCOD.allocate(6, npoin);
  p.EQVEL.allocate(6 * npoin);
  p.EULANG.allocate(3, npoin);
  p.NODSYS.allocate(9, npoin);
  for (int k = 1; k <= npoin; ++k) {
    p.LABEL(k) = k;
    p.COORIN(1, k) = 0.1 * k;
    p.COORCU(1, k) = 0.1 * k + 1e-3 * std::sin(k);
    p.COORCU(2, k) = 1e-3 * std::cos(k);
    const double ang[3] = {0.01 * k, 0.02, 0.0};
    INROTM(ang, p.NODSYS.col(k));
    for (int i = 1; i <= 6; ++i) {
      p.DOFCOD(i, k) = (k - 1) * 6 + i;
      p.EQVEL((k - 1) * 6 + i) = 1e-2 * i;
    }
  }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1\nEND_MATERIAL\nSECTION\n"
      "DEFINITION SECNO 1 SECTYP SPOT\nNUMAT 1 ASTIFF 1000 RSTIFF 10 ADAMPI 1 RDAMPI 0.1 TMASS 1 RMASS 0.1\n"
      "END_SECTION\nNREQS 0\n";
  for (int k = 1; k <= n; ++k)
    text += std::to_string(k) + " 1 " + std::to_string(k) + (k % 2 == 0 ? "\n" : " " + std::to_string(k + 1) + "\n");
  read_welds(t, text, p.EULANG.data());
}


// N six-node welds, each on its own pair of triangles 0.2 apart (nodes 6k-5 .. 6k), in a row
// along x; unit masses.
void build_sheet_welds(Tarsk& t, int n, std::ostream& sink) {
  const int npoin = 6 * n;
  start_shell_plate(t, npoin, 3, sink);
  NPO_DB& p = t.npo;
  p.RESNOD.allocate(3, npoin);
  p.MASNOD.allocate(3, npoin);
  p.DOFCOD.allocate(3, npoin);
  p.EQVEL.allocate(3 * npoin);
  p.MASNOD.fill(1.0);
  const double xy[3][2] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
  for (int k = 1; k <= npoin; ++k) {
    const int w = (k - 1) / 6, j = (k - 1) % 6;
    p.LABEL(k) = k;
    p.COORIN(1, k) = 2.0 * w + xy[j % 3][0];
    p.COORIN(2, k) = xy[j % 3][1];
    p.COORIN(3, k) = j < 3 ? 0.0 : 0.2;
    p.COORCU(1, k) = p.COORIN(1, k) + (j < 3 ? 0.0 : 1e-3 * std::sin(k));
    p.COORCU(2, k) = p.COORIN(2, k) + (j < 3 ? 0.0 : 1e-3 * std::cos(k));
    p.COORCU(3, k) = p.COORIN(3, k) + (j < 3 ? 0.0 : 2e-3 * std::sin(3.0 * k));
    for (int i = 1; i <= 3; ++i) p.DOFCOD(i, k) = (k - 1) * 3 + i;
  }
  std::string text =
      "MATERIAL\nDEFINITION MATNO 1 MATYPE 20\nYOUNG 1000\nEND_MATERIAL\nSECTION\n"
      "DEFINITION SECNO 1 SECTYP SPOT\nNUMAT 1 AREA 0.01\nEND_SECTION\nNNODE 6 NREQS 0\n";
  for (int k = 1; k <= n; ++k) {
    text += std::to_string(k) + " 1";
    for (int j = 1; j <= 6; ++j) text += " " + std::to_string(6 * (k - 1) + j);
    text += "\n";
  }
  read_welds(t, text, nullptr);
}

void BM_SpotPass(benchmark::State& state, void (*build)(Tarsk&, int, std::ostream&)) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build(t, n, sink);
  time_passes(state, t, n);
}
BENCHMARK_CAPTURE(BM_SpotPass, rotational, build_welds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpotPass, sheets, build_sheet_welds)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
