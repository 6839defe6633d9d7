// Initial internal values of the rotation-free shells, given directly or (LBST) as stresses that
// the next reference pass turns into the plastic strains reproducing them (STST14).
#include <algorithm>
#include <cmath>
#include <string>

#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Value of KEY on the card in hand, else the number in place SLOT.
double card_value(const C_INPUT& c, std::string_view key, int slot) {
  int pos = 0;
  if (EXISTS(c, key, &pos)) return c.PARAM[static_cast<std::size_t>(pos)];
  return c.PARAM[static_cast<std::size_t>(slot)];
}

int card_label(C_INPUT& c, std::string_view key, std::string_view caller) {
  const double v = card_value(c, key, 1);
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) RUNEND(c, std::string(caller) + ": " + std::string(key) + " is not an integer");
  return static_cast<int>(v);
}

// Plane-stress stiffness D11, D12, D22, D33 of a material whose rows 1 to 3 are plastic
// strains; false for the other types.
bool plane_stress_stiffness(const MAT_RECORD* m, double* d) {
  if (m == nullptr) return false;
  int first = 0;
  if (m->MATYPE == 1) first = 7;
  else if (m->MATYPE == 5) first = 16;
  else return false;
  if (m->PROPE.size() < first + 3) return false;
  for (int i = 0; i < 4; ++i) d[i] = m->PROPE(first + i);
  return true;
}

// Layers of an element's table: the first row of every layer in its column, the column and
// the material. A homogeneous section has one column per layer, a laminate one column.
struct TableLayout {
  int nlayr = 0, nvar = 0, ncols = 0;
  bool shell3 = false;
  int row(const SECT_RECORD& s, int l) const { return shell3 ? s.IPROP(4 + nlayr + l) - 1 : 0; }
  int column(int l) const { return shell3 ? 0 : l - 1; }
  // Rows the layer keeps: up to the next layer's first row, the last layer to NVAR.
  int rows(const SECT_RECORD& s, int l) const {
    if (!shell3) return nvar;
    return (l < nlayr ? s.IPROP(4 + nlayr + l + 1) - 1 : nvar) - row(s, l);
  }
};

TableLayout layout_of(const SECT_RECORD& s) {
  TableLayout t;
  t.shell3 = s.SECTYP == SECTYP_SHELL3;
  t.nlayr = s.IPROP(1);
  t.nvar = lbst_table_rows(s);
  t.ncols = lbst_table_columns(s);
  return t;
}

const MAT_RECORD* layer_material(const MAT_DBA& mdb, const SECT_RECORD& s, const TableLayout& t, int l) {
  if (!t.shell3) return s.MAT;
  MAT_RECORD* m = nullptr;
  return MAT_SEARCH(mdb, s.IPROP(4 + l), m) ? m : nullptr;
}

}  // namespace

