// MODCUR: the console dialogue after a thickness-control stop and the file "nst.dat", a new
// strategy that runs on from the last restart dump with the velocities reduced: its curve block
// redefines every constant and tabulated curve (velocities, loads, output) in place.
#include "driver/new_strategy_file.hpp"

#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "input/console.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

constexpr int kUnit = 47;

std::string e15(double v) {
  std::string s = veldran::format_edit("E15.5", v);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string i3(int v) {
  std::string s = veldran::format_edit("I3", v);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// A curve's name as the command reader gives it back: a plain word when it reads as one,
// else quoted (a name that was given quoted keeps its case and characters).
std::string curve_name_text(const std::string& name) {
  std::string n = name;
  while (!n.empty() && n.back() == ' ') n.pop_back();
  bool plain = !n.empty() && n[0] >= 'A' && n[0] <= 'Z';
  for (const char ch : n)
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) plain = false;
  return plain ? n : "'" + n + "'";
}

// The curve block: every constant and tabulated curve of the model as the new strategy runs
// it. Force curves keep their values; velocity and output curves are reduced by F from T on;
// the times after T are stretched by 1 / F.
void write_curves(std::ostream& o, const CURV_DB& cv, double T, double f) {
  o << '$' << std::string(79, '*') << '\n';
  o << "CURVE_DEFINITION\n";
  o << "   GENERAL:   NLCUR= " << i3(cv.NCURV) << '\n';
  const std::size_t npack = cv.CURPA.size();
  auto later = [&](double x) { return x > T ? T + (x - T) / f : x; };
  for (int i = 1; i <= cv.NCURV && static_cast<std::size_t>(i) <= npack; ++i) {
    const std::size_t start = static_cast<std::size_t>(cv.CURPA[static_cast<std::size_t>(i - 1)]);
    const std::size_t stop = i < cv.NCURV ? static_cast<std::size_t>(cv.CURPA[static_cast<std::size_t>(i)])
                                          : static_cast<std::size_t>(cv.NPACK) + 1;
    if (start < 1 || stop > npack + 1 || stop < start + 5) continue;
    auto param = [&](std::size_t k) { return cv.CURPA[start + k - 2]; };
    const int ltype = static_cast<int>(param(1));
    const int use = static_cast<int>(param(2));
    const std::string name = curve_name_text(static_cast<std::size_t>(i) <= cv.names.size() ? cv.names[static_cast<std::size_t>(i - 1)] : "");
    if (ltype == 1) {
      // A constant velocity is reduced as a tabulated one is; its start and a finite end
      // after T are stretched.
      const double value = use == 1 ? param(5) : f * param(5);
      o << "    DEFINITION: " << name << "   LTYPE=1  CONST= " << e15(value);
      if (param(3) > T) o << "  START= " << e15(later(param(3)));
      if (param(4) > T && param(4) < 1.0e9) o << "  END= " << e15(later(param(4)));
      o << '\n';
    } else if (ltype == 3) {
      const std::size_t npts = (stop - start - 5) / 2;
      std::vector<std::pair<double, double>> pts;
      for (std::size_t j = 1; j <= npts; ++j) pts.push_back({param(2 * j + 4), param(2 * j + 5)});
      pts = stretched_points(pts, use, param(4), T, f);
      const char* word = use < 0 ? "VELOC " : use == 0 ? " STRES" : " FORCE";
      o << "   DEFINITION: " << name << "  LTYPE=3  STYPE : " << word << " NUMPTS =  "
        << i3(static_cast<int>(pts.size())) << '\n';
      for (const auto& pt : pts) o << "       TIME = " << e15(pt.first) << "  VALUE = " << e15(pt.second) << '\n';
    }
  }
  veldran::write_list(o, "END_CURVE_DEFINITION");
}

}  // namespace

std::vector<std::pair<double, double>> stretched_points(const std::vector<std::pair<double, double>>& pts,
                                                        int use, double tend, double T, double f) {
  if (!(tend > T)) return pts;
  std::vector<std::pair<double, double>> out;
  out.reserve(pts.size() + 4);
  std::ptrdiff_t k = -1;
  for (std::size_t j = 0; j < pts.size(); ++j) {
    out.push_back(pts[j]);
    if (j + 1 < pts.size() && pts[j].first <= T && T <= pts[j + 1].first) {
      const double dx = pts[j + 1].first - pts[j].first;
      const double y = dx != 0.0 ? pts[j].second + (pts[j + 1].second - pts[j].second) * (T - pts[j].first) / dx
                                 : pts[j].second;
      out.push_back({T, y});
      k = static_cast<std::ptrdiff_t>(out.size()) - 1;
    }
  }
  const bool scaled = use != 1;
  if (k < 0) {
    // No sample interval holds T: the points after T are run as the rest of the history.
    for (auto& p : out) {
      if (!(p.first > T)) continue;
      p.first = T + (p.first - T) / f;
      if (scaled) p.second *= f;
    }
    return out;
  }
  if (scaled) {
    out.insert(out.begin() + k + 1, std::make_pair(T, f * out[static_cast<std::size_t>(k)].second));
    ++k;
  }
  double old_prev = out[static_cast<std::size_t>(k)].first;
  double new_prev = old_prev;
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < out.size(); ++i) {
    const double old_x = out[i].first;
    out[i].first = new_prev + (old_x - old_prev) / f;
    old_prev = old_x;
    new_prev = out[i].first;
    if (scaled) out[i].second *= f;
  }
  return out;
}

