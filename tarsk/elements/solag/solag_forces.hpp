#pragma once
// RESV18: internal forces of a SOLAG set, total Lagrangian on the reference configuration.
#include <iosfwd>
#include <vector>

#include "elements/solag/solag_db.hpp"

namespace tarsk {

struct C_INPUT;

// What a pass reports.
struct Solag18Pass {
  bool pending = false;        // some point changed its state
  int istop = 0;               // the pass was broken off
  bool measure = false;        // by a strain measure that failed
  const char* refused = nullptr;  // why a section cannot be used (the pass was not run)
  int refused_secno = 0;          // and its number
  int lane_elements = 0;          // elements that took the lane pass
};

// Adds the set's internal forces to FORCES (ldf, npoin) from the current coordinates COORD
// (3, npoin); stores the stresses and, with STATE_UPDATE, the changed internal variables.
void RESV18(ELE18_SET& set, const MAT_DBA& db, Solag18Work& w, const double* coord, double* forces, int ldf,
            double time, bool state_update, Solag18Pass& pass, C_INPUT& c, std::ostream& log);

}  // namespace tarsk
