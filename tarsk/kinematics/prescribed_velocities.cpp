// Prescribed velocities and displacements: the PRESCRIBED reader, the conversion of
// displacement curves into velocity curves and the prescribed table of a numbering.
#include <algorithm>
#include <cmath>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/kin_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

// Compares names with trailing blanks removed on both sides, so a padded name still matches. The
// result is a 0-based index that DEL_RVES takes as it stands, or -1 when no set has the name.
int SRCH_RVES(const RVE_DB& db, const std::string& name) {
  const std::string key = rtrim_copy(name);
  for (std::size_t i = 0; i < db.sets.size(); ++i)
    if (rtrim_copy(db.sets[i].name) == key) return static_cast<int>(i);
  return -1;
}

// The index must lie in 0 to size-1, so a -1 from SRCH_RVES has to be caught first. Sets behind
// the erased one move down a place, which makes indices found earlier stale.
void DEL_RVES(RVE_DB& db, int index) { db.sets.erase(db.sets.begin() + index); }

namespace {

// Column head of a set's echo by NDIME and NDOFN; empty for other combinations.
std::string column_head(int ndime, int ndofn, bool disp) {
  const char* x = disp ? "'X-DISP.'" : "'X-VELO.'";
  const char* y = disp ? "'Y-DISP.'" : "'Y-VELO.'";
  const char* z = disp ? "'Z-DISP.'" : "'Z-VELO.'";
  const char* a = disp ? "'A-ROTA.'" : "'A-VELO.'";
  const char* b = disp ? "'B-ROTA.'" : "'B-VELO.'";
  const char* g = disp ? "'C-ROTA.'" : "'C-VELO.'";
  std::string list = std::string("6X, 'NODE', 5X, ") + x + ", 7X, " + y;
  if (ndime == 2 && ndofn == 2) return format_edit(list + ", /");
  if (ndime == 2 && ndofn == 3) return format_edit(list + ", 7X, " + a + ", /");
  if (ndime == 3 && ndofn == 3) return format_edit(list + ", 7X, " + z + ", /");
  if (ndime == 3 && ndofn >= 4)
    return format_edit(list + ", 7X, " + z + ", 7X, " + a + ", 7X, " + b + ", 7X, " + g + ", /");
  return {};
}

void echo_line(C_INPUT& c, int label, const double* v, int n) {
  std::string line = fmt_i(label, 10);
  for (int i = 0; i < n; ++i) line += fmt_e(v[i], 14, 5);
  put_line(c, c.listing, line);
}

// Reads the node lines of one set up to END_VELOCITY_SET.
void RDVELS(Tarsk& t, RVE_SET& set) {
  C_INPUT& c = t.c_input;
  const int ndofn = t.ctrl.NDOFN;
  const bool echo = t.outp.IWRIT == 1;
  set.lines.clear();
  for (;;) {
    LISTEN(c, "RDVEL0");
    if (EXISTS(c, "ENDVEL")) break;
    RVE_NODE ln;
    // Slot 1 holds the node label, so component i is taken from slot i+1: with two dofs the values
    // come from slots 2 and 3.
    for (int i = 1; i <= ndofn; ++i) ln.values[static_cast<std::size_t>(i - 1)] = c.PARAM[static_cast<std::size_t>(i + 1)];
    int pos = 0;
    if (EXISTS(c, "SET", &pos)) {
      for (const int label : kin::named_node_set(c, t.nsets, pos).labels) {
        ln.label = label;
        set.lines.push_back(ln);
        if (echo) echo_line(c, label, ln.values.data(), ndofn);
      }
    } else {
      ln.label = kin::int_param(c, 1, "RDVEL0");
      // The node number is not kept: the line stores the label, and RDVELR looks the number up
      // with CHNODE when it builds the table.
      node_of_label(t, ln.label, "RDVEL0");
      set.lines.push_back(ln);
      if (echo) echo_line(c, ln.label, ln.values.data(), ndofn);
    }
  }
  set.nlines = static_cast<int>(set.lines.size());
}

}  // namespace

