// One re-forming solve of the banded LDLt solver on a hexahedron cantilever: element
// stiffnesses, assembly, factorisation, substitutions and scatter. The large model runs only
// when KESP_BENCH_LARGE is set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "kesp_cantilever.hpp"
#include "shell/kesp.hpp"
#include "shell/program_shell.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"

namespace {

// A run context whose load case is read and whose equations are numbered: the problem file
// ends where the increment card would be.
struct PreparedCantilever {
  std::filesystem::path dir;
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  std::istringstream keyboard;

  PreparedCantilever(int nx, int ny, int nz) {
    dir = std::filesystem::temp_directory_path() /
          ("kesp_bench_" + std::to_string(nx) + "_" + std::to_string(ny) + "_" + std::to_string(nz));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "c.dts") << kesp::bench::cantilever_problem(nx, ny, nz, false);
    k = std::make_unique<kesp::Kesp>(dir);
    k->screen = &console;
    k->keyboard = &keyboard;
    kesp::PMATRIX(*k, {"c.dts"});
  }
  ~PreparedCantilever() {
    k.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// state.range(3): the solver, 5 LDLt or 4 Cholesky.
void solve_cantilever(benchmark::State& state) {
  PreparedCantilever c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)));
  kesp::Kesp& k = *c.k;
  k.ent.IINCS = 1;
  k.ent.IITER = 1;
  k.ent.KRESL = 1;
  const bool cholesky = state.range(3) == 4;
  k.ent.ISOLVER = static_cast<int>(state.range(3));
  for (auto _ : state) {
    if (cholesky) {
      kesp::solv_cho_v3d_(k, 1);
    } else {
      kesp::solv_ldl_v3d_(k, 1);
    }
    benchmark::DoNotOptimize(k.mat.ASDIS.data());
  }
  state.counters["equations"] = k.ent.I_DOF;
  state.counters["NTBANDA"] = k.ent.NTBANDA;
  state.counters["band_bytes"] = static_cast<double>(k.mat.STIFFG.size() * sizeof(double));
  state.counters["vector_bytes"] =
      static_cast<double>((k.mat.ELOADG.size() + k.mat.ASDIS.size() + k.mat.FIXED.size()) * sizeof(double));
}

BENCHMARK(solve_cantilever)->Args({10, 10, 100, 5})->Args({10, 10, 100, 4})->Unit(benchmark::kMillisecond)->Iterations(1);

const int large_registered = [] {
  if (std::getenv("KESP_BENCH_LARGE") != nullptr) {
    benchmark::RegisterBenchmark("solve_cantilever_large", solve_cantilever)
        ->Args({20, 20, 200, 5})
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
