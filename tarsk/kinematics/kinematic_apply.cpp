// CORACT, VELNPO, VELNEQ and the rotations of nodal systems.
#include "kinematics/kinematic_apply.hpp"

#include <algorithm>
#include <cmath>

#include "kinematics/rigid_slaves.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Turns the nodal systems NS of the nodes with rotational dofs by their increments; with nine
// entries a system, a batch of nodes at a time (turn_systems).
void turn_nodal_systems(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& ns) {
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  const int npoin = std::min(t.ctrl.NPOIN, static_cast<int>(t.npo.ROTFLG.size()));
  const int neulr = t.ctrl.NEULR;
  const DofTables tb = dof_tables(t.kinc);
  const int* code = t.npo.DOFCOD.data();
  double* systems[kTurnBatch];
  double theta[kTurnBatch][3];
  int batch = 0;
  for (int n = 1; n <= npoin; ++n) {
    if (!t.npo.ROTFLG(n)) continue;
    const int* cn = code + static_cast<std::size_t>(n - 1) * ndofn;
    if (neulr == 1) {
      ns(1, n) += dof_value(cn[ndime], du, p, dt, tb);
    } else if (neulr == 9) {
      double* th = theta[batch];
      th[0] = th[1] = th[2] = 0.0;
      for (int j = ndime; j < ndofn && j - ndime < 3; ++j) th[j - ndime] = dof_value(cn[j], du, p, dt, tb);
      systems[batch] = ns.col(n);
      if (++batch == kTurnBatch) {
        turn_systems(batch, systems, theta);
        batch = 0;
      }
    }
  }
  if (batch > 0) turn_systems(batch, systems, theta);
}

}  // namespace

void CORACT(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns) {
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  const int npoin = t.ctrl.NPOIN;
  const int neulr = t.ctrl.NEULR;
  const DofTables tb = dof_tables(t.kinc);
  const int* code = t.npo.DOFCOD.data();
  double* xx = x.data();
  for (int n = 0; n < npoin; ++n) {
    const int* cn = code + static_cast<std::size_t>(n) * ndofn;
    double* xn = xx + static_cast<std::size_t>(n) * ndime;
    for (int j = 0; j < ndime; ++j) xn[j] += dof_value(cn[j], du, p, dt, tb);
  }
  if (neulr != 0 && ndofn > ndime && t.npo.ROTFLG.allocated()) turn_nodal_systems(t, dt, p, du, ns);
  if (t.kinc.NDEPD > 0) FIXDPD(t, x, ns);
  if (t.rfdp.NRFDP > 0) FIXRFD(t, x);
  if (t.kinc.NARIS >= 1) ARISFI(t, x, ns);
}

void VELNPO(Tarsk& t, const double* v, FArray<double>& vn) {
  const std::size_t total = static_cast<std::size_t>(t.ctrl.NDOFN) * static_cast<std::size_t>(t.ctrl.NPOIN);
  const DofTables tb = dof_tables(t.kinc);
  const double* p = current_prescribed(t.kinc);
  const int* code = t.npo.DOFCOD.data();
  double* out = vn.data();
  for (std::size_t i = 0; i < total; ++i) out[i] = dof_value(code[i], v, p, 1.0, tb);
}

void VELNEQ(Tarsk& t, int column, FArray<double>& vn, double* v) {
  const std::size_t total = static_cast<std::size_t>(t.ctrl.NDOFN) * static_cast<std::size_t>(t.ctrl.NPOIN);
  const DofTables tb = dof_tables(t.kinc);
  const double* p = t.kinc.PRESTB.col(column);
  const int* code = t.npo.DOFCOD.data();
  double* out = vn.data();
  for (std::size_t i = 0; i < total; ++i) {
    const int q = code[i];
    if (q >= 1)
      v[q - 1] = out[i];
    else if (q == 0)
      out[i] = 0.0;
    else if (q < dof_code::PRESCRIBED)
      out[i] = p[dof_code::prescribed_row(q) - 1];
  }
  for (std::size_t i = 0; i < total; ++i)
    if (dof_code::is_dependent(code[i])) out[i] = dof_value(code[i], v, p, 1.0, tb);
}

void INROTM(const double* a, double* r) {
  if (a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0) {
    for (int i = 0; i < 9; ++i) r[i] = (i % 4 == 0) ? 1.0 : 0.0;
    return;
  }
  const double sa = std::sin(a[0]), ca = std::cos(a[0]);
  const double sb = std::sin(a[1]), cb = std::cos(a[1]);
  const double sc = std::sin(a[2]), cc = std::cos(a[2]);
  r[0] = ca * cc - sa * cb * sc;
  r[1] = sa * cc + ca * cb * sc;
  r[2] = sb * sc;
  r[3] = -(sa * cb * cc + ca * sc);
  r[4] = ca * cb * cc - sa * sc;
  r[5] = sb * cc;
  r[6] = sa * sb;
  r[7] = -ca * sb;
  r[8] = cb;
}

