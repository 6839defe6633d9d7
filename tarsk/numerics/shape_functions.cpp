/*
 * Supplies the pieces of numerical integration over elements: Gauss points, shape functions with
 * their natural derivatives, and the Jacobian step that turns those into Cartesian derivatives. A
 * caller takes a point from GAUSSQ, evaluates the shape routine for its element there, and for
 * solids passes the resulting derivatives to JACOB5 with the node coordinates. The routines keep
 * no state and write into arrays the caller must size for nnode. Shape routines return silently on
 * a node count they do not handle, leaving the outputs as they were.
 */
#include "numerics/shape_functions.hpp"

#include <cstdio>
#include <ostream>
#include <string>

#include "input/number_text.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

// Non-negative half of each rule, points in descending order with their weights.
struct HalfRule {
  // Number of stored points, (ngaus + 1) / 2, so odd rules include the zero point as their last
  // entry.
  int count;
  double pos[4];
  double wei[4];
};

// Indexed by ngaus - 1; the order must match, because GAUSSQ takes the row without checking its
// count.
constexpr HalfRule kHalfRules[7] = {
    {1, {0.0}, {2.0}},
    {1, {0.577350269189626}, {1.0}},
    {2, {0.774596669241483, 0.0}, {0.555555555555556, 0.888888888888889}},
    {2, {0.861136311594053, 0.339981043584856}, {0.347854845137454, 0.652145154862546}},
    {3,
     {0.906179845938664, 0.538469310105683, 0.0},
     {0.236926885056189, 0.478628670499366, 0.568888888888889}},
    {3,
     {0.932469514203152, 0.661209386466265, 0.238619186083197},
     {0.171324492379170, 0.360761573048139, 0.467913934572691}},
    {4,
     {0.949107912342759, 0.741531185599394, 0.405845151377397, 0.0},
     {0.129484966168870, 0.279705391489277, 0.381830050505119, 0.417959183673469}},
};

}  // namespace

void GAUSSQ(int ngaus, double* posgp, double* weigp, std::ostream& console) {
  if (ngaus < 1 || ngaus > 7) {
    char num[32];
    std::snprintf(num, sizeof num, "%2d", ngaus);
    // Numbers that do not fit in two characters are shown as two asterisks, so the message keeps
    // its width.
    if (ngaus < -9 || ngaus > 99) std::snprintf(num, sizeof num, "**");
    console << "\n\n" << num << " integrations points is not a valid number!\n";
    console.flush();
    throw veldran::FatalStop("GAUSSQ: invalid number of integration points");
  }
  const HalfRule& h = kHalfRules[ngaus - 1];
  // Fills from both ends inward. For ngaus = 3, i = 0 sets entries 0 and 2, and i = 1 sets entry 1
  // twice; the second write leaves it at +0.0 and its weight is not doubled.
  for (int i = 0; i < h.count; ++i) {
    posgp[i] = -h.pos[i];
    weigp[i] = h.wei[i];
    posgp[ngaus - 1 - i] = h.pos[i];
    weigp[ngaus - 1 - i] = h.wei[i];
  }
}

// Nodes run counter-clockwise from (-1, -1) for the quadrilateral. The triangle uses area
// coordinates with s and t from 0 to 1, so its derivatives are constant. The first nnode entries
// of deriv are along s, the next nnode along t.
void SHAPE3(double* deriv, double* shape, double s, double t, int nnode) {
  if (nnode == 4) {
    const double sm = 1.0 - s, sp = 1.0 + s, tm = 1.0 - t, tp = 1.0 + t;
    shape[0] = 0.25 * sm * tm;
    shape[1] = 0.25 * sp * tm;
    shape[2] = 0.25 * sp * tp;
    shape[3] = 0.25 * sm * tp;
    deriv[0] = -0.25 * tm;
    deriv[1] = 0.25 * tm;
    deriv[2] = 0.25 * tp;
    deriv[3] = -0.25 * tp;
    deriv[4] = -0.25 * sm;
    deriv[5] = -0.25 * sp;
    deriv[6] = 0.25 * sp;
    deriv[7] = 0.25 * sm;
  } else if (nnode == 3) {
    shape[0] = 1.0 - s - t;
    shape[1] = s;
    shape[2] = t;
    deriv[0] = -1.0;
    deriv[1] = 1.0;
    deriv[2] = 0.0;
    deriv[3] = -1.0;
    deriv[4] = 0.0;
    deriv[5] = 1.0;
  }
}

