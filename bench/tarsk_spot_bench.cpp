// Internal forces of N rotational spot welds in 3-D, alternately two-node welds between
// neighbouring nodes and ground welds, nodes displaced and turned: time per weld per pass.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/spot/spot_io.hpp"
#include "input/command_reader.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/material_input.hpp"

namespace {

using namespace tarsk;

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
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  INPDA1(t, "INPUT ", nelem, 0, "WELDS", nsets);
  GAUSS1(t.c_input, 3, t.ele01.sets[0], p.COORIN.data(), p.EULANG.data());
}

void BM_SpotRotationalPass(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  build_welds(t, n, sink);
  NPO_DB& p = t.npo;
  for (auto _ : state) {
    p.RESNOD.fill(0.0);
    RESVP1(3, 6, 9, t.ele01.sets[0], t.mat, p.DOFCOD.data(), p.COORCU.data(), p.NODSYS.data(), p.EQVEL.data(),
           p.MASNOD.data(), 1e-3, p.RESNOD.data());
    benchmark::DoNotOptimize(p.RESNOD.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
  state.counters["ns_per_weld"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpotRotationalPass)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
