// Through-thickness integration of LBST elements: the layer data of a section, the strain and
// stress of every layer point by material type, and the storage of the internal variables.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/mat_db.hpp"
#include "materials/orthotropic_plasticity.hpp"
#include "materials/rubber_stress.hpp"
#include "materials/user_shell.hpp"
#include "numerics/shape_functions.hpp"
#include "numerics/tensors_geometry.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

// Switches and data of one material at one point.
void prepare_layer(const MAT_DBA& mdb, const MAT_RECORD& m, double time, LbstLayer& L) {
  L.mat = &m;
  if (m.MATYPE == 91 || m.MATYPE == 92) {
    L.matrix = mdb.MAT_INDEX[static_cast<std::size_t>(m.MTYPE(4) - 1)];
    L.fibre = mdb.MAT_INDEX[static_cast<std::size_t>(m.MTYPE(5) - 1)];
  }
  L.type = m.MATYPE;
  L.elastic_only = m.MTYPE(3) == 1;
  const auto pp = [&m](int i) { return m.PROPP.size() >= i ? m.PROPP(i) : 0.0; };
  switch (L.type) {
    case 1:
      L.can_change = !L.elastic_only && pp(1) > 0.0;
      for (int i = 0; i < 4; ++i) L.hard[i] = pp(i + 1);
      L.hard[4] = m.MTYPE(4);
      L.curve = nullptr;
      L.numpts = 0;
      if (!m.curves.empty()) {
        L.curve = m.curves.front().POINTS.data();
        L.numpts = m.curves.front().NUMPTS;
      }
      break;
    case 5: L.can_change = !L.elastic_only && pp(17) > 0.0 && time < pp(5); break;
    case 6: L.can_change = !L.elastic_only && pp(1) > 0.0; break;
    default: L.can_change = !L.elastic_only; break;
  }
}

inline double mises_ps(const double* s) {
  return std::sqrt(s[0] * s[0] - s[0] * s[1] + s[1] * s[1] + 3.0 * s[2] * s[2]);
}

// One rubber point. The elastic rubber gives its second Piola-Kirchhoff stress directly (no
// conversion afterwards); the inelastic one keeps its plastic strain in the measure 2 ln(stretch)
// with engineering shear, the measure of the elastic strain it returns.
void rubber_point(C_INPUT& c, const LbstLayer& L, const double* eps, const LogMetric& lm, double* state, double* sig,
                  double& eq, char& flag, int& ierr, bool& converted) {
  const MAT_RECORD& m = *L.mat;
  double cphi, sphi, lam[2];
  principal_frame(lm, cphi, sphi, lam);
  const double* p = m.PROPE.data() + 6;
  const int model = m.MTYPE(8);
  double st[3] = {lam[0], lam[1], 0.0};
  if (L.elastic_only || !L.can_change) {
    const PrincipalAxes ax{cphi, sphi};
    RUBBERPS(c, p, st, model, sig, nullptr, &ax);
    converted = true;
  } else {
    const double meas[3] = {2.0 * eps[0], 2.0 * eps[1], eps[2]};
    PrincipalAxes ax{cphi, sphi};
    if (state[3] > 0.0) {
      const double e[3] = {meas[0] - state[0], meas[1] - state[1], meas[2] - state[2]};
      double ev[2];
      EIGE17(e, ax.c, ax.s, ev);
      st[0] = std::exp(0.5 * ev[0]);
      st[1] = std::exp(0.5 * ev[1]);
    }
    const double plastic[2] = {m.PROPP(1), m.PROPP(2)};
    int f = 0, err = 0;
    double elastic[3] = {0.0, 0.0, 0.0};
    CORE06PS(c, p, plastic, model, f, st, sig, state[3], err, &ax, elastic);
    if (err != 0) ierr = 1;
    if (f == -1) {
      flag = 1;
      for (int i = 0; i < 3; ++i) state[i] = meas[i] - elastic[i];
    }
  }
  eq = mises_ps(sig);
}

