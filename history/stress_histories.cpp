// Stress histories of one element set (the S block).
#include <ostream>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

// Reads the outputs of a set: a time record, then one record of NSTRE reals per point. Output
// r is kept when r is a multiple of the frequency; an incomplete output is dropped.
long long read_set_outputs(HistoryRun& run, RecordInput& in, const StressSet& s,
                           std::vector<double>& buf) {
  // Leaves buf with rows of equal length, 1 + NREQS * NSTRE reals, which is what lets the caller
  // reach a point by offset.
  buf.clear();
  std::vector<double> output;
  long long kept = 0;
  for (long long r = 0;; ++r) {
    output.clear();
    if (!next_output_record(run, in, 8)) break;
    output.push_back(in.values()[0]);
    bool complete = true;
    for (int p = 0; p < s.NREQS && complete; ++p) {
      if (!next_output_record(run, in, 8 * static_cast<std::size_t>(s.NSTRE))) {
        complete = false;
        break;
      }
      // Outputs that the frequency skips are read in full as well, since the file is read record
      // by record and the next time record comes after the last point.
      output.insert(output.end(), in.values().begin(), in.values().end());
    }
    // Reading ends here for good: this output was cut short, so there is no later one to go on
    // with.
    if (!complete) break;
    if (r % run.frequency == 0) {
      buf.insert(buf.end(), output.begin(), output.end());
      ++kept;
    }
  }
  // Output 0 is kept whenever it is whole, so this case means that no complete output was found.
  if (kept == 0) refuse_cut_head(run, in);
  return kept;
}

// Returns the position of the set from 0, though the user counts from 1. A batch run takes the
// first set without asking. There must be at least one set, otherwise no answer would be in range.
int choose_set(HistoryRun& run) {
  const int nsets = static_cast<int>(run.sets.size());
  if (run.batch || nsets == 1) return 0;
  for (;;) {
    say(run, " Enter the element set to use (i2) ");
    std::string line;
    // Lines of blanks, tabs and commas count as no answer and are passed over.
    do {
      if (!read_line(run, line)) stop(run, "End of input while waiting for the element set");
    } while (line.find_first_not_of(" \t,") == std::string::npos);
    long long k = 0;
    // Text that is not an integer stops the run, while an integer out of range just brings up the
    // list of sets and the question again.
    if (!read_free_int(line, k)) stop(run, "Input conversion error: the element set \"" +
                                           rtrim(line) + "\" is not an integer");
    if (k >= 1 && k <= nsets) return static_cast<int>(k - 1);
    for (const StressSet& s : run.sets)
      run.out() << format_edit("A7, I7, 2X, A", ELTY(s.ETYPE), s.NREQS, rtrim(s.SNAME));
  }
}

// The component must already be checked against NSTRE, as m - 1 indexes the names directly. A
// style other than 1 or 2 gives an empty text.
std::string stress_titles(HistoryRun& run, const StressSet& s, long long n) {
  const long long P = run.identifier, m = run.component;
  const std::string word = run.abscissa_word();
  if (run.title_style == 1) {
    if (m != 0)
      return format_edit(
          "'#    Number of points ', I5, /, '# G-P [', I5, '] Component:[', I2, ']', /, "
          "'#    ', A10, 5X, A5",
          n, P, m, word, s.VNAME[m - 1]);
    // '# ', A10, 5X, 10(A5, 8X): the line ends after the last name.
    std::string t = format_edit(
        "'#    Number of points ', I5, /, '# G-P [', I5, '] Component:[ All ]', /, '# ', A10, 5X",
        n, P, word);
    // Removes the new line that ends the laid-out text, so that the component names continue on
    // the line of the abscissa word.
    t.pop_back();
    for (std::size_t j = 0; j < s.VNAME.size(); ++j) {
      // Ten names go on a line: with 12 components the last two start a second line. A name of 5
      // and a gap of 8 take 13 columns, the width of a value in the table of all components.
      if (j > 0) t += j % 10 == 0 ? "\n" : "        ";
      t += field_a(5, s.VNAME[j]);
    }
    return t + "\n";
  }
  if (run.title_style != 2) return std::string();
  std::string t = format_edit("'title = \"Plot for Gauss-Point ', I6, '\"'", P);
  std::vector<std::string> names{" \"" + word + "\""};
  if (m != 0)
    names.push_back(" \"" + s.VNAME[m - 1] + "\"");
  else
    for (const std::string& v : s.VNAME) names.push_back(" \"" + v + "\"");
  t += format_edit("'VARIABLES =  ', 10(A)", names);
  return t + format_edit("'ZONE T= \"', A, '\"  I= ', I5, '  F=POINT'", "ONE", n);
}

}  // namespace

