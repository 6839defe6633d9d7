// Integration-point start values and the generalized strains of the beams.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/beam/beam_db.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "numerics/finite_rotations.hpp"
#include "numerics/vector_matrix.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

// Gives new beam elements their starting state at the integration points. GAUSS8 gathers
// coordinates and nodal rotation matrices, SETGA8 turns the matrices into element systems and
// fills Jacobians and stretches, and STRAN8 derives six generalized strains from them. STRAN8
// divides by the Jacobians, so they must be positive before it runs. Matrices are stored by
// columns, nine values per node or point.
void STRAN8(int nnode, int ngaus, const double* x, double* tang, const double* rn, double* stran,
            const double* shape, const double* deriv, const double* jacob, double* rg) {
  // Rotation vectors of the nodes relative to the first node.
  double th[9] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  double rel[9];
  for (int k = 1; k < nnode; ++k) {
    // Measuring rotations from the first node drops any rigid rotation of the whole beam, and the
    // first node's vector stays zero.
    MATATB(rel, rn, rn + 9 * k, 3, 3, 3);
    CUATE8(rel, th + 3 * k);
  }
  for (int g = 0; g < ngaus; ++g) {
    const double* n = shape + nnode * g;
    const double* d = deriv + nnode * g;
    const double jac = jacob[g];
    double t[3] = {0.0, 0.0, 0.0}, tp[3] = {0.0, 0.0, 0.0}, xp[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nnode; ++k)
      for (int i = 0; i < 3; ++i) {
        t[i] += th[3 * k + i] * n[k];
        tp[i] += th[3 * k + i] * d[k] / jac;
        xp[i] += x[3 * k + i] * d[k] / jac;
      }
    double ex[9];
    EXPOT8(t, ex);
    double* r = rg + 9 * g;
    MATAB(r, rn, ex, 3, 3, 3);
    for (int i = 0; i < 3; ++i) tang[3 * g + i] = xp[i];
    double* e = stran + 6 * g;
    // Each component is the tangent projected on one column of r; a straight unstrained beam lying
    // along the first column gives (1, 0, 0).
    for (int j = 0; j < 3; ++j) e[j] = r[3 * j] * xp[0] + r[3 * j + 1] * xp[1] + r[3 * j + 2] * xp[2];
    const double phi = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    double q[3], qp[3];
    // Near zero the tangent formulas tend to 0/0, so their limit of one half is used.
    if (phi <= 0.00001) {
      for (int i = 0; i < 3; ++i) {
        q[i] = t[i] / 2.0;
        qp[i] = tp[i] / 2.0;
      }
    } else {
      const double beta = std::tan(phi / 2.0) / phi;
      const double lambda = (t[0] * tp[0] + t[1] * tp[1] + t[2] * tp[2]) * (1.0 - phi / std::sin(phi)) / (phi * phi);
      for (int i = 0; i < 3; ++i) {
        q[i] = beta * t[i];
        qp[i] = beta * (tp[i] - lambda * t[i]);
      }
    }
    const double th2 = std::tan(phi / 2.0);
    // With no relative rotation gf is 2 and qp is tp / 2, so the curvatures reduce to tp.
    const double gf = 2.0 / (1.0 + th2 * th2);
    e[3] = gf * (qp[0] + qp[1] * q[2] - qp[2] * q[1]);
    e[4] = gf * (qp[1] - qp[0] * q[2] + qp[2] * q[0]);
    e[5] = gf * (qp[2] + qp[0] * q[1] - qp[1] * q[0]);
  }
}

void SETGA8(const ELE08_SET& set, const double* x, double* rn, ELE08_ELM& e) {
  const int nnode = set.NNODE, ngaus = set.NGAUS;
  if (set.AXESCO > 0) {
    double lam[9];
    for (int i = 0; i < nnode; ++i) {
      // One shared system serves every node when AXESCO is 1; with AXESCO 3 each of three nodes
      // gets its own.
      const int m = std::min(i + 1, set.AXESCO);
      // MATAB writes its product into rn, so the left factor must be a copy.
      for (int k = 0; k < 9; ++k) lam[k] = rn[9 * i + k];
      MATAB(rn + 9 * i, lam, e.LOCSY.data() + 9 * (m - 1), 3, 3, 3);
    }
  }
  double tang[9];
  for (int g = 0; g < ngaus; ++g) {
    double t[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nnode; ++k)
      for (int i = 0; i < 3; ++i) t[i] += x[3 * k + i] * set.DERIV[static_cast<std::size_t>(k + nnode * g)];
    e.JACOB[static_cast<std::size_t>(g)] = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    e.STRCH[static_cast<std::size_t>(g)] = 1.0;
  }
  // Strains need a positive Jacobian at every point; the caller reports the element.
  for (int g = 0; g < ngaus; ++g)
    if (!(e.JACOB[static_cast<std::size_t>(g)] > 0.0)) return;
  double rg[27];
  STRAN8(nnode, ngaus, x, tang, rn, e.STRAN.data(), set.SHAPE.data(), set.DERIV.data(), e.JACOB.data(), rg);
}

void GAUSS8(ELE08_SET& set, const double* coord, const double* euler, int& ierr, std::ostream& listing) {
  const int nnode = set.NNODE, ngaus = set.NGAUS;
  double x[9], rn[27];
  static constexpr double kNoAngles[3] = {0.0, 0.0, 0.0};
  for (ELE08_ELM& e : set.elems) {
    // A nonzero first Jacobian marks an element that already has its starting state, which is then
    // left alone.
    if (e.JACOB[0] != 0.0) continue;
    for (int k = 0; k < nnode; ++k) {
      const std::ptrdiff_t n = e.LNODS[static_cast<std::size_t>(k)] - 1;
      for (int i = 0; i < 3; ++i) x[3 * k + i] = coord[3 * n + i];
      INROTM(euler != nullptr ? euler + 3 * n : kNoAngles, rn + 9 * k);
    }
    SETGA8(set, x, rn, e);
    for (int g = 0; g < ngaus; ++g) {
      const double jac = e.JACOB[static_cast<std::size_t>(g)];
      // The negated test also stops on NaN. The pass ends at the first bad element, leaving later
      // ones unstarted; ierr is not cleared here, so the caller must do that.
      if (!(jac > 0.0)) {
        veldran::write_edit(listing,
                            "' Negative or null jacobian at beam element (8) ', I5, /, ' at gauss point ', I2, /, "
                            "' Jacobian = ', E12.4",
                            e.NUMEL, g + 1, jac);
        ierr = 1;
        return;
      }
      const double* s = e.STRAN.data() + 6 * g;
      // The first strain is a stretch with rest value 1, the others rest at 0. Initial strain is
      // listed but is not an error.
      bool strained = std::fabs(s[0] - 1.0) > 0.00001;
      for (int k = 1; k < 6; ++k) strained = strained || std::fabs(s[k]) > 0.00001;
      if (strained)
        veldran::write_edit(listing, "'  Elemt.', I5, ' gauss point ', I2, /, 6E12.4", e.NUMEL, g + 1, s[0] - 1.0,
                            s[1], s[2], s[3], s[4], s[5]);
    }
  }
}

}  // namespace tarsk
