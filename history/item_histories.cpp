// Histories of items that are not nodes: total contact forces per pair (F), drawbead forces (B)
// and the volume and pressure of follower-load sets (P).
#include <ostream>

#include "history_run.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace history {

using veldran::format_edit;
using veldran::format_list;

namespace {

// One output of an item file: the time record, then one record per item; false when the file
// ends before or inside any of them.
bool read_output(HistoryRun& run, RecordInput& in, const ItemHeader& h, std::vector<double>& out) {
  // Builds one output in out as a flat row, the time first and then ncomp reals for each item in
  // file order. The row is usable only when true comes back, because a file that ends part way
  // leaves a shortened row behind.
  out.clear();
  if (!next_output_record(run, in, 8)) return false;
  // Just the first real of the time record is kept, so the item values start at index 1.
  out.push_back(in.values()[0]);
  for (int i = 0; i < h.count; ++i) {
    if (!next_output_record(run, in, 8 * static_cast<std::size_t>(h.ncomp))) return false;
    // The callers find an item by offset, which holds only as long as each item record adds ncomp
    // reals.
    out.insert(out.end(), in.values().begin(), in.values().end());
  }
  return true;
}

// Keeps output r when r is a multiple of the frequency; returns the number kept.
long long read_kept_outputs(HistoryRun& run, RecordInput& in, const ItemHeader& h,
                            std::vector<double>& buf) {
  // Outputs are gathered in a separate vector and copied over when whole, so a cut last output
  // never shifts the rows in buf. The frequency must not be zero, as it divides r.
  buf.clear();
  std::vector<double> output;
  long long kept = 0;
  for (long long r = 0; read_output(run, in, h, output); ++r)
    if (r % run.frequency == 0) {
      // With a frequency of 3, outputs 0, 3 and 6 are kept; the ones between are still read, to
      // move the file forward.
      buf.insert(buf.end(), output.begin(), output.end());
      ++kept;
    }
  // Output 0 meets any frequency, so nothing kept means that not even the first output could be
  // read whole.
  if (kept == 0) refuse_cut_head(run, in);
  return kept;
}

// Lays out three comment lines, each slash in the edit list starting a new one. Both
// contact_forces and drawbead_forces use it, so a change of wording shows in both tables.
std::string force_titles(long long n, long long item, long long d) {
  return format_edit(
      "'# Contact Forces , number of points', I5, /, '# Surface[', I3, '] Dir [', I1, ']', /, "
      "'#   T I M E     F O R C E'",
      n, item, d);
}

}  // namespace

