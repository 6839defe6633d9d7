// Lumped masses of rigid bodies and their centre of mass, inertia and principal axes.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "elements/rigid/rigid_db.hpp"
#include "materials/mat_db.hpp"
#include "numerics/shape_functions.hpp"
#include "numerics/tensors_geometry.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/nodal_data.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Integration rule of one kind of element: point values and natural derivatives
// (deriv[n + nnode * j], j the natural coordinate) for every point.
struct RigidRule {
  // Entries past npts keep their zeros, so loops over the points must stop at npts and not at the
  // array size.
  int npts = 0;
  int edim = 0;  // element dimension
  std::array<double, 8> w{};
  std::array<std::array<double, 8>, 8> shape{};
  std::array<std::array<double, 24>, 8> deriv{};
};

// Types 4 and up are boundary elements, one dimension lower than the space: ndime 3, ntype 4 and
// nnode 4 give edim 2 and the four-point quadrilateral. The last branch of each dimension takes
// whatever node count is left over, so the caller must have checked nnode first.
RigidRule rigid_rule(int ndime, int ntype, int nnode) {
  RigidRule r;
  const bool boundary = ntype >= 4;
  r.edim = boundary ? ndime - 1 : ndime;
  const double g = 0.5773502691896258;  // 1 / sqrt(3)
  // One point at the centroid, with the area of the unit triangle as its weight. The natural
  // coordinates belong to nodes 1 and 2, and node 3 is one minus both, hence its derivatives of
  // -1.
  auto triangle = [&r]() {
    r.npts = 1;
    r.w[0] = 0.5;
    for (int n = 0; n < 3; ++n) r.shape[0][static_cast<std::size_t>(n)] = 1.0 / 3.0;
    const double ds[3] = {1.0, 0.0, -1.0}, dt[3] = {0.0, 1.0, -1.0};
    for (int n = 0; n < 3; ++n) {
      r.deriv[0][static_cast<std::size_t>(n)] = ds[n];
      r.deriv[0][static_cast<std::size_t>(n + 3)] = dt[n];
    }
  };
  // 2 x 2 Gauss points; the unit weights add up to 4, the area of the square from -1 to 1.
  auto quadrilateral = [&r, g]() {
    r.npts = 4;
    const double pos[2] = {-g, g};
    int p = 0;
    for (double s : pos)
      for (double t : pos) {
        r.w[static_cast<std::size_t>(p)] = 1.0;
        SHAPE3(r.deriv[static_cast<std::size_t>(p)].data(), r.shape[static_cast<std::size_t>(p)].data(), s, t, 4);
        ++p;
      }
  };
  if (r.edim == 1) {
    if (nnode == 2) {
      // Two Gauss points are exact up to cubics, which covers a linear shape function times a
      // linear radius on an axisymmetric line.
      r.npts = 2;
      const double pos[2] = {-g, g};
      for (int p = 0; p < 2; ++p) {
        const double x = pos[p];
        r.w[static_cast<std::size_t>(p)] = 1.0;
        r.shape[static_cast<std::size_t>(p)][0] = (1.0 - x) / 2.0;
        r.shape[static_cast<std::size_t>(p)][1] = (1.0 + x) / 2.0;
        r.deriv[static_cast<std::size_t>(p)][0] = -0.5;
        r.deriv[static_cast<std::size_t>(p)][1] = 0.5;
      }
    } else {
      // Three Gauss points are exact up to degree five. The squared shape functions that LUMA10
      // integrates on this line have degree four.
      r.npts = 3;
      const double pos[3] = {-0.774596669241483, 0.0, 0.774596669241483};
      const double wt[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
      for (int p = 0; p < 3; ++p) {
        const double x = pos[p];
        auto& sh = r.shape[static_cast<std::size_t>(p)];
        auto& de = r.deriv[static_cast<std::size_t>(p)];
        r.w[static_cast<std::size_t>(p)] = wt[p];
        sh[0] = -x * (1.0 - x) / 2.0;
        // The middle node is the second one, between the two ends; SURF10 cuts the line into
        // segments by the same order.
        sh[1] = 1.0 - x * x;
        sh[2] = x * (1.0 + x) / 2.0;
        de[0] = x - 0.5;
        de[1] = -2.0 * x;
        de[2] = x + 0.5;
      }
    }
  } else if (r.edim == 2) {
    if (nnode == 3)
      triangle();
    else
      quadrilateral();
  } else if (nnode == 4) {
    // A single centroid point weighted by the volume of the unit tetrahedron. Nodes 1 to 3 own the
    // natural coordinates and node 4 is one minus their sum, so its derivative is -1 in every
    // direction.
    r.npts = 1;
    r.w[0] = 1.0 / 6.0;
    for (int n = 0; n < 4; ++n) r.shape[0][static_cast<std::size_t>(n)] = 0.25;
    for (int j = 0; j < 3; ++j)
      for (int n = 0; n < 4; ++n)
        r.deriv[0][static_cast<std::size_t>(n + 4 * j)] = n == j ? 1.0 : (n == 3 ? -1.0 : 0.0);
  } else if (nnode == 6) {
    // Two points along the wedge axis, both at the centroid of the triangle. The weights add up to
    // 1, the reference volume: triangle area 0.5 times length 2.
    r.npts = 2;
    const double z[2] = {-g, g};
    for (int p = 0; p < 2; ++p) {
      r.w[static_cast<std::size_t>(p)] = 0.5;
      SHWEDG(6, r.shape[static_cast<std::size_t>(p)].data(), r.deriv[static_cast<std::size_t>(p)].data(),
             1.0 / 3.0, 1.0 / 3.0, z[p]);
    }
  } else {
    r.npts = 8;
    const double pos[2] = {-g, g};
    int p = 0;
    for (double s : pos)
      for (double t : pos)
        for (double u : pos) {
          r.w[static_cast<std::size_t>(p)] = 1.0;
          SHAPE5(r.deriv[static_cast<std::size_t>(p)].data(), r.shape[static_cast<std::size_t>(p)].data(), s, t, u, 8);
          ++p;
        }
  }
  return r;
}

// Measure of the element map at one point (length, area or volume per unit natural measure).
double point_measure(const RigidRule& r, int p, int ndime, int nnode, const double* elcod) {
  double jac[3][3] = {};
  const auto& de = r.deriv[static_cast<std::size_t>(p)];
  for (int i = 0; i < ndime; ++i)
    for (int j = 0; j < r.edim; ++j) {
      double s = 0.0;
      for (int n = 0; n < nnode; ++n) s += elcod[i + ndime * n] * de[static_cast<std::size_t>(n + nnode * j)];
      jac[j][i] = s;  // column j of J
    }
  if (r.edim == 1) {
    double s = 0.0;
    for (int i = 0; i < ndime; ++i) s += jac[0][i] * jac[0][i];
    return std::sqrt(s);
  }
  if (r.edim == 2 && ndime == 2) return jac[0][0] * jac[1][1] - jac[1][0] * jac[0][1];
  if (r.edim == 2) {
    // The area of a surface in space is the length of the cross product of its two tangents.
    double c[3];
    VECPRO(jac[0], jac[1], c);
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
  }
  return jac[0][0] * (jac[1][1] * jac[2][2] - jac[2][1] * jac[1][2]) -
         jac[1][0] * (jac[0][1] * jac[2][2] - jac[2][1] * jac[0][2]) +
         jac[2][0] * (jac[0][1] * jac[1][2] - jac[1][1] * jac[0][2]);
}

// Mass per unit measure of an element with the section at POSITION.
double section_density(const MAT_DBA& db, int position, int ntype) {
  if (position < 1 || position > db.NSECS) return 0.0;
  const SECT_RECORD& s = db.section_at(position);
  double rho = 0.0;
  if (s.MAT != nullptr && s.MAT->PROPE.size() >= 5)
    rho = s.MAT->PROPE(5);
  else if (s.RPROP.size() >= 3)
    rho = s.RPROP(3);
  if ((ntype == 1 || ntype >= 4) && s.RPROP.size() >= 1) rho *= s.RPROP(1);
  return rho;
}

void write(std::ostream& out, const std::string& text) { out << text; }

}  // namespace

