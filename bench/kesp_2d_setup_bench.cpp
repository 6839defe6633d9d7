// Reading and checking a 2D model: an N x N mesh of 8-node plane-strain quadrilaterals (the
// last one axisymmetric, so the node store takes each node's largest dof count) read, echoed,
// laid out and checked by the program, frontal pre-pass included. A strip N elements wide has a
// front above the frontal solver's limit, so each run ends after the checks with that counted
// error (the record count of the tail is small); the time per element should not grow with N.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "frame/kesp.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fatal_stop.hpp"

namespace {

// Node number of grid point (i, j) of the (2n + 1) x (2n + 1) grid without element centres.
int serendipity_node(int n, int i, int j) {
  const int full = 2 * n + 1, half = n + 1;
  const int below = (j / 2) * (full + half) + (j % 2 == 1 ? full : 0);
  return below + (j % 2 == 1 ? i / 2 : i) + 1;
}

std::string plate_problem(int n) {
  const int npoin = (2 * n + 1) * (2 * n + 1) - n * n, nelem = n * n;
  std::ostringstream s;
  s << "MEC2D\n1 0 1 1 0\n'BENCH'\n'PLACA " << n << " X " << n << "'\n";
  s << npoin << ' ' << nelem << " 1 1 1 1 1 0 1 0 0 0\n";
  int e = 0;
  for (int ey = 0; ey < n; ++ey) {
    for (int ex = 0; ex < n; ++ex) {
      const int i = 2 * ex, j = 2 * ey;
      ++e;
      s << e << " 1 0 1.0 " << (e == nelem ? 5 : 4) << " 1 8 2 1 ";
      const int corner[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
      for (const auto& c : corner) s << ' ' << serendipity_node(n, i + c[0], j + c[1]);
      s << '\n';
    }
  }
  s << "1 CL 1\n1 1.0\n";
  for (int j = 0; j <= 2 * n; ++j) {
    for (int i = 0; i <= 2 * n; ++i) {
      if (i % 2 == 1 && j % 2 == 1) continue;
      s << serendipity_node(n, i, j) << ' ' << 0.5 * i << ' ' << 0.5 * j << '\n';
    }
  }
  s << "'STEEL'\n1\n2 2 0 1 1 1\n"
       "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 "
       "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 1 1 1 1 0 0\n"
       "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\nEND_MATERIALS\nCURV,    0\n0\n";
  return s.str();
}

void read_and_check_plate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("kesp_2d_bench_" + std::to_string(n));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.dts") << plate_problem(n);
  std::ostringstream console;
  std::istringstream keyboard;
  bool stopped = false;
  for (auto _ : state) {
    auto k = std::make_unique<kesp::Kesp>(dir);
    k->screen = &console;
    k->keyboard = &keyboard;
    try {
      kesp::PMATRIX(*k, {"p.dts"});
    } catch (const veldran::FatalStop&) {
      stopped = true;
    }
    state.PauseTiming();
    k.reset();
    console.str("");
    for (const char* name : {"p.mec.sal", "p.mec.log", "p.post.res", "fort.31"}) {
      std::error_code ec;
      std::filesystem::remove(dir / name, ec);
    }
    state.ResumeTiming();
  }
  if (!stopped) state.SkipWithError("the run did not reach the end of the checks");
  state.counters["elements"] = n * n;
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(read_and_check_plate)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
