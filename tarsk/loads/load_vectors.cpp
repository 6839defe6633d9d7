// Load vectors of a strategy: point loads, consistent nodal forces of edge and face loads and
// gravity, by node and by equation; and the follower and fluid loads of every step.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "numerics/shape_functions.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/central_difference.hpp"
#include "run/curves.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Builds the reference load vectors of a strategy and, in each step, hands follower and
// hydroforming loads to their own routines. LOAINI shapes and clears the shared arrays in NPO_DB,
// then adds point, edge, face and gravity forces of each set into that set's slice of LODNOD;
// DEDGE1 and DSURF1 only add to the slice they are given. Once the sets are summed, a second loop
// lets ENSVE1 assemble each slice into a column of LODEQ. LOADFL later reads the curve numbers
// LOAINI left in LODCUR, so LOAINI has to run first.
constexpr double kTwoPi = 6.283185307179586;

void line(C_INPUT& c, std::string_view text) { put_line(c, c.listing, text); }

// Writes the string unchanged, so any line end must already be in it. Without a listing nothing
// happens; a stream that fails on the write goes to RUNEN2.
void text(C_INPUT& c, const std::string& s) {
  if (c.listing == nullptr) return;
  *c.listing << s;
  if (!*c.listing) RUNEN2(c, "");
}

// Internal number of an edge or face node label; a label that names no node stops.
int load_node(Tarsk& t, int label, const char* message) {
  const int n = CHNODE(t, label);
  // The result is used as a 1-based column of the coordinates and as an offset into the nodal
  // array, so a number outside 1..NPOIN must not get past this point.
  if (n < 1 || n > t.ctrl.NPOIN) RUNEND(t.c_input, message);
  return n;
}

// Coordinates of node N as a 3-vector (zeros beyond NDIME).
void node_xyz(const FArray<double>& coord, int ndime, int n, double* x) {
  // The zero third coordinate lets the same 3-vector code serve plane and solid meshes.
  for (int i = 1; i <= 3; ++i) x[i - 1] = i <= ndime ? coord(i, n) : 0.0;
}

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Global direction of a face load at a point with unit normal N.
void face_direction(const FACE_LOAD_REC& f, const double* d, const double* n, double* g) {
  // Outside the local system the direction is already global and the normal plays no part.
  if (f.system != 'L') {
    for (int i = 0; i < 3; ++i) g[i] = d[i];
    return;
  }
  // e1 is the global z axis crossed with the normal, and e2 is the normal crossed with e1. For n =
  // (1, 0, 0) this gives e1 = (0, 1, 0) and e2 = (0, 0, 1).
  double e1[3] = {-n[1], n[0], 0.0};
  double e2[3] = {-n[0] * n[2], -n[1] * n[2], n[0] * n[0] + n[1] * n[1]};
  // When the normal is nearly parallel to z, both vectors above shrink towards zero and have no
  // usable direction, so the global x and y axes take their place.
  if (std::fabs(n[0] * n[0] + n[1] * n[1]) < 1e-5) {
    e1[0] = 1.0, e1[1] = 0.0, e1[2] = 0.0;
    e2[0] = 0.0, e2[1] = 1.0, e2[2] = 0.0;
  } else {
    double m = 0.0;
    VECUNI(3, e1, m);
    VECUNI(3, e2, m);
  }
  // A local direction of (0, 0, 1) returns the normal itself, which makes the load a plain
  // pressure.
  for (int i = 0; i < 3; ++i) g[i] = d[0] * e1[i] + d[1] * e2[i] + d[2] * n[i];
}

