// Speed of one converted step of the results converter on generated models: the step's
// ".f16" records read, the values smoothed or averaged to the nodes and the results written
// to a binary post file; time per element per step. Trusses, and hexahedra of eight points
// with stresses, strains, thickness ratio and plastic strain.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "driver/element_sets.hpp"
#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "postwriter/pfw.hpp"
#include "writers/tecplot_files.hpp"
#include "veldran/record_file.hpp"

namespace {

std::filesystem::path bench_file(const char* name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// Opens the binary results file the step is written to.
bool open_binary(morvtojux::Morvtojux& m, const std::filesystem::path& bin) {
  const std::string name = bin.string();
  const int32_t kind = 2;
  if (pfw_open_results_file(name.data(), static_cast<int32_t>(name.size()), &kind) != 0) return false;
  m.post.results_open = true;
  m.post.results_name = name;
  return true;
}

// Converts the step of ".f16" again and again into the binary file BIN.
void time_steps(benchmark::State& state, morvtojux::Morvtojux& m, const std::filesystem::path& bin, int nelem) {
  if (!open_binary(m, bin)) {
    state.SkipWithError("cannot open the binary file");
    return;
  }
  m.model.LSTEP = "Time Step ";
  for (auto _ : state) {
    m.f16.rewind();
    morvtojux::PRGAUS(m);
  }
  pfw_close_results_file();
  state.SetItemsProcessed(state.iterations() * nelem);
}

// A chain of NELEM bars along x, forces at the points and averaged to the nodes.
void set_up_truss_model(morvtojux::Morvtojux& m, int nelem) {
  morvtojux::set_config_defaults(m.config);
  m.config.TRUSS.set("FORCE", 3);
  morvtojux::POST_MODEL& d = m.model;
  d.NDIME = 3;
  d.NDOFN = 3;
  d.NPOIN = nelem + 1;
  d.LABEL.resize(static_cast<std::size_t>(d.NPOIN));
  d.COORD.assign(3, d.NPOIN, 0.0);
  for (int n = 1; n <= d.NPOIN; ++n) {
    d.LABEL[static_cast<std::size_t>(n - 1)] = n;
    d.COORD(1, n) = 0.5 * n;
  }
  morvtojux::GROUP_STORE& g = m.sets.groups[2];
  g.NGC = 1;
  g.NNC = 2;
  g.sets.emplace_back();
  morvtojux::POST_SET& s = g.sets.back();
  s.SNAME = "BARS";
  s.NELEM = nelem;
  s.NNODE = 2;
  s.NCOMP = 3;
  s.NGAUS = 1;
  s.LNODS.assign(2, nelem);
  for (int e = 1; e <= nelem; ++e) {
    s.LNODS(1, e) = e;
    s.LNODS(2, e) = e + 1;
  }
  s.STRSG.assign(1, 1, nelem);
  m.sets.NSETS = 1;
  m.sets.SETTYP = {2};
  m.sets.places = {{2, 0}};
  morvtojux::build_node_map(g, 2, d.NPOIN);
  m.post.tool_in_force = morvtojux::TOOL_B;
}

void ConvertedTrussStep(benchmark::State& state) {
  const int nelem = static_cast<int>(state.range(0));
  const auto f16 = bench_file("veldran-bench-truss.f16");
  const auto bin = bench_file("veldran-bench-truss.post.bin");
  {
    veldran::RecordWriter w(f16);
    for (int e = 1; e <= nelem; ++e) w.begin().put_real(1.0 * e).put_real(0.1 * e).put_real(0.0).end();
  }
  morvtojux::Morvtojux m;
  set_up_truss_model(m, nelem);
  m.f16.open(f16);
  time_steps(state, m, bin, nelem);
  std::filesystem::remove(f16);
  std::filesystem::remove(bin);
}
BENCHMARK(ConvertedTrussStep)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// One Tecplot step file of the truss chain: a node line of coordinates, displacements,
// current coordinates and the two nodal truss values per node, and the element lines.
void TecplotTrussStepFile(benchmark::State& state) {
  const int nelem = static_cast<int>(state.range(0));
  const std::string stem = bench_file("veldran-bench-tecplot").string();
  morvtojux::Morvtojux m;
  set_up_truss_model(m, nelem);
  m.config.TRUSS.set("FORCE", 1);
  m.post.tool_in_force = morvtojux::TOOL_T;
  morvtojux::POST_MODEL& d = m.model;
  d.DISPL.assign(3, d.NPOIN, 0.001);
  d.COORC = d.COORD;
  morvtojux::GROUP_STORE& g = m.sets.groups[2];
  g.VNODE.assign(g.NNC, g.NUSED, 1.5);
  morvtojux::TECMESH(m, stem);
  for (auto _ : state) {
    morvtojux::TECRES(m, stem, true);
    m.tecplot.ISTEP = 0;  // the same step file each time
  }
  std::filesystem::remove(stem + "l000.dat");
  std::filesystem::remove(stem + "l001.dat");
  state.SetItemsProcessed(state.iterations() * d.NPOIN);
}
BENCHMARK(TecplotTrussStepFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A row of NELEM unit cubes along x, written as a stage's ".f17" and read back; one step of
// eight-point records in ".f16".
void ConvertedSolidStep(benchmark::State& state) {
  const int nelem = static_cast<int>(state.range(0));
  const auto f17 = bench_file("veldran-bench-solid.f17");
  const auto f16 = bench_file("veldran-bench-solid.f16");
  const auto bin = bench_file("veldran-bench-solid.post.bin");
  const int npoin = 4 * (nelem + 1);
  {
    veldran::RecordWriter w(f17);
    w.begin().put_int(3).put_int(3).put_int(0).put_int(0).end();
    w.begin().put_int(npoin).put_int(0).put_text("bench", 99).end();
    for (int n = 1; n <= npoin; ++n) {
      const int i = (n - 1) / 4, c = (n - 1) % 4;
      const double x = i, y = c == 1 || c == 2 ? 1.0 : 0.0, z = c >= 2 ? 1.0 : 0.0;
      w.begin().put_int(n).put_real(x).put_real(y).put_real(z).put_real(x).put_real(y).put_real(z).end();
    }
    w.begin().put_int(1).end();
    w.begin().put_int(0).put_int(0).end();
    w.begin().put_int(18).put_int(nelem).put_text("BRICKS", 30).end();
    w.begin().put_int(8).put_int(8).put_int(8).put_int(0).end();
    // Corners of element e: the face x = e - 1, then the face x = e, each in (y, z) order
    // (natural coordinates y, z, x: a right-handed element).
    for (int e = 1; e <= nelem; ++e) {
      w.begin().put_int(1);
      for (int k = 0; k < 8; ++k) w.put_int(4 * (e - 1) + 1 + k);
      w.end();
    }
    w.begin().put_real(0.0).put_real(0.0).put_real(0.0).end();
    for (int e = 1; e <= nelem; ++e) w.begin().put_real(0.0).put_real(0.0).put_real(0.0).end();
    w.begin().put_int(0).put_int(0).put_text("", 30).end();
    veldran::RecordWriter g(f16);
    for (int p = 1; p <= 8 * nelem; ++p)
      g.begin().put_real(1.0).put_real(2.0).put_real(3.0).put_real(0.1).put_real(0.2).put_real(0.3).put_real(0.01 * p).put_real(5.0).end();
  }
  morvtojux::Morvtojux m;
  morvtojux::set_config_defaults(m.config);
  for (const char* key : {"STRES", "LOGST", "THRAT", "EQPST"}) m.config.SOL3D.set(key, 1);
  m.f17.open(f17);
  morvtojux::read_model_head(m, bench_file("veldran-bench-solid").string());
  m.model.COORC = m.model.COORD;
  for (int n = 1; n <= npoin; ++n) m.model.COORC(1, n) *= 1.01;
  m.f16.open(f16);
  m.post.tool_in_force = morvtojux::TOOL_B;
  time_steps(state, m, bin, nelem);
  std::filesystem::remove(f17);
  std::filesystem::remove(f16);
  std::filesystem::remove(bin);
}
BENCHMARK(ConvertedSolidStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
