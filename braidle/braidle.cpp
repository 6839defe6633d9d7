#include "braidle.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <functional>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>

#include <unistd.h>

#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/free_format_reader.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/help.hpp"

namespace braidle {

namespace {

// A stop of the run after its message was written.
[[noreturn]] void stop_run() { throw veldran::FatalStop("braidle stopped"); }

std::string rtrim(const std::string& s) { return std::string(veldran::trim_right(s)); }

std::string upcase(std::string s) {
  veldran::to_upper_in_place(s);
  return s;
}

void usage(std::ostream& out) {
  out << " \n"
      << " The PROGRAM must be executed after the history program and \n"
      << " should be executed with the following statement:\n"
      << "   exe_name IFX=input_file_1 IFY=input_file_2 [OUT=output_file]\n"
      << " * input_file_1 : is the name of the file that contains the data of x-axis\n"
      << " * input_file_2 : is the name of the file that contains the data of y-axis\n"
      << " * output_file : is the result filename\n"
      << " Files names must include extension.\n";
}

[[noreturn]] void incorrect_parameters(std::ostream& out) {
  out << "   *** INCORRECT INPUT PARAMETERS ***\n\n\n";
  usage(out);
  stop_run();
}

[[noreturn]] void incorrect_file_parameters(std::ostream& out) {
  out << "\n"
      << "     *****************************************************\n"
      << "     * Incorrect input file parameters has been detected *\n"
      << "     *****************************************************\n";
  usage(out);
  stop_run();
}

bool is_key(const std::string& p) {
  std::string k = upcase(p.substr(0, 4));
  return k == "IFX=" || k == "IFY=" || k == "OUT=";
}

std::string read_text_line(std::istream& in, std::string& line, bool& got) {
  got = static_cast<bool>(std::getline(in, line));
  if (got && !line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > 1024) line.resize(1024);
  return line;
}

// Keyed lines of a parameter file.
std::vector<std::string> parameter_file(const std::string& name, std::ostream& out) {
  std::ifstream in(name);
  if (!in) {
    usage(out);
    stop_run();
  }
  std::vector<std::string> keyed;
  std::string line;
  bool got = true;
  for (;;) {
    read_text_line(in, line, got);
    if (!got) break;
    if (rtrim(line).empty()) continue;
    if (is_key(line)) {
      // More keyed lines than the three roles is a wrong parameter file.
      if (keyed.size() == 3) incorrect_file_parameters(out);
      keyed.push_back(line);
    } else {
      if (keyed.empty()) break;
      incorrect_file_parameters(out);
    }
  }
  if (keyed.empty()) {
    out << " ERROR: Empty parameter file!!!\n";
    stop_run();
  }
  return keyed;
}

}  // namespace

bool read_two_reals(const std::string& line, double& a, double& b) {
  bool given = false;
  veldran::FreeFormatReader reader([&](std::string& record) {
    if (given) return false;
    given = true;
    record = line;
    return true;
  });
  double t = 0.0, v = 0.0;
  if (reader.read(t, v) != veldran::ReadStatus::ok || reader.values_read() != 2) return false;
  a = t;
  b = v;
  return true;
}

double printed_half_unit(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t,");
  if (i == std::string::npos) return 0.0;
  const std::size_t end = std::min(line.find_first_of(" \t,/", i), line.size());
  const std::string tok = line.substr(i, end - i);
  if (tok.find('*') != std::string::npos) return 0.0;  // a repeat count: no single printed value
  std::size_t k = 0;
  if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) ++k;
  int decimals = 0;
  bool digits = false, point = false;
  for (; k < tok.size(); ++k) {
    const char c = tok[k];
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits || k >= tok.size()) return 0.0;
  // The exponent: a letter E or D with an optional sign, or a sign alone (three-digit exponents).
  if (tok[k] == 'E' || tok[k] == 'e' || tok[k] == 'D' || tok[k] == 'd') ++k;
  else if (tok[k] != '+' && tok[k] != '-') return 0.0;
  int sign = 1;
  if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) sign = tok[k++] == '-' ? -1 : 1;
  if (k >= tok.size()) return 0.0;
  int exponent = 0;
  for (; k < tok.size(); ++k) {
    if (tok[k] < '0' || tok[k] > '9' || exponent > 1000) return 0.0;
    exponent = 10 * exponent + (tok[k] - '0');
  }
  return 0.5 * std::pow(10.0, sign * exponent - decimals);
}