// Adds the forces of the sub-triangle (k, l, m) of a face (0-based node positions).
void face_triangle(const FACE_LOAD_REC& f, const double* d, const double (*x)[3], int k, int l, int m, double (*F)[3]) {
  double a[3], b[3], n[3], g[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = x[m][i] - x[k][i];
    b[i] = x[l][i] - x[k][i];
  }
  // The normal is (Xm - Xk) x (Xl - Xk), so it follows the order k, m, l. Callers choose the order
  // of their arguments to get the side they want.
  cross(a, b, n);
  double a2 = 0.0;
  VECUNI(3, n, a2);
  face_direction(f, d, n, g);
  const double pk = f.pressures[static_cast<std::size_t>(k)], pl = f.pressures[static_cast<std::size_t>(l)],
               pm = f.pressures[static_cast<std::size_t>(m)];
  for (int i = 0; i < 3; ++i) {
    // a2 is the length of the cross product, twice the area, so a2 / 24 is area / 12, the
    // consistent share of a linearly varying pressure. With pressure 3 at the three nodes and a2 =
    // 2, each node gets 12 * 2 / 24 = 1, and the sum 3 is pressure times area.
    F[k][i] += g[i] * (2.0 * pk + pl + pm) * a2 / 24.0;
    F[l][i] += g[i] * (2.0 * pl + pk + pm) * a2 / 24.0;
    F[m][i] += g[i] * (2.0 * pm + pk + pl) * a2 / 24.0;
  }
}

// Load arrays shaped for the present sets: a strategy that keeps the numbering of the one
// before may still have changed its load sets.
void shape_load_arrays(NPO_DB& npo, int ndofn, int npoin, int neq, int nload) {
  // Row NEQ + 1 is there for the factor of each set. An array that already has the right shape
  // keeps its old contents, so the caller has to clear it.
  if (npo.LODEQ.extent(1) != neq + 1 || npo.LODEQ.extent(2) != nload + 1) npo.LODEQ.allocate(neq + 1, nload + 1);
  if (npo.LODNOD.extent(1) != ndofn || npo.LODNOD.extent(2) != npoin || npo.LODNOD.extent(3) != nload)
    npo.LODNOD.allocate(ndofn, npoin, nload);
  if (static_cast<int>(npo.LODCUR.size()) != std::max(nload, 1)) npo.LODCUR.allocate(std::max(nload, 1));
}

}  // namespace

