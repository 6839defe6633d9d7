// One integration point of a serial-parallel composite per call of its mixing manager: one layer
// and four layers (fibres at 0, 45, 90 and -45 degrees), both materials elastic, and with a Mises
// matrix strained past its yield (numerical tangents, NALGO 2). Every call starts from the same
// converged state; a classic composite of the matrix alone for comparison. The allocations of the
// timed calls are counted; there must be none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "composite/classic_mixing.hpp"
#include "composite/serial_parallel_mixing.hpp"
#include "elements/mesh_arrays.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "solid3d/initial_computations.hpp"
#define VELDRAN_ALLOCATION_COUNTER_ONLY
#include "allocation_count.hpp"
#undef VELDRAN_ALLOCATION_COUNTER_ONLY
#include "kesp_composite_point.hpp"

namespace {

// A simple isotropic material: codes NCRIT NCRIP NTINT NFLUG NHARD NMATX, hardening by the
// points (0, 250), (1, 2250) when plastic, the first angle of its axes.
std::string sp_bench_material(int n, const char* codes, double e, double nu, double angle, bool plastic) {
  char text[700];
  std::snprintf(text, sizeof text,
                "'M%d'\n%d\n%s\n%.17g %.17g 0 0 0 0 250.0 %s 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                "0 0 0 0 0 0\n0 0 0 %.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 0 0\n"
                "%.17g 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n%s",
                n, n, codes, e, nu, plastic ? "5 2" : "0 0", nu, e, nu, nu, e, nu, nu, angle,
                plastic ? "0 250\n1 2250\n" : "");
  return text;
}

// The problem file of a unit hexahedron whose composite has `layers` layers of a matrix (0.4)
// and a fibre (0.6); layers 0: a classic composite of the matrix material alone, for comparison.
std::string sp_bench_model(int layers, bool plastic) {
  const int sizes = layers > 0 ? layers : 1;
  std::string text = "MEC3D\n1 0 1 1 0\n'SP'\n'BENCH'\n8 1 1 " + std::to_string(sizes) + " " +
                     std::to_string(layers + 1) + " 1 1 0 5 0 0 0 0\n1 1 0 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n" +
                     kesp::bench::layered_composite(layers, layers > 0, " 0 0 0\n");
  const double angles[4] = {0.0, 45.0, 90.0, -45.0};
  text += "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
  text += sp_bench_material(1, plastic ? "2 2 1 2 3 1" : "2 2 0 1 1 1", 3000.0, 0.35, 0.0, plastic);
  for (int l = 1; l <= layers; ++l) {
    text += sp_bench_material(l + 1, "2 2 0 1 1 1", 230000.0, 0.2, angles[(l - 1) % 4], false);
  }
  return text + "END_MATERIALS\nCURV,    0\n0\n";
}

// That hexahedron read, its point (1, 1, 1) ready for the manager at a strain past the matrix's
// yield or well below it.
struct SerialParallelPoint {
  kesp::bench::ReadModel model;
  double strat[6], stran[6], vstrat[6] = {}, vstran[6] = {}, strsg[6] = {}, strap[6] = {};
  double fgrad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, aux1i[36] = {}, w19 = 0.0, w20 = 0.0;
  kesp::MixingPoint p;

  SerialParallelPoint(int layers, bool plastic)
      : model("kesp_sp_bench_" + std::to_string(layers) + (plastic ? "_plastic" : "_elastic"),
              sp_bench_model(layers, plastic)) {
    kesp::Kesp& r = *model.k;
    kesp::zero_v3d_(r);
    kesp::calcin_v3d_(r);
    kesp::ENTEROS& e = r.ent;
    e.IELEM = 1;
    kesp::base5o_v3d_(r, 1);
    e.LPROP = 1;
    e.KLAY = 1;
    e.KUCOM = r.mat.NUCOM(1);
    const double* rec = r.mat.BAS4_V3D.record(r.mat.POS_4(1, 1));
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) aux1i[i + j * 6] = rec[e.IB4[8] + 6 * i + j];
    }
    e.NALGO = 2;
    e.TOLER = 1.0e-7;
    e.ICARG = e.IINCS = e.IITER = 1;
    const double strain[6] = {1e-4, plastic ? 0.05 : 2e-4, 1e-4, -5e-5, 2e-5, 1e-5};
    for (int i = 0; i < 6; ++i) strat[i] = stran[i] = strain[i];
    p.ielem = 1;
    p.strsg = strsg;
    p.strap = strap;
    p.strat = strat;
    p.stran = stran;
    p.w20 = &w20;
    p.w19 = &w19;
    p.aux1i = aux1i;
    p.dvolu = 0.125;
    p.vstrat = vstrat;
    p.vstran = vstran;
    p.fgrad = fgrad;
    p.igx = p.igy = p.igz = 1;
  }
};

void run_serial_parallel_point(benchmark::State& state, int layers, bool plastic) {
  SerialParallelPoint sp(layers, plastic);
  kesp::Kesp& k = *sp.model.k;
  auto point = [&sp, &k, layers]() {
    if (layers > 0) return kesp::sp_mnger_v3d_(k, sp.p, 0.0);
    kesp::moduco_v3d_(k, sp.p);
    return 1;
  };
  kesp::bench::time_point_calls(state, point, sp.strsg);
  state.counters["inelastic"] = k.mat.BAS2_V3D.word(k.mat.POS_12(1, 1, 1, 1, 1, 2), 9) == 0.0 ? 1.0 : 0.0;
}

void BM_ClassicMixingPointElastic(benchmark::State& state) { run_serial_parallel_point(state, 0, false); }
void BM_SerialParallelPointOneLayerElastic(benchmark::State& state) { run_serial_parallel_point(state, 1, false); }
void BM_SerialParallelPointOneLayerPlastic(benchmark::State& state) { run_serial_parallel_point(state, 1, true); }
void BM_SerialParallelPointFourLayersElastic(benchmark::State& state) { run_serial_parallel_point(state, 4, false); }
void BM_SerialParallelPointFourLayersPlastic(benchmark::State& state) { run_serial_parallel_point(state, 4, true); }

}  // namespace

BENCHMARK(BM_ClassicMixingPointElastic);
BENCHMARK(BM_SerialParallelPointOneLayerElastic);
BENCHMARK(BM_SerialParallelPointOneLayerPlastic);
BENCHMARK(BM_SerialParallelPointFourLayersElastic);
BENCHMARK(BM_SerialParallelPointFourLayersPlastic);
