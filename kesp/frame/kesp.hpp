#pragma once
// The run context of the implicit solver: it owns the run's files, the global stores and
// the hand-over blocks. Routines take the context by reference.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <string>

#include "beam3d/compb3d.hpp"
#include "composite/composite_cache.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "plane2d/element_work_v2d.hpp"
#include "frame/enteros.hpp"
#include "frame/matrices.hpp"
#include "frame/element_access.hpp"
#include "plane2d/plane_calls.hpp"
#include "veldran/free_format_reader.hpp"
#include "veldran/unit_table.hpp"

namespace kesp {

// The blocks the program shell fills and hands to the driver of the problem class.
struct HandOverBlocks {
  std::array<int, 15> DATOS1{};          // words 1..14
  std::array<std::string, 4> DATOS2;     // TYPEP, TITLE1, TITLE2 at 1..3
  std::array<int, 28> DATOS3{};          // control values, words 1..27 (word 23 in GMTOL)
  double DATOS3_GMTOL = 0.0;             // word 23, the one real of the block
  std::array<std::string, 22> DATOS4;    // file names 1..20, CB at 21
};

// Wall-clock seconds since the first reading of the run, in whole seconds.
struct RunClock {
  bool started = false;
  std::int64_t start_ns = 0;
  double read();
};

// The problem file (unit 1) read record by record; every record taken is counted.
struct ProblemFile {
  explicit ProblemFile(veldran::UnitTable& units);
  // The next record of unit 1; false at end of file or when unit 1 is not open.
  bool next_record(std::string& line);
  veldran::UnitTable& units;
  std::int64_t records = 0;   // records taken so far: the number of the last one
  veldran::FreeFormatReader reader;
};

struct Kesp {
  // An empty folder is the working folder (file names in messages stay as the user wrote them).
  explicit Kesp(std::filesystem::path work_folder = {});
  Kesp(const Kesp&) = delete;
  Kesp& operator=(const Kesp&) = delete;

  std::filesystem::path folder;  // where the run's files are
  veldran::UnitTable units;      // the run's files by unit number ("fort.N" when unnamed)
  ENTEROS ent;                   // global scalars
  MATRICES mat;                  // global arrays
  SolidElementWork solid;        // work arrays of the 3D solid element routines
  CompositeCache composite_cache;  // tensors the composites form once for the run
  PlaneElementWork plane;        // work arrays of the 2D element routines
  SerialParallelWorkV2d sp2d;    // work arrays of the 2D serial-parallel routines
  COMPB3D compb3d;               // stores of the 3D beam family
  PlaneCalls plane_calls;        // the 2D driver's callees, bound once per run
  ElementAccess access;          // the element family's calls of the solvers, bound once per run
  HandOverBlocks datos;          // control data handed from the shell to the class driver
  RunClock clock;                // the run's clock
  ProblemFile dts;               // reader of the problem file
  int input_warnings = 0;        // warnings about the input written so far (warn_input)
  std::map<int, std::int64_t> unit_records;  // records read so far from other data units (UnitRecords)
  std::ostream* screen;          // the console (standard output)
  std::istream* keyboard;        // answers to the prompt (standard input)
};

}  // namespace kesp
