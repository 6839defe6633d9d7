// Gauss-point values of 2-D solid, 3-D solid and rotation-shell sets: the record values the
// configuration asks for, logarithmic strains from the nodal positions, and the smoothing
// of the nodal values to the set's nodes, weighted by the inverse element size.
#include <algorithm>
#include <cmath>
#include <string>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/numerics.hpp"
#include "gauss/point_slots.hpp"

namespace morvtojux {

namespace {

// Work arrays of one set, carved from the converter's work buffer (sized once per set;
// the buffer keeps its capacity from step to step).
struct SetWork {
  double* rec;    // (NCOMP) the record of a point
  double* valg;   // (NNC, NGAUS) nodal values at the points
  double* valn;   // (NNC, NSMTH) the element's smoothed nodal values
  double* wgaus;  // (NGAUS) size weights of the points
  double* cartd;  // (NGEOM, NDIME) Cartesian derivatives
  double* xref;   // (3, NGEOM) reference coordinates of the element
  double* xcur;   // (3, NGEOM) current coordinates of the element
};

SetWork set_work(Morvtojux& m, const POST_SET& s, int nnc) {
  const std::size_t ng = static_cast<std::size_t>(s.NGAUS), nn = static_cast<std::size_t>(s.NGEOM);
  const std::size_t sizes[7] = {static_cast<std::size_t>(s.NCOMP), static_cast<std::size_t>(nnc) * ng,
                                static_cast<std::size_t>(nnc) * static_cast<std::size_t>(s.NSMTH), ng, 3 * nn,
                                3 * nn, 3 * nn};
  std::size_t total = 0;
  for (std::size_t k : sizes) total += k;
  m.gauss_values.resize(total);
  double* p = m.gauss_values.data();
  double* at[7];
  for (int k = 0; k < 7; ++k) {
    at[k] = p;
    p += sizes[k];
  }
  return {at[0], at[1], at[2], at[3], at[4], at[5], at[6]};
}

// Copies the element's reference and current coordinates (NDIME rows, the others 0).
void element_coordinates(const POST_MODEL& d, const POST_SET& s, int e, SetWork& w) {
  for (int n = 1; n <= s.NGEOM; ++n) {
    const int node = s.LNODS(n, e);
    for (int i = 1; i <= 3; ++i) {
      const bool has = i <= d.NDIME;
      w.xref[3 * (n - 1) + i - 1] = has ? d.COORD(i, node) : 0.0;
      w.xcur[3 * (n - 1) + i - 1] = has ? d.COORC(i, node) : 0.0;
    }
  }
}

// Adds the element's smoothed values, weighted by W, to the nodes it was smoothed to.
void add_to_nodes(GROUP_STORE& g, const POST_SET& s, int e, const double* valn, double w) {
  const int nnc = g.NNC;
  for (int j = 1; j <= s.NSMTH; ++j) {
    const int col = g.NODMAP(s.LNODS(j, e), 1);
    g.WNODE[static_cast<std::size_t>(col - 1)] += w;
    for (int l = 0; l < nnc; ++l) g.VNODE(l + 1, col) += w * valn[(j - 1) * nnc + l];
  }
}

// Consistent smoothing to the corners; a quadrilateral with fewer than four points has a
// singular consistent matrix and takes the lumped one (each corner the weighted mean).
bool smooth_to_corners(const POST_SET& s, int nnc, SetWork& w, double& volinv) {
  if (s.NSMTH == 4 && s.NGAUS < 4)
    return SMOT05(s.NGAUS, nnc, w.wgaus, w.valg, w.valn, s.SHAPE.data(), volinv, s.NSMTH);
  return SMOT06(s.NGAUS, nnc, w.wgaus, w.valg, w.valn, s.SHAPE.data(), volinv, s.NSMTH);
}

}  // namespace

void GAUSS5(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g5 = m.sets.groups[5];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SOL3D;
  const int stres = sec.code("STRES"), logst = sec.code("LOGST"), thrat = sec.code("THRAT"),
            eqpst = sec.code("EQPST"), vmise = sec.code("VMISE"), fldma = sec.code("FLDMA");
  const bool strains = logst != 0 || thrat != 0;
  clear_sums(g5, first_of_step);
  const int nnc = g5.NNC, nn = s.NGEOM, ng = s.NGAUS;
  SetWork w = set_work(m, s, nnc);
  PointSlots slots{s, w.valg, nnc};
  const int described = s.PDATA >= 0 ? described_values(m.data.records[static_cast<std::size_t>(s.PDATA)]) : 0;
  for (int e = 1; e <= s.NELEM; ++e) {
    element_coordinates(d, s, e, w);
    const double* t = strains ? &s.EAXES(1, 1, e) : nullptr;
    for (int g = 1; g <= ng; ++g) {
      if (!read_point_record(m, s, w.rec)) return;
      const double detj = JACOB5(w.cartd, s.DERIV.data() + static_cast<std::size_t>((g - 1) * nn * 3), w.xref, nn);
      w.wgaus[g - 1] = detj * s.WEIGP[static_cast<std::size_t>(g - 1)];
      slots.start(e, g);
      if (stres != 0) {
        std::swap(w.rec[4], w.rec[5]);  // yz before xz
        slots.put(stres, w.rec, 6);
      }
      if (strains) {
        double ep[3] = {0.0, 0.0, 0.0}, s3 = 1.0;
        // An element of no volume has no measurable deformation: strains 0, ratio 1.
        if (detj != 0.0) {
          // Deformation gradient in the local axes: F(i, k) = x_i . dN/dX_j T(j, k).
          double f[3][3] = {};
          for (int n = 0; n < nn; ++n) {
            double dl[3];
            for (int k = 0; k < 3; ++k)
              dl[k] = w.cartd[n] * t[3 * k] + w.cartd[nn + n] * t[3 * k + 1] + w.cartd[2 * nn + n] * t[3 * k + 2];
            for (int i = 0; i < 3; ++i)
              for (int k = 0; k < 3; ++k) f[i][k] += w.xcur[3 * n + i] * dl[k];
          }
          auto cg = [&](int a, int b) { return f[0][a] * f[0][b] + f[1][a] * f[1][b] + f[2][a] * f[2][b]; };
          if (thrat == 0) {
            const double c[6] = {cg(0, 0), cg(1, 1), cg(2, 2), cg(0, 1), cg(0, 2), cg(1, 2)};
            LGST3D(c, ep, m.console);
          } else {
            double c[3] = {cg(0, 0), cg(1, 1), cg(0, 1)}, ca, sa;
            LGST2D(c, ca, sa, ep, m.console);
            s3 = std::sqrt(cg(2, 2));
            ep[2] = s3 > 0.0 ? std::log(s3) : std::log(0.006737947);
          }
        }
        if (logst != 0) slots.put(logst, ep, 3);
        if (thrat != 0) slots.put(thrat, s3);
      }
      if (eqpst != 0) slots.put(eqpst, w.rec[6]);
      if (vmise != 0) slots.put(vmise, w.rec[7]);
      if (fldma != 0) slots.put(fldma, 0.0);
      // Post-variable values follow the key results at the points.
      if (described > 0) slots.put(2, w.rec + 8, described);
    }
    double vol = 0.0;
    if (nnc > 0 && SMOT05(ng, nnc, w.wgaus, w.valg, w.valn, s.SHAPE.data(), vol, s.NSMTH))
      add_to_nodes(g5, s, e, w.valn, vol);
  }
}

void GAUSS3(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g3 = m.sets.groups[3];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SOL2D;
  const int stres = sec.code("STRES"), logst = sec.code("LOGST"), shtst = sec.code("SHTST"), thrat = sec.code("THRAT"),
            eqpst = sec.code("EQPST"), vmise = sec.code("VMISE"), fldma = sec.code("FLDMA");
  const bool zones = sec.on("FORMI") || sec.on("SAFET");
  const bool strains = logst != 0 || shtst != 0 || thrat != 0 || fldma != 0 || zones;
  const bool direction = thrat != 0 || shtst != 0;
  const int type = m.sets.NTYP2D;
  clear_sums(g3, first_of_step);
  const int nnc = g3.NNC, nn = s.NGEOM, ng = s.NGAUS;
  SetWork w = set_work(m, s, nnc);
  PointSlots slots{s, w.valg, nnc};
  double xref2[18];  // (2, NNODE) for the Jacobian
  for (int e = 1; e <= s.NELEM; ++e) {
    element_coordinates(d, s, e, w);
    for (int n = 0; n < nn; ++n) {
      xref2[2 * n] = w.xref[3 * n];
      xref2[2 * n + 1] = w.xref[3 * n + 1];
    }
    const double d1 = direction ? s.ELDIR(1, e) : 0.0, d2 = direction ? s.ELDIR(2, e) : 1.0;
    for (int g = 1; g <= ng; ++g) {
      if (!read_point_record(m, s, w.rec)) return;
      const double detj = JACOB3(w.cartd, s.DERIV.data() + static_cast<std::size_t>((g - 1) * nn * 2), xref2, nn);
      w.wgaus[g - 1] = detj * s.WEIGP[static_cast<std::size_t>(g - 1)];
      slots.start(e, g);
      if (stres != 0) slots.put(stres, w.rec, 4);
      double ep[2] = {0.0, 0.0}, ux = 1.0, uy = 0.0, e3 = 0.0;
      // An element of no area has no measurable deformation.
      if (strains && detj != 0.0) {
        double f[2][2] = {};
        for (int n = 0; n < nn; ++n)
          for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 2; ++k) f[i][k] += w.xcur[3 * n + i] * w.cartd[k * nn + n];
        double c[3] = {f[0][0] * f[0][0] + f[1][0] * f[1][0], f[0][1] * f[0][1] + f[1][1] * f[1][1],
                       f[0][0] * f[0][1] + f[1][0] * f[1][1]};
        LGST2D(c, ux, uy, ep, m.console);
        if (type == 1) {
          e3 = -(ep[0] + ep[1]);
        } else if (type == 3) {
          // Axisymmetric: the hoop strain from the radius (x) at the point.
          double r0 = 0.0, r = 0.0;
          for (int n = 0; n < nn; ++n) {
            const double shp = s.SHAPF[static_cast<std::size_t>((g - 1) * nn + n)];
            r0 += shp * w.xref[3 * n];
            r += shp * w.xcur[3 * n];
          }
          e3 = r0 > 0.0 && r > 0.0 ? std::log(r / r0) : 0.0;
        }
      }
      const double logs[3] = {ep[0], ep[1], e3};
      if (logst != 0) slots.put(logst, logs, 3);
      // Strains along the element direction d and across it.
      const double p = ux * d1 + uy * d2, q = ux * d2 - uy * d1;
      if (shtst != 0) {
        const double along = ep[0] * p * p + ep[1] * q * q, across = ep[0] * q * q + ep[1] * p * p;
        const double sheet[3] = {e3 >= across ? e3 : across, e3 >= across ? across : e3, along};
        slots.put(shtst, sheet, 3);
      }
      if (thrat != 0) slots.put(thrat, std::exp(ep[0]) * p * p + std::exp(ep[1]) * q * q);
      if (eqpst != 0) slots.put(eqpst, w.rec[4]);
      if (vmise != 0) slots.put(vmise, w.rec[5]);
      if (fldma != 0) slots.put(fldma, 0.0);
      if (zones) {
        // The zone values are not computed for 2-D solids: 0 at the points, the principal
        // strains at the nodes.
        const double none[2] = {0.0, 0.0};
        slots.put(2, none, 2);
        slots.put(1, ep, 2);
      }
    }
    double area = 0.0;
    if (nnc > 0 && smooth_to_corners(s, nnc, w, area))
      add_to_nodes(g3, s, e, w.valn, area);
  }
}

