// Finite rotations of the beam family.
#include "beam3d/finite_rotation.hpp"

#include <algorithm>
#include <cmath>

namespace kesp {

namespace {

// c = a b, 3x3 by columns.
void multiply(const double a[9], const double b[9], double c[9]) {
  // The result must not share storage with a or b, because c is written while both are still being
  // read.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      c[i + 3 * j] = a[i] * b[3 * j] + a[i + 3] * b[1 + 3 * j] + a[i + 6] * b[2 + 3 * j];
    }
  }
}

}  // namespace

void skew_b3d(const double v[3], double w[9]) {
  w[0] = 0.0;
  w[1] = v[2];
  w[2] = -v[1];
  w[3] = -v[2];
  w[4] = 0.0;
  w[5] = v[0];
  w[6] = v[1];
  w[7] = -v[0];
  w[8] = 0.0;
}

void tensrot_(const double theta[3], double r[9]) {
  std::fill(r, r + 9, 0.0);
  r[0] = r[4] = r[8] = 1.0;
  const double phi = std::sqrt(theta[0] * theta[0] + theta[1] * theta[1] + theta[2] * theta[2]);
  if (phi == 0.0) return;
  double w[9], ww[9];
  skew_b3d(theta, w);
  multiply(w, w, ww);
  // W keeps the length phi of theta, hence the divisions by phi and phi^2. For theta = (0, 0,
  // pi/2), a w[1] = 1 and b ww[0] = -1, which leaves r[0] = 0 and r[1] = 1.
  const double a = std::sin(phi) / phi, b = (1.0 - std::cos(phi)) / (phi * phi);
  for (int i = 0; i < 9; ++i) r[i] += a * w[i] + b * ww[i];
}

void quaternion_(const double r[9], double theta[3]) {
  auto at = [r](int i, int j) { return r[(i - 1) + 3 * (j - 1)]; };
  theta[0] = theta[1] = theta[2] = 0.0;
  const double tr = at(1, 1) + at(2, 2) + at(3, 3);
  const double m = std::max({tr, at(1, 1), at(2, 2), at(3, 3)});
  // A largest term of exactly 0 also marks the third-of-a-turn rotations about the cube
  // diagonals (zero diagonal); only a matrix with nothing in it is taken as no rotation.
  if (m == 0.0 && std::all_of(r, r + 9, [](double x) { return x == 0.0; })) return;
  // The largest term marks the quaternion component of largest magnitude, at least 1/2 for a
  // rotation matrix, so the divisor 4 q of the chosen case is at least 2. A quarter turn about z
  // has trace 1 and R33 = 1: the later test wins, and case 4 gives q3 = q0 = sqrt(0.5).
  int c = 0;
  if (m == tr) c = 1;
  if (m == at(1, 1)) c = 2;
  if (m == at(2, 2)) c = 3;
  if (m == at(3, 3)) c = 4;
  double q0 = 0.0, q1 = 0.0, q2 = 0.0, q3 = 0.0;
  switch (c) {
    case 1:
      q0 = 0.5 * std::sqrt(tr + 1.0);
      q1 = (at(3, 2) - at(2, 3)) / (4.0 * q0);
      q2 = (at(1, 3) - at(3, 1)) / (4.0 * q0);
      q3 = (at(2, 1) - at(1, 2)) / (4.0 * q0);
      break;
    case 2:
      q1 = std::sqrt(0.5 * at(1, 1) + 0.25 * (1.0 - tr));
      q0 = (at(3, 2) - at(2, 3)) / (4.0 * q1);
      q2 = (at(2, 1) + at(1, 2)) / (4.0 * q1);
      q3 = (at(3, 1) + at(1, 3)) / (4.0 * q1);
      break;
    case 3:
      q2 = std::sqrt(0.5 * at(2, 2) + 0.25 * (1.0 - tr));
      q0 = (at(1, 3) - at(3, 1)) / (4.0 * q2);
      q1 = (at(1, 2) + at(2, 1)) / (4.0 * q2);
      q3 = (at(3, 2) + at(2, 3)) / (4.0 * q2);
      break;
    default:
      q3 = std::sqrt(0.5 * at(3, 3) + 0.25 * (1.0 - tr));
      q0 = (at(2, 1) - at(1, 2)) / (4.0 * q3);
      q1 = (at(1, 3) + at(3, 1)) / (4.0 * q3);
      q2 = (at(2, 3) + at(3, 2)) / (4.0 * q3);
      break;
  }
  // q and -q are the same rotation. Flipping the vector part for a negative q0 keeps the angle at
  // or below pi; q0 itself is not read again.
  if (q0 < 0.0) {
    q1 = -q1;
    q2 = -q2;
    q3 = -q3;
  }
  const double s = std::sqrt(q1 * q1 + q2 * q2 + q3 * q3);
  // s is the sine of half the angle. theta was cleared at the start, so returning here gives no
  // rotation and avoids 0/0.
  if (s == 0.0) return;
  // Rounding may leave s a hair above 1 at half a turn.
  const double f = 2.0 * std::asin(std::min(s, 1.0)) / s;
  theta[0] = f * q1;
  theta[1] = f * q2;
  theta[2] = f * q3;
}

void thetab_(const double th[3], const double thp[3], double r[9], double kap[3], double ksk[9]) {
  double q[3], qp[3];
  const double phi = std::sqrt(th[0] * th[0] + th[1] * th[1] + th[2] * th[2]);
  if (phi == 0.0) {
    // The limit of the general formula: tan(phi / 2) / phi -> 1/2.
    for (int i = 0; i < 3; ++i) {
      q[i] = th[i];
      qp[i] = 0.5 * thp[i];
    }
  } else {
    const double e[3] = {th[0] / phi, th[1] / phi, th[2] / phi};
    const double tau = std::tan(0.5 * phi);
    const double mu = e[0] * thp[0] + e[1] * thp[1] + e[2] * thp[2];
    // mu is the rate of the angle phi. The part of thp along the axis scales with phi / sin(phi)
    // and the part across it with 1, which g puts in one expression. The tangent has a pole at
    // half a turn, so |th| must stay below pi.
    const double g = 1.0 - phi / std::sin(phi);
    for (int i = 0; i < 3; ++i) {
      q[i] = tau * e[i];
      qp[i] = (tau / phi) * (thp[i] - g * mu * e[i]);
    }
  }
  double qs[9], qps[9], qq[9], qqp[9], qpq[9];
  skew_b3d(q, qs);
  skew_b3d(qp, qps);
  multiply(qs, qs, qq);
  multiply(qs, qps, qqp);
  multiply(qps, qs, qpq);
  const double f = 2.0 / (1.0 + q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  for (int i = 0; i < 9; ++i) {
    r[i] = f * (qs[i] + qq[i]);
    // The commutator of qs and qps is the skew matrix of q x qp, so ksk is the skew matrix of the
    // kap formed below.
    ksk[i] = f * (qps[i] + qqp[i] - qpq[i]);
  }
  // The identity is added after the loop, which assigns r instead of adding to it.
  r[0] += 1.0;
  r[4] += 1.0;
  r[8] += 1.0;
  kap[0] = f * (qp[0] + q[1] * qp[2] - q[2] * qp[1]);
  kap[1] = f * (qp[1] + q[2] * qp[0] - q[0] * qp[2]);
  kap[2] = f * (qp[2] + q[0] * qp[1] - q[1] * qp[0]);
}

}  // namespace kesp