// Lumps the body's mass on its nodes, from section densities when SECMAS is set and otherwise by
// spreading TMASS over the elements by their measure. It returns false at the first point without
// a positive measure; totmas is then unchanged, but with SECMAS the elements already passed have
// added their shares to emass.
bool LUMA10(const ELE10_SET& set, int ndime, const MAT_DBA& db, const double* x0, double* emass, int ldm,
            int iwrit, double& totmas, std::ostream& listing) {
  const int nnode = set.NNODE, ntype = set.NTYPE;
  // A node count that is not accepted, or ntype 0, counts as success with nothing added. The test
  // must precede rigid_rule, which does not reject odd counts itself.
  if (!rigid_nnode_accepted(ndime, ntype, nnode) || ntype == 0) return true;
  const RigidRule rule = rigid_rule(ndime, ntype, nnode);
  // An end node's shape function is negative over half of a quadratic line, so its plain integral
  // can vanish or change sign, as at a node on the axis of revolution. Squares keep each share
  // positive.
  const bool quadratic_line = rule.edim == 1 && nnode == 3;
  const bool axisym = ntype == 3 || ntype == 6;
  const bool by_tmass = !set.SECMAS;
  std::vector<double> shares;  // unit-density shares kept aside when TMASS is spread
  // The total measure is known only after the last element, so the shares wait here until TMASS
  // can be divided.
  if (by_tmass) shares.assign(static_cast<std::size_t>(nnode) * static_cast<std::size_t>(set.NELEM), 0.0);
  double mass = 0.0, measure = 0.0;
  double rho = 1.0;
  int last_sec = -1;
  double elcod[24];
  double m[8];
  for (int e = 1; e <= set.NELEM; ++e) {
    if (!by_tmass) {
      const int isec = set.ISEC[static_cast<std::size_t>(e - 1)];
      // The density is looked up again only when the section changes from one element to the next.
      if (isec != last_sec) {
        rho = section_density(db, isec, ntype);
        last_sec = isec;
      }
    }
    for (int n = 0; n < nnode; ++n) {
      const int node = set.node(n + 1, e);
      for (int i = 0; i < ndime; ++i) elcod[i + ndime * n] = x0[static_cast<std::size_t>(i + ndime * (node - 1))];
      m[n] = 0.0;
    }
    double ve = 0.0;
    for (int p = 0; p < rule.npts; ++p) {
      const auto& sh = rule.shape[static_cast<std::size_t>(p)];
      double dv = rule.w[static_cast<std::size_t>(p)] * point_measure(rule, p, ndime, nnode, elcod);
      if (axisym) {
        double r = 0.0;
        for (int n = 0; n < nnode; ++n) r += elcod[ndime * n] * sh[static_cast<std::size_t>(n)];
        // A full turn about the axis: the first coordinate is the radius, interpolated to the
        // point, and the measure is multiplied by 2 pi r.
        dv *= 6.283185307179586 * r;
      }
      // Written as a negation so that a NaN from bad coordinates is refused along with zero and
      // negative measures.
      if (!(dv > 0.0)) return false;
      ve += dv;
      for (int n = 0; n < nnode; ++n) {
        const double nv = sh[static_cast<std::size_t>(n)];
        m[n] += (quadratic_line ? nv * nv : nv) * dv;
      }
    }
    // The squares do not add up to the element's measure, so they are rescaled to it. A straight
    // line of length 2 with a centred middle node gives 4/15, 16/15 and 4/15, which become 1/3,
    // 4/3 and 1/3.
    if (quadratic_line) {
      double sum = 0.0;
      for (int n = 0; n < nnode; ++n) sum += m[n];
      for (int n = 0; n < nnode; ++n) m[n] = m[n] * ve / sum;
    }
    if (by_tmass) {
      for (int n = 0; n < nnode; ++n) shares[static_cast<std::size_t>(n + nnode * (e - 1))] = m[n];
      measure += ve;
    } else {
      for (int n = 0; n < nnode; ++n) {
        // ldm is the stride from node to node in emass. Only the first ndime entries get mass, the
        // same in each direction; entries beyond them are left alone.
        double* em = emass + static_cast<std::size_t>(ldm) * (set.node(n + 1, e) - 1);
        for (int i = 0; i < ndime; ++i) em[i] += rho * m[n];
      }
      mass += rho * ve;
    }
  }
  double body = mass;
  // Without a positive TMASS nothing is spread and the body counts as zero. Otherwise elements of
  // measure 1 and 3 with TMASS 8 receive 2 and 6. The measure cannot be zero here if there are
  // elements, since each point passed the test above.
  if (by_tmass && set.TMASS > 0.0) {
    for (int e = 1; e <= set.NELEM; ++e)
      for (int n = 0; n < nnode; ++n) {
        const double share = set.TMASS * shares[static_cast<std::size_t>(n + nnode * (e - 1))] / measure;
        double* em = emass + static_cast<std::size_t>(ldm) * (set.node(n + 1, e) - 1);
        for (int i = 0; i < ndime; ++i) em[i] += share;
      }
    body = set.TMASS;
  }
  // Added to what the caller already holds, so totmas can run over several sets.
  totmas += body;
  if (iwrit > 0) write(listing, format_edit("/, /, '  total mass for rigid body :', E15.7", body));
  return true;
}

