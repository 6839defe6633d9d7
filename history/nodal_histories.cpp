// Nodal histories: displacements, contact forces, velocities, accelerations and temperatures
// (HISTD) and internal forces (the L block).
#include <ostream>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

// Component words, 0 = all.
std::string COMPO(long long c) {
  // Each word is three characters long, to fill the A3 field of the titles; blanks are part of the
  // words and also end up in the Tecplot variable names.
  static const char* const words[7] = {"ALL", " X ", " Y ", " Z ", " Al", " Be", " Ga"};
  if (c >= 0 && c <= 6) return words[c];
  // A component beyond the table is shown by its number in a field of the same width.
  return field_i(3, c);
}

// Reads the records of a nodal file: the abscissa and `values` reals each; keeps record 1 and
// then every frequency-th one. Returns the number of kept records.
long long read_steps(HistoryRun& run, RecordInput& in, long long values, std::vector<double>& buf) {
  // In these files one record holds a whole step, the abscissa and the values of all nodes, so
  // there is no inner loop over nodes as in the item files.
  buf.clear();
  long long kept = 0, read = 0;
  const long long width = 1 + values;
  for (;;) {
    // The size asked for covers the abscissa and all values, since the callers index up to width -
    // 1 in each row. A record that fails ends the reading and leaves buf with whole rows.
    if (!next_output_record(run, in, 8 * static_cast<std::size_t>(width))) break;
    // read starts at 0, so a frequency of 4 keeps records 1, 5 and 9. It must not be zero.
    if (read % run.frequency == 0) {
      buf.insert(buf.end(), in.values().begin(), in.values().end());
      ++kept;
    }
    ++read;
  }
  // The first whole record is kept whatever the frequency, so zero here means there was none.
  if (kept == 0) refuse_cut_head(run, in);
  return kept;
}

void write_labels(HistoryRun& run, const std::vector<int>& labels) {
  run.out() << format_edit("10I7", labels);
}

// Turns a node label into its position from 0, which is also the position of its block of values
// in a record. Returns -1 for an unknown label and the first position for a repeated one.
long long find_label(const std::vector<int>& labels, long long id) {
  for (std::size_t k = 0; k < labels.size(); ++k)
    if (labels[k] == id) return static_cast<long long>(k);
  return -1;
}

std::string zone_line(long long n) {
  return format_edit("'ZONE T= \"', A, '\"  I= ', I5, '  F=POINT'", "ONE", n);
}

// A list of Tecplot variable names: the names are given with their quotes, `per_line` to a
// line, and the line ends after the last one.
std::string variables_line(const std::string& list, const std::vector<std::string>& quoted) {
  return format_edit(list, quoted);
}

// Style 1 gives comment lines, style 2 a Tecplot header, and other styles an empty text. The
// component must already be free of its sign and within ncomp.
std::string nodal_titles(HistoryRun& run, char letter, const std::string& kind_name, long long n,
                         long long ncomp) {
  const long long id = run.identifier, c = run.component;
  const std::string word = run.abscissa_word();
  if (run.title_style == 1) {
    if (letter == 'C')
      return format_edit(
          "'# Contact Forces , number of points', I5, /, '# node[', I3, '] Dir [', A3, ']', /, "
          "'# ', A10, 4X, A",
          n, id, COMPO(c), word, kind_name);
    // Temperatures name their component by number, while the other kinds show a direction word
    // from COMPO.
    if (letter == 'T')
      return format_edit(
          "'# Temperatures  , number of points', I5, /, '# node[', I5, '] dof [', I1, ']', /, "
          "'# ', A10, 4X, A",
          n, id, c, word, kind_name);
    return format_edit(
        "'#    number of points ', I5, /, '# node[', I5, '] Dir [', A3, ']', /, '# ', A10, 4X, A",
        n, id, COMPO(c), word, kind_name);
  }
  if (run.title_style != 2) return std::string();
  // Each laid-out piece ends with its own new line, so the pieces are simply joined.
  std::string t = format_edit("'title = \"Plot for node ', I6, '\"'", id);
  if (c != 0) {
    t += format_edit("'VARIABLES = \"', A, '\", \"', A, '\"'", rtrim(word), kind_name + COMPO(c));
  } else {
    // With component 0 the table has one column per component after the abscissa, and Tecplot
    // needs a name for each: 3 components make 4 names, in the order of the columns.
    std::vector<std::string> names{"\"" + rtrim(word) + "\""};
    for (long long j = 1; j <= ncomp; ++j) names.push_back("\"" + kind_name + COMPO(j) + "\"");
    t += variables_line("'VARIABLES =  ', 7(A)", names);
  }
  return t + zone_line(n);
}