// Stress of one point by the type of its material; STATE is the point's column of the work
// copy at the layer's rows. Returns false when the stress is already conjugate to the
// Green-Lagrange strain.
bool point_stress(C_INPUT& c, LbstSectionWork& w, const LbstLayer& L, const double* eps, const LogMetric& lm,
                  double ellen, double* state, double* sig, double& eq, char& flag, int& ierr) {
  const MAT_RECORD& m = *L.mat;
  switch (L.type) {
    case 1: {
      static constexpr double kNoCoefficients[12] = {};
      const double* yc = m.PROPP.size() >= 27 ? m.PROPP.data() + 15 : kNoCoefficients;
      bool newmat = w.newmat || w.st14_mat != L.mat;
      w.st14_mat = L.mat;
      bool flow = false;
      STRE14(w.st14, eps, sig, m.PROPE.data() + 6, L.hard, yc, state, ierr, 3, newmat,
             L.can_change, L.elastic_only, L.curve, L.numpts, eq, m.MTYPE(3), flow, *c.console);
      w.newmat = false;
      if (flow) flag = 1;
      return true;
    }
    case 5: {
      const double* d = m.PROPE.data() + 15;
      double e[3] = {eps[0], eps[1], eps[2]};
      if (state[3] > 0.0)
        for (int i = 0; i < 3; ++i) e[i] -= state[i];
      sig[0] = d[0] * e[0] + d[1] * e[1];
      sig[1] = d[1] * e[0] + d[2] * e[1];
      sig[2] = d[3] * e[2];
      eq = mises_ps(sig);
      if (L.can_change) {
        double eqp = state[3], dep[3] = {0.0, 0.0, 0.0};
        CORR05(sig[0], sig[1], sig[2], eqp, d, m.PROPP.data() + 16, ierr, dep, eq, *c.console);
        for (int i = 0; i < 3; ++i) state[i] += dep[i];
        state[3] += eqp;
      }
      if (state[3] > 0.0) flag = 1;
      return true;
    }
    case 6: {
      bool converted = false;
      rubber_point(c, L, eps, lm, state, sig, eq, flag, ierr, converted);
      return !converted;
    }
    case 7: {
      int iflag = 0;
      STRE07_SH(c, eps, sig, 3, state, m, ierr, ellen, iflag);
      if (iflag != 0) flag = 1;
      eq = mises_ps(sig);
      return true;
    }
    case 9: {
      const int nc = m.MTYPE(8);
      const double* p = m.PROPE.data();
      int iflag = 0;
      STRE09(c, nc, eps, sig, p + 6 + 4 * nc, m.PROPP.data(), p + 6 + 2 * nc, state, ierr, 4, eq, iflag);
      if (iflag != 0) flag = 1;
      return true;
    }
    case 91:
    case 92: {
      int iflag = 0;
      if (L.type == 91) STRE91(c, eps, sig, state, m, *L.matrix, *L.fibre, ierr, ellen, eq, iflag);
      else STRE92(c, eps, sig, state, m, *L.matrix, *L.fibre, ierr, ellen, eq, iflag, 3);
      if (iflag != 0) flag = 1;
      return true;
    }
    case 30: {
      int err = 0;
      if (UD_SHELL_2(c, eps, sig, state, w.time, w.label, err, w.ud_first, m.MTYPE(8), m.PROPT, m.curves, w.ud))
        flag = 1;
      if (err != 0) ierr = 1;
      eq = mises_ps(sig);
      return true;
    }
    default:
      // The material input refuses the other types for these sections.
      sig[0] = sig[1] = sig[2] = 0.0;
      eq = 0.0;
      return true;
  }
}

// The record of a failed point: element, strains and height, then the patch coordinates.
void failure_record(C_INPUT& c, bool shell3, int label, const LbstPoint& pt, double z) {
  if (c.log == nullptr) return;
  std::ostream& log = *c.log;
  const double* s = pt.s;
  const int* n = pt.labels;
  if (shell3)
    log << veldran::format_edit("3I5,7E12.4", n[0], n[1], n[2], s[0], s[1], s[2], s[3], s[4], s[5], z);
  else
    log << veldran::format_edit("I7,3I6,7E12.4", label, n[0], n[1], n[2], s[0], s[1], s[2], s[3], s[4], s[5], z);
  for (int p = 0; p < pt.npatch; ++p)
    log << veldran::format_edit("3E15.4", pt.x[3 * p], pt.x[3 * p + 1], pt.x[3 * p + 2]);
  if (!log) RUNEN2(c, "");
}

}  // namespace