// The set is chosen and read once; the loop then writes tables from the buffer, so changing the
// set takes a new call.
void stresses(HistoryRun& run) {
  if (run.sets.empty()) not_available(run, 7, " Sorry no stresses to plot ");
  const int k = choose_set(run);
  // A reference into run.sets, so that vector must not grow or shrink while the tables are
  // written.
  const StressSet& s = run.sets[k];
  std::vector<double>& buf = run.value_buffer;
  const long long n = read_set_outputs(run, run.set_input[k], s, buf);
  const long long width = 1 + static_cast<long long>(s.NREQS) * s.NSTRE;
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps READs       =", n);
      run.out() << format_list(" Number of stresses in each gauss point=", s.NSTRE);
      say(run, " Gauss points where stresses are known ");
      run.out() << format_edit("10I7", s.NGRQS);
      say(run, " Stress components ");
      std::string line;
      for (int j = 0; j < s.NSTRE; ++j) {
        line += format_edit("I2, ':', A5", j + 1, s.VNAME[j]);
        // Takes off the new line of the single entry, so that up to ten entries share a line.
        line.pop_back();
        if (j % 10 == 9 || j + 1 == s.NSTRE) {
          run.out() << line << "\n";
          line.clear();
        } else {
          line += " ";
        }
      }
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             " Choose G-point, stress component (2i) & file_name  ");
    }
    if (run.component < 0) run.component = -run.component;
    // Zero gets past this test and asks for all components.
    if (run.component > s.NSTRE) {
      if (run.batch)
        stop(run, " Component greater than NSTRE : " + std::to_string(run.component) + ", file " +
                      run.set_input[k].name() + " holds " + std::to_string(s.NSTRE) + " per point");
      say(run, "ERROR !!! Component greater than NSTRE ");
      beep(run);
      continue;
    }
    // The identifier is looked up among the point numbers in NGRQS; the position found, not the
    // number, locates the values.
    long long j = -1;
    for (int q = 0; q < s.NREQS; ++q)
      if (s.NGRQS[q] == run.identifier) {
        j = q;
        break;
      }
    if (j < 0) {
      const std::string what = std::to_string(run.identifier) + not_in(run.set_input[k]);
      if (run.batch) stop(run, "Element not in list: " + what);
      say(run, "ERROR !!! Element not in list: " + what);
      beep(run);
      continue;
    }
    auto table = open_table(run, run.stage_counter != 0);
    if (run.stage_counter == 0) table_write(run, *table, stress_titles(run, s, n));
    const long long m = run.component;
    std::vector<double> row;
    for (long long r = 0; r < n; ++r) {
      const double* out = buf.data() + r * width;
      // Skips the time and the points before: with 6 components, position 2 starts at out + 13.
      const double* point = out + 1 + j * s.NSTRE;
      row.assign(1, out[0]);
      if (m != 0) {
        row.push_back(point[m - 1]);
        table_write(run, *table, format_edit("7E16.8", row));
      } else {
        // Eleven values to a line leave room for the abscissa and ten components, which is why
        // this case has a narrower format than the single component.
        row.insert(row.end(), point, point + s.NSTRE);
        table_write(run, *table, format_edit("11E13.5", row));
      }
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

}  // namespace history
