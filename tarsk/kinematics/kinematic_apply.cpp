// CORACT, VELNPO, VELNEQ and the rotations of nodal systems.
#include "kinematics/kinematic_apply.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "kinematics/lane_sines.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

void turn_batch(int n, double* const* r, double (*t)[kTurnBatch]);

// dof_value of the codes that are not equations, out of line, so that the walk over the nodes
// keeps its values in registers.
__attribute__((noinline, pure)) double other_value(int q, const double* du, const double* p, double dt,
                                                   const DofTables& tb) {
  return dof_value(q, du, p, dt, tb);
}

inline double increment(int q, const double* du, const double* p, double dt, const DofTables& tb) {
  return q > 0 ? du[q - 1] : other_value(q, du, p, dt, tb);
}

// Moves the nodes by their increments; the nodes with rotational dofs turn their systems in the
// same walk: by the one angle with NEULR 1, by the batch (turn_batch) of their three increments
// with NEULR 9. D and F are NDIME and NDOFN when known here (0: as the run has them).
template <int D, int F>
void move_nodes(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns) {
  const int ndime = D ? D : t.ctrl.NDIME;
  const int ndofn = F ? F : t.ctrl.NDOFN;
  const int npoin = t.ctrl.NPOIN;
  const int neulr = t.ctrl.NEULR;
  const DofTables tb = dof_tables(t.kinc);
  const int* code = t.npo.DOFCOD.data();
  double* xx = x.data();
  const bool turn = (neulr == 1 || neulr == 9) && ndofn > ndime && t.npo.ROTFLG.allocated();
  const int nturn = turn ? std::min(npoin, static_cast<int>(t.npo.ROTFLG.size())) : 0;
  const int nrot = std::min(3, ndofn - ndime);
  double* systems[kTurnBatch];
  alignas(64) double theta[3][kTurnBatch];
  int batch = 0;
  for (int n = 0; n < npoin; ++n) {
    const int* cn = code + static_cast<std::size_t>(n) * ndofn;
    double* xn = xx + static_cast<std::size_t>(n) * ndime;
#pragma GCC unroll 3
    for (int j = 0; j < ndime; ++j) xn[j] += increment(cn[j], du, p, dt, tb);
    if (n >= nturn || !t.npo.ROTFLG(n + 1)) continue;
    if (neulr == 1) {
      ns(1, n + 1) += increment(cn[ndime], du, p, dt, tb);
      continue;
    }
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) theta[j][batch] = j < nrot ? increment(cn[ndime + j], du, p, dt, tb) : 0.0;
    systems[batch] = ns.col(n + 1);
    if (++batch == kTurnBatch) {
      turn_batch(batch, systems, theta);
      batch = 0;
    }
  }
  if (batch > 0) turn_batch(batch, systems, theta);
}

}  // namespace

