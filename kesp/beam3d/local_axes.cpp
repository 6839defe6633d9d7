// Local axes of the beam Gauss points.
#include "beam3d/local_axes.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// The single-precision value of 1e-7: nodes closer than this in |X| and |Y| make a vertical element.
constexpr double kVerticalTolerance = 1.0000000116860974e-07;
// cos(pi/2) in double precision: the fixed component of local y is this, not 0.
constexpr double kGamma = 6.123233995736766e-17;
// Compared both with raw tangent components, which carry the length unit of the mesh, and with
// dimensionless terms of the unit vectors.
constexpr double kSmall = 1e-13;

[[noreturn]] void stop_node_count(Kesp& k, int nnode) {
  std::ostream& out = *k.screen;
  veldran::write_list(out, "STOP IN SUBROUTINE : ........... VERTIC");
  veldran::write_list(out);
  veldran::write_list(out, "INCORRECT NUMBER OF NODES : ", nnode);
  out.flush();
  throw veldran::FatalStop("INCORRECT NUMBER OF NODES");
}

[[noreturn]] void stop_no_axis(Kesp& k, int element, int axis_class) {
  stop_b3d(k, "  >>>> EJES LOCALES NO DEFINIDOS",
           "*** ELEMENTO " + std::to_string(element) + ": SIN EJE Y LOCAL (TANGENTE NULA O DEGENERADA)", element,
           axis_class);
}

// Local y of tangent v (unit tangent t) with component `fixed` set to gamma, the other two
// (a, b, in that cyclic order after `fixed`) from the rule of the element's class. Returns false
// when no such y exists.
bool local_y(const double v[3], const double t[3], int fixed, double y[3]) {
  const int a = (fixed + 1) % 3, b = (fixed + 2) % 3;
  const double g = kGamma;
  y[fixed] = g;
  // The component of x × y along `fixed`: t_a y_b − t_b y_a.
  auto cross_fixed = [&](double ya, double yb) { return t[a] * yb - t[b] * ya; };
  // Orthogonality to v gives y_a = r y_b + d, and unit length then gives a quadratic in y_b with
  // the roots t1 and t2. The choice of root aims at a positive component of x × y along `fixed`,
  // so that local z leans towards that global axis. For v = (1, 1, 0) and fixed = 2: r = -1, disc
  // = 8, t1 = 0.7071 and y = (-0.7071, 0.7071, g).
  if (std::abs(v[a]) >= kSmall && std::abs(v[b]) >= kSmall) {
    const double d = (0 - v[fixed] * (1 / v[a])) * g;
    const double r = 0 - v[b] * (1 / v[a]);
    const double bq = 2 * d * r, aq = r * r + 1;
    const double disc = bq * bq - 4 * aq * (d * d - 1 + g * g);
    if (disc < kSmall) return false;
    const double t1 = (std::sqrt(disc) - bq) * 0.5 * (1 / aq), t2 = (-bq - std::sqrt(disc)) * 0.5 * (1 / aq);
    if (cross_fixed(r * t1 + d, t1) > kSmall) {
      y[a] = r * t1 + d;
      y[b] = t1;
    } else {
      y[a] = d + r * t2;
      y[b] = t2;
    }
    return true;
  }
  // With v[b] negligible, orthogonality alone gives y[a], and y[b] takes what is left of the unit
  // length, signed by the same rule. A beam along X gets y = (0, 1, g).
  if (std::abs(v[a]) >= kSmall) {
    y[a] = -g * (v[fixed] / v[a]);
    const double rr = (1 - g * g) - y[a] * y[a];
    if (rr < kSmall) return false;
    y[b] = cross_fixed(y[a], std::sqrt(rr)) > kSmall ? std::sqrt(rr) : -std::sqrt(rr);
    return true;
  }
  // A tangent along the fixed axis leaves no solution. For a vertical beam (0, 0, 1), fixed is 0
  // and y becomes (g, -1, 0), so local z is global X.
  if (std::abs(v[b]) < kSmall) return false;
  y[b] = -g * (v[fixed] / v[b]);
  const double rr = (1 - g * g) - y[b] * y[b];
  if (rr < kSmall) return false;
  y[a] = cross_fixed(std::sqrt(rr), y[b]) > kSmall ? std::sqrt(rr) : -std::sqrt(rr);
  return true;
}

}  // namespace