bool same_abscissa(const HDATA& x, const HDATA& y) {
  const double tx = x.t, ty = y.t;
  if (tx == 0.0 && ty == 0.0) return true;
  const double d = std::fabs(ty - tx);
  if (d / (std::fabs(tx) + std::fabs(ty)) < 1e-10) return true;
  // The same output printed with 7 digits in one table and 8 in the other differs by up to half
  // a unit of the coarser table's last digit; distinct outputs of one table differ by a whole unit.
  const double h = std::max(x.th, y.th);
  return h > 0.0 && d <= h * (1.0 + 1e-9);
}

std::string prepare_name(const std::string& name) {
  if (name.find(':') != std::string::npos || (!name.empty() && name[0] == '/')) return name;
  return "./" + name;
}

namespace {

std::string shown(const std::string& file) { return file.empty() ? std::string("(input)") : file; }

// True when the line begins as a number does: a digit, or a sign or point before one, or the
// NaN or infinity of a program's output.
bool begins_as_number(const std::string& line) {
  std::size_t i = line.find_first_not_of(" \t,");
  if (i == std::string::npos) return true;  // a blank line is no title either
  if (line[i] == '+' || line[i] == '-') ++i;
  const std::string word = upcase(line.substr(i, 3));
  if (word == "NAN" || word == "INF") return true;
  if (i < line.size() && line[i] == '.') ++i;
  return i < line.size() && line[i] >= '0' && line[i] <= '9';
}

}  // namespace

bool RDDATA(std::istream& in, std::vector<HDATA>& list, TableTexts& texts, std::ostream& out,
            const std::string& file) {
  std::string line;
  bool got = true;
  int titles = 0;
  long number = 0;
  for (;;) {
    read_text_line(in, line, got);
    if (!got) break;
    ++number;
    if (!line.empty() && line[0] == '#') {
      ++titles;
      const std::string trimmed = rtrim(line);
      if (titles == 2) {
        texts.info = trimmed.size() > 1 ? trimmed.substr(1) : std::string();
      } else if (titles == 3) {
        // 1-based positions on the line padded with blanks.
        std::size_t y = trimmed.find("Y:");
        const long P = y == std::string::npos ? 0 : static_cast<long>(y) + 1;
        const long last = static_cast<long>(trimmed.size());
        long Q = 0;
        for (long i = P + 3; i <= last; ++i)
          if (trimmed[i - 1] == '"') {
            Q = i - (P + 3) + 1;
            break;
          }
        std::string name;
        for (long i = P + 2; i <= P + 2 + Q; ++i)
          name += i <= last ? trimmed[i - 1] : ' ';
        texts.name = name;
      }
      continue;
    }
    HDATA rec;
    if (!read_two_reals(line, rec.t, rec.v)) {
      out << "\nERROR: Invalid data has been found.\n\n";
      // A line of words is a title of another style; a line that begins as a number holds a
      // value that is malformed or no finite number. The line itself, and where, come last.
      if (!begins_as_number(line))
        out << "Only lines that begin with \"#\" are read as titles: write the table without titles or with\n"
            << "GnuPlot titles (history's title style 0 or 1).\n";
      out << "File " << shown(file) << ", line " << number << ": " << rtrim(line.substr(0, 80)) << "\n";
      return false;
    }
    rec.th = printed_half_unit(line);
    list.push_back(rec);
  }
  if (list.empty()) {
    out << "\nERROR: File without data.\n\n";
    out << "File " << shown(file) << " holds no line of data\n";
    return false;
  }
  return true;
}

