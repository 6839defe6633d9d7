// Runs every bundled example with the built programs and checks each value that
// docs/examples.md states, within the tolerance it states, so that the page stays true.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace examples_test {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    char* end = nullptr;
    const double d = std::strtod(w.c_str(), &end);
    if (end != w.c_str() && *end == '\0') v.push_back(d);
  }
  return v;
}

// ---- one row of the table of stated values -----------------------------------------------

struct Row {
  std::string id;
  double stated = 0.0;
  double tolerance = 0.0;
};

// The rows "| `id` | example | quantity | stated | tolerance | by hand |" of docs/examples.md.
std::vector<Row> documented_rows() {
  std::vector<Row> rows;
  for (const std::string& l : lines_of(slurp(fs::path(VELDRAN_DOCS) / "examples.md"))) {
    if (l.rfind("| `", 0) != 0) continue;
    std::vector<std::string> cells;
    std::size_t p = 1;
    for (std::size_t q; (q = l.find('|', p)) != std::string::npos; p = q + 1) cells.push_back(l.substr(p, q - p));
    if (cells.size() < 6) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(" `"));
      s.erase(s.find_last_not_of(" `") + 1);
      return s;
    };
    Row r;
    r.id = trim(cells[0]);
    char* end = nullptr;
    const std::string stated = trim(cells[3]), tol = trim(cells[4]);
    r.stated = std::strtod(stated.c_str(), &end);
    if (end == stated.c_str()) continue;  // a row of the table of examples, not of values
    r.tolerance = std::strtod(tol.c_str(), nullptr);
    rows.push_back(r);
  }
  return rows;
}

// ---- the runs ------------------------------------------------------------------------------

// Every example runs once, each in its own folder under one temporary folder.
class Runs {
 public:
  static Runs& get() {
    static Runs runs;
    return runs;
  }
  fs::path dir(const std::string& example) const { return root_ / example; }
  const std::map<std::string, int>& statuses() const { return statuses_; }

