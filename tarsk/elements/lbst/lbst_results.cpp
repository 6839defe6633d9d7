// LBST results: the set's block of the mesh file, the results records of every element and the
// steps of the stress history.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>

#include "elements/lbst/lbst_io.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "elements/shell_sets/shell_outdyn.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "materials/user_shell.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Forces and moments of the record: with logarithmic strains the stored values (conjugate to
// the Green-Lagrange strain) are turned back to those conjugate to the logarithmic strain.
void record_resultants(C_INPUT& c, const double* metric, const double* res, bool large, std::string_view caller,
                       double* v) {
  // With small strains these copies are the whole result; otherwise the loop below overwrites all
  // six.
  for (int i = 0; i < 6; ++i) v[i] = res[i];
  if (!large) return;
  // LGST14 overwrites its metric with strains, so it works on a copy and the caller's metric
  // survives. If the metric has an eigenvalue that is not positive, it returns stretches (1, 1)
  // and an unrotated frame; d and g are then 1 and the stored values pass through unchanged, so
  // flag need not be read here.
  double u[3] = {metric[0], metric[1], metric[2]}, cu = 1.0, sv = 0.0, lam[2];
  int flag = 0;
  LGST14(c, u, cu, sv, lam, caller, flag);
  const double d = cu * cu - sv * sv;
  // Factor for the principal shear, the reciprocal of the quotient L of the strain routines. It
  // turns into 0/0 at equal stretches, so close ones take its limit, their product. Stretches 1.2
  // and 1.0 give 0.44 / (2 ln 1.2) = 1.207, already near the product 1.2.
  const double g = std::fabs(lam[0] - lam[1]) <= 1e-6 ? lam[0] * lam[1]
                                                       : (lam[0] * lam[0] - lam[1] * lam[1]) / (2.0 * std::log(lam[0] / lam[1]));
  // Block 0 is the forces, block 1 the moments. Each is rotated to the principal axes, its direct
  // terms scaled by the squared stretches and its shear by g, then rotated back to the local axes.
  for (int k = 0; k < 2; ++k) {
    const double* s = res + 3 * k;
    const double p1 = (s[0] * cu * cu + s[1] * sv * sv + 2.0 * s[2] * cu * sv) * lam[0] * lam[0];
    const double p2 = (s[0] * sv * sv + s[1] * cu * cu - 2.0 * s[2] * cu * sv) * lam[1] * lam[1];
    const double sh = (s[2] * d + (s[1] - s[0]) * cu * sv) * g;
    v[3 * k] = p1 * cu * cu + p2 * sv * sv - 2.0 * sh * cu * sv;
    v[3 * k + 1] = p1 * sv * sv + p2 * cu * cu + 2.0 * sh * cu * sv;
    v[3 * k + 2] = sh * d + (p1 - p2) * cu * sv;
  }
}

// Damage post values of an element: average, maximum, damaged layers, matrix, fibre, maximum
// matrix damage.
void damage_post(const MAT_DBA& mdb, const SECT_RECORD& s, const ShellTable& e, double* post) {
  const bool shell3 = s.SECTYP == SECTYP_SHELL3;
  const int n = s.IPROP(1);
  const double h = s.RPROP(1);
  const double* g = e.pool.data() + e.gauss;
  for (int k = 1; k <= n; ++k) {
    const MAT_RECORD* m = s.MAT;
    int row = 0;
    double w = h / n;
    if (shell3) {
      MAT_RECORD* lm = nullptr;
      // A layer whose material is not found adds nothing, but the division by h at the end is not
      // adjusted, so it counts as undamaged in the averages.
      if (!MAT_SEARCH(mdb, s.IPROP(4 + k), lm)) continue;
      m = lm;
      // In a SHELL3 table the layers lie one below another in a single column, and the section
      // gives each layer's first row counted from 1. A SHELL2 table has one column of nvar rows
      // per layer instead.
      row = s.IPROP(4 + n + k) - 1;
      w = s.RPROP(26 + k);
    } else {
      row = (k - 1) * e.nvar;
    }
    if (m == nullptr) continue;
    const int avail = static_cast<int>(e.pool.size()) - e.gauss;
    double ek = 0.0, ak = 0.0, bk = 0.0;
    if (m->MATYPE == 7) {
      if (row + 1 >= avail) continue;
      ek = g[row + 1];
    } else if (m->MATYPE == 92) {
      // Damage of the matrix and of the fibre, weighted by their fractions.
      const int nf = m->MTYPE(6);
      if (row + 25 + nf >= avail) continue;
      ak = g[row + 25];
      bk = g[row + 25 + nf];
      ek = m->PROPE(6) * ak + m->PROPE(7) * bk;
    } else {
      continue;
    }
    post[0] += w * ek;
    post[1] = std::max(post[1], ek);
    if (ek != 0.0) post[2] += 1.0;
    post[3] += w * ak;
    post[4] += w * bk;
    post[5] = std::max(post[5], ak);
  }
  // Only the thickness-weighted sums become averages; the maxima and the layer count stay. With h
  // = 2 and four layers of 0.5, a single layer at damage 0.2 gives average 0.1 / 2 = 0.05, maximum
  // 0.2 and count 1.
  post[0] /= h;
  post[3] /= h;
  post[4] /= h;
}

}  // namespace