void RDVEL0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  const bool echo = t.outp.IWRIT == 1;
  KINC_DB& k = t.kinc;
  if (echo) kin::listing(c, format_edit("/, /, ' P R E S C R I B E D   V E L O C I T I E S ', /"));
  if (k.NVSET > 0) {
    LISTEN(c, "RDVEL0");
    if (EXISTS(c, "DELETE")) {
      if (echo) kin::listing(c, format_edit("' Deleting prescribed velocity sets ', /"));
      if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
      for (;;) {
        LISTEN(c, "RDVEL0");
        if (EXISTS(c, "ENDDEL")) break;
        const std::string name = GET_NAME(
            c, {.key = "VELSET", .text = "!PRESCRIBED VELOCITY SET ..........", .stype = "VELS"});
        const int s = SRCH_RVES(t.rve, name);
        if (s >= 0) {
          DEL_RVES(t.rve, s);
          // The curve was read under the set's name and goes with it; left behind, it would stop a
          // later VELSET of that name at the curve check below.
          DEL_CUR(t, name);
          --k.NVSET;
        } else {
          kin::listing(c, format_edit("' Warning! Prescribed Velocity Set namee', A, ' does not exist'",
                                      rtrim_copy(name)));
        }
      }
    } else {
      // The command just read was not DELETE and belongs to the VELSET loop; the flag makes the
      // next LISTEN hand it over again.
      c.KEEP_COMMAND = true;
    }
  }
  if (echo) kin::listing(c, format_edit("/, /"));
  for (;;) {
    LISTEN(c, "RDVEL0");
    if (!EXISTS(c, "VELSET")) break;
    RVE_SET set;
    set.name = GET_NAME(c, {.key = "VELSET", .text = "!PRESCRIBED VELOCITY SET ...........", .stype = "VELS"});
    set.factor = GETREA(c, "FACTOR", 1.0, " Participation factor of this set .");
    if (EXISTS(c, "DISPLA")) {
      // The kind is a code: 0 velocities, 1 absolute and 2 incremental displacements, plus 2 for
      // SIMPLE and plus 4 for LINACC. DISPLA with INCREM and SIMPLE gives 4. Odd kinds are
      // absolute, which convert_displacement_curve tests with kind % 2.
      set.kind = EXISTS(c, "INCREM") ? 2 : 1;
      if (EXISTS(c, "SIMPLE")) set.kind += 2;
      if (EXISTS(c, "LINACC")) set.kind += 4;
    }
    if (SRCH_RVES(t.rve, set.name) >= 0) RUNEND(c, "RDVEL0: Set using this name already");
    // The set's curve takes the set's name: another curve of that name would be ambiguous.
    for (const CURVE_REC& cr : t.curv.curves)
      if (rtrim_copy(cr.name) == rtrim_copy(set.name)) RUNEND(c, "RDVEL0: Curve using this name already");
    RDCURV(t, "VELOC", set.name);
    // Has to follow RDCURV directly, since CH_D2V converts the last curve in the database.
    if (set.kind != 0) CH_D2V(t, set.kind);
    if (echo) {
      if (set.kind == 0)
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY VELOCITIES', /, /"));
      else if (set.kind == 1)
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY DISPLACEMENT', /, /"));
      else
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY INCREMENTAL DISPLACEMENT', /, /"));
      kin::listing(c, column_head(t.ctrl.NDIME, t.ctrl.NDOFN, set.kind != 0));
    }
    if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
    RDVELS(t, set);
    t.rve.sets.push_back(std::move(set));
    ++k.NVSET;
  }
  // The command that ended the loop still has to be tested, so it is kept and taken again for the
  // END check.
  c.KEEP_COMMAND = true;
  LISTEN(c, "RDVEL0");
  if (!EXISTS(c, "ENDPRE")) RUNEND(c, "RDVEL0:end_prescribed_veloci expc.");
}