 private:
  Runs() {
    root_ = fs::temp_directory_path() / ("veldran_examples_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    const fs::path ex = VELDRAN_EXAMPLES;
    prepare("bar", {ex / "tarsk/bar.dat"});
    run("bar", std::string("'") + TARSK_EXE + "' NEW INP=bar.dat OUT=bar");
    for (const char* model : {"dome", "shelq_dome"}) {
      prepare(model, {ex / "forming" / (std::string(model) + ".dat"), ex / "forming/mrv.cfg"});
      const std::string m = model;
      run(m, std::string("'") + TARSK_EXE + "' NEW INP=" + m + ".dat OUT=" + m + " && '" + MORVTOJUX_EXE + "' " + m +
                 " 1 && '" + HISTORY_EXE + "' " + m + "_s1 1 1 D 61 3 pole.hsy && '" + HISTORY_EXE + "' " + m +
                 "_s1 1 1 D 2001 3 travel.hsy && '" + HISTORY_EXE + "' " + m + "_s1 1 1 F 1 3 force.hsy && '" +
                 BRAIDLE_EXE + "' IFX=travel.hsy IFY=force.hsy OUT=force_travel.mix");
    }
    prepare("welds", {ex / "spotweld/welds.dat", ex / "spotweld/mrv.cfg"});
    run("welds", std::string("'") + TARSK_EXE + "' NEW INP=welds.dat OUT=welds && '" + MORVTOJUX_EXE +
                     "' welds 1 && for n in 1 8 15; do '" + HISTORY_EXE + "' welds_s1 1 1 L $n 1 reaction_$n.hsy; done");
    prepare("block", {ex / "block/block.dat", ex / "block/mrv.cfg"});
    run("block", std::string("'") + TARSK_EXE + "' NEW INP=block.dat OUT=block && '" + MORVTOJUX_EXE + "' block 1 && '" +
                     HISTORY_EXE + "' block_s1 1 1 S 4 1 sxx.hsy");
    prepare("cantilever", {ex / "kesp/cantilever.dts"});
    run("cantilever", std::string("'") + KESP_EXE + "' cantilever.dts");
    prepare("column", {ex / "kesp/column.dts"});
    run("column", std::string("'") + KESP_EXE + "' column.dts");
    prepare("strip", {ex / "kesp/strip.dts"});
    run("strip", std::string("'") + KESP_EXE + "' strip.dts");
    prepare("plate", {ex / "kesp/plate.dts"});
    run("plate", std::string("'") + KESP_EXE + "' plate.dts");
    prepare("lframe", {ex / "kesp/lframe.dts", ex / "kesp/lframe.sec"});
    run("lframe", std::string("'") + KESP_EXE + "' lframe.dts");
    prepare("portal", {ex / "kesp/portal.dts", ex / "kesp/portal.sec"});
    run("portal", std::string("'") + KESP_EXE + "' portal.dts");
    prepare("pipe", {ex / "locaxes/pipe.tms", ex / "locaxes/pipe.mdf"});
    run("pipe", std::string("'") + LOCAXES_EXE + "' pipe");
    prepare("bracket", {ex / "quillon/bracket.tms", ex / "quillon/bracket.mdf"});
    run("bracket", std::string("'") + QUILLON_EXE + "' bracket");
  }
  ~Runs() {
    bool all_good = true;
    for (const auto& [name, status] : statuses_) all_good = all_good && status == 0;
    if (all_good && !::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(root_);
  }
  void prepare(const std::string& name, const std::vector<fs::path>& files) {
    fs::create_directories(root_ / name);
    for (const fs::path& f : files) fs::copy_file(f, root_ / name / f.filename(), fs::copy_options::overwrite_existing);
  }
  void run(const std::string& name, const std::string& commands) {
    const std::string cmd = "cd '" + (root_ / name).string() + "' && { " + commands + " ; } > console.txt 2>&1";
    const int raw = std::system(cmd.c_str());
    statuses_[name] = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  fs::path root_;
  std::map<std::string, int> statuses_;
};

// ---- readers of what the programs wrote ----------------------------------------------------

// The value column of the last row of a history or braidle table.
double last_row_value(const fs::path& table) {
  double value = NAN;
  for (const std::string& l : lines_of(slurp(table))) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() == 2 && l.find_first_of("#=\"") == std::string::npos) value = v[1];
  }
  return value;
}

// The rows (x, y) of a kesp curve file, one per converged increment after the first row of zeros.
std::vector<std::vector<double>> curve_rows(const fs::path& curve) {
  std::vector<std::vector<double>> rows;
  for (const std::string& l : lines_of(slurp(curve))) {
    if (l.rfind('#', 0) == 0) continue;
    const std::vector<double> v = numbers_of(l);
    if (v.size() == 2) rows.push_back(v);
  }
  return rows;
}

// The y value of row i of a kesp curve file (row 0 the start, row n increment n).
double curve_value(const fs::path& curve, std::size_t i) {
  const std::vector<std::vector<double>> rows = curve_rows(curve);
  return i < rows.size() ? rows[i][1] : NAN;
}

// A mesh and the results of the last step of the text post files (tool A).
struct PostFiles {
  std::map<int, std::array<double, 3>> coords;           // of the named mesh
  std::vector<std::vector<int>> elements;                // its elements' nodes, in order
  std::map<std::string, std::map<int, std::vector<std::vector<double>>>> last;  // result -> id -> rows

  PostFiles(const fs::path& msh, const fs::path& res, const std::string& mesh) {
    std::string current, block;
    for (const std::string& l : lines_of(slurp(msh))) {
      if (l.rfind("MESH", 0) == 0) {
        const std::size_t a = l.find('"'), b = l.find('"', a + 1);
        current = l.substr(a + 1, b - a - 1);
        continue;
      }
      if (l == "Coordinates" || l == "Elements") {
        block = l;
        continue;
      }
      if (l.rfind("End", 0) == 0) {
        block.clear();
        continue;
      }
      if (current != mesh || block.empty()) continue;
      const std::vector<double> v = numbers_of(l);
      if (block == "Coordinates" && v.size() >= 4) coords[static_cast<int>(v[0])] = {v[1], v[2], v[3]};
      if (block == "Elements" && v.size() >= 4) {
        std::vector<int> nodes;
        for (std::size_t i = 1; i + 1 < v.size(); ++i) nodes.push_back(static_cast<int>(v[i]));  // the last is the material
        elements.push_back(nodes);
      }
    }
    // Results: each block replaces the one of the same name, so the last step stays.
    std::map<int, std::vector<std::vector<double>>>* values = nullptr;
    int id = 0;
    for (const std::string& l : lines_of(slurp(res))) {
      if (l.rfind("Result", 0) == 0) {
        const std::size_t a = l.find('"'), b = l.find('"', a + 1);
        values = &last[l.substr(a + 1, b - a - 1)];
        values->clear();
        continue;
      }
      if (l.rfind("End Values", 0) == 0) {
        values = nullptr;
        continue;
      }
      if (values == nullptr || l.rfind("Values", 0) == 0 || l.rfind("ComponentNames", 0) == 0) continue;
      std::vector<double> v = numbers_of(l);
      if (v.empty()) continue;
      if (l[0] >= '0' && l[0] <= '9') {  // a line that begins with its node or element
        id = static_cast<int>(v[0]);
        v.erase(v.begin());
        (*values)[id].push_back(v);
      } else if (id != 0) {             // a further point of the same element
        (*values)[id].push_back(v);
      }
    }
  }

