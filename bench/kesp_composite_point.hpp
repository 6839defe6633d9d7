#pragma once
// The common part of the composite point benchmarks: a problem file read by the program in a
// temporary folder of its own, the composite records of a layered model, and the timed calls of
// one point with their allocations counted. The source that includes this header includes
// allocation_count.hpp before it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "frame/kesp.hpp"
#include "shell/program_shell.hpp"

namespace kesp::bench {

// The problem file text written as sp.dts in the temporary folder `folder` and read by the main
// program, its console captured; the folder goes with the context.
struct ReadModel {
  std::filesystem::path dir;
  std::ostringstream console;
  std::istringstream keyboard;
  std::unique_ptr<kesp::Kesp> k;

  ReadModel(const std::string& folder, const std::string& text) {
    dir = std::filesystem::temp_directory_path() / folder;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "sp.dts") << text;
    k = std::make_unique<kesp::Kesp>(dir);
    k->screen = &console;
    k->keyboard = &keyboard;
    kesp::PMATRIX(*k, {"sp.dts"});
  }
  ~ReadModel() {
    k.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

// Composite 1: `layers` layers of equal thickness, each of the matrix (material 1, 0.4) and its
// own fibre (material l + 1, 0.6), every layer record ending in tail; with no layers, a classic
// composite of material 1 alone.
inline std::string layered_composite(int layers, bool serial_parallel, const std::string& tail) {
  if (!serial_parallel) return "1 CL 1\n1 1.0\n";
  std::string text = "1 SP " + std::to_string(layers) + "\n";
  for (int l = 1; l <= layers; ++l) {
    text += std::to_string(1.0 / layers) + " 1 0.4 " + std::to_string(l + 1) + " 0.6" + tail;
  }
  return text;
}

// Times call (which returns the passes of the point) from the state a first call leaves, the
// stores shaped; counts the allocations of the timed calls and reports the passes of the last.
template <class Call, class Out>
void time_point_calls(benchmark::State& state, Call&& call, Out& out) {
  int passes = call();  // the stores take their shape
  const long long before = g_allocations.load();
  for (auto _ : state) {
    passes = call();
    benchmark::DoNotOptimize(out);
  }
  state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
  state.counters["passes"] = passes;
}

}  // namespace kesp::bench
