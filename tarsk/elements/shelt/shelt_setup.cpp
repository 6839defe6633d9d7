// Integration-point set-up of SHELT one-point elements: local axes, area, shape derivatives,
// QUAD patch derivatives, and the kinematic measures of the reference geometry.
#include <cmath>
#include <ostream>
#include <string>

#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "numerics/vector_matrix.hpp"
#include "output/nodal_systems.hpp"
#include "run/farray.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// Patch of side k: the neighbour triangle's positions and the tangent coefficients c1, c2
// over the six positions (vertices, then the neighbour vertices of sides 1 to 3).
constexpr int kNeighbourTriangle[3][3] = {{3, 2, 1}, {4, 0, 2}, {5, 1, 0}};
// Each row sums to zero, so moving the whole patch leaves its tangents unchanged. Row k has a zero
// for the neighbour vertices of the other two sides.
constexpr double kC1[3][6] = {{-0.5, 0.5, -0.5, 0.5, 0.0, 0.0}, {-0.5, 0.5, 0.5, 0.0, -0.5, 0.0},
                              {-1.0, 1.0, 0.0, 0.0, 0.0, 0.0}};
// The neighbour does not enter both tangents of every side: on side 3 the first is simply x2 - x1,
// and its neighbour acts through this table alone.
constexpr double kC2[3][6] = {{-0.5, -0.5, 0.5, 0.5, 0.0, 0.0}, {-1.0, 0.0, 1.0, 0.0, 0.0, 0.0},
                              {-0.5, 0.5, 0.5, 0.0, 0.0, -0.5}};

// Lists the three vertices of a triangle without area and ends the run. A side of 0 stands for the
// element itself; otherwise the side number is printed after the heading.
[[noreturn]] void degenerate(C_INPUT& c, const char* head, int side, const double* x, const int* pos,
                             const char* stop) {
  if (c.log != nullptr) {
    if (side > 0) *c.log << head << veldran::format_edit("I2", side);
    else veldran::write_list(*c.log, head);
    for (int m = 0; m < 3; ++m) {
      const double* p = x + 3 * pos[m];
      *c.log << veldran::format_edit("3E15.5", p[0], p[1], p[2]);
    }
    if (!*c.log) RUNEN2(c, "");
  }
  RUNEN3(c, stop);
}

void rotate_axes(double angle, double* e1, double* e2) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 3; ++i) {
    // Both components are formed before either is stored, as each needs the old pair. At 90
    // degrees e1 becomes the old e2 and e2 the old e1 reversed.
    const double a = c * e1[i] + s * e2[i], b = c * e2[i] - s * e1[i];
    e1[i] = a;
    e2[i] = b;
  }
}

}  // namespace