  double value(const std::string& result, int id, std::size_t component = 0) const {
    const auto r = last.find(result);
    if (r == last.end()) return NAN;
    const auto i = r->second.find(id);
    if (i == r->second.end() || i->second.empty() || i->second[0].size() <= component) return NAN;
    return i->second[0][component];
  }

  // Area of element e (a triangle or a quadrilateral split along 1-3), displaced when asked.
  double area(std::size_t e, bool displaced) const {
    std::vector<std::array<double, 3>> p;
    for (int n : elements[e]) {
      std::array<double, 3> x = coords.at(n);
      if (displaced)
        for (int k = 0; k < 3; ++k) x[static_cast<std::size_t>(k)] += value("Total_Disp", n, static_cast<std::size_t>(k));
      p.push_back(x);
    }
    auto tri = [&](int a, int b, int c) {
      double u[3], w[3];
      for (int k = 0; k < 3; ++k) {
        u[k] = p[static_cast<std::size_t>(b)][static_cast<std::size_t>(k)] - p[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)];
        w[k] = p[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)] - p[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)];
      }
      const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
      return 0.5 * std::sqrt(x * x + y * y + z * z);
    };
    return p.size() == 3 ? tri(0, 1, 2) : tri(0, 1, 2) + tri(0, 2, 3);
  }

  // Sum of displaced area times the element's thickness ratio (averaged over its points),
  // over the sum of the first areas.
  double volume_ratio(const std::string& ratio) const {
    double v = 0.0, a0 = 0.0;
    const auto& r = last.at(ratio);
    for (std::size_t e = 0; e < elements.size(); ++e) {
      const auto& pts = r.at(static_cast<int>(e + 1));
      double mean = 0.0;
      for (const auto& q : pts) mean += q.at(0);
      mean /= static_cast<double>(pts.size());
      v += area(e, true) * mean;
      a0 += area(e, false);
    }
    return v / a0;
  }
};

// The rows of the last REACTIONS block of a kesp listing, WIDTH numbers each: node, x, y, z of a
// solid listing (4); node, three forces, three moments of a beam listing (7).
std::vector<std::vector<double>> reaction_rows(const fs::path& listing, std::size_t width) {
  std::vector<std::vector<double>> rows;
  bool inside = false;
  for (const std::string& l : lines_of(slurp(listing))) {
    if (l.find("REACTIONS") != std::string::npos) {
      rows.clear();
      inside = true;
      continue;
    }
    if (!inside || l.find("NODO") != std::string::npos || l.find("---") != std::string::npos) continue;
    const std::vector<double> v = numbers_of(l);
    if (v.empty() && rows.empty()) continue;
    if (v.size() != width) {
      inside = false;
      continue;
    }
    rows.push_back(v);
  }
  return rows;
}

// The first component (Sxx) at every point of the last "STRESSES" block of a 2D kesp post file:
// an element's first point line begins with its number.
std::vector<double> plane_sxx(const fs::path& res) {
  std::vector<double> out;
  bool inside = false;
  for (const std::string& l : lines_of(slurp(res))) {
    if (l.rfind("Result", 0) == 0) {
      inside = l.find("\"STRESSES\"") != std::string::npos;
      if (inside) out.clear();
      continue;
    }
    if (!inside || l.find("ComponentNames") != std::string::npos) continue;
    if (l.find("End") != std::string::npos) {
      inside = false;
      continue;
    }
    const std::vector<double> v = numbers_of(l);
    if (v.size() == 5) out.push_back(v[1]);
    if (v.size() == 4) out.push_back(v[0]);
  }
  return out;
}

