// Shape functions, Jacobians, determinant and small inverse of the 3D solid family.
#include "numerics/kernels.hpp"

#include <cmath>
#include <ostream>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Natural coordinates of the nodes of the 8-node hexahedron.
inline constexpr double kHexaNodeR[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
inline constexpr double kHexaNodeS[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
// Nodes 1 to 4 go round the face t = -1 and nodes 5 to 8 the face t = 1 in the same sense; node 7
// is at (1, 1, 1).
inline constexpr double kHexaNodeT[8] = {-1, -1, -1, -1, 1, 1, 1, 1};

// Fills SHAPEN and DERIV for jacob3d_, which must run after it for the same point. Both arrays are
// cleared whole, so columns beyond NNODE hold zeros. DERIV(d, n) is the derivative of function n
// along natural direction d.
void sfr3d_(Kesp& k, double r, double s, double t) {
  MATRICES& m = k.mat;
  m.SHAPEN.fill(0.0);
  m.DERIV.fill(0.0);
  const int nnode = k.ent.NNODE;
  if (nnode == 4) {
    m.SHAPEN(1) = 1.0 - r - s - t;
    m.SHAPEN(2) = r;
    m.SHAPEN(3) = s;
    m.SHAPEN(4) = t;
    // Function 1 is what the other three leave of 1, so it falls at rate 1 along each direction.
    // The derivatives are constant over the tetrahedron.
    for (int d = 1; d <= 3; ++d) m.DERIV(d, 1) = -1.0;
    m.DERIV(1, 2) = 1.0;
    m.DERIV(2, 3) = 1.0;
    m.DERIV(3, 4) = 1.0;
    return;
  }
  if (nnode == 8) {
    for (int n = 0; n < 8; ++n) {
      const double ri = kHexaNodeR[n], si = kHexaNodeS[n], ti = kHexaNodeT[n];
      // Each factor is 2 on the node's own side and 0 on the opposite one, so the product over 8
      // is 1 at the node itself and 0 at the other seven. At the centre each function is 1/8.
      const double a = 1.0 + r * ri, b = 1.0 + s * si, c = 1.0 + t * ti;
      m.SHAPEN(n + 1) = a * b * c / 8.0;
      // Differentiating along r replaces the factor a by its slope ri; the next two lines do the
      // same with b and c.
      m.DERIV(1, n + 1) = ri * b * c / 8.0;
      m.DERIV(2, n + 1) = si * a * c / 8.0;
      m.DERIV(3, n + 1) = ti * a * b / 8.0;
    }
    return;
  }
  veldran::write_list(*k.screen, "INCORRECT NNODE ...NNODE = ", nnode, " SUBROUTINE : SFR3D");
  veldran::write_list(*k.screen, "ELEMENT: ", k.ent.IELEM);
  k.screen->flush();
  throw veldran::FatalStop("INCORRECT NNODE");
}

void sfr2d_v3d_(Kesp& k, double p, double q) {
  MATRICES& m = k.mat;
  const int mnode = k.ent.MNODE;
  // Only the first MNODE columns and two rows of DERIV are cleared; a third row keeps its old
  // values.
  for (int n = 1; n <= mnode; ++n) {
    m.SHAPEN(n) = 0.0;
    m.DERIV(1, n) = 0.0;
    m.DERIV(2, n) = 0.0;
  }
  // The arguments come in the order eta, xi: a call with p = 0.2 and q = 0.7 evaluates at xi =
  // 0.7, eta = 0.2.
  const double x = q, y = p;  // xi and eta
  auto set = [&m](int n, double f, double dx, double dy) {
    m.SHAPEN(n) = f;
    m.DERIV(1, n) = dx;
    m.DERIV(2, n) = dy;
  };
  switch (k.ent.NNODE) {
    case 3:
      set(1, 1.0 - x - y, -1.0, -1.0);
      set(2, x, 1.0, 0.0);
      set(3, y, 0.0, 1.0);
      break;
    case 4: {
      // The corners go round from (-1, -1) through (1, -1) and (1, 1) to (-1, 1).
      const double xi[4] = {-1, 1, 1, -1}, yi[4] = {-1, -1, 1, 1};
      for (int n = 0; n < 4; ++n) {
        set(n + 1, (1 + x * xi[n]) * (1 + y * yi[n]) / 4.0, xi[n] * (1 + y * yi[n]) / 4.0,
            yi[n] * (1 + x * xi[n]) / 4.0);
      }
      break;
    }
    case 6: {
      // l is the third area coordinate, with slope -1 along both x and y. Nodes run round the
      // edge, corners odd and midsides even: at x = 0.5, y = 0, l is 0.5 and function 2 is 4 * 0.5
      // * 0.5 = 1.
      const double l = 1.0 - x - y;
      set(1, l * (2 * l - 1), -(4 * l - 1), -(4 * l - 1));
      set(2, 4 * x * l, 4 * (l - x), -4 * x);
      set(3, x * (2 * x - 1), 4 * x - 1, 0.0);
      set(4, 4 * x * y, 4 * y, 4 * x);
      set(5, y * (2 * y - 1), 0.0, 4 * y - 1);
      set(6, 4 * y * l, -4 * y, 4 * (l - y));
      break;
    }
    case 8: {
      const double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
      for (int c = 0; c < 4; ++c) {
        // Corners take the odd nodes 1, 3, 5, 7. g is 1 at the corner itself, where a * b * g / 4
        // = 2 * 2 * 1 / 4 = 1, and 0 at the two midside nodes next to it. The slope of g along x
        // equals that of a, hence the factor (g + a) in the derivative.
        const double a = 1 + x * cx[c], b = 1 + y * cy[c], g = x * cx[c] + y * cy[c] - 1;
        set(2 * c + 1, a * b * g / 4.0, cx[c] * b * (g + a) / 4.0, cy[c] * a * (g + b) / 4.0);
      }
      set(2, (1 - x * x) * (1 - y) / 2.0, -x * (1 - y), -(1 - x * x) / 2.0);
      set(4, (1 + x) * (1 - y * y) / 2.0, (1 - y * y) / 2.0, -(1 + x) * y);
      set(6, (1 - x * x) * (1 + y) / 2.0, -x * (1 + y), (1 - x * x) / 2.0);
      set(8, (1 - x) * (1 - y * y) / 2.0, -(1 - y * y) / 2.0, -(1 - x) * y);
      break;
    }
    case 9: {
      // One-dimensional quadratic Lagrange functions at -1, 0, 1 and their derivatives.
      auto lf = [](double v, int at) { return at < 0 ? v * (v - 1) / 2.0 : at == 0 ? 1 - v * v : v * (v + 1) / 2.0; };
      auto ld = [](double v, int at) { return at < 0 ? v - 0.5 : at == 0 ? -2 * v : v + 0.5; };
      // Nodes 1 to 8 go round the edge from (-1, -1), corners odd and midsides even, and node 9 is
      // the centre.
      const int px[9] = {-1, 0, 1, 1, 1, 0, -1, -1, 0}, py[9] = {-1, -1, -1, 0, 1, 1, 1, 0, 0};
      for (int n = 0; n < 9; ++n) {
        set(n + 1, lf(x, px[n]) * lf(y, py[n]), ld(x, px[n]) * lf(y, py[n]), lf(x, px[n]) * ld(y, py[n]));
      }
      break;
    }
    // Any other node count leaves the cleared zeros, without a message from here.
    default:
      break;
  }
}

// The stop of a Jacobian routine: three lines in the listing, then the error stop of the
// element's family, which names the element on the console (a solid or plane element whose
// nodes go round the wrong way has a negative Jacobian).
[[noreturn]] void stop_jacobian(Kesp& k, const char* routine, double djacb) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA ', A, /, 11X, ' AREA CERO O NEGATIVA ', /, "
                           "10X, ' ELEMENTO NUMER ', I5",
                      routine, k.ent.IELEM);
  // The wording depends on the exact routine name, so the solid caller must pass "JACOB3D"; any
  // other name is reported as an area.
  const bool solid = std::string_view(routine) == "JACOB3D";
  stop_element_family(k, std::string("  >>>> DETENIDO EN LA RUTINA ") + routine,
                      "*** ELEMENTO " + std::to_string(k.ent.IELEM) +
                          (solid ? ": VOLUMEN NULO O NEGATIVO (ORDEN DE LOS NODOS?)"
                                 : ": AREA NULA O NEGATIVA (ORDEN DE LOS NODOS?)"),
                      k.ent.IELEM, djacb);
}

