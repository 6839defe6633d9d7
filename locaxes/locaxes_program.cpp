#include "locaxes_program.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "veldran/fatal_stop.hpp"
#include "veldran/help.hpp"

namespace locaxes {

namespace {

// Reads values from a line one after another, as a stream would: blanks separate them, and
// once a value cannot be read, it and every value after it keep their defaults.
class LineValues {
 public:
  explicit LineValues(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool read(std::int64_t& v) {
    if (!begin()) return false;
    const char* s = p_;
    if (s != end_ && *s == '+') ++s;
    std::int64_t r = 0;
    auto [ptr, ec] = std::from_chars(s, end_, r);
    return finish(ptr, ec == std::errc(), v, r);
  }

  bool read(double& v) {
    if (!begin()) return false;
    const char* s = p_;
    if (s != end_ && *s == '+' && s + 1 != end_ && s[1] != '-') ++s;
    double r = 0.0;
    auto [ptr, ec] = std::from_chars(s, end_, r);
    return finish(ptr, ec == std::errc() && std::isfinite(r), v, r);
  }

  bool read(std::string& word) {
    if (!begin()) return false;
    const char* s = p_;
    while (p_ != end_ && !is_blank(*p_)) ++p_;
    word.assign(s, p_);
    return true;
  }

 private:
  static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

  bool begin() {
    if (failed_) return false;
    while (p_ != end_ && is_blank(*p_)) ++p_;
    if (p_ == end_) failed_ = true;
    return !failed_;
  }

  template <class T>
  bool finish(const char* ptr, bool ok, T& v, T r) {
    if (!ok) {
      failed_ = true;
      return false;
    }
    v = r;
    p_ = ptr;
    return true;
  }

  const char* p_;
  const char* end_;
  bool failed_ = false;
};

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A whole word read as a 64-bit integer, or as a finite real.
bool whole_integer(std::string_view word, std::int64_t& v) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty() || word.front() == '+') return false;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc() && ptr == word.data() + word.size();
}

bool whole_real(std::string_view word) {
  if (word.size() > 1 && word.front() == '+' && word[1] != '-') word.remove_prefix(1);
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  return ec == std::errc() && ptr == word.data() + word.size() && std::isfinite(v);
}

// True when the word begins as a number does (a digit, or a sign or point before one).
bool looks_numeric(std::string_view word) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  if (i < word.size() && word[i] == '.') ++i;
  return i < word.size() && word[i] >= '0' && word[i] <= '9';
}

// The value of a node line that cannot be read: the first of its id and three coordinates that
// is no whole number, or the end of the line.
std::string unreadable_node_value(const std::vector<std::string_view>& w) {
  std::int64_t id = 0;
  if (!w.empty() && !whole_integer(w[0], id)) return "'" + std::string(w[0]) + "'";
  for (std::size_t k = 1; k <= 3; ++k) {
    if (k >= w.size()) return "the line ends before it";
    if (!whole_real(w[k])) return "'" + std::string(w[k]) + "'";
  }
  return "the line ends before it";
}

bool blank_line(const std::string& line) {
  return line.find_first_not_of(" \t\r\v\f") == std::string::npos;
}

bool get_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

[[noreturn]] void stop(Locaxes& run, const std::string& message) {
  run.fail = true;
  run.out << message << '\n';
  throw veldran::FatalStop(message);
}

// The system's reason for the last failed file operation.
std::string cause() { return std::strerror(errno != 0 ? errno : EIO); }

void open_input(Locaxes& run, std::ifstream& in, const std::string& name) {
  std::error_code ec;
  // A folder opens for reading here and then reads as empty.
  if (std::filesystem::is_directory(name, ec)) stop(run, "ERROR: Cannot open file " + name + ": " + std::strerror(EISDIR));
  errno = 0;
  in.open(name, std::ios::in);
  if (!in) stop(run, "ERROR: Cannot open file " + name + ": " + cause());
}

// Fixed-point with six decimals in the "C" locale; a value that rounds to zero prints as zero.
void put_real(std::string& line, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string_view text(buf);
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  line += "   ";
  line += text;
}

}  // namespace

