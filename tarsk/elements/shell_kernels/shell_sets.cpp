// Set code shared by the shells with rotations.
#include "elements/shell_kernels/shell_sets.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "run/family_frame.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Together these bounds size the scratch copy in shell_plastic_points: 4 points of 5 + 11 * 5
// values, that is 240 doubles. A section with more layers or an element with more points needs
// them raised first.
constexpr int kMaxLayers = 5;
constexpr int kMaxPoints = 4;

bool differs(const double* a, const double* b, int n) {
  return std::memcmp(a, b, sizeof(double) * static_cast<std::size_t>(n)) != 0;
}

}  // namespace

int shell_card_int(C_INPUT& c, int slot, std::string_view routine) {
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  // The negated test also refuses a NaN, and it comes before the cast, which is undefined for a
  // value outside int. A fraction is dropped towards zero: 3.7 gives 3.
  if (!(std::fabs(v) < 2147483647.0)) RUNEND(c, std::string(routine) + ": invalid integer in an element card");
  return static_cast<int>(v);
}

int shell_card_whole(C_INPUT& c, int slot, std::string_view routine) {
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  if (!(v >= -2147483648.0 && v <= 2147483647.0) || v != std::floor(v))
    RUNEND(c, std::string(routine) + ": element card item " + std::to_string(slot) + " is not an integer");
  return static_cast<int>(v);
}

ShelqSection shell4_card_section(C_INPUT& c, const MAT_DBA& db, int secno, int& isec, std::string_view family) {
  const std::string f(family);
  SECT_RECORD* s = nullptr;
  // S stays null unless the search finds the section, so this stop has to come before SECTYP is
  // read.
  if (!SECT_SEARCH(db, secno, s, &isec)) RUNEND(c, f + ":  Invalid Section Number used");
  if (s->SECTYP != SECTYP_SHELL4) RUNEND(c, f + " : Invalid sect. type for " + f);
  return shelq_section(*s);
}

int read_local_axis(C_INPUT& c) {
  double value = 0.0;
  if (!EXISTS(c, "LOCAL", nullptr, &value)) return 3;
  // The bound keeps the cast defined; a huge value or a NaN becomes 0 and is then reported as an
  // invalid axis. Fractions are cut, so 2.9 selects axis 2.
  const int local = std::fabs(value) < 1.0e9 ? static_cast<int>(value) : 0;
  if (local >= 1 && local <= 3) return local;
  put_listing(c, veldran::format_edit("/, 5X, 'Error in the definition of local system', /, 5X, 'Invalid axis: ', I3, ' Default value used (3)'",
                                      local));
  return 3;
}

// With e[0] = 1.21 and e0[0] = 1, one layer gets the strain 0.105, while the layered integration
// gets 1.21 itself and never reads e0[0..2]. Only the first six entries are written; the
// transverse shears str[6] and str[7] are left to the caller.
void shell_point_strains(bool layered, const double* e, const double* e0, double* str) {
  if (!layered) {
    str[0] = (e[0] - e0[0]) / 2.0;
    str[1] = (e[1] - e0[1]) / 2.0;
    str[2] = e[2] - e0[2];
    str[3] = e[3] - e0[3];
    str[4] = e[4] - e0[4];
  } else {
    str[0] = e[0];
    str[1] = e[1];
    str[2] = e[2];
    str[3] = 2.0 * (e[3] - e0[3]);
    str[4] = 2.0 * (e[4] - e0[4]);
  }
  // Undoubled in both cases, unlike the two direct curvatures of the layered branch.
  str[5] = e[5] - e0[5];
}