// Needs SHAPEN and DERIV of the current point and the node coordinates in ELCOD. KGASP counts from
// 1 and selects the column of gpcod that is written.
void jacob3d_(Kesp& k, double* xjacm, double& djacb, double* gpcod) {
  MATRICES& m = k.mat;
  const int nnode = k.ent.NNODE;
  double* point = gpcod + 3 * (k.ent.KGASP - 1);
  for (int i = 1; i <= 3; ++i) {
    double sum = 0.0;
    for (int n = 1; n <= nnode; ++n) sum += m.ELCOD(i, n) * m.SHAPEN(n);
    point[i - 1] = sum;
  }
  for (int kk = 1; kk <= 3; ++kk) {
    for (int i = 1; i <= 3; ++i) {
      double sum = 0.0;
      for (int n = 1; n <= nnode; ++n) sum += m.DERIV(kk, n) * m.ELCOD(i, n);
      // Row kk is the natural direction and column i the Cartesian one, so entry (1, 2), the slope
      // of y along r, is stored at index 3.
      xjacm[(kk - 1) + (i - 1) * 3] = sum;
    }
  }
  determ3d_(xjacm, 3, djacb);
  // The test comes before the inversion, so a zero determinant is reported with its element and
  // not as a general inversion error.
  if (djacb <= 0.0) stop_jacobian(k, "JACOB3D", djacb);
  double xjaci[9], aux[9];
  invert3d_(k, 3, xjacm, xjaci, aux);
  // Cleared whole so that columns beyond NNODE do not keep the derivatives of an earlier element.
  m.CARTD.fill(0.0);
  for (int i = 1; i <= 3; ++i) {
    for (int n = 1; n <= nnode; ++n) {
      double sum = 0.0;
      // Chain rule: the Cartesian derivatives are the inverse Jacobian times the natural ones.
      for (int kk = 1; kk <= 3; ++kk) sum += xjaci[(i - 1) + (kk - 1) * 3] * m.DERIV(kk, n);
      m.CARTD(i, n) = sum;
    }
  }
}

