/*
 * Turns the command line into the settings of a run and opens its first files. BEGINP collects the
 * arguments from argv or coman.dat, takes a single one as the data file or else classifies them
 * all and applies them in order, and then settles the names derived from other arguments. Only
 * after these checks does it delete old results, open unit 5 and print the banner, so a refused
 * command line never reaches the deletion. Refusals write their text and throw FatalStop. NUMBER,
 * INTTOCH and REMBLN are text helpers that BEGINP does not use.
 */
#include "run/startup.hpp"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <ostream>

#include "driver/screen_report.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/number_text.hpp"
#include "input/old_files.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

// The limits hold for both sources of arguments: a longer argument is cut to 128 characters, while
// a tenth one is refused on the command line and left unread in coman.dat.
constexpr int kMaxArgs = 9;
constexpr std::size_t kArgLength = 128;

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// First four characters, upper-cased and blank-padded.
std::string key4(const std::string& arg) {
  std::string k = upper(arg.substr(0, 4));
  k.resize(4, ' ');
  return k;
}

void write_lines(std::ostream* out, const std::vector<std::string>& lines) {
  if (!out) return;
  for (const auto& l : lines) *out << l << '\n';
  out->flush();
}

// Usage text (after a line with one blank) to the console, and to the log when it is open;
// then the run ends.
[[noreturn]] void refuse_with_usage(C_INPUT& c, bool to_log) {
  std::vector<std::string> lines = {" "};
  const auto& u = usage_lines();
  lines.insert(lines.end(), u.begin(), u.end());
  write_lines(c.console, lines);
  if (to_log) write_lines(c.log, lines);
  throw veldran::FatalStop("usage");
}

[[noreturn]] void refuse(C_INPUT& c, const std::vector<std::string>& lines) {
  write_lines(c.console, lines);
  write_lines(c.log, lines);
  // The last line becomes the exception text, so lines must not be empty and should end with the
  // message.
  throw veldran::FatalStop(lines.back());
}

// The integer value of a KEY=value argument; a value that is no integer stops the run with a
// message naming the argument (the log is not open yet).
long long argument_number(C_INPUT& c, const std::string& arg) {
  const std::string key = upper(arg.substr(0, 4));
  const std::string value = arg.size() > 4 ? rtrim_copy(arg.substr(4)) : std::string();
  // Leading blanks and one sign are accepted; a blank inside the value is refused, and so is a
  // sign without digits.
  std::size_t i = value.find_first_not_of(' ');
  bool good = i != std::string::npos;
  long long v = 0;
  bool neg = false;
  if (good && (value[i] == '-' || value[i] == '+')) neg = value[i++] == '-';
  good = good && i < value.size();
  for (; good && i < value.size(); ++i) {
    // Testing v before taking the next digit keeps the product far inside long long however many
    // digits follow. 2147483648 gets through the loop and is caught by the range test after it,
    // with either sign.
    if (value[i] < '0' || value[i] > '9' || v > INT_MAX) {
      good = false;
      break;
    }
    v = v * 10 + (value[i] - '0');
  }
  if (!good || v > INT_MAX)
    refuse(c, {" ERROR: the value of " + key + " is not a number: \"" + value + "\" (" +
                   key + " takes an integer)"});
  return neg ? -v : v;
}

std::string cut_at(const std::string& s, const std::string& stops) {
  // Cuts at the first stop character found, so model.v2.dat cut at a dot gives model.
  const auto p = s.find_first_of(stops);
  return p == std::string::npos ? s : s.substr(0, p);
}

}  // namespace

const std::vector<std::string>& usage_lines() {
  static const std::vector<std::string> lines = {
      " The PROGRAM should be executed with the following statement:",
      " exe_name [param] [INP=]file1 [OUT=gname] [FRQ=num1] [RSF=file2]",
      "           [MEM=num2] [FRS=num3] CHK ",
      " * param : Is either \"NEW\" or \"RES\" or \"NST\" or \"LST\". (default=NEW)",
      " * file1 : Is the DATA input filename (no default).",
      "           It should be composed of <GenericName>.<ext>",
      " * file2 : Is the restart filename (necessary only IF \"RES\" or \"NST\"",
      "           is used). It should be composed of <GenericName>.<ext>",
      "           If <ext> is unknown the extension \"rsf\" can be used.",
      " * gname : Is the filename for output. (default=generic_name)",
      " * num1  : Is an INTEGER number for restart dump frequency in minutes.",
      "           (default=30)(Negative value for number of time steps frequency)",
      " * num2  : Is an INTEGER number for MEMory option (default=4).",
      " * CHK   : If this word is present data file is checked.",
      " Parameters may be in any order and",
      " key words can be written either in lower or uppercase letters.",
      " The following shorthand version may also be used:",
      " exec_name  file1",
      "  where all the above defaults apply",
  };
  return lines;
}