void shell_plastic_points(const ShelqSection& sec, int np, double* blk, double* str, double* res, const double* g,
                          const double* n, double* thick, double h, int& ierr, int label, C_INPUT& c,
                          const ShellStateMode& mode) {
  const bool layered = sec.nlayr > 1;
  const int nps = (sec.form == 0 ? 6 * sec.nlayr : 8) * np;
  // The block holds 5 variables per point, then the plastic strains, then, for form 0 only, 5
  // stresses per layer and point. Four points of five layers give 20 + 120 + 100 = 240, which just
  // fills the scratch array.
  const int nblk = 5 * np + nps + (sec.form == 0 ? 5 * sec.nlayr * np : 0);
  double scratch[kMaxPoints * (5 + 11 * kMaxLayers)];
  double* b = blk;
  if (!mode.store) {
    // The kernels update their state in place, so a pass that may not store works on a copy: RES
    // is still computed, but BLK keeps its values.
    std::copy(blk, blk + nblk, scratch);
    b = scratch;
  }
  double* pv = b;
  double* ps = b + 5 * np;
  for (int p = 0; p < np; ++p) {
    // SLAYER adds to the first two entries, which would grow from pass to pass without this reset.
    // One layer keeps entry 0, which RADRE6 takes as state.
    pv[5 * p + 1] = pv[5 * p + 3] = pv[5 * p + 4] = 0.0;
    if (layered) pv[5 * p] = 0.0;
  }
  std::ostream& out = c.listing != nullptr ? *c.listing : *c.console;
  if (!layered) {
    // RADRE6 expects elastic strains, so on return STR no longer holds the total ones. The layered
    // branch subtracts nothing here, as its plastic strains belong to the layers.
    for (int k = 0; k < 8 * np; ++k) str[k] -= ps[k];
    for (int p = 0; p < np; ++p) {
      RADRE6(sec.form, g + 6 * p, g + 6 * p + 3, thick + 2 * p, n + 3 * p, str + 8 * p, res + 8 * p, ps + 8 * p,
             pv + 5 * p, sec.d, sec.s, ierr, out);
      // The next step hardens from where this one ended.
      pv[5 * p + 2] = pv[5 * p];
    }
    if (!out) RUNEN2(c, "");
  } else {
    SLAYER(np, 8, res, str, sec.d, sec.s, ps, b + 5 * np + nps, thick, sec.nlayr, h, ierr, pv, label, true, c);
  }
  if (mode.store || mode.pending == nullptr || *mode.pending) return;
  // Only the plastic strains and each point's first variable are compared. Layer stresses are left
  // out because they follow the strains even in an elastic pass.
  bool changed = differs(scratch + 5 * np, blk + 5 * np, nps);
  for (int p = 0; p < np && !changed; ++p) changed = differs(scratch + 5 * p, blk + 5 * p, 1);
  if (changed) *mode.pending = true;
}

void polygon_side_lengths(const int* n, int nn, const FArray<double>& x, double* l2) {
  for (int k = 0; k < nn; ++k) {
    // The modulo closes the polygon: with three nodes, side 2 runs from node 2 back to node 0.
    const int i = n[k], j = n[(k + 1) % nn];
    double s = 0.0;
    for (int c = 1; c <= 3; ++c) {
      const double d = x(c, j) - x(c, i);
      s += d * d;
    }
    l2[k] = s;
  }
}

void rotation_shell_history_head(veldran::RecordWriter& h, int type, const std::string& name, const std::vector<int>& req) {
  // The 11 is the number of value labels in the second record and must change with that list.
  h.begin().put_int(static_cast<int>(req.size())).put_int(11).put_ints(req).end();
  h.begin().put_int(type).put_text(name, 30);
  for (const char* v : {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  ", "EPS_B", "EPS_T", "Th_rt"})
    h.put_text(v, 5);
  h.end();
}

std::string shell_results_table(int label, int ngaus, const std::function<void(int, double*)>& values) {
  // The label and the thickness ratio widen for a value too wide for their fields (an element
  // numbered from 100000, a ratio of 100 or more in a collapsing mesh).
  std::string text = veldran::format_edit(
      "/, 6X, 'Element No.', " + veldran::fitted_i(5, label) +
          ", /, 6X, 16('-'), /, 1X, 'g.p.', 6X, 'N-xx', 9X, 'N-yy', 9X, 'N-xy', 8X, 'Eepd', "
          "6X, 'Equi.Stres', 3X, 'Lambda'",
      label);
  // VALUES must fill all eleven entries, since nothing is initialised here. It is called twice per
  // point, once for each half of the table, and so must give the same values both times.
  double v[11];
  for (int g = 0; g < ngaus; ++g) {
    values(g, v);
    text += veldran::format_edit("I3, 3X, 3E13.5, 1X, 2E12.5, " + veldran::fitted_f(8, 5, v[10]), g + 1, v[0], v[1],
                                 v[2], v[8], v[9], v[10]);
  }
  text += veldran::format_edit("' G.p.', 5X, 'M-xx', 11X, 'M-yy', 11X, 'M-xy', 11X, 'Q-x', 12X, 'Q-y'");
  for (int g = 0; g < ngaus; ++g) {
    values(g, v);
    text += veldran::format_edit("I3, 1X, 3E15.6, 2E15.6", g + 1, v[3], v[4], v[5], v[6], v[7]);
  }
  return text;
}

}  // namespace tarsk