// Spreads TMASS evenly over the nodes listed in the first element, with no geometry: TMASS 10 on
// four nodes gives 2.5 each. A node listed twice gets two shares.
void LUMA10P(const ELE10_SET& set, int ndime, double* emass, int ldm, double& totmas) {
  if (set.NNODE < 1) return;
  totmas += set.TMASS;
  const double share = set.TMASS / set.NNODE;
  for (int k = 1; k <= set.NNODE; ++k) {
    double* em = emass + static_cast<std::size_t>(ldm) * (set.node(k, 1) - 1);
    for (int i = 0; i < ndime; ++i) em[i] += share;
  }
}

namespace {

// Whether the master still sits at its reference position.
bool master_unmoved(const NPO_DB& npo, int m, int ndime) {
  double s = 0.0;
  for (int i = 1; i <= ndime; ++i) {
    const double d = npo.COORCU(i, m) - npo.COORIN(i, m);
    s += d * d;
  }
  // An absolute distance in the model's length unit, not relative to the size of the body.
  return std::sqrt(s) < 1e-12;
}

// Inertia contribution of a point mass at offset r: m (|r|^2 1 - r r^T).
void add_point_inertia(double* t, int ndime, double mass, const double* r) {
  if (ndime == 2) {
    t[0] += mass * (r[0] * r[0] + r[1] * r[1]);
    return;
  }
  const double rr = r[0] * r[0] + r[1] * r[1] + r[2] * r[2];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) t[i + 3 * j] += mass * ((i == j ? rr : 0.0) - r[i] * r[j]);
}