// Each edge is integrated with as many points as it has nodes, into a local force table that is
// then added to NODAL. Existing values in NODAL stay, so loads on shared nodes add up. The local
// tables hold three nodes, which limits nn to 3.
void DEDGE1(Tarsk& t, const std::vector<EDGE_LOAD_REC>& edges, const FArray<double>& coord, double* nodal) {
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, ntype = t.ctrl.NTYPE, iwrit = t.outp.IWRIT;
  if (iwrit == 1 && !edges.empty()) {
    line(c, "");
    line(c, "");
    text(c, format_edit("' Number of loaded edges ', I8", static_cast<int>(edges.size())));
    line(c, "");
    line(c, "     List of Loaded Edges and Applied Loads");
    line(c, "");
  }
  for (const EDGE_LOAD_REC& e : edges) {
    const int nn = e.nn;
    int nodes[3] = {};
    for (int k = 0; k < nn; ++k)
      nodes[k] = load_node(t, e.labels[static_cast<std::size_t>(k)], "LOADPL:EDGE LOAD NODE NOT IN THE MESH");
    double r[3] = {};
    // The reference point matters only for local loads in space, where the tangent alone does not
    // fix the two cross directions.
    if (ndime == 3 && e.system == 'L')
      for (int i = 0; i < 3; ++i) r[i] = e.refpoint[static_cast<std::size_t>(i)];
    if (iwrit == 1) {
      std::vector<double> v;
      for (int k = 1; k <= nn; ++k)
        for (int j = 1; j <= ndime; ++j) v.push_back(e.value(j, k));
      text(c, format_edit(nn == 2 ? "5X, ' nodes ', 2I7, 6F10.3" : "5X, ' nodes ', 3I7, 9F10.3",
                          std::span<const int>(nodes, static_cast<std::size_t>(nn)), v));
    }
    double x[3][3] = {};
    for (int k = 0; k < nn; ++k) node_xyz(coord, ndime, nodes[k], x[k]);
    double w[3], p[3], sh[9], dsh[9];
    SHAPE9(w, p, sh, dsh, nn, nn);
    double F[3][3] = {};
    for (int g = 0; g < nn; ++g) {
      // The tables hold nn values per integration point, one point after the other.
      const double* N = sh + nn * g;
      const double* dN = dsh + nn * g;
      double tg[3] = {}, q[3] = {}, xg[3] = {};
      for (int k = 0; k < nn; ++k)
        for (int i = 0; i < 3; ++i) {
          tg[i] += dN[k] * x[k][i];
          xg[i] += N[k] * x[k][i];
          if (i < ndime) q[i] += N[k] * e.value(i + 1, k + 1);
        }
      double len = 0.0;
      // tg holds the derivative of position along the edge; normalising it gives the unit tangent
      // and leaves in len the factor from parent to real length.
      VECUNI(ndime, tg, len);
      double omega = w[g] * len;
      double f[3] = {};
      if (ndime == 2) {
        if (e.system == 'L') {
          // In the plane the first local component acts along (-ty, tx), the normal to the left of
          // the edge direction, and the second along the tangent. For an edge running along +x, q
          // = (5, 2) gives f = (2, 5). The order differs from the local system in space, where the
          // first component is tangential.
          f[0] = tg[0] * q[1] - tg[1] * q[0];
          f[1] = tg[1] * q[1] + tg[0] * q[0];
        } else {
          f[0] = q[0], f[1] = q[1];
        }
        // For NTYPE 3 the load is taken over the full circle, with the x coordinate of the
        // integration point as the radius.
        if (ntype == 3) omega = omega * kTwoPi * xg[0];
      } else if (e.system == 'L') {
        double rv[3], s[3], m = 0.0;
        for (int i = 0; i < 3; ++i) rv[i] = r[i] - xg[i];
        const double rt = rv[0] * tg[0] + rv[1] * tg[1] + rv[2] * tg[2];
        // Removing the tangential part leaves the perpendicular from the edge towards the
        // reference point, which must therefore lie off the edge line. With tangent (1, 0, 0), the
        // point at the origin and reference (3, 0, 2), rv becomes (0, 0, 1) and s becomes (0, 1,
        // 0).
        for (int i = 0; i < 3; ++i) rv[i] -= tg[i] * rt;
        VECUNI(3, rv, m);
        cross(rv, tg, s);
        for (int i = 0; i < 3; ++i) f[i] = q[0] * tg[i] + q[1] * s[i] + q[2] * rv[i];
      } else {
        for (int i = 0; i < 3; ++i) f[i] = q[i];
      }
      for (int k = 0; k < nn; ++k)
        for (int i = 0; i < 3; ++i) F[k][i] += f[i] * N[k] * omega;
    }
    // Only the NDIME translations receive force; further degrees of freedom of the node keep their
    // values.
    for (int k = 0; k < nn; ++k)
      for (int i = 0; i < ndime; ++i) nodal[static_cast<std::size_t>(i + ndofn * (nodes[k] - 1))] += F[k][i];
  }
}

