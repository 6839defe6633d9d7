#pragma once
// Bandwidths of the 3D solid family.

namespace kesp {

struct Kesp;

// Measures NBANDASRENU, NBANDA and NTBANDA, reports them and stops when the band store cannot
// hold them or the renumbering widened the band.
void calc_nbav3d_(Kesp& k);

}  // namespace kesp