std::vector<double> column(const FArray<double>& a, int col, int n) {
  return std::vector<double>(a.col(col), a.col(col) + n);
}

// The master's position and mass in fields of F10.3, each widened for a value that does not fit
// (a mass of 1e30 given to a tool that must not move).
std::string master_fields(const std::vector<double>& v) {
  std::string edit;
  // Each field brings its own leading comma, so the result must follow another item of the edit
  // string.
  for (const double x : v) edit += ", " + veldran::fitted_f(10, 3, x);
  return edit;
}

// The master placed at S / M: current position, and the reference one while it has not moved.
void place_master(NPO_DB& npo, int m, int ndime, const double* s, double mass) {
  // Must be read before the loop, which overwrites the current position that the test compares.
  // The division below needs a mass above zero, and both callers check that first.
  const bool unmoved = master_unmoved(npo, m, ndime);
  for (int i = 1; i <= ndime; ++i) {
    npo.COORCU(i, m) = s[i - 1] / mass;
    if (unmoved) npo.COORIN(i, m) = npo.COORCU(i, m);
  }
}

}  // namespace

// Takes the nodes from the first element's list, sums their masses, moves the master to the centre
// of mass, then builds the inertia tensor about it when the master has rotations. The master's own
// mass is not added separately, unlike in RIGB10.
RigidMassReport RIGBDY(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo, int iwrit,
                       std::ostream& listing) {
  RigidMassReport rep;
  const int m = set.MASTER;
  if (set.NNODE < 1 || m < 1) return rep;
  double mass = 0.0, s[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= set.NNODE; ++k) {
    const int n = set.node(k, 1);
    mass += npo.MASNOD(1, n);
    // The moment uses the mass of its own direction but is later divided by the mass of direction
    // 1, so a node's translational masses must be equal.
    for (int d = 1; d <= ndime; ++d) s[d - 1] += npo.COORCU(d, n) * npo.MASNOD(d, n);
  }
  rep.mass = mass;
  if (mass > 0.0) {
    place_master(npo, m, ndime, s, mass);
    rep.placed = true;
    if (iwrit == 1) {
      std::vector<double> v = column(npo.COORCU, m, ndime);
      v.push_back(mass);
      write(listing, format_edit("/, /, 4X, 'Rigid_B_Node', 5X, 'X', 9X, 'Y', 9X, 'Z', 6X, 'Mass', /, I16" +
                                     master_fields(v),
                                 npo.LABEL(m), v));
    }
  } else {
    // A master that carries mass itself is no error: the report goes back with zero mass and
    // without placing it.
    if (npo.MASNOD(1, m) > 0.0) return rep;
    write(listing, format_edit("'Rigid body without mass, Master node:', I10", npo.LABEL(m)));
    rep.no_mass = true;
    return rep;
  }
  if (neulr <= 0 || !npo.ROTFLG.allocated() || !npo.ROTFLG(m)) return rep;
  rep.inertia = true;
  double* t = rep.tensor;
  for (int k = 1; k <= set.NNODE; ++k) {
    const int n = set.node(k, 1);
    double r[3] = {0.0, 0.0, 0.0};
    // Offsets run from the master's new position, so this loop must come after place_master.
    for (int d = 1; d <= ndime; ++d) r[d - 1] = npo.COORCU(d, n) - npo.COORCU(d, m);
    if (ndime == 2) {
      if (ndofn >= 3) t[0] += npo.MASNOD(3, n);
    } else if (ndofn >= 6) {
      // Nodal rotary inertia goes on the diagonal, entries 0, 4 and 8 of the 3 x 3 tensor.
      for (int i = 0; i < 3; ++i) t[4 * i] += npo.MASNOD(4 + i, n);
    }
    add_point_inertia(t, ndime, npo.MASNOD(1, n), r);
  }
  if (iwrit == 1) write(listing, format_edit("'Rigid_b_node inertial tensors'"));
  if (ndime == 2) {
    if (iwrit == 1) write(listing, format_edit("I10, E15.5", npo.LABEL(m), t[0]));
    return rep;
  }
  double a[9];
  // EIGSY3 works on a copy so that rep.tensor keeps the unrotated tensor. If neulr is not 9 the
  // copy stays as it is, and the principal values are simply the tensor's diagonal.
  std::copy(t, t + 9, a);
  if (neulr == 9) EIGSY3(3, a, npo.NODSYS.col(m));
  for (int i = 0; i < 3; ++i) rep.principal[i] = a[4 * i];
  if (iwrit == 1)
    write(listing, format_edit("I10, 3E15.5, /, 1(10X, 3F15.5)", npo.LABEL(m), std::span<const double>(rep.principal, 3),
                               column(npo.NODSYS, m, 9)));
  return rep;
}