void jacob2d_v3d_(Kesp& k, double* xjacm, double& djacb, double* gpcod) {
  MATRICES& m = k.mat;
  const int nnode = k.ent.NNODE;
  // gpcod must hold 72 values, that is 36 points of 2 rows. Since they are cleared on each call,
  // only the point of the latest call remains.
  for (int i = 0; i < 72; ++i) gpcod[i] = 0.0;
  double* point = gpcod + 2 * (k.ent.KGASP - 1);
  for (int i = 1; i <= 2; ++i) {
    double sum = 0.0;
    for (int n = 1; n <= nnode; ++n) sum += m.ELCOD(i, n) * m.SHAPEN(n);
    point[i - 1] = sum;
  }
  for (int kk = 1; kk <= 2; ++kk) {
    for (int i = 1; i <= 2; ++i) {
      double sum = 0.0;
      for (int n = 1; n <= nnode; ++n) sum += m.DERIV(kk, n) * m.ELCOD(i, n);
      xjacm[(kk - 1) + (i - 1) * 2] = sum;
    }
  }
  djacb = xjacm[0] * xjacm[3] - xjacm[2] * xjacm[1];
  if (djacb <= 0.0) stop_jacobian(k, "JACOB2D", djacb);
  // Column-major inverse of order 2: the diagonal entries change places and the others change
  // sign. A diagonal Jacobian of 2 and 4 has determinant 8 and gives 0.5 and 0.25.
  const double xjaci[4] = {xjacm[3] / djacb, -xjacm[1] / djacb, -xjacm[2] / djacb, xjacm[0] / djacb};
  // Clears at most 9 columns, the largest face of sfr2d_v3d_, and fewer when CARTD is narrower.
  const int columns = static_cast<int>(m.CARTD.extent(2)) < 9 ? static_cast<int>(m.CARTD.extent(2)) : 9;
  for (int n = 1; n <= columns; ++n) m.CARTD(1, n) = m.CARTD(2, n) = 0.0;
  for (int i = 1; i <= 2; ++i) {
    for (int n = 1; n <= nnode; ++n) {
      m.CARTD(i, n) = xjaci[(i - 1)] * m.DERIV(1, n) + xjaci[(i - 1) + 2] * m.DERIV(2, n);
    }
  }
}

// Expands along the first row. The minus sign of the middle term is taken up by the order of its
// products. The matrix must be stored with 3 rows.
void determ3d_(const double* a, int, double& det) {
  auto A = [a](int i, int j) { return a[(i - 1) + (j - 1) * 3]; };
  det = A(1, 1) * (A(2, 2) * A(3, 3) - A(3, 2) * A(2, 3)) + A(1, 2) * (A(2, 3) * A(3, 1) - A(3, 3) * A(2, 1)) +
        A(1, 3) * (A(2, 1) * A(3, 2) - A(3, 1) * A(2, 2));
}

[[noreturn]] void stop_inversion(Kesp& k, double value, double limit) {
  stop_v3d(k, "  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", "", value, limit);
}

