// Element results of rotation-free shell sets: forces, moments and shears turned into the
// element's output axes, membrane strains and curvature changes from the node positions
// (a triangle with its side neighbours, a quadrilateral at its centre), the forming-limit
// value, the nodal sums weighted by the inverse area, and the zone pass of the step.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "driver/morvtojux.hpp"
#include "gauss/forming_limits.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/numerics.hpp"
#include "gauss/point_slots.hpp"

namespace morvtojux {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double* a) { return std::sqrt(dot(a, a)); }

bool unit(double* a) {
  const double n = norm(a);
  // A zero vector is left as it is, and callers use the result to detect coincident nodes or a
  // vanished area.
  if (n == 0.0) return false;
  for (int k = 0; k < 3; ++k) a[k] /= n;
  return true;
}

void diff(const double* a, const double* b, double* c) {
  for (int k = 0; k < 3; ++k) c[k] = a[k] - b[k];
}

// Neighbour triangle across side s: its opposite node, then the shared side's two nodes.
constexpr int side_nodes[3][3] = {{4, 3, 2}, {5, 1, 3}, {6, 2, 1}};

// Derivative tables of a triangle and its neighbours in the output axes T1, T2 (column 0
// the element, column s the neighbour across side s); false for an element of no area.
bool triangle_tables(const double (*x)[3], const bool* sideok, const double* t1, const double* t2, Triangle& tr) {
  double d1[3], d2[3], n[3];
  diff(x[2], x[1], d1);
  diff(x[0], x[2], d2);
  cross(d1, d2, n);
  // Twice the triangle's area. D1 and D2 are the sides opposite nodes 1 and 2; the third side
  // follows from the three summing to zero.
  tr.area2 = norm(n);
  if (tr.area2 == 0.0) return false;
  tr.c1[0][0] = dot(d1, t1);
  tr.c1[0][1] = dot(d2, t1);
  tr.c1[0][2] = -(tr.c1[0][0] + tr.c1[0][1]);
  tr.c2[0][0] = dot(d1, t2);
  tr.c2[0][1] = dot(d2, t2);
  tr.c2[0][2] = -(tr.c2[0][0] + tr.c2[0][1]);
  // Doubled areas by column; a zero marks a column without a neighbour, which the final division
  // skips.
  double area[4] = {tr.area2, 0.0, 0.0, 0.0};
  for (int s = 1; s <= 3; ++s) {
    tr.ok[s - 1] = sideok[s - 1];
    if (!tr.ok[s - 1]) continue;
    const int* nd = side_nodes[s - 1];
    double sv[3], u[3], c[3];
    // Seen from the neighbour the shared side runs the other way, which is why its components
    // below are those of the element's side with the sign changed.
    diff(x[nd[2] - 1], x[nd[1] - 1], sv);
    diff(x[nd[0] - 1], x[nd[2] - 1], u);
    cross(sv, u, c);
    const double as2 = norm(c), ls = norm(sv), lu = norm(u);
    // A neighbour of no area is taken as no neighbour.
    if (as2 == 0.0 || ls == 0.0 || lu == 0.0) {
      tr.ok[s - 1] = false;
      continue;
    }
    // Angle between the shared side and the neighbour's next side. Using only lengths and this
    // angle unfolds the neighbour into the plane of the element, so its table does not contain the
    // fold itself.
    const double cosp = dot(sv, u) / (ls * lu), sinp = as2 / (ls * lu);
    const double uu = -tr.c1[0][s - 1], ww = -tr.c2[0][s - 1];
    tr.c1[s][0] = uu;
    tr.c2[s][0] = ww;
    tr.c1[s][1] = lu * (uu * cosp - ww * sinp) / ls;
    tr.c2[s][1] = lu * (ww * cosp + uu * sinp) / ls;
    tr.c1[s][2] = -(tr.c1[s][0] + tr.c1[s][1]);
    tr.c2[s][2] = -(tr.c2[s][0] + tr.c2[s][1]);
    area[s] = as2;
  }
  // The division comes last because the neighbour columns are built from the undivided sides in
  // column 0. Columns without a neighbour are not filled, so readers must test OK first.
  for (int col = 0; col <= 3; ++col) {
    if (area[col] == 0.0) continue;
    for (int k = 0; k < 3; ++k) {
      tr.c1[col][k] /= area[col];
      tr.c2[col][k] /= area[col];
    }
  }
  return true;
}

