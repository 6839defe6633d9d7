// The status file: which histories the run's files hold and how to extract them.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/fatal_stop.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

struct StatusFile {
  HistoryRun& run;
  std::ofstream out;
  bool nothing_written = true;

  std::string name;
  // The first history file whose records end in a cut or mis-framed one.
  std::string damage;
  // The first history file whose head is followed by a cut or mis-framed record and nothing
  // else: damaged, as its tables say, whatever the other files hold.
  std::string head_cut;

  // After the outputs of IN were counted: none whole, and the count ended on damage.
  void note_head_cut(const RecordInput& in, long long outputs) {
    if (outputs == 0 && in.last_status() != RecordStatus::Ok && in.last_status() != RecordStatus::End &&
        head_cut.empty())
      head_cut = cut_file_message(in);
  }

  // Reads the next output record of IN: true when it is whole and holds a real at least; a
  // cut or mis-framed record is noted.
  bool next(RecordInput& in) {
    const RecordStatus st = in.next();
    if (st == RecordStatus::Ok) return in.record_size() >= 8;
    if (st != RecordStatus::End && damage.empty()) damage = cut_file_message(in);
    if (st != RecordStatus::End && run.cut.empty())
      run.cut = in.name() + " ends inside record " + std::to_string(in.record_number());
    return false;
  }

  // Writes one line; a text laid out by an edit list already ends with its new line.
  void line(const std::string& text) {
    out << text;
    if (text.empty() || text.back() != '\n') out << "\n";
    if (!out) disk_full();
  }

  // Lines sit in the stream's buffer: a full disk shows when it is written, at the close.
  void close() {
    errno = 0;
    out.close();
    if (!out) disk_full();
  }

  [[noreturn]] void disk_full() {
    const int cause = errno != 0 ? errno : EIO;
    run.out() << "\n\n";
    say(run, " AN ERROR HAS BEEN DETECTED WHILE WRITING TO DISK. THE DISK IS POSSIBLY FULL.");
    say(run, " PLEASE CHECK AND FREE DISK SPACE BEFORE CONTINUING.");
    stop(run, "Error writing the status file " + name + ": " + std::strerror(cause));
  }
};

// Records after the header, each at least one real long.
long long count_records(StatusFile& sf, RecordInput& in) {
  long long n = 0;
  while (sf.next(in)) ++n;
  return n;
}

void point_lines(StatusFile& sf, const std::vector<int>& labels) {
  std::string l = "POINTS= ";
  for (std::size_t k = 0; k < labels.size(); ++k) {
    l += field_i(6, labels[k]);
    if (k % 10 == 9 || k + 1 == labels.size()) {
      sf.line(l);
      l = "POINTS= ";
    } else {
      l += " ";
    }
  }
}

void STADISP(StatusFile& sf, RecordInput& in, const NodalHeader& h, char option,
             const std::string& word) {
  if (h.count == 0 || h.ncomp == 0) return;
  const long long n = count_records(sf, in);
  sf.note_head_cut(in, n);
  if (n == 0) return;
  sf.nothing_written = false;
  sf.line("BEGIN_" + word);
  sf.line(std::string("OPTION= ") + option);
  point_lines(sf, h.labels);
  sf.line(format_edit("'NCOMP= ', I3", h.ncomp));
  sf.line("END_" + word);
  sf.line("");
}

void STACPVT(StatusFile& sf, HistoryRun& run) {
  if (!run.energy_available) return;
  const long long n = count_records(sf, run.input[3]);
  sf.note_head_cut(run.input[3], n);
  if (n == 0) return;
  sf.nothing_written = false;
  sf.line("BEGIN_ENERGY_VARIABLES");
  sf.line("OPTION= E");
  sf.line(format_edit("'VARIAB= ', I3", run.NV));
  sf.line("END_ENERGY_VARIABLES");
  sf.line("");
}

// Complete outputs of a stress set: a time record and one record per point.
long long count_set_outputs(StatusFile& sf, RecordInput& in, const StressSet& s) {
  long long n = 0;
  for (;;) {
    if (!sf.next(in)) return n;
    for (int p = 0; p < s.NREQS; ++p)
      if (!sf.next(in)) return n;
    ++n;
  }
}

