// The main program of history: settings, inputs, menu, dispatch to the blocks and the
// continuation over the stage files of a remeshed run.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/help.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

// Indexed by abscissa_index, which run_history sets from the header letter; entry 0 serves any
// letter it does not know.
const char* const VALUE[4] = {"Value     ", "Time      ", "Displacem.", "Curve-val."};
// The order is that of the kind numbers, which count from 1 and also place each file in run.input:
// kind 4, the energies, is .p15 and is read from run.input[3]. Changing the order here alone would
// open the wrong files.
const char* const EXT[NKINDS] = {".p11", ".p12", ".p14", ".p15", ".p19", ".p20",
                                 ".p21", ".ctc", ".p42", ".vol", ".p70"};

}  // namespace

std::string HistoryRun::abscissa_word() const { return VALUE[abscissa_index]; }

// The kind must be 1 to NKINDS. The menu can leave 0 for an unknown letter, but dispatch then ends
// the run before a stage name is built.
std::string kind_extension(int kind) { return EXT[kind - 1]; }

// Two characters, left-justified: 7 gives "7 " and 12 gives "12". Only the last two digits count,
// and a caller that builds a file name has to trim the blank.
std::string CH(int n) {
  int tens = n / 10 % 10, units = n % 10;
  std::string s;
  if (tens == 0) {
    s += char('0' + units);
    s += ' ';
  } else {
    s += char('0' + tens);
    s += char('0' + units);
  }
  return s;
}

// Does not return: callers rely on the throw to leave loops and switch cases. The message goes to
// the console here, so history_main does not print it again when it catches the stop.
void stop(HistoryRun& run, const std::string& message) {
  say(run, message);
  run.out().flush();
  throw veldran::FatalStop(message);
}

void say(HistoryRun& run, const std::string& text) { run.out() << format_list(text); }

// Tables are written under this name and renamed at the end, so a stopped run does not touch an
// older table. The process number keeps two runs in one folder apart, and it stays the same
// through the run, so that opening, renaming and removing all meet the same file.
std::string side_name(const std::string& name) { return name + ".tmp" + std::to_string(::getpid()); }

// Renames the finished tables one by one, so it must run after they are closed. A failure does not
// undo the renames already made.
bool commit_written(HistoryRun& run) {
  for (std::size_t k = 0; k < run.written.size(); ++k) {
    std::error_code ec;
    std::filesystem::rename(side_name(run.written[k]), run.written[k], ec);
    if (ec) {
      // Drops the names already renamed, which leaves the failed one in front for the message and
      // only temporary files to discard. If the second of three fails, k is 1 and one name goes.
      run.written.erase(run.written.begin(), run.written.begin() + static_cast<std::ptrdiff_t>(k));
      discard_written(run);
      say(run, "Error writing the file " + run.written.front() + ": " + ec.message());
      return false;
    }
  }
  return true;
}

// The error code is not looked at: a file that cannot be removed must not keep the others from
// being tried, nor hide the message that ended the run.
void discard_written(HistoryRun& run) {
  std::error_code ec;
  for (const std::string& w : run.written) std::filesystem::remove(side_name(w), ec);
}

