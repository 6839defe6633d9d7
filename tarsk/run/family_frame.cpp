/*
 * Turns a task code into the enum that steers the family walk, and gives each family's work its
 * access to the run's files, listing and slots. family_entry decodes the task once, builds one
 * FamilyRun for the call and passes it to the work for each set, so what FamilyRun caches lasts
 * for that one call. The slots are pointers that may be null, and the helpers here test them
 * before writing. The restart helpers work in pairs: what the dump side leaves out, the reading
 * side must recognise from the size of the next record.
 */
#include "run/family_frame.hpp"

#include <utility>

#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

FamilyTask decode_family_task(std::string_view task) {
  // Codes arrive blank-padded to six characters, so "NEW   " is cut to "NEW" before the table is
  // searched; an all-blank code ends up empty and gives other.
  std::size_t n = task.size();
  while (n > 0 && task[n - 1] == ' ') --n;
  task = task.substr(0, n);
  static constexpr std::pair<std::string_view, FamilyTask> kCodes[] = {
      {"NEW", FamilyTask::new_strategy},    {"NSTRA1", FamilyTask::new_strategy},
      {"NSTRA2", FamilyTask::new_strategy}, {"UPDLON", FamilyTask::updlon},
      {"CLOSEF", FamilyTask::closef},       {"GAUSSC", FamilyTask::gaussc},
      {"LUMASS", FamilyTask::lumass},       {"SLUMAS", FamilyTask::slumas},
      {"RIGBDY", FamilyTask::rigbdy},       {"WRTPOS", FamilyTask::wrtpos},
      {"OUTDYN", FamilyTask::outdyn},       {"RESVPL", FamilyTask::resvpl},
      {"INCDLT", FamilyTask::incdlt},       {"DUMPIN", FamilyTask::dumpin},
      {"DELETE", FamilyTask::delete_set},   {"SURFAC", FamilyTask::surfac},
      {"INIGAU", FamilyTask::inigau},       {"NODSET", FamilyTask::nodset},
      {"SEARCH", FamilyTask::search},       {"BOUNDA", FamilyTask::bounda},
      {"SMOOTH", FamilyTask::smooth},       {"RFSTBC", FamilyTask::rfstbc},
      {"SLNODS", FamilyTask::slnods},       {"SECDAT", FamilyTask::secdat},
      {"EXPORT", FamilyTask::export_set},
  };
  for (const auto& [code, k] : kCodes)
    if (task == code) return k;
  return FamilyTask::other;
}

// Relies on the order of the enumerators: delete_set and all that follow it take a set name, so a
// task that walks over all sets must be declared before it.
bool set_addressed(FamilyTask task) { return task >= FamilyTask::delete_set; }

// The range ends at rfstbc; slnods, secdat and export_set lie beyond it and still run when the
// found flag is already set.
bool first_found(FamilyTask task) { return task >= FamilyTask::delete_set && task <= FamilyTask::rfstbc; }

FamilyRun::FamilyRun(Tarsk& t_, FamilyTask task_, const FamilyTaskArgs& a_)
    : t(t_), c(t_.c_input), task(task_), a(a_) {}

void FamilyRun::listing(const std::string& text) const { put_listing(c, text); }

void FamilyRun::stop() const {
  if (a.istop) *a.istop = 1;
}

void FamilyRun::add_mass(double mass) const {
  if (a.totmas) *a.totmas += mass;
}

veldran::RecordWriter& FamilyRun::restart_file() const {
  return c.units.at(50, veldran::FileForm::record).records_out();
}

veldran::RecordWriter& FamilyRun::mesh_file() const {
  return c.units.at(17, veldran::FileForm::record).records_out();
}

veldran::RecordWriter& FamilyRun::results_file() const {
  return c.units.at(16, veldran::FileForm::record).records_out();
}

veldran::RecordWriter* FamilyRun::history_file(int nreqs, int hunit) const {
  if (!a.hist_now || nreqs <= 0 || hunit <= 0) return nullptr;
  return &c.units.at(hunit, veldran::FileForm::record).records_out();
}

HistoryOpener FamilyRun::history_opener() const {
  // The opener captures the input pointer and not this, so a copy of it does not depend on the
  // FamilyRun that made it.
  C_INPUT* cp = &c;
  return [cp](int& unit) -> veldran::RecordWriter& {
    OPENFI(*cp, 21, std::string_view{}, {.allocated = &unit});
    return cp->units.at(unit, veldran::FileForm::record).records_out();
  };
}

// Called only after a strict decrease of the running minimum, so the last name stored belongs to
// the set that holds the minimum; on a tie the earlier set keeps it.
void FamilyRun::lowered_increment(const std::string& set) const { t.dyn.dt_set = set; }

void FamilyRun::bad_increment(const std::string& set, int label) const {
  RUNEND(c, "INCDLT: THE TIME INCREMENT OF ELEMENT " + std::to_string(label) + " OF SET " + set +
                " IS NOT POSITIVE (ZERO DENSITY OR A DEGENERATE ELEMENT)");
}

const std::vector<int>& FamilyRun::old_labels() {
  if (!have_old_labels_) {
    const FArray<int>& old = t.npo.OLDLAB;
    old_labels_.assign(old.data(), old.data() + old.size());
    have_old_labels_ = true;
  }
  return old_labels_;
}

std::function<int(int)> FamilyRun::new_number() const {
  Tarsk* tp = &t;
  return [tp](int label) { return CHNODE(*tp, label); };
}

void put_listing(C_INPUT& c, const std::string& text) {
  std::size_t b = 0;
  // A final newline adds no blank line, but an inner empty line is kept: "a\n\nb\n" gives "a", ""
  // and "b".
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    put_line(c, c.listing, std::string_view(text).substr(b, e - b));
    b = e + 1;
  }
}

std::string_view trim_set_name(std::string_view name) {
  // The cut to 30 characters comes first, so blanks that end up last after the cut are dropped
  // too. The result is a view into the caller's text and must not outlive it.
  std::size_t n = std::min<std::size_t>(name.size(), 30);
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '\0')) --n;
  return name.substr(0, n);
}

void bad_restart_record(C_INPUT& c, const veldran::RecordReader& r, std::string_view routine,
                        const std::string& what) {
  RUNEND(c, std::string(routine) + ": " + what + " in record " + std::to_string(r.record_number()) + " of " +
                r.name());
}

void next_restart_record(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, std::size_t bytes,
                         const char* what) {
  if (!r.next_record()) bad_restart_record(c, r, routine, "end of file");
  if (bytes != kAnySize && r.record_size() != bytes) bad_restart_record(c, r, routine, what);
}

void dump_tie_starts(veldran::RecordWriter& w, const std::vector<double>& starts) {
  if (!starts.empty()) w.begin().put_reals(starts).end();
}

void rest_tie_starts(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, std::size_t count,
                     std::vector<double>& starts) {
  // Cleared before the size test, so an early return leaves no old start points behind.
  starts.clear();
  // The record that follows a block is a 6-character marker: only a record of the size of
  // the start points can hold them.
  if (count == 0 || r.next_size() != static_cast<std::int64_t>(8 * count)) return;
  // The size was only looked at so far; the record is consumed here, and on a mismatch it stays
  // for the next reader.
  next_restart_record(c, r, routine, 8 * count, "bad tied-side record");
  starts.resize(count);
  r.get_reals(starts);
}

void close_history_unit(C_INPUT& c, int nreqs, int hunit) {
  if (nreqs > 0 && hunit > 0) close_unit(c, hunit);
}

}  // namespace tarsk