// Does the work of RIGBDY for a body given by elements, where neighbours share nodes: each node is
// gathered once before summing. The tensor takes only the translational masses, and the listing
// does not depend on a print flag.
RigidMassReport RIGB10(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo,
                       std::ostream& listing) {
  (void)ndofn;
  RigidMassReport rep;
  const int m = set.MASTER;
  if (set.NELEM < 1 || m < 1) return rep;
  // The distinct nodes of the connectivity, in element order.
  int lo = 0, hi = 0;
  // A first pass finds the range of node numbers, so the flags cover only that span: nodes 100 to
  // 110 need 11. Entries below 1 are skipped, and lo = 0 means none has been found yet.
  for (int e = 1; e <= set.NELEM; ++e)
    for (int k = 1; k <= set.NNODE; ++k) {
      const int n = set.node(k, e);
      if (n < 1) continue;
      lo = lo == 0 ? n : std::min(lo, n);
      hi = std::max(hi, n);
    }
  std::vector<int> nodes;
  if (hi > 0) {
    std::vector<char> seen(static_cast<std::size_t>(hi - lo + 1), 0);
    for (int e = 1; e <= set.NELEM; ++e)
      for (int k = 1; k <= set.NNODE; ++k) {
        const int n = set.node(k, e);
        if (n < 1 || seen[static_cast<std::size_t>(n - lo)]) continue;
        seen[static_cast<std::size_t>(n - lo)] = 1;
        nodes.push_back(n);
      }
  }
  double mass = 0.0, s[3] = {0.0, 0.0, 0.0};
  for (int n : nodes) {
    mass += npo.MASNOD(1, n);
    for (int d = 1; d <= ndime; ++d) s[d - 1] += npo.COORCU(d, n) * npo.MASNOD(d, n);
  }
  write(listing, format_edit("/, /, 4X, 'Node', 5X, 'X', 9X, 'Y', 9X, 'Z', 6X, 'Mass'"));
  // The master's mass enters the sums at its old position, so this must be done before
  // place_master moves it.
  for (int d = 1; d <= ndime; ++d) s[d - 1] += npo.COORCU(d, m) * npo.MASNOD(d, m);
  mass += npo.MASNOD(1, m);
  rep.mass = mass;
  // Also catches a NaN mass. The heading is already in the listing by then.
  if (!(mass > 0.0)) return rep;
  place_master(npo, m, ndime, s, mass);
  rep.placed = true;
  {
    std::vector<double> v = column(npo.COORCU, m, ndime);
    v.push_back(mass);
    write(listing, format_edit("I8" + master_fields(v), m, v));
  }
  if (neulr <= 0 || !npo.ROTFLG.allocated() || !npo.ROTFLG(m)) return rep;
  rep.inertia = true;
  double* t = rep.tensor;
  for (int n : nodes) {
    double r[3] = {0.0, 0.0, 0.0};
    for (int d = 1; d <= ndime; ++d) r[d - 1] = npo.COORCU(d, n) - npo.COORCU(d, m);
    add_point_inertia(t, ndime, npo.MASNOD(1, n), r);
  }
  // The master's own mass sits at the centre of mass and adds nothing to the tensor.
  write(listing, format_edit("'    node inertial tensors'"));
  if (ndime == 2) {
    write(listing, format_edit("I7, E15.5", m, t[0]));
    return rep;
  }
  double a[9];
  std::copy(t, t + 9, a);
  // Principal axes are stored in the master's nodal system only for neulr 9; other values leave
  // NODSYS unchanged and report the plain diagonal.
  if (neulr == 9) EIGSY3(3, a, npo.NODSYS.col(m));
  for (int i = 0; i < 3; ++i) rep.principal[i] = a[4 * i];
  write(listing, format_edit("I7, 3E15.5, /, 1(10X, 3F12.7)", m, std::span<const double>(rep.principal, 3), column(npo.NODSYS, m, 9)));
  return rep;
}

