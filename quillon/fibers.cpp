#include <cmath>
#include <ostream>
#include <span>

#include "kernel.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace quillon {

namespace {

// 1.0E-10 in single precision.
constexpr double kTau = 1.000000013351432e-10;

double dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }

void scale_fibre_unit(Vec3& v) {
  const double inv = 1.0 / GETNORM(v[0], v[1], v[2]);
  for (double& c : v) c *= inv;
}

}  // namespace

void FIBERSDIR(Quillon& q, int IE, int JE, int A, int B) {
  KERNEL& k = q.kernel;
  const Vec3& nI = k.ELEMENT_NORMALS[IE];
  const Vec3& nJ = k.ELEMENT_NORMALS[JE];
  const Vec3 dI{k.ELEMENT_DIRS[IE][0], k.ELEMENT_DIRS[IE][1], k.ELEMENT_DIRS[IE][2]};
  static const veldran::EditList trace(
      "' ' / '  FUENTE ', I5, 3X, ' N = [', 3(F10.4, 2X), ']' /"
      " '  CON DIRECCION Fiber = [', 3(F10.4, 2X), ']' / ' ' /"
      " ' DESTINO ', I5, 3X, ' N = [', 3(F10.4, 2X), ']' /"
      " '  CON DIRECCION Fiber = [', 3(F10.4, 2X), ']' / ' '");
  veldran::write_edit(q.out, trace, IE + 1, nI, dI, JE + 1, nJ,
                      std::span<const double>(k.ELEMENT_DIRS[JE].data(), 3));

  const Vec3& PA = k.NODAL_COORDS[A];
  const Vec3& PB = k.NODAL_COORDS[B];
  Vec3 M, T;
  for (int i = 0; i < 3; ++i) M[i] = (PB[i] + PA[i]) * 0.5;
  for (int i = 0; i < 3; ++i) T[i] = PB[i] - M[i];
  scale_fibre_unit(T);
  // In the source's plane, across the edge, into the source.
  const Vec3 Q{T[2] * nI[1] - T[1] * nI[2], T[0] * nI[2] - T[2] * nI[0],
               T[1] * nI[0] - T[0] * nI[1]};
  // In the destination's plane, across the edge, into the destination.
  const Vec3 Qd{-T[2] * nJ[1] + T[1] * nJ[2], -T[0] * nJ[2] + T[2] * nJ[0],
                -T[1] * nJ[0] + T[0] * nJ[1]};
  const double a = dot(T, dI);

  Vec3 r;
  if (std::fabs(a) < kTau) {
    // Across the edge: the component across it continues into the destination's plane, so
    // the direction stays in the shell also across a fold.
    const double b = dot(Q, dI);
    for (int i = 0; i < 3; ++i) r[i] = -Qd[i] * b;
    scale_fibre_unit(r);
  } else if (std::fabs(a) + kTau > 1.0) {
    // Along the edge, with the sense of the source direction.
    for (int i = 0; i < 3; ++i) r[i] = T[i] * a;
    scale_fibre_unit(r);
  } else {
    Vec3 K, L, R, S;
    for (int i = 0; i < 3; ++i) {
      K[i] = (PB[i] + M[i]) * 0.5;
      L[i] = (PA[i] + M[i]) * 0.5;
    }
    const double t = (dot(T, M) - dot(T, K)) / dot(T, dI);
    for (int i = 0; i < 3; ++i) R[i] = K[i] + t * dI[i];
    double s;
    if (std::fabs(Q[0]) > 0.0) {
      s = (R[0] - M[0]) / Q[0];
    } else if (std::fabs(Q[1]) > 0.0) {
      s = (R[1] - M[1]) / Q[1];
    } else if (std::fabs(Q[2]) > 0.0) {
      s = (R[2] - M[2]) / Q[2];
    } else {
      q.out << " *********E R R O R *************************** \n";
      throw veldran::FatalStop("no perpendicular to the shared edge");
    }
    const double along = (R[0] - K[0]) * dI[0] + (R[1] - K[1]) * dI[1] + (R[2] - K[2]) * dI[2];
    const double sigma = along > 0.0 ? -1.0 : 1.0;
    for (int i = 0; i < 3; ++i) S[i] = M[i] + s * Qd[i];
    const Vec3 SL{S[0] - L[0], S[1] - L[1], S[2] - L[2]};
    const double inv = 1.0 / GETNORM(SL[0], SL[1], SL[2]);
    for (int i = 0; i < 3; ++i) r[i] = SL[i] * sigma * inv;
  }
  for (int i = 0; i < 3; ++i) k.ELEMENT_DIRS[JE][i] = r[i];
}

}  // namespace quillon