// Same styles as nodal_titles, but components are named F-1, F-2 and so on instead of by direction
// words.
std::string internal_force_titles(HistoryRun& run, long long n, long long ncomp) {
  const long long id = run.identifier, c = run.component;
  if (run.title_style == 1)
    return format_edit(
        "'#    number of points ', I5, /, '# node[', I5, '] tens[', I1, ']', /, "
        "'#    t i m e     s t r e s s'",
        n, id, c);
  if (run.title_style != 2) return std::string();
  std::string t = format_edit("'title = \"Plot for node ', I6, '\"'", id);
  // The leading blank of each name separates it from the one before, as the edit list adds none.
  std::vector<std::string> names{" \"" + run.abscissa_word() + "\""};
  if (c != 0)
    names.push_back(" \"F-" + std::to_string(c) + "\"");
  else
    for (long long j = 1; j <= ncomp; ++j) names.push_back(" \"F-" + std::to_string(j) + "\"");
  t += variables_line("'VARIABLES =  ', 10(A)", names);
  return t + zone_line(n);
}

// Any letter not listed counts as temperature. The list has to agree with kind_of, or a table
// would carry the name of another quantity.
std::string kind_name_of(char letter) {
  switch (letter) {
    case 'D': return "Displacement";
    case 'C': return "Contact_Forces";
    case 'V': return "Velocity";
    case 'A': return "Acceleration";
    default: return "Temperature";
  }
}

// The numbers count from 1 and, less one, index both run.nodal and run.input; status_file relies
// on the same places, for example input[4] for velocities.
int kind_of(char letter) {
  switch (letter) {
    case 'D': return 1;
    case 'C': return 3;
    case 'V': return 5;
    case 'A': return 6;
    default: return 11;
  }
}

}  // namespace

