// Main program of the converter: banner, configuration, run name and frequency, the stage
// and continuation files of a tarsk run, and the output steps of each file.
#include "driver/converter.hpp"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "driver/prompts.hpp"
#include "gauss/gauss_points.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/help.hpp"
#include "veldran/list_directed.hpp"
#include "writers/ascii_post.hpp"
#include "writers/fvi_header.hpp"
#include "writers/nodal_results.hpp"
#include "writers/post_library.hpp"
#include "writers/tecplot_files.hpp"

namespace morvtojux {

// The flush makes the prompt visible before the program waits. A null keyboard or the end of input
// stops the run, so the menus that repeat their question cannot loop forever.
std::string read_answer_line(Morvtojux& m, const char* what) {
  m.console->flush();
  std::string line;
  if (m.keyboard == nullptr || !std::getline(*m.keyboard, line))
    stop_run(m, std::string("ERROR: end of input while waiting for ") + what);
  // Lines ending in CR LF keep the CR after getline; it would otherwise become part of a file
  // name.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Takes the digits before the first blank, within the first 20 characters: "12 7" gives 12. A sign
// is not a digit, so "-2" stops the run, whereas read_frequency accepts it.
int NUMBER(Morvtojux& m, std::string_view text) {
  std::int64_t value = 0;
  for (std::size_t i = 0; i < text.size() && i < 20; ++i) {
    const char c = text[i];
    if (c == ' ') {
      if (i == 0) stop_run(m, "ERROR: Empty number string.");
      break;
    }
    const std::string shown(veldran::trim_right(text));
    if (c < '0' || c > '9') stop_run(m, "ERROR:String cannot be converted into an integer: " + shown);
    value = 10 * value + (c - '0');
    // Testing after each digit keeps the 64-bit value far from overflow.
    if (value > INT32_MAX) stop_run(m, "ERROR:String cannot be converted into an integer: " + shown);
  }
  if (text.empty()) stop_run(m, "ERROR: Empty number string.");
  return static_cast<int>(value);
}

std::string CH(int n) {
  // Beyond 999 every digit is kept, so that no file number repeats an earlier one.
  const long long a = n < 0 ? -static_cast<long long>(n) : n;
  // Pads to three digits and drops the sign: 5 gives "005", 1234 stays "1234".
  std::string digits = std::to_string(a);
  return digits.size() < 3 ? std::string(3 - digits.size(), '0') + digits : digits;
}

// Here the sign is kept and ndig counts digits alone: -7 with ndig 3 gives "-007". With ndig 0
// nothing is padded. Widening to 64 bits first lets the smallest int be negated.
std::string INTTOCH(int i, int ndig) {
  const bool neg = i < 0;
  std::string digits = std::to_string(neg ? -static_cast<std::int64_t>(i) : static_cast<std::int64_t>(i));
  if (ndig > 0 && static_cast<int>(digits.size()) < ndig) digits.insert(0, static_cast<std::size_t>(ndig) - digits.size(), '0');
  return neg ? "-" + digits : digits;
}

bool StepCounter::select(double vstep, int freq) {
  // A value within 0.01 percent of the one just before it is a repeat and is not counted. After an
  // unrelated value, with freq 2, 1.0 counts as first, 1.00005 is a repeat, and 2.0 counts as
  // second and is selected. Values of zero or less skip the test, as it divides by vstep, and
  // repeat then keeps its last state.
  if (vstep > 0.0) repeat = std::fabs(previous - vstep) / vstep < 0.0001;
  previous = vstep;
  if (repeat) return false;
  ++counted;
  // freq must be at least 1 for the remainder to be defined; run_stages sees to that.
  return counted % freq == 0;
}

void write_banner(std::ostream& out) {
  const std::string pad33(33, ' '), pad16(16, ' ');
  out << "\n\n\n\n\n\n\n" << pad33 << "V E L D R A N\n\n \n"
      << pad33 << "version: " << " 1.0.0" << '\n'
      << pad33 << "date:  " << "13.08.10" << '\n'
      << "\n\n\n"
      << pad16 << "        EXPLICIT NONLINEAR DYNAMIC ANALYSIS\n\n"
      << pad16 << "                      by the\n\n"
      << pad16 << "               Finite Element Method\n\n"
      << pad16 << "*** Post Processing ....\n";
}

// Frequency typed at the keyboard: the first item of the first non-blank line.
int read_frequency(Morvtojux& m) {
  for (;;) {
    const std::string line = read_answer_line(m, "the frequency");
    const std::string_view t = veldran::trim(line);
    // Blank lines are passed over without a new prompt.
    if (t.empty()) continue;
    // The item ends at a blank, comma, slash or tab, so "5,3" gives 5.
    const std::size_t end = t.find_first_of(" ,/\t");
    const std::string_view item = t.substr(0, end);
    std::size_t i = 0;
    bool neg = false;
    if (!item.empty() && (item[0] == '-' || item[0] == '+')) {
      neg = item[0] == '-';
      i = 1;
    }
    std::int64_t v = 0;
    // An empty item or a lone sign has no digit left at i and is refused.
    bool ok = i < item.size();
    for (; i < item.size() && ok; ++i) {
      if (item[i] < '0' || item[i] > '9') ok = false;
      else v = 10 * v + (item[i] - '0');
      if (v > INT32_MAX) ok = false;
    }
    if (!ok) stop_run(m, "ERROR: the frequency must be a whole number: " + std::string(item));
    // A negative result is possible here; run_stages raises it to 1.
    return static_cast<int>(neg ? -v : v);
  }
}

// What the given name covers: run goes through the stages from _s1 and their continuations, stage
// takes one stage with its continuations, continuation takes a single file.
enum class RunNameKind { run, stage, continuation };

// Asks whether the step is converted: 1 yes, 2 no, 3 all, 4 end of the file.
int ask_step(Morvtojux& m, int step) {
  // The heading prints LSTEP and VSTEP, so step_loop must have set them for this step before
  // asking.
  const POST_MODEL& d = m.model;
  std::ostream& out = *m.console;
  if (d.KANAL == 1)
    veldran::write_edit(out, "/, /, /, 5X, 'Results for Step Number:', I8, '  at ', A10, E14.5, /, /", step, d.LSTEP,
                        d.VSTEP);
  else
    veldran::write_edit(out, "/, /, /, 5X, 'Results for Step Number:', I8, '  for Load Factor:', E12.5, /, /", step,
                        d.VSTEP);
  // The menu comes back until the first character is a known answer. An empty line is read as a
  // blank, which matches none.
  for (;;) {
    const std::string pad(15, ' ');
    out << pad << "  load this step     ==> 1 (Yes)\n"
        << pad << "do NOT load the step ==> 2 (No) \n"
        << pad << "load all the steps   ==> 3 (All)\n"
        << pad << "end                  ==> 4 (End)\n";
    const std::string line = read_answer_line(m, "the answer to the step menu");
    switch (line.empty() ? ' ' : line[0]) {
      case 'y': case 'Y': case '1': return 1;
      case 'n': case 'N': case '2': return 2;
      case 'a': case 'A': case '3': return 3;
      case 'e': case 'E': case '4': return 4;
      default: break;
    }
  }
}

// The steps of the open stage file.
void step_loop(Morvtojux& m, int freq, bool batch) {
  POST_MODEL& d = m.model;
  // The counter and the answer "all" belong to one file: the next stage or continuation starts
  // counting afresh and asks again.
  StepCounter counter;
  bool all = batch;
  int step = 0;
  while (read_step_header(m, step)) {
    switch (d.KSTEP) {
      case 'T': d.LSTEP = "Time Step "; break;
      case 'D': d.LSTEP = "Disp. Step"; break;
      case 'C': d.LSTEP = "Curve Val."; break;
      case 'L':
        d.LSTEP = "Load Anal.";
        // A load step takes its own number as value, before the number is cut to six digits below,
        // so the counter compares the full numbers.
        d.VSTEP = step;
        break;
      default: stop_run(m, "ERROR: Unknown load step condition.");
    }
    // Called for each step, converted or not, because the frequency is counted here.
    const bool selected = counter.select(d.VSTEP, freq);
    step %= 1000000;
    bool convert = false;
    if (selected) {
      int answer = all ? 1 : ask_step(m, step);
      // Ending here leaves the rest of this file unread, and run_stages goes on to the next file.
      if (answer == 4) break;
      if (answer == 3) all = true;
      convert = answer != 2;
    }
    // The nodal values are read for passed-over steps too, since the next header lies behind them.
    READVA(m);
    if (d.LEOF) break;
    if (convert) {
      veldran::write_list(*m.console, " Processing results for ", d.LSTEP, d.VSTEP);
      // Gauss results are read before the nodal results are written, so an end of file here still
      // leaves the step wholly unwritten.
      read_gauss_step(m);
      // A result file that ends inside the step leaves the step incomplete: none of it is
      // written. The contact and wear records are read after the nodal results are written,
      // so their files are measured first (reading to the end names the cut).
      if (!d.LEOF && !contact_step_whole(m)) {
        skip_contact_step(m);
        d.LEOF = true;
      }
      if (d.LEOF) break;
      WRIDVA(m);
      if (m.config.CONTA.on("PRESS") || m.config.CONTA.on("GAPS")) PRESNO(m);
      if (m.config.CONTA.on("WEAR")) WEARIN(m);
      write_gauss_results(m);
    } else {
      veldran::write_list(*m.console, " Step over results for ", d.LSTEP, d.VSTEP);
      // A passed-over step must move the result, contact and wear files on together; otherwise the
      // next converted step would be paired with older contact values.
      GAUSSN(m);
      skip_contact_step(m);
    }
    if (d.LEOF) break;
  }
}

// Turns a failed open into false, so the caller decides whether the file is optional, as with
// ".fc4", or required, as with ".f17". The reader is left closed.
bool open_result_file(veldran::RecordReader& r, const std::string& file) {
  try {
    r.open(file);
    return true;
  } catch (const veldran::RecordError&) {
    r.close();
    return false;
  }
}

void write_stage_mesh(Morvtojux& m, const std::string& fname) {
  m.post.tool_in_force = m.config.TOOL;
  switch (m.config.TOOL) {
    case TOOL_F: FGVMESH(m, fname); break;
    case TOOL_B:
    case TOOL_A:
      // TOOL_A goes the way of TOOL_B, and tool_in_force says so while the configuration keeps
      // TOOL_A.
      m.post.tool_in_force = TOOL_B;
      JUXBINMESH(m, fname);
      break;
    case TOOL_G: JUXMESH(m, fname); break;
    case TOOL_T: TECMESH(m, fname); break;
    default: break;
  }
}

// The files a stage's conversion wrote, by tool.
void note_stage_files(const Morvtojux& m, const std::string& fname, std::vector<std::string>& written) {
  switch (m.config.TOOL) {
    case TOOL_B:
    case TOOL_A:
    case TOOL_G:
      // An empty mesh name means that there is no separate mesh file to list.
      if (!m.post.mesh_name.empty()) written.push_back(m.post.mesh_name);
      written.push_back(m.post.results_name);
      break;
    case TOOL_T:
      // The list gives the file numbered 000 and, once ISTEP is above 0, the last name as the end
      // of a range.
      written.push_back(fname + "l" + CH(0) + ".dat" +
                        (m.tecplot.ISTEP > 0 ? " to " + m.tecplot.out_name : std::string()));
      break;
    case TOOL_F: written.push_back(fname + ".fvi"); break;
    default: break;
  }
}

const char* const kHelpText =
    "Usage: morvtojux [RUN [FREQ]]   (asks for what is not given)\n"
    "The results converter: turns the result files of a tarsk run into post-processor files.\n"
    "  RUN   the run's base name (RUN_s1, RUN_s2, ... are converted), or one stage RUN_sN,\n"
    "        or one continuation file RUN_sN_rmK\n"
    "  FREQ  convert every FREQ-th output step (default 1); with RUN alone it asks per step\n"
    "Reads:  mrv.cfg (from this folder, else the file MORVTOJUX_CFG names, else beside the program),\n"
    "        RUN_sN.f17 and .f16 (mesh and results), .f18/.fc4/.fw4 (contact), .dbl (drawbeads).\n"
    "Writes: by the tool of mrv.cfg, B RUN_sN.post.bin (gzip, the default); A and G\n"
    "        RUN_sN.post.msh and RUN_sN.post.res; T RUN_sNl000.dat, RUN_sNl001.dat, ... (Tecplot);\n"
    "        F RUN_sN.fvi. The last lines name the files written.\n"
    "Exit status 0 after a normal end, 1 after a stop (which leaves no file of its stage) or when\n"
    "        a result file ends inside a record (the whole steps before it are written).\n"
    "Reference: docs/morvtojux.md\n";

int run_stages(Morvtojux& m, const std::vector<std::string>& args) {
  std::ostream& out = *m.console;
  // Help is answered before the configuration is read, so it works without one.
  if (veldran::help_requested(args)) {
    out << kHelpText;
    out.flush();
    return 0;
  }
  std::vector<std::string>& written = m.stage_files.done;
  m.stage_files.side = true;
  write_banner(out);
  RDCONF(m.config, out, m.exe_dir);
  m.model.VSTEP = 0.0;
  // args[0] is not counted, so nargs is the number of arguments the user gave.
  const int nargs = static_cast<int>(args.size()) - 1;

  std::string name;
  if (nargs <= 0) {
    out << " Enter input FILE name (WithOUT extension) \n";
    name = read_answer_line(m, "the file name");
  } else {
    name = args[1];
  }
  name = std::string(veldran::trim_right(name));
  if (name.size() > 256) stop_run(m, "ERROR: the name " + name + " is longer than 256 characters");
  RunNameKind kind = RunNameKind::run;
  // "_rm" is looked for first because a continuation such as RUN_s1_rm2 contains "_s" as well.
  if (name.rfind("_rm") != std::string::npos) kind = RunNameKind::continuation;
  else if (name.rfind("_s") != std::string::npos) kind = RunNameKind::stage;

  int freq = 0;
  if (nargs <= 1) {
    out << " Enter Frequency to read from files \n";
    freq = read_frequency(m);
  } else {
    // The added blank gives NUMBER its end mark, and an empty argument is then refused as a
    // leading blank.
    freq = NUMBER(m, std::string(veldran::trim_right(args[2])) + " ");
  }
  // StepCounter::select takes a remainder by freq, so 0 must not get through.
  if (freq < 1) freq = 1;

  // j is the stage and k the number of its files opened so far. With s1, s1_rm1 and s2 present the
  // names tried are s1, s1_rm1, s1_rm2 (absent, so j = 2 and k = 0), s2, s2_rm1 (absent) and s3,
  // whose absence ends the loop.
  int j = 1, k = 0;
  for (;;) {
    std::string stage = kind == RunNameKind::run ? name + "_s" + INTTOCH(j, 0) : name;
    std::string fname = kind != RunNameKind::continuation && k > 0 ? stage + "_rm" + INTTOCH(k, 0) : stage;
    if (fname.size() > 256) stop_run(m, "ERROR: the file name " + fname + " is longer than 256 characters");
    if (!open_result_file(m.f16, fname + ".f16")) {
      // A file the user named directly must exist; further continuations of a stage may be absent
      // and simply end the search.
      if (kind == RunNameKind::continuation || (kind == RunNameKind::stage && k == 0))
        stop_run(m, "file " + fname + ".f16  not found");
      if (kind == RunNameKind::stage) break;
      if (k > 0) {
        ++j;
        k = 0;
        continue;
      }
      // Running out of stages is the normal end, except at the first one, where nothing would have
      // been converted.
      if (j == 1) stop_run(m, "file " + name + "_s1.f16  not found");
      break;
    }
    veldran::write_list(out, fname, " opened to be post-processed");
    ++k;
    // Once the ".f16" exists its ".f17" is required, since the model head is read next.
    if (!open_result_file(m.f17, fname + ".f17")) stop_run(m, "ERROR: cannot open file '" + fname + ".f17'");
    // The contact tables are sized by NPOIN and their segments read by NDIME, so the model head
    // has to come first.
    read_model_head(m, fname);
    open_contact_files(m, fname);
    std::fill(m.model.LWRIT.begin(), m.model.LWRIT.end(), 0);
    write_stage_mesh(m, fname);
    // With both name and frequency given, the steps are converted without asking.
    step_loop(m, freq, nargs >= 2);
    veldran::write_list(out, " End of Results-File Found for this stage found");
    if (m.config.TOOL == TOOL_B || m.config.TOOL == TOOL_A) close_library_files(m);
    if (m.config.TOOL == TOOL_G) close_ascii_files(m);
    // The output files are closed before they are committed. A stop earlier in the loop leaves no
    // file of this stage, as the help text promises.
    commit_stage_files(m);
    if (m.config.TOOL == TOOL_T) remove_later_step_files(m);
    note_stage_files(m, fname, written);
    if (kind == RunNameKind::continuation) break;
  }
  out << "\n\n     " << "           *** End of Post Processing ! ***" << "\n\n";
  for (const std::string& w : written) out << " Written: " << w << '\n';
  m.f16.close();
  m.f17.close();
  // Files cut inside a record (a solver killed, or still writing): what they hold whole is
  // written, and the status says that the run was not converted to its end.
  if (!m.cut.empty())
    veldran::write_list(out, "ERROR: file " + m.cut + ": the steps from there on are not converted");
  out.flush();
  // A file cut inside a record gives status 1 even though the whole steps before the cut were
  // written.
  return m.cut.empty() ? 0 : 1;
}

// Record errors not handled by open_result_file, such as those of a damaged file, end here as an
// ordinary stop with their own message.
int MAIN__(Morvtojux& m, const std::vector<std::string>& args) {
  try {
    return run_stages(m, args);
  } catch (const veldran::RecordError& e) {
    stop_run(m, std::string("ERROR: ") + e.what());
  }
}

}  // namespace morvtojux