void CORACT(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns) {
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  if (ndime == 3 && ndofn == 5)
    move_nodes<3, 5>(t, dt, p, du, x, ns);
  else if (ndime == 3 && ndofn == 6)
    move_nodes<3, 6>(t, dt, p, du, x, ns);
  else if (ndime == 3 && ndofn == 3)
    move_nodes<3, 3>(t, dt, p, du, x, ns);
  else
    move_nodes<0, 0>(t, dt, p, du, x, ns);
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

namespace {

// ACTROT on the N (1 to kTurnBatch) systems R[k] with the angles T[0..2][k], eight side by side for
// the axis and the matrix of each turn (the lanes from N to the next multiple of eight are
// cleared first), then system by system for the product, a column of three at a time. Every
// value is ACTROT's operation in its order, without fused products, so every system gets ACTROT's
// bits; the sines come from lane_sines.
__attribute__((target("avx512f"))) void turn_lanes(int n, double* const* r, double (*t)[kTurnBatch]) {
  typedef double V __attribute__((vector_size(64)));
  typedef double V4 __attribute__((vector_size(32)));
  typedef long long I4 __attribute__((vector_size(32)));
  alignas(64) double phi[kTurnBatch], half[kTurnBatch], sn[kTurnBatch], hs[kTurnBatch];
  alignas(64) double l[9][kTurnBatch];
  const int m = (n + 7) / 8 * 8;
  for (int k = n; k < m; ++k) t[0][k] = t[1][k] = t[2][k] = 0.0;
  int o = 0;
  do {
    const __m512d t0 = _mm512_load_pd(t[0] + o), t1 = _mm512_load_pd(t[1] + o), t2 = _mm512_load_pd(t[2] + o);
    const __m512d sq =
        _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(t0, t0), _mm512_mul_pd(t1, t1)), _mm512_mul_pd(t2, t2));
    const __m512d f = _mm512_maskz_sqrt_pd(0xff, sq);
    _mm512_store_pd(phi + o, f);
    _mm512_store_pd(half + o, _mm512_div_pd(f, _mm512_set1_pd(2.0)));
    o += 8;
  } while (o < m);
  lane_sines(m, phi, sn);
  lane_sines(m, half, hs);
  for (o = 0; o < m; o += 8) {
    V f, s, h, t0, t1, t2;
    __builtin_memcpy(&f, phi + o, sizeof f);
    __builtin_memcpy(&s, sn + o, sizeof s);
    __builtin_memcpy(&h, hs + o, sizeof h);
    __builtin_memcpy(&t0, t[0] + o, sizeof t0);
    __builtin_memcpy(&t1, t[1] + o, sizeof t1);
    __builtin_memcpy(&t2, t[2] + o, sizeof t2);
    // Lanes of a zero angle divide by zero here and are not used.
    const V u1 = t0 / f, u2 = t1 / f, u3 = t2 / f;
    const V c = 2.0 * h * h;
    V lo[9];
    axis_turn(u1, u2, u3, s, c, lo);
#pragma GCC unroll 9
    for (int i = 0; i < 9; ++i) __builtin_memcpy(l[i] + o, &lo[i], sizeof lo[i]);
  }
  // Column j of the new system is the old columns weighted by l[3j..3j+2]; the columns are read
  // as r[0..3], r[3..6] and r[5..8] shifted, and stored over each other in that order, so that
  // nothing beyond r[8] is touched.
  for (int k = 0; k < n; ++k) {
    if (phi[k] == 0.0) continue;
    double* rk = r[k];
    V4 c0, c1, c2;
    __builtin_memcpy(&c0, rk, sizeof c0);
    __builtin_memcpy(&c1, rk + 3, sizeof c1);
    __builtin_memcpy(&c2, rk + 5, sizeof c2);
    c2 = __builtin_shuffle(c2, I4{1, 2, 3, 3});
    V4 o[3];
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) o[j] = c0 * l[3 * j][k] + c1 * l[1 + 3 * j][k] + c2 * l[2 + 3 * j][k];
    const V4 last = __builtin_shuffle(o[1], o[2], I4{2, 4, 5, 6});
    __builtin_memcpy(rk, &o[0], sizeof o[0]);
    __builtin_memcpy(rk + 3, &o[1], sizeof o[1]);
    __builtin_memcpy(rk + 5, &last, sizeof last);
  }
}

// The batch of turn_lanes, with ACTROT system by system where the processor lacks AVX-512.
void turn_batch(int n, double* const* r, double (*t)[kTurnBatch]) {
  static const bool lanes = __builtin_cpu_supports("avx512f");
  if (n <= 0) return;
  if (lanes) return turn_lanes(n, r, t);
  for (int k = 0; k < n; ++k) {
    const double th[3] = {t[0][k], t[1][k], t[2][k]};
    ACTROT(r[k], th);
  }
}

}  // namespace

void turn_systems(int n, double* const* r, const double (*theta)[3]) {
  alignas(64) double t[3][kTurnBatch];
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) t[i][k] = theta[k][i];
  turn_batch(n, r, t);
}

}  // namespace tarsk
