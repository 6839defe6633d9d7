// Opening of the history files of a run and reading of their header records.
#include <filesystem>
#include <ostream>
#include <system_error>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

const char* const ELTY_NAMES[25] = {"SPOT ", "TRUSS", "QUAD4", "TETRA", "SOLID", "SHELQ", "SHELT",
                                    "BEAM ", "SHREV", "RIGID", "BEAM2", "BST  ", "NBST ", "LBST ",
                                    "RBST ", "PRISM", "QUADL", "SOLAG", "RSPHE", "TR2D ", "HEAT2",
                                    "HEAT3", "DISTI", "TLBST", "BSQ  "};

constexpr int MAX_VALUES_PER_POINT = 9999;

// A record of the file's head that is missing (the file ends before it) or cut short: the
// head is damaged, whatever the records before it held.
[[noreturn]] void read_error(HistoryRun& run, const RecordInput& in, RecordStatus st) {
  if (st == RecordStatus::End)
    stop(run, "Read error in file " + in.name() + ", record " + std::to_string(in.record_number() + 1) +
                  ": the file ends before it (cut or damaged)");
  if (st == RecordStatus::Ok)
    stop(run, "Read error in file " + in.name() + ", record " + std::to_string(in.record_number()) +
                  ": too short for its items");
  stop(run, "Read error in file " + in.name() + ", record " + std::to_string(in.record_number()) + ": " + in.error());
}

// A history file that opened: counted, so that a run without any is told apart. One that did
// not is noted as the kind's reason (KIND 0: not a kind of its own).
bool open_input(HistoryRun& run, RecordInput& in, const std::string& name, int kind) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) {
    run.damaged_headers.push_back("Cannot read the history file " + name + ": it is a folder");
    if (kind > 0) run.unavailable[kind - 1] = run.damaged_headers.back();
    return false;
  }
  if (!in.open(name)) {
    if (kind > 0) run.unavailable[kind - 1] = "File " + name + " not found";
    return false;
  }
  ++run.files_found;
  return true;
}

// A first header record that is there but cannot be read (cut short, mis-framed, too short
// for its counts): the kind is unavailable, and the status file says why it lists nothing.
void note_damaged_header(HistoryRun& run, const RecordInput& in, int kind) {
  std::string what = "Read error in file " + in.name() + ", record 1";
  if (!in.error().empty()) what += ": " + in.error();
  run.damaged_headers.push_back(what);
  run.unavailable[kind - 1] = what;
}

void note_empty(HistoryRun& run, const RecordInput& in, int kind) {
  run.unavailable[kind - 1] = "File " + in.name() + " is empty";
}

// A header record that must be there once the file's first record was read.
void must_read(HistoryRun& run, RecordInput& in) {
  const RecordStatus st = in.next();
  if (st != RecordStatus::Ok) read_error(run, in, st);
}

// Header of the kinds 1, 2, 3, 5, 6, 11: [kind letter,] point count, value count, labels.
void read_nodal(HistoryRun& run, int kind, bool has_letter) {
  NodalHeader& h = run.nodal[kind - 1];
  h = NodalHeader{};
  RecordInput& in = run.input[kind - 1];
  if (!open_input(run, in, run.INPUT + kind_extension(kind), kind)) return;
  const RecordStatus st = in.next();
  if (st != RecordStatus::Ok) {
    if (st != RecordStatus::End) note_damaged_header(run, in, kind);
    else note_empty(run, in, kind);
    return;
  }
  RecordCursor c(in);
  char letter = has_letter ? c.text(1)[0] : ' ';
  int count = c.i4();
  int ncomp = c.i4();
  if (!c.ok() || count < 0 || ncomp < 0) return note_damaged_header(run, in, kind);
  // Values per point name the components of a node: a count beyond any model is damage.
  if (ncomp > MAX_VALUES_PER_POINT)
    stop(run, "Header of " + in.name() + " gives " + std::to_string(ncomp) +
                  " values per point, more than " + std::to_string(MAX_VALUES_PER_POINT));
  // The labels must be in the record: the count cannot claim more than it holds.
  if (static_cast<std::size_t>(count) > c.remaining() / 4) return note_damaged_header(run, in, kind);
  if (count == 0) run.unavailable[kind - 1] = "File " + in.name() + " lists no points";
  h.labels.resize(count);
  for (int& l : h.labels) l = c.i4();
  h.count = count;
  h.ncomp = ncomp;
  if (has_letter) run.header_letter = letter;
}

void read_energy(HistoryRun& run) {
  RecordInput& in = run.input[3];
  run.energy_available = 0;
  run.NV = 0;
  if (!open_input(run, in, run.INPUT + kind_extension(4), 4)) return;
  const RecordStatus st = in.next();
  if (st != RecordStatus::Ok) {
    if (st != RecordStatus::End) note_damaged_header(run, in, 4);
    else note_empty(run, in, 4);
    return;
  }
  RecordCursor c(in);
  char letter = c.text(1)[0];
  int nv = c.i4();
  if (!c.ok() || nv < 0) return note_damaged_header(run, in, 4);
  run.energy_available = 1;
  run.NV = nv;
  run.header_letter = letter;
}

