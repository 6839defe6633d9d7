// AXEP13, STRA13, BMEM13, BFLE13: NBST reference geometry, strain measures and
// strain-displacement matrices. Side angles stay on their branch through ATAN4 of the BSQ family.
#include "elements/nbst/nbst_kinematics.hpp"

#include <cmath>
#include <string>

#include "elements/shell_kernels/shell_vectors.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

// Derivatives along the natural coordinates of the six patch nodes at the centre of side
// patch i (the element and the triangle across side i).
constexpr double kDxi[3][6] = {{-0.5, 0.5, -0.5, 0.5, 0, 0}, {-0.5, 0.5, 0.5, 0, -0.5, 0}, {-1, 1, 0, 0, 0, 0}};
// Each row of both tables sums to zero, so moving the whole patch changes no tangent. Row i is
// nonzero only at the element's corners and at node 3 + i, which is why AXEP13 stores four
// derivatives per side.
constexpr double kDeta[3][6] = {{-0.5, -0.5, 0.5, 0.5, 0, 0}, {-1, 0, 1, 0, 0, 0}, {-0.5, 0.5, 0.5, 0, 0, -0.5}};

inline const double* col(const double* x, int k) { return x + 3 * k; }

// Normalizes V in place and returns its former length. A zero vector stays as it is and gives 0,
// which AXEP13 uses as its test for a degenerate triangle.
double unit(double* v) {
  const double l = std::sqrt(dot3(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

void sub3(const double* a, const double* b, double* c) {
  for (int d = 0; d < 3; ++d) c[d] = a[d] - b[d];
}

// Lists the three corners picked by NODES when a log is open, then stops the run; callers rely on
// it not returning.
[[noreturn]] void zero_area(C_INPUT& c, const char* head, const double* x, const int* nodes) {
  if (c.log != nullptr) {
    *c.log << head << '\n';
    for (int k = 0; k < 3; ++k) {
      const double* p = col(x, nodes[k]);
      *c.log << veldran::format_edit("3E15.5", p[0], p[1], p[2]);
    }
  }
  RUNEN3(c, "AXEP13: WRONG ELEMENT DEFINITION   ");
}

// Local outward normal (c, s) of side f in the local axes.
void side_normal(const ELE13_ELM& e, int f, double& c, double& s) {
  // cd holds the side vector over 2A, and that scale cancels in the division by l. A side along
  // local axis 1, (1, 0), gives the normal (0, -1).
  const double c1 = e.cd[static_cast<std::size_t>(f)], c2 = e.cd[static_cast<std::size_t>(3 + f)];
  const double l = std::sqrt(c1 * c1 + c2 * c2);
  c = c2 / l;
  s = -c1 / l;
}

}  // namespace

// Fills M, which maps the curvature sums K to the corrected ones. With no free side or three it
// returns false and leaves M unset; with three, STRA13 has added nothing to K anyway.
bool nbst_free_edge_matrix(const ELE13_ELM& e, const int* free, int nfree, double M[3][3]) {
  if (nfree == 1) {
    double c, s;
    side_normal(e, free[0], c, s);
    const double p = e.side_weight[static_cast<std::size_t>(free[0])];
    const double c2 = c * c, s2 = s * s, cs = c * s;
    // M takes out the part of K normal to the free side and puts in -p times the curvature along
    // it. For the normal (1, 0) and p = 0.3, a = 1 and b = 0.3, so the rows are (0, -0.3, 0), (0,
    // 1, 0) and (0, 0, 1).
    const double a = c2 + p * s2, b = s2 + p * c2;
    const double rows[3][3] = {{1.0 - c2 * a, -c2 * b, -c2 * cs * (1.0 - p)},
                               {-s2 * a, 1.0 - s2 * b, -s2 * cs * (1.0 - p)},
                               {-2.0 * cs * a, -2.0 * cs * b, 1.0 - 2.0 * c2 * s2 * (1.0 - p)}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[i][j] = rows[i][j];
    return true;
  }
  if (nfree == 2) {
    double c1, s1, c2, s2;
    side_normal(e, free[0], c1, s1);
    side_normal(e, free[1], c2, s2);
    // Only the twist between the two side normals stays: u . K is that twist, n1 . k . n2, and
    // w holds the sums of the unit curvature that bends neither side (zero normal curvature
    // across both) and has a unit twist between them. u w^T would keep a curvature that bends
    // the sides whenever they do not meet at a right angle.
    const double D = c1 * s2 - c2 * s1;
    // D is the sine of the angle between the normals, nonzero for any triangle with area. For
    // normals (1, 0) and (0, 1), D = 1 and both u and w are (0, 0, 1): only K[2] stays.
    const double u[3] = {2.0 * c1 * c2, 2.0 * s1 * s2, c1 * s2 + c2 * s1};
    const double w[3] = {-s1 * s2 / (D * D), -c1 * c2 / (D * D), (c1 * s2 + s1 * c2) / (D * D)};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) M[i][j] = w[i] * u[j];
    return true;
  }
  return false;
}

namespace {

// The weight of the side patch's metric on side i: 1 below a fold of 0.7, 0 from 1.0 on.
double patch_share(const ELE13_ELM& e, int i) {
  // same_sec may be true only on interior sides, since STRA13 sets the patch tangents p1 and p2
  // for no others and BMEM13 reads them when the share is positive. Between the limits the share
  // falls linearly: a fold of 0.85 gives 0.5.
  if (!e.same_sec[static_cast<std::size_t>(i)]) return 0.0;
  const double beta = std::fabs(2.0 * e.side_factor[static_cast<std::size_t>(i)] + e.angle0[static_cast<std::size_t>(i)]);
  if (beta <= 0.7) return 1.0;
  if (beta >= 1.0) return 0.0;
  return 1.0 - (beta - 0.7) / 0.3;
}

}  // namespace

// Fills cd, cd_side, angle0 and cd_patch from the reference patch X; STRA13 and the B matrices
// need them. area2[0] returns twice the element's area and area2[i + 1] twice that of the triangle
// across side i, 0 when the side is not interior.
void AXEP13(C_INPUT& c, const double* x, ELE13_ELM& e, const NbstSides& sd, double theta, int local_axis,
            double* area2) {
  double s[3][3], nrm[3];
  for (int i = 0; i < 3; ++i) sub3(col(x, kNbstB[i]), col(x, kNbstA[i]), s[i]);
  cross3(s[0], s[1], nrm);
  area2[0] = unit(nrm);
  static constexpr int kOwn[3] = {0, 1, 2};
  if (area2[0] == 0.0) zero_area(c, "ERROR: AREA2 == 0 ", x, kOwn);
  // Local axes from the global axis LOCAL_AXIS, turned by THETA.
  const int k = (local_axis >= 1 && local_axis <= 3 ? local_axis : 3) - 1;
  double ek[3] = {0, 0, 0}, first[3], second[3];
  ek[k] = 1.0;
  // The squared sine of the angle between the normal and the global axis. Near zero their cross
  // product has no reliable direction, so the next global axis is used: for axis 3 and normal (0,
  // 0, 1), first is X and second is Y.
  const double rest = nrm[(k + 1) % 3] * nrm[(k + 1) % 3] + nrm[(k + 2) % 3] * nrm[(k + 2) % 3];
  if (rest >= 1e-5) {
    cross3(ek, nrm, first);
    unit(first);
    cross3(nrm, first, second);
    unit(second);
  } else {
    double ek1[3] = {0, 0, 0};
    ek1[(k + 1) % 3] = 1.0;
    cross3(nrm, ek1, second);
    unit(second);
    cross3(second, nrm, first);
  }
  const double ct = std::cos(theta), st = std::sin(theta);
  double g1[3], g2[3];
  for (int d = 0; d < 3; ++d) {
    g1[d] = first[d] * ct + second[d] * st;
    g2[d] = -first[d] * st + second[d] * ct;
  }
  double* cd = e.cd.data();
  for (int j = 0; j < 2; ++j) {
    cd[j] = dot3(s[j], g1);
    cd[3 + j] = dot3(s[j], g2);
  }
  // The third side follows from closure, so each triple sums to zero and a translation of the
  // element leaves phi1 and phi2 unchanged.
  cd[2] = -cd[0] - cd[1];
  cd[5] = -cd[3] - cd[4];
  double L[3];
  for (int i = 0; i < 3; ++i) {
    const double a = dot3(s[i], g1), b = dot3(s[i], g2);
    L[i] = std::sqrt(a * a + b * b);
    double* cs = e.cd_side.data() + 3 * i;
    // Row i weights the corners for the slope across side i. For j = i the entry is -L / 2A, minus
    // one over the triangle's height above that side.
    for (int j = 0; j < 2; ++j) cs[j] = -dot3(s[i], s[j]) / (area2[0] * L[i]);
    cs[2] = -cs[0] - cs[1];
  }
  for (int i = 0; i < 3; ++i) {
    area2[i + 1] = 0.0;
    if (sd.kind[i] != kNbstInterior) continue;
    const int* sn = kNbstSideNodes[i];
    double d1[3], d2[3], ni[3];
    // The side is run from B to A here, so the neighbour's normal points the same way as the
    // element's in a flat patch, whatever node order the neighbour itself has.
    sub3(col(x, kNbstA[i]), col(x, kNbstB[i]), d1);
    sub3(col(x, 3 + i), col(x, kNbstA[i]), d2);
    cross3(d1, d2, ni);
    area2[i + 1] = unit(ni);
    if (area2[i + 1] == 0.0) {
      const std::string head = "ERROR: AREA2 == 0, side element: " + std::to_string(i + 2);
      zero_area(c, head.c_str(), x, sn);
    }
    const double cc = -dot3(d1, d2) / (area2[i + 1] * L[i]);
    double* c2 = e.cd_side.data() + 9 + 3 * i;
    // The neighbour's row has the same form as the element's own and also sums to zero.
    c2[0] = -L[i] / area2[i + 1];
    c2[1] = cc;
    c2[2] = L[i] / area2[i + 1] - cc;
    double bi[3];
    const double a = dot3(s[i], g1), b = dot3(s[i], g2);
    for (int d = 0; d < 3; ++d) bi[d] = (b * g1[d] - a * g2[d]) / L[i];
    // Signed fold of the reference shape, 0 when both triangles are coplanar. STRA13 passes it to
    // ATAN4 with the side's previous angle.
    e.angle0[static_cast<std::size_t>(i)] = std::atan2(dot3(ni, bi), dot3(nrm, ni));
    // Frame at the side centre: the element's axes carried onto the patch's tangent plane.
    double a1[3] = {0, 0, 0}, a2[3] = {0, 0, 0}, t3[3];
    for (int p = 0; p < 6; ++p)
      for (int d = 0; d < 3; ++d) {
        a1[d] += kDxi[i][p] * col(x, p)[d];
        a2[d] += kDeta[i][p] * col(x, p)[d];
      }
    cross3(a1, a2, t3);
    unit(t3);
    double u[3], e1[3], e2[3];
    cross3(ni, t3, u);
    const double lu = std::sqrt(dot3(u, u));
    if (lu > 1e-4) {
      for (double& v : u) v /= lu;
      double v[3];
      cross3(t3, u, v);
      // u is the line shared by both planes, so turning about it keeps the axes' angles to that
      // line: e1 and e2 are first and second laid into the patch plane.
      const double fu = dot3(first, u), su = dot3(second, u);
      for (int d = 0; d < 3; ++d) {
        e1[d] = fu * u[d] - su * v[d];
        e2[d] = fu * v[d] + su * u[d];
      }
    } else if (lu > 1e-12) {
      // The fold is too slight for a reliable line u, so first is projected onto the patch plane
      // instead.
      cross3(t3, first, e2);
      unit(e2);
      cross3(e2, t3, e1);
    } else {
      for (int d = 0; d < 3; ++d) e1[d] = first[d], e2[d] = second[d];
    }
    // first and second are the axes before THETA, so the frame carried over still needs the turn
    // that g1 and g2 got.
    if (static_cast<float>(theta) != 0.0f) {
      for (int d = 0; d < 3; ++d) {
        const double r1 = e1[d] * ct + e2[d] * st, r2 = -e1[d] * st + e2[d] * ct;
        e1[d] = r1, e2[d] = r2;
      }
    }
    // The 2 x 2 Jacobian of the side patch in its own frame; its inverse turns the natural
    // derivatives into those along e1 and e2.
    const double p = dot3(e1, a1), q = dot3(e1, a2), r = dot3(e2, a1), w = dot3(e2, a2);
    const double det = p * w - q * r;
    static constexpr int kRows[3][4] = {{0, 1, 2, 3}, {0, 1, 2, 4}, {0, 1, 2, 5}};
    double* cp = e.cd_patch.data() + 8 * i;
    for (int row = 0; row < 4; ++row) {
      const int node = kRows[i][row];
      cp[row] = (w * kDxi[i][node] - r * kDeta[i][node]) / det;
      cp[4 + row] = (p * kDeta[i][node] - q * kDxi[i][node]) / det;
    }
  }
  // From here on cd holds side components over 2A, the shape function derivatives up to sign:
  // -cd[3 + j] along axis 1 and cd[j] along axis 2 for corner j.
  for (double& v : e.cd) v /= area2[0];
}

// Computes the strains E of the current patch X and leaves in K what BMEM13 and BFLE13
// differentiate. It also updates the element: thick_ratio, side_factor and, on tied or first-time
// fixed sides, the second part of cd_side. AXEP13 must have run and e.area must be set.
void STRA13(const double* x, ELE13_ELM& e, const NbstSides& sd, bool first, NbstKin& k) {
  const double* cd = e.cd.data();
  for (int d = 0; d < 3; ++d) {
    k.phi1[d] = -(cd[3] * x[d] + cd[4] * x[3 + d] + cd[5] * x[6 + d]);
    k.phi2[d] = cd[0] * x[d] + cd[1] * x[3 + d] + cd[2] * x[6 + d];
  }
  cross3(k.phi1, k.phi2, k.n);
  const double J = unit(k.n);
  // J is the current area over the reference area, so the ratio keeps the volume: a doubled area
  // gives 0.5.
  e.thick_ratio = 1.0 / J;
  for (int i = 0; i < 3; ++i) {
    double ei[3];
    sub3(col(x, kNbstB[i]), col(x, kNbstA[i]), ei);
    const double L = unit(ei);
    // Twice the current height above side i: area 0.5, J = 1 and L = 1 give 2.
    k.h[i] = 4.0 * e.area * J / L;
    cross3(ei, k.n, k.b[i]);
    unit(k.b[i]);
    double* c2 = e.cd_side.data() + 9 + 3 * i;
    if (sd.kind[i] == kNbstInterior) {
      double v[3] = {0, 0, 0};
      for (int m = 0; m < 3; ++m)
        for (int d = 0; d < 3; ++d) v[d] += c2[m] * col(x, kNbstSideNodes[i][m])[d];
      cross3(ei, v, k.ni[i]);
      unit(k.ni[i]);
      const double* cp = e.cd_patch.data() + 8 * i;
      for (int d = 0; d < 3; ++d) {
        k.p1[i][d] = cp[0] * x[d] + cp[1] * x[3 + d] + cp[2] * x[6 + d] + cp[3] * col(x, 3 + i)[d];
        k.p2[i][d] = cp[4] * x[d] + cp[5] * x[3 + d] + cp[6] * x[6 + d] + cp[7] * col(x, 3 + i)[d];
      }
    } else if (sd.kind[i] == kNbstTied) {
      const double* v = col(x, 3 + i);
      // A tied side has no neighbour, so its row of cd_side holds the reversed tie direction,
      // which the angle of a fixed side is measured against below.
      for (int d = 0; d < 3; ++d) c2[d] = -v[d];
      cross3(ei, v, k.ni[i]);
      unit(k.ni[i]);
    }
  }
  double K[3] = {0, 0, 0}, G[3] = {0, 0, 0};
  int free[3], nfree = 0;
  bool branching = false;
  auto own_metric = [&](double w) {
    G[0] += w * dot3(k.phi1, k.phi1);
    G[1] += w * dot3(k.phi2, k.phi2);
    G[2] += w * dot3(k.phi1, k.phi2);
  };
  for (int i = 0; i < 3; ++i) {
    const std::size_t iz = static_cast<std::size_t>(i);
    const double sw = e.side_weight[iz];
    // The previous angle of the side: the branch to stay on.
    const double prev = sw != 0.0 ? e.side_factor[iz] / sw : 0.0;
    double phi = 0.0;
    const int kind = sd.kind[i];
    if (kind == kNbstInterior) {
      phi = sw * ATAN4(dot3(k.b[i], k.ni[i]), dot3(k.n, k.ni[i]), e.angle0[iz], prev);
      e.side_factor[iz] = phi;
      // Must follow the update of side_factor, because patch_share reads the fold from it. BMEM13
      // later finds the same share only if side_factor is still unchanged.
      const double w = patch_share(e, i);
      own_metric(1.0 - w);
      G[0] += w * dot3(k.p1[i], k.p1[i]);
      G[1] += w * dot3(k.p2[i], k.p2[i]);
      G[2] += w * dot3(k.p1[i], k.p2[i]);
    } else if (kind == kNbstBranching) {
      branching = true;
      // The mean rotation at a branching side is not known here: RESV13 puts the share into
      // side_factor before the call.
      phi = e.side_factor[iz];
      own_metric(1.0);
    } else if (!sd.fixed[i]) {
      // A free side adds its metric but no bending; its curvature is settled by the correction
      // matrix after the loop.
      free[nfree++] = i;
      own_metric(1.0);
      continue;
    } else {
      double* r = e.cd_side.data() + 9 + 3 * i;
      // The first call keeps the in-plane normal of a fixed boundary side as its clamp direction.
      // Later calls measure the rotation from it, so FIRST must be true once, on the reference
      // shape.
      if (first && kind == kNbstBoundary)
        for (int d = 0; d < 3; ++d) r[d] = k.b[i][d];
      phi = sw * ATAN4(-dot3(k.n, r), dot3(k.b[i], r), e.angle0[iz], prev);
      e.side_factor[iz] = phi;
      own_metric(1.0);
    }
    const double c1 = cd[i], c2 = cd[3 + i];
    K[0] += k.h[i] * phi * c2 * c2;
    K[1] += k.h[i] * phi * c1 * c1;
    K[2] -= 2.0 * k.h[i] * phi * c2 * c1;
  }
  // An element with a branching side gets no free-edge correction, even when another side is free.
  if (branching) nfree = 0;
  k.corrected = nbst_free_edge_matrix(e, free, nfree, k.M);
  if (k.corrected) {
    const double K0[3] = {K[0], K[1], K[2]};
    for (int r = 0; r < 3; ++r) K[r] = k.M[r][0] * K0[0] + k.M[r][1] * K0[1] + k.M[r][2] * K0[2];
  }
  // Each side added a total weight of 1, so a third of the sum is the mean metric; an undeformed
  // element gives 1, 1, 0. K[2] already carries its factor 2, unlike K[0] and K[1].
  k.E[0] = G[0] / 3.0;
  k.E[1] = G[1] / 3.0;
  k.E[2] = G[2] / 3.0;
  k.E[3] = 2.0 * K[0];
  k.E[4] = 2.0 * K[1];
  k.E[5] = K[2];
}

// Rows 0 and 1 hold half the derivative of the summed metric and row 2 the full one. The sum over
// the three sides is not divided by 3: RESV13 does that through N A / 3.
void BMEM13(const ELE13_ELM& e, const NbstKin& k, double bm[6][3][3]) {
  for (int a = 0; a < 6; ++a)
    for (int m = 0; m < 3; ++m)
      for (int d = 0; d < 3; ++d) bm[a][m][d] = 0.0;
  const double* cd = e.cd.data();
  for (int i = 0; i < 3; ++i) {
    const double w = patch_share(e, i);
    if (w < 1.0) {
      const double o = 1.0 - w;
      for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 3; ++d) {
          // The minus sign comes from phi1, whose derivative for corner j is -cd[3 + j].
          bm[j][0][d] -= o * cd[3 + j] * k.phi1[d];
          bm[j][1][d] += o * cd[j] * k.phi2[d];
          bm[j][2][d] += o * (cd[j] * k.phi1[d] - cd[3 + j] * k.phi2[d]);
        }
    }
    if (w > 0.0) {
      const double* cp = e.cd_patch.data() + 8 * i;
      for (int r = 0; r < 4; ++r) {
        // The fourth patch derivative belongs to the far node, column 3 + i; the others belong to
        // the element's corners.
        const int node = r < 3 ? r : 3 + i;
        for (int d = 0; d < 3; ++d) {
          bm[node][0][d] += w * cp[r] * k.p1[i][d];
          bm[node][1][d] += w * cp[4 + r] * k.p2[i][d];
          bm[node][2][d] += w * (cp[4 + r] * k.p1[i][d] + cp[r] * k.p2[i][d]);
        }
      }
    }
  }
}

// Derivatives of the curvature sums K of STRA13, using its h, normals and M for the same geometry.
// RESV13 multiplies them by M A.
void BFLE13(const ELE13_ELM& e, const NbstSides& sd, const NbstKin& k, double bb[6][3][3]) {
  for (int a = 0; a < 6; ++a)
    for (int m = 0; m < 3; ++m)
      for (int d = 0; d < 3; ++d) bb[a][m][d] = 0.0;
  const double* cd = e.cd.data();
  for (int i = 0; i < 3; ++i) {
    const int kind = sd.kind[i];
    // The free sides skipped here are those that added no bending in STRA13, so forces and strains
    // agree.
    if ((kind == kNbstBoundary || kind == kNbstTied) && !sd.fixed[i]) continue;
    const double ci = k.h[i] * e.side_weight[static_cast<std::size_t>(i)];
    const double q[3] = {cd[3 + i] * cd[3 + i] * ci, cd[i] * cd[i] * ci, -2.0 * cd[3 + i] * cd[i] * ci};
    const double* c1 = e.cd_side.data() + 3 * i;
    // A member's share of a branching side is the members' mean rotation less its own: its
    // own rotation enters with the opposite sign.
    const double own = kind == kNbstBranching ? -1.0 : 1.0;
    for (int m = 0; m < 3; ++m) {
      for (int j = 0; j < 3; ++j)
        for (int d = 0; d < 3; ++d) bb[j][m][d] += own * q[m] * c1[j] * k.n[d];
      if (kind == kNbstInterior) {
        const double* c2 = e.cd_side.data() + 9 + 3 * i;
        for (int r = 0; r < 3; ++r)
          for (int d = 0; d < 3; ++d) bb[kNbstSideNodes[i][r]][m][d] += q[m] * c2[r] * k.ni[i][d];
      } else if (kind == kNbstBranching) {
        // Not a derivative by a node: the slot carries the factor of the side's mean rotation, for
        // BBRA13 to spread over the members' nodes.
        bb[3 + i][m][0] = -q[m];
      }
    }
  }
  // The free-edge correction of the sums applies to their derivatives alike.
  if (!k.corrected) return;
  for (int a = 0; a < 6; ++a)
    for (int d = 0; d < 3; ++d) {
      // The three rows are copied first because each result needs all the old values. M depends
      // only on reference geometry and side weights, so it applies to the derivatives unchanged.
      const double v[3] = {bb[a][0][d], bb[a][1][d], bb[a][2][d]};
      for (int m = 0; m < 3; ++m) bb[a][m][d] = k.M[m][0] * v[0] + k.M[m][1] * v[1] + k.M[m][2] * v[2];
    }
}

}  // namespace tarsk
