// ELEM18: the tasks of the run driver for every SOLAG set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/solag/solag_forces.hpp"
#include "elements/solag/solag_io.hpp"
#include "elements/solid_sets/solid_answers.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

constexpr SolidRoutines<ELE18_SET> kSolagRoutines{LUMA18, SLUM18, DELT18, "DELT18", DUMP18, MASE18, OUTD18, SURF18};

static bool solag_work(FamilyRun& r, ELE18_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndofn = t.ctrl.NDOFN;
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVD18(set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon: {
      const int lost = UPDL18(set, r.old_labels(), r.new_number());
      if (lost != 0) RUNEND(c, "UPDL18: a node of SOLAG element " + std::to_string(lost) + " no longer exists");
      return true;
    }
    case FamilyTask::gaussc: {
      std::ostringstream listing, log;
      int ierr = 0;
      GAUS18(set, t.npo.COORIN.data(), ierr, *c.console, listing, log, [&] {
        r.listing(listing.str());
        if (c.log) *c.log << log.str();
        RUNEN3(c, "null or negative jacobian");
      });
      r.listing(listing.str());
      if (c.log) *c.log << log.str();
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::resvpl: {
      Solag18Pass pass;
      std::ostream& log = c.log != nullptr ? *c.log : *c.console;
      RESV18(set, t.mat, t.ele18.work, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, r.a.time,
             t.stat.STATE_UPDATE, pass, c, log);
      solid_pass_end(r, set, pass, log, "RESV18");
      return true;
    }
    case FamilyTask::nodset:
      if (r.a.nodes) NODS18(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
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