// Builds the constants of a one-point element: unit normal n, twice the area in a2, the
// derivatives of the three area coordinates in cd and, for a QUAD set, those of each side's
// four-node patch in pd. STRA07 then uses cd and pd on coordinates.
void AXEP07(C_INPUT& c, const double* x, double* cd, double* pd, double& a2, const bool* side, double angle,
            int local, bool quad, double* n) {
  double d[3][3];
  for (int i = 0; i < 3; ++i) {
    // d[m] is the side facing vertex m, taken in the element's sense of rotation.
    d[0][i] = x[6 + i] - x[3 + i];
    d[1][i] = x[i] - x[6 + i];
    d[2][i] = x[3 + i] - x[i];
  }
  VECPRO(d[0], d[1], n);
  a2 = std::sqrt(shelt_dot(n, n));
  // Tested before the divisions by a2 that follow.
  if (a2 == 0.0) {
    static constexpr int pos[3] = {0, 1, 2};
    degenerate(c, "ERROR: AREA2 == 0 ", 0, x, pos, "AXEP03: WRONG ELEMENT DEFINITION   ");
  }
  for (double* p = n; p != n + 3; ++p) *p /= a2;
  double t1[3], t2[3];
  shell_local_axes(n, local, t1, t2);
  // Rotated copies serve the element; t1 and t2 stay unrotated because the patches start from them
  // and apply the angle themselves at the end.
  double a1[3] = {t1[0], t1[1], t1[2]}, b1[3] = {t2[0], t2[1], t2[2]};
  rotate_axes(angle, a1, b1);
  for (int m = 0; m < 3; ++m) {
    // For the triangle (0,0), (1,0), (0,1) with axes along x and y, a2 = 1 and the x derivatives
    // come out as -1, 1, 0, the y derivatives as -1, 0, 1.
    cd[m] = -shelt_dot(b1, d[m]) / a2;
    cd[3 + m] = shelt_dot(a1, d[m]) / a2;
  }
  if (!quad) return;
  for (int k = 0; k < 3; ++k) {
    // The slots in pd of a side without a neighbour are left as they are; STRA07 tests the same
    // flags and does not read them.
    if (!side[k]) continue;
    const int* tri = kNeighbourTriangle[k];
    const double* xp = x + 3 * tri[0];
    const double* xq = x + 3 * tri[1];
    const double* xr = x + 3 * tri[2];
    double u[3], v[3], nk[3];
    for (int i = 0; i < 3; ++i) {
      u[i] = xr[i] - xq[i];
      v[i] = xp[i] - xr[i];
    }
    VECPRO(u, v, nk);
    double len = std::sqrt(shelt_dot(nk, nk));
    if (len == 0.0) degenerate(c, "ERROR: AREA2 == 0, side element: ", k + 1, x, tri, "AXEP13: WRONG ELEMENT DEFINITION   ");
    for (double& q : nk) q /= len;
    double g1[3] = {0.0, 0.0, 0.0}, g2[3] = {0.0, 0.0, 0.0};
    for (int m = 0; m < 6; ++m)
      for (int i = 0; i < 3; ++i) {
        g1[i] += kC1[k][m] * x[3 * m + i];
        g2[i] += kC2[k][m] * x[3 * m + i];
      }
    double p[3], w[3], e1[3], e2[3];
    VECPRO(g1, g2, p);
    VECUNI(3, p, len);
    // Perpendicular to the normals of the neighbour and the patch, so it points along the fold
    // between them; its length s is the sine of their angle.
    VECPRO(nk, p, w);
    double s = 0.0;
    VECUNI(3, w, s);
    // The fold direction is common to both planes. The element's axes are measured against it by
    // p1 and p2 and laid out at the same angle in the patch plane, so strains of the element and
    // its patches refer to matching directions.
    if (s > 1.0e-4) {
      double vv[3];
      VECPRO(p, w, vv);
      const double p1 = shelt_dot(t1, w), p2 = shelt_dot(t2, w);
      for (int i = 0; i < 3; ++i) {
        e1[i] = p1 * w[i] - p2 * vv[i];
        e2[i] = p2 * w[i] + p1 * vv[i];
      }
    } else if (s > 1.0e-12) {
      // Here the sine is too small for a reliable fold direction, so t1 is projected onto the
      // patch plane instead. Below the second limit the planes count as parallel and the axes are
      // taken over unchanged.
      VECPRO(p, t1, e2);
      VECUNI(3, e2, len);
      VECPRO(e2, p, e1);
    } else {
      for (int i = 0; i < 3; ++i) {
        e1[i] = t1[i];
        e2[i] = t2[i];
      }
    }
    if (angle != 0.0) rotate_axes(angle, e1, e2);
    // The patch tangents in the local axes; the inverse of this 2 by 2 matrix turns the
    // coefficients into Cartesian derivatives.
    const double j11 = shelt_dot(e1, g1), j12 = shelt_dot(e1, g2), j21 = shelt_dot(e2, g1), j22 = shelt_dot(e2, g2);
    const double det = j11 * j22 - j12 * j21;
    static constexpr int patch[4] = {0, 1, 2, -1};
    for (int m = 0; m < 4; ++m) {
      // A patch consists of the element's three vertices and the one neighbour vertex at position
      // 3 + k. pd keeps eight numbers per side, four x derivatives and then four y derivatives.
      const int q = m < 3 ? patch[m] : 3 + k;
      const double c1 = kC1[k][q], c2 = kC2[k][q];
      pd[m + 8 * k] = (c1 * j22 - c2 * j21) / det;
      pd[m + 4 + 8 * k] = (c2 * j11 - c1 * j12) / det;
    }
  }
}