long COMBDATA(HDATA_DB& db, std::ostream& out) {
  std::size_t i = 0, j = 0;
  bool warned = false;
  long count = 0;
  while (i < db.x.size() && j < db.y.size()) {
    const double tx = db.x[i].t, ty = db.y[j].t;
    if (same_abscissa(db.x[i], db.y[j])) {
      db.combined.push_back({db.x[i].v, db.y[j].v});
      ++count;
      ++i;
      ++j;
    } else {
      // Said once: the records without a partner are left out.
      if (!warned) out << "WARNING: Data in different times has been despised.\n";
      warned = true;
      if (tx < ty)
        ++i;
      else
        ++j;
    }
  }
  return count;
}

std::string DEFNAME(const std::string& x_name, const std::string& y_name) {
  const std::string unknown = "UNKNOWN.mix";
  const std::string nx = rtrim(x_name), ny = rtrim(y_name);
  if (nx.empty() || ny.empty()) return unknown;
  auto stem = [](const std::string& n) {
    std::size_t dot = n.rfind('.');
    return dot == std::string::npos || dot == 0 ? n : n.substr(0, dot);
  };
  // Split: the first "_" met from the end after a character that is neither a digit nor "_".
  auto split = [](const std::string& s) -> long {
    bool other = false;
    for (long k = static_cast<long>(s.size()) - 1; k >= 0; --k) {
      const char c = s[k];
      if (c == '_') {
        if (other) return k;
      } else if (c < '0' || c > '9') {
        other = true;
      }
    }
    return -1;
  };
  const std::string sx = stem(nx), sy = stem(ny);
  const long px = split(sx), py = split(sy);
  if (px < 0 || py < 0) return unknown;
  // Common prefix up to and including the split position.
  const std::size_t limit = std::min({static_cast<std::size_t>(std::min(px, py)) + 1, nx.size(),
                                      ny.size()});
  std::size_t n = 0;
  while (n < limit && nx[n] == ny[n]) ++n;
  std::string prefix = nx.substr(0, n);
  if (!prefix.empty() && prefix.back() == '_') prefix.pop_back();
  return prefix + sx.substr(px) + sy.substr(py) + ".mix";
}