// Unit vector of (A, B, C); false when it has no length.
bool unit_of(double a, double b, double c, double* v) {
  v[0] = a;
  v[1] = b;
  v[2] = c;
  return unit(v);
}

}  // namespace

bool AXES14(const double (*xref)[3], const bool* sideok, double angle, int local, Triangle& tr) {
  double d1[3], d2[3], n[3];
  diff(xref[2], xref[1], d1);
  diff(xref[0], xref[2], d2);
  cross(d1, d2, n);
  if (!unit(n)) return false;
  const double nx = n[0], ny = n[1], nz = n[2];
  double t1[3], t2[3];
  // Squared length of the part of the normal that is perpendicular to global axis LOCAL (any value
  // but 1 or 2 means Z). Below 1e-5 the normal is within about 0.2 degrees of that axis, whose
  // projection on the plane is then too short to give a direction.
  const double w = local == 1 ? ny * ny + nz * nz : (local == 2 ? nx * nx + nz * nz : nx * nx + ny * ny);
  if (w >= 1e-5) {
    // T1 is the global axis crossed with the normal and T2 the projection of the axis on the
    // plane, so T1, T2 and N are right-handed.
    if (local == 1) unit_of(0, -nz, ny, t1), unit_of(ny * ny + nz * nz, -nx * ny, -nx * nz, t2);
    else if (local == 2) unit_of(nz, 0, -nx, t1), unit_of(-nx * ny, nx * nx + nz * nz, -ny * nz, t2);
    else unit_of(-ny, nx, 0, t1), unit_of(-nx * nz, -ny * nz, nx * nx + ny * ny, t2);
  } else {
    // Here T2 is the normal crossed with another global axis. With LOCAL 3 and N = (0, 0, 1), T2 =
    // (0, 1, 0) and T1 = T2 x N = (1, 0, 0).
    if (local == 1) unit_of(-nz, 0, nx, t2);
    else if (local == 2) unit_of(ny, -nx, 0, t2);
    else unit_of(0, nz, -ny, t2);
    cross(t2, n, t1);
  }
  // ANGLE is in radians and turns the axes in the plane from T1 towards T2.
  const double c = std::cos(angle), s = std::sin(angle);
  double r1[3], r2[3];
  for (int k = 0; k < 3; ++k) {
    r1[k] = c * t1[k] + s * t2[k];
    r2[k] = -s * t1[k] + c * t2[k];
  }
  return triangle_tables(xref, sideok, r1, r2, tr);
}

bool AXES12(const double (*xref)[3], const bool* sideok, Triangle& tr) {
  double t1[3], d1[3], t2[3];
  diff(xref[1], xref[0], t1);
  if (!unit(t1)) return false;
  diff(xref[2], xref[1], d1);
  // Taking away the part along side 1-2 leaves the perpendicular direction towards node 3. Nothing
  // is left if the three nodes are in line, and the element is refused.
  const double a = dot(t1, d1);
  for (int k = 0; k < 3; ++k) t2[k] = d1[k] - a * t1[k];
  if (!unit(t2)) return false;
  return triangle_tables(xref, sideok, t1, t2, tr);
}

bool AXES25(const double (*xref)[3], const double (*xcur)[3], double angle, double* defgr, double& area2) {
  // Derivatives of the four bilinear shape functions at the centre of the element.
  static constexpr double dxi[4] = {-0.25, 0.25, 0.25, -0.25}, deta[4] = {-0.25, -0.25, 0.25, 0.25};
  double a1[3] = {}, a2[3] = {}, n[3];
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) {
      a1[i] += dxi[k] * xref[k][i];
      a2[i] += deta[k] * xref[k][i];
    }
  cross(a1, a2, n);
  // Parent square of area 4 times the centre Jacobian: a 2 by 1 rectangle has A1 of length 1 and
  // A2 of length 0.5, giving 2.
  area2 = 4.0 * norm(n);
  if (!unit(n)) return false;
  double t1[3], t2[3];
  if (n[0] * n[0] + n[1] * n[1] < 1e-5) {
    t1[0] = 1, t1[1] = 0, t1[2] = 0;
    // T2 follows the sign of the normal, so the axes stay right-handed for a sheet numbered the
    // other way round.
    t2[0] = 0, t2[1] = n[2] > 0.0 ? 1.0 : -1.0, t2[2] = 0;
  } else {
    unit_of(-n[1], n[0], 0, t1);
    unit_of(-n[2] * n[0], -n[2] * n[1], n[0] * n[0] + n[1] * n[1], t2);
  }
  const double c = std::cos(angle), s = std::sin(angle);
  double r1[3], r2[3];
  for (int k = 0; k < 3; ++k) {
    r1[k] = c * t1[k] + s * t2[k];
    r2[k] = -s * t1[k] + c * t2[k];
  }
  const double j11 = dot(a1, r1), j12 = dot(a1, r2), j21 = dot(a2, r1), j22 = dot(a2, r2);
  const double d = j11 * j22 - j12 * j21;
  if (d == 0.0) return false;
  for (int i = 0; i < 6; ++i) defgr[i] = 0.0;
  for (int k = 0; k < 4; ++k) {
    // Derivatives of shape function k along the two turned axes, through the inverse of the 2 by 2
    // Jacobian. They come from the reference shape and are applied to current positions, so DEFGR
    // holds the two columns of the deformation gradient in global components.
    const double c1 = (j22 * dxi[k] - j12 * deta[k]) / d, c2 = (-j21 * dxi[k] + j11 * deta[k]) / d;
    for (int i = 0; i < 3; ++i) {
      defgr[i] += c1 * xcur[k][i];
      defgr[3 + i] += c2 * xcur[k][i];
    }
  }
  return true;
}

