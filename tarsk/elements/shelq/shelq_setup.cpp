// Integration rule, kinematic measures and the integration-point set-up of SHELQ elements.
#include <cmath>
#include <sstream>

#include "elements/shelq/shelq_io.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_db.hpp"
#include "numerics/vector_matrix.hpp"
#include "output/nodal_systems.hpp"
#include "run/farray.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

const ShelqRule& shelq_rule() { return kShelqRule; }

ShelqSection shelq_section(const SECT_RECORD& s) {
  ShelqSection q;
  q.h0 = s.RPROP(1);
  q.form = s.SECFORM;
  q.nlayr = s.IPROP.size() >= 1 ? s.IPROP(1) : 1;
  q.plastic = s.MAT != nullptr && s.MAT->MTYPE(3) > 1 && q.form <= 2;
  q.d = s.RPROP.data() + 4;
  const int k = q.form != 0 ? std::min(20, s.RPROP.size()) : std::min(11, s.RPROP.size());
  q.s = s.RPROP.data() + (k - 1);
  if (s.MAT != nullptr) {
    q.young = s.MAT->PROPE(1);
    q.dens = s.MAT->PROPE(5);
  }
  return q;
}

void STRAN6(int ngaus, const double* x, const double* cd, const double* d, double* e, double* phi, double* dd) {
  for (int g = 0; g < ngaus; ++g) {
    const double* c = cd + 8 * g;
    double* p = phi + 6 * g;
    double* q = dd + 6 * g;
    for (int k = 0; k < 6; ++k) p[k] = q[k] = 0.0;
    for (int a = 0; a < 4; ++a) {
      const double d1 = c[a], d2 = c[4 + a];
      for (int i = 0; i < 3; ++i) {
        p[i] += d1 * x[3 * a + i];
        p[3 + i] += d2 * x[3 * a + i];
        q[i] += d1 * d[3 * a + i];
        q[3 + i] += d2 * d[3 * a + i];
      }
    }
    double* eg = e + 6 * g;
    eg[0] = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
    eg[1] = p[3] * p[3] + p[4] * p[4] + p[5] * p[5];
    eg[2] = p[0] * p[3] + p[1] * p[4] + p[2] * p[5];
    eg[3] = p[0] * q[0] + p[1] * q[1] + p[2] * q[2];
    eg[4] = p[3] * q[3] + p[4] * q[4] + p[5] * q[5];
    eg[5] = p[0] * q[3] + p[1] * q[4] + p[2] * q[5] + p[3] * q[0] + p[4] * q[1] + p[5] * q[2];
  }
}

void ASSTR6(const double* x, const double* d, double* gam) {
  // Sides (1,2), (2,3), (4,3), (1,4): a quarter of (d_i + d_j) . (x_j - x_i).
  static constexpr int side[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
  for (int k = 0; k < 4; ++k) {
    const int i = side[k][0], j = side[k][1];
    double v = 0.0;
    for (int c = 0; c < 3; ++c) v += (d[3 * i + c] + d[3 * j + c]) * (x[3 * j + c] - x[3 * i + c]);
    gam[k] = 0.25 * v;
  }
}

void SETGA6(const double* x, const double* t, ELE06_ELM& e, double angle, int local) {
  const ShelqRule& r = shelq_rule();
  for (int g = 0; g < 4; ++g) {
    double tg[3] = {0.0, 0.0, 0.0};
    for (int a = 0; a < 4; ++a)
      for (int i = 0; i < 3; ++i) tg[i] += r.shape[4 * g + a] * t[3 * a + i];
    double len = 0.0;
    VECUNI(3, tg, len);
    double* jac = e.JACIN.data() + 4 * g;
    double djacb = 0.0, t3[3];
    LCASY6(r.deriv + 8 * g, x, 4, jac, djacb, t3, angle, local);
    e.THICK[static_cast<std::size_t>(2 * g)] = t3[0] * tg[0] + t3[1] * tg[1] + t3[2] * tg[2];
    e.THICK[static_cast<std::size_t>(2 * g + 1)] = 1.0;
    e.DVOLU[static_cast<std::size_t>(g)] = djacb * 1.0;
  }
  // The lanes work these out again from JACIN the same way (shelq_cartd).
  shelq_cartd(e.JACIN.data(), e.CARTD.data());
  double phi[24], dd[24];
  STRAN6(4, x, e.CARTD.data(), t, e.STRA0.data(), phi, dd);
  ASSTR6(x, t, e.GAMM0.data());
}

void GAUSS6(ELE06_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
            std::ostream& listing) {
  shelq_lane_drop(set);  // the lanes read the new constants
  const bool angles = euler.extent(1) >= 3;
  for (std::size_t k = static_cast<std::size_t>(set.NSETUP); k < set.elems.size(); ++k) {
    ELE06_ELM& e = set.elems[k];
    double x[12], t[12];
    for (int a = 0; a < 4; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      double ang[3] = {0.0, 0.0, 0.0};
      for (int i = 0; i < 3; ++i) {
        x[3 * a + i] = coord(i + 1, n);
        if (angles && euler.extent(2) >= n) ang[i] = euler(i + 1, n);
      }
      double rot[9];
      INROTM(ang, rot);
      for (int i = 0; i < 3; ++i) t[3 * a + i] = rot[6 + i];
    }
    SETGA6(x, t, e, (set.ANGLE + e.ANGLE) * 0.0174532925199433, set.LOCAL);
    for (int g = 0; g < 4; ++g) {
      const double w = e.DVOLU[static_cast<std::size_t>(g)];
      if (w <= 0.0) {
        veldran::write_edit(listing, "' Negative or null Jacobian at shell elmnt', I8, /, ' at Gauss point ', I2, /, ' Jacobian =', E13.4",
                            e.NUMEL, g + 1, w);
        ierr = 1;
      }
    }
  }
  set.NSETUP = static_cast<int>(set.elems.size());
  set.SETUP = true;
}

}  // namespace tarsk
