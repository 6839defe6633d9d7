// One re-forming solve of each equation solver on a hexahedron cantilever: element
// stiffnesses, assembly (or the front, or the element-by-element products), factorisation,
// substitutions and scatter. The frontal solver needs a front of at most 300 dofs and GMRES
// re-forms every element at every product, so both run on smaller sections. The large model
// runs only when KESP_BENCH_LARGE is set.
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
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gmres.hpp"
#include "veldran/fatal_stop.hpp"

namespace {

// A run context whose load case is read and whose equations are numbered: the problem file
// ends where the increment card would be.
struct PreparedCantilever {
  std::filesystem::path dir;
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  std::istringstream keyboard;

  PreparedCantilever(int nx, int ny, int nz, int isolver) {
    dir = std::filesystem::temp_directory_path() / ("kesp_bench_" + std::to_string(nx) + "_" + std::to_string(ny) +
                                                    "_" + std::to_string(nz) + "_" + std::to_string(isolver));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "c.dts") << kesp::bench::cantilever_problem(nx, ny, nz, false, isolver);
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

// state.range(3): the solver code ISOLVER (1 to 5).
void solve_cantilever(benchmark::State& state) {
  const int isolver = static_cast<int>(state.range(3));
  PreparedCantilever c(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)), isolver);
  kesp::Kesp& k = *c.k;
  k.ent.IINCS = 1;
  k.ent.IITER = 1;
  k.ent.KRESL = 1;
  k.ent.ISOLVER = isolver;
  k.ent.TOLER = 1.0e-6;  // GMRES: the tolerance of an increment card
  k.ent.NKRYLO = 100;
  k.ent.NITER = 20000;
  double converged = 1.0;
  for (auto _ : state) {
    try {
      switch (isolver) {
        case 1:
          kesp::front_v3d_(k, 1);
          break;
        case 2:
          kesp::solv_lu_v3d_(k, 1);
          break;
        case 3:
          kesp::gmres_v3d_(k, 1);
          break;
        case 4:
          kesp::solv_cho_v3d_(k, 1);
          break;
        default:
          kesp::solv_ldl_v3d_(k, 1);
          break;
      }
    } catch (const veldran::FatalStop&) {
      converged = 0.0;
    }
    benchmark::DoNotOptimize(k.mat.ASDIS.data());
  }
  state.counters["solved"] = converged;
  state.counters["equations"] = k.ent.I_DOF;
  state.counters["NTBANDA"] = k.ent.NTBANDA;
  state.counters["band_bytes"] = static_cast<double>(k.mat.STIFFG.size() * sizeof(double));
  state.counters["vector_bytes"] =
      static_cast<double>((k.mat.ELOADG.size() + k.mat.ASDIS.size() + k.mat.FIXED.size()) * sizeof(double));
}

BENCHMARK(solve_cantilever)
    ->Args({10, 10, 100, 5})
    ->Args({10, 10, 100, 4})
    ->Args({10, 10, 100, 2})
    ->Args({5, 5, 50, 5})
    ->Args({5, 5, 50, 1})
    ->Args({4, 4, 20, 5})
    ->Args({4, 4, 20, 3})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