void read_stress_sets(HistoryRun& run) {
  run.sets.clear();
  for (int k = 1; k <= 20; ++k) {
    RecordInput& in = run.set_input[k - 1];
    if (!open_input(run, in, run.INPUT + ".p" + rtrim(CH(20 + k)), k == 1 ? 7 : 0)) break;
    const RecordStatus st = in.next();
    if (st != RecordStatus::Ok) {
      if (st != RecordStatus::End) note_damaged_header(run, in, 7);
      else if (k == 1) note_empty(run, in, 7);
      in.close();
      break;
    }
    RecordCursor c(in);
    StressSet s;
    s.NREQS = c.i4();
    s.NSTRE = c.i4();
    if (!c.ok() || s.NREQS < 0 || s.NSTRE < 0 ||
        static_cast<std::size_t>(s.NREQS) > c.remaining() / 4) {
      note_damaged_header(run, in, 7);
      in.close();
      break;
    }
    s.NGRQS.resize(s.NREQS);
    for (int& l : s.NGRQS) l = c.i4();
    run.sets.push_back(std::move(s));
  }
  for (std::size_t k = 0; k < run.sets.size(); ++k) {
    StressSet& s = run.sets[k];
    RecordInput& in = run.set_input[k];
    must_read(run, in);
    RecordCursor c(in);
    s.ETYPE = c.i4();
    s.SNAME = c.text(30);
    if (!c.ok() || static_cast<std::size_t>(s.NSTRE) > c.remaining() / 5) read_error(run, in, RecordStatus::Ok);
    s.VNAME.resize(s.NSTRE);
    for (std::string& v : s.VNAME) v = c.text(5);
  }
}

// Kinds 8, 9, 10: count and component count, then one record per item.
void read_items(HistoryRun& run, int kind, ItemHeader& h, bool with_index) {
  h = ItemHeader{};
  RecordInput& in = run.input[kind - 1];
  if (!open_input(run, in, run.INPUT + kind_extension(kind), kind)) return;
  RecordStatus st = in.next();
  if (st == RecordStatus::End) return note_empty(run, in, kind);
  RecordCursor c(in);
  int count = c.i4();
  int ncomp = c.i4();
  if (st != RecordStatus::Ok || !c.ok() || count < 0 || ncomp < 0) {
    // A damaged first record of the contact-force file stops the run; the others make the
    // kind unavailable.
    if (with_index) read_error(run, in, st);
    return note_damaged_header(run, in, kind);
  }
  if (count == 0) run.unavailable[kind - 1] = "File " + in.name() + " lists no items";
  for (int i = 0; i < count; ++i) {
    must_read(run, in);
    RecordCursor r(in);
    int index = with_index ? r.i4() : i + 1;
    std::string name = r.text(30);
    if (!r.ok()) read_error(run, in, RecordStatus::Ok);
    h.index.push_back(index);
    h.names.push_back(name);
  }
  h.count = count;
  h.ncomp = ncomp;
}

}  // namespace

void not_available(HistoryRun& run, int kind, const std::string& message) {
  std::string why = run.unavailable[kind - 1];
  const std::string name = run.INPUT + (kind == 7 ? ".p21" : kind_extension(kind));
  if (why.empty()) why = "File " + name + " holds none";
  // The files of a run's first strategy carry "_s1" in their name.
  std::error_code ec;
  if (why.ends_with(" not found") && std::filesystem::exists(run.INPUT + "_s1" + (kind == 7 ? ".p21" : kind_extension(kind)), ec))
    why += "; the first strategy's file is " + run.INPUT + "_s1" + (kind == 7 ? ".p21" : kind_extension(kind)) +
           ": give the run name " + run.INPUT + "_s1";
  say(run, message);
  stop(run, " " + why);
}

std::string ELTY(int code) {
  if (code < 1 || code > 25) return "?????";
  return ELTY_NAMES[code - 1];
}

void open_kind(HistoryRun& run, int kind) {
  switch (kind) {
    case 1: read_nodal(run, 1, true); break;
    case 2: read_nodal(run, 2, true); break;
    case 3: read_nodal(run, 3, false); break;
    case 4: read_energy(run); break;
    case 5: read_nodal(run, 5, true); break;
    case 6: read_nodal(run, 6, true); break;
    case 7: read_stress_sets(run); break;
    case 8: read_items(run, 8, run.pairs, true); break;
    case 9: read_items(run, 9, run.drawbeads, false); break;
    case 10: read_items(run, 10, run.volsets, false); break;
    case 11: read_nodal(run, 11, true); break;
    default: break;
  }
}

void list_stress_sets(HistoryRun& run) {
  if (run.sets.empty()) return;
  run.out() << format_edit("' Number of G-P with stresses for elements', /, ' e-type  No of G-P  Set-name'");
  for (const StressSet& s : run.sets)
    run.out() << format_edit("A7, I7, 6X, A", ELTY(s.ETYPE), s.NREQS, rtrim(s.SNAME));
}

}  // namespace history
