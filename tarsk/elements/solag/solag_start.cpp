// GAUS18: start values of SOLAG sets (integration points, local derivatives, volume weights,
// solid-shell data) and the small bookkeeping tasks (dof release, renumbering, section list).
#include <cmath>
#include <ostream>
#include <sstream>

#include "elements/solag/solag_db.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/fixed_format.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk {

// Degrees to radians, as the angles of the data file are turned.
inline constexpr double kSolagDegree = 0.017453292519943295;
// The Gauss abscissa of the two-point rule, 1 / sqrt(3).
inline constexpr double kSolagGaussA = 0.577350269189626;

// Fills three natural coordinates and one weight per point. The weights add up to 8, the volume of
// the natural cube, in both rules: 4 x 2 or 8 x 1.
void solag_rule(int ngaus, double* posgp, double* weigp) {
  const double a = kSolagGaussA;
  if (ngaus == 4) {
    // The four points of the eight-point rule whose coordinate product is positive.
    const double p[4][3] = {{a, a, a}, {-a, -a, a}, {-a, a, -a}, {a, -a, -a}};
    for (int k = 0; k < 4; ++k) {
      for (int i = 0; i < 3; ++i) posgp[3 * k + i] = p[k][i];
      weigp[k] = 2.0;
    }
    return;
  }
  // Eight points, zeta fastest, then eta, then xi.
  int k = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int l = 0; l < 2; ++l) {
        // Stops after ngaus points, so arrays sized for fewer than eight are not overrun.
        if (k >= ngaus) return;
        posgp[3 * k] = i == 0 ? -a : a;
        posgp[3 * k + 1] = j == 0 ? -a : a;
        posgp[3 * k + 2] = l == 0 ? -a : a;
        weigp[k] = 1.0;
        ++k;
      }
}

// Builds R column by column as the set's rotation times the element's own. The result tells
// whether either gave an angle; LCAS18 takes it as hasloc and then turns its tangent axes towards
// the first column of R.
bool solag_rotation(const std::array<double, 3>& angle, const std::array<double, 3>& eangl, double* r) {
  const double as[3] = {angle[0] * kSolagDegree, angle[1] * kSolagDegree, angle[2] * kSolagDegree};
  INROTM(as, r);
  const bool set_local = angle[0] != 0.0 || angle[1] != 0.0 || angle[2] != 0.0;
  if (eangl[0] == 0.0 && eangl[1] == 0.0 && eangl[2] == 0.0) return set_local;
  const double ae[3] = {eangl[0] * kSolagDegree, eangl[1] * kSolagDegree, eangl[2] * kSolagDegree};
  double re[9], rs[9];
  INROTM(ae, re);
  // The product overwrites r while its sums still need the old values, hence the copy.
  for (int i = 0; i < 9; ++i) rs[i] = r[i];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int m = 0; m < 3; ++m) s += rs[i + 3 * m] * re[m + 3 * j];
      r[i + 3 * j] = s;
    }
  return true;
}

namespace solag_geometry {

// C must not overlap A or B, as its components are written while the inputs are still being read.
inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero vector stays zero instead of being divided by its length.
inline void normalise(double* a) {
  const double l = std::sqrt(dot(a, a));
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) a[i] /= l;
}

