// GAUS16, LCSY16, LUMA16, DELT16, SLUM16: start values, local axes, masses and the critical
// time increment of PRISM sets. The increment rests on the wedge's nine edges as for the
// hexahedron; anisotropic materials are taken with 1.5 times their density.
#include <cmath>
#include <ostream>

#include "elements/prism/prism_db.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "materials/mat_db.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk {

namespace prism_geometry {

// The point of the triangle and the two points through the thickness; each weighs 0.5.
inline constexpr double kThird = 0.333333333333333;
inline constexpr double kZeta = 0.577350269189626;
inline constexpr double kWeight = 0.5;

inline constexpr int kEdges[9][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}, {1, 4}, {2, 5}, {3, 6}};

// Shape functions and natural derivatives at the two points, the triangle point at (s, s).
struct Rule {
  double shape[kPrismGauss][kPrismNodes];
  double deriv[kPrismGauss][kPrismNodes * 3];
  explicit Rule(double s) {
    SHWEDG(kPrismNodes, shape[0], deriv[0], s, s, -kZeta);
    SHWEDG(kPrismNodes, shape[1], deriv[1], s, s, kZeta);
  }
};

inline void gather(const ELE16_ELM& e, const double* coord, double* elcod) {
  for (int n = 0; n < kPrismNodes; ++n) {
    const double* x = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1);
    for (int i = 0; i < 3; ++i) elcod[i + 3 * n] = x[i];
  }
}

// Volume share of each node on COORD: V_n = sum over points of det J * 0.5 * N_n.
inline void volume_shares(const Rule& rule, const ELE16_ELM& e, const double* coord, double (&v)[kPrismNodes],
                          std::ostream& console) {
  double elcod[3 * kPrismNodes], cartd[3 * kPrismNodes];
  gather(e, coord, elcod);
  for (double& x : v) x = 0.0;
  for (int g = 0; g < kPrismGauss; ++g) {
    double det = 0.0;
    int ierr = 0;
    JACOB5(cartd, rule.deriv[g], det, elcod, kPrismNodes, 999, ierr, console, nullptr);
    for (int n = 0; n < kPrismNodes; ++n) v[n] += det * kWeight * rule.shape[g][n];
  }
}

inline void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

inline void unit(double* a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (l > 0.0)
    for (int i = 0; i < 3; ++i) a[i] /= l;
}

// Material data of the mass and increment passes: the density and, for the directional form,
// the stiffness coefficients; anisotropic materials count with 1.5 times their density.
struct Material {
  bool isotropic = true;
  double rho = 0.0, wave = 0.0;  // wave: lambda + 2 mu of an isotropic material
  double k[6] = {};  // K11, K22, K33, K12, K13, K23 over the density factor
  void load(const SECT_RECORD& sec, double mscale) {
    const Solag18Material m = solag_material(sec);
    isotropic = m.isotropic;
    rho = m.rho;
    wave = m.wave;
    const double f = (sec.MAT != nullptr ? 1.5 : 1.0) * mscale;
    const double c[6] = {m.diag[0], m.diag[1], m.diag[2], m.c12, m.c13, m.c23};
    for (int i = 0; i < 6; ++i) k[i] = c[i] / f;
  }
};

}  // namespace prism_geometry

void LCSY16(double* t, int local, const double* elcod, bool angled) {
  using prism_geometry::cross;
  using prism_geometry::unit;
  double p[3][3];
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) p[i][k] = (elcod[k + 3 * i] + elcod[k + 3 * (i + 3)]) / 2.0;
  double u[3], w[3], n[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = p[2][k] - p[1][k];
    w[k] = p[0][k] - p[2][k];
  }
  cross(u, w, n);
  unit(n);
  const int k = local - 1;
  double ek[3] = {0.0, 0.0, 0.0};
  ek[k] = 1.0;
  double q = 0.0;
  for (int i = 0; i < 3; ++i)
    if (i != k) q += n[i] * n[i];
  double a1[3], a2[3];
  if (q >= 0.00001) {
    cross(ek, n, a1);
    for (int i = 0; i < 3; ++i) a2[i] = ek[i] - n[k] * n[i];
    unit(a1);
    unit(a2);
  } else {
    double em[3] = {0.0, 0.0, 0.0};
    em[local == 1 ? 1 : local == 2 ? 2 : 0] = 1.0;
    cross(n, em, a2);
    unit(a2);
    cross(a2, n, a1);
  }
  if (angled) {
    // Turn about n so that a1 follows the projection of the first incoming axis; an axis along
    // n (up to the rounding of its angles) gives no direction and the axes stay unturned.
    const double d[3] = {t[0], t[1], t[2]};
    const double cu = a1[0] * d[0] + a1[1] * d[1] + a1[2] * d[2];
    const double cw = a2[0] * d[0] + a2[1] * d[1] + a2[2] * d[2];
    const double r = std::sqrt(cu * cu + cw * cw);
    if (r > 1e-12) {
      double b1[3], b2[3];
      for (int i = 0; i < 3; ++i) {
        b1[i] = (cu * a1[i] + cw * a2[i]) / r;
        b2[i] = (-cw * a1[i] + cu * a2[i]) / r;
      }
      for (int i = 0; i < 3; ++i) {
        a1[i] = b1[i];
        a2[i] = b2[i];
      }
    }
  }
  for (int i = 0; i < 3; ++i) {
    t[i] = a1[i];
    t[i + 3] = a2[i];
    t[i + 6] = n[i];
  }
}

