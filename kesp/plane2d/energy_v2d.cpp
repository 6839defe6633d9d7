// Power balance and damage indices of the 2D family.
#include "plane2d/energy_v2d.hpp"

#include <cstdint>

#include "elements/energy.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"

namespace kesp {

void menerg_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double pdis0 = internal_powers(
      k, [&k](int el) { base5o_v2d_(k, el); }, [&k](const auto& visit) { for_each_element_dof(k, visit); });
  // Without velocities the kinetic and dissipated powers are zero: a static case forms no
  // element matrices for them.
  bool moving = false;
  for (int g = 1; g <= e.NTOTV && !moving; ++g) moving = m.TDISP(g, 2) != 0.0;
  for (int el = 1; el <= e.NELEM && moving; ++el) {
    // The element's own matrices, formed with the point counters and the store left as they
    // are: the stiffness and material damping, the mass, then the Rayleigh terms (which the
    // element routine adds itself in a dynamic case without IRFLAG).
    const std::int64_t kgaus = e.KGAUS, kgsum = e.KGSUM;
    rigi_v2d_(k, el, 2);
    if (!(e.IDINA == 1 && e.IRFLAG == 0)) {
      masmat_v2d_(k, el);
      for (int j = 1; j <= e.NEVAB; ++j) {
        for (int i = 1; i <= e.NEVAB; ++i) m.EDAMP(i, j) += e.RAYLA * m.EMASA(i, j) + e.RAYLB * m.ESTIF(i, j);
      }
    }
    base5o_v2d_(k, el);
    e.KGAUS = kgaus;
    e.KGSUM = kgsum;
    for_each_element_dof(k, [&m](int p, int g) {
      m.EDISP(p, 1) = m.DDISP(g, 2);
      m.EDISP(p, 2) = m.TDISP(g, 2);
      m.EDISP(p, 3) = m.TDISP(g, 3);
    });
    const int nevab = e.NEVAB;
    double vcv = 0.0, ama = 0.0;
    for (int i = 1; i <= nevab; ++i) {
      double cv = 0.0, mv = 0.0;
      for (int j = 1; j <= nevab; ++j) {
        cv += m.EDAMP(i, j) * m.EDISP(j, 2);
        mv += m.EMASA(i, j) * m.EDISP(j, 2);
      }
      vcv += m.EDISP(i, 2) * cv;
      ama += m.EDISP(i, 3) * mv;
    }
    e.PCINE += ama;
    const int lprop = m.MATNO(1);
    for (int l = 1; l <= m.NULAY(lprop); ++l) {
      for (int q = 1; q <= m.NUCOM(lprop); ++q) {
        e.KPROP = m.LCPRO(lprop, l, q);
        e.LPROP = lprop;
        if (m.NTINT(e.KPROP) != 7) e.PDISI += vcv;
      }
    }
  }
  e.EDISI += 0.5 * (pdis0 + e.PDISI) * e.DTIME;
  if (e.NTYPE < 6) write_power_block(k);
}

void damage_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int g = 1; g <= e.NTOTV; ++g) m.STFOR(g) = m.TOFOR(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    for_each_element_dof(k, [&m](int p, int g) {
      m.STFOR(g) += m.ELOAD(p, 2);
      m.TOFOR(g) += m.ELOAD(p, 3);
    });
  }
  force_damage_index(k, e.NTYPE < 6);
}

}  // namespace kesp