namespace {

const char* const kHelpText =
    "Usage: braidle IFX=x.hsy IFY=y.hsy [OUT=name]\n"
    "       braidle x.hsy y.hsy [name]     braidle params   (the arguments from the file params)\n"
    "Pairs the rows of two history tables by time into one x-y table: x from IFX, y from IFY.\n"
    "Reads:  the two tables written by history.\n"
    "Writes: name (default: a name made of the two tables' names, extension .mix); an existing\n"
    "        file is replaced only when the run succeeds. The last line names the file written.\n"
    "Exit status 0 after a normal end, 1 after a stop.\n"
    "Reference: docs/history.md\n";

void run_braidle(const std::vector<std::string>& args, std::ostream& out) {
  std::vector<std::string> params = args;
  if (params.empty()) {
    usage(out);
    stop_run();
  }
  if (params.size() > 3) incorrect_parameters(out);
  if (params.size() == 1) params = parameter_file(prepare_name(params[0]), out);

  std::string files[3];  // X table, Y table, output
  for (std::size_t i = 0; i < params.size(); ++i) {
    const std::string& p = params[i];
    if (is_key(p)) {
      const std::string k = upcase(p.substr(0, 4));
      files[k == "IFX=" ? 0 : k == "IFY=" ? 1 : 2] = rtrim(p.substr(4));
    } else {
      files[i] = rtrim(p);
    }
  }
  if (files[0].empty() || files[1].empty()) incorrect_parameters(out);
  const std::string x_name = prepare_name(files[0]), y_name = prepare_name(files[1]);

  // A folder opens as a file here and then reads as empty: refuse it by name.
  for (int i = 0; i < 2; ++i) {
    std::error_code ec;
    const std::string& n = i == 0 ? x_name : y_name;
    if (std::filesystem::is_directory(n, ec)) {
      out << "\nERROR: Input file " << (i == 0 ? "X" : "Y") << "-axis is a folder!\nInput file name: " << n << "\n";
      stop_run();
    }
  }
  std::ifstream x_in(x_name), y_in;
  if (!x_in) {
    out << "\nERROR: Input file X-axis not found!\nInput file name: " << x_name << "\n";
    stop_run();
  }
  y_in.open(y_name);
  if (!y_in) {
    out << "\nERROR: Input file Y-axis not found!\nInput file name: " << y_name << "\n";
    stop_run();
  }
  const std::string out_name = files[2].empty() ? DEFNAME(x_name, y_name) : prepare_name(files[2]);
  // The path is checked without touching an existing file of that name.
  {
    std::error_code ec;
    bool ok;
    errno = 0;
    if (std::filesystem::exists(out_name, ec)) {
      ok = static_cast<bool>(std::ofstream(out_name, std::ios::app));
    } else {
      ok = static_cast<bool>(std::ofstream(out_name));
      if (ok) std::filesystem::remove(out_name, ec);
    }
    if (!ok) {
      const int cause = errno;
      if (cause == ENOENT || cause == ENOTDIR || cause == 0) {
        out << "\nERROR: Path of output file not found!\nOutput file name: " << out_name << "\n";
      } else {
        out << "\nERROR: Output file cannot be written: " << std::strerror(cause) << "\nOutput file name: " << out_name
            << "\n";
      }
      stop_run();
    }
  }

  HDATA_DB db;
  TableTexts tx, ty;
  if (!RDDATA(x_in, db.x, tx, out, x_name)) stop_run();
  x_in.close();
  if (!RDDATA(y_in, db.y, ty, out, y_name)) stop_run();
  y_in.close();
  const long count = COMBDATA(db, out);
  db.x.clear();
  db.y.clear();

  // Written beside the destination first, so that a failed write leaves an older file alone.
  const std::string tmp = out_name + ".tmp" + std::to_string(::getpid());
  bool written;
  {
    std::ofstream o(tmp, std::ios::trunc);
    veldran::write_edit(o, "'#    Number of points ', I5", count);
    o << "# X_Inf:" << rtrim(tx.info) << "\n"
      << "# Y_Inf:" << rtrim(ty.info) << "\n"
      << "#  X:" << rtrim(tx.name) << "  Y:" << rtrim(ty.name) << "\n";
    const veldran::EditList& row = veldran::edit_list("2E16.8");
    for (const HDATA& r : db.combined) veldran::write_edit(o, row, r.t, r.v);
    o.close();
    written = static_cast<bool>(o);
  }
  std::error_code ec;
  if (written) std::filesystem::rename(tmp, out_name, ec);
  if (!written || ec) {
    std::filesystem::remove(tmp, ec);
    out << "\n\n AN ERROR HAS BEEN DETECTED WHILE WRITING TO DISK. THE DISK IS POSSIBLY FULL.\n"
        << " PLEASE CHECK AND FREE DISK SPACE BEFORE CONTINUING.\n"
        << "Output file name: " << out_name << "\n";
    stop_run();
  }
  // The name as the user gave it (without the "./" the path gets for a relative name).
  const bool relative = out_name.rfind("./", 0) == 0;
  out << " Written: " << (relative ? out_name.substr(2) : out_name) << " (" << count << " points)\n";
}

}  // namespace

int braidle_main(const std::vector<std::string>& args, std::ostream& out) {
  if (veldran::help_requested(args)) {
    out << kHelpText;
    out.flush();
    return 0;
  }
  try {
    run_braidle(args, out);
  } catch (const veldran::FatalStop&) {
    out.flush();
    return 1;
  } catch (const std::exception& e) {
    // Anything unforeseen still ends with a message and a failure status.
    out << " braidle: " << e.what() << "\n";
    out.flush();
    return 1;
  }
  out.flush();
  return 0;
}

}  // namespace braidle
