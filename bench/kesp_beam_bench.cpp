// Stiffness formation of beam elements plus their assembly into the band of the Cholesky solver
// (no factorisation), and the internal-force pass of an iteration: chains of two-node type-1
// beams along X, one point each, in the small- (LARGE 0) and large-displacement (LARGE 1)
// forms. Time per element should not grow with the chain.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "beam3d/beam_access.hpp"
#include "beam3d/beam_residual.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/local_axes.hpp"
#include "beam3d/section_law.hpp"
#include "elements/class_driver.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_ldlt.hpp"
#include "veldran/fixed_text.hpp"

namespace {

// A chain of n elements between n + 1 nodes, the first node held, a diagonal section
// stiffness, axes formed, equations numbered and the band measured.
struct BeamChain {
  std::filesystem::path dir;
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  std::istringstream keyboard;

  BeamChain(int n, int large) {
    dir = std::filesystem::temp_directory_path() / ("kesp_beam_bench_" + std::to_string(n) + "_" + std::to_string(large));
    std::filesystem::create_directories(dir);
    k = std::make_unique<kesp::Kesp>(dir);
    kesp::Kesp& r = *k;
    r.screen = &console;
    r.keyboard = &keyboard;
    r.units.open(2, dir / "b.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    r.units.open(8, dir / "b.mec.log", veldran::FileForm::text, veldran::OpenMode::replace);
    kesp::ENTEROS& e = r.ent;
    kesp::MATRICES& m = r.mat;
    e.TYPEP = veldran::pad_text("VIGAS3D", 64);
    e.MNODE = 3;
    e.MDOFN = 6;
    e.NPOIN = n + 1;
    e.NELEM = n;
    e.NMATS = e.NMATC = 1;
    e.MATRAP = 1;
    e.LARGE = large;
    e.ISOLVER = 4;
    r.compb3d->MASEC = 1;
    kesp::otabr_b3d_(r);
    kesp::aloka_b3d_(r);
    kesp::bind_beam_access(r);
    r.compb3d->calls.rigib3d_ = kesp::rigib3d_;
    for (int i = 1; i <= e.NPOIN; ++i) {
      m.LPNTN(i) = m.LPNINV(i) = i;
      m.COORD(i, 1) = 0.5 * (i - 1);
    }
    for (int el = 1; el <= n; ++el) {
      e.NNODE = 2;
      m.LNODS(1) = el;
      m.LNODS(2) = el + 1;
      m.LNODS(3) = 0;
      m.MATNO(1) = 1;
      m.MATNO(2) = m.MATNO(3) = 0;
      m.VAREL(1) = 0.0;
      m.VAREL(2) = 1;
      m.VAREL(3) = 2;
      m.VAREL(4) = 1;
      m.VAREL(5) = 1;
      kesp::base5i_b3d_(r, el);
    }
    for (int i = 1; i <= e.NPOIN; ++i) {
      r.compb3d->BASE6(1, i) = 6;
      r.compb3d->BASE6(2, i) = 6 * i;
    }
    e.NTOTV = 6 * e.NPOIN;
    kesp::aloka2_b3d_(r);
    const double d[6] = {2.1e5, 1.75e3, 1.2e3, 900.0, 4.0e4, 4.0e4};
    double* rec = r.compb3d->BASE4.record(1, 1, 1) + r.compb3d->lay.IBD4[4];
    for (int i = 1; i <= 6; ++i) rec[kesp::packed_index(i, i)] = d[i - 1];
    kesp::locvert_(r, 1);
    m.IFFIXM.allocate({e.NTOTV, 2}, 0);
    for (int dof = 1; dof <= 6; ++dof) m.IFFIX(dof, 1) = m.IFFIXM(dof, 1) = 1;
    kesp::renumn_b3d_(r);
    kesp::number_equations_v3d(r);
    kesp::calc_nba_b3d_(r);
    e.IINCS = e.IITER = e.INDRIG = 1;
    e.KRESL = 1;
  }
  ~BeamChain() {
    k.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// state.range(0): elements; state.range(1): LARGE.
void form_and_assemble(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BeamChain chain(n, static_cast<int>(state.range(1)));
  kesp::Kesp& k = *chain.k;
  for (auto _ : state) {
    kesp::assemble_global_v3d(k, 1, 0);
    benchmark::DoNotOptimize(k.mat.STIFFG.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(form_and_assemble)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"elements", "large"})
    ->Unit(benchmark::kMillisecond);

// state.range(0): elements; state.range(1): LARGE. A bent chain with a rotation correction at
// every node, so that the finite-rotation form turns every triad.
void residual(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BeamChain chain(n, static_cast<int>(state.range(1)));
  kesp::Kesp& k = *chain.k;
  kesp::MATRICES& m = k.mat;
  for (int i = 1; i <= k.ent.NPOIN; ++i) {
    const double x = 0.5 * (i - 1);
    m.TDISP(6 * i - 3, 1) = 1e-4 * x * x;
    m.TDISP(6 * i - 1, 1) = -2e-4 * x;
    m.ASDIS(6 * i - 1) = -1e-9 * x;
  }
  for (auto _ : state) {
    kesp::residu_b3d_(k);
    benchmark::DoNotOptimize(k.compb3d->BASE5.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(residual)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"elements", "large"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