// Rewrites the values in place. Slots 0 to 4 are a header whose first number must be 3.0, then
// come (time, value) pairs, so 11 numbers hold three points. A curve of another type is left alone
// and gives false.
bool convert_displacement_curve(std::vector<double>& params, int kind) {
  if (params.empty() || params[0] != 3.0) return false;
  const int np = static_cast<int>((params.size() - 5) / 2);
  auto T = [&](int i) { return params[static_cast<std::size_t>(5 + 2 * (i - 1))]; };
  auto Y = [&](int i) -> double& { return params[static_cast<std::size_t>(6 + 2 * (i - 1))]; };
  if (kind % 2 == 1) {  // absolute values to increments
    // Runs from the last point down so that Y(i-1) is still absolute when it is subtracted: 1, 3,
    // 6 becomes 0, 2, 3, whereas going up would give 4 for the last.
    for (int i = np; i >= 2; --i) Y(i) = Y(i) - Y(i - 1);
    if (np >= 1) Y(1) = 0.0;
  }
  // From kind 7 on (SIMPLE and LINACC together) the increments themselves are the result.
  if (kind >= 7 || np < 2) return true;
  // Valid from i = 2 on, and the two times must differ because their difference is the divisor.
  auto A = [&](int i) { return Y(i) / (T(i) - T(i - 1)); };  // average velocity of interval i
  std::vector<double> pts;  // (t, v) pairs of the rebuilt curve
  if (kind <= 2) {
    pts.reserve(static_cast<std::size_t>(2 + 6 * (np - 1)));
    pts.push_back(T(1));
    pts.push_back(Y(1));
    for (int i = 2; i <= np; ++i) {
      const double h = T(i) - T(i - 1);
      const double ai = A(i);
      const double aprev = i == 2 ? -A(2) : A(i - 1);
      const double anext = i == np ? -A(np) : A(i + 1);
      // The plateau p makes the area under the interval equal its increment, with ramps over 10%
      // of the interval at both ends and point values that are means of neighbouring averages. The
      // mirrored averages at the two ends of the curve stand for end velocities of 0, so the first
      // interval relies on a starting value of 0. One interval of length 1 with increment 2 gives
      // p = 80/36 = 2.222, and its area 0.9 p is 2.
      const double p = (38.0 * ai - aprev - anext) / 36.0;
      pts.insert(pts.end(), {T(i - 1) + 0.1 * h, p, T(i) - 0.1 * h, p, T(i), (ai + anext) / 2.0});
    }
  } else if (kind <= 4) {
    std::vector<double> v(static_cast<std::size_t>(np + 1));
    v[1] = A(2);
    for (int i = 2; i < np; ++i) v[static_cast<std::size_t>(i)] = (Y(i) + Y(i + 1)) / (T(i + 1) - T(i - 1));
    v[static_cast<std::size_t>(np)] = A(np);
    pts.push_back(T(1));
    pts.push_back(v[1]);
    for (int i = 2; i <= np; ++i) {
      // With this mid-point value the two trapezoids of the interval, h/4 (v(i-1) + 2 vm + v(i)),
      // add up to the increment. Times 0, 1, 2 with increments 2 and 4 give v = 2, 3, 4 and a
      // first vm of 4 - 2.5 = 1.5.
      const double vm = 2.0 * A(i) - (v[static_cast<std::size_t>(i - 1)] + v[static_cast<std::size_t>(i)]) / 2.0;
      pts.insert(pts.end(), {(T(i - 1) + T(i)) / 2.0, vm, T(i), v[static_cast<std::size_t>(i)]});
    }
  } else {  // linear acceleration: the points stay
    std::vector<double> v(static_cast<std::size_t>(np + 1));
    v[1] = 0.0;
    // The trapezoid of each interval has to return its increment, so the end velocity follows from
    // the previous one, starting at rest: increments 1 and 3 over unit steps give 0, 2, 4.
    for (int i = 2; i <= np; ++i) v[static_cast<std::size_t>(i)] = 2.0 * A(i) - v[static_cast<std::size_t>(i - 1)];
    for (int i = 1; i <= np; ++i) Y(i) = v[static_cast<std::size_t>(i)];
    return true;
  }
  // The header survives. The points are replaced only now because T, Y and A read params while pts
  // is being filled.
  params.resize(5);
  params.insert(params.end(), pts.begin(), pts.end());
  return true;
}

void CH_D2V(Tarsk& t, int kind) {
  C_INPUT& c = t.c_input;
  CURVE_REC& cur = t.curv.curves.back();
  if (cur.params.empty() || cur.params[0] != 3.0) {
    const std::string line = " ERROR: prescribed displaceme must use curve defined by point";
    put_line(c, c.listing, line);
    put_line(c, c.log, line);
    RUNEN2(c, "ERROR: Prescribed displacements curve must be by points.");
  }
  // Every conversion works on intervals: one point gives none.
  if (cur.params.size() < 9) RUNEND(c, "CH_D2V: a displacement curve needs two points or more");
  convert_displacement_curve(cur.params, kind);
  // The rebuilt curve can be longer: three points of kind 1 grow from 11 numbers to 19.
  cur.count = static_cast<int>(cur.params.size());
}