void locvert_(Kesp& k, int /*iflag*/) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  c.ISVERT.allocate({e.NELEM}, 0);
  std::ostream& out = k.units.at(2).out();
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    const int el = e.IELEM;
    base5o_b3d_(k, el);
    const int nnode = e.NNODE;
    if (nnode != 2 && nnode != 3) stop_node_count(k, nnode);
    int node[3];
    for (int i = 0; i < nnode; ++i) node[i] = std::abs(m.LNODS(i + 1));
    auto apart = [&](int i, int j, int d) {
      return std::abs(std::abs(m.COORD(node[i], d)) - std::abs(m.COORD(node[j], d))) >= kVerticalTolerance;
    };
    bool sloping = apart(0, 1, 1) || apart(0, 1, 2);
    // Node 2 is the middle one, so both halves are tested: a bowed element with its ends on one
    // vertical counts as sloping.
    if (nnode == 3) sloping = sloping || apart(1, 2, 1) || apart(1, 2, 2);
    const int axis_class = sloping ? 1 : 2;
    c.ISVERT(el) = axis_class;
    for (int g = 1; g <= e.NGAUX; ++g) {
      const double xi = m.POSGP(g);
      double deriv[3] = {-0.5, 0.5, 0.0};
      // These are derivatives of the shape functions, so v is the derivative of position along xi,
      // not yet of unit length. At the centre of a three-node element they are (-0.5, 0, 0.5).
      if (nnode == 3) {
        deriv[0] = (2 * xi - 1) / 2;
        deriv[1] = -2 * xi;
        deriv[2] = (2 * xi + 1) / 2;
      }
      double v[3] = {0.0, 0.0, 0.0};
      for (int i = 0; i < nnode; ++i) {
        const int row = m.LPNINV(node[i]);
        for (int d = 0; d < 3; ++d) v[d] += deriv[i] * m.COORD(row, d + 1);
      }
      const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
      double x[3], y[3];
      // A zero length makes x non-finite, but the test that follows stops before x is used;
      // written as !(length > 0), it catches NaN too.
      for (int d = 0; d < 3; ++d) x[d] = v[d] * (1 / length);
      // Not vertical: y = (yX, yY, gamma); vertical: y = (gamma, yY, yZ).
      if (!(length > 0.0) || !local_y(v, x, axis_class == 1 ? 2 : 0, y)) stop_no_axis(k, el, axis_class);
      const double z[3] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
      const double* axes[3] = {x, y, z};
      for (int a = 0; a < 3; ++a) {
        for (int i = 0; i < 3; ++i) {
          for (int copy = 1; copy <= 3; ++copy) c.LOCGLOB(el, g, i + 1, a + 1, copy) = axes[a][i];
        }
      }
      veldran::write_list(out, "--------------- LOCAL AXES ---------------");
      veldran::write_list(out);
      veldran::write_list(out, "IELEM : ", el, " IGAUS : ", g);
      veldran::write_list(out, "------------------------------------------");
      veldran::write_list(out, "LOCX: ", x[0], x[1], x[2]);
      veldran::write_list(out, "LOCY: ", y[0], y[1], y[2]);
      veldran::write_list(out, "LOCZ: ", z[0], z[1], z[2]);
    }
  }
}

// Reads the triad that locvert_ stored, for the element the caller has set in IELEM.
void geuler_(Kesp& k, int igaus, double* rot, double* ang, int /*k4*/, int icopy) {
  const COMPB3D& c = *k.compb3d;
  auto R = [rot](int a, int i) -> double& { return rot[(a - 1) + 3 * (i - 1)]; };
  for (int a = 1; a <= 3; ++a) {
    for (int i = 1; i <= 3; ++i) R(a, i) = c.LOCGLOB(k.ent.IELEM, igaus, i, a, icopy);
  }
  const double pi = 3.141592653589793, to_rad = pi * 0.005555555555555556, to_deg = 1 / to_rad;
  // Rounding can push R33 past 1 or -1, where acos gives NaN, so both ends are handled apart.
  double theta = R(3, 3) >= 1 ? 0.0 : R(3, 3) <= -1 ? 180.0 : std::acos(R(3, 3)) * to_deg;
  double phi = 0.0;
  // With theta = 0 the first and third turns share an axis: phi stays 0 and psi carries the whole
  // rotation. A beam along Y has R11 = 0 and R12 = 1, so u = 0, w = -1 and psi = -90.
  if (theta != 0.0) {
    if (std::abs(R(2, 3)) < 1e-12) {
      phi = R(1, 3) > 0 ? 90.0 : -90.0;
    } else {
      phi = std::atan(-R(1, 3) / R(2, 3)) * to_deg;
      // atan covers only -90 to 90 degrees. The sign of R23 tells which half applies, so phi ends
      // between -90 and 270.
      if (R(2, 3) > 0) phi += 180.0;
    }
  }
  const double cphi = std::cos(phi * to_rad), sphi = std::sin(phi * to_rad);
  // With the turn phi taken out, u and w are the cosine and sine of psi, and psi follows by the
  // same half-turn rule as phi.
  const double u = R(1, 1) * cphi + R(2, 1) * sphi, w = -R(1, 2) * cphi - R(2, 2) * sphi;
  double psi = 0.0;
  if (std::abs(u) < 1e-12) {
    psi = w > 0 ? 90.0 : -90.0;
  } else {
    psi = std::atan(w / u) * to_deg;
    if (u < 0) psi += 180.0;
  }
  ang[0] = phi * to_rad;
  ang[1] = theta * to_rad;
  ang[2] = psi * to_rad;
}

}  // namespace kesp