void lbst_load_section(C_INPUT& c, MAT_DBA& mdb, int isec, double time, LbstSectionWork& w) {
  SECT_RECORD& sec = mdb.section_at(isec);
  w.isec = isec;
  w.sec = &sec;
  w.newmat = true;
  w.shell3 = sec.SECTYP == SECTYP_SHELL3;
  const List1<int>& ip = sec.IPROP;
  const List1<double>& rp = sec.RPROP;
  w.nlayr = ip(1);
  w.nvar = ip(2);
  w.tshear = ip(4) == 1;
  w.h0 = rp(1);
  w.minstr = rp(4);
  w.log_material = false;
  w.can_change = false;
  w.layers.clear();
  if (!w.shell3) {
    w.bending = w.nlayr >= 2;
    w.layered = sec.MAT != nullptr;
    w.ncols = w.nlayr;
    for (int i = 0; i < 4; ++i) {
      w.dm[i] = rp(5 + i);
      w.db[i] = rp(9 + i);
    }
    w.nu = sec.MAT != nullptr ? sec.MAT->PROPE(2) : 0.0;
    if (w.layered) {
      double pos[10], wts[10];
      GAUSSQ(w.nlayr, pos, wts, *c.console);
      w.log_material = sec.MAT->MATYPE == 6;
      for (int l = 0; l < w.nlayr; ++l) {
        LbstLayer L;
        L.z = 0.5 * pos[l];
        L.w = 0.5 * wts[l];
        L.shear = rp.size() >= 12 + l + 1 ? rp(13 + l) : 0.0;
        prepare_layer(mdb, *sec.MAT, time, L);
        w.can_change = w.can_change || L.can_change;
        w.layers.push_back(L);
      }
    }
  } else {
    const int n = w.nlayr;
    w.bending = true;
    w.layered = ip(3) == 1;
    w.ncols = 1;
    w.nu = 0.0;
    for (int i = 0; i < 6; ++i) {
      w.a[i] = rp(6 + i);
      w.d[i] = rp(12 + i);
    }
    for (int i = 0; i < 9; ++i) w.b[i] = rp(18 + i);
    w.coupled = false;
    for (double v : w.b)
      if (w.a[0] != 0.0 ? std::fabs(v) * w.d[0] / w.a[0] > 1e-8 : v != 0.0) w.coupled = true;
    if (w.layered) {
      for (int i = 1; i <= n; ++i) {
        LbstLayer L;
        L.w = rp(26 + i);
        L.z = rp(26 + 2 * n + i);
        for (int j = 0; j < 5; ++j) L.rot[j] = rp(27 + 3 * n + 5 * (i - 1) + j);
        L.turn = !(L.rot[0] >= 0.9999999999);
        L.shear = w.tshear ? rp(26 + 8 * n + i) : 0.0;
        L.row = ip(4 + n + i) - 1;
        MAT_RECORD* m = nullptr;
        if (!MAT_SEARCH(mdb, ip(4 + i), m)) RUNEND(c, "RESV14: layer material not found");
        prepare_layer(mdb, *m, time, L);
        w.can_change = w.can_change || L.can_change;
        w.layers.push_back(L);
      }
    }
  }
  // An element without internal variables stays on elastic resultants while its strain size is
  // below MINSTR. The size bounds the sum of the strain magnitudes at every layer point, so a
  // Mises or Hill layer that yields at a smaller strain lowers the bound to its own: no point
  // past its yield stress skips the return. A turned layer's strains sum to at most three times
  // the unturned ones.
  for (const LbstLayer& L : w.layers) {
    if (L.type != 1 || !L.can_change) continue;
    const MAT_RECORD& m = *L.mat;
    static constexpr double kNoCoefficients[12] = {};
    const double* yc = m.PROPP.size() >= 27 ? m.PROPP.data() + 15 : kNoCoefficients;
    const double limit = stre14_elastic_limit(m.PROPE.data() + 6, L.hard, yc, L.curve, L.numpts, m.MTYPE(3));
    w.minstr = std::min(w.minstr, L.turn ? limit / 3.0 : limit);
  }
  // A user material keeps the rows the element input gives it; a mixture's point reads 4 values
  // per component even when the section keeps none.
  if (!w.shell3 && sec.MAT != nullptr && sec.MAT->MATYPE == 30) w.nvar = lbst_table_rows(sec);
  if (!w.shell3 && sec.MAT != nullptr && sec.MAT->MATYPE == 9) w.nvar = std::max(w.nvar, 4 * sec.MAT->MTYPE(8));
  w.ud_first = true;
  w.time = time;
  w.vars.assign(static_cast<std::size_t>(w.nvar > 0 ? w.nvar : 0) * static_cast<std::size_t>(w.ncols), 0.0);
  w.flags.assign(static_cast<std::size_t>(w.ncols), 0);
}