void GAUS16(ELE16_SET& set, const double* coord0, int& ierr, std::ostream& console, std::ostream& listing) {
  using namespace prism_geometry;
  if (set.SETUP >= set.elems.size()) return;
  const Rule rule(kThird);
  constexpr int nd = kPrismNodes * 3;
  double elcod[3 * kPrismNodes], t[9];
  for (std::size_t ie = set.SETUP; ie < set.elems.size(); ++ie) {
    ELE16_ELM& e = set.elems[ie];
    gather(e, coord0, elcod);
    const bool angled = solag_rotation(set.ANGLE, e.EANGL, t);
    if (set.LOCAL != 0) LCSY16(t, set.LOCAL, elcod, angled);
    for (int g = 0; g < kPrismGauss; ++g) {
      const double det = solid_point_start<kPrismNodes>(rule.deriv[g], elcod, t, e.NUMEL, e.CARTD.data() + nd * g, ierr,
                                                         console, listing);
      e.DVOLU[static_cast<std::size_t>(g)] = det * kWeight;
    }
    e.STRES.fill(0.0);
  }
  set.SETUP = set.elems.size();
}

double LUMA16(const ELE16_SET& set, const MAT_DBA& db, const double* coord0, double* emass, int ldm,
              std::ostream& console) {
  using namespace prism_geometry;
  const Rule rule(1.0 / 3.0);
  int isec_prev = -1;
  double rho = 0.0, total = 0.0, v[kPrismNodes];
  for (const ELE16_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      rho = solag_material(db.section_at(e.ISEC)).rho;
    }
    volume_shares(rule, e, coord0, v, console);
    for (int n = 0; n < kPrismNodes; ++n) {
      const double m = rho * v[n];
      double* em = emass + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1) * ldm;
      em[0] += m;
      em[1] += m;
      em[2] += m;
      total += m;
    }
  }
  return total;
}

int DELT16(const ELE16_SET& set, const MAT_DBA& db, const double* coord, double mscale, const Solag18Scaling& sms,
           double& dtmin) {
  using namespace prism_geometry;
  const double bt = set.BTSCAL;
  const double thlay2 = sms.thlay * sms.thlay;
  double hmin = (dtmin / bt) * (dtmin / bt);
  int isec_prev = -1;
  Material mat;
  double l2[9], ev[9][3];
  for (const ELE16_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      mat.load(db.section_at(e.ISEC), mscale);
      const double r = mat.isotropic ? 1.0 : mat.rho;
      for (double& k : mat.k) k /= r;
    }
    solid_edge_lengths(e, kEdges, coord, sms.found, sms.alpha, thlay2, l2, ev);
    const double h = mat.isotropic ? solid_min_positive(l2) * mat.rho * mscale / mat.wave
                                   : solid_directional<kPrismNodes>(e, coord, l2, ev, mat.k, kSolidHuge);
    if (!(h > 0.0)) return e.NUMEL;
    if (h < hmin) hmin = h;
  }
  const double dt = bt * std::sqrt(hmin);
  if (dt < dtmin) dtmin = dt;
  return 0;
}

void SLUM16(const ELE16_SET& set, const MAT_DBA& db, const double* coord, double dtscal, const Solag18Scaling& sms,
            double* smass, int ldm, std::ostream& console) {
  using namespace prism_geometry;
  const double kappa = (1.0 / set.BTSCAL) / dtscal;
  const double thlay2 = sms.thlay * sms.thlay;
  const Rule rule(kThird);
  int isec_prev = -1;
  Material mat;
  double l2[9], ev[9][3], v[kPrismNodes];
  for (const ELE16_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      mat.load(db.section_at(e.ISEC), 1.0);
    }
    volume_shares(rule, e, coord, v, console);
    solid_edge_lengths(e, kEdges, coord, sms.found, sms.alpha, thlay2, l2, ev);
    const double h = mat.isotropic ? solid_min_positive(l2) / mat.wave
                                   : solid_directional<kPrismNodes>(e, coord, l2, ev, mat.k, 1e30);
    for (int n = 0; n < kPrismNodes; ++n) {
      const double m = v[n] * kappa * kappa / h;
      double* sm = smass + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1) * ldm;
      sm[0] += m;
      sm[1] += m;
      sm[2] += m;
    }
  }
}

}  // namespace tarsk