void SHQUAD(int nnode, double* deriv, double* shape, double s, double t) {
  if (nnode == 4) {
    SHAPE3(deriv, shape, s, t, 4);
  } else if (nnode == 8) {
    // Corners, then the mid-side nodes of the sides t = -1, s = 1, t = 1, s = -1.
    static constexpr double cs[4] = {-1.0, 1.0, 1.0, -1.0};
    static constexpr double ct[4] = {-1.0, -1.0, 1.0, 1.0};
    for (int n = 0; n < 4; ++n) {
      const double s0 = cs[n] * s, t0 = ct[n] * t;
      // s0 and t0 are both 1 at the corner's own node, giving 0.25 * 2 * 2 * 1 = 1. The last
      // factor removes the neighbouring mid-side nodes: at (0, -1) the first corner has s0 = 0 and
      // t0 = 1, so it is 0.
      shape[n] = 0.25 * (1.0 + s0) * (1.0 + t0) * (s0 + t0 - 1.0);
      deriv[n] = 0.25 * cs[n] * (1.0 + t0) * (2.0 * s0 + t0);
      deriv[n + 8] = 0.25 * ct[n] * (1.0 + s0) * (s0 + 2.0 * t0);
    }
    // Each mid-side function is quadratic along its own side and linear across it, so it vanishes
    // at the corners and on the opposite side.
    const double s2 = 1.0 - s * s, t2 = 1.0 - t * t;
    shape[4] = 0.5 * s2 * (1.0 - t);
    shape[5] = 0.5 * (1.0 + s) * t2;
    shape[6] = 0.5 * s2 * (1.0 + t);
    shape[7] = 0.5 * (1.0 - s) * t2;
    deriv[4] = -s * (1.0 - t);
    deriv[5] = 0.5 * t2;
    deriv[6] = -s * (1.0 + t);
    deriv[7] = -0.5 * t2;
    deriv[12] = -0.5 * s2;
    deriv[13] = -(1.0 + s) * t;
    deriv[14] = 0.5 * s2;
    deriv[15] = -(1.0 - s) * t;
  } else if (nnode == 9) {
    // Products of the 1-D quadratic functions at -1, 0, 1.
    const double ls[3] = {0.5 * s * (s - 1.0), 1.0 - s * s, 0.5 * s * (s + 1.0)};
    const double ds[3] = {s - 0.5, -2.0 * s, s + 0.5};
    const double lt[3] = {0.5 * t * (t - 1.0), 1.0 - t * t, 0.5 * t * (t + 1.0)};
    const double dt[3] = {t - 0.5, -2.0 * t, t + 0.5};
    // Index (0: -1, 1: 0, 2: +1) of each node along s and t.
    static constexpr int is[9] = {0, 2, 2, 0, 1, 2, 1, 0, 1};
    // Read in pairs with the table above: node 5 (n = 4) has indices 1 and 0, the point (0, -1),
    // and the last node is the centre. Reordering nodes means changing both tables together.
    static constexpr int it[9] = {0, 0, 2, 2, 0, 1, 2, 1, 1};
    for (int n = 0; n < 9; ++n) {
      shape[n] = ls[is[n]] * lt[it[n]];
      deriv[n] = ds[is[n]] * lt[it[n]];
      deriv[n + 9] = ls[is[n]] * dt[it[n]];
    }
  }
}

