// One iteration's element work of a 2D model: an N x N mesh of 4-node plane-strain elastic
// quadrilaterals (the 4-node grid of the setup benchmark's mesh) read by the program, its
// materials formed and its nodes displaced by a linear field; then one residual walk (strains,
// the elastic law through the mixing layer, internal forces of every element) and one stiffness
// pass (every element's matrices). The time per element should not grow with N, and the timed
// calls allocate nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "allocation_count.hpp"
#include "frame/kesp.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/residual_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fatal_stop.hpp"

namespace {

std::string grid_problem(int n) {
  const int side = n + 1;
  std::ostringstream s;
  s << "MEC2D\n1 0 1 1 0\n'BENCH'\n'PLACA " << n << " X " << n << "'\n";
  s << side * side << ' ' << n * n << " 1 1 1 1 1 0 5 0 0 0\n";
  int e = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int a = j * side + i + 1;
      s << ++e << " 1 0 1.0 4 1 4 2 1  " << a << ' ' << a + 1 << ' ' << a + side + 1 << ' ' << a + side << '\n';
    }
  }
  s << "1 CL 1\n1 1.0\n";
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) s << j * side + i + 1 << ' ' << 0.5 * i << ' ' << 0.5 * j << '\n';
  }
  s << "'STEEL'\n1\n2 2 0 1 1 1\n"
       "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 "
       "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 1 1 1 1 0 0\n"
       "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\nEND_MATERIALS\nCURV,    0\n0\n";
  return s.str();
}

// The model of an N x N mesh read by the program (no load case), ready for an iteration.
struct LoadedGrid {
  std::filesystem::path dir;
  std::ostringstream console;
  std::istringstream keyboard;
  std::unique_ptr<kesp::Kesp> k;

  explicit LoadedGrid(int n) : dir(std::filesystem::temp_directory_path() / ("kesp_2d_iter_bench_" + std::to_string(n))) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "p.dts") << grid_problem(n);
    k = std::make_unique<kesp::Kesp>(dir);
    k->screen = &console;
    k->keyboard = &keyboard;
    try {
      kesp::PMATRIX(*k, {"p.dts"});
    } catch (const veldran::FatalStop&) {
    }
    kesp::ENTEROS& e = k->ent;
    kesp::MATRICES& m = k->mat;
    e.ICARG = e.IINCS = e.IITER = e.INDRIG = e.KRESL = 1;
    e.IDINA = 0;
    kesp::calcin_v2d_(*k);
    m.ACTIV.fill(1);
    for (int p = 1; p <= e.NPOIN; ++p) {
      const int last = static_cast<int>(m.VBAS6(e.IB6_1 + 1, m.LPNTN(p)));
      m.TDISP(last - 1, 1) = 1e-3 * m.COORD(p, 1) + 2e-4 * m.COORD(p, 2);
      m.TDISP(last, 1) = -3e-4 * m.COORD(p, 1);
    }
  }
  ~LoadedGrid() {
    k.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void per_element(benchmark::State& state, int n, long long allocations) {
  state.counters["elements"] = static_cast<double>(n) * n;
  state.counters["ns_per_element"] = benchmark::Counter(
      static_cast<double>(n) * n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(allocations);
}

void residual_walk(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadedGrid grid(n);
  kesp::residu_v2d_(*grid.k);  // the first walk touches every record
  const long long before = g_allocations.load();
  for (auto _ : state) kesp::residu_v2d_(*grid.k);
  per_element(state, n, g_allocations.load() - before);
}

void stiffness_pass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LoadedGrid grid(n);
  kesp::Kesp& k = *grid.k;
  const int nelem = k.ent.NELEM;
  const long long before = g_allocations.load();
  for (auto _ : state) {
    k.ent.KGAUS = 0;
    for (int el = 1; el <= nelem; ++el) kesp::rigi_v2d_(k, el, 1);
  }
  per_element(state, n, g_allocations.load() - before);
}

}  // namespace

BENCHMARK(residual_walk)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(stiffness_pass)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