void STASTRE(StatusFile& sf, HistoryRun& run) {
  if (run.sets.empty()) return;
  sf.line("BEGIN_STRESSES");
  sf.line("OPTION= S");
  sf.line(format_edit("'ELMSETS= ', I6", run.sets.size()));
  for (std::size_t k = 0; k < run.sets.size(); ++k) {
    const StressSet& s = run.sets[k];
    long long n = count_set_outputs(sf, run.set_input[k], s);
    sf.note_head_cut(run.set_input[k], n);
    run.set_input[k].close();
    if (n == 0) break;
    sf.nothing_written = false;
    sf.line(format_edit("' ETYPE = ', A5, ' SET_NAME= ', A", ELTY(s.ETYPE), rtrim(s.SNAME)));
    point_lines(sf, s.NGRQS);
    sf.line(format_edit("'NCOMP= ', I3", s.NSTRE));
    std::string l;
    for (int j = 0; j < s.NSTRE; ++j) {
      l += field_a(5, s.VNAME[j]);
      if (j % 10 == 9 || j + 1 == s.NSTRE) {
        sf.line(l);
        l.clear();
      } else {
        l += " ";
      }
    }
  }
  sf.line("END_STRESSES");
  sf.line("");
}

void STATCFR(StatusFile& sf, RecordInput& in, const ItemHeader& h, char option,
             const std::string& word) {
  if (h.count == 0) return;
  bool whole = sf.next(in);
  for (int i = 0; i < h.count && whole; ++i) whole = sf.next(in);
  sf.note_head_cut(in, whole ? 1 : 0);
  if (!whole) return;
  sf.nothing_written = false;
  sf.line("BEGIN_" + word);
  sf.line(std::string("OPTION= ") + option);
  std::string l = "PAIRS= ";
  for (int i = 0; i < h.count; ++i) {
    l += std::to_string(i + 1) + "-" + rtrim(h.names[i]);
    if (i % 10 == 9 || i + 1 == h.count) {
      sf.line(l);
      l = "PAIRS= ";
    } else {
      l += " ";
    }
  }
  sf.line(format_edit("'NCOMP= ', I3", h.ncomp));
  sf.line("END_" + word);
  sf.line("");
}

}  // namespace

void status_file(HistoryRun& run) {
  const std::string name = run.INPUT + ".inf";
  // Without any readable history file there is nothing to report: say why, and leave an
  // older status file alone.
  if (!run.damaged_headers.empty()) stop(run, run.damaged_headers.front());
  if (run.files_found == 0) {
    stop(run, "No history file of the run " + run.INPUT + " was found (" + run.INPUT + ".p11, .p12, .p14, .p15, "
              ".p19, .p20, .p21, .ctc, .p42, .vol, .p70)");
  }
  errno = 0;
  StatusFile sf{run, std::ofstream(side_name(name), std::ios::out | std::ios::trunc), true, name, {}, {}};
  if (!sf.out) {
    stop(run, "Error opening the status file " + name + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  run.note_written(name);
  STADISP(sf, run.input[0], run.nodal[0], 'D', "DISPLACEMENT");
  STADISP(sf, run.input[1], run.nodal[1], 'L', "INTERNAL_FORCES");
  STADISP(sf, run.input[2], run.nodal[2], 'C', "CONTACT_FORCES");
  STACPVT(sf, run);
  STADISP(sf, run.input[4], run.nodal[4], 'V', "VELOCITIES");
  STADISP(sf, run.input[5], run.nodal[5], 'A', "ACCELERATIONS");
  STASTRE(sf, run);
  STATCFR(sf, run.input[7], run.pairs, 'F', "TOTAL_CONTACT_FORCES");
  STATCFR(sf, run.input[8], run.drawbeads, 'B', "DRAWBEADS");
  STATCFR(sf, run.input[9], run.volsets, 'P', "VOLUME_PRESSURE");
  STADISP(sf, run.input[10], run.nodal[10], 'T', "TEMPERATURES");
  sf.close();
  if (!sf.head_cut.empty()) {
    std::remove(side_name(name).c_str());
    std::erase(run.written, name);
    stop(run, sf.head_cut);
  }
  if (sf.nothing_written) {
    std::remove(side_name(name).c_str());
    std::remove(name.c_str());  // an older status file would tell of outputs these files do not hold
    std::erase(run.written, name);
    // Files whose head is followed by a cut record and nothing else are damaged, not empty.
    if (!sf.damage.empty()) stop(run, sf.damage);
    say(run, "No history output in the files of the run " + run.INPUT + ": no status file written");
  }
}

}  // namespace history
