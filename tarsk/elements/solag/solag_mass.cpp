// LUMA18, DELT18, SLUM18: lumped mass, critical time increment and fictitious mass of SOLAG
// sets. The increment rests on the element's edges: an isotropic form L_min * sqrt(rho / M),
// M = lambda + 2 mu, and a direction-dependent form that weighs each edge by the stiffness
// along the local axes.
#include <cmath>
#include <limits>
#include <ostream>

#include "elements/solag/solag_db.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "materials/mat_db.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk {

// Edges of the hexahedron as node pairs (1-based).
inline constexpr int kSolagEdges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {5, 6}, {6, 7},
                                           {7, 8}, {5, 8}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

Solag18Material solag_material(const SECT_RECORD& sec) {
  Solag18Material m;
  const double* d = nullptr;
  if (sec.MAT == nullptr) {
    // A section without material carries its density and 6 x 6 matrix in its own list.
    if (sec.RPROP.size() < 41) return m;
    m.rho = sec.RPROP(3);
    d = &sec.RPROP(6);
  } else {
    const MAT_RECORD& mat = *sec.MAT;
    m.rho = mat.PROPE(5);
    m.young = mat.PROPE(1);
    // E alone is the wave modulus only without lateral contraction: with nu 0.4 a block of
    // hexahedra ran unstable at the increment it gave.
    const double nu = mat.PROPE.size() >= 2 ? mat.PROPE(2) : 0.0;
    m.wave = m.young * (1.0 - nu) / ((1.0 + nu) * (1.0 - 2.0 * nu));
    // Types 1 and 6 are isotropic; so is a material that keeps no 6 x 6 matrix of its own.
    if (mat.MATYPE != 1 && mat.MATYPE != 6 && mat.PROPE.size() >= 80) d = &mat.PROPE(45);
  }
  if (d == nullptr) return m;
  m.isotropic = false;
  auto D = [d](int i, int j) { return d[6 * (i - 1) + (j - 1)]; };
  for (int i = 1; i <= 6; ++i) m.diag[static_cast<std::size_t>(i - 1)] = D(i, i);
  m.c12 = 2.0 * (D(1, 2) + 2.0 * D(4, 4));
  m.c13 = 2.0 * (D(1, 3) + 2.0 * D(5, 5));
  m.c23 = 2.0 * (D(2, 3) + 2.0 * D(6, 6));
  return m;
}

namespace solag_edges {

inline void lengths(const ELE18_ELM& e, const double* coord, const Solag18Scaling& sms, double thlay2,
                    double (&l2)[12], double (&ev)[12][3]) {
  solid_edge_lengths(e, kSolagEdges, coord, sms.found, sms.alpha, thlay2, l2, ev);
}

// The 2 x 2 x 2 rule of the mass routines: shape functions and natural derivatives at the
// points (zeta fastest, then eta, then xi) and their weights.
struct MassRule {
  double shape[8][kSolagNodes];
  double deriv[8][kSolagNodes * 3];
  double weight[8];
  explicit MassRule(std::ostream& console) {
    double pos[2], wei[2];
    GAUSSQ(2, pos, wei, console);
    int g = 0;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        for (int l = 0; l < 2; ++l, ++g) {
          SHAPE5(deriv[g], shape[g], pos[i], pos[j], pos[l], kSolagNodes);
          weight[g] = wei[i] * wei[j] * wei[l];
        }
  }
};

// Volume share of each node of an element on COORD: V_n = sum over points of det J w N_n.
inline void volume_shares(const MassRule& rule, const ELE18_ELM& e, const double* coord, double (&v)[kSolagNodes],
                          std::ostream& console) {
  double elcod[3 * kSolagNodes], cartd[3 * kSolagNodes];
  for (int n = 0; n < kSolagNodes; ++n) {
    const double* x = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1);
    for (int i = 0; i < 3; ++i) elcod[i + 3 * n] = x[i];
    v[n] = 0.0;
  }
  for (int g = 0; g < 8; ++g) {
    double det = 0.0;
    int ierr = 0;
    JACOB5(cartd, rule.deriv[g], det, elcod, kSolagNodes, 999, ierr, console, nullptr);
    const double dv = det * rule.weight[g];
    for (int n = 0; n < kSolagNodes; ++n) v[n] += dv * rule.shape[g][n];
  }
}

}  // namespace solag_edges

double LUMA18(const ELE18_SET& set, const MAT_DBA& db, const double* coord0, double* emass, int ldm,
              std::ostream& console) {
  const solag_edges::MassRule rule(console);
  int isec_prev = -1;
  double rho = 0.0, total = 0.0;
  double v[kSolagNodes];
  for (const ELE18_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      rho = solag_material(db.section_at(e.ISEC)).rho;
    }
    solag_edges::volume_shares(rule, e, coord0, v, console);
    for (int n = 0; n < kSolagNodes; ++n) {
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

int DELT18(const ELE18_SET& set, const MAT_DBA& db, const double* coord, double mscale, const Solag18Scaling& sms,
           double& dtmin) {
  const double bt = set.BTSCAL;
  const double thlay2 = sms.thlay * sms.thlay;
  double tmin = (dtmin / bt) * (dtmin / bt);
  int isec_prev = -1;
  Solag18Material mat;
  double k[6] = {};
  double l2[12], ev[12][3];
  for (const ELE18_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      mat = solag_material(db.section_at(e.ISEC));
      const double rm = mat.rho * mscale;
      k[0] = mat.diag[0] / rm;
      k[1] = mat.diag[1] / rm;
      k[2] = mat.diag[2] / rm;
      k[3] = mat.c12 / rm;
      k[4] = mat.c13 / rm;
      k[5] = mat.c23 / rm;
    }
    solag_edges::lengths(e, coord, sms, thlay2, l2, ev);
    const double t = mat.isotropic ? solid_min_positive(l2) * mscale * mat.rho / mat.wave
                                   : solid_directional<kSolagNodes>(e, coord, l2, ev, k, kSolidHuge);
    if (!(t > 0.0)) return e.NUMEL;
    if (t < tmin) tmin = t;
  }
  const double dt = bt * std::sqrt(tmin);
  if (dt < dtmin) dtmin = dt;
  return 0;
}

void SLUM18(const ELE18_SET& set, const MAT_DBA& db, const double* coord, double dtscal, const Solag18Scaling& sms,
            double* smass, int ldm, std::ostream& console) {
  const double s = 1.0 / (dtscal * set.BTSCAL);
  const double thlay2 = sms.thlay * sms.thlay;
  const solag_edges::MassRule rule(console);
  int isec_prev = -1;
  Solag18Material mat;
  double k[6] = {};
  double l2[12], ev[12][3], v[kSolagNodes];
  for (const ELE18_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      mat = solag_material(db.section_at(e.ISEC));
      k[0] = mat.diag[0];
      k[1] = mat.diag[1];
      k[2] = mat.diag[2];
      k[3] = mat.c12;
      k[4] = mat.c13;
      k[5] = mat.c23;
    }
    solag_edges::volume_shares(rule, e, coord, v, console);
    solag_edges::lengths(e, coord, sms, thlay2, l2, ev);
    const double q = mat.isotropic ? solid_min_positive(l2) / mat.wave
                                   : solid_directional<kSolagNodes>(e, coord, l2, ev, k, 1e30);
    for (int n = 0; n < kSolagNodes; ++n) {
      const double m = v[n] * s * s / q;
      double* sm = smass + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(n)] - 1) * ldm;
      sm[0] += m;
      sm[1] += m;
      sm[2] += m;
    }
  }
}

}  // namespace tarsk
