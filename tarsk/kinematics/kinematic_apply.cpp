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
// with NEULR 9. D and F are NDIME and NDOFN when known here (0: as the run has them). With
// VELOCITIES, the walk also keeps each node's coordinates in PREV before they move and writes its
// velocities VN from V as VELNPO does.
template <int D, int F, bool VELOCITIES>
void move_nodes(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns,
                const double* v, double* prev, double* vn) {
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
    if constexpr (VELOCITIES) {
      double* pn = prev + static_cast<std::size_t>(n) * ndime;
      double* wn = vn + static_cast<std::size_t>(n) * ndofn;
#pragma GCC unroll 6
      for (int j = 0; j < ndofn; ++j) wn[j] = cn[j] > 0 ? v[cn[j] - 1] : other_value(cn[j], v, p, 1.0, tb);
#pragma GCC unroll 3
      for (int j = 0; j < ndime; ++j) pn[j] = xn[j];
    }
#pragma GCC unroll 3
    for (int j = 0; j < ndime; ++j) xn[j] += increment(cn[j], du, p, dt, tb);
    if (n >= nturn || !t.npo.ROTFLG(n + 1)) continue;
    if (neulr == 1) {
      ns(1, n + 1) += increment(cn[ndime], du, p, dt, tb);
      continue;
    }
#pragma GCC unroll 3
    for (int j = 0; j < 3; ++j) theta[j][batch] = j < nrot ? increment(cn[ndime + j], du, p, dt, tb) : 0.0;
    // The system's two lines asked for now, to be at hand when the batch turns.
    double* r = ns.col(n + 1);
    __builtin_prefetch(r, 1, 3);
    __builtin_prefetch(r + 8, 1, 3);
    systems[batch] = r;
    if (++batch == kTurnBatch) {
      turn_batch(batch, systems, theta);
      batch = 0;
    }
  }
  if (batch > 0) turn_batch(batch, systems, theta);
}

template <bool VELOCITIES>
void move_all_nodes(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns,
                    const double* v = nullptr, double* prev = nullptr, double* vn = nullptr) {
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  if (ndime == 3 && ndofn == 5)
    move_nodes<3, 5, VELOCITIES>(t, dt, p, du, x, ns, v, prev, vn);
  else if (ndime == 3 && ndofn == 6)
    move_nodes<3, 6, VELOCITIES>(t, dt, p, du, x, ns, v, prev, vn);
  else if (ndime == 3 && ndofn == 3)
    move_nodes<3, 3, VELOCITIES>(t, dt, p, du, x, ns, v, prev, vn);
  else
    move_nodes<0, 0, VELOCITIES>(t, dt, p, du, x, ns, v, prev, vn);
}

}  // namespace

void CORACT(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns) {
  move_all_nodes<false>(t, dt, p, du, x, ns);
  if (t.kinc.NDEPD > 0) FIXDPD(t, x, ns);
  if (t.rfdp.NRFDP > 0) FIXRFD(t, x);
  if (t.kinc.NARIS >= 1) ARISFI(t, x, ns);
}

bool walk_fits(const Tarsk& t) {
  const std::size_t npoin = static_cast<std::size_t>(t.ctrl.NPOIN);
  const NPO_DB& npo = t.npo;
  const std::size_t nx = static_cast<std::size_t>(t.ctrl.NDIME) * npoin;
  if (t.kinc.NDEPD > 0 || t.rfdp.NRFDP > 0 || t.kinc.NARIS > 0) return false;
  return npo.DOFCOD.size() == static_cast<std::size_t>(t.ctrl.NDOFN) * npoin && npo.VELNOD.size() >= npo.DOFCOD.size() &&
         npo.COORCU.size() == nx && npo.COORPR.size() == nx;
}

void move_nodes_once(Tarsk& t, double dt, const double* p, const double* du, const double* v) {
  NPO_DB& npo = t.npo;
  move_all_nodes<true>(t, dt, p, du, npo.COORCU, npo.NODSYS, v, npo.COORPR.data(), npo.VELNOD.data());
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

// turn_lanes at eight and at four systems side by side.
#pragma GCC push_options
#pragma GCC target("avx512f")
namespace turn_lanes8 {
typedef double V __attribute__((vector_size(64)));
constexpr int W = 8;
inline V vsqrt(V x) { return _mm512_maskz_sqrt_pd(0xff, x); }
#include "kinematics/turn_lanes.inc"
}  // namespace turn_lanes8
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx2")
namespace turn_lanes4 {
typedef double V __attribute__((vector_size(32)));
constexpr int W = 4;
inline V vsqrt(V x) { return _mm256_sqrt_pd(x); }
#include "kinematics/turn_lanes.inc"
}  // namespace turn_lanes4
#pragma GCC pop_options

// The batch of turn_lanes at the width the processor runs, with ACTROT system by system where
// it lacks AVX2.
void turn_batch(int n, double* const* r, double (*t)[kTurnBatch]) {
  static const int width = turn_systems_width();
  if (n <= 0) return;
  if (width == 8) return turn_lanes8::turn_lanes(n, r, t);
  if (width == 4) return turn_lanes4::turn_lanes(n, r, t);
  for (int k = 0; k < n; ++k) {
    const double th[3] = {t[0][k], t[1][k], t[2][k]};
    ACTROT(r[k], th);
  }
}

}  // namespace

int turn_systems_width() {
  return __builtin_cpu_supports("avx512f") ? 8 : __builtin_cpu_supports("avx2") ? 4 : 0;
}

void turn_systems(int n, double* const* r, const double (*theta)[3]) {
  alignas(64) double t[3][kTurnBatch];
  for (int k = 0; k < n; ++k)
    for (int i = 0; i < 3; ++i) t[i][k] = theta[k][i];
  turn_batch(n, r, t);
}

}  // namespace tarsk