// Looks up the number of each set's curve again by name, so that VSCURV follows a curve list that
// changed after RDVELR filled it. Does nothing while VSCURV is shorter than the number of sets.
void refresh_velocity_curves(Tarsk& t) {
  KINC_DB& k = t.kinc;
  if (k.NVSET < 1 || static_cast<int>(k.VSCURV.size()) < k.NVSET) return;
  int s = 0;
  for (const RVE_SET& set : t.rve.sets) {
    if (++s > k.NVSET) break;
    k.VSCURV(s) = GETCUN(t, set.name);
  }
}

void RDVELR(Tarsk& t) {
  C_INPUT& c = t.c_input;
  KINC_DB& k = t.kinc;
  const int ndofn = t.ctrl.NDOFN;
  const int npoin = t.ctrl.NPOIN;
  const bool echo = t.outp.IWRIT == 1;
  if (k.NVSET == 0) {
    k.PRESTB.allocate(k.NPRES + 1, 1);
    k.VSCURV.allocate(1);
    return;
  }
  k.VSCURV.allocate(k.NVSET + 1);
  // One row per dof of the model plus row 0, which carries the set's factor: the final NPRES is
  // known only after the lines of all sets are handled.
  const std::size_t rows = static_cast<std::size_t>(ndofn) * static_cast<std::size_t>(npoin) + 1;
  std::vector<double> w(rows * static_cast<std::size_t>(k.NVSET), 0.0);
  auto W = [&](int row, int s) -> double& { return w[static_cast<std::size_t>(row) + rows * static_cast<std::size_t>(s - 1)]; };
  FArray<int>& dofcod = t.npo.DOFCOD;
  int s = 0;
  for (const RVE_SET& set : t.rve.sets) {
    ++s;
    k.VSCURV(s) = GETCUN(t, set.name);
    W(0, s) = set.factor;
    if (echo) {
      kin::listing(c, format_edit("/, /, 5X, 'Curve scaling this velocity set ....', I10, /, 5X, "
                                  "'Scaling factor .....................', E14.7, /",
                                  k.VSCURV(s), set.factor));
      if (set.kind == 0)
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY VELOCITIES', /, /"));
      else if (set.kind == 1)
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY DISPLACEMENTS', /, /"));
      else
        kin::listing(c, format_edit("/, /, 5X, 'RIGID BODY INCREMENTAL DISPLACEMENTS', /, /"));
      kin::listing(c, column_head(t.ctrl.NDIME, ndofn, set.kind != 0));
    }
    for (const RVE_NODE& ln : set.lines) {
      const int n = CHNODE(t, ln.label);
      if (n < 1) continue;
      // A copy, so that zeroing a refused value changes the echo but not the stored set.
      std::array<double, 9> v = ln.values;
      for (int j = 1; j <= ndofn; ++j) {
        int& d = dofcod(j, n);
        double& vj = v[static_cast<std::size_t>(j - 1)];
        if (d < dof_code::PRESCRIBED) {
          // The dof already owns a row, from an earlier line or set, and the value goes there;
          // within one set the last line wins, even with 0.
          W(dof_code::prescribed_row(d), s) = vj;
        } else if (d < 0) {
          // Codes from PRESCRIBED up to -1 belong to dofs already governed in another way, so a
          // nonzero value is refused with a warning.
          if (vj != 0.0) {
            kin::listing(c, format_edit("' WARNING: imposed veloc', E13.4, 'on node', I9, ' DOF', I3, ' not possible'",
                                        vj, ln.label, j));
            vj = 0.0;
          }
        } else if ((d == 0 || d == 1) && vj != 0.0) {
          // The counter moves first, so each new code lies below PRESCRIBED and leads back to its
          // row through prescribed_row. A zero value does not get here and leaves the code as it
          // was; sets that do not name the dof keep 0 in its row.
          ++k.NPRES;
          d = dof_code::PRESCRIBED - k.NPRES;
          W(k.NPRES, s) = vj;
        }
      }
      if (echo) echo_line(c, ln.label, v.data(), ndofn);
    }
  }
  k.PRESTB.allocate(k.NPRES + 1, k.NVSET + 1);
  for (int ss = 1; ss <= k.NVSET; ++ss) {
    for (int i = 1; i <= k.NPRES; ++i) k.PRESTB(i, ss) = W(i, ss);
    // The factor moves from row 0 of the work table to the row after the last prescribed dof.
    k.PRESTB(k.NPRES + 1, ss) = W(0, ss);
  }
}

}  // namespace tarsk