// Tangents, director derivatives and strain measures of one geometry, without subtracting a
// reference; GAUSS7 stores them for the initial shape.
void STRA07(const double* cd, const double* d, const double* x, double* e, double* g, double* phi, double* gam,
            bool quad, const bool* side, double* pg, const double* pd) {
  for (int i = 0; i < 3; ++i) {
    g[i] = cd[0] * x[i] + cd[1] * x[3 + i] + cd[2] * x[6 + i];
    g[3 + i] = cd[3] * x[i] + cd[4] * x[3 + i] + cd[5] * x[6 + i];
    // The director varies linearly with the functions 1 - 2 L_k of the mid-side nodes.
    phi[i] = -2.0 * (cd[0] * d[i] + cd[1] * d[3 + i] + cd[2] * d[6 + i]);
    phi[3 + i] = -2.0 * (cd[3] * d[i] + cd[4] * d[3 + i] + cd[5] * d[6 + i]);
  }
  const double* g1 = g;
  const double* g2 = g + 3;
  if (!quad) {
    e[0] = shelt_dot(g1, g1);
    e[1] = shelt_dot(g2, g2);
    e[2] = shelt_dot(g1, g2);
  } else {
    e[0] = e[1] = e[2] = 0.0;
    for (int k = 0; k < 3; ++k) {
      if (!side[k]) {
        // A side without a neighbour contributes the element's own metric, so the mean always has
        // three terms: with one neighbour it is two thirds element and one third patch.
        e[0] += shelt_dot(g1, g1);
        e[1] += shelt_dot(g2, g2);
        e[2] += shelt_dot(g1, g2);
        continue;
      }
      const double* p = pd + 8 * k;
      double* h1 = pg + 6 * k;
      double* h2 = h1 + 3;
      for (int i = 0; i < 3; ++i) {
        h1[i] = p[0] * x[i] + p[1] * x[3 + i] + p[2] * x[6 + i] + p[3] * x[9 + 3 * k + i];
        h2[i] = p[4] * x[i] + p[5] * x[3 + i] + p[6] * x[6 + i] + p[7] * x[9 + 3 * k + i];
      }
      e[0] += shelt_dot(h1, h1);
      e[1] += shelt_dot(h2, h2);
      e[2] += shelt_dot(h1, h2);
    }
    for (int i = 0; i < 3; ++i) e[i] /= 3.0;
  }
  // Bending uses the element's own tangents even when the membrane part was averaged over the
  // patches.
  e[3] = shelt_dot(g1, phi);
  e[4] = shelt_dot(g2, phi + 3);
  e[5] = shelt_dot(g1, phi + 3) + shelt_dot(g2, phi);
  // Side k runs from vertex a to vertex b: (2, 3), (3, 1), (1, 2).
  static constexpr int ends[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    double s[3];
    for (int i = 0; i < 3; ++i) s[i] = x[3 * ends[k][1] + i] - x[3 * ends[k][0] + i];
    // Director k belongs to the mid-side node on the side facing vertex k, where 1 - 2 L_k equals
    // 1; this is the numbering the tangents of the director above rely on too.
    gam[k] = shelt_dot(s, d + 3 * k);
  }
}

