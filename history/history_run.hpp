#pragma once
// The run state of history: settings from the command line or the start prompt, the header
// data of every history kind, the open inputs and the console.
#include <array>
#include <fstream>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "history_io.hpp"

namespace history {

// Normal end of the run (answer "S", no more stage files, the end of a batch extraction).
struct RunEnd {};

inline constexpr const char* CASES = "DLCEVASFBPT";
inline constexpr int NKINDS = 11;

// Nodal kinds D, L, C, V, A, T: point count, values per point, labels in file order.
struct NodalHeader {
  int count = 0;
  int ncomp = 0;
  std::vector<int> labels;
};

// One stress set (file .p21, .p22, ...).
struct StressSet {
  int NREQS = 0;
  int NSTRE = 0;
  std::vector<int> NGRQS;
  int ETYPE = 0;
  std::string SNAME;
  std::vector<std::string> VNAME;
};

// Items of the kinds F, B, P: count, components per item, index (F only) and name per item.
struct ItemHeader {
  int count = 0;
  int ncomp = 0;
  std::vector<int> index;
  std::vector<std::string> names;
};

struct Console {
  std::istream& in;
  std::ostream& out;
};

struct HistoryRun {
  explicit HistoryRun(Console c) : con(c) {}

  Console con;
  // Settings.
  std::string INPUT;  // run name, trailing blanks removed
  long long frequency = 1;
  int title_style = 2;
  bool batch = false;
  char letter = ' ';
  int kind = 0;
  long long identifier = 0;
  long long component = 0;
  std::string ARCH;
  int abscissa_index = 0;
  char header_letter = ' ';
  int stage_counter = 0;
  bool stage_continuation = false;

  // Header data per kind (index kind-1 for the nodal kinds 1, 2, 3, 5, 6, 11).
  std::array<NodalHeader, NKINDS> nodal;
  int energy_available = 0;
  int NV = 0;
  std::vector<StressSet> sets;
  ItemHeader pairs, drawbeads, volsets;

  // History files of the run that opened, and the read errors of those whose header could
  // not be read (such a kind counts as unavailable).
  int files_found = 0;
  std::vector<std::string> damaged_headers;
  // Per kind (the stress sets under kind 7), why it is unavailable: the file looked for and
  // what was wrong with it; empty while the kind is available.
  std::array<std::string, NKINDS> unavailable;

  // Inputs: one per kind; the stress sets each have their own.
  std::array<RecordInput, NKINDS> input;
  std::array<RecordInput, 20> set_input;

  // Step storage of the kinds L, E, S, B, P.
  std::vector<double> value_buffer;

  // Files written, in the order first written (named on the console at the end). Each is
  // written under its side name and moved to its own name at the normal end of the run, so
  // that a stop leaves no half-written table and an older file of that name as it was.
  std::vector<std::string> written;
  // The first history file met that ends inside a record: its rows from there on are not read.
  std::string cut;
  void note_written(const std::string& name) {
    for (const std::string& w : written)
      if (w == name) return;
    written.push_back(name);
  }

  std::string abscissa_word() const;
  std::ostream& out() { return con.out; }
};

// The name under which the output NAME is written until the run ends.
std::string side_name(const std::string& name);
// At the normal end: moves every file written to its own name; false (with a console line)
// when one cannot be moved.
bool commit_written(HistoryRun& run);
// After a stop: removes the side files of the outputs.
void discard_written(HistoryRun& run);

// Name of the input file of a kind (1 to 11) for the run name and stage; stress set k (1..20).
std::string kind_extension(int kind);
std::string CH(int n);

// Fatal stop of history: writes the message to the console and ends the run with status 1.
[[noreturn]] void stop(HistoryRun& run, const std::string& message);
// A console line in free format.
void say(HistoryRun& run, const std::string& text);
// Reads one console line; false at the end of input.
bool read_line(HistoryRun& run, std::string& line);

// Reads the next output record of IN, which must hold at least BYTES bytes, and its first
// BYTES / 8 reals into in.values(). False at the end of the file and when the file ends inside
// a record of BYTES bytes (a run still writing, or stopped while writing): the reading ends
// there. A mis-framed record, one too short for its values, or a value that is not a finite
// number stops the run, so that no table silently leaves out the outputs after it or carries
// a value no solver wrote.
bool next_output_record(HistoryRun& run, RecordInput& in, std::size_t bytes);
// After a block read no whole output of IN: when the reading ended in a cut record, the file's
// head is followed by a cut record and nothing else, so the file is damaged and the run stops.
void refuse_cut_head(HistoryRun& run, const RecordInput& in);
// What a file whose records end in a cut or mis-framed one is told by (the status file too).
std::string cut_file_message(const RecordInput& in);
// Where an identifier was looked for: ", file FILE".
std::string not_in(const RecordInput& in);
// The console tone after an interactive input error: nothing is written.
inline void beep(HistoryRun&) {}

// The answer reader.
void LEEDAT(HistoryRun& run, long long& identifier, long long& component, std::string& arch,
            const std::string& prompt);

// Header reading of one kind.
void open_kind(HistoryRun& run, int kind);
// The stop of a kind chosen but unavailable: MESSAGE, then the file looked for and what was
// wrong with it.
[[noreturn]] void not_available(HistoryRun& run, int kind, const std::string& message);
// The stress-set table of the console listing.
void list_stress_sets(HistoryRun& run);
std::string ELTY(int code);

// Table output: open (create with title lines or append) and close.
struct TableFile {
  std::ofstream file;
  std::string name;
};
std::unique_ptr<TableFile> open_table(HistoryRun& run, bool append);
void table_write(HistoryRun& run, TableFile& table, const std::string& text);
void close_table(HistoryRun& run, std::unique_ptr<TableFile> table);

// Blocks.
void HISTD(HistoryRun& run, char letter);
void internal_forces(HistoryRun& run);
void stresses(HistoryRun& run);
void energies(HistoryRun& run);
void contact_forces(HistoryRun& run);
void drawbead_forces(HistoryRun& run);
void pressure_volume(HistoryRun& run);
void status_file(HistoryRun& run);

// The whole program: returns the exit status.
int history_main(const std::vector<std::string>& args, std::istream& in, std::ostream& out);

}  // namespace history
