// Energy histories (the E block): one quantity of the energy file against time.
#include <ostream>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

// Title names of the quantities in the order the solver writes them.
const char* const ENERGY_NAMES[11] = {"kinetic energy", "r.m.s. veloc. ", "time increment",
                                      "trasl-kin-eneg", "rotat-kin-eneg", "  energy (1)  ",
                                      "  energy (2)  ", "   ratio      ", "kinet - energ3",
                                      "  energy (5)  ", "work of loads "};

void selection_menu(HistoryRun& run) {
  say(run, "  1  kinetic energy        2 r.m.s. velocity");
  say(run, "  3  time increment        4 transl. kin. energy");
  say(run, "  5  rotat. kin. energy    6 energ(1)");
  say(run, "  7  energ(2)              8 ratio");
  say(run, "  9  kinet -energ(3)      10 energ(5)");
  say(run, " 11  work of load vector");
}

// First non-blank line of the console; stops at the end of input.
std::string answer_line(HistoryRun& run, const char* waiting_for) {
  std::string line;
  // Blank lines are passed over, so the caller can count on at least one character that is neither
  // blank nor tab. At the end of input stop throws, which keeps the loop from spinning on a closed
  // console.
  do {
    if (!read_line(run, line)) stop(run, std::string("End of input while waiting for ") + waiting_for);
  } while (line.find_first_not_of(" \t") == std::string::npos);
  return line;
}

}  // namespace

// The file is read once into a flat buffer, and each pass of the lower loop then writes one table
// from it. A batch run returns after one table, which lets continue_stages call again for the next
// stage file. A menu run leaves only by an exception.
void energies(HistoryRun& run) {
  if (!run.energy_available) not_available(run, 4, " Sorry Energies information not available");
  const long long NV = run.NV;
  std::vector<double>& buf = run.value_buffer;
  buf.clear();
  long long n = 0;
  {
    RecordInput& in = run.input[3];
    for (long long r = 0;; ++r) {
      // An output record is the abscissa followed by NV values, all 8-byte reals: NV = 11 makes 96
      // bytes.
      if (!next_output_record(run, in, 8 * static_cast<std::size_t>(NV + 1))) break;
      // Counting from 0 keeps the first record whatever the frequency: 3 keeps records 0, 3, 6 and
      // so on. A frequency of 0 does not reach this division, since run_history turns it into the
      // status file.
      if (r % run.frequency == 0) {
        buf.insert(buf.end(), in.values().begin(), in.values().end());
        ++n;
      }
    }
    // With no row kept, a file cut in its first output stops the run, while one that simply ends
    // goes on with n = 0.
    if (n == 0) refuse_cut_head(run, in);
  }
  for (;;) {
    long long s = run.identifier;
    if (run.batch) {
      // The bound is NV, the number of values in a row, because s indexes the buffer below.
      if (s < 1 || s > NV)
        stop(run, "Energy SELECTION must be 1..11 : " + std::to_string(s) + ", file " + run.input[3].name() +
                      " holds " + std::to_string(NV));
    } else {
      for (;;) {
        run.out() << format_list(" Number of steps READs =", n);
        selection_menu(run);
        say(run, " make a selection (1i) or 0 to stop ");
        std::string line = answer_line(run, "the selection");
        if (!read_free_int(line, s))
          stop(run, "Input conversion error: the selection \"" + rtrim(line) + "\" is not an integer");
        if (s == 0) throw RunEnd{};
        if (s >= 1 && s <= NV) break;
        say(run, "ERROR !!!  SELECTION greater than 11 ");
        beep(run);
      }
      say(run, " Enter output file name (a12) ");
      std::string name;
      if (!read_line(run, name)) stop(run, "End of input while waiting for a file name");
      run.ARCH = rtrim(name.substr(0, 15));
    }
    auto table = open_table(run, run.stage_counter != 0);
    // Rows of later stages are appended under the first title. The test on 11 guards ENERGY_NAMES,
    // as NV comes from the run and may be larger. Title style 0 leaves the text empty.
    if (run.stage_counter == 0 && s <= 11) {
      std::string t;
      if (run.title_style == 1)
        t = format_edit(
            "'#    number of points ', I5, /, '#   ', A14, ' - time', /, "
            "'#    t i m e       v a l u e'",
            n, ENERGY_NAMES[s - 1]);
      else if (run.title_style == 2)
        t = format_edit(
            "'title = \"Energy Plot \"', /, 'VARIABLES = \"', A, '\", \"', A, '\"', /, "
            "'ZONE T= \"', A, '\"  I= ', I5, '  F=POINT'",
            run.abscissa_word(), ENERGY_NAMES[s - 1], "ONE", n);
      table_write(run, *table, t);
    }
    std::vector<double> row(2);
    for (long long r = 0; r < n; ++r) {
      // Row r begins at r * (NV + 1). With NV = 11, r = 2 and s = 3 the abscissa is buf[24] and
      // the value buf[27].
      row[0] = buf[r * (NV + 1)];
      row[1] = buf[r * (NV + 1) + s];
      table_write(run, *table, format_edit("7E16.8", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
    say(run, " Do you want DATA for another value  Y/N    a(1)");
    for (;;) {
      std::string line = answer_line(run, "the answer Y/N");
      // Here S counts as yes, unlike in LEEDAT, where it stops. Any other letter is passed over
      // and the next line is read without a new prompt.
      char a = line[line.find_first_not_of(" \t")];
      if (a == 'y' || a == 'Y' || a == 's' || a == 'S') break;
      if (a == 'n' || a == 'N') throw RunEnd{};
    }
  }
}

}  // namespace history