void MODCUR(Tarsk& t, double T, double ENDTM, int NSTRA, std::istream& in) {
  C_INPUT& c = t.c_input;
  std::ostream& con = *c.console;
  veldran::write_list(con, " Thickness control will stop the program");
  if (!console_can_answer(in)) {
    // A batch run has nobody to ask: it ends at the thickness-control stop, as a "no" would.
    const std::string line = " No terminal to answer: no new strategy with modified velocities (nst.dat) is written";
    veldran::write_list(con, line);
    con.flush();
    put_line(c, c.log, " Thickness control will stop the program");
    put_line(c, c.log, line);
    return;
  }
  veldran::write_list(con, " Do you want to modify velocities in a new strategy Y/N");
  con.flush();
  for (;;) {
    const char a = console_answer(in);
    if (a == 0 || a == 'n' || a == 'N') return;
    if (a == 'y' || a == 'Y') break;
  }
  // A decrement of 100 % or more leaves no velocity to run with: asked again.
  double p = 0.0;
  for (;;) {
    veldran::write_list(con, " How much do you want to decrement velocity? (20%)");
    con.flush();
    bool ok = false;
    if (!console_number(in, p, ok)) return;
    if (ok && p < 100.0) break;
  }
  const double f = 1.0 - p / 100.0;
  const double new_end = T + (ENDTM - T) / f;

  veldran::Unit* unit = nullptr;
  try {
    unit = &c.units.open(kUnit, c.FILE_PREFIX + "nst.dat", veldran::FileForm::text, veldran::OpenMode::replace);
  } catch (const veldran::UnitError&) {
    RUNEN2(c, "");
  }
  std::ostream& o = unit->out();
  const std::string stars = "$****************************************";
  veldran::write_list(o, stars);
  veldran::write_list(o, "$***data file for a new strategy*********");
  veldran::write_list(o, "$***decrementing velocities *************");
  veldran::write_list(o, stars);
  for (int i = 0; i < NSTRA; ++i) o << "END_STRATEGY\n";
  veldran::write_list(o, stars);
  veldran::write_list(o, "NEW_STRATEGY");
  veldran::write_list(o, "TITLE:  New strategy decrementing velocity");
  veldran::write_list(o, stars);
  o << "TIME : /\n";
  o << "     ENDTM : " << e15(new_end) << '\n';

  const OUTP_DB& op = t.outp;
  if (op.OUTKND == 'T') {
    // The OUTPUT command continues while lines follow; its last line ends it.
    std::vector<double> toutp;
    const int n = op.POSTIN.empty() ? 0 : static_cast<int>(op.POSTIN[0]);
    if (n == 1 && op.POSTIN.size() >= 2) {
      toutp.push_back(op.POSTIN[1] / f);
    } else if (n > 1) {
      for (int i = 1; i <= n && i < static_cast<int>(op.POSTIN.size()); ++i) {
        const double v = op.POSTIN[static_cast<std::size_t>(i)];
        if (v > T) toutp.push_back(T + (v - T) / f);
      }
    }
    o << "OUTPUT : /\n";
    o << "     TOUTD : " << e15(op.HSTINT / f) << (toutp.empty() ? "" : " /") << '\n';
    for (std::size_t i = 0; i < toutp.size(); ++i) {
      o << (i == 0 ? "     TOUTP : " : std::string(13, ' ')) << e15(toutp[i]);
      o << (i + 1 < toutp.size() ? " /" : "") << '\n';
    }
  }
  veldran::write_list(o, "END_CONTROL");

  write_curves(o, t.curv, T, f);
  veldran::write_list(o, "END_STRATEGY");
  veldran::write_list(o, "END_DATA");
  try {
    unit->flush();
  } catch (const veldran::UnitError&) {
    RUNEN2(c, "");
  }
  if (!unit->good()) RUNEN2(c, "");
}

}  // namespace tarsk