// Fills 13 + npost values: eight resultants, the thickness ratio, two layer values, res[8] and
// res[9], then the post values. This order and the base count of 13 have to agree with what
// shell_mesh_head announces.
void shell_result_values(C_INPUT& c, const MAT_DBA& mdb, const SECT_RECORD& s, const ShellTable& e,
                         const double* metric, const double* res, double thick_ratio, bool large,
                         std::string_view caller, int npost, double* v) {
  record_resultants(c, metric, res, large, caller, v);
  v[6] = res[6];
  v[7] = res[7];
  v[8] = thick_ratio;
  v[9] = v[10] = 0.0;
  v[11] = res[8];
  v[12] = res[9];
  // Cleared before the early returns, so an element without a table still delivers defined post
  // values.
  for (int k = 0; k < npost; ++k) v[13 + k] = 0.0;
  if (e.gauss < 0 || e.nvar < 1) return;
  if (s.SECTYP == SECTYP_SHELL2 && s.MAT != nullptr && s.MAT->MATYPE == 30) {
    // The user material's own values: equivalent plastic strains, surface stresses and at most
    // the record's post values.
    if (e.nvar >= 4)
      UD_SH2_OUT(v + 9, v + 11, v + 13, std::min(s.NPVAL, npost), s.IPROP(1), v, e.pool.data() + e.gauss, e.nvar,
                 s.RPROP(1) * thick_ratio);
    // Leaves even when the table has fewer than four rows: the layer lookup and damage values
    // below are not applied to this material, and v[9] and v[10] then stay 0.
    return;
  }
  // Internal variable 4 of the first and of the last layer, where the layer keeps one.
  const double* g = e.pool.data() + e.gauss;
  const int n = s.IPROP(1);
  int first_row = 3, last_row = 3, last_col = n - 1;
  if (s.SECTYP == SECTYP_SHELL3) {
    // Same row list as in damage_post, at k = 1 and k = n. With n = 3 the entries are IPROP(8) and
    // IPROP(10); a first row of 1 gives index 3, the fourth variable.
    first_row = s.IPROP(5 + n) - 1 + 3;
    last_row = s.IPROP(4 + 2 * n) - 1 + 3;
    last_col = 0;
  }
  if (first_row < e.nvar) v[9] = g[first_row];
  if (last_row < e.nvar) v[10] = g[static_cast<std::size_t>(last_col) * static_cast<std::size_t>(e.nvar) + static_cast<std::size_t>(last_row)];
  if (s.NPVAL > 1 && npost >= 1) {
    double post[6] = {0, 0, 0, 0, 0, 0};
    damage_post(mdb, s, e, post);
    for (int k = 0; k < std::min(npost, 6); ++k) v[13 + k] = post[k];
  }
}

void shell_mesh_head(veldran::RecordWriter& f17, int code, int nelem, const std::string& name, int nnode,
                     const SECT_RECORD* first, int last) {
  f17.begin().put_int(code).put_int(nelem).put_text(name, 30).end();
  // Only the first section decides the layout for the whole set; without one, or without post
  // variables, the record is the 13 base values and no description follows.
  if (first == nullptr || first->NPOST == 0) {
    f17.begin().put_int(nnode).put_int(1).put_int(13).put_int(last).end();
    return;
  }
  f17.begin().put_int(nnode).put_int(1).put_int(13 + first->NPVAL).put_int(last).end();
  f17.begin().put_int(first->NPOST).end();
  for (const POST_VAR& p : first->post) {
    f17.begin().put_int(p.KIND).put_int(p.DIM);
    for (const std::string& n : p.NAMES) f17.put_text(n, 15);
    f17.end();
  }
}

// The eight labels stand in the order in which shell_history_values fills r8, so a change to one
// needs the same change in the other.
void shell_history_head(veldran::RecordWriter& h, int code, const std::string& name, const std::vector<int>& reqpt) {
  h.begin().put_int(static_cast<int>(reqpt.size())).put_int(8).put_ints(reqpt).end();
  h.begin().put_int(code).put_text(name, 30);
  for (const char* n : {"N_xx ", "N_yy ", "N_xy ", "M_xx ", "M_yy ", "M_xy ", "Q_x  ", "Q_y  "}) h.put_text(n, 5);
  h.end();
}

void shell_history_values(C_INPUT& c, const double* metric, const double* res, bool large, std::string_view caller,
                          double* r8) {
  record_resultants(c, metric, res, large, caller, r8);
  r8[6] = res[6];
  r8[7] = res[7];
}

void MASE14(C_INPUT& c, ELE14_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  // The lambda supplies the family's own part of the block, all six patch nodes per element; a 0
  // among the last three marks a side without a neighbour.
  shell_mesh_block(c, set, mdb, f17, open_history, 14, 14, 3, 3,
                   [](veldran::RecordWriter& w, const ELE14_ELM& e) { w.put_ints(e.lnods); });
}

void OUTD14(C_INPUT& c, ELE14_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  shell_outdyn(c, set, mdb, history_due, results_due, iwrit, abscissa, f16, hist, "OUTD14");
}

}  // namespace tarsk