void llegeix_malla(Locaxes& run, std::vector<node>& nodes, std::vector<element>& elements,
                   const std::string& stem) {
  const std::string name = stem + ".tms";
  std::ifstream in;
  open_input(run, in, name);
  std::string line;

  bool found = false;
  std::size_t number = 0;  // of the line just read
  const auto where = [&] { return " in file " + name + ", line " + std::to_string(number); };
  while (get_line(in, line)) {
    ++number;
    if (line.find("Coordinates") != std::string::npos) {
      found = true;
      break;
    }
  }
  if (!found) stop(run, "ERROR: No Coordinates line in file " + name);

  std::int64_t previous = 0;
  while (get_line(in, line)) {
    ++number;
    if (line.find("end coordinates") != std::string::npos) break;
    if (blank_line(line)) continue;
    node n;
    LineValues values(line);
    const std::vector<std::string_view> w = words(line);
    // A line without a readable id is a node with id 0, which the order check refuses (a line
    // such as "End Coordinates"); an id that begins as a number but cannot be read is named.
    if (!values.read(n.id)) {
      if (looks_numeric(w.front()))
        stop(run, "ERROR: Cannot read the id of a node" + where() + ": " + unreadable_node_value(w));
    } else if (!(values.read(n.x) && values.read(n.y) && values.read(n.z))) {
      // A node whose coordinates cannot all be read is refused rather than placed at zero.
      stop(run, "ERROR: Cannot read the coordinates of node " + std::to_string(n.id) + where() + ": " +
                    unreadable_node_value(w));
    }
    nodes.push_back(n);
    if (n.id < previous) {
      run.fail = true;
      run.out << "ERROR: Nodes not in increasing order\n";
      break;
    }
    if (n.id < 1) stop(run, "ERROR: Node id " + std::to_string(n.id) + " out of range" + where());
    previous = n.id;
  }

  found = false;
  while (get_line(in, line)) {
    ++number;
    if (line.find("Elements") != std::string::npos) {
      found = true;
      break;
    }
  }
  if (!found) stop(run, "ERROR: No Elements line in file " + name);

  while (get_line(in, line)) {
    ++number;
    if (line.find("end elements") != std::string::npos) break;
    // After the order error the run ends once the block is read: its lines are not looked at.
    if (blank_line(line) || run.fail) continue;
    // The id and eight node ids, each a whole integer (later values are ignored): a value that
    // cannot be read would stand as node 0 and be reported as a missing node, far from its line.
    element e;
    const std::vector<std::string_view> w = words(line);
    if (!whole_integer(w[0], e.id))
      stop(run, "ERROR: Cannot read the id of an element" + where() + ": '" + std::string(w[0]) + "'");
    for (std::size_t k = 1; k <= 8; ++k) {
      const std::string what =
          "ERROR: Cannot read node " + std::to_string(k) + " of element " + std::to_string(e.id);
      if (k >= w.size()) stop(run, what + where() + ": the line ends before it");
      if (!whole_integer(w[k], e.nodes[k - 1])) stop(run, what + where() + ": '" + std::string(w[k]) + "'");
    }
    elements.push_back(e);
  }
  if (in.bad()) stop(run, "ERROR: Cannot read file " + name);
}

void llegeix_mdf(Locaxes& run, vec3& A, vec3& a, const std::string& stem, int& kind,
                 double& alpha, double& R) {
  const std::string name = stem + ".mdf";
  std::ifstream in;
  open_input(run, in, name);
  std::string line;
  auto incomplete = [&](const char* what) {
    stop(run, std::string("ERROR: Cannot read ") + what + " in file " + name);
  };

  std::int64_t k = 0;
  if (!get_line(in, line) || !LineValues(line).read(k)) incomplete("the surface kind");
  if (k < 0 || k > 3) stop(run, "ERROR: Unknown surface kind " + std::to_string(k) + " in file " + name);
  kind = static_cast<int>(k);

  vec3 B{};
  for (vec3* p : {&A, &B}) {
    std::string label;
    if (!get_line(in, line)) incomplete(p == &A ? "the first point" : "the second point");
    LineValues values(line);
    if (!(values.read(label) && values.read((*p)[0]) && values.read((*p)[1]) &&
          values.read((*p)[2]))) {
      incomplete(p == &A ? "the first point" : "the second point");
    }
  }
  const vec3 ab{B[0] - A[0], B[1] - A[1], B[2] - A[2]};
  const double l = modul(ab);
  if (!(l > 0.0)) stop(run, "ERROR: The two points coincide in file " + name);
  if (!std::isfinite(l)) stop(run, "ERROR: The two points are too far apart for their distance in file " + name);
  a = {ab[0] / l, ab[1] / l, ab[2] / l};

  if (kind == 2 || kind == 3) {
    double v = 0.0;
    if (!get_line(in, line) || !LineValues(line).read(v)) {
      incomplete(kind == 2 ? "the cone angle" : "the bend radius");
    }
    if (kind == 2) {
      alpha = v * kPi / 180;
    } else {
      R = v;
    }
  }
}