// The inverse Jacobian in the local axes at one point: JL(c, r) = d xi_c / d x'_r (column by
// column, 3 x 3) from the natural derivatives DER(8, 3); returns det J.
double local_inverse(const double* der, const double* elcod, bool hasloc, int local, const double* r, double* jl) {
  double j[9];  // J(i, c) = dx_i / dxi_c at j[i + 3c]
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) {
      double s = 0.0;
      for (int n = 0; n < kSolagNodes; ++n) s += elcod[i + 3 * n] * der[n + kSolagNodes * c];
      j[i + 3 * c] = s;
    }
  const double det = j[0] * (j[4] * j[8] - j[5] * j[7]) - j[3] * (j[1] * j[8] - j[2] * j[7]) +
                     j[6] * (j[1] * j[5] - j[2] * j[4]);
  double t[9];  // t1, t2, t3
  double* t1 = t;
  double* t2 = t + 3;
  double* t3 = t + 6;
  // The third local axis is the normal of the surface zeta = const, the cross product of the first
  // two columns of J.
  cross(j, j + 3, t3);
  normalise(t3);
  // LOCAL 1 to 3 picks global axis 0 to 2; any other value, 0 included, falls back to the third
  // axis.
  const int m = local >= 1 && local <= 3 ? local - 1 : 2;  // the global axis that orients t1
  const int mn = (m + 1) % 3;        // its successor, for the fallback
  double em[3] = {0.0, 0.0, 0.0};
  em[m] = 1.0;
  cross(em, t3, t1);
  // The squared length of em x t3 is the squared sine of their angle, so the fallback starts when
  // the normal lies within about 0.18 degrees of the chosen axis.
  if (dot(t1, t1) >= 1e-5) {
    normalise(t1);
    cross(t3, t1, t2);
    normalise(t2);
  } else {
    // Here t3 nearly equals the chosen axis, so its successor is nearly perpendicular and gives a
    // stable direction. With LOCAL 3 and t3 = (0, 0, 1), en is (1, 0, 0), t2 becomes (0, 1, 0) and
    // t1 (1, 0, 0).
    double en[3] = {0.0, 0.0, 0.0};
    en[mn] = 1.0;
    cross(t3, en, t2);
    normalise(t2);
    cross(t2, t3, t1);
  }
  if (hasloc) {
    // Turn t1 about t3 towards the projection of the first local axis on the tangent plane;
    // an axis along the normal (up to the rounding of its angles) gives no direction, and the
    // axes stay as they are.
    double p = dot(t1, r), q = dot(t2, r);
    const double l = std::sqrt(p * p + q * q);
    if (l > 1e-12) {
      p /= l;
      q /= l;
      double a[3], b[3];
      // p and q are now the cosine and sine of the turn; both new axes need both old ones, so they
      // are formed aside before t1 and t2 are replaced.
      for (int i = 0; i < 3; ++i) {
        a[i] = p * t1[i] + q * t2[i];
        b[i] = p * t2[i] - q * t1[i];
      }
      for (int i = 0; i < 3; ++i) {
        t1[i] = a[i];
        t2[i] = b[i];
      }
    }
  }
  // Leaves JL unset for a zero, negative or NaN determinant; callers must test the result before
  // they use JL.
  if (!(det > 0.0)) return det;
  // J'(r, c) = t_r . J(:, c) and its inverse from cofactors over det J.
  double a[3][3];
  // The axes t are orthonormal and right-handed, so J' has the same determinant as J and det can
  // divide its cofactors.
  for (int rr = 0; rr < 3; ++rr)
    for (int c = 0; c < 3; ++c) a[rr][c] = dot(t + 3 * rr, j + 3 * c);
  // jl(c, r) = inverse(J')(c, r) at jl[c + 3r]
  jl[0 + 3 * 0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
  jl[0 + 3 * 1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  jl[0 + 3 * 2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  jl[1 + 3 * 0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
  jl[1 + 3 * 1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  jl[1 + 3 * 2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  jl[2 + 3 * 0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
  jl[2 + 3 * 1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  jl[2 + 3 * 2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  return det;
}

}  // namespace solag_geometry

// Fills the local derivatives CARTD(8, 3) of each point and, where CARTS and JACIN are given, the
// solid-shell data. DVOLU receives det J without the Gauss weight, which GAUS18 multiplies in
// afterwards. False comes back at the first point whose determinant is not positive, with the
// outputs partly written.
bool LCAS18(const double* deriv, const double* r, double* cartd, double* dvolu, const double* elcod, int ngaus,
            bool hasloc, int local, double* carts, double* jacin) {
  constexpr int nd = kSolagNodes * 3;
  double jl[9];
  for (int k = 0; k < ngaus; ++k) {
    const double* der = deriv + nd * k;
    const double det = solag_geometry::local_inverse(der, elcod, hasloc, local, r, jl);
    dvolu[k] = det;
    if (!(det > 0.0)) return false;
    double* cd = cartd + nd * k;
    for (int n = 0; n < kSolagNodes; ++n)
      for (int rr = 0; rr < 3; ++rr) {
        double s = 0.0;
        for (int c = 0; c < 3; ++c) s += der[n + kSolagNodes * c] * jl[c + 3 * rr];
        cd[n + kSolagNodes * rr] = s;
      }
    // Keeps the in-plane 2 x 2 block of the inverse Jacobian, four values a point.
    if (jacin)
      for (int c = 0; c < 2; ++c)
        for (int rr = 0; rr < 2; ++rr) jacin[c + 2 * rr + 4 * k] = jl[c + 3 * rr];
  }
  if (carts == nullptr) return true;
  // Transverse-shear sampling points: mid-points of the mid-surface edges.
  static constexpr double kSample[4][2] = {{-1.0, 0.0}, {0.0, -1.0}, {1.0, 0.0}, {0.0, 1.0}};
  double der[nd], shape[kSolagNodes];
  for (int s = 0; s < 4; ++s) {
    SHAPE5(der, shape, kSample[s][0], kSample[s][1], 0.0, kSolagNodes);
    const double det = solag_geometry::local_inverse(der, elcod, hasloc, local, r, jl);
    if (!(det > 0.0)) return false;
    for (int n = 0; n < kSolagNodes; ++n) {
      double v = 0.0;
      // Just the derivative along t3 is kept, one value per node and sampling point.
      for (int c = 0; c < 3; ++c) v += der[n + kSolagNodes * c] * jl[c + 3 * 2];
      carts[n + kSolagNodes * s] = v;
    }
  }
  return true;
}

// Renumbers an element so that its 1-5 direction follows the thickness direction T3. Absolute
// cosines are compared, so an opposite direction counts as aligned. Within 30 degrees (0.866) of
// the normal of face 1-2-3-4 nothing changes; otherwise edges 1-2 and 1-4 are tried with the same
// limit, and if neither fits the nodes are logged and kept.
void CHECK_ORIENTATION18(int* lnods, double* elcod, const double* t3, std::ostream& log) {
  using solag_geometry::dot;
  auto x = [elcod](int n, int i) { return elcod[i + 3 * (n - 1)]; };
  double t[3] = {t3[0], t3[1], t3[2]};
  solag_geometry::normalise(t);
  double a[3], b[3], nrm[3];
  for (int i = 0; i < 3; ++i) {
    // Sums of opposite edges, 1-2 with 4-3 and 1-4 with 2-3, give a mean normal even for a warped
    // face.
    a[i] = x(2, i) - x(1, i) + x(3, i) - x(4, i);
    b[i] = x(3, i) + x(4, i) - x(1, i) - x(2, i);
  }
  solag_geometry::cross(a, b, nrm);
  solag_geometry::normalise(nrm);
  const double u = std::fabs(dot(t, nrm));
  if (u > 0.866) return;
  auto nodes_line = [lnods]() {
    std::string s;
    for (int k = 0; k < kSolagNodes; ++k) s += fixfmt::I(6, lnods[k]);
    return s;
  };
  // Between 30 and 60 degrees the cosine is logged too, and the edge tests still follow.
  if (u > 0.5) log << nodes_line() << fixfmt::E(12, 4, u) << '\n';
  auto edge_cos = [&](int n) {
    double e[3];
    for (int i = 0; i < 3; ++i) e[i] = x(n, i) - x(1, i);
    solag_geometry::normalise(e);
    return std::fabs(dot(t, e));
  };
  // Entry k is the old node that becomes node k + 1. Under kEdge12 the old edge 1-2 becomes 1-5,
  // and the old edges 1-4 and 1-5 become 1-2 and 1-4; both tables are pure rotations, so the sign
  // of det J is kept.
  static constexpr int kEdge12[8] = {1, 4, 8, 5, 2, 3, 7, 6};
  static constexpr int kEdge14[8] = {1, 5, 6, 2, 4, 8, 7, 3};
  const int* order = nullptr;
  if (edge_cos(2) > 0.866)
    order = kEdge12;
  else if (edge_cos(4) > 0.866)
    order = kEdge14;
  if (order == nullptr) {
    log << nodes_line() << '\n';
    return;
  }
  int old_nodes[kSolagNodes];
  double old_coord[3 * kSolagNodes];
  for (int k = 0; k < kSolagNodes; ++k) old_nodes[k] = lnods[k];
  for (int k = 0; k < 3 * kSolagNodes; ++k) old_coord[k] = elcod[k];
  for (int k = 0; k < kSolagNodes; ++k) {
    // Nodes and coordinates move together, because GAUS18 goes on to use the same elcod for this
    // element.
    const int o = order[k] - 1;
    lnods[k] = old_nodes[o];
    for (int i = 0; i < 3; ++i) elcod[i + 3 * k] = old_coord[i + 3 * o];
  }
}

void GAUS18(ELE18_SET& set, const double* coord0, int& ierr, std::ostream& console, std::ostream& listing,
            std::ostream& log, const std::function<void()>& bad_local) {
  // SKIPG skips one call: the stored start values stay as they are and the next call computes
  // them.
  if (set.SKIPG) {
    set.SKIPG = false;
    return;
  }
  const int ngaus = set.NGAUS;
  constexpr int nd = kSolagNodes * 3;
  double weigp[kSolagMaxGauss];
  solag_rule(ngaus, set.POSGP.data(), weigp);
  double deriv[nd * kSolagMaxGauss], shape[kSolagNodes];
  for (int k = 0; k < ngaus; ++k) {
    const double* p = set.POSGP.data() + 3 * k;
    // Natural derivatives depend on the points alone, so one evaluation serves every element of
    // the set.
    SHAPE5(deriv + nd * k, shape, p[0], p[1], p[2], kSolagNodes);
  }
  const bool plain = !set.SHELL && set.LOCAL == 0;
  double elcod[3 * kSolagNodes], r[9];
  for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
    ELE18_ELM& e = set.elems[ie];
    for (int n = 0; n < kSolagNodes; ++n) {
      // Node numbers count from 1, so node 1 starts at coord0[0] and node 2 at coord0[3].
      const double* x = coord0 + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1);
      for (int i = 0; i < 3; ++i) elcod[i + 3 * n] = x[i];
    }
    const bool hasloc = solag_rotation(set.ANGLE, e.EANGL, r);
    if (plain) {
      for (int k = 0; k < ngaus; ++k) {
        const double det = solid_point_start<kSolagNodes>(deriv + nd * k, elcod, r, e.NUMEL, e.CARTD.data() + nd * k,
                                                          ierr, console, listing);
        e.DVOLU[static_cast<std::size_t>(k)] = det * weigp[k];
      }
    } else {
      double* carts = nullptr;
      double* jacin = nullptr;
      if (set.SHELL) {
        // Must run before LCAS18, since it may reorder the nodes from which the derivatives are
        // formed; r + 6 is the third column of R.
        if (set.CHECK) CHECK_ORIENTATION18(e.LNODS.data(), elcod, r + 6, log);
        carts = set.carts(ie);
        jacin = set.jacin(ie);
      }
      // A failed element has its node coordinates listed, then bad_local is called. Should that
      // return, the elements after it are left without start values.
      if (!LCAS18(deriv, r, e.CARTD.data(), e.DVOLU.data(), elcod, ngaus, hasloc, set.LOCAL, carts, jacin)) {
        for (int n = 0; n < kSolagNodes; ++n) {
          listing << fixfmt::blanks(5) << fixfmt::I(5, n + 1);
          for (int i = 0; i < 3; ++i) listing << fixfmt::E(15, 8, elcod[i + 3 * n]);
          listing << '\n';
        }
        bad_local();
        return;
      }
      // Turns det J into a volume share: for a cube of side 1 det J is 1/8, and four points of
      // weight 2 add up to 1.
      for (int k = 0; k < ngaus; ++k) e.DVOLU[static_cast<std::size_t>(k)] *= weigp[k];
    }
    e.STRES.fill(0.0);
  }
  set.SKIPG = false;
}

void ACVD18(ELE18_SET& set, int* ifpre, int ldi) { solid_release_dofs(set, ifpre, ldi); }

bool SECD18(const ELE18_SET& set, std::span<int> list) { return set_sections(set, list); }

}  // namespace tarsk