// Reads the file of one kind once, then writes a table for each node and component asked for. A
// bad answer stops a batch run, while an interactive user is asked again.
void HISTD(HistoryRun& run, char letter) {
  const int kind = kind_of(letter);
  const NodalHeader& h = run.nodal[kind - 1];
  const std::string name = kind_name_of(letter);
  if (h.count == 0) not_available(run, kind, " Sorry " + name + " information not available");
  const long long n = h.ncomp, P = h.count;
  std::vector<double> buf;
  const long long kept = read_steps(run, run.input[kind - 1], P * n, buf);
  const long long width = 1 + P * n;
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps reads =", kept);
      run.out() << format_list(" Number of dof per node=", n);
      say(run, " Nodes where " + name + " are known ");
      write_labels(run, h.labels);
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             "Choose a node a degree of freedom (2i) & file_name");
    }
    // Zero passes both this line and the next test, and means all components.
    if (run.component < 0) run.component = -run.component;
    if (run.component > n) {
      if (run.batch)
        stop(run, " DOF greater than Number of components : " + std::to_string(run.component) + ", file " +
                      run.input[kind - 1].name() + " holds " + std::to_string(n) + " per point");
      say(run, " ERROR !!! DOF greater than Number of components ");
      beep(run);
      continue;
    }
    // Node 0 has no special meaning here, unlike in internal_forces.
    const long long k = find_label(h.labels, run.identifier);
    if (k < 0) {
      if (run.batch)
        stop(run, "Node not in list: " + std::to_string(run.identifier) + not_in(run.input[kind - 1]));
      say(run, "ERROR!! Node not in list");
      beep(run);
      continue;
    }
    auto table = open_table(run, run.stage_counter != 0);
    if (run.stage_counter == 0)
      table_write(run, *table, nodal_titles(run, letter, name, kept, n));
    std::vector<double> row;
    for (long long j = 0; j < kept; ++j) {
      const double* rec = buf.data() + j * width;
      row.assign(1, rec[0]);
      // The abscissa sits at rec[0] and node k starts at 1 + k * n. For k = 2, n = 3 and component
      // 2 the value is at 1 + 6 + 1 = 8.
      if (run.component != 0)
        row.push_back(rec[1 + k * n + run.component - 1]);
      else
        row.insert(row.end(), rec + 1 + k * n, rec + 1 + (k + 1) * n);
      table_write(run, *table, format_edit("7E15.7", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

// Works like HISTD on the second nodal file, with one addition: node 0 asks for the sum over all
// nodes of the file.
void internal_forces(HistoryRun& run) {
  const NodalHeader& h = run.nodal[1];
  if (h.count == 0) not_available(run, 2, " Sorry INT-FOR. information not available");
  const long long n = h.ncomp, P = h.count;
  std::vector<double>& buf = run.value_buffer;
  const long long kept = read_steps(run, run.input[1], P * n, buf);
  const long long width = 1 + P * n;
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps READs =", kept);
      run.out() << format_list(" Number of dof per node=", n);
      say(run, " Nodes where forces are known ");
      write_labels(run, h.labels);
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             "Choose a node a degree of freedom (2i) & file_name");
    }
    if (run.component < 0) run.component = -run.component;
    if (run.component > n) {
      if (run.batch)
        stop(run, " DOF greater than NDOFT : " + std::to_string(run.component) + ", file " + run.input[1].name() +
                      " holds " + std::to_string(n) + " per point");
      say(run, "ERROR !!! DOF greater than NDOFT ");
      beep(run);
      continue;
    }
    // Stays -1 when the sum is asked for, and the row loop tells the two cases apart by it. An
    // unknown label also gives -1, so it must be turned away before that loop.
    long long k = -1;
    if (run.identifier != 0) {
      k = find_label(h.labels, run.identifier);
      if (k < 0) {
        if (run.batch)
          stop(run, "Node not in list: " + std::to_string(run.identifier) + not_in(run.input[1]));
        say(run, "ERROR !!! Node not in list");
        beep(run);
        continue;
      }
    }
    auto table = open_table(run, run.stage_counter != 0);
    if (run.stage_counter == 0) table_write(run, *table, internal_force_titles(run, kept, n));
    const long long c = run.component;
    std::vector<double> row;
    for (long long j = 0; j < kept; ++j) {
      const double* rec = buf.data() + j * width;
      row.assign(1, rec[0]);
      if (k >= 0) {
        if (c != 0)
          row.push_back(rec[1 + k * n + c - 1]);
        else
          row.insert(row.end(), rec + 1 + k * n, rec + 1 + (k + 1) * n);
      } else {
        // Starts from zero for each row, because the sum runs over the nodes of one step and not
        // over time.
        std::vector<double> SUMF(n, 0.0);
        for (long long p = 0; p < P; ++p)
          for (long long d = 0; d < n; ++d) SUMF[d] += rec[1 + p * n + d];
        // With 2 nodes of 2 components, a record of t, 1, 2, 3, 4 gives the sums 4 and 6. All
        // components are summed even when just one is written.
        if (c != 0)
          row.push_back(SUMF[c - 1]);
        else
          row.insert(row.end(), SUMF.begin(), SUMF.end());
      }
      table_write(run, *table, format_edit("7E16.8", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

}  // namespace history
