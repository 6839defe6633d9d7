#pragma once
// The frame every element family stands on. ELEMNT hands a family its task, the slots and the
// name of the set it addresses; `family_entry<Family>` does what every family does the same
// way (empty set list, task decoding, the walk over the sets, the set-addressed tasks with
// their found flag, "DELETE", "CLOSEF", the output-due test of "OUTDYN") and calls the
// family's own `Family::work` for one set at a time. The family's work reaches the run's
// files, the listing and the slots through `FamilyRun`. See README.md in this folder.
#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct C_INPUT;
template <class T>
class FArray;

// What "EXPORT" hands the family of the named set: mode 1 with the internal variables, the
// form, and the file (unit 10 for the data-file form, unit 46 for the unformatted one).
struct ExportTask {
  int mode = 0;
  bool ascii = false;
  std::ostream* text = nullptr;
  veldran::RecordWriter* bin = nullptr;
};

// The slots ELEMNT hands to a family entry; each family reads the ones its tasks use.
struct FamilyTaskArgs {
  double* dt = nullptr;        // S1: running minimum time increment ("INCDLT")
  double time = 0.0;           // S2: current time / output abscissa ("OUTDYN")
  int* istop = nullptr;        // S3: stop flag ("GAUSSC", "RESVPL")
  bool hist_now = false;       // S8: a history record is due ("OUTDYN")
  bool* found = nullptr;       // FOUND: results due ("OUTDYN"); found flag of the set-addressed tasks
  std::array<int, 25>* counts = nullptr;  // sets per type code; "DELETE" lowers the family's entry
  double* totmas = nullptr;    // total-mass accumulator ("LUMASS")
  FArray<int>* conn = nullptr;          // connectivity of the named set ("SLNODS")
  std::vector<int>* sections = nullptr; // section list of the named set, -1 when free ("SECDAT")
  std::vector<int>* nodes = nullptr;    // node labels of the named set ("NODSET")
  const ExportTask* exp = nullptr;      // "EXPORT"
};

// The element tasks, decoded once per call from their six-character code.
enum class FamilyTask : unsigned char {
  other,         // a code no family answers ("LINKIN", "NSTRA0", "SNELEM", unknown)
  new_strategy,  // "NEW   ", "NSTRA1", "NSTRA2": release the dofs of the family's nodes
  updlon,        // node numbers renewed
  closef,        // close the stress-history files (answered by the frame)
  gaussc,        // integration points, reference values
  lumass,        // lumped masses
  slumas,        // fictitious masses
  rigbdy,        // rigid-body mass properties
  wrtpos,        // mesh blocks and stress-history heads
  outdyn,        // results and history records
  resvpl,        // internal forces
  incdlt,        // critical time increment
  dumpin,        // restart records
  delete_set,    // "DELETE": the frame removes the named set of a family that answers it
  surfac, inigau, nodset, search, bounda, smooth, rfstbc,  // first found: one named set
  slnods, secdat, export_set,                              // one named set, every family asked
};

FamilyTask decode_family_task(std::string_view task);

// Tasks addressed to the set named NAME.
bool set_addressed(FamilyTask task);
// Set-addressed tasks that ELEMNT ends at the first family that reports the set.
bool first_found(FamilyTask task);

// Opens the next stress-history file of a set and returns its unit and writer.
using HistoryOpener = std::function<veldran::RecordWriter&(int& unit)>;

// What a family's work gets for one call: the run, the decoded task, the slots, and the
// services every family uses the same way.
class FamilyRun {
 public:
  FamilyRun(Tarsk& t, FamilyTask task, const FamilyTaskArgs& a);

  Tarsk& t;
  C_INPUT& c;
  const FamilyTask task;
  const FamilyTaskArgs& a;

  // Text written by a routine (lines ending in '\n') sent to the listing.
  void listing(const std::string& text) const;
  // Sets the stop flag (S3) when given.
  void stop() const;
  // Adds a set's mass to the total-mass accumulator when given.
  void add_mass(double mass) const;
  // "LUMASS": MASS(text, total) lumps a set's masses, writing its lines to TEXT and its mass to
  // TOTAL (from zero); the lines go to the listing and the mass to the accumulator.
  template <class Mass>
  void lumped_mass(Mass&& mass) const {
    std::ostringstream text;
    double total = 0.0;
    mass(text, total);
    listing(text.str());
    add_mass(total);
  }
  // "OUTDYN": a history record is due, the results are due.
  bool history_due() const { return a.hist_now; }
  bool results_due() const { return a.found != nullptr && *a.found; }