// Sets up the elements added since the last call, starting at set.NSETUP. A bad Jacobian is listed
// and sets ierr while the loop goes on, so one run reports all such elements; a one-point triangle
// with exactly zero area stops the run in AXEP07.
void GAUSS7(C_INPUT& c, ELE07_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
            std::ostream& listing) {
  shelt_lane_drop(set);  // the lanes read the new constants
  const SheltLayout& L = set.L;
  const bool angles = euler.extent(1) >= 3;
  const bool quad = set.NNODE == 9;
  for (std::size_t k = static_cast<std::size_t>(set.NSETUP); k < set.elems.size(); ++k) {
    ELE07_ELM& e = set.elems[k];
    double* re = set.real(e);
    // The set's and the element's angles are added in degrees and converted to radians.
    const double angle = (set.ANGLE + re[L.angle]) * 0.0174532925199433;
    if (set.NGAUS == 3) {
      double x[18], d[18];
      for (int a = 0; a < 6; ++a) {
        const int n = e.LNODS[static_cast<std::size_t>(a)];
        double ang[3] = {0.0, 0.0, 0.0}, rot[9];
        for (int i = 0; i < 3; ++i) {
          x[3 * a + i] = coord(i + 1, n);
          // Nodes beyond the table of angles keep zero angles.
          if (angles && euler.extent(2) >= n) ang[i] = euler(i + 1, n);
        }
        INROTM(ang, rot);
        // The last three entries of the rotation are the director, the same place INTRF7 reads it
        // from in the nodal triads.
        for (int i = 0; i < 3; ++i) d[3 * a + i] = rot[6 + i];
      }
      SETGA7(set, re, x, d, angle);
      for (int g = 0; g < 3; ++g)
        if (!(re[L.dvolu + g] > 0.0)) {
          veldran::write_edit(listing, "' Negative or null Jacobian at shell elmnt', I8, /, ' at Gauss point ', I2, /, ' Jacobian =', E13.4",
                              e.NUMEL, g + 1, re[L.dvolu + g]);
          ierr = 1;
        }
      continue;
    }
    double x[18] = {}, d[9];
    bool side[3] = {false, false, false};
    for (int a = 0; a < 3; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      for (int i = 0; i < 3; ++i) x[3 * a + i] = coord(i + 1, n);
      const int m = e.LNODS[static_cast<std::size_t>(3 + a)];
      double ang[3] = {0.0, 0.0, 0.0};
      if (angles && euler.extent(2) >= m)
        for (int i = 0; i < 3; ++i) ang[i] = euler(i + 1, m);
      double rot[9];
      INROTM(ang, rot);
      for (int i = 0; i < 3; ++i) d[3 * a + i] = rot[6 + i];
      if (quad) {
        const int q = e.LNODS[static_cast<std::size_t>(6 + a)];
        // A node number below 1 marks a side without a neighbour; its coordinates stay zero and
        // are not used.
        side[a] = q >= 1;
        if (side[a])
          for (int i = 0; i < 3; ++i) x[9 + 3 * a + i] = coord(i + 1, q);
      }
    }
    // Director of the centroid.
    double dc[3];
    for (int i = 0; i < 3; ++i) dc[i] = (d[i] + d[3 + i] + d[6 + i]) / 3.0;
    double len = 0.0, a2 = 0.0, n[3];
    VECUNI(3, dc, len);
    double* cd = re + L.cartd;
    double* pd = quad ? re + L.patch : nullptr;
    AXEP07(c, x, cd, pd, a2, side, angle, set.LOCAL, quad, n);
    re[L.dvolu] = 0.5 * a2;
    double* jac = re + L.jacin;
    // The natural coordinates here are the first two area coordinates, so the inverse Jacobian is
    // read straight from cd in the order SETGA7 uses: ds/dx, ds/dy, dt/dx, dt/dy.
    jac[0] = cd[0];
    jac[1] = cd[3];
    jac[2] = cd[1];
    jac[3] = cd[4];
    re[L.thick] = shelt_dot(n, dc);
    re[L.thick + 1] = 1.0;
    double g[6], phi[6], pg[18];
    STRA07(cd, d, x, re + L.stra0, g, phi, re + L.gamm0, quad, side, pg, pd);
    if (!(re[L.dvolu] > 0.0)) {
      veldran::write_edit(listing, "' Negative or null Jacobian at shell elmnt', I8, /, ' at Gauss point ', I2, /, ' Jacobian =', E13.4",
                          e.NUMEL, 1, re[L.dvolu]);
      ierr = 1;
    }
  }
  // The next call starts behind these elements, so those already set up keep their reference
  // geometry even if coord has changed since.
  set.NSETUP = static_cast<int>(set.elems.size());
  set.SETUP = true;
}

}  // namespace tarsk