// Sum of one column (1 x, 2 y, 3 z) of the last REACTIONS block of a kesp listing.
double reaction_sum(const fs::path& listing, std::size_t column) {
  const std::vector<std::vector<double>> rows = reaction_rows(listing, 4);
  double sum = rows.empty() ? NAN : 0.0;
  for (const auto& r : rows) sum += r[column];
  return sum;
}

// The point stresses (Sxx Syy Szz Sxy Sxz Syz) per element of the last "STRESSES" block of a
// kesp post file: an element's first point line begins with its number.
std::map<int, std::vector<std::vector<double>>> kesp_stresses(const fs::path& res) {
  std::map<int, std::vector<std::vector<double>>> out;
  bool inside = false;
  int element = 0;
  for (const std::string& l : lines_of(slurp(res))) {
    if (l.rfind("Result", 0) == 0) {
      inside = l.find("\"STRESSES\"") != std::string::npos;
      if (inside) out.clear();
      continue;
    }
    if (!inside) continue;
    std::vector<double> v = numbers_of(l);
    if (v.size() == 7) {
      element = static_cast<int>(v[0]);
      v.erase(v.begin());
    }
    if (v.size() == 6 && element > 0) out[element].push_back(v);
    if (l.find("End") != std::string::npos) inside = false;
  }
  return out;
}

// Smallest and largest over the cantilever's ten columns of four elements of the force a
// stress component carries: the sum over the column's 32 points times the point's volume
// (10 x 5 x 5 / 8 mm³), over the column's length of 10 mm.
std::vector<double> cantilever_column_forces(std::size_t component) {
  const auto s = kesp_stresses(Runs::get().dir("cantilever") / "cantilever.post.res");
  double lo = NAN, hi = NAN;
  for (int column = 0; column < 10; ++column) {
    double sum = 0.0;
    for (int e = 4 * column + 1; e <= 4 * column + 4; ++e) {
      const auto it = s.find(e);
      if (it == s.end() || it->second.size() != 8) return {NAN};
      for (const auto& point : it->second) sum += point[component];
    }
    const double force = sum * 31.25 / 10.0;
    lo = std::isnan(lo) ? force : std::min(lo, force);
    hi = std::isnan(hi) ? force : std::max(hi, force);
  }
  return {lo, hi};
}

using Check = std::function<std::vector<double>()>;

// The examples run on the first call of a check, not when the table is built.
struct Dirs {
  fs::path dir(const std::string& example) const { return Runs::get().dir(example); }
};

