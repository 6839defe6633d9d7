// Integration rules, shape functions, Jacobians, logarithmic strains, Euler rotations and
// the tetrahedron-to-hexahedron spreading of the Gauss-point routines.
#include <cmath>
#include <ostream>

#include "gauss/numerics.hpp"
#include "veldran/edit_format.hpp"

namespace morvtojux {

// Points and weights of the rule; false when the shape has no rule of NGAUS points.
bool shape_rule(int ndime, int nnode, int ngaus, double* posgp, double* weigp) {
  constexpr double a = 0.577350269189626, b = 0.774596669241483;
  const double line_pos[3][3] = {{0.0}, {-a, a}, {-b, 0.0, b}};
  const double line_w[3][3] = {{2.0}, {1.0, 1.0}, {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0}};
  if (ndime == 1) {
    if (ngaus < 1 || ngaus > 3) return false;
    for (int g = 0; g < ngaus; ++g) {
      posgp[g] = line_pos[ngaus - 1][g];
      weigp[g] = line_w[ngaus - 1][g];
    }
    return true;
  }
  if (ndime == 2 && (nnode == 4 || nnode == 8 || nnode == 9)) {
    if (ngaus == 1) {
      posgp[0] = posgp[1] = 0.0;
      weigp[0] = 4.0;
    } else if (ngaus == 4 || ngaus == 9) {
      const int n = ngaus == 4 ? 2 : 3;
      int g = 0;
      for (int i = 0; i < n; ++i) {
        // The second coordinate runs fastest: four points come as (-a, -a), (-a, a), (a, -a), (a,
        // a), which is not the ring order of the corner nodes.
        for (int j = 0; j < n; ++j, ++g) {
          posgp[2 * g] = line_pos[n - 1][i];
          posgp[2 * g + 1] = line_pos[n - 1][j];
          weigp[g] = line_w[n - 1][i] * line_w[n - 1][j];
        }
      }
    } else {
      return false;
    }
    return true;
  }
  if (ndime == 2 && (nnode == 3 || nnode == 6)) {
    // Triangle weights sum to 0.5, the area of the reference triangle, so that weight times det J
    // adds up to the real area. The three-point rule sits on the side midpoints.
    if (ngaus == 1) {
      posgp[0] = posgp[1] = 1.0 / 3.0;
      weigp[0] = 0.5;
    } else if (ngaus == 3) {
      const double p[6] = {0.5, 0.0, 0.5, 0.5, 0.0, 0.5};
      for (int k = 0; k < 6; ++k) posgp[k] = p[k];
      for (int g = 0; g < 3; ++g) weigp[g] = 1.0 / 6.0;
    } else {
      return false;
    }
    return true;
  }
  if (ndime == 3 && nnode == 4 && ngaus == 1) {
    posgp[0] = posgp[1] = posgp[2] = 0.25;
    weigp[0] = 1.0 / 6.0;
    return true;
  }
  if (ndime == 3 && nnode == 6) {
    constexpr double third = 0.333333333333333, s = 0.166666666666667, t = 0.666666666666667;
    // The prism is a triangle of area 0.5 times a height of 2, so the weights of its three rules
    // sum to 1.
    if (ngaus == 1) {
      posgp[0] = posgp[1] = third;
      posgp[2] = 0.0;
      weigp[0] = 1.0;
    } else if (ngaus == 2) {
      const double p[6] = {third, third, -a, third, third, a};
      for (int k = 0; k < 6; ++k) posgp[k] = p[k];
      weigp[0] = weigp[1] = 0.5;
    } else if (ngaus == 6) {
      const double p[18] = {s, s, -a, t, s, -a, s, t, -a, s, s, a, t, s, a, s, t, a};
      for (int k = 0; k < 18; ++k) posgp[k] = p[k];
      for (int g = 0; g < 6; ++g) weigp[g] = 0.166666666666667;
    } else {
      return false;
    }
    return true;
  }
  if (ndime == 3 && nnode == 8) {
    if (ngaus == 1) {
      posgp[0] = posgp[1] = posgp[2] = 0.0;
      weigp[0] = 8.0;
    } else if (ngaus == 4) {
      // Four alternate corners of the cube, those whose coordinate signs multiply to plus. Weight
      // 2 keeps the total at the cube's volume 8. TR4TO8 names its corners 7, 5, 4, 2 in this same
      // order.
      const double p[12] = {a, a, a, -a, -a, a, -a, a, -a, a, -a, -a};
      for (int k = 0; k < 12; ++k) posgp[k] = p[k];
      for (int g = 0; g < 4; ++g) weigp[g] = 2.0;
    } else if (ngaus == 8) {
      int g = 0;
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k, ++g) {
            posgp[3 * g] = i == 0 ? -a : a;
            posgp[3 * g + 1] = j == 0 ? -a : a;
            posgp[3 * g + 2] = k == 0 ? -a : a;
            weigp[g] = 1.0;
          }
    } else {
      return false;
    }
    return true;
  }
  return false;
}

