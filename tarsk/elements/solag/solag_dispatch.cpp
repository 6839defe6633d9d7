// ELEM18: the tasks of the run driver for every SOLAG set.
#include <sstream>
#include <string>

#include "elements/solag/solag_forces.hpp"
#include "elements/solag/solag_io.hpp"
#include "elements/solid_sets/solid_answers.hpp"
#include "input/fatal_stops.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Runs the driver's tasks on one SOLAG set. Start values at the Gauss points, internal forces,
// section lists and export are handled in solag_work, because their calls take arguments of their
// own. The remaining tasks go to the shared solid routine, which receives the table below with the
// SOLAG functions.
constexpr SolidRoutines<ELE18_SET> kSolagRoutines{LUMA18, SLUM18, DELT18, "DELT18", DUMP18, MASE18, OUTD18, SURF18,
                                                   "UPDL18", "SOLAG"};

static bool solag_work(FamilyRun& r, ELE18_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  switch (r.task) {
    case FamilyTask::gaussc: {
      std::ostringstream listing, log;
      int ierr = 0;
      // The callback writes both buffered streams before RUNEN3, because GAUS18 does not come back
      // to the writes after the call on that path.
      GAUS18(set, t.npo.COORIN.data(), ierr, *c.console, listing, log, [&] {
        r.listing(listing.str());
        if (c.log) *c.log << log.str();
        RUNEN3(c, "null or negative jacobian");
      });
      r.listing(listing.str());
      if (c.log) *c.log << log.str();
      // The stop comes after both writes, so the messages that explain ierr are kept.
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::resvpl:
      solid_force_answer(r, set, t.ele18.work, RESV18, "RESV18");
      return true;
    case FamilyTask::secdat:
      if (r.a.sections && !SECD18(set, *r.a.sections))
        RUNEND(c, "SECD18: set " + set.SNAME + " uses more sections than the list holds");
      return true;
    case FamilyTask::export_set:
      if (r.a.exp)
        EXPO18(c, set, t.mat, t.npo.LABEL.data(), r.a.exp->ascii, r.a.exp->mode, r.a.exp->text,
               r.a.exp->ascii ? nullptr : r.a.exp->bin);
      return true;
    default:
      return solid_routine_work<kSolagNodes>(r, set, kSolagRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM18, 18, ele18, solag_work)

}  // namespace tarsk
