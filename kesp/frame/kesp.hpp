#pragma once
// The run context of the implicit solver: it owns the run's files, the global stores and
// the hand-over blocks. Routines take the context by reference.
#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "frame/element_access.hpp"
#include "frame/enteros.hpp"
#include "frame/matrices.hpp"
#include "veldran/free_format_reader.hpp"
#include "veldran/unit_table.hpp"

namespace kesp {

// The state of the families above the frame, held by the run context through types it only
// declares: each family's folder defines its type and the two routines that make and drop it,
// so this header includes none of the families' headers.
struct CompositeCache;
struct SerialParallelWorkV2d;
struct PlaneElementWork;
struct PlaneCalls;
struct COMPB3D;

void drop_family_state(CompositeCache* p);
void drop_family_state(SerialParallelWorkV2d* p);
void drop_family_state(PlaneElementWork* p);
void drop_family_state(PlaneCalls* p);
void drop_family_state(COMPB3D* p);

struct DropFamilyState {
  template <class T>
  void operator()(T* p) const {
    drop_family_state(p);
  }
};

template <class T>
using FamilyState = std::unique_ptr<T, DropFamilyState>;

void make_family_state(FamilyState<CompositeCache>& held);
void make_family_state(FamilyState<SerialParallelWorkV2d>& held);
void make_family_state(FamilyState<PlaneElementWork>& held);
void make_family_state(FamilyState<PlaneCalls>& held);
void make_family_state(FamilyState<COMPB3D>& held);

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

// What identifies the model a run read, taken once it is read: a restart record carries it,
// and only a run that read the same model continues from it.
struct ModelAsRead {
  std::uint64_t head_end = 0;  // byte of the problem file where its head ends
  std::uint32_t nodes = 0, elements = 0, materials = 0, composites = 0;  // crc32 of each store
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
  PlaneLawWork plane_law;        // the point whose 2D material law runs
  FamilyState<CompositeCache> composite_cache;  // tensors the composites form once for the run
  FamilyState<PlaneElementWork> plane;          // work arrays of the 2D element routines
  FamilyState<SerialParallelWorkV2d> sp2d;      // work arrays of the 2D serial-parallel routines
  FamilyState<COMPB3D> compb3d;                 // stores of the 3D beam family
  FamilyState<PlaneCalls> plane_calls;          // the 2D driver's callees, bound once per run
  ElementAccess access;          // the element family's calls of the solvers, bound once per run
  HandOverBlocks datos;          // control data handed from the shell to the class driver
  RunClock clock;                // the run's clock
  ProblemFile dts;               // reader of the problem file
  ModelAsRead model_as_read;     // the model's identity, for the restart record
  // A continued run (first title "START2") writes into scratch files until its restart record
  // is accepted: a refusal leaves every file of the problem as it was.
  bool output_held = false;
  int input_warnings = 0;        // warnings about the input written so far (warn_input)
  std::map<int, std::int64_t> unit_records;  // records read so far from other data units (UnitRecords)
  std::ostream* screen;          // the console (standard output)
  std::istream* keyboard;        // answers to the prompt (standard input)
};

}  // namespace kesp