void STRA14(const Triangle& tr, const double (*x)[3], double* strns) {
  double p1[3] = {}, p2[3] = {};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) {
      // P1 and P2 are the derivatives of position along T1 and T2; their cross product gives the
      // normal. If the triangle has collapsed, T3 stays zero and so do the RHO values.
      p1[i] -= tr.c2[0][k] * x[k][i];
      p2[i] += tr.c1[0][k] * x[k][i];
    }
  double t3[3];
  cross(p1, p2, t3);
  unit(t3);
  // Metric in the order C11, C22, C12 that LGST2D expects.
  strns[0] = dot(p1, p1);
  strns[1] = dot(p2, p2);
  strns[2] = dot(p1, p2);
  double rho[3] = {0.0, 0.0, 0.0}, o[3];
  int present = 0;
  for (int s = 0; s < 3; ++s) {
    // Side length over twice the area. It is set before the skip below because later steps read it
    // for sides without a neighbour too.
    o[s] = std::hypot(tr.c2[0][s], tr.c1[0][s]);
    if (!tr.ok[s] || o[s] == 0.0) continue;
    ++present;
    double v1[3] = {}, v2[3] = {};
    for (int k = 0; k < 3; ++k) {
      const double* xn = x[side_nodes[s][k] - 1];
      for (int i = 0; i < 3; ++i) {
        v1[i] -= tr.c2[s + 1][k] * xn[i];
        v2[i] += tr.c1[s + 1][k] * xn[i];
      }
    }
    double p[3];
    // Slope of the neighbour in the direction normal to the shared side. Its component along T3 is
    // zero when the neighbour lies in the element's plane, so RHO measures the fold.
    for (int i = 0; i < 3; ++i) p[i] = (tr.c2[0][s] * v1[i] - tr.c1[0][s] * v2[i]) / o[s];
    rho[s] = dot(t3, p);
  }
  auto ok = [&](int s) { return tr.ok[s] && o[s] != 0.0; };
  if (present == 1) {
    int t = 0;
    while (!ok(t)) ++t;
    // A single neighbour sets the other two sides through the cosine between the side normals: in
    // an equilateral triangle that is -0.5, so they receive half its RHO.
    for (int s = 0; s < 3; ++s)
      if (s != t && o[s] != 0.0) rho[s] = -rho[t] * (tr.c2[0][t] * tr.c2[0][s] + tr.c1[0][t] * tr.c1[0][s]) / (o[t] * o[s]);
  } else if (present == 2) {
    int mm = 0;
    while (ok(mm)) ++mm;
    // MM is the side without a neighbour. Its unit normal is written as ALPHA and BETA times those
    // of the other two. In an equilateral triangle both are -1, so its RHO becomes the sum of the
    // others.
    const int p = (mm + 1) % 3, q = (mm + 2) % 3;
    auto u = [&](int s, int k) { return (k == 0 ? tr.c2[0][s] : -tr.c1[0][s]) / o[s]; };
    const double det = u(p, 0) * u(q, 1) - u(q, 0) * u(p, 1);
    if (det != 0.0 && o[mm] != 0.0) {
      const double alpha = (u(mm, 0) * u(q, 1) - u(q, 0) * u(mm, 1)) / det;
      const double beta = (u(p, 0) * u(mm, 1) - u(mm, 0) * u(p, 1)) / det;
      rho[mm] = -(alpha * rho[p] + beta * rho[q]);
    }
  }
  // A triangle without neighbours keeps all rho 0: no curvature change.
  strns[3] = strns[4] = strns[5] = 0.0;
  // A side contributes according to its direction: one running along T2 has no T1 component and
  // adds to the first curvature only.
  for (int s = 0; s < 3; ++s) {
    if (o[s] == 0.0) continue;
    strns[3] -= rho[s] * tr.c2[0][s] * tr.c2[0][s] / o[s];
    strns[4] -= rho[s] * tr.c1[0][s] * tr.c1[0][s] / o[s];
    strns[5] += rho[s] * tr.c1[0][s] * tr.c2[0][s] / o[s];
  }
}