  veldran::RecordWriter& restart_file() const;  // unit 50, "DUMPIN"
  veldran::RecordWriter& mesh_file() const;     // unit 17, "WRTPOS"
  veldran::RecordWriter& results_file() const;  // unit 16, "OUTDYN"
  // The writer of a set's stress-history unit when a history record is due and the set has
  // requests and an open unit; null otherwise.
  veldran::RecordWriter* history_file(int nreqs, int hunit) const;
  // Opens the next stress-history file ("WRTPOS"), returning its unit and writer.
  HistoryOpener history_opener() const;

  // "INCDLT": BAD is what the family's increment routine returns, the position of the first
  // element whose increment is zero, negative or NaN (-1 when none); such an element stops
  // the run with a message that names the set and the element.
  template <class Set>
  void check_increment(const Set& set, int bad) const {
    if (bad >= 0) bad_increment(set.SNAME, set.elems[static_cast<std::size_t>(bad)].NUMEL);
  }
  [[noreturn]] void bad_increment(const std::string& set, int label) const;
  // "INCDLT": the set SET lowered the running minimum increment; it is named when the increment
  // must stop the run.
  void lowered_increment(const std::string& set) const;

  // "UPDLON": the labels of the previous numbering (copied once per call) and the map from a
  // label to its new internal number.
  const std::vector<int>& old_labels();
  std::function<int(int)> new_number() const;

 private:
  std::vector<int> old_labels_;
  bool have_old_labels_ = false;
};

// Sends text (lines ending in '\n') to the listing of the run, line by line.
void put_listing(C_INPUT& c, const std::string& text);

// Set and element lists: the position (0-based) of the set named NAME (blank-padded compare
// of at most 30 characters) or of the element with label LABEL, -1 when absent.
std::string_view trim_set_name(std::string_view name);
template <class Db>
int find_set(const Db& db, std::string_view name) {
  const std::string_view key = trim_set_name(name);
  for (std::size_t i = 0; i < db.sets.size(); ++i)
    if (trim_set_name(db.sets[i].SNAME) == key) return static_cast<int>(i);
  return -1;
}
template <class Set>
int find_element(const Set& set, int label) {
  for (std::size_t i = 0; i < set.elems.size(); ++i)
    if (set.elems[i].NUMEL == label) return static_cast<int>(i);
  return -1;
}

// Restart reading of a family: a record that is not what the writer wrote stops the run,
// naming the reading routine, the record and the file.
[[noreturn]] void bad_restart_record(C_INPUT& c, const veldran::RecordReader& r, std::string_view routine,
                                     const std::string& what);
// Steps to the next record (the end of the file stops the run); with BYTES given, a record of
// another size stops the run with WHAT.
inline constexpr std::size_t kAnySize = static_cast<std::size_t>(-1);
void next_restart_record(C_INPUT& c, veldran::RecordReader& r, std::string_view routine,
                         std::size_t bytes = kAnySize, const char* what = "bad record size");

// Restart: the start points of the projections of a set's tied sides (COUNT reals once the
// force pass has made them) close the set's block; a block without them (none made yet, or
// written by an earlier build) leaves STARTS empty, to be made again by the force pass.
void dump_tie_starts(veldran::RecordWriter& w, const std::vector<double>& starts);
void rest_tie_starts(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, std::size_t count,
                     std::vector<double>& starts);

// "CLOSEF": closes a set's stress-history unit when the set has requests and the unit is open.
void close_history_unit(C_INPUT& c, int nreqs, int hunit);