// Adds w x (J w), the gyroscopic term of Euler's equations, to the master's three rotational
// residuals. The products hold only in principal axes, where J is diagonal. With J = (1, 2, 4) and
// w = (0, 3, 5) the first residual gains (4 - 2) * 15 = 30 and the others nothing.
void rigid_gyroscopic_moments(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo) {
  const int m = set.MASTER;
  if (ndime != 3 || neulr != 9 || ndofn < 6 || m < 1 || m > npo.DOFCOD.extent(2)) return;
  double w[3], J[3];
  for (int i = 0; i < 3; ++i) {
    const int q = npo.DOFCOD(4 + i, m);
    // A rotation without an equation of its own ends the routine before any residual is touched,
    // so the three terms are added together or not at all.
    if (q < 1 || q > static_cast<int>(npo.EQVEL.size()) || q > static_cast<int>(npo.EQMAS.size())) return;
    w[i] = npo.EQVEL(q);
    // An equation without mass holds the large stand-in value: the body has no inertia there.
    J[i] = npo.EQMAS(q) < 1e20 ? npo.EQMAS(q) : 0.0;
  }
  npo.RESNOD(4, m) += (J[2] - J[1]) * w[1] * w[2];
  npo.RESNOD(5, m) += (J[0] - J[2]) * w[2] * w[0];
  npo.RESNOD(6, m) += (J[1] - J[0]) * w[0] * w[1];
}

}  // namespace tarsk
