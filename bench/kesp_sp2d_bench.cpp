// One integration point of a 2D serial-parallel composite per call of its mixing manager (plane
// strain): one layer and four layers (fibres at 0, 45, 90 and -45 degrees) of elastic
// materials, one layer whose matrix softens (scalar damage; numerical tangents, NALGO 2), and
// one layer whose wavy fibres are compressed (the fibre micro-buckling step). Every call starts
// from the same converged state; the classic mixing of the matrix alone for comparison. The
// allocations of the timed calls are counted; there must be none.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "allocation_count.hpp"
#include "composite/classic_mixing_v2d.hpp"
#include "composite/serial_parallel_mixing_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_composite_point.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"

namespace {

// An isotropic 2D material of modulus e and Poisson's ratio nu, its axes turned by angle
// (degrees); codes NCRIT NCRIP NTINT NFLUG NHARD NMATX and the damage data (columns 30, 31, 51
// to 54).
std::string sp2d_bench_material(int n, const char* codes, double e, double nu, double angle, const char* damage) {
  char text[700];
  std::snprintf(text, sizeof text,
                "'M%d'\n%d\n%s\n%.17g %.17g 1.0 1.0e-9 0 0 250.0 4.0 0 0 1.0 1.0 5.0 4.0 0 0 1.0 1.0 50.0 1.0 "
                "0 0 0 0 0 0 0 0 0\n%s\n0 0 0\n%.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 %.17g 1 1 1 1 0 0\n"
                "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n",
                n, n, codes, e, nu, damage, nu, e, nu, nu, e, nu, nu, angle);
  return text;
}

enum class Kind { classic, elastic, damage, wavy };

// The problem file of a unit square whose composite has `layers` layers of a matrix (0.4) and a
// fibre (0.6).
std::string plane_bench_model(int layers, Kind kind) {
  const int sizes = layers > 0 ? layers : 1;
  std::string text = "MEC2D\n1 0 1 1 0\n'SP'\n'BENCH'\n4 1 1 " + std::to_string(sizes) + " " +
                     std::to_string(layers + 1) + " 1 1 0 5 0 0 0\n1 1 0 1.0 4 1 4 2 1  1 2 3 4\n" +
                     kesp::bench::layered_composite(layers, kind != Kind::classic,
                                                    kind == Kind::wavy ? " 0.004 0.001 0.2 0 0\n" : " 0 0 0 0 0\n");
  const double angles[4] = {0.0, 45.0, 90.0, -45.0};
  text += "1 0 0\n2 1 0\n3 1 1\n4 0 1\n";
  text += sp2d_bench_material(1, kind == Kind::damage ? "2 2 4 1 1 1" : "2 2 0 1 1 1", 3000.0, 0.35, 0.0,
                              kind == Kind::damage ? "1.0 1.0 0 0 0 0.5" : "0 0 0 0 0 0");
  for (int l = 1; l <= layers; ++l) {
    text += sp2d_bench_material(l + 1, "2 2 0 1 1 1", 230000.0, 0.2, angles[(l - 1) % 4], "0 0 0 0 0 0");
  }
  return text + "END_MATERIALS\nCURV,    0\n0\n";
}

// That square read, its point (1, 1) ready for the manager.
struct PlanePoint {
  kesp::bench::ReadModel model;
  double strains[4], dstra[4], rates[4] = {}, drate[4] = {}, stress[4] = {}, plast[4] = {};
  double fgrad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, aux1i[16] = {}, scal1 = 0.0, scal2 = 0.0;
  kesp::PlaneMixingPoint p;

  PlanePoint(int layers, Kind kind)
      : model("kesp_sp2d_bench_" + std::to_string(layers) + "_" + std::to_string(static_cast<int>(kind)),
              plane_bench_model(layers, kind)) {
    kesp::Kesp& r = *model.k;
    kesp::calcin_v2d_(r);
    kesp::ENTEROS& e = r.ent;
    e.IELEM = 1;
    kesp::base5o_v2d_(r, 1);
    e.LPROP = 1;
    e.KLAY = 1;
    e.KUCOM = r.mat.NUCOM(1);
    const double* rec = r.mat.BAS4_V2D.record(r.mat.POS_4(1, 1));
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) aux1i[i + j * 4] = rec[e.IB4[8] + 4 * i + j];
    }
    e.NALGO = 2;
    e.TOLER = 1.0e-7;
    e.ICARG = e.IINCS = e.IITER = 1;
    const double strain[4] = {kind == Kind::wavy ? -1e-3 : 1e-4, kind == Kind::damage ? 0.01 : 2e-4, 1e-4, 0.0};
    for (int i = 0; i < 4; ++i) strains[i] = dstra[i] = strain[i];
    p.ielem = 1;
    p.stress = stress;
    p.plast = plast;
    p.strains = strains;
    p.dstra = dstra;
    p.scal2 = &scal2;
    p.scal1 = &scal1;
    p.aux1i = aux1i;
    p.dvolu = 0.25;
    p.rates = rates;
    p.drate = drate;
    p.fgrad = fgrad;
    p.igaux = p.igauy = 1;
  }
};

void run_plane_point(benchmark::State& state, int layers, Kind kind) {
  PlanePoint sp(layers, kind);
  kesp::Kesp& k = *sp.model.k;
  auto point = [&sp, &k, kind]() {
    if (kind != Kind::classic) return kesp::sp_mnger_v2d_(k, sp.p);
    k.ent.KLAY = 1;
    kesp::moduco_v2d_(k, sp.p);
    return 1;
  };
  kesp::bench::time_point_calls(state, point, sp.stress);
  state.counters["inelastic"] = k.mat.BAS2_V2D.word(k.mat.POS_12(1, 1, 1, 1, 1, 2), 9) == 0.0 ? 1.0 : 0.0;
}

void BM_ClassicMixingPlanePointElastic(benchmark::State& state) { run_plane_point(state, 0, Kind::classic); }
void BM_SerialParallelPlanePointOneLayerElastic(benchmark::State& state) { run_plane_point(state, 1, Kind::elastic); }
void BM_SerialParallelPlanePointOneLayerDamage(benchmark::State& state) { run_plane_point(state, 1, Kind::damage); }
void BM_SerialParallelPlanePointOneLayerWavyFibre(benchmark::State& state) { run_plane_point(state, 1, Kind::wavy); }
void BM_SerialParallelPlanePointFourLayersElastic(benchmark::State& state) { run_plane_point(state, 4, Kind::elastic); }

}  // namespace

BENCHMARK(BM_ClassicMixingPlanePointElastic);
BENCHMARK(BM_SerialParallelPlanePointOneLayerElastic);
BENCHMARK(BM_SerialParallelPlanePointOneLayerDamage);
BENCHMARK(BM_SerialParallelPlanePointOneLayerWavyFibre);
BENCHMARK(BM_SerialParallelPlanePointFourLayersElastic);

BENCHMARK_MAIN();