// The family entry. Family gives:
//   static constexpr int kTypeCode;                  its code in the type table
//   static <db>& db(Tarsk&);                         its set list (member `sets`)
//   static bool work(FamilyRun&, <set>&);            its work for one set; false when it does
//                                                    not answer the task (the walk then ends)
// A family that answers "DELETE" returns true for it (after releasing what the set holds
// outside its record); the frame then removes the set and lowers the family's set count.
// Sets with NREQS and HUNIT get "CLOSEF" from the frame.
template <class Family>
void family_entry(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

// A family given by its code, its set list (the member of Tarsk that holds it) and its work for
// one set (a function), for family_entry:
// family_entry<FamilyOf<2, &Tarsk::ele02_state, truss_work>>(...).
template <int Code, auto List, auto Work>
struct FamilyOf {
  static constexpr int kTypeCode = Code;
  static auto& db(Tarsk& t) { return *(t.*List); }
  template <class Set>
  static bool work(FamilyRun& r, Set& set) {
    return Work(r, set);
  }
};

// Defines the entry ENTRY of the family with code CODE, set list LIST (held by the member
// LIST##_state of Tarsk) and work WORK for one set: what ELEMNT calls with the task, the set
// name and the slots.
#define TARSK_FAMILY_ENTRY(ENTRY, CODE, LIST, WORK)                                                \
  void ENTRY(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) { \
    family_entry<FamilyOf<CODE, &Tarsk::LIST##_state, WORK>>(t, task, name, a);                   \
  }

// The tasks that only call a routine of a family of plain set records (TRUSS, BEAM, SPOT,
// RIGID): its mesh block and stress-history heads ("WRTPOS"), its restart records ("DUMPIN"),
// its stable increment ("INCDLT": the position of the first bad element, -1 when none; null
// when the family does not answer it), and "DELETE", which they all answer.
template <class Set>
struct SetRoutines {
  void (*mesh)(C_INPUT&, Set&, veldran::RecordWriter&, const HistoryOpener&);
  void (*dump)(C_INPUT&, const Set&, veldran::RecordWriter&);
  int (*increment)(FamilyRun&, const Set&, double& dt) = nullptr;
};

// The answers of SetRoutines for one set; false for any other task.
template <class Set>
bool set_routine_work(FamilyRun& r, Set& set, const SetRoutines<Set>& f) {
  switch (r.task) {
    case FamilyTask::wrtpos:
      f.mesh(r.c, set, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::dumpin:
      f.dump(r.c, set, r.restart_file());
      return true;
    case FamilyTask::incdlt:
      if constexpr (requires { set.elems.front().NUMEL; }) {
        if (f.increment == nullptr) return false;
        if (r.a.dt) r.check_increment(set, f.increment(r, set, *r.a.dt));
        return true;
      }
      return false;
    case FamilyTask::delete_set:
      return true;
    default:
      return false;
  }
}

template <class Family>
void family_entry(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  auto& db = Family::db(t);
  if (db.sets.empty()) return;
  const FamilyTask k = decode_family_task(task);
  if (k == FamilyTask::other) return;
  FamilyRun run(t, k, a);
  if (set_addressed(k)) {
    if (a.found == nullptr || (first_found(k) && *a.found)) return;
    const int i = find_set(db, name);
    if (i < 0) return;
    if (!Family::work(run, db.sets[static_cast<std::size_t>(i)])) return;
    *a.found = true;
    if (k == FamilyTask::delete_set) {
      db.sets.erase(db.sets.begin() + i);
      if (a.counts) --(*a.counts)[static_cast<std::size_t>(Family::kTypeCode - 1)];
    }
    return;
  }
  if (k == FamilyTask::closef) {
    if constexpr (requires { db.sets.front().NREQS + db.sets.front().HUNIT; }) {
      for (const auto& set : db.sets) close_history_unit(run.c, set.NREQS, set.HUNIT);
    }
    return;
  }
  if (k == FamilyTask::outdyn && !run.history_due() && !run.results_due()) return;
  for (auto& set : db.sets) {
    const double dt_before = k == FamilyTask::incdlt && a.dt != nullptr ? *a.dt : 0.0;
    if (!Family::work(run, set)) return;
    // The set that lowers the running minimum is named when the increment must stop the run.
    if constexpr (requires { set.SNAME; })
      if (k == FamilyTask::incdlt && a.dt != nullptr && *a.dt < dt_before) run.lowered_increment(set.SNAME);
  }
}

}  // namespace tarsk
