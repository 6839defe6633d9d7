#pragma once
// Power balance and damage indices of a converged increment, shared by the element families.

#include "frame/kesp.hpp"

namespace kesp {

// The power and energy block of the listing (unit 2), shared by the solid and beam families.
void write_power_block(Kesp& k);
// The part of the power balance every family shares: the element forces of the saved (TLOAD)
// and undamaged (ELOAD column 2) stresses summed per equation into STFOR and TOFOR, the internal
// and deformation powers of the velocities, and the internal energy over the step. UNPACK(el)
// makes element el current; EACH_DOF(visit) calls visit(element dof, equation) for it. The other
// powers start again from zero; returns the dissipated power at the start of the step.
template <class Unpack, class EachDof>
double internal_powers(Kesp& k, const Unpack& unpack, const EachDof& each_dof) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double pin0 = e.PINTR, pdis0 = e.PDISI;
  e.PINTR = e.PDEFO = e.PCINE = e.PDISI = 0.0;
  for (int g = 1; g <= e.NTOTV; ++g) m.STFOR(g) = m.TOFOR(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    unpack(el);
    each_dof([&m](int p, int g) {
      m.STFOR(g) += m.TLOAD(p);
      m.TOFOR(g) += m.ELOAD(p, 2);
    });
  }
  for (int g = 1; g <= e.NTOTV; ++g) {
    e.PINTR += m.STFOR(g) * m.TDISP(g, 2);
    e.PDEFO += m.TOFOR(g) * m.TDISP(g, 2);
  }
  e.EINTR_ += 0.5 * (pin0 + e.PINTR) * e.DTIME;
  return pdis0;
}

// DGFORC from the forces of the saved (STFOR) and undamaged (TOFOR) stresses, and when listed
// the two damage lines; shared by the solid and beam families.
void force_damage_index(Kesp& k, bool listed);

}  // namespace kesp
