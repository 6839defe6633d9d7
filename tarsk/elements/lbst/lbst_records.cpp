// LBST sets in a run: lumped masses, the critical time increment, the restart block, and the
// node and section lists of a set.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/shell_sets/shell_records.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

int lbst_table_columns(const SECT_RECORD& s) { return s.SECTYP == SECTYP_SHELL3 ? 1 : s.IPROP(1); }

int lbst_table_rows(const SECT_RECORD& s) {
  if (s.SECTYP != SECTYP_SHELL3 && s.MAT != nullptr && s.MAT->MATYPE == 30) return s.MAT->MTYPE(7) + 3;
  return s.IPROP(2);
}

void LUMA14(const ELE14_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total) {
  shell_triangle_mass(set.elems, mdb, mass, total);
}

void shell_rate_section(const SECT_RECORD& s, double mscale, bool with_density, ShellRateSection& r) {
  r.h = s.RPROP(1);
  r.h2 = r.h * r.h;
  r.h6 = r.h2 * r.h2 * r.h2;
  r.iso = s.SECTYP == SECTYP_SHELL2 && s.MAT != nullptr && (s.MAT->MATYPE == 1 || s.MAT->MATYPE == 6);
  if (r.iso) {
    const double E = s.MAT->PROPE(1), rho = with_density ? s.MAT->PROPE(5) * mscale : 1.0;
    r.nu = s.MAT->PROPE(2);
    r.c2 = E / (rho * (1.0 - r.nu * r.nu));
    r.e_rho = E / rho;
  } else {
    const bool shell2 = s.SECTYP == SECTYP_SHELL2;
    // Without the density (fictitious masses) the surface mass is the thickness alone.
    const double mu = !with_density ? r.h : shell2 ? s.MAT->PROPE(5) * r.h * mscale : s.RPROP(5) * mscale;
    const double m = 0.75 * mu;
    r.d11 = s.RPROP(shell2 ? 5 : 6) / m;
    r.d22 = s.RPROP(shell2 ? 7 : 9) / m;
    r.dm = 2.0 * (shell2 ? s.RPROP(6) + s.RPROP(8) : s.RPROP(7) + s.RPROP(11)) / m;
    const double a[6] = {shell2 ? s.RPROP(5) : s.RPROP(6), shell2 ? s.RPROP(6) : s.RPROP(7),
                         shell2 ? 0.0 : s.RPROP(8),        shell2 ? s.RPROP(7) : s.RPROP(9),
                         shell2 ? 0.0 : s.RPROP(10),       shell2 ? s.RPROP(8) : s.RPROP(11)};
    for (int k = 0; k < 6; ++k) r.a[k] = a[k] / mu;
  }
}

namespace {

// Largest eigenvalue of the membrane stiffness of a triangle per unit mass: that of A G, with A
// the section's membrane stiffness over its mass per unit area and G the Gram matrix of the
// strain gradients (e11, e22, g12) of the nodes, from the current tangents T1, T2 and the shape
// derivatives -P (axis 1) and Q (axis 2). The eigenvalues are real and not negative, so
// Newton's method on the characteristic polynomial, started at the trace, falls to the largest.
double membrane_rate(const double* a, const double* t1, const double* t2, const double* q, const double* p) {
  const double g11 = dot3(t1, t1), g22 = dot3(t2, t2), g12 = dot3(t1, t2);
  double pp = 0.0, qq = 0.0, pq = 0.0;
  for (int k = 0; k < 3; ++k) pp += p[k] * p[k], qq += q[k] * q[k], pq += p[k] * q[k];
  const double G[3][3] = {{pp * g11, -pq * g12, pp * g12 - pq * g11},
                          {-pq * g12, qq * g22, qq * g12 - pq * g22},
                          {pp * g12 - pq * g11, qq * g12 - pq * g22, qq * g11 - 2.0 * pq * g12 + pp * g22}};
  const double A[3][3] = {{a[0], a[1], a[2]}, {a[1], a[3], a[4]}, {a[2], a[4], a[5]}};
  double M[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) M[i][j] = A[i][0] * G[0][j] + A[i][1] * G[1][j] + A[i][2] * G[2][j];
  const double tr = M[0][0] + M[1][1] + M[2][2];
  const double c2 = M[0][0] * M[1][1] - M[0][1] * M[1][0] + M[0][0] * M[2][2] - M[0][2] * M[2][0] +
                    M[1][1] * M[2][2] - M[1][2] * M[2][1];
  const double det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
                     M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
                     M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
  double l = tr;
  for (int it = 0; it < 100 && l > 0.0; ++it) {
    const double f = ((l - tr) * l + c2) * l - det;
    const double df = (3.0 * l - 2.0 * tr) * l + c2;
    if (!(df > 0.0)) break;
    const double next = l - f / df;
    if (!(next < l)) break;
    const bool done = l - next <= 1e-13 * l;
    l = next;
    if (done) break;
  }
  return l;
}

}  // namespace