void shell_initial_values(Tarsk& t, const ShellInitSet& set, int echo, std::string_view caller) {
  C_INPUT& c = t.c_input;
  const std::string who(caller);
  LISTEN(c, who);
  if (EXISTS(c, "ZEROAL")) {
    if (set.release_on_zero) {
      for (int p = 0; p < set.nelem; ++p) {
        const ShellInitElement e = set.element(p);
        *e.gauss = -1;
        *e.nvar = 0;
      }
      set.pool.clear();
    }
    std::fill(set.pool.begin(), set.pool.end(), 0.0);
    set.init_pending = 1;
    return;
  }
  const bool stresses = EXISTS(c, "STRESS");
  if (!stresses && !EXISTS(c, "INTERN")) {
    c.KEEP_COMMAND = true;
    return;
  }
  const std::string_view end_word = stresses ? "ENDSTR" : "ENDINT";
  if (echo >= 1)
    put_line(c, c.listing,
             stresses ? " ELEMENT LAY     SXX" + fixfmt::blanks(12) + "SYY" + fixfmt::blanks(12) + "SXY" + fixfmt::blanks(12) + "EFPST"
                      : " ELEMENT LAY     EPXX" + fixfmt::blanks(11) + "EPYY" + fixfmt::blanks(11) + "EPXY" + fixfmt::blanks(11) + "EFPST");
  const int nelem = set.nelem;
  int next = 0, isec = -1;
  TableLayout lay;
  for (;;) {
    LISTEN(c, who);
    if (EXISTS(c, end_word)) break;
    const int label = card_label(c, "NUMEL", caller);
    if (echo >= 1) put_line(c, c.listing, fixfmt::I(8, label));
    // Cards in list order are found at the first comparison.
    int found = -1;
    for (int k = 0; k < nelem && found < 0; ++k) {
      const int p = (next + k) % nelem;
      if (set.label(p) == label) found = p;
    }
    if (found < 0) {
      put_line(c, c.listing, " element label not found " + fixfmt::I(6, label));
      RUNEND(c, who + ": Element label not found !!.");
    }
    next = (found + 1) % nelem;
    const ShellInitElement e = set.element(found);
    const SECT_RECORD& s = t.mat.section_at(e.isec);
    if (e.isec != isec) {
      isec = e.isec;
      lay = layout_of(s);
    }
    // Four values per layer: a layer keeping fewer has no room, and given stresses are turned
    // into plastic strains only for the materials that keep them in rows 1 to 3.
    for (int l = 1; l <= lay.nlayr; ++l) {
      if (lay.rows(s, l) < 4)
        RUNEND(c, who + ": element " + std::to_string(label) + " keeps fewer than four internal values per layer");
      double d[4];
      if (stresses && !plane_stress_stiffness(layer_material(t.mat, s, lay, l), d))
        RUNEND(c, who + ": element " + std::to_string(label) +
                      ": stresses can be given only for materials of type 1 or 5");
    }
    const std::size_t size = static_cast<std::size_t>(lay.nvar) * static_cast<std::size_t>(lay.ncols);
    if (*e.gauss < 0 || static_cast<std::size_t>(*e.nvar) * static_cast<std::size_t>(lay.ncols) != size) {
      *e.nvar = lay.nvar;
      *e.gauss = static_cast<int>(set.pool.size());
      set.pool.resize(set.pool.size() + size, 0.0);
    }
    double* table = set.pool.data() + *e.gauss;
    for (int l = 1; l <= lay.nlayr; ++l) {
      LISTEN(c, who);
      if (card_label(c, "LAYER", caller) != l) RUNEND(c, who + ": Invalid layer number.      ");
      double* v = table + static_cast<std::ptrdiff_t>(lay.column(l)) * lay.nvar + lay.row(s, l);
      if (stresses) {
        v[0] = card_value(c, "SXX", 2);
        v[1] = card_value(c, "SYY", 3);
        v[2] = card_value(c, "SXY", 4);
      } else {
        v[0] = card_value(c, "EPXX", 2);
        v[1] = card_value(c, "EPYY", 3);
        v[2] = card_value(c, "EPXY", 4);
      }
      v[3] = card_value(c, "EFPST", 5);
      if (echo >= 1)
        put_line(c, c.listing,
                 fixfmt::blanks(8) + fixfmt::I(2, l) + fixfmt::E(15, 5, v[0]) + fixfmt::E(15, 5, v[1]) +
                     fixfmt::E(15, 5, v[2]) + fixfmt::E(15, 5, v[3]));
    }
  }
  set.init_pending = stresses ? 1 : 0;
}

void INIG14(Tarsk& t, ELE14_SET& set, int echo) {
  lbst_lane_drop(set);  // the tables change
  const ShellInitSet view{set.gauss_pool, static_cast<int>(set.elems.size()), set.init_pending,
                          [&set](int p) { return set.elems[static_cast<std::size_t>(p)].NUMEL; },
                          [&set](int p) {
                            ELE14_ELM& e = set.elems[static_cast<std::size_t>(p)];
                            return ShellInitElement{e.isec, &e.gauss, &e.nvar};
                          }};
  shell_initial_values(t, view, echo, "INIG14");
}