// Unlike the other item tables, this one averages the outputs between kept times instead of
// skipping them. The averages are built once, then each pass of the lower loop writes one table
// from them: a single one in batch, one per answer otherwise.
void contact_forces(HistoryRun& run) {
  const ItemHeader& h = run.pairs;
  if (h.count == 0) not_available(run, 8, " Sorry TOT-FOR. information not available");
  const long long f = run.frequency;
  const std::size_t width = static_cast<std::size_t>(h.count) * h.ncomp;
  // TIM(k) and C(., ., k): one averaged output per slot.
  std::vector<double> TIM;
  std::vector<double> C;
  std::vector<double> B;
  RecordInput& in = run.input[7];
  // Should refuse_cut_head return, TIM stays empty, n is 0 and the tables get no data rows.
  if (!read_output(run, in, h, B)) {
    refuse_cut_head(run, in);
  } else {
    // The first output is a row of its own, not averaged; the intervals of f outputs start after
    // it.
    TIM.push_back(B[0]);
    C.insert(C.end(), B.begin() + 1, B.end());
    double t0 = TIM[0], a = 0.0;
    long long q = 0;
    // Holds the running weighted sums of the current interval, while a holds the sum of their
    // weights and q the number of the output being read.
    std::vector<double> slot(width, 0.0);
    for (;;) {
      ++q;
      if (!read_output(run, in, h, B)) break;
      const double t = B[0];
      // t0 + a is the time reached so far, so dt is the step since the previous output: t0 = 0, a
      // = 2 and t = 3 give 1.
      const double dt = t - t0 - a;
      for (std::size_t i = 0; i < width; ++i) {
        // The first output is stored without a weight; the second brings the step by which both
        // are multiplied. With f = 2, forces 4 and 6 at times 1 and 2 after a start at 0 give (4 +
        // 6) * 1 = 10, and a = 2 makes the row 5.
        if (q == 1)
          slot[i] = B[1 + i];
        else if (q == 2)
          slot[i] = (slot[i] + B[1 + i]) * dt;
        else
          slot[i] = slot[i] + B[1 + i] * dt;
      }
      // Both of the first two outputs were weighted with this dt, so a must count it twice to
      // match the sum in slot.
      if (q == 2) a = dt;
      a = a + dt;
      // With a frequency of 1 this holds after each output, and the row is the output as read.
      if (q % f == 0) {
        TIM.push_back(t);
        // With a zero span the sums are kept as they are rather than divided by zero.
        if (f >= 2 && a != 0.0)
          for (double& v : slot) v /= a;
        C.insert(C.end(), slot.begin(), slot.end());
        t0 = t0 + a;
        a = 0.0;
        // The next output becomes the first of its interval and overwrites slot, which therefore
        // needs no clearing.
        q = 0;
      }
    }
    // The outputs ended inside an interval: its row carries the time of its last output; a
    // single output stands as read, several give their mean over the span.
    if (a > 0.0) {
      TIM.push_back(t0 + a);
      // q was raised before the read that failed, so slot holds q - 1 outputs.
      if (q - 1 >= 2)
        for (double& v : slot) v /= a;
      C.insert(C.end(), slot.begin(), slot.end());
    }
  }
  const long long n = static_cast<long long>(TIM.size());
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps Read  =", n);
      run.out() << format_list(" Number of dof per node=", h.ncomp);
      say(run, " Surfaces with known Total forces ");
      for (int p = 0; p < h.count; ++p)
        run.out() << format_edit("I7, ' =', A", h.index[p], h.names[p]);
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             " Enter Surface Number ,Direction (2I) & file_name ");
    }
    // The sign of the direction is dropped and the result stored back in run. Zero is refused
    // here, where drawbead_forces takes it as all directions.
    long long d = run.component < 0 ? -run.component : run.component;
    run.component = d;
    if (d == 0 || d > h.ncomp) {
      if (run.batch)
        stop(run, " DOF greater than NDIME : " + std::to_string(d) + ", file " + in.name() + " holds " +
                      std::to_string(h.ncomp) + " per pair");
      say(run, "ERROR !!! DOF greater than NDIME ");
      beep(run);
      continue;
    }
    // The user gives the number listed in h.index, not a position; p becomes the position that C
    // is laid out by. The first match wins.
    long long p = -1;
    for (int i = 0; i < h.count; ++i)
      if (h.index[i] == run.identifier) {
        p = i;
        break;
      }
    if (p < 0) {
      if (run.batch) stop(run, "Surface not in list: " + std::to_string(run.identifier) + not_in(in));
      say(run, "ERROR !!! Surface not in list");
      beep(run);
      continue;
    }
    auto table = open_table(run, run.stage_counter != 0);
    if (run.stage_counter == 0) {
      if (run.title_style == 1)
        table_write(run, *table, force_titles(n, run.identifier, d));
      else if (run.title_style == 2)
        table_write(run, *table,
                    format_edit("'title = \"Contact Force on Pair ', I3, '\"', /, "
                                "'VARIABLES = \"', A, '\" \"Force-', I1, '\"', /, "
                                "'ZONE T= \"', A, '\"  I= ', I5, '  F=POINT'",
                                run.identifier, run.abscissa_word(), d, "ONE", n));
    }
    std::vector<double> row(2);
    for (long long i = 0; i < n; ++i) {
      row[0] = TIM[i];
      // C holds no times, so no 1 is added for one. With 3 pairs of 3 components, row 2, pair
      // position 1 and direction 2 give 18 + 3 + 1 = 22.
      row[1] = C[i * width + p * h.ncomp + d - 1];
      table_write(run, *table, format_edit("7E16.8", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

// Keeps every frequency-th output without averaging and picks a drawbead by its position from 1,
// not by a number from the file. Component 0 writes all components side by side.
void drawbead_forces(HistoryRun& run) {
  const ItemHeader& h = run.drawbeads;
  if (h.count == 0) not_available(run, 9, " Sorry DBD-FOR. information not available");
  // This buffer belongs to run and other tables fill it too; the read below clears it first.
  std::vector<double>& buf = run.value_buffer;
  const long long n = read_kept_outputs(run, run.input[8], h, buf);
  const long long width = 1 + static_cast<long long>(h.count) * h.ncomp;
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps read  =", n);
      run.out() << format_list(" Number of dof per node=", h.ncomp);
      say(run, " Lines with known Drawbeads forces ");
      for (int j = 0; j < h.count; ++j)
        run.out() << format_edit("I7, 2X, A", j + 1, h.names[j]);
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             " Input DrawBead Number and DOF (2i)  & file_name  ");
    }
    if (run.component < 0) run.component = -run.component;
    const long long d = run.component, j = run.identifier;
    if (d > h.ncomp) {
      if (run.batch)
        stop(run, " DOF greater than NDIME : " + std::to_string(d) + ", file " + run.input[8].name() + " holds " +
                      std::to_string(h.ncomp) + " per drawbead");
      say(run, "ERROR !!! DOF greater than NDIME ");
      beep(run);
      continue;
    }
    if (j < 1 || j > h.count) {
      if (run.batch)
        stop(run, "Drawbead not in list: " + std::to_string(j) + not_in(run.input[8]));
      say(run, "ERROR !!! Drawbead not in list");
      beep(run);
      continue;
    }
    auto table = open_table(run, run.stage_counter != 0);
    table_write(run, *table, force_titles(n, j, d));
    std::vector<double> row;
    for (long long r = 0; r < n; ++r) {
      const double* out = buf.data() + r * width;
      // Skips the time and the earlier drawbeads: number 2 with 3 components starts at out + 4.
      const double* line = out + 1 + (j - 1) * h.ncomp;
      row.assign(1, out[0]);
      if (d != 0)
        row.push_back(line[d - 1]);
      else
        row.insert(row.end(), line, line + h.ncomp);
      table_write(run, *table, format_edit("7E16.8", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

// Each set holds ncomp values per output, of which 1 is titled volume and 2 pressure. One value
// goes into a table, so zero does not mean all here.
void pressure_volume(HistoryRun& run) {
  const ItemHeader& h = run.volsets;
  if (h.count == 0) not_available(run, 10, " Sorry PRESSURE & VOLUME info. not available");
  std::vector<double>& buf = run.value_buffer;
  const long long n = read_kept_outputs(run, run.input[9], h, buf);
  const long long width = 1 + static_cast<long long>(h.count) * h.ncomp;
  for (;;) {
    if (!run.batch) {
      run.out() << format_list(" Number of steps READs =", n);
      say(run, " Load sets with volume history ");
      for (int j = 0; j < h.count; ++j)
        run.out() << format_edit("I5, ': ', A", j + 1, rtrim(h.names[j]));
      LEEDAT(run, run.identifier, run.component, run.ARCH,
             " Load set & (1=volume or 2=pressure) & file_name  ");
    }
    if (run.component < 0) run.component = -run.component;
    const long long v = run.component, j = run.identifier;
    if (v == 0 || v > h.ncomp || j < 1 || j > h.count) {
      if (run.batch)
        stop(run, " DOF or SET invalid : set " + std::to_string(j) + ", value " + std::to_string(v) + "; file " +
                      run.input[9].name() + " holds " + std::to_string(h.count) + " sets of " +
                      std::to_string(h.ncomp) + " values");
      say(run, "ERROR !!! DOF or SET invalid ");
      beep(run);
      continue;
    }
    auto table = open_table(run, run.stage_counter != 0);
    // A value above 2 that ncomp still admits gets its rows without a heading.
    if (v == 1)
      table_write(run, *table, format_edit("'# Load case[', I3, '] ', /, '#   T I M E     V O L U M E'", j));
    else if (v == 2)
      table_write(run, *table,
                  format_edit("'# Load case[', I3, '] ', /, '#   T I M E     P R E S S U R E'", j));
    std::vector<double> row(2);
    for (long long r = 0; r < n; ++r) {
      row[0] = buf[r * width];
      // With 2 sets of 2 values the width is 5, so r = 1, j = 2 and v = 2 give 5 + 1 + 2 + 1 = 9,
      // the last real of that output.
      row[1] = buf[r * width + 1 + (j - 1) * h.ncomp + v - 1];
      table_write(run, *table, format_edit("7E16.8", row));
    }
    close_table(run, std::move(table));
    if (run.batch) return;
  }
}

}  // namespace history