void SHAPE5(double* deriv, double* shape, double s, double t, double z, int nnode) {
  if (nnode == 4) {
    shape[0] = 1.0 - s - t - z;
    shape[1] = s;
    shape[2] = t;
    shape[3] = z;
    // Only the non-zero slopes are set afterwards, so the rest must be cleared first. Entries 0 to
    // 3 are along s, 4 to 7 along t and 8 to 11 along z.
    for (int i = 0; i < 12; ++i) deriv[i] = 0.0;
    deriv[0] = -1.0;
    deriv[1] = 1.0;
    deriv[4] = -1.0;
    deriv[6] = 1.0;
    deriv[8] = -1.0;
    deriv[11] = 1.0;
  } else if (nnode == 8) {
    static constexpr double cs[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
    static constexpr double ct[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
    static constexpr double cz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
    // Nodes 1 to 4 lie on z = -1 and 5 to 8 on z = 1 in the same order. Each derivative replaces
    // one of the three factors by its sign, which is why that factor is absent from the product.
    for (int n = 0; n < 8; ++n) {
      const double a = 1.0 + cs[n] * s, b = 1.0 + ct[n] * t, c = 1.0 + cz[n] * z;
      shape[n] = 0.125 * a * b * c;
      deriv[n] = 0.125 * cs[n] * b * c;
      deriv[n + 8] = 0.125 * ct[n] * a * c;
      deriv[n + 16] = 0.125 * cz[n] * a * b;
    }
  }
}

// Multiplies the triangle functions (l, s, t) by a linear function of z: nodes 1 to 3 on z = -1, 4
// to 6 on z = 1. Here shape comes before deriv, the reverse of the other shape routines taking
// both; as both are double pointers, a swap would compile unnoticed.
void SHWEDG(int nnode, double* shape, double* deriv, double s, double t, double z) {
  if (nnode != 6) return;
  const double l = 1.0 - s - t;
  const double zm = 0.5 * (1.0 - z), zp = 0.5 * (1.0 + z);
  const double tri[3] = {l, s, t};
  const double dts[3] = {-1.0, 1.0, 0.0};
  const double dtt[3] = {-1.0, 0.0, 1.0};
  for (int n = 0; n < 3; ++n) {
    shape[n] = tri[n] * zm;
    shape[n + 3] = tri[n] * zp;
    deriv[n] = dts[n] * zm;
    deriv[n + 3] = dts[n] * zp;
    deriv[n + 6] = dtt[n] * zm;
    deriv[n + 9] = dtt[n] * zp;
    deriv[n + 12] = -0.5 * tri[n];
    deriv[n + 15] = 0.5 * tri[n];
  }
}

namespace {

void write_jacob5_block(std::ostream& out, const double* elcod, int nnode, int ielem) {
  char line[128];
  out << "\n\n PROGRAM halted in SUBROUTINE jacob5\n";
  out << std::string(11, ' ') << " zero or negative volume\n";
  std::snprintf(line, sizeof line, "%5d", ielem);
  out << std::string(10, ' ') << " element number " << line << "\n\n\n";
  out << std::string(5, ' ') << "coordinates of element nodes\n";
  for (int n = 0; n < nnode; ++n) {
    std::snprintf(line, sizeof line, "%5d", n + 1);
    out << std::string(5, ' ') << line;
    for (int j = 0; j < 3; ++j) out << fmt_e(elcod[j + 3 * n], 15, 8);
    out << '\n';
  }
}

}  // namespace

// Forms the Jacobian from the derivatives and node coordinates (three per node), then inverts it
// by cofactors. ierr is written only on failure, so the caller clears it beforehand. On failure
// djacb still holds the determinant but cartd is untouched.
void JACOB5(double* cartd, const double* deriv, double& djacb, const double* elcod, int nnode,
            int ielem, int& ierr, std::ostream& console, std::ostream* listing) {
  double xjacm[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int n = 0; n < nnode; ++n) s += deriv[n + nnode * i] * elcod[j + 3 * n];
      // Row i is the natural direction and column j the Cartesian one. An 8-node box with sides 2,
      // 4 and 6 along the axes gives diag(1, 2, 3) and a determinant of 6.
      xjacm[i][j] = s;
    }
  djacb = xjacm[0][0] * (xjacm[1][1] * xjacm[2][2] - xjacm[2][1] * xjacm[1][2]) -
          xjacm[1][0] * (xjacm[0][1] * xjacm[2][2] - xjacm[2][1] * xjacm[0][2]) +
          xjacm[2][0] * (xjacm[0][1] * xjacm[1][2] - xjacm[1][1] * xjacm[0][2]);
  // This test must precede the inversion, which divides by djacb. Nodes numbered in mirrored order
  // also give a negative value.
  if (djacb <= 0.0) {
    write_jacob5_block(console, elcod, nnode, ielem);
    if (listing) write_jacob5_block(*listing, elcod, nnode, ielem);
    ierr = 1;
    return;
  }
  double inv[3][3];
  inv[0][0] = (xjacm[1][1] * xjacm[2][2] - xjacm[1][2] * xjacm[2][1]) / djacb;
  inv[0][1] = (xjacm[0][2] * xjacm[2][1] - xjacm[0][1] * xjacm[2][2]) / djacb;
  inv[0][2] = (xjacm[0][1] * xjacm[1][2] - xjacm[0][2] * xjacm[1][1]) / djacb;
  inv[1][0] = (xjacm[1][2] * xjacm[2][0] - xjacm[1][0] * xjacm[2][2]) / djacb;
  inv[1][1] = (xjacm[0][0] * xjacm[2][2] - xjacm[0][2] * xjacm[2][0]) / djacb;
  inv[1][2] = (xjacm[0][2] * xjacm[1][0] - xjacm[0][0] * xjacm[1][2]) / djacb;
  inv[2][0] = (xjacm[1][0] * xjacm[2][1] - xjacm[1][1] * xjacm[2][0]) / djacb;
  inv[2][1] = (xjacm[0][1] * xjacm[2][0] - xjacm[0][0] * xjacm[2][1]) / djacb;
  inv[2][2] = (xjacm[0][0] * xjacm[1][1] - xjacm[0][1] * xjacm[1][0]) / djacb;
  for (int n = 0; n < nnode; ++n)
    for (int i = 0; i < 3; ++i) {
      // Chain rule: the inverse's row i combines the natural derivatives of node n into its slope
      // along Cartesian axis i.
      double s = 0.0;
      for (int j = 0; j < 3; ++j) s += inv[i][j] * deriv[n + nnode * j];
      cartd[n + nnode * i] = s;
    }
}

}  // namespace tarsk

