// Speed of one converted step of the results converter on a generated truss model: the
// step's ".f16" records read, the forces averaged to the nodes and the truss results
// written to a binary post file; time per element per step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "driver/element_sets.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "postwriter/pfw.hpp"
#include "veldran/record_file.hpp"

namespace {

std::filesystem::path bench_file(const char* name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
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
  const std::string name = bin.string();
  const int32_t kind = 2;
  if (pfw_open_results_file(name.data(), static_cast<int32_t>(name.size()), &kind) != 0) {
    state.SkipWithError("cannot open the binary file");
    return;
  }
  m.post.results_open = true;
  m.post.results_name = name;
  m.model.LSTEP = "Time Step ";
  for (auto _ : state) {
    m.f16.rewind();
    morvtojux::PRGAUS(m);
  }
  pfw_close_results_file();
  state.SetItemsProcessed(state.iterations() * nelem);
  std::filesystem::remove(f16);
  std::filesystem::remove(bin);
}
BENCHMARK(ConvertedTrussStep)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