void STST14(Tarsk& t, ELE14_SET& set, ELE14_ELM& e) {
  if (e.gauss < 0) return;
  double x[18], strain[6];
  LbstSides sides;
  LbstGeometry g;
  lbst_patch(t, e, t.npo.COORCU.data(), false, x, sides);
  STRA14(x, e, sides, set.irregular, g, strain);
  for (int k = 0; k < 3; ++k) strain[3 + k] -= e.curv0[static_cast<std::size_t>(k)];
  shell_stresses_to_strains(t, e.isec, e.nvar, strain, e.thick_ratio, set.gauss_pool.data() + e.gauss);
}

void shell_stresses_to_strains(Tarsk& t, int isec, int nvar, const double* strain, double ratio, double* table) {
  C_INPUT& c = t.c_input;
  const SECT_RECORD& s = t.mat.section_at(isec);
  const TableLayout lay = layout_of(s);
  if (nvar != lay.nvar) return;
  const double h0 = s.RPROP(1);
  const double h = h0 * ratio;
  for (int l = 1; l <= lay.nlayr; ++l) {
    double d[4];
    // Tables of other materials do not hold plastic strains in rows 1 to 3.
    if (lay.rows(s, l) < 4 || !plane_stress_stiffness(layer_material(t.mat, s, lay, l), d)) continue;
    // A laminate layer at its own height and in its material axes, as the force pass takes it;
    // the layers of a homogeneous section at the middle of NLAYR equal layers.
    double z = h * ((l - 0.5) / lay.nlayr - 0.5);
    double rot[5] = {1.0, 0.0, 0.0, 0.0, 1.0};
    if (lay.shell3) {
      const int n = lay.nlayr;
      z = s.RPROP(26 + 2 * n + l) * ratio;
      for (int j = 0; j < 5; ++j) rot[j] = s.RPROP(27 + 3 * n + 5 * (l - 1) + j);
    }
    double u[3] = {strain[0] + z * strain[3], strain[1] + z * strain[4], strain[2] + z * strain[5]};
    double cphi = 1.0, sphi = 0.0, lam[2] = {1.0, 1.0};
    int flag = 0;
    LGST14(c, u, cphi, sphi, lam, "STST14", flag);
    double* v = table + static_cast<std::ptrdiff_t>(lay.column(l)) * lay.nvar + lay.row(s, l);
    double sig[3] = {v[0], v[1], v[2]};
    if (!(rot[0] >= 0.9999999999)) {
      // Strain and stress to the layer's material axes.
      const double c2 = rot[0], s2 = rot[1], cs = rot[2], tcs = rot[3], d2 = rot[4];
      const double e1 = c2 * u[0] + s2 * u[1] + cs * u[2], e2 = s2 * u[0] + c2 * u[1] - cs * u[2];
      const double e3 = d2 * u[2] + tcs * (u[1] - u[0]);
      u[0] = e1, u[1] = e2, u[2] = e3;
      const double s1 = c2 * sig[0] + s2 * sig[1] + tcs * sig[2], t2 = s2 * sig[0] + c2 * sig[1] - tcs * sig[2];
      const double t3 = cs * (sig[1] - sig[0]) + d2 * sig[2];
      sig[0] = s1, sig[1] = t2, sig[2] = t3;
    }
    const double inv = 1.0 / (d[0] * d[2] - d[1] * d[1]);
    v[0] = u[0] - (d[2] * sig[0] - d[1] * sig[1]) * inv;
    v[1] = u[1] - (d[0] * sig[1] - d[1] * sig[0]) * inv;
    v[2] = u[2] - sig[2] / d[3];
  }
}

}  // namespace tarsk