// Three-node faces are one triangle, four-node faces use 2 x 2 Gauss points, and six-node faces
// are split into four flat triangles. As with edges, the result is added to NODAL.
void DSURF1(Tarsk& t, const std::vector<FACE_LOAD_REC>& faces, const FArray<double>& coord, double* nodal) {
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, iwrit = t.outp.IWRIT;
  if (iwrit == 1 && !faces.empty()) {
    line(c, "");
    line(c, "");
    text(c, format_edit("6X, 'No. of Loaded Surfaces =', I5", static_cast<int>(faces.size())));
    line(c, "");
    line(c, "");
    line(c, "      list of loaded Faces  and Applied loads");
    line(c, "");
  }
  int iface = 0;
  for (const FACE_LOAD_REC& f : faces) {
    ++iface;
    // This test comes before the labels are copied, because the node tables have room for six
    // entries.
    if (f.NN != 3 && f.NN != 4 && f.NN != 6) RUNEND(c, "DSURF1:ERROR NN can be only 3 4 6 ");
    int nodes[6] = {};
    for (int k = 0; k < f.NN; ++k)
      nodes[k] = load_node(t, f.labels[static_cast<std::size_t>(k)], "LOADPL:FACE LOAD NODE NOT IN THE MESH");
    double d[3] = {f.direction[0], f.direction[1], f.direction[2]};
    double m = 0.0;
    // The direction is reduced to unit length, so the size of the load comes from the pressures
    // alone. A zero direction becomes (0, 0, 1): the face normal in the local system, global z
    // otherwise.
    VECUNI(ndime, d, m);
    if (m == 0.0) d[0] = 0.0, d[1] = 0.0, d[2] = 1.0;
    if (iwrit == 1) {
      text(c, format_edit("' FACE', I3, ' Sys= ', A1, ' NN=', I2, ' DIR', 3F6.3, ' Nodes', 6I6", iface,
                          std::string(1, f.system), f.NN, std::span<const double>(d, static_cast<std::size_t>(ndime)),
                          std::span<const int>(nodes, static_cast<std::size_t>(f.NN))));
      text(c, format_edit("' Nodal p ', 6G12.3", std::span<const double>(f.pressures.data(), static_cast<std::size_t>(f.NN))));
    }
    double x[6][3] = {};
    for (int k = 0; k < f.NN; ++k) node_xyz(coord, ndime, nodes[k], x[k]);
    double F[6][3] = {};
    if (f.NN == 3) {
      // Node order (1, 2, 3) gives the normal (X2 - X1) x (X3 - X1).
      face_triangle(f, d, x, 0, 2, 1, F);
    } else if (f.NN == 4) {
      double pos[2], wgt[2];
      std::ostream* console = c.console != nullptr ? c.console : &std::cout;
      GAUSSQ(2, pos, wgt, *console);
      for (int jg = 0; jg < 2; ++jg)
        for (int ig = 0; ig < 2; ++ig) {
          double deriv[8], shape[4];
          SHAPE3(deriv, shape, pos[ig], pos[jg], 4);
          double a[3] = {}, b[3] = {}, n[3], g[3];
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) {
              a[i] += deriv[k] * x[k][i];
              b[i] += deriv[k + 4] * x[k][i];
            }
          // The tangents are formed anew at each Gauss point, so normal and area factor vary over
          // a warped face. The weights do not appear in the sum because both weights of the
          // two-point Gauss rule are 1.
          cross(a, b, n);
          double jac = 0.0;
          VECUNI(3, n, jac);
          double p = 0.0;
          for (int k = 0; k < 4; ++k) p += shape[k] * f.pressures[static_cast<std::size_t>(k)];
          face_direction(f, d, n, g);
          for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) F[k][i] += g[i] * shape[k] * p * jac;
        }
    } else {
      // Positions 0 to 2 are corners and 3 to 5 midside nodes: three corner triangles, then the
      // middle one. The argument orders give all four the same normal side as a three-node face;
      // swapping two of them would turn that part of the load around.
      face_triangle(f, d, x, 0, 5, 3, F);
      face_triangle(f, d, x, 1, 3, 4, F);
      face_triangle(f, d, x, 2, 4, 5, F);
      face_triangle(f, d, x, 3, 5, 4, F);
    }
    for (int k = 0; k < f.NN; ++k)
      for (int i = 0; i < ndime; ++i) nodal[static_cast<std::size_t>(i + ndofn * (nodes[k] - 1))] += F[k][i];
  }
}