std::map<std::string, Check> checks() {
  static const Dirs r;
  auto post = [](const std::string& model) {
    return PostFiles(r.dir(model) / (model + "_s1.post.msh"), r.dir(model) / (model + "_s1.post.res"), "SHEET");
  };
  return {
      {"bar.mass",
       [] {
         for (const std::string& l : lines_of(slurp(r.dir("bar") / "bar.rsn")))
           if (l.find("Total Mass of the System") != std::string::npos) return std::vector<double>{numbers_of(l).back()};
         return std::vector<double>{NAN};
       }},
      {"dome.travel", [] { return std::vector<double>{last_row_value(r.dir("dome") / "travel.hsy")}; }},
      {"dome.pole_rise", [] { return std::vector<double>{last_row_value(r.dir("dome") / "pole.hsy")}; }},
      {"dome.volume", [post] { return std::vector<double>{post("dome").volume_ratio("G_BST_Th_Rat")}; }},
      {"dome.pole_thickness", [post] { return std::vector<double>{post("dome").value("N_BST_Th_Rat", 61)}; }},
      {"dome.pole_equibiaxial",
       [post] {
         const PostFiles p = post("dome");
         return std::vector<double>{p.value("N_BST_Th_Rat", 61) - std::exp(-p.value("N_BST_EPS_1", 61))};
       }},
      {"shelq.pole_rise", [] { return std::vector<double>{last_row_value(r.dir("shelq_dome") / "pole.hsy")}; }},
      {"shelq.volume", [post] { return std::vector<double>{post("shelq_dome").volume_ratio("G_Sh_ThR")}; }},
      {"shelq.pole_thickness", [post] { return std::vector<double>{post("shelq_dome").value("N_Sh_ThR", 61)}; }},
      {"welds.equilibrium",
       [] {
         PostFiles p(r.dir("welds") / "welds_s1.post.msh", r.dir("welds") / "welds_s1.post.res", "WELDS");
         double welds = 0.0, reaction = 0.0;
         for (const auto& [id, rows] : p.last.at("Spot_Shear")) welds += rows.at(0).at(0);
         for (int n : {1, 8, 15}) reaction -= last_row_value(r.dir("welds") / ("reaction_" + std::to_string(n) + ".hsy"));
         return std::vector<double>{welds / reaction};
       }},
      {"welds.reaction",
       [] {
         double reaction = 0.0;
         for (int n : {1, 8, 15}) reaction -= last_row_value(r.dir("welds") / ("reaction_" + std::to_string(n) + ".hsy"));
         return std::vector<double>{reaction};
       }},
      {"block.stress",
       [] {
         PostFiles p(r.dir("block") / "block_s1.post.msh", r.dir("block") / "block_s1.post.res", "BLOCK");
         double lo = NAN, hi = NAN;
         for (const auto& [id, rows] : p.last.at("G_Stress"))
           for (const auto& point : rows) {
             lo = std::isnan(lo) ? point.at(0) : std::min(lo, point.at(0));
             hi = std::isnan(hi) ? point.at(0) : std::max(hi, point.at(0));
           }
         return std::vector<double>{lo, hi};
       }},
      {"block.contraction",
       [] {
         PostFiles p(r.dir("block") / "block_s1.post.msh", r.dir("block") / "block_s1.post.res", "BLOCK");
         return std::vector<double>{p.value("Total_Disp", 27, 1)};
       }},
      {"block.stress_history", [] { return std::vector<double>{last_row_value(r.dir("block") / "sxx.hsy")}; }},
      {"cantilever.reaction_z",
       [] { return std::vector<double>{reaction_sum(r.dir("cantilever") / "cantilever.mec.sal", 3)}; }},
      {"cantilever.root_moment",
       [] {
         // Root node n = 1 + 11 (j + 3 k) lies at z = 5 k.
         double m = 0.0;
         for (const auto& row : reaction_rows(r.dir("cantilever") / "cantilever.mec.sal", 4)) {
           const int k = (static_cast<int>(row[0]) - 1) / 11 / 3;
           m += row[1] * (5.0 * k - 5.0);
         }
         return std::vector<double>{m};
       }},
      {"cantilever.shear", [] { return cantilever_column_forces(4); }},
      {"cantilever.axial", [] { return cantilever_column_forces(0); }},
      {"column.reaction_z", [] { return std::vector<double>{reaction_sum(r.dir("column") / "column.mec.sal", 3)}; }},
      {"column.reaction_x", [] { return std::vector<double>{reaction_sum(r.dir("column") / "column.mec.sal", 1)}; }},
      {"strip.elastic", [] { return std::vector<double>{curve_value(r.dir("strip") / "strip.AA", 2)}; }},
      {"strip.reaction", [] { return std::vector<double>{curve_value(r.dir("strip") / "strip.AA", 10)}; }},
      {"strip.pulled_node", [] { return std::vector<double>{curve_value(r.dir("strip") / "strip.AC", 10)}; }},
      {"strip.half_travel", [] { return std::vector<double>{curve_value(r.dir("strip") / "strip.AB", 5)}; }},
      {"strip.stress",
       [] {
         const std::vector<double> s = plane_sxx(r.dir("strip") / "strip.post.res");
         if (s.size() != 40) return std::vector<double>{NAN};
         return std::vector<double>{*std::min_element(s.begin(), s.end()), *std::max_element(s.begin(), s.end())};
       }},
      // The plate's curves: AA the reaction of the ligament, AB Syy at the point nearest the
      // hole's edge on the ligament; increments 1 (elastic), 10 (the whole load), 20 (unloaded).
      {"plate.load", [] { return std::vector<double>{curve_value(r.dir("plate") / "plate.AA", 10)}; }},
      {"plate.scf", [] { return std::vector<double>{curve_value(r.dir("plate") / "plate.AB", 1) / 12.5}; }},
      {"plate.yielded", [] { return std::vector<double>{curve_value(r.dir("plate") / "plate.AB", 10)}; }},
      {"plate.residual", [] { return std::vector<double>{curve_value(r.dir("plate") / "plate.AB", 20)}; }},
      {"plate.elastic_unloading",
       [] {
         const fs::path ab = r.dir("plate") / "plate.AB";
         return std::vector<double>{(curve_value(ab, 10) - curve_value(ab, 20)) / (10.0 * curve_value(ab, 1))};
       }},
      // The tips of the three L-shaped frames, one curve each.
      {"lframe.one_cell", [] { return std::vector<double>{curve_value(r.dir("lframe") / "lframe.AA", 1)}; }},
      {"lframe.many_cells", [] { return std::vector<double>{curve_value(r.dir("lframe") / "lframe.AB", 1)}; }},
      {"lframe.saint_venant", [] { return std::vector<double>{curve_value(r.dir("lframe") / "lframe.AC", 1)}; }},
      {"portal.sway", [] { return std::vector<double>{curve_value(r.dir("portal") / "portal.AA", 1)}; }},
      {"portal.reaction_x",
       [] {
         const auto rows = reaction_rows(r.dir("portal") / "portal.mec.sal", 7);
         double sum = rows.size() == 2 ? 0.0 : NAN;
         for (const auto& row : rows) sum += row[1];
         return std::vector<double>{sum};
       }},
      {"portal.overturning",
       [] {
         // The feet: node 1 at the origin, node 31 at x = 6000, both at z = 0.
         const auto rows = reaction_rows(r.dir("portal") / "portal.mec.sal", 7);
         double m = rows.size() == 2 ? 0.0 : NAN;
         for (const auto& row : rows) m += row[5] - (row[0] == 31 ? 6000.0 : 0.0) * row[3];
         return std::vector<double>{m};
       }},
      {"locaxes.radial",
       [] {
         // id, 8 nodes, 3 angles, centroid, tip of the first axis, tip of the third axis.
         double worst = NAN;
         for (const std::string& l : lines_of(slurp(r.dir("pipe") / "pipe.edr"))) {
           const std::vector<double> v = numbers_of(l);
           if (v.size() != 21) continue;
           const double cx = v[12], cy = v[13], rr = std::hypot(cx, cy);
           const double d = std::hypot(std::hypot(v[18] - cx - cx / rr, v[19] - cy - cy / rr), v[20] - v[14]);
           worst = std::isnan(worst) ? d : std::max(worst, d);
         }
         return std::vector<double>{worst};
       }},
      {"quillon.bend_angle",
       [] {
         double lo = NAN, hi = NAN;
         for (const std::string& l : lines_of(slurp(r.dir("bracket") / "bracket.edr"))) {
           const std::vector<double> v = numbers_of(l);
           if (v.size() != 5) continue;
           const double c = std::fabs(v[1]);
           lo = std::isnan(lo) ? c : std::min(lo, c);
           hi = std::isnan(hi) ? c : std::max(hi, c);
         }
         return std::vector<double>{lo, hi};
       }},
  };
}

TEST(Examples, EveryExampleRunsAndEveryStatedValueHolds) {
  for (const auto& [name, status] : Runs::get().statuses()) {
    ASSERT_EQ(status, 0) << name << ":\n" << slurp(Runs::get().dir(name) / "console.txt");
  }
  const std::vector<Row> rows = documented_rows();
  ASSERT_FALSE(rows.empty()) << "no stated values found in docs/examples.md";
  const std::map<std::string, Check> all = checks();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const auto c = all.find(row.id);
    ASSERT_NE(c, all.end()) << "docs/examples.md states " << row.id << ", which no check computes";
    for (const double v : c->second()) EXPECT_NEAR(v, row.stated, row.tolerance);
  }
}

TEST(Examples, EveryCheckIsStated) {
  const std::vector<Row> rows = documented_rows();
  for (const auto& [id, check] : checks()) {
    const bool stated = std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.id == id; });
    EXPECT_TRUE(stated) << id << " is checked but docs/examples.md does not state it";
  }
}

}  // namespace
}  // namespace examples_test