const std::vector<std::string>& help_lines() {
  static const std::vector<std::string> lines = {
      "Usage: tarsk [NEW|RES|NST|LST] [INP=]model.dat [OUT=name] [FRQ=n] [RSF=dump] [MEM=n] [FRS=n] [CHK]",
      "       tarsk model.dat     (a new run with the defaults)",
      "       tarsk               (the arguments are read one a line from coman.dat)",
      "The explicit dynamic solver: runs the strategies of a data file.",
      "  NEW  a new run (default)         RES  resume from the dump RSF=name_sN.00k",
      "  NST  a new strategy from a dump  LST  resume from the dump that name.rsf names",
      "  OUT=name  base name of the results (default: the data file's name before the first '.')",
      "  FRQ=n     restart dump every n minutes of CPU time, every -n steps when negative (default 30)",
      "  MEM=n     size of the work lists (n < 1000: n x 262144 entries)",
      "  FRS=n     steps between the step lines of the console (default 1250)",
      "  CHK       only check the data file; no results are kept",
      "Reads:  the data file and the files its @file records include; RES/NST/LST the restart dump.",
      "Writes: name.deb (log, with the message of a stop), name.rsn (listing), name.rpt (report),",
      "        name_sN.f17 (mesh, nodal results), name_sN.f16 (point results), name_sN.p11 ... p70,",
      "        .ctc, .vol (histories for the history program), name_sN.f18/.fc4/.fw4 (contact),",
      "        name_sN.tim (timing), name_sN.001 ... (restart dumps) and name.rsf (the last dump);",
      "        N is the strategy number. Exit status 0 after a normal end, 1 after a stop.",
      "Reference: docs/tarsk.md",
  };
  return lines;
}

int NUMBER(C_INPUT& c, std::string_view text) {
  const std::string s = rtrim_copy(text);
  std::size_t i = s.find_first_not_of(' ');
  if (i == std::string::npos) RUNEN2(c, "Empty number string.");
  bool neg = false;
  if (s[i] == '-' || s[i] == '+') {
    neg = s[i] == '-';
    ++i;
  }
  long long v = 0;
  int digits = 0;
  // A blank ends the number here, so 12 34 reads as 12; argument_number refuses such a value.
  for (; i < s.size() && s[i] != ' '; ++i) {
    if (s[i] < '0' || s[i] > '9' || v > INT_MAX)
      RUNEN2(c, "String cannot be converted into an integer.");
    v = v * 10 + (s[i] - '0');
    ++digits;
  }
  // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
  if (digits == 0 || v > static_cast<long long>(INT_MAX) + (neg ? 1 : 0))
    RUNEN2(c, "String cannot be converted into an integer.");
  return static_cast<int>(neg ? -v : v);
}

std::string INTTOCH(int n, int width) {
  const bool neg = n < 0;
  // The sign is taken off the text instead of negating n, which would overflow for INT_MIN.
  std::string digits = std::to_string(n);
  if (neg) digits.erase(0, 1);
  const int sign = neg ? 1 : 0;
  // The sign counts toward the width: in width 3, -5 gives -05 and 7 gives 007, while 1234 keeps
  // its four digits.
  if (width > 0 && static_cast<int>(digits.size()) + sign < width)
    digits.insert(0, static_cast<std::size_t>(width - sign) - digits.size(), '0');
  return (neg ? "-" : "") + digits;
}

// Packs the nonblank characters among the first 30 to the left and keeps the length of text: a b c
// becomes abc followed by two blanks. Anything past the first 30 characters ends up blank.
void REMBLN(std::string& text) {
  const std::size_t n = std::min<std::size_t>(30, text.size());
  std::string kept;
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] != ' ') kept += text[i];
  std::string out(text.size(), ' ');
  std::copy(kept.begin(), kept.end(), out.begin());
  text = out;
}

