// One re-forming solve of each equation solver on a hexahedron cantilever, and of the 2D band
// LDLt solver on a plate of 8-node quadrilaterals: element stiffnesses, assembly (or the front,
// or the element-by-element products), factorisation, substitutions and scatter. The frontal
// solver needs a front of at most 300 dofs and GMRES re-forms every element at every product, so
// both run on smaller sections. The large model runs only when KESP_BENCH_LARGE is set.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "elements/class_driver.hpp"
#include "frame/kesp.hpp"
#include "kesp_cantilever.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/solvers_v2d.hpp"
#include "shell/program_shell.hpp"
#include "solid3d/bandwidth.hpp"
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

// A plate of nx x ny 8-node plane-strain quadrilaterals, nodes numbered across the width (nx
// elements), one edge clamped: its problem file, read and set up for one re-forming solve by
// the 2D band LDLt solver.
std::string plate_2d_problem(int nx, int ny) {
  const int full = 2 * nx + 1, half = nx + 1;
  auto node = [&](int i, int j) { return (j / 2) * (full + half) + (j % 2 == 1 ? full + i / 2 : i) + 1; };
  const int npoin = (ny + 1) * full + ny * half, nelem = nx * ny;
  std::ostringstream s;
  s << "MEC2D\n1 0 1 1 0\n'BENCH'\n'PLACA'\n" << npoin << ' ' << nelem << " 1 1 1 1 1 0 5 0 0 0\n";
  const int corner[8][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
  int e = 0;
  for (int ey = 0; ey < ny; ++ey) {
    for (int ex = 0; ex < nx; ++ex) {
      s << ++e << " 1 0 1.0 4 1 8 3 1 ";
      for (const auto& c : corner) s << ' ' << node(2 * ex + c[0], 2 * ey + c[1]);
      s << '\n';
    }
  }
  s << "1 CL 1\n1 1.0\n";
  for (int j = 0; j <= 2 * ny; ++j) {
    for (int i = 0; i <= 2 * nx; ++i) {
      if (i % 2 == 1 && j % 2 == 1) continue;
      s << node(i, j) << ' ' << 0.5 * i << ' ' << 0.5 * j << '\n';
    }
  }
  s << "'STEEL'\n1\n2 2 0 1 1 1\n"
       "210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 "
       "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 0 0 1 1 1 1 0 0\n"
       "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\nEND_MATERIALS\nCURV,    0\n0\n";
  return s.str();
}

// state.range(0) x state.range(1) elements: one re-forming solv_ldl_v2d_ (element matrices,
// assembly, factorisation, substitutions) with the edge y = 0 clamped and a load at the far edge.
void solve_plate_2d(benchmark::State& state) {
  const int nx = static_cast<int>(state.range(0)), ny = static_cast<int>(state.range(1));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kesp_bench_2d_" + std::to_string(nx) + "_" + std::to_string(ny));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "p.dts") << plate_2d_problem(nx, ny);
  std::ostringstream console;
  std::istringstream keyboard;
  auto k = std::make_unique<kesp::Kesp>(dir);
  k->screen = &console;
  k->keyboard = &keyboard;
  kesp::PMATRIX(*k, {"p.dts"});
  kesp::ENTEROS& e = k->ent;
  kesp::MATRICES& m = k->mat;
  k->units.open(2, dir / "p.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
  e.ICARG = e.IINCS = e.IITER = e.INDRIG = e.KRESL = 1;
  kesp::calcin_v2d_(*k);
  m.IFFIX.fill(0);
  for (int i = 1; i <= 2 * nx + 1; ++i) {
    const int last = static_cast<int>(m.VBAS6(e.IB6_1 + 1, m.LPNTN(i)));
    m.IFFIX(last - 1, 1) = m.IFFIX(last, 1) = 1;
  }
  kesp::number_equations_v3d(*k);
  kesp::calc_nbav3d_(*k);
  kesp::base5o_v2d_(*k, nx * ny);
  m.ELOAD(10, 1) = 1000.0;  // along y at slot 5, the far corner
  kesp::base5i_v2d_(*k, nx * ny);
  for (auto _ : state) {
    kesp::solv_ldl_v2d_(*k, 1);
    benchmark::DoNotOptimize(m.ASDIS.data());
  }
  state.counters["equations"] = e.I_DOF;
  state.counters["NTBANDA"] = e.NTBANDA;
  k.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

BENCHMARK(solve_plate_2d)->Args({50, 200})->Args({10, 40})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