void invert3d_(Kesp& k, int n, double* a, double* ainv, double* aux) {
  // With an order of 0 or less ainv is left untouched.
  if (n <= 0) return;
  auto A = [a, n](int i, int j) -> double& { return a[(i - 1) + (j - 1) * n]; };
  auto B = [ainv, n](int i, int j) -> double& { return ainv[(i - 1) + (j - 1) * n]; };
  if (n == 2) {
    const double d = A(1, 1) * A(2, 2) - A(2, 1) * A(1, 2);
    // Orders 2 and 3 stop on an exact zero only; the pivot limit applies to the larger orders.
    // These two branches change neither a nor aux.
    if (d == 0.0) stop_inversion(k, d, 0.0);
    B(1, 1) = A(2, 2) / d;
    B(2, 2) = A(1, 1) / d;
    B(2, 1) = -A(2, 1) / d;
    B(1, 2) = -A(1, 2) / d;
    return;
  }
  if (n == 3) {
    // The cofactors of the first row serve twice: for the determinant and, divided by it, as the
    // first column of the inverse.
    const double c11 = A(2, 2) * A(3, 3) - A(3, 2) * A(2, 3);
    const double c12 = A(2, 3) * A(3, 1) - A(3, 3) * A(2, 1);
    const double c13 = A(2, 1) * A(3, 2) - A(3, 1) * A(2, 2);
    const double d = A(1, 1) * c11 + A(1, 2) * c12 + A(1, 3) * c13;
    if (d == 0.0) stop_inversion(k, d, 0.0);
    B(1, 1) = c11 / d;
    B(2, 1) = c12 / d;
    B(3, 1) = c13 / d;
    B(1, 2) = (A(3, 2) * A(1, 3) - A(1, 2) * A(3, 3)) / d;
    B(2, 2) = (A(1, 1) * A(3, 3) - A(3, 1) * A(1, 3)) / d;
    B(3, 2) = (A(3, 1) * A(1, 2) - A(1, 1) * A(3, 2)) / d;
    B(1, 3) = (A(1, 2) * A(2, 3) - A(2, 2) * A(1, 3)) / d;
    B(2, 3) = (A(2, 1) * A(1, 3) - A(1, 1) * A(2, 3)) / d;
    B(3, 3) = (A(1, 1) * A(2, 2) - A(2, 1) * A(1, 2)) / d;
    return;
  }
  double pivot = 0.0;
  if (!gauss_jordan_inverse(n, a, ainv, aux, pivot)) stop_inversion(k, pivot, kInversionPivotLimit);
}

// Reduces a to the identity while applying the same row steps to ainv, which starts as the
// identity. a is overwritten on the way and put back from aux on both exits, so the three arrays
// must not overlap.
bool gauss_jordan_inverse(int n, double* a, double* ainv, double* aux, double& pivot) {
  auto A = [a, n](int i, int j) -> double& { return a[(i - 1) + (j - 1) * n]; };
  auto B = [ainv, n](int i, int j) -> double& { return ainv[(i - 1) + (j - 1) * n]; };
  const double tiny = kInversionPivotLimit;
  const double replacement = 1.0000000036274937e-15;
  for (int i = 0; i < n * n; ++i) aux[i] = a[i];
  for (int i = 1; i <= n; ++i) {
    // Only the diagonal as given is replaced. A pivot that vanishes during the elimination is
    // caught below: with all entries of an order-2 matrix equal to 1, the second pivot becomes 1 -
    // 1 * 1 = 0 and the result is false.
    if (std::abs(A(i, i)) < tiny) A(i, i) = replacement;
    for (int j = 1; j <= n; ++j) B(i, j) = i == j ? 1.0 : 0.0;
  }
  for (int kk = 1; kk <= n; ++kk) {
    const double p = A(kk, kk);
    if (std::abs(p) < tiny) {
      for (int i = 0; i < n * n; ++i) a[i] = aux[i];
      pivot = p;
      return false;
    }
    // Taken before the loop, which overwrites the pivot itself with 1.
    const double r = 1.0 / p;
    for (int j = 1; j <= n; ++j) {
      A(kk, j) *= r;
      B(kk, j) *= r;
    }
    for (int i = 1; i <= n; ++i) {
      if (i == kk) continue;
      // Copied first, because the inner loop sets A(i, kk) to zero at j = kk while later columns
      // still need the factor.
      const double f = A(i, kk);
      for (int j = 1; j <= n; ++j) {
        A(i, j) -= f * A(kk, j);
        B(i, j) -= f * B(kk, j);
      }
    }
  }
  for (int i = 0; i < n * n; ++i) a[i] = aux[i];
  return true;
}

}  // namespace kesp