void lbst_resultants(const LbstSectionWork& w, const double* s, double* n, double* m) {
  const double e[3] = {(s[0] - 1.0) / 2.0, (s[1] - 1.0) / 2.0, s[2]};
  const double k[3] = {s[3] / 2.0, s[4] / 2.0, s[5]};
  if (!w.shell3) {
    n[0] = w.dm[0] * e[0] + w.dm[1] * e[1];
    n[1] = w.dm[1] * e[0] + w.dm[2] * e[1];
    n[2] = w.dm[3] * e[2];
    m[0] = w.db[0] * k[0] + w.db[1] * k[1];
    m[1] = w.db[1] * k[0] + w.db[2] * k[1];
    m[2] = w.db[3] * k[2];
    return;
  }
  const double* a = w.a;  // A11 A12 A13 A22 A23 A33
  const double* d = w.d;
  n[0] = a[0] * e[0] + a[1] * e[1] + a[2] * e[2];
  n[1] = a[1] * e[0] + a[3] * e[1] + a[4] * e[2];
  n[2] = a[2] * e[0] + a[4] * e[1] + a[5] * e[2];
  m[0] = d[0] * k[0] + d[1] * k[1] + d[2] * k[2];
  m[1] = d[1] * k[0] + d[3] * k[1] + d[4] * k[2];
  m[2] = d[2] * k[0] + d[4] * k[1] + d[5] * k[2];
  if (w.coupled)
    for (int r = 0; r < 3; ++r) {
      n[r] += w.b[3 * r] * k[0] + w.b[3 * r + 1] * k[1] + w.b[3 * r + 2] * k[2];
      m[r] += w.b[r] * e[0] + w.b[3 + r] * e[1] + w.b[6 + r] * e[2];
    }
}

void lbst_integrate(C_INPUT& c, ELE14_SET& set, ELE14_ELM& e, LbstSectionWork& w, const LbstPoint& pt,
                    double* n, double* m, double* eq, bool& pending, int& istop) {
  LayerTable table{set.gauss_pool, e.gauss, e.nvar, e.NUMEL};
  shell_integrate(c, table, w, pt, n, m, eq, pending, istop);
}

