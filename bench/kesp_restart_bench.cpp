// The restart record of a 3D run: one save of the state a hexahedron cantilever holds after its
// increment (the point and layer stores as held, the factorised band, the element store), and
// what it costs beside the whole run. The run is done once, in the benchmark's set-up, and
// timed; each iteration saves again. Counters: record_MB, the record's size; run_s, the wall
// time of the whole run (its own save included); save_share_%, one save's wall time over the
// run's. The large cantilever runs only when KESP_BENCH_LARGE is set; KESP_RESTART_DECK names
// a problem file of one's own (a MEC3D deck) to run and save instead (save_restart_record_deck).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "frame/kesp.hpp"
#include "kesp_cantilever.hpp"
#include "output/restart.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fatal_stop.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// A cantilever run to its end (one increment, saved) in a folder of its own.
struct RunCantilever {
  std::filesystem::path dir;
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  std::istringstream keyboard;
  double seconds = 0.0;

  // nx 0: the problem file named by KESP_RESTART_DECK.
  RunCantilever(int nx, int ny, int nz) {
    dir = std::filesystem::temp_directory_path() /
          ("kesp_restart_bench_" + std::to_string(nx) + "_" + std::to_string(ny) + "_" + std::to_string(nz));
    std::filesystem::create_directories(dir);
    if (nx == 0) {
      std::filesystem::copy_file(std::getenv("KESP_RESTART_DECK"), dir / "c.dts",
                                 std::filesystem::copy_options::overwrite_existing);
    } else {
      std::ofstream(dir / "c.dts") << kesp::bench::cantilever_problem(nx, ny, nz, true);
    }
    k = std::make_unique<kesp::Kesp>(dir);
    k->screen = &console;
    k->keyboard = &keyboard;
    const Clock::time_point t0 = Clock::now();
    kesp::PMATRIX(*k, {"c.dts"});
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  }
  ~RunCantilever() {
    k.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void save_restart_record(benchmark::State& state) {
  RunCantilever c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                  static_cast<int>(state.range(2)));
  double saving = 0.0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    try {
      kesp::save_start_v3d_(*c.k, 1);
    } catch (const veldran::FatalStop& e) {
      state.SkipWithError(e.what());
      break;
    }
    saving += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const double saves = static_cast<double>(state.iterations());
  state.counters["record_MB"] = static_cast<double>(std::filesystem::file_size(c.dir / "c.rst")) / 1.0e6;
  state.counters["run_s"] = c.seconds;
  state.counters["save_share_%"] = saves > 0 ? 100.0 * saving / saves / c.seconds : 0.0;
}

BENCHMARK(save_restart_record)->Args({10, 10, 100})->Unit(benchmark::kMillisecond)->Iterations(5);

const int large_registered = [] {
  if (std::getenv("KESP_BENCH_LARGE") != nullptr) {
    benchmark::RegisterBenchmark("save_restart_record_large", save_restart_record)
        ->Args({20, 20, 200})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  if (std::getenv("KESP_RESTART_DECK") != nullptr) {
    benchmark::RegisterBenchmark("save_restart_record_deck", save_restart_record)
        ->Args({0, 0, 0})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