void LOAINI(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& d = t.ctrl;
  NPO_DB& npo = t.npo;
  const KINC_DB& kin = t.kinc;
  const int nload = d.NLOAD;
  if (nload == 0) return;
  const int ndime = d.NDIME, ndofn = d.NDOFN, npoin = d.NPOIN, neq = d.NEQ, iwrit = t.outp.IWRIT;
  // Slices of LODNOD, columns of LODEQ and entries of LODCUR are addressed by position in the set
  // list, so the count must agree before any of them is touched.
  if (static_cast<int>(t.loa.sets.size()) != nload) RUNEND(c, "LOAINI: THE LOAD SETS DO NOT MATCH NLOAD");
  if (iwrit == 1) {
    line(c, "");
    line(c, "  L O A D   A P P L I E D   I N   T H E   P R E S E N T   S T R A T E G Y ");
    line(c, "");
  }
  shape_load_arrays(npo, ndofn, npoin, neq, nload);
  // Everything below adds to these arrays, and arrays of unchanged shape still hold the loads of
  // the strategy before.
  npo.LODNOD.fill(0.0);
  npo.LODEQ.fill(0.0);
  npo.LODCUR.fill(1);
  if (iwrit == 1) {
    line(c, "");
    line(c, "");
    line(c, " REFERENCE Load SETS ");
    line(c, "");
    line(c, "");
  }
  const std::size_t ntot = static_cast<std::size_t>(ndofn) * static_cast<std::size_t>(npoin);
  int i = 0;
  for (LOAD_SET_REC& s : t.loa.sets) {
    ++i;
    double* nodal = npo.LODNOD.data() + static_cast<std::size_t>(i - 1) * ntot;
    // The factor sits below the NEQ equation values of the set's column.
    npo.LODEQ(neq + 1, i) = s.FACTOR;
    npo.LODCUR(i) = GETCUN(t, s.name);
    // Follower data has a curve of its own, looked up by flp.name and kept apart from the set's
    // curve in LODCUR.
    if (s.kind == "INFLAT" || s.kind == "TUBHYD" || !s.foll.empty()) s.flp.curve = GETCUN(t, s.flp.name);
    if ((s.kind == "INFLAT" || s.kind == "TUBHYD") && !s.foll.empty() && (s.flp.code < 1 || s.flp.code > npoin))
      RUNEND(c, "LOAINI: THE CENTRE NODE OF FOLLOWER SET " + s.name + " IS NOT IN THE MESH");
    if (s.kind == "WATERB") WATERB_INI(t, s);
    if (iwrit == 1) {
      line(c, "");
      line(c, "");
      line(c, " REFERENCE Load SET " + s.name);
      line(c, "");
      if (!s.points.empty()) {
        line(c, "");
        line(c, "");
        line(c, " Nodal loads ");
        line(c, "");
      }
    }
    for (const POINT_LOAD_REC& p : s.points) {
      // At most six values are used, and fewer when the nodes have fewer degrees of freedom.
      const std::span<const double> values(p.values.data(), static_cast<std::size_t>(std::min(ndofn, 6)));
      if (iwrit == 1) text(c, format_edit("5X, I5, 6G10.3", p.label, values));
      const int n = CHNODE(t, p.label);
      if (n < 1 || n > npoin) {
        if (c.console) *c.console << "     ABNORMAL END OF EXECUTION   \n";
        text(c, format_edit("5X, 'ERROR IN LOAD INPUT DATA, non-existent', ' node =', I5, /, 5X, 'EXECUTION STOPPED', /, /, /",
                            p.label));
        RUNEND(c, "LOADPL:POINT LOAD NOT IN THE RANGE ");
      }
      // Adding rather than assigning lets several point loads on one node accumulate.
      for (int j = 1; j <= static_cast<int>(values.size()); ++j)
        nodal[static_cast<std::size_t>(j - 1 + ndofn * (n - 1))] += values[static_cast<std::size_t>(j - 1)];
    }
    if (!s.edges.empty()) DEDGE1(t, s.edges, npo.COORIN, nodal);
    if (!s.faces.empty()) DSURF1(t, s.faces, npo.COORIN, nodal);
    if (iwrit == 1) {
      line(c, "");
      line(c, "");
      text(c, format_edit("' Gravitational loading code   ', I8, /, ' Gravitational constant       ', E15.7, /", s.IGRAV, s.GCON));
    }
    if (s.IGRAV != 0 && s.GCON != 0.0) {
      if (iwrit == 1) {
        line(c, "");
        line(c, "");
        line(c, " Gravitation direction");
        line(c, "        X-comp.        Y-comp.        Z-comp.");
        text(c, format_edit("3E15.7", std::span<const double>(s.GVECT.data(), static_cast<std::size_t>(ndime))));
      }
      double a[3] = {};
      // GVECT is not normalised here, so its length scales the load too. With GVECT = (0, 0, -1),
      // GCON = 9.81, MSCALE = 1 and a nodal mass of 2, the node gets -19.62 in z.
      for (int j = 0; j < ndime; ++j) a[j] = s.GVECT[static_cast<std::size_t>(j)] * s.GCON / d.MSCALE;
      for (int n = 1; n <= npoin; ++n) {
        double m = 0.0;
        for (int j = 1; j <= ndime; ++j) m += npo.MASNOD(j, n);
        // The mass used is the mean over the translational directions; nodes without mass get no
        // gravity force.
        m /= ndime;
        if (m > 0.0)
          for (int j = 0; j < ndime; ++j) nodal[static_cast<std::size_t>(j + ndofn * (n - 1))] += a[j] * m;
      }
    }
  }
  if (c.listing) c.listing->flush();

  for (int l = 1; l <= nload; ++l) {
    const double* nodal = npo.LODNOD.data() + static_cast<std::size_t>(l - 1) * ntot;
    if (iwrit == 1) {
      line(c, "");
      line(c, "");
      text(c, format_edit("' REFERENCE Loads, for SET ', I5", l));
      line(c, "");
      line(c, "  Nodal Load Vector ");
      if (ndime == 2)
        line(c, " Node     X           Y           Rz");
      else
        line(c, " node     X           Y           Z           Rx          Ry          Rz");
      for (int n = 1; n <= npoin; ++n) {
        const std::span<const double> v(nodal + static_cast<std::size_t>(ndofn) * (n - 1), static_cast<std::size_t>(ndofn));
        // Nodes whose components are all zero are left out of the listing.
        if (std::any_of(v.begin(), v.end(), [](double x) { return x != 0.0; }))
          text(c, format_edit(veldran::fitted_i(5, npo.LABEL(n)) + ", 6E12.4", npo.LABEL(n), v));
      }
    }
    // The full nodal vector of the set is assembled here into its equations, so its forces must be
    // complete by now.
    ENSVE1(static_cast<int>(ntot), npo.DOFCOD.data(), nodal, npo.LODEQ.col(l), kin.SLPTR.data(), kin.MSCODE.data(),
           kin.MSFACT.data());
  }
}

void LOADFL(Tarsk& t, double time, int& istop) {
  (void)istop;
  // With no follower sets counted, neither branch below runs, hydroforming records included.
  if (t.loa.NFOLL_SETS <= 0) return;
  int i = 0;
  for (LOAD_SET_REC& s : t.loa.sets) {
    ++i;
    // Sets beyond the end of LODCUR fall back to curve 1.
    const int curve = i <= static_cast<int>(t.npo.LODCUR.size()) ? t.npo.LODCUR(i) : 1;
    if (!s.foll.empty()) APLFOL(t, s, curve, t.ctrl.DTIME, time);
    if (s.hydro) HYDFLO(t, *s.hydro, curve, s.FACTOR);
  }
}

}  // namespace tarsk