void shell_integrate(C_INPUT& c, const LayerTable& e, LbstSectionWork& w, const LbstPoint& pt, double* n, double* m,
                     double* eq, bool& pending, int& istop) {
  std::vector<double>& pool = e.pool;
  const std::size_t size = w.vars.size();
  const bool has_table = e.gauss >= 0 && static_cast<std::size_t>(e.nvar) * static_cast<std::size_t>(w.ncols) == size;
  double* vars = w.vars.data();
  if (has_table)
    std::copy_n(pool.data() + e.gauss, size, vars);
  else
    std::fill_n(vars, size, 0.0);
  char* flags = w.flags.data();
  std::fill_n(flags, w.flags.size(), 0);
  w.label = e.label;
  double nn[3] = {0.0, 0.0, 0.0}, mm[3] = {0.0, 0.0, 0.0};
  eq[0] = eq[1] = 0.0;
  const double* s = pt.s;
  const double zscale = w.shell3 ? pt.ratio : pt.h;
  const LbstLayer* layers = w.layers.data();
  const int nl = static_cast<int>(w.layers.size());
  bool named = false;  // the element's stop line written
  for (int l = 0; l < nl; ++l) {
    const LbstLayer& L = layers[l];
    const double z = L.z * zscale;
    double eps[3] = {s[0] + z * s[3], s[1] + z * s[4], s[2] + z * s[5]};
    const bool use_log = w.shell3 ? pt.large : pt.large || w.log_material || (L.can_change && has_table);
    // The metric of the point, exact in z where its first-order form inverts; an inverted one
    // (the layer beyond its fold's centre of curvature) floored where the caller asks for it,
    // else it keeps the identity, which converts nothing, and stops the pass.
    LogMetric lm;
    FlooredMetric fm;
    bool floored = false;
    int ierr = 0;
    if (use_log) {
      double u[3] = {eps[0], eps[1], eps[2]};
      if (!log_metric(u, lm, eps) && !(exact_layer_metric(s, z, u) && log_metric(u, lm, eps))) {
        if (pt.floored != nullptr && floored_layer_metric(u, kLayerMetricFloor, fm) && log_metric(u, lm, eps)) {
          floored = true;
          ++*pt.floored;
        } else {
          double cphi, sphi, lam[2];
          LGST14(c, eps, cphi, sphi, lam, "RESVPL", ierr);
          // The driver's stop line speaks of the return; this one says what stopped the pass,
          // for the element's first such layer.
          if (c.console && !named) {
            if (std::isfinite(eps[0] + eps[1] + eps[2]))
              veldran::write_edit(*c.console,
                                  "' RESVPL: element', I8, ' layer', I2, ': the layer metric has a negative',"
                                  " ' eigenvalue (the layer lies beyond the centre of curvature of its fold,',"
                                  " ' or the element is distorted)'",
                                  e.label, l + 1);
            else
              veldran::write_edit(*c.console,
                                  "' RESVPL: element', I8, ' layer', I2, ': the layer metric is not a number'", e.label,
                                  l + 1);
          }
          named = true;
        }
      }
    } else {
      eps[0] = (eps[0] - 1.0) / 2.0;
      eps[1] = (eps[1] - 1.0) / 2.0;
    }
    if (L.turn) {
      const double* r = L.rot;  // c2, s2, cs, 2cs, c2 - s2
      const double e1 = r[0] * eps[0] + r[1] * eps[1] + r[2] * eps[2];
      const double e2 = r[1] * eps[0] + r[0] * eps[1] - r[2] * eps[2];
      const double e3 = r[4] * eps[2] + r[3] * (eps[1] - eps[0]);
      eps[0] = e1, eps[1] = e2, eps[2] = e3;
    }
    double sig[3] = {0.0, 0.0, 0.0};
    if (w.tshear && pt.q != nullptr) {
      sig[0] = pt.q[0] * L.shear;
      sig[1] = pt.q[1] * L.shear;
    }
    const int col = w.shell3 ? 0 : l;
    double* state = vars + static_cast<std::size_t>(col) * static_cast<std::size_t>(w.nvar) + L.row;
    double peq = 0.0;
    const bool convert = point_stress(c, w, L, eps, lm, pt.ellen, state, sig, peq, flags[col], ierr);
    if (L.turn) {
      const double* r = L.rot;
      const double s1 = r[0] * sig[0] + r[1] * sig[1] - r[3] * sig[2];
      const double s2 = r[1] * sig[0] + r[0] * sig[1] + r[3] * sig[2];
      const double s12 = r[2] * (sig[0] - sig[1]) + r[4] * sig[2];
      sig[0] = s1, sig[1] = s2, sig[2] = s12;
    }
    double S[3] = {sig[0], sig[1], sig[2]};
    if (use_log && convert) log_stress_to_green(lm, sig, S);
    if (floored) floored_layer_stress(fm, S);
    const double wz = L.w * z;
    for (int i = 0; i < 3; ++i) {
      nn[i] += L.w * S[i];
      mm[i] += wz * S[i];
    }
    if (l == 0) eq[0] = peq;
    if (l == nl - 1) eq[1] = peq;
    if (ierr != 0) {
      istop = 1;
      failure_record(c, w.shell3, e.label, pt, z);
    }
  }
  const double scale = w.shell3 ? 1.0 : w.h0;
  for (int i = 0; i < 3; ++i) {
    n[i] = nn[i] * scale;
    m[i] = w.bending ? mm[i] * scale : 0.0;
  }
  bool changed = false;
  for (std::size_t i = 0; i < w.flags.size(); ++i) changed = changed || flags[i] != 0;
  if (!changed || size == 0) return;
  if (!pt.state_update) {
    pending = true;
    return;
  }
  if (!has_table) {
    e.nvar = w.nvar;
    e.gauss = static_cast<int>(pool.size());
    pool.resize(pool.size() + size, 0.0);
  }
  std::copy_n(vars, size, pool.data() + e.gauss);
}

}  // namespace tarsk