// Shape functions N (NNODE) and natural derivatives D (NNODE, NDIME) at point P.
bool shape_at(int ndime, int nnode, const double* p, double* n, double* d) {
  // P holds only NDIME coordinates, so the absent ones are set to 0 instead of being read.
  const double x = p[0], y = ndime > 1 ? p[1] : 0.0, z = ndime > 2 ? p[2] : 0.0;
  if (ndime == 1) {
    // Lines get derivatives only; N is left unwritten. With three nodes the middle node comes
    // second: at x = 0 the derivatives are -0.5, 0, 0.5.
    if (nnode == 2) {
      d[0] = -0.5;
      d[1] = 0.5;
    } else if (nnode == 3) {
      d[0] = x - 0.5;
      d[1] = -2.0 * x;
      d[2] = x + 0.5;
    } else {
      return false;
    }
    return true;
  }
  // D is filled one direction after the other, NNODE values each, the layout that jacobian reads
  // as deriv[m * nnode + n].
  double* dx = d;
  double* dy = d + nnode;
  if (ndime == 2 && (nnode == 4 || nnode == 8)) {
    const double xi[4] = {-1, 1, 1, -1}, yi[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
      const double a = 1.0 + x * xi[i], b = 1.0 + y * yi[i];
      if (nnode == 4) {
        n[i] = a * b / 4.0;
        dx[i] = xi[i] * b / 4.0;
        dy[i] = yi[i] * a / 4.0;
      } else {
        // The third factor makes a corner function vanish at the midside nodes: for corner 1 at
        // (0, -1) it is 0 + 1 - 1 = 0, while at the corner itself 2 * 2 * 1 / 4 = 1.
        const double c = x * xi[i] + y * yi[i] - 1.0;
        n[i] = a * b * c / 4.0;
        dx[i] = xi[i] * b * (2.0 * x * xi[i] + y * yi[i]) / 4.0;
        dy[i] = yi[i] * a * (x * xi[i] + 2.0 * y * yi[i]) / 4.0;
      }
    }
    if (nnode == 8) {
      // Nodes 5 to 8 lie on the sides 1-2, 2-3, 3-4 and 4-1, the order the midside completion also
      // relies on.
      n[4] = (1 - x * x) * (1 - y) / 2;
      dx[4] = -x * (1 - y);
      dy[4] = -(1 - x * x) / 2;
      n[5] = (1 + x) * (1 - y * y) / 2;
      dx[5] = (1 - y * y) / 2;
      dy[5] = -(1 + x) * y;
      n[6] = (1 - x * x) * (1 + y) / 2;
      dx[6] = -x * (1 + y);
      dy[6] = (1 - x * x) / 2;
      n[7] = (1 - x) * (1 - y * y) / 2;
      dx[7] = -(1 - y * y) / 2;
      dy[7] = -(1 - x) * y;
    }
    return true;
  }
  if (ndime == 2 && nnode == 3) {
    const double v[3] = {1.0 - x - y, x, y}, ex[3] = {-1, 1, 0}, ey[3] = {-1, 0, 1};
    for (int i = 0; i < 3; ++i) {
      n[i] = v[i];
      dx[i] = ex[i];
      dy[i] = ey[i];
    }
    return true;
  }
  if (ndime == 2 && nnode == 6) {
    // The third area coordinate; nodes 4 to 6 lie on the sides 1-2, 2-3 and 3-1. Since l falls as
    // x or y grows, its derivatives carry the minus signs below.
    const double l = 1.0 - x - y;
    const double v[6] = {l * (2 * l - 1), x * (2 * x - 1), y * (2 * y - 1), 4 * x * l, 4 * x * y, 4 * y * l};
    const double ex[6] = {-(4 * l - 1), 4 * x - 1, 0.0, 4 * (l - x), 4 * y, -4 * y};
    const double ey[6] = {-(4 * l - 1), 0.0, 4 * y - 1, -4 * x, 4 * x, 4 * (l - y)};
    for (int i = 0; i < 6; ++i) {
      n[i] = v[i];
      dx[i] = ex[i];
      dy[i] = ey[i];
    }
    return true;
  }
  if (ndime != 3) return false;
  double* dz = d + 2 * nnode;
  if (nnode == 4) {
    const double v[4] = {1.0 - x - y - z, x, y, z};
    const double ex[4] = {-1, 1, 0, 0}, ey[4] = {-1, 0, 1, 0}, ez[4] = {-1, 0, 0, 1};
    for (int i = 0; i < 4; ++i) {
      n[i] = v[i];
      dx[i] = ex[i];
      dy[i] = ey[i];
      dz[i] = ez[i];
    }
    return true;
  }
  if (nnode == 6) {
    const double t[3] = {1.0 - x - y, x, y}, tx[3] = {-1, 1, 0}, ty[3] = {-1, 0, 1};
    for (int h = 0; h < 2; ++h) {
      // Nodes 1 to 3 form the triangle at z = -1 and nodes 4 to 6 the one at z = 1. F blends
      // linearly between them and FZ is its slope.
      const double f = h == 0 ? (1.0 - z) / 2.0 : (1.0 + z) / 2.0, fz = h == 0 ? -0.5 : 0.5;
      for (int i = 0; i < 3; ++i) {
        n[3 * h + i] = t[i] * f;
        dx[3 * h + i] = tx[i] * f;
        dy[3 * h + i] = ty[i] * f;
        dz[3 * h + i] = t[i] * fz;
      }
    }
    return true;
  }
  if (nnode == 8) {
    const double xi[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, yi[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
                 zi[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
      const double a = 1 + x * xi[i], b = 1 + y * yi[i], c = 1 + z * zi[i];
      n[i] = a * b * c / 8.0;
      dx[i] = xi[i] * b * c / 8.0;
      dy[i] = yi[i] * a * c / 8.0;
      dz[i] = zi[i] * a * b / 8.0;
    }
    return true;
  }
  return false;
}

bool SHAPES(int nnode, int ngaus, double* shape, double* deriv, double* posgp, double* weigp, int ndime) {
  if (!shape_rule(ndime, nnode, ngaus, posgp, weigp)) return false;
  double unused[27];
  for (int g = 0; g < ngaus; ++g) {
    double* n = ndime == 1 ? unused : shape + g * nnode;
    // A shape that has a rule but no functions, such as nine nodes, fails here after POSGP and
    // WEIGP have been written, so callers must go by the result and not by the arrays.
    if (!shape_at(ndime, nnode, posgp + g * ndime, n, deriv + g * nnode * ndime)) return false;
  }
  return true;
}

// J(k, j) = sum over nodes of ELCOD(k, n) DERIV(n, j); CARTD = DERIV J^-1.
double jacobian(int ndime, double* cartd, const double* deriv, const double* elcod, int nnode) {
  double j[3][3] = {};
  for (int k = 0; k < ndime; ++k)
    for (int m = 0; m < ndime; ++m)
      for (int n = 0; n < nnode; ++n) j[k][m] += elcod[n * ndime + k] * deriv[m * nnode + n];
  // Stays zero when the determinant is exactly zero, which is what makes CARTD come out zero
  // instead of infinite.
  double inv[3][3] = {};
  double det;
  if (ndime == 2) {
    det = j[0][0] * j[1][1] - j[0][1] * j[1][0];
    if (det != 0.0) {
      inv[0][0] = j[1][1] / det;
      inv[0][1] = -j[0][1] / det;
      inv[1][0] = -j[1][0] / det;
      inv[1][1] = j[0][0] / det;
    }
  } else {
    det = j[0][0] * j[1][1] * j[2][2] + j[0][1] * j[1][2] * j[2][0] + j[0][2] * j[1][0] * j[2][1] -
          j[0][2] * j[1][1] * j[2][0] - j[0][0] * j[1][2] * j[2][1] - j[0][1] * j[1][0] * j[2][2];
    if (det != 0.0) {
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
          // Cyclic indices give the cofactors with their sign built in, so no alternating factor
          // is needed; R and C are swapped because the inverse uses the transposed cofactors.
          const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
          inv[r][c] = (j[r1][c1] * j[r2][c2] - j[r1][c2] * j[r2][c1]) / det;
        }
    }
  }
  for (int n = 0; n < nnode; ++n)
    for (int k = 0; k < ndime; ++k) {
      double s = 0.0;
      for (int m = 0; m < ndime; ++m) s += deriv[m * nnode + n] * inv[m][k];
      cartd[k * nnode + n] = s;
    }
  // The sign is kept: an element numbered the other way round returns a negative value.
  return det;
}

double JACOB3(double* cartd, const double* deriv, const double* elcod, int nnode) {
  return jacobian(2, cartd, deriv, elcod, nnode);
}

double JACOB5(double* cartd, const double* deriv, const double* elcod, int nnode) {
  return jacobian(3, cartd, deriv, elcod, nnode);
}

// ln of the square root of an eigenvalue; an eigenvalue of 0 or less is reported and
// taken as 0.006737947.
double log_stretch(double lambda, std::ostream* console) {
  // The eigenvalue is a squared stretch, hence the root: 1.21 gives ln 1.1 = 0.0953. The
  // substitute below amounts to a strain of about -5, which keeps the result finite.
  if (lambda > 0.0) return std::log(std::sqrt(lambda));
  if (console != nullptr) veldran::write_edit(*console, "'Negative eigenvalue found', E15.4", lambda);
  return std::log(0.006737947);
}

void LGST2D(double strch[3], double& cosa, double& sina, double eprin[2], std::ostream* console) {
  // Mohr's circle: M is the centre and R the radius. For C = (1, 1, 0.2) they are 1 and 0.2, so
  // the eigenvalues are 1.2 and 0.8.
  const double m = (strch[0] + strch[1]) / 2.0;
  const double h = (strch[0] - strch[1]) / 2.0;
  const double r = std::sqrt(h * h + strch[2] * strch[2]);
  const double l1 = m + r, l2 = m - r;
  // The eigenvector (x, 1) follows from the first row of C - L1. In the example x = -0.2 / -0.2 =
  // 1, a direction at 45 degrees. When C11 already equals L1 this would divide by zero, so the
  // other branch takes axis 1.
  if (strch[0] - l1 < -1e-15) {
    const double x = -strch[2] / (strch[0] - l1);
    cosa = x / std::sqrt(x * x + 1.0);
    sina = 1.0 / std::sqrt(x * x + 1.0);
  } else {
    cosa = 1.0;
    sina = 0.0;
  }
  eprin[0] = log_stretch(l1, console);
  eprin[1] = log_stretch(l2, console);
  const double c2 = cosa * cosa, s2 = sina * sina;
  // The input tensor is overwritten only now, after its last use. The example gives strains 0.0912
  // and -0.1116 and an engineering shear of 0.2027.
  strch[0] = c2 * eprin[0] + s2 * eprin[1];
  strch[1] = s2 * eprin[0] + c2 * eprin[1];
  strch[2] = 2.0 * sina * cosa * (eprin[0] - eprin[1]);
}

void LGST3D(const double strch[6], double eprin[3], std::ostream* console) {
  // Eigenvalues are sought for C - I, so small strains are not lost beside the 1; the 1 is added
  // back just before the logarithm.
  const double a11 = strch[0] - 1.0, a22 = strch[1] - 1.0, a33 = strch[2] - 1.0;
  const double c12 = strch[3], c13 = strch[4], c23 = strch[5];
  double ev[3];
  if (std::fabs(c12) + std::fabs(c13) + std::fabs(c23) <= 1e-16) {
    // Without shear the diagonal is used as it stands, so the strains keep the axis order and are
    // not sorted by size.
    ev[0] = a11;
    ev[1] = a22;
    ev[2] = a33;
  } else {
    const double i1 = a11 + a22 + a33;
    const double i2 = a11 * a22 + a11 * a33 + a22 * a33 - c12 * c12 - c13 * c13 - c23 * c23;
    const double det = a11 * (a22 * a33 - c23 * c23) - c12 * (c12 * a33 - c23 * c13) + c13 * (c12 * c23 - a22 * c13);
    const double q2 = (i1 * i1 - 3.0 * i2) / 3.0;
    // Round-off may make the radicand negative for three equal eigenvalues: take s = 0.
    const double s = q2 > 0.0 ? std::sqrt(q2) : 0.0;
    double theta = 0.0;
    if (s > 0.0) {
      const double x = (i1 * i2 - 0.2222222222222222 * i1 * i1 * i1 - 3.0 * det) / (1.15470053837925 * s * s * s);
      // Round-off can push x slightly beyond 1, where asin has no value; the limits are plus and
      // minus pi/6, asin(1) / 3.
      theta = x > 1.0 ? 0.523598775598299 : (x < -1.0 ? -0.523598775598299 : std::asin(x) / 3.0);
    }
    const double q = 1.15470053837925 * s;
    ev[0] = i1 / 3.0 + q * std::sin(theta + 2.0943951023932);
    ev[1] = i1 / 3.0 + q * std::sin(theta);
    ev[2] = i1 / 3.0 + q * std::sin(theta + 4.18879020478639);
  }
  for (int i = 0; i < 3; ++i) eprin[i] = log_stretch(ev[i] + 1.0, console);
}

void INROTM(double a1, double a2, double a3, double rot[9]) {
  if (a1 == 0.0 && a2 == 0.0 && a3 == 0.0) {
    // Indices 0, 4 and 8 are the diagonal, so zero angles yield the exact identity.
    for (int k = 0; k < 9; ++k) rot[k] = k % 4 == 0 ? 1.0 : 0.0;
    return;
  }
  // Angles are in radians. With A1 a quarter turn and the others 0, the first column becomes (0,
  // 1, 0) up to round-off: axis 1 turns onto axis 2.
  const double s1 = std::sin(a1), c1 = std::cos(a1), s2 = std::sin(a2), c2 = std::cos(a2), s3 = std::sin(a3),
               c3 = std::cos(a3);
  // Column-major: rot[row + 3 col].
  rot[0] = c1 * c3 - s1 * c2 * s3;
  rot[1] = s1 * c3 + c1 * c2 * s3;
  rot[2] = s2 * s3;
  rot[3] = -(s1 * c2 * c3 + c1 * s3);
  rot[4] = c1 * c2 * c3 - s1 * s3;
  rot[5] = s2 * c3;
  rot[6] = s1 * s2;
  rot[7] = -c1 * s2;
  rot[8] = c2;
}

void TR4TO8(const double* tvals, int rows, double hvals[48], int last, int nvc, const double* floor) {
  // Corner numbers from 1: tetrahedron node i goes to AT[i], and OPPOSITE[i] is the far end of the
  // body diagonal through it.
  static constexpr int at[4] = {7, 5, 4, 2}, opposite[4] = {1, 3, 6, 8};
  for (int r = 0; r < nvc && r < 6; ++r) {
    // LAST counts from 1: LAST = 7 with NVC = 3 reads rows 4, 5 and 6 from 0. HVALS has six rows
    // per corner, which is why the loop stops at six.
    const int row = last - nvc + r;  // from 0
    double s = 0.0;
    for (int i = 0; i < 4; ++i) s += tvals[i * rows + row];
    // Half the sum is twice the mean, so S - V mirrors a value through the mean. Values 1, 2, 3, 6
    // give S = 6 and opposite corners 5, 4, 3, 0.
    s *= 0.5;
    for (int i = 0; i < 4; ++i) {
      const double v = tvals[i * rows + row];
      hvals[(at[i] - 1) * 6 + r] = v;
      double o = s - v;
      // Only mirrored values can leave the range of the input: 0, 0, 0, 4 would give -2 opposite
      // the 4, which a floor of 0 lifts to 0.
      if (floor != nullptr && o < *floor) o = *floor;
      hvals[(opposite[i] - 1) * 6 + r] = o;
    }
  }
}

}  // namespace morvtojux
