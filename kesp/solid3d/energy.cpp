// Energies and damage index of the 3D solid family.
#include "solid3d/energy.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "elements/energy.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "solid3d/element_stiffness.hpp"
#include "solid3d/mass_matrix.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// Sums damping and kinetic power from element matrices and nodal velocities and accelerations, and
// gathers the global force vectors behind the damage index. The energy routine takes the internal
// powers first, adds the contributions of each element and then integrates the dissipation over
// the step. The damage routine clears its two vectors before assembling them. Both unpack an
// element before using its data and reach global dofs through for_each_element_dof.
void menerg_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double pdis0 = internal_powers(
      k, [&k](int el) { base5o_v3d_(k, el); }, [&k](const auto& visit) { for_each_element_dof(k, visit); });
  for (int el = 1; el <= e.NELEM; ++el) {
    // The stiffness of the damping term is formed again with the counters and the element
    // store left as they are.
    const std::int64_t kgaus = e.KGAUS, kgsum = e.KGSUM;
    const bool stiffness = e.RAYLB != 0.0;
    if (stiffness) rigiv3d_(k, el, 2);
    base5o_v3d_(k, el);
    masmatv3d_(k, el);
    e.KGAUS = kgaus;
    e.KGSUM = kgsum;
    const int nevab = e.NEVAB;
    for (int j = 1; j <= nevab; ++j) {
      for (int i = 1; i <= nevab; ++i) {
        // Overwrites whatever rigiv3d_ left in EDAMP, so only Rayleigh damping counts here.
        // Without RAYLB the stiffness was not formed for this element, and ESTIF must not be read.
        m.EDAMP(i, j) = e.RAYLA * m.EMASA(i, j) + (stiffness ? e.RAYLB * m.ESTIF(i, j) : 0.0);
      }
    }
    for_each_element_dof(k, [&m](int kk, int g) {
      m.EDISP(kk, 2) = m.TDISP(g, 2);
      m.EDISP(kk, 3) = m.TDISP(g, 3);
    });
    double vcv = 0.0, vma = 0.0;
    for (int i = 1; i <= nevab; ++i) {
      double cv = 0.0, ma = 0.0;
      for (int c = 1; c <= nevab; ++c) {
        cv += m.EDAMP(i, c) * m.EDISP(c, 2);
        ma += m.EMASA(i, c) * m.EDISP(c, 3);
      }
      vcv += cv * m.EDISP(i, 2);
      vma += m.EDISP(i, 2) * ma;
    }
    const int lprop = m.MATNO(1);
    for (int l = 1; l <= m.NULAY(lprop); ++l) {
      for (int q = 1; q <= m.NUCOM(lprop); ++q) {
        e.KPROP = m.LCPRO(lprop, l, q);
        if (m.NTINT(e.KPROP) != 7) e.PDISI += vcv;
      }
    }
    e.PCINE += vma;
  }
  // Trapezoidal rule: powers of 2 and 4 over a step of 0.1 add 0.3.
  e.EDISI += (e.PDISI + pdis0) * 0.5 * e.DTIME;
  if (e.NTYPE >= 20) return;
  write_power_block(k);
}

void damage_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The assembly below only adds, so sums from an earlier call have to be cleared.
  for (int g = 1; g <= e.NTOTV; ++g) m.STFOR(g) = m.TOFOR(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    for_each_element_dof(k, [&m](int kk, int g) {
      m.STFOR(g) += m.ELOAD(kk, 2);
      m.TOFOR(g) += m.ELOAD(kk, 3);
    });
  }
  force_damage_index(k, e.NTYPE < 20);
}

}  // namespace kesp
