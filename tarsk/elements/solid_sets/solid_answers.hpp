#pragma once
// What the solid families (SOLAG, PRISM, TETRA) answer alike for one set in their task
// dispatchers: the selective mass scaling found by the set's name, the stop on a
// non-positive time increment, the end of the force pass, the renumbering, the node table
// of "SLNODS".
// Each family keeps its own routine names in the messages.
#include <cstddef>
#include <ostream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/family_frame.hpp"
#include "elements/solag/solag_forces.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "input/fatal_stops.hpp"

namespace tarsk {

// The selective mass scaling of a set, found by its name.
template <class Set>
Solag18Scaling solid_scaling(const Tarsk& t, const Set& set) {
  Solag18Scaling s;
  s.found = sms_set_of(t.sms, set.SNAME, s.alpha, s.thlay);
  return s;
}

// "INCDLT": bad is the element the family's increment routine found without a positive
// critical increment (0 when none); it stops the run naming the routine and the set.
template <class Set>
void solid_increment_stop(C_INPUT& c, const Set& set, int bad, const char* routine) {
  if (bad != 0)
    RUNEND(c, std::string(routine) + ": the critical time increment of element " + std::to_string(bad) + " of set " +
                  set.SNAME + " is not positive");
}

// "RESVPL": after the force pass over the set. A refused section stops the run naming the
// routine; changed states are left for the state update; a failed log write stops the run;
// with measure_stop, a failed strain measure stops the run with that text; a broken-off
// pass raises the run's stop flag.
template <class Set>
void solid_pass_end(FamilyRun& r, const Set& set, const Solag18Pass& pass, const std::ostream& log, const char* routine,
                    const char* measure_stop = nullptr) {
  if (pass.refused != nullptr)
    RUNEND(r.c, std::string(routine) + ": section " + std::to_string(pass.refused_secno) + " of set " + set.SNAME + ": " +
                    pass.refused);
  if (pass.pending) r.t.stat.STATE_PENDING = true;
  if (!log) RUNEN2(r.c, "");
  if (measure_stop != nullptr && pass.measure) RUNEN3(r.c, measure_stop);
  if (pass.istop != 0) r.stop();
}

// "UPDLON": the set's nodes in the new numbering; a node that no longer exists stops the run
// naming the routine and the element.
template <class Set>
void solid_renumber_stop(FamilyRun& r, Set& set, const char* routine, const char* kind) {
  const int lost = solid_renumber(set, r.old_labels(), r.new_number());
  if (lost != 0)
    RUNEND(r.c, std::string(routine) + ": a node of " + kind + " element " + std::to_string(lost) + " no longer exists");
}

// "SLNODS": the set's connectivity (kNodes, NELEM) by internal node numbers.
template <int kNodes, class Set>
void solid_connectivity(FamilyRun& r, const Set& set) {
  if (!r.a.conn) return;
  r.a.conn->allocate(kNodes, set.NELEM);
  for (int e = 1; e <= set.NELEM; ++e)
    for (int n = 1; n <= kNodes; ++n)
      (*r.a.conn)(n, e) = set.elems[static_cast<std::size_t>(e - 1)].LNODS[static_cast<std::size_t>(n - 1)];
}

}  // namespace tarsk
