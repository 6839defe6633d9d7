#pragma once
// RESV18: internal forces of a SOLAG set, total Lagrangian on the reference configuration.
#include <iosfwd>
#include <vector>

#include "elements/solag/solag_db.hpp"

namespace tarsk {

struct C_INPUT;

// Adds the set's internal forces to FORCES (ldf, npoin) from the current coordinates COORD
// (3, npoin); stores the stresses and, with STATE_UPDATE, the changed internal variables.
void RESV18(ELE18_SET& set, const MAT_DBA& db, Solag18Work& w, const double* coord, double* forces, int ldf,
            double time, bool state_update, Solag18Pass& pass, C_INPUT& c, std::ostream& log);

}  // namespace tarsk
