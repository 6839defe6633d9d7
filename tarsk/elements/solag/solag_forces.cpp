// RESV18: internal forces of SOLAG sets (the pass of the solid families, with the solid-shell's
// assumed transverse shears).
#include "elements/solag/solag_forces.hpp"

#include "elements/solid_sets/solid_forces.hpp"

namespace tarsk {

void RESV18(ELE18_SET& set, const MAT_DBA& db, Solag18Work& w, const double* coord, double* forces, int ldf,
            double time, bool state_update, Solag18Pass& pass, C_INPUT& c, std::ostream& log) {
  solid_forces(set, db, w, coord, forces, ldf, time, state_update, pass, c, log);
}

}  // namespace tarsk
