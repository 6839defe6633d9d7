// Speed of the formatted and record output: laid-out lines, free-format lines and records
// written to a file, per line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/record_file.hpp"

namespace {

// Only builds the path; the stream or writer creates the file. The process id in front keeps two
// runs at the same time from writing to one file: process 4242 gets "4242-veldran-bench-free.txt".
std::filesystem::path scratch_file(const char* name) {
  return std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
}

// Lines of a node listing ("I8, 3E15.5"), written to a buffered file. Run with
// --benchmark_filter=LaidOut/1000000 for the 10^6-line file.
void LaidOutLines(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const auto path = scratch_file("veldran-bench-laid-out.txt");
  std::vector<char> buffer(1 << 16);
  // Obtained once, before the timed loop, so the loop times formatting and writing but not the
  // lookup of the list.
  const veldran::EditList& list = veldran::edit_list("I8, 3E15.5");
  for (auto _ : state) {
    std::ofstream out;
    // Must come before open: libstdc++ ignores a buffer set on a file that is already open. The
    // vector is declared outside the loop, so it outlives each stream and its allocation is not
    // timed.
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.open(path, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= lines; ++i) {
      const double x = i * 1.0e-3;
      // For i = 1000, x is 1.0 and the line holds 1000, 1.0, -2.5 and 2.0. The largest run ends at
      // 1000000, seven digits, which still fits I8.
      veldran::write_edit(out, list, i, x, -2.5 * x, x * x + 1.0);
    }
    // Flushes what is left in the buffer inside the timed iteration, so the whole file's output is
    // counted.
    out.close();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  std::filesystem::remove(path);
}
BENCHMARK(LaidOutLines)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same lines with the edit list given as text (looked up in the parse cache).
void LaidOutLinesByText(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const auto path = scratch_file("veldran-bench-laid-out-text.txt");
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.open(path, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= lines; ++i) {
      const double x = i * 1.0e-3;
      // The text is passed on every call, so each line pays for the lookup that LaidOutLines does
      // once; compare the two by items per second, as their line counts differ.
      veldran::write_edit(out, "I8, 3E15.5", i, x, -2.5 * x, x * x + 1.0);
    }
    out.close();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  std::filesystem::remove(path);
}
BENCHMARK(LaidOutLinesByText)->Arg(100000)->Unit(benchmark::kMillisecond);

// Each line mixes text, an integer and two reals of different size: i = 8 gives 1.0 and about
// 8e-7.
void FreeFormatLines(benchmark::State& state) {
  const auto lines = static_cast<int>(state.range(0));
  const auto path = scratch_file("veldran-bench-free.txt");
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    std::ofstream out;
    out.rdbuf()->pubsetbuf(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    out.open(path, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= lines; ++i) veldran::write_list(out, "Node ", i, i * 0.125, 1.0e-7 * i);
    out.close();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  std::filesystem::remove(path);
}
BENCHMARK(FreeFormatLines)->Arg(100000)->Unit(benchmark::kMillisecond);

void Records(benchmark::State& state) {
  const auto records = static_cast<int>(state.range(0));
  const auto path = scratch_file("veldran-bench-records.rec");
  std::vector<double> values(12, 1.5);
  for (auto _ : state) {
    // Built inside the loop, so creating and closing the file are timed along with the records,
    // each one integer and twelve reals.
    veldran::RecordWriter w(path);
    for (int i = 1; i <= records; ++i) w.begin().put_int(i).put_reals(values).end();
    w.close();
  }
  state.SetItemsProcessed(state.iterations() * records);
  std::filesystem::remove(path);
}
BENCHMARK(Records)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