namespace tarsk {

void SHAPE9(double* weigp, double* posgp, double* shape, double* deriv, int nnode, int ngaus) {
  static constexpr double kP2 = 0.5773502691896258, kP3 = 0.774596669241483;
  switch (ngaus) {
    case 1:
      weigp[0] = 2.0;
      posgp[0] = 0.0;
      break;
    case 2:
      weigp[0] = weigp[1] = 1.0;
      posgp[0] = -kP2;
      posgp[1] = kP2;
      break;
    case 3:
      weigp[0] = weigp[2] = 0.5555555555555556;
      weigp[1] = 0.8888888888888888;
      posgp[0] = -kP3;
      posgp[1] = 0.0;
      posgp[2] = kP3;
      break;
    default:
      return;
  }
  // These flags guard only the tables; points and weights are already stored. One point with three
  // nodes matches neither flag, so the loop then writes nothing.
  const bool two = nnode == 2 && ngaus <= 2;
  const bool three = nnode == 3 && ngaus >= 2;
  for (int g = 0; g < ngaus; ++g) {
    const double s = posgp[g];
    double* n = shape + nnode * g;
    double* d = deriv + nnode * g;
    if (two) {
      n[0] = (1.0 - s) / 2.0;
      n[1] = (1.0 + s) / 2.0;
      d[0] = -0.5;
      d[1] = 0.5;
    } else if (three) {
      n[0] = -s * (1.0 - s) / 2.0;
      n[1] = 1.0 - s * s;
      n[2] = s * (1.0 + s) / 2.0;
      d[0] = s - 0.5;
      d[1] = -2.0 * s;
      d[2] = s + 0.5;
    }
  }
}

}  // namespace tarsk