FLC_REC* element_curve(Morvtojux& m, int matno, int& last_id, FLC_REC* current) {
  const POST_MODEL& d = m.model;
  // A material number out of range, or one without an entry in IFLC, counts as having no curve.
  const int id = matno >= 1 && matno <= d.NMATS && matno <= static_cast<int>(d.IFLC.size())
                     ? d.IFLC[static_cast<std::size_t>(matno - 1)]
                     : 0;
  // Neighbouring elements often share a material, so the search is repeated only when the curve
  // number changes. The caller must hand back the pointer of the previous call, which may be null
  // for a curve that was not found.
  if (id == last_id) return current;
  last_id = id;
  if (id == 0) return nullptr;
  for (FLC_REC& c : m.flc.curves)
    if (c.IDFLC == id) return &c;
  return nullptr;
}

void GAUS12(Morvtojux& m, POST_SET& s, bool first_of_step, int itype) {
  GROUP_STORE& g12 = m.sets.groups[12];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.BST;
  // Result codes: 0 leaves a result out, 1 sends it to the nodes, 2 to the Gauss slots and 3 to
  // both.
  const int force = sec.code("FORCE"), momen = sec.code("MOMEN"), shear = sec.code("SHEAR"), logst = sec.code("LOGST"),
            curva = sec.code("CURVA"), thrat = sec.code("THRAT"), eqpst = sec.code("EQPST"), vmise = sec.code("VMISE"),
            fldma = sec.code("FLDMA");
  const bool zones = sec.on("FORMI") || sec.on("SAFET");
  const bool strains = logst != 0 || curva != 0 || fldma != 0 || zones;
  clear_sums(g12, first_of_step);
  const int nnc = g12.NNC;
  const bool triangle = s.NNODE == 3;
  const int nn = triangle ? 6 : 4;
  // One buffer holds the record followed by the NNC nodal values. It is sized before the pointers
  // are taken, as a later resize could leave them dangling.
  m.gauss_values.resize(static_cast<std::size_t>(s.NCOMP + nnc));
  double* r = m.gauss_values.data();
  double* nodval = r + s.NCOMP;
  PointSlots slots{s, nodval, nnc};
  const int described = s.PDATA >= 0 ? described_values(m.data.records[static_cast<std::size_t>(s.PDATA)]) : 0;
  int last_id = -1;
  FLC_REC* curve = nullptr;
  double xref[6][3], xcur[6][3];
  for (int e = 1; e <= s.NELEM; ++e) {
    curve = element_curve(m, s.MATNOS[static_cast<std::size_t>(e - 1)], last_id, curve);
    bool sideok[3] = {false, false, false};
    for (int i = 1; i <= nn; ++i) {
      // Nodes 4 to 6 of a triangle are the far nodes of its neighbours. A number below 1 means a
      // free side: no coordinates are read and SIDEOK stays false.
      const int node = s.LNODS(i, e);
      for (int k = 0; k < 3; ++k) xref[i - 1][k] = xcur[i - 1][k] = 0.0;
      if (node >= 1)
        for (int k = 1; k <= d.NDIME; ++k) {
          xref[i - 1][k - 1] = d.COORD(k, node);
          xcur[i - 1][k - 1] = d.COORC(k, node);
        }
      if (i > 3) sideok[i - 4] = node >= 1;
    }
    // One record is read per element, ahead of the skip for elements without area, so the records
    // stay in step with the elements. A failed read ends the set and keeps what was stored so far.
    if (!read_point_record(m, s, r)) return;
    // Output axes: the rotation from the element axes of the record.
    double p11 = 1.0, p12 = 0.0, p21 = 0.0, p22 = 1.0;
    Triangle tr;
    double defgr[6] = {}, area2 = 0.0;
    bool ok = false;
    if (triangle && itype == 12) {
      double gv[3], n[3], h[3], t1[3], t2[3], b[3];
      // The record's axes follow the current side 1-2 and the normal. P holds the products of
      // output and element axes. On a flat sheet with side 1-2 along Y, P = (0, -1; 1, 0), which
      // swaps the two direct forces and reverses the shear force.
      diff(xcur[1], xcur[0], gv);
      diff(xcur[2], xcur[0], b);
      cross(gv, b, n);
      if (unit(gv) && unit(n)) {
        cross(n, gv, h);
        if (n[0] * n[0] + n[1] * n[1] < 1e-5) {
          t1[0] = 1, t1[1] = 0, t1[2] = 0, t2[0] = 0, t2[1] = 1, t2[2] = 0;
        } else {
          unit_of(-n[1], n[0], 0, t1);
          unit_of(-n[0] * n[2], -n[1] * n[2], n[0] * n[0] + n[1] * n[1], t2);
        }
        p11 = dot(t1, gv), p12 = dot(t1, h), p21 = dot(t2, gv), p22 = dot(t2, h);
      }
      ok = AXES12(xref, sideok, tr);
      area2 = tr.area2;
    } else {
      const double theta = s.EANGL[static_cast<std::size_t>(e - 1)];
      p11 = std::cos(theta), p12 = -std::sin(theta), p21 = std::sin(theta), p22 = std::cos(theta);
      if (triangle) {
        ok = AXES14(xref, sideok, theta, s.LOCAL, tr);
        area2 = tr.area2;
      } else {
        ok = AXES25(xref, xcur, theta, defgr, area2);
      }
    }
    slots.start(e, 1);
    auto turned = [&](const double* v, double* o) {
      // Tensor rotation P V P^T with components ordered 11, 22, 12, so V[2] is the mixed term. The
      // transverse shears form a vector and are turned with P only once.
      o[0] = p11 * p11 * v[0] + 2.0 * p11 * p12 * v[2] + p12 * p12 * v[1];
      o[1] = p21 * p21 * v[0] + 2.0 * p21 * p22 * v[2] + p22 * p22 * v[1];
      o[2] = p11 * p21 * v[0] + p12 * p22 * v[1] + (p12 * p21 + p11 * p22) * v[2];
    };
    double o[3];
    if (force != 0) turned(r, o), slots.put(force, o, 3);
    if (momen != 0) turned(r + 3, o), slots.put(momen, o, 3);
    if (shear != 0) {
      const double q[2] = {p11 * r[6] + p12 * r[7], p21 * r[6] + p22 * r[7]};
      slots.put(shear, q, 2);
    }
    double ep[3] = {0.0, 0.0, 0.0}, curv[3] = {0.0, 0.0, 0.0};
    // An element of no area has no measurable deformation: strains and curvatures 0.
    if (strains && ok) {
      double cmet[3], dk[3] = {0.0, 0.0, 0.0};
      if (triangle) {
        double s0[6], s1[6];
        // The same tables are applied to both shapes, so a sheet that is curved from the start
        // shows only its change of curvature. The reference metric is the identity and is not
        // needed.
        STRA14(tr, xref, s0);
        STRA14(tr, xcur, s1);
        for (int k = 0; k < 3; ++k) {
          cmet[k] = s1[k];
          dk[k] = s1[3 + k] - s0[3 + k];
        }
      } else {
        cmet[0] = dot(defgr, defgr);
        cmet[1] = dot(defgr + 3, defgr + 3);
        cmet[2] = dot(defgr, defgr + 3);
      }
      double ca, sa;
      LGST2D(cmet, ca, sa, ep, m.console);
      // Logarithmic strains of a volume-preserving sheet sum to zero: 0.0953 and 0 in the plane
      // give -0.0953 through the thickness.
      ep[2] = -ep[0] - ep[1];
      curv[0] = p11 * p11 * dk[0] + p12 * p12 * dk[1] + p11 * p12 * dk[2];
      curv[1] = p12 * p12 * dk[0] + p11 * p11 * dk[1] - p11 * p12 * dk[2];
      curv[2] = p11 * p12 * (dk[1] - dk[0]) + 0.5 * (p11 * p11 - p12 * p12) * dk[2];
    }
    // Results are stored even when the strains could not be found, as zeros, so that the following
    // ones keep their slot positions.
    if (logst != 0) slots.put(logst, ep, 3);
    if (curva != 0) slots.put(curva, curv, 3);
    if (thrat != 0) slots.put(thrat, r[8]);
    if (eqpst != 0) slots.put(eqpst, r + 9, 2);
    if (vmise != 0) slots.put(vmise, r + 11, 2);
    // An element whose material has no curve gets the value 0.
    if (fldma != 0) slots.put(fldma, curve != nullptr ? CALDISFLD(m, *curve, ep[1], ep[0]) : 0.0);
    if (zones) {
      const double none[2] = {0.0, 0.0};
      slots.put(2, none, 2);  // filled by the zone pass
      // The larger and smaller strain must stay the last nodal rows, since SGAUS12 finds them at
      // NNC - 1 and NNC. The values stored after them go to Gauss slots only.
      slots.put(1, ep, 2);
    }
    // Post-variable values follow the key results at the points.
    if (described > 0) slots.put(2, r + 13, described);
    if (nnc < 1 || !ok || !(area2 > 0.0)) continue;
    // Smaller elements weigh more. Values 10 and 16 from elements with AREA2 of 2 and 4 add 5 + 4
    // to the sum and 0.5 + 0.25 to the weight, a mean of 12.
    const double w = 1.0 / area2;
    for (int i = 1; i <= s.NNODE; ++i) {
      const int j = g12.NODMAP(s.LNODS(i, e), 1);
      g12.WNODE[static_cast<std::size_t>(j - 1)] += w;
      for (int l = 0; l < nnc; ++l) g12.VNODE(l + 1, j) += nodval[l] / area2;
    }
  }
}