// The flush brings the prompt out before the read waits. A last line without a line end is still
// returned; false means that nothing was left to read. The carriage return of a CR LF line is
// dropped, or it would end up in names and answers.
bool read_line(HistoryRun& run, std::string& line) {
  run.out().flush();
  if (!std::getline(run.con.in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

namespace {

// To be called for a value already found not finite, since any other would be named an infinity by
// its sign.
const char* non_finite_name(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

// Gives true with in.values() holding bytes / 8 reals, and false where the reading ends, at the
// end of the file or at a cut last record. Damage does not come back as false: it stops the run.
bool next_output_record(HistoryRun& run, RecordInput& in, std::size_t bytes) {
  switch (in.next()) {
    case RecordStatus::Ok: {
      // Only a shorter record is refused. Of a longer one the leading bytes / 8 values are taken,
      // so 96 bytes give 12 values.
      if (in.record_size() < bytes)
        stop(run, "Read error in file " + in.name() + ", record " + std::to_string(in.record_number()) +
                      ": it holds " + std::to_string(in.record_size()) + " bytes, " + std::to_string(bytes) +
                      " expected");
      std::vector<double>& v = in.values();
      v.resize(bytes / 8);
      in.reader().get_reals(std::span<double>(v));
      // One NaN or infinity stops the run before it can reach a table; the message counts the
      // values from 1.
      for (std::size_t k = 0; k < v.size(); ++k)
        if (!std::isfinite(v[k]))
          stop(run, "Read error in file " + in.name() + ", record " + std::to_string(in.record_number()) +
                        ": value " + std::to_string(k + 1) + " is " + non_finite_name(v[k]) +
                        ", not a finite number");
      return true;
    }
    case RecordStatus::Cut:
      // Cut short, the last record still announces the length of an output record; any other
      // length (a damaged length word that swallowed the rest of the file) is damage.
      if (in.cut_length() < 0 || static_cast<std::size_t>(in.cut_length()) == bytes) {
        const std::string where = in.name() + " ends inside record " + std::to_string(in.record_number());
        // The first cut found is the one kept. A text here lets the tables be written but makes
        // history_main end with status 1.
        if (run.cut.empty()) run.cut = where;
        say(run, " File " + where + ": the reading ends before it");
        break;
      }
      [[fallthrough]];
    case RecordStatus::Bad:
      stop(run, "Read error: " + in.error());
    case RecordStatus::End:
      break;
  }
  return false;
}

std::string cut_file_message(const RecordInput& in) {
  return "File " + in.name() + " ends inside record " + std::to_string(in.record_number()) +
         ": it is cut or damaged (" + in.error() + ")";
}

std::string not_in(const RecordInput& in) { return ", file " + in.name(); }

// For a caller that found no output to use: a cut file is then an error instead of an early end.
// After any other status it returns and the caller goes on.
void refuse_cut_head(HistoryRun& run, const RecordInput& in) {
  if (in.last_status() == RecordStatus::Cut) stop(run, cut_file_message(in));
}

// ---------------------------------------------------------------------------------------------
// Tables

std::unique_ptr<TableFile> open_table(HistoryRun& run, bool append) {
  // With append the text goes on in the temporary file this same run began for an earlier stage,
  // as nothing is renamed before the end. It does not add to a finished table of an earlier run.
  auto t = std::make_unique<TableFile>();
  t->name = rtrim(run.ARCH);
  // Cleared because a stream need not set errno when it fails; an old value would give a false
  // reason. If it is still 0 the message falls back on EIO.
  errno = 0;
  t->file.open(side_name(t->name), append ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
  if (!t->file) {
    stop(run, "Error opening the table file " + t->name + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  // Noted only once the file is open, so that commit_written and discard_written have a file to
  // work on.
  run.note_written(t->name);
  return t;
}

void table_write(HistoryRun& run, TableFile& table, const std::string& text) {
  table.file << text;
  // Text may still sit in the stream's buffer, so a full disk can pass unseen here and show up
  // only in close_table.
  if (!table.file) stop(run, "Error writing the table file " + table.name);
}

// Closing writes out what is still buffered, so this is the last point where a failed write can be
// seen. It has to be called explicitly, because the stream's destructor would drop the error.
void close_table(HistoryRun& run, std::unique_ptr<TableFile> table) {
  errno = 0;
  table->file.close();
  if (!table->file) {
    stop(run, "Error writing the table file " + table->name + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
}

// ---------------------------------------------------------------------------------------------
// The answer reader

void LEEDAT(HistoryRun& run, long long& identifier, long long& component, std::string& arch,
            const std::string& prompt) {
  // Repeats until an answer is valid. The caller's three variables are set together at the end, so
  // a refused answer leaves them as they were. For example, "12 3 a.hsy" gives identifier 12,
  // component 3 and table a.hsy.
  for (;;) {
    std::string p = prompt;
    p.resize(50, ' ');
    say(run, p + " S to Stop");
    std::string line;
    if (!read_line(run, line)) stop(run, "End of input while waiting for an answer");
    line = line.substr(0, 40);
    std::string trimmed = rtrim(line);
    // Only a lone S stops, and it is a normal end: the tables written so far are kept. "S 1" is
    // refused and asked again.
    if (trimmed == "S" || trimmed == "s") throw RunEnd{};
    // Up to three words.
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (words.size() < 3) {
      pos = line.find_first_not_of(' ', pos);
      if (pos == std::string::npos) break;
      std::size_t e = line.find(' ', pos);
      if (e == std::string::npos) e = line.size();
      words.push_back(line.substr(pos, e - pos));
      pos = e;
    }
    // Takes an optional sign and digits, nothing else. Cutting the word to 10 characters keeps
    // stoll from overflowing, and the last test then holds the value to 32 bits: 9999999999 is
    // refused.
    auto read_i10 = [](const std::string& w, long long& v) {
      std::string f = w.substr(0, 10);
      std::size_t k = 0;
      if (k < f.size() && (f[k] == '+' || f[k] == '-')) ++k;
      if (k == f.size() || f.find_first_not_of("0123456789", k) != std::string::npos) return false;
      v = std::stoll(f);
      return v <= 2147483647LL && v >= -2147483648LL;
    };
    long long id = 0, comp = 0;
    // An identifier of 0 is refused, but a component of 0 passes. The word count is tested first,
    // as the words are indexed after it.
    bool good = words.size() >= 2 && read_i10(words[0], id) && id != 0 && read_i10(words[1], comp);
    if (!good) {
      say(run, " ERROR in input line, Retry or  'S'  to  STOP");
      continue;
    }
    std::string name;
    if (words.size() == 3) {
      name = words[2];
    } else {
      // A name given on its own line may hold blanks, which the word split above would have cut.
      say(run, " Enter output file name (a12) ");
      if (!read_line(run, name)) stop(run, "End of input while waiting for a file name");
    }
    identifier = id;
    component = comp;
    arch = rtrim(name.substr(0, 15));
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

namespace {

// Also called again by continue_stages for each stage file, with the same letter. The default case
// throws after the status file is written, so that path does not reach the stages.
void dispatch(HistoryRun& run) {
  switch (run.letter) {
    case 'D':
    case 'C':
    case 'V':
    case 'A':
    case 'T':
      HISTD(run, run.letter);
      break;
    case 'L':
      internal_forces(run);
      break;
    case 'E':
      energies(run);
      break;
    case 'S':
      stresses(run);
      break;
    case 'F':
      contact_forces(run);
      break;
    case 'B':
      drawbead_forces(run);
      break;
    case 'P':
      pressure_volume(run);
      break;
    default:
      status_file(run);
      throw RunEnd{};
  }
}

// Items after the first header record that a stage file repeats.
int extra_header_records(const HistoryRun& run) {
  // Added to the one record that heads each file: with three contact pairs continue_stages skips
  // four records before the outputs.
  switch (run.letter) {
    case 'S':
      return 1;
    case 'F':
      return run.pairs.count;
    case 'B':
      return run.drawbeads.count;
    case 'P':
      return run.volsets.count;
    default:
      return 0;
  }
}

void continue_stages(HistoryRun& run) {
  // The same input object is closed and opened again on each stage file, so the block called
  // through dispatch reads the new file without knowing it. The kind is at least 1 here, because
  // letters without a kind have already ended the run.
  RecordInput& in = run.letter == 'S' ? run.set_input[0] : run.input[run.kind - 1];
  // Stage numbers are 1 to 99.
  while (run.stage_counter < 99) {
    in.close();
    // Raised before dispatch, since a block takes a counter other than 0 as the sign to append to
    // its table and leave out the titles.
    ++run.stage_counter;
    // The blank that CH puts after a single digit is trimmed: stage 1 gives _rm1 and stage 12
    // gives _rm12.
    std::string name = run.INPUT + "_rm" + rtrim(CH(run.stage_counter)) + kind_extension(run.kind);
    if (!in.open(name)) return;
    // An empty stage file ends the run as a missing one does; a cut or damaged head stops it.
    for (int r = 0; r < 1 + extra_header_records(run); ++r) {
      // The head is passed over unread, so the sizes and counts taken from the first file stay in
      // force for the stages.
      const RecordStatus st = in.skip();
      if (st == RecordStatus::End && r == 0) return;
      if (st == RecordStatus::End)
        stop(run, "Read error in file " + name + ", record " + std::to_string(r + 1) +
                      ": the file ends before it (cut or damaged)");
      if (st != RecordStatus::Ok) stop(run, "Read error: " + in.error());
    }
    dispatch(run);
  }
}

// Argument 2, 3, 5 or 6: an integer in free format.
long long int_argument(HistoryRun& run, const std::string& text, long long start,
                       const char* what) {
  // The start value is what comes back if read_free_int succeeds without storing a number.
  long long v = start;
  if (!read_free_int(text, v))
    stop(run, std::string("Input conversion error: the ") + what + " \"" + text +
                  "\" is not an integer");
  return v;
}

// A value outside 0 to 2 is reported and the style in force stays; the run goes on.
void set_title_style(HistoryRun& run, long long v) {
  if (v >= 0 && v <= 2) {
    run.title_style = static_cast<int>(v);
  } else {
    run.out() << format_list(v, " is an invalid option for Titles ");
  }
}

// The answer "job_s1 5 1" sets the run name, frequency 5 and title style 1. Parts left out at the
// end keep their defaults, hence the early returns. Only the first 25 characters are looked at,
// and the style is a single character.
void start_prompt(HistoryRun& run) {
  say(run, " Enter strategy input file name (Without extension) and");
  say(run, " (Optionally) Frequency to Read from files (1)");
  say(run, " Plotter Titles  0: No titles   1: GnuPlot   2: Tecplot ");
  std::string line;
  if (!read_line(run, line)) stop(run, "End of input while waiting for the run name");
  line = line.substr(0, 25);
  std::size_t b = line.find(' ');
  run.INPUT = line.substr(0, b);
  if (b == std::string::npos) return;
  std::size_t p = line.find_first_not_of(' ', b);
  if (p == std::string::npos) return;
  std::string rest = line.substr(p);
  run.frequency = int_argument(run, rest, run.frequency, "read frequency");
  std::size_t b2 = line.find(' ', p);
  if (b2 == std::string::npos) return;
  std::size_t p2 = line.find_first_not_of(' ', b2);
  if (p2 == std::string::npos) return;
  set_title_style(run, int_argument(run, line.substr(p2, 1), 2, "title style"));
}

// Needs the files opened first, because each line appears only if its count is at least 1. The
// index into run.nodal is the kind less one, so 3 is absent: the energies have a flag of their
// own.
void menu(HistoryRun& run) {
  auto count_line = [&](const char* text, int n) {
    if (n >= 1) run.out() << format_list(text, n);
  };
  count_line(" No of points with displacements =", run.nodal[0].count);
  count_line(" No of points with internal load =", run.nodal[1].count);
  count_line(" No of points with contac forces =", run.nodal[2].count);
  if (run.energy_available) say(run, " Velocity, cinetic energy & dtime EXISTS");
  count_line(" No of points with velocicities  =", run.nodal[4].count);
  count_line(" No of points with accelerations =", run.nodal[5].count);
  list_stress_sets(run);
  count_line(" No of surfaces with total forces=", run.pairs.count);
  count_line(" No of drawbeads with forces     =", run.drawbeads.count);
  count_line(" No of vol. dep. follower loads  =", run.volsets.count);
  count_line(" No of points with temperatures  =", run.nodal[10].count);
  run.out() << "\n";
  say(run, "      DO you want ?    a(1)");
  auto menu_line = [&](const char* text, int n) {
    if (n >= 1) say(run, text);
  };
  menu_line("     (D)isplacements", run.nodal[0].count);
  menu_line("     (L)oads (internal)", run.nodal[1].count);
  menu_line("     (C)ontact forces", run.nodal[2].count);
  menu_line("     (V)elocities", run.nodal[4].count);
  menu_line("     (A)ccelerations", run.nodal[5].count);
  menu_line("     (S)tresses ", static_cast<int>(run.sets.size()));
  menu_line("     Total contact (F)orces", run.pairs.count);
  menu_line("     draw(B)eads", run.drawbeads.count);
  menu_line("     (E)nergy", run.energy_available);
  menu_line("     (P)ressure & volume", run.volsets.count);
  menu_line("     (T)emperatures", run.nodal[10].count);
  say(run, "    or any other letter for Info file with the status");
  std::string answer;
  for (;;) {
    if (!read_line(run, answer)) stop(run, "End of input while waiting for the menu answer");
    std::size_t p = answer.find_first_not_of(" \t");
    if (p != std::string::npos) break;
  }
  run.letter = upcase(std::string(1, answer[answer.find_first_not_of(" \t")]))[0];
  const char* f = std::char_traits<char>::find(CASES, NKINDS, run.letter);
  // The position in CASES gives the kind, and 0 means the letter has none, which dispatch answers
  // with the status file. A letter whose line was not shown is still accepted here, so a block has
  // to check for itself that its data exist, as energies does.
  run.kind = f ? static_cast<int>(f - CASES) + 1 : 0;
  run.out() << "\n";
  say(run, " ***** On PROMPT write S to STOP *****");
  run.out() << "\n";
}

void run_history(HistoryRun& run, const std::vector<std::string>& args) {
  const std::size_t nargs = args.size();
  // Without arguments everything is asked for. One to five set the name, frequency and titles and
  // leave the rest to the menu; the letter is looked at only from six on, which makes the run a
  // batch run.
  if (nargs == 0) {
    start_prompt(run);
  } else {
    run.INPUT = rtrim(args[0].substr(0, 220));
    if (nargs >= 2) run.frequency = int_argument(run, args[1], run.frequency, "read frequency");
    if (nargs >= 3) set_title_style(run, int_argument(run, args[2], 2, "title style"));
    if (nargs >= 6) {
      run.batch = true;
      run.letter = args[3].empty() ? ' ' : upcase(args[3].substr(0, 1))[0];
      const char* f = std::char_traits<char>::find(CASES, NKINDS, run.letter);
      if (!f || run.letter == '\0')
        stop(run, "option not available: the letter \"" + args[3].substr(0, 1) + "\" is none of " + CASES);
      run.kind = static_cast<int>(f - CASES) + 1;
      run.identifier = int_argument(run, args[4].substr(0, 10), 0, "identifier");
      run.component = int_argument(run, args[5].substr(0, 2), 0, "component");
      if (nargs == 7) {
        run.ARCH = args[6].substr(0, 256);
      } else {
        // The default table name is built from the arguments as typed, except that the letter is
        // in upper case: "demo 1 1 d 15 3" writes demo_D_15_3.hsy.
        run.ARCH = run.INPUT + "_" + std::string(1, run.letter) + "_" +
                   rtrim(args[4].substr(0, 10)) + "_" + rtrim(args[5].substr(0, 2)) + ".hsy";
        run.ARCH = run.ARCH.substr(0, 256);
      }
    }
  }
  run.stage_continuation = run.INPUT.rfind("_rm") != std::string::npos;

  // A batch run needs just the file of its letter, while the menu and its counts need every kind
  // tried.
  if (run.batch) {
    open_kind(run, run.kind);
  } else {
    for (int k = 1; k <= NKINDS; ++k) open_kind(run, k);
  }
  switch (run.header_letter) {
    case 'T': run.abscissa_index = 1; break;
    case 'D': run.abscissa_index = 2; break;
    case 'C': run.abscissa_index = 3; break;
    default: run.abscissa_index = 0;
  }
  // The sign is dropped, so -5 reads like 5 and the blocks can divide by the frequency.
  if (run.frequency < 0) run.frequency = -run.frequency;
  // Frequency 0 asks for the status file only: the star leads dispatch to its default case and the
  // batch flag skips the menu. As this comes after the opening, a call with fewer than six
  // arguments still has every kind tried.
  if (run.frequency == 0) {
    run.letter = '*';
    run.batch = true;
  }
  if (!run.batch) menu(run);
  dispatch(run);
  // Reached only when the block returns; a block that ends with RunEnd, as energies does after a
  // menu, skips the stages.
  if (run.stage_continuation) continue_stages(run);
}

}  // namespace

// messages_test.cpp checks that the text begins with "Usage: history " and holds "Reads:",
// "Writes:" and "docs/".
const char* const kHelpText =
    "Usage: history RUN [FREQ [TITLES [LETTER ID COMP [TABLE]]]]   (asks from a menu with fewer)\n"
    "Time-history tables from the history files of a tarsk run.\n"
    "  RUN     the files' base name: job_s1 for the first strategy of the run job\n"
    "  FREQ    take every FREQ-th row (default 1); 0 writes the status file RUN.inf only\n"
    "  TITLES  0 no title lines, 1 GnuPlot, 2 Tecplot (default)\n"
    "  LETTER  D displacements, V velocities, A accelerations, C contact forces, L internal forces,\n"
    "          T temperatures (ID: node label), S stresses (ID: element), E energies,\n"
    "          F contact pair forces, B drawbead forces, P pressure and volume (ID: item number)\n"
    "  COMP    the component (1, 2, 3, ...)      TABLE  the table's name (default RUN_L_ID_COMP.hsy)\n"
    "Reads:  RUN.p11, .p12, .p14, .p15, .p19, .p20, .p21 ... p40, .ctc, .vol, .p42, .p70 (those present)\n"
    "Writes: the table (or RUN.inf); the last line names the files written.\n"
    "Exit status 0 after a normal end, 1 after a stop (no table is left) or when a history file\n"
    "        ends inside a record (the whole outputs before it are written).\n"
    "Reference: docs/history.md\n";

// The arguments start with the run name, without the program's own. Help is answered before any
// file is opened. RunEnd is a normal end and falls through to the renaming, while the other
// exceptions remove the temporary tables and return a failure status.
int history_main(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  if (veldran::help_requested(args)) {
    out << kHelpText;
    out.flush();
    return 0;
  }
  HistoryRun run(Console{in, out});
  try {
    run_history(run, args);
  } catch (const RunEnd&) {
  } catch (const veldran::FatalStop& s) {
    discard_written(run);
    out.flush();
    return s.exit_status;
  } catch (const std::exception& e) {
    // Anything unforeseen still ends with a message and a failure status.
    discard_written(run);
    // Printed here because such an exception did not pass through stop, which writes its own
    // message.
    out << " history: " << e.what() << "\n";
    out.flush();
    return 1;
  }
  // The names are listed only after every rename has succeeded, so each "Written:" line stands for
  // a table in its final place.
  if (!commit_written(run)) return 1;
  for (const std::string& w : run.written) out << " Written: " << w << '\n';
  // A file cut inside a record (a run killed, or still writing): its whole outputs are in the
  // tables, and the status says that the run's histories were not read to their end.
  if (!run.cut.empty()) say(run, "ERROR: file " + run.cut + ": the outputs from there on are not read");
  out.flush();
  return run.cut.empty() ? 0 : 1;
}

}  // namespace history
