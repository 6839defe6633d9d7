#pragma once
// Bandwidths of the equations of the 3D model and their checks against the band store.

namespace kesp {

struct Kesp;

// Measures NBANDASRENU, NBANDA and NTBANDA, reports them and stops when the band store cannot
// hold them or the renumbering widened the band.
void calc_nbav3d_(Kesp& k);
// The same through the bound element access, the report's numbers `width` columns wide.
void measure_bandwidths(Kesp& k, int width);

}  // namespace kesp