void shell_triangle_rates(const ShellRateSection& r, const double* const* x, const double* cd_a, const double* cd_b,
                          double thick_ratio, double* el, double& ed) {
  ed = 1.0;
  if (r.iso) {
    double a[3], b[3];
    for (int d = 0; d < 3; ++d) a[d] = x[1][d] - x[0][d], b[d] = x[2][d] - x[1][d];
    const double L = std::sqrt(dot3(a, a));
    const double pp = dot3(b, a) / L;
    const double H2 = dot3(b, b) - pp * pp;
    const double H = std::sqrt(H2);
    const double delta = L * L * H2;
    const double L2 = L * L, p2 = pp * pp;
    const double q8 = (H2 + p2 + L2 + L * pp) / delta;
    const double q6 = std::sqrt(2.0 * p2 * pp * L + 2.0 * L2 * L * pp + L2 * L2 + H2 * H2 + p2 * p2 + 3.0 * L2 * p2 +
                                H2 * (3.0 * r.nu * r.nu * L2 - L2 + 2.0 * (p2 + L * pp))) /
                      delta;
    el[0] = (q8 - q6) * r.c2;
    el[1] = (q8 + q6) * r.c2;
    el[2] = q8 * r.e_rho / (1.0 + r.nu);
    ed = r.h * thick_ratio / std::min(L, H);
    return;
  }
  double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) {
      t1[d] -= cd_b[k] * x[k][d];
      t2[d] += cd_a[k] * x[k][d];
    }
  for (int i = 0; i < 3; ++i) {
    const double* from = x[kLbstNext[i]];
    const double* to = x[kLbstPrev[i]];
    double sv[3];
    for (int d = 0; d < 3; ++d) sv[d] = to[d] - from[d];
    const double a = dot3(t1, sv) * dot3(t1, sv), b = dot3(t2, sv) * dot3(t2, sv);
    const double l6 = (a + b) * (a + b) * (a + b);
    double w2 = (r.d11 * a * a + r.dm * a * b + r.d22 * b * b) / l6;
    if (l6 < r.h6) w2 = w2 * r.h2 / std::pow(l6, 0.3333);
    el[i] = w2;
  }
  // The side estimates alone allow steps beyond the stable one of the membrane.
  el[0] = std::max(el[0], membrane_rate(r.a, t1, t2, cd_a, cd_b));
}

int DELT14(const ELE14_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin) {
  return shell_triangle_increment(set, mdb, mscale, coord, dtmin, [&set](int p, const ELE14_ELM& e) {
    return ShellTriangleShape{e.cd1.data(), e.cd2.data(), lbst_thick_ratio(set, static_cast<std::size_t>(p))};
  });
}

void DUMP14(C_INPUT& c, const ELE14_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w) {
  shell_dump_set(
      c, set, mdb, w, "LBST  ", [&](veldran::RecordWriter& o) { shell_put_header(o, set).put_logical(set.irregular).end(); },
      [&](veldran::RecordWriter& o, const ELE14_ELM& e, int j) {
        put_fields(o.begin(), e.area, e.thick_ratio, e.angle, e.cd1, e.cd2, e.side_ratio, e.curv0, e.metric,
                   restart_results(set, j))
            .end();
      },
      [](veldran::RecordWriter&) {});
}

void REST14(Tarsk& t, ELE14_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& mdb = t.mat;
  const int npoin = t.ctrl.NPOIN;
  auto bad = [&](const char* what) { bad_restart_record(c, r, "REST14", what); };
  lbst_lane_drop(set);
  // Nothing is sized by the counts of the file before the records that hold them are read.
  shell_rest_elements(c, r, "REST14", set, [&](ELE14_ELM& e, int j) {
    const auto [nvar, ncol] = get_element_head(c, r, "REST14", e);
    const SECT_RECORD& s = restart_shell_section(c, r, mdb, e.isec, "REST14");
    for (int k = 0; k < 6; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n < (k < 3 ? 1 : 0) || n > npoin) bad("node number out of range");
    }
    for (int l : e.lside)
      if (l < 0 || l > set.NELEM) bad("neighbour position out of range");
    check_restart_table(c, r, s, nvar, ncol, "REST14");
    get_fields(c, r, "REST14", "bad element record", e.area, e.thick_ratio, e.angle, e.cd1, e.cd2, e.side_ratio, e.curv0,
               e.metric, restart_results_in(set, j));
    return std::pair{nvar, ncol};
  });
  rest_tie_starts(c, r, "REST14", 24 * set.elems.size(), set.proj_start);
}


void NODS14(const ELE14_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  set_node_labels(set, labels, npoin, list, 3);
}

void SECD14(const ELE14_SET& set, std::vector<int>& list) { set_sections(set, list); }

}  // namespace tarsk