void BEGINP(Tarsk& t, const std::vector<std::string>& argv) {
  C_INPUT& c = t.c_input;
  RunStart& st = t.start;
  // What an earlier call may have left is reset first, as the code below sets only what the
  // arguments mention.
  st = RunStart{};
  t.ctrl.MEM = 13000000;
  c.CHECK_RUN = false;
  c.DATA_FILE_NAME.clear();
  c.BASE_NAME.clear();
  c.RSF_NAME.clear();
  bool miss_input = true, miss_output = true, miss_restart = true, lst = false;

  // Collect the arguments.
  std::vector<std::string> args;
  if (argv.size() <= 1) {
    std::ifstream in("coman.dat");
    if (!in) refuse_with_usage(c, false);
    std::string line;
    while (static_cast<int>(args.size()) < kMaxArgs && std::getline(in, line)) {
      // The carriage return is dropped so that a file with CR LF line ends gives the same
      // arguments. Blank lines do not count toward the limit.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      line = rtrim_copy(line.substr(0, 256));
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      args.push_back(line.substr(0, kArgLength));
    }
  } else {
    if (argv.size() - 1 > static_cast<std::size_t>(kMaxArgs)) refuse_with_usage(c, false);
    for (std::size_t i = 1; i < argv.size(); ++i)
      args.push_back(rtrim_copy(argv[i].substr(0, std::min(argv[i].size(), kArgLength))));
  }
  // Copied before NEW, RES and NST are put in upper case below, so the report shows the letters as
  // they were given.
  st.args = args;

  if (args.size() == 1) {
    const std::string& a = args[0];
    c.DATA_FILE_NAME = key4(a) == "INP=" ? a.substr(4) : a;
    c.BASE_NAME = cut_at(c.DATA_FILE_NAME, ".");
    miss_input = miss_output = miss_restart = false;
    // A lone argument must be a data file, so CHK or RES by itself ends with the usage text. The
    // test accepts .dat in either case and anywhere in the name.
    if (upper(c.DATA_FILE_NAME).find(".DAT") == std::string::npos) refuse_with_usage(c, false);
  } else {
    // The first pass gives each argument a kind: 1 for the run modes, 2 to 9 for the keys in table
    // order (FRQ= has index 2 and becomes 4), 100 for a bare file name and 0 for an unknown key. A
    // malformed argument ends the run here, before any setting has been applied.
    std::vector<int> kind(args.size(), 0);
    static const char* const keys[8] = {"INP=", "OUT=", "FRQ=", "RSF=", "MEM=", "FRS=", "LST ", "CHK "};
    for (std::size_t i = 0; i < args.size(); ++i) {
      std::string& a = args[i];
      const std::string k = key4(a);
      if (k == "NEW " || k == "RES " || k == "NST ") {
        kind[i] = 1;
        a = upper(a);
        continue;
      }
      // Without an equals sign, or with nothing after the key, an argument passes only as a name
      // with a dot or as LST or CHK; OUT= alone is refused.
      if (a.find('=') == std::string::npos || a.size() <= 4) {
        if (a.find('.') != std::string::npos)
          kind[i] = 100;
        else if (k != "LST " && k != "CHK ")
          refuse_with_usage(c, false);
      }
      for (int j = 0; j < 8; ++j)
        if (k == keys[j]) {
          kind[i] = j + 2;
          break;
        }
    }
    // The second pass applies the arguments from left to right, so a repeated key keeps its last
    // value.
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      const std::string rest = a.size() > 4 ? a.substr(4) : std::string();
      switch (kind[i]) {
        case 1:
          if (a.substr(0, 3) == "NEW") {
            st.STRATEGY_CODE = "NEW   ";
          } else if (a.substr(0, 3) == "RES") {
            st.STRATEGY_CODE = "RESTAR";
            if (lst) refuse(c, {"ERROR: \"RES\" and \"LST\" can't be defined simultaneously."});
          } else {
            st.STRATEGY_CODE = "NSTRA0";
          }
          break;
        case 2:
          c.DATA_FILE_NAME = rest;
          miss_input = false;
          break;
        case 3:
          c.BASE_NAME = rest;
          miss_output = false;
          break;
        case 4: {
          const long long n = argument_number(c, a);
          // Minutes become seconds, while a step count keeps its negative sign: 30 gives 1800 and
          // -500 stays -500.
          st.FRQ = n > 0 ? 60 * n : n;
          break;
        }
        case 5:
          c.RSF_NAME = rest;
          miss_restart = false;
          break;
        case 6: {
          const long long n = argument_number(c, a);
          // The memory option sizes work lists: a size must be positive.
          if (n <= 0) refuse(c, {" ERROR: the MEMory option must be a positive integer (MEM=" + rtrim_copy(rest) + ")"});
          // MEM=4 gives 4 * 262144 = 1048576 entries, while values from 1000 on are taken as the
          // entry count itself.
          t.ctrl.MEM = n >= 1000 ? n : n * 262144LL;
          break;
        }
        case 7: {
          const int n = static_cast<int>(argument_number(c, a));
          // Step lines are written every FRS steps: the interval divides the step count.
          if (n <= 0) refuse(c, {" ERROR: the step-line interval must be a positive integer (FRS=" + rtrim_copy(rest) + ")"});
          st.FRS = n;
          break;
        }
        case 8:
          lst = true;
          if (st.STRATEGY_CODE == "RESTAR")
            refuse(c, {"ERROR: \"RES\" and \"LST\" can't be defined simultaneously."});
          break;
        case 9:
          c.CHECK_RUN = true;
          break;
        case 100:
          c.DATA_FILE_NAME = a;
          miss_input = false;
          break;
        default:
          // A keyword the program does not know is not silently dropped.
          if (c.console)
            *c.console << " WARNING: unknown argument \"" << a << "\" is ignored (tarsk --help lists the arguments)\n";
          break;
      }
    }
  }

  // Decided only after all arguments are read, since OUT= may stand before or after the file name.
  if (miss_output) {
    c.BASE_NAME = cut_at(c.DATA_FILE_NAME, " .");
    miss_output = false;
  }
  // This needs the base name, so it follows the default above. What name holds after the call is
  // taken as the dump to resume from, as with RES; a blank name makes it a new run.
  if (lst) {
    std::string name = c.BASE_NAME;
    OPENFI(c, 63, name);
    if (!rtrim_copy(name).empty()) {
      c.RSF_NAME = rtrim_copy(name);
      st.STRATEGY_CODE = "RESTAR";
      miss_restart = false;
    } else {
      st.STRATEGY_CODE = "NEW   ";
    }
    lst = false;
  }
  // Both messages can appear before the usage text, so two omissions show in one attempt.
  if (miss_input && c.console) *c.console << " ERROR: no input file name has been given\n";
  if (st.STRATEGY_CODE == "RESTAR" || st.STRATEGY_CODE == "NSTRA0") {
    if (miss_restart && c.console) *c.console << " ERROR: no restart file name has been given\n";
  } else {
    miss_restart = false;
  }
  if (miss_input || miss_restart) refuse_with_usage(c, true);
  if (c.BASE_NAME.find("_s") != std::string::npos || c.BASE_NAME.find("_S") != std::string::npos) {
    // The results are named BASE_s1..., so the base name must not hold "_s" itself.
    const bool from_data_file = c.BASE_NAME == cut_at(c.DATA_FILE_NAME, " .");
    refuse(c, {" ", "", " OUTput base filename must not include substring  _s  please modify",
               " (the base name " + c.BASE_NAME +
                   (from_data_file ? " is the data file's name: OUT=name gives the run another)"
                                   : " is the one OUT= gives)")});
  }

  std::string a0 = argv.empty() ? std::string() : upper(argv[0]);
  // The whole upper-cased argv[0] is searched, so a directory containing the word matches too.
  st.banner_word = a0.find("QUENDAR") != std::string::npos ? "Quendar " : " VELDRAN";
  // The working copy is named after the banner word (its blanks dropped, so that the file
  // name does not begin with a blank).
  std::string w = st.banner_word;
  w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
  c.WORK_COPY_NAME = w + ".dat";

  // A fatal stop with timing ends the total timer and writes the timing table.
  c.fatal_timing_report = [&t] {
    TIMING(t.clock, 19, 2);
    write_timing_table(t.c_input, t.clock);
  };
  // Old results are removed only for a new run, and before the files below are opened, so that
  // nothing opened there is deleted.
  if (st.STRATEGY_CODE == "NEW   ") DEL_OLD_FILES(c, 1);
  c.defer_listing = rtrim_copy(st.STRATEGY_CODE).substr(0, 3) != "NEW";
  OPENFI(c, 5);

  // NST is announced as a restart too; only NEW counts as BEGINP.
  const std::string task = st.STRATEGY_CODE == "NEW   " ? "BEGINP" : "RESTAR";
  SCREIN(c, t.clock, task, st.CPUREF, st.banner_word);
  WRTRPT(c, t.clock, task, static_cast<int>(st.args.size()), st.args);
  const std::vector<std::string> wait =
      c.CHECK_RUN
          ? std::vector<std::string>{"*** CHECKING DATA INPUT FILE FOR FATAL ERRORS. PLEASE WAIT ...", ""}
          : std::vector<std::string>{"*** PLEASE WAIT FOR THE PRELIMINARY CALCULATIONS TO BE COMPLETED ...", ""};
  write_lines(c.console, wait);
  for (const auto& l : wait) put_line(c, c.log, l);
}

}  // namespace tarsk