// The matrix of the turn about the unit axis u by the angle whose sine is s, with c = 1 - cos
// (taken as 2 sin^2 of the half angle), by columns; one body for a value and for a vector of
// values, so the batched turn does the single turn's operations in its order.
template <class T>
inline void axis_turn(const T& u1, const T& u2, const T& u3, const T& s, const T& c, T* l) {
  l[0] = 1.0 - c + c * u1 * u1;
  l[1] = c * u1 * u2 + s * u3;
  l[2] = c * u1 * u3 - s * u2;
  l[3] = c * u1 * u2 - s * u3;
  l[4] = 1.0 - c + c * u2 * u2;
  l[5] = c * u2 * u3 + s * u1;
  l[6] = c * u1 * u3 + s * u2;
  l[7] = c * u2 * u3 - s * u1;
  l[8] = 1.0 - c + c * u3 * u3;
}

void ACTROT(double* r, const double* th) {
  const double phi = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
  if (phi == 0.0) return;
  const double u1 = th[0] / phi, u2 = th[1] / phi, u3 = th[2] / phi;
  const double s = std::sin(phi);
  const double h = std::sin(phi / 2.0);
  const double c = 2.0 * h * h;
  double l[9];
  axis_turn(u1, u2, u3, s, c, l);
  double out[9];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      out[i + 3 * j] = r[i] * l[3 * j] + r[i + 3] * l[1 + 3 * j] + r[i + 6] * l[2 + 3 * j];
  for (int i = 0; i < 9; ++i) r[i] = out[i];
}

// ACTROT on up to kTurnBatch systems, eight side by side: lane k runs ACTROT's operations in
// its order (without fused products), so every system gets ACTROT's bits; the square roots and
// sines are taken one by one from the library. The batch goes through rows of values by
// system, so that the vector loads read what was stored long before.
__attribute__((target_clones("avx512f", "default"))) void turn_systems(int n, double* const* r,
                                                                       const double (*theta)[3]) {
  constexpr int kW = 8;
  typedef double V __attribute__((vector_size(8 * kW)));
  alignas(64) double t[3][kTurnBatch], phi[kTurnBatch], sn[kTurnBatch], hs[kTurnBatch], a[9][kTurnBatch];
  alignas(64) double out[9][kTurnBatch];
  const int m = (n + kW - 1) / kW * kW;
  for (int k = 0; k < m; ++k) {
    const double* th = k < n ? theta[k] : theta[0];
    const double* rk = k < n ? r[k] : r[0];
    for (int i = 0; i < 3; ++i) t[i][k] = th[i];
    for (int i = 0; i < 9; ++i) a[i][k] = rk[i];
    phi[k] = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
    sn[k] = hs[k] = 0.0;
    if (phi[k] == 0.0) continue;
    sn[k] = std::sin(phi[k]);
    hs[k] = std::sin(phi[k] / 2.0);
  }
  for (int o = 0; o < m; o += kW) {
    V f, s, h, t0, t1, t2, ra[9];
    __builtin_memcpy(&f, phi + o, sizeof f);
    __builtin_memcpy(&s, sn + o, sizeof s);
    __builtin_memcpy(&h, hs + o, sizeof h);
    __builtin_memcpy(&t0, t[0] + o, sizeof t0);
    __builtin_memcpy(&t1, t[1] + o, sizeof t1);
    __builtin_memcpy(&t2, t[2] + o, sizeof t2);
    for (int i = 0; i < 9; ++i) __builtin_memcpy(&ra[i], a[i] + o, sizeof ra[i]);
    // Lanes of a zero angle divide by zero here and are not written back.
    const V u1 = t0 / f, u2 = t1 / f, u3 = t2 / f;
    const V c = 2.0 * h * h;
    V l[9];
    axis_turn(u1, u2, u3, s, c, l);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const V v = ra[i] * l[3 * j] + ra[i + 3] * l[1 + 3 * j] + ra[i + 6] * l[2 + 3 * j];
        __builtin_memcpy(out[i + 3 * j] + o, &v, sizeof v);
      }
  }
  for (int k = 0; k < n; ++k)
    if (phi[k] != 0.0)
      for (int i = 0; i < 9; ++i) r[k][i] = out[i][k];
}

}  // namespace tarsk