void SGAUS12(Morvtojux& m) {
  GROUP_STORE& g12 = m.sets.groups[12];
  const CONFIG_SECTION& sec = m.config.BST;
  if (g12.NUSED < 1 || g12.NNC < 1 || !(sec.on("FORMI") || sec.on("SAFET"))) return;
  // Gauss slots before the zone places.
  int z = 0;
  // Widths must match what GAUS12 stores ahead of the zone places. With FORCE 3, LOGST 2 and THRAT
  // 1, Z = 3 + 3 = 6, because code 1 takes no Gauss slot, and the zone values go to slots 7 and 8.
  static constexpr std::pair<const char*, int> widths[9] = {{"FORCE", 3}, {"MOMEN", 3}, {"SHEAR", 2},
                                                            {"LOGST", 3}, {"CURVA", 3}, {"THRAT", 1},
                                                            {"EQPST", 2}, {"VMISE", 2}, {"FLDMA", 1}};
  for (const auto& [key, width] : widths)
    if (sec.code(key) > 1) z += width;
  const int nnc = g12.NNC;
  int last_id = -1;
  FLC_REC* curve = nullptr;
  for (POST_SET& s : g12.sets) {
    for (int e = 1; e <= s.NELEM; ++e) {
      curve = element_curve(m, s.MATNOS[static_cast<std::size_t>(e - 1)], last_id, curve);
      // Both values stay 0 for an element whose material has no curve.
      double iform = 0.0, isafe = 0.0;
      if (curve != nullptr) {
        // Means of the averaged e2 and e1 of the first three corners.
        double a = 0.0, b = 0.0;
        // Reads the nodal rows as finished averages, so this pass has to come after the weighted
        // sums of the step were divided by their weights. A quadrilateral also uses just its first
        // three corners.
        for (int i = 1; i <= 3; ++i) {
          const int q = g12.NODMAP(s.LNODS(i, e), 1);
          a += g12.VNODE(nnc, q);
          b += g12.VNODE(nnc - 1, q);
        }
        a *= 0.3333333333333333;
        b *= 0.3333333333333333;
        // Puts the smaller strain first, the argument order GAUS12 uses for CALDISFLD too.
        const double x = std::min(a, b), y = std::max(a, b);
        FLDDG(*curve, x, y, CALDISFLD(m, *curve, x, y), isafe, iform);
      }
      // Both places are reserved as soon as FORMI or SAFET is on, so both are written whichever of
      // them was asked for.
      s.STRSG(z + 1, 1, e) = iform;
      s.STRSG(z + 2, 1, e) = isafe;
    }
  }
}

}  // namespace morvtojux
