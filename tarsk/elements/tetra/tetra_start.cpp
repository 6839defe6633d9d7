// AXEP04, GAUS04, LUMA04, DELT04: start values, lumped mass and critical time increment of
// TETRA sets. The increment rests on the six edges; anisotropic materials are taken with 1.5
// times their density.
#include <cmath>

#include "elements/solid_sets/solid_tasks.hpp"
#include "elements/tetra/tetra_db.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

namespace {

// Node pairs, numbered from 1: the three sides of face 1-2-3, then the three edges that join it to
// node 4.
constexpr int kTetraEdges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}};

}  // namespace

// Coordinates come as three values per node. The derivatives go to d with the node index running
// fastest, and r holds the three local axes as consecutive triples.
bool AXEP04(const double* elcod, double* d, double& v, const double* r) {
  // J(i, c) = x_i(node c + 1) - x_i(node 1); the natural derivatives are constant.
  double j[3][3];
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) j[i][c] = elcod[i + 3 * (c + 1)] - elcod[i];
  const double det = j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0]) +
                     j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
  // The volume is stored before the sign test, so it is set even when the call returns false.
  // Corners at the origin and at unit distance on each axis give det = 1 and v = 1/6.
  v = det / 6.0;
  // Written as a negation so that NaN fails as well as a flat or inverted element; the divisions
  // by det below rely on it.
  if (!(det > 0.0)) return false;
  // dN_{c+1}/dx_i = inverse(J)(c, i); node 1 takes minus their sum.
  double inv[3][3];
  inv[0][0] = (j[1][1] * j[2][2] - j[1][2] * j[2][1]) / det;
  inv[0][1] = (j[0][2] * j[2][1] - j[0][1] * j[2][2]) / det;
  inv[0][2] = (j[0][1] * j[1][2] - j[0][2] * j[1][1]) / det;
  inv[1][0] = (j[1][2] * j[2][0] - j[1][0] * j[2][2]) / det;
  inv[1][1] = (j[0][0] * j[2][2] - j[0][2] * j[2][0]) / det;
  inv[1][2] = (j[0][2] * j[1][0] - j[0][0] * j[1][2]) / det;
  inv[2][0] = (j[1][0] * j[2][1] - j[1][1] * j[2][0]) / det;
  inv[2][1] = (j[0][1] * j[2][0] - j[0][0] * j[2][1]) / det;
  inv[2][2] = (j[0][0] * j[1][1] - j[0][1] * j[1][0]) / det;
  double g[4][3];
  for (int i = 0; i < 3; ++i) {
    // The four shape functions sum to one, so their gradients must sum to zero.
    g[0][i] = -(inv[0][i] + inv[1][i] + inv[2][i]);
    for (int c = 0; c < 3; ++c) g[c + 1][i] = inv[c][i];
  }
  for (int k = 0; k < 4; ++k)
    for (int a = 0; a < 3; ++a) d[k + 4 * a] = r[3 * a] * g[k][0] + r[3 * a + 1] * g[k][1] + r[3 * a + 2] * g[k][2];
  return true;
}

// Handles just the elements from SETUP onwards. Returns the position of the first one with a
// non-positive volume, or -1; after a failure SETUP is unchanged, so a repeated call starts at the
// same place.
int GAUS04(ELE04_SET& set, const double* coord0) {
  double elcod[12], r[9];
  for (std::size_t ie = set.SETUP; ie < set.elems.size(); ++ie) {
    ELE04_ELM& e = set.elems[ie];
    for (int n = 0; n < kTetraNodes; ++n) {
      const double* x = coord0 + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1);
      for (int i = 0; i < 3; ++i) elcod[i + 3 * n] = x[i];
    }
    solag_rotation(set.ANGLE, e.EANGL, r);
    if (!AXEP04(elcod, e.CARTD.data(), e.DVOLU[0], r)) return static_cast<int>(ie);
    e.STRES.fill(0.0);
  }
  set.SETUP = set.elems.size();
  return -1;
}

// Needs the volumes stored by GAUS04. A quarter of each element's mass is added to whatever emass
// already holds, so an element of mass 8 adds 2 in each direction at each node.
double LUMA04(const ELE04_SET& set, const MAT_DBA& db, double* emass, int ldm) {
  int isec_prev = -1;
  double rho = 0.0, total = 0.0;
  for (const ELE04_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      rho = solag_material(db.section_at(e.ISEC)).rho;
    }
    const double m = rho * e.DVOLU[0];
    for (int n : e.LNODS) {
      double* em = emass + static_cast<std::ptrdiff_t>(n - 1) * ldm;
      em[0] += m / 4.0;
      em[1] += m / 4.0;
      em[2] += m / 4.0;
    }
    total += m;
  }
  return total;
}

int DELT04(const ELE04_SET& set, const MAT_DBA& db, const double* coord, double mscale, double& dtmin) {
  const double bt = set.BTSCAL;
  // The search compares squared times without the factor bt, so one root at the end is enough.
  // With dtmin = 2 and bt = 0.5 it starts at 16; an element giving 4 leads to dt = 1.
  double t2 = (dtmin / bt) * (dtmin / bt);
  int isec_prev = -1;
  bool isotropic = true;
  double ratio = 0.0, k[6] = {};
  double l2[6], ev[6][3];
  for (const ELE04_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const SECT_RECORD& sec = db.section_at(e.ISEC);
      const Solag18Material m = solag_material(sec);
      isotropic = m.isotropic;
      if (isotropic) {
        const double nu = sec.MAT != nullptr && sec.MAT->PROPE.size() >= 2 ? sec.MAT->PROPE(2) : 0.0;
        // The squared edge length times this ratio is a squared time. A Poisson's ratio of 0.5
        // makes it zero, which ends the pass at the test on t.
        ratio = m.rho * mscale * (1.0 - 2.0 * nu) / m.young;
      } else {
        const double rho = (sec.MAT != nullptr ? 1.5 : 1.0) * m.rho * mscale;
        const double c[6] = {m.diag[0], m.diag[1], m.diag[2], m.c12, m.c13, m.c23};
        for (int i = 0; i < 6; ++i) k[i] = c[i] / rho;
      }
    }
    solid_edge_lengths(e, kTetraEdges, coord, false, 1.0, 0.0, l2, ev);
    double t;
    if (isotropic) {
      t = solid_min_positive(l2) * ratio;
    } else {
      t = solid_directional<kTetraNodes>(e, coord, l2, ev, k, kSolidHuge);
    }
    // Zero, negative and NaN results all end the pass with the element's label, and dtmin keeps
    // its incoming value.
    if (!(t > 0.0)) return e.NUMEL;
    if (t < t2) t2 = t;
  }
  const double dt = std::sqrt(t2) * bt;
  if (dt < dtmin) dtmin = dt;
  return 0;
}

}  // namespace tarsk