void STRAN6(const double* j0, const double* j, const double* n0, double detj, double strch[3]) {
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  const double* j01 = j0;
  const double* j02 = j0 + 3;
  const double l1 = std::sqrt(dot(j01, j01));
  const double t1[3] = {j01[0] / l1, j01[1] / l1, j01[2] / l1};
  const double t2[3] = {n0[1] * t1[2] - n0[2] * t1[1], n0[2] * t1[0] - n0[0] * t1[2], n0[0] * t1[1] - n0[1] * t1[0]};
  const double i11 = dot(j02, t2) / detj, i12 = -dot(j02, t1) / detj, i21 = -dot(j01, t2) / detj,
               i22 = dot(j01, t1) / detj;
  double g1[3], g2[3];
  for (int k = 0; k < 3; ++k) {
    g1[k] = i11 * j[k] + i21 * j[3 + k];
    g2[k] = i12 * j[k] + i22 * j[3 + k];
  }
  strch[0] = dot(g1, g1);
  strch[1] = dot(g2, g2);
  strch[2] = dot(g1, g2);
}

void GAUSS6(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g6 = m.sets.groups[6];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SHL3D;
  const int force = sec.code("FORCE"), momen = sec.code("MOMEN"), shear = sec.code("SHEAR"), logst = sec.code("LOGST"),
            eqpst = sec.code("EQPST"), vmise = sec.code("VMISE"), thrat = sec.code("THRAT");
  clear_sums(g6, first_of_step);
  const int nnc = g6.NNC, nn = s.NGEOM, ng = s.NGAUS;
  SetWork w = set_work(m, s, nnc);
  PointSlots slots{s, w.valg, nnc};
  for (int e = 1; e <= s.NELEM; ++e) {
    element_coordinates(d, s, e, w);
    for (int g = 1; g <= ng; ++g) {
      if (!read_point_record(m, s, w.rec)) return;
      const double* dv = s.DERIV.data() + static_cast<std::size_t>((g - 1) * nn * 2);
      // Reference tangents J0 (3, 2) and unit normal.
      double j0[6] = {}, jc[6] = {};
      for (int a = 0; a < 2; ++a)
        for (int n = 0; n < nn; ++n)
          for (int k = 0; k < 3; ++k) {
            j0[3 * a + k] += dv[a * nn + n] * w.xref[3 * n + k];
            jc[3 * a + k] += dv[a * nn + n] * w.xcur[3 * n + k];
          }
      double n0[3] = {j0[1] * j0[5] - j0[2] * j0[4], j0[2] * j0[3] - j0[0] * j0[5], j0[0] * j0[4] - j0[1] * j0[3]};
      const double detj = std::sqrt(n0[0] * n0[0] + n0[1] * n0[1] + n0[2] * n0[2]);
      if (detj > 0.0)
        for (double& v : n0) v /= detj;
      w.wgaus[g - 1] = detj * s.WEIGP[static_cast<std::size_t>(g - 1)];
      slots.start(e, g);
      if (force != 0) slots.put(force, w.rec, 3);
      if (momen != 0) slots.put(momen, w.rec + 3, 3);
      if (shear != 0) slots.put(shear, w.rec + 6, 2);
      if (logst != 0) {
        double ep[3] = {0.0, 0.0, 0.0};
        // An element of no area has no measurable deformation.
        if (detj > 0.0) {
          double c[3], ca, sa;
          STRAN6(j0, jc, n0, detj, c);
          LGST2D(c, ca, sa, ep, m.console);
          ep[2] = -ep[0] - ep[1];
        }
        slots.put(logst, ep, 3);
      }
      if (eqpst != 0) slots.put(eqpst, w.rec[8]);
      if (vmise != 0) slots.put(vmise, w.rec[9]);
      if (thrat != 0) slots.put(thrat, w.rec[10]);
    }
    double area = 0.0;
    if (nnc > 0 && smooth_to_corners(s, nnc, w, area))
      add_to_nodes(g6, s, e, w.valn, area);
  }
}

}  // namespace morvtojux