std::string edr_line(const element& e, const vec3& angles, const vec3& m, const sis& s) {
  std::string line = std::to_string(e.id);
  for (std::int64_t n : e.nodes) {
    line += "   ";
    line += std::to_string(n);
  }
  for (double v : angles) put_real(line, v * 180 / kPi);
  for (double v : m) put_real(line, v);
  for (int i = 0; i < 3; ++i) put_real(line, m[i] + s.first[i]);
  for (int i = 0; i < 3; ++i) put_real(line, m[i] + s.third[i]);
  line += '\n';
  return line;
}

int run_locaxes(const std::vector<std::string>& args, std::ostream& out) {
  if (veldran::help_requested(args)) {
    out << "Usage: locaxes stem\n"
           "Local axes of the hexahedra of a mesh from the surface they lie on (sphere, cylinder,\n"
           "cone or elbow), for the composite lay-up of a solid model.\n"
           "Reads:  stem.tms (the hexahedron mesh) and stem.mdf (the surface).\n"
           "Writes: stem.edr (per element its nodes, Euler angles, centroid and axis tips); nothing\n"
           "        is left behind after an error.\n"
           "Exit status 0 after a normal end, 1 after an error.\n"
           "Reference: docs/locaxes.md\n";
    return 0;
  }
  if (args.empty()) {
    out << "Usage: locaxes stem   (reads stem.tms and stem.mdf, writes stem.edr)\n";
    return 1;
  }
  const std::string& stem = args[0];
  Locaxes run(out);
  const std::string edr_name = stem + ".edr";
  const std::string temp_name = edr_name + "." + std::to_string(::getpid()) + ".tmp";
  bool temp_made = false;
  try {
    out << "  ###   INICI DEL PROGRAMA   ###  \n\n";
    std::vector<node> nodes;
    std::vector<element> elements;
    llegeix_malla(run, nodes, elements, stem);
    if (run.fail) return 1;

    NodeTable table;
    table.nodes = std::move(nodes);

    SurfaceDescription surface;
    llegeix_mdf(run, surface.A, surface.a, stem, surface.kind, surface.alpha, surface.R);

    errno = 0;
    std::ofstream edr(temp_name, std::ios::out | std::ios::trunc);
    temp_made = true;
    if (!edr) stop(run, "ERROR: Cannot create file " + edr_name + ": " + cause());
    for (const element& e : elements) {
      sis s;
      vec3 m{};
      vec3 angles{};
      switch (surface.kind) {
        case 0: locals_esfera(run, s, m, e, table, surface.A, surface.a); break;
        case 1: locals_cilindre(run, s, m, e, table, surface.A, surface.a); break;
        case 2: locals_con(run, s, m, e, table, surface.A, surface.a, surface.alpha); break;
        default: locals_colze(run, s, m, e, table, surface.A, surface.a, surface.R); break;
      }
      if (!run.fail) {
        calc_angles(angles, s);
        edr << edr_line(e, angles, m, s);
      }
    }
    errno = 0;
    edr.close();
    if (run.fail) {
      std::remove(temp_name.c_str());
      return 1;
    }
    if (!edr) stop(run, "ERROR: Cannot write file " + edr_name + ": " + cause());
    errno = 0;
    if (std::rename(temp_name.c_str(), edr_name.c_str()) != 0) {
      stop(run, "ERROR: Cannot create file " + edr_name + ": " + cause());
    }
    temp_made = false;
    out << "NORMAL END OF EXECUTION\n";
    return 0;
  } catch (const veldran::FatalStop& stop_) {
    if (temp_made) std::remove(temp_name.c_str());
    return stop_.exit_status;
  }
}

}  // namespace locaxes
