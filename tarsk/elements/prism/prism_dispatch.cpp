// ELEM16: the tasks of the run driver for every PRISM set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/solag/solid_forces.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "elements/solid_sets/solid_answers.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

constexpr SolidRoutines<ELE16_SET> kPrismRoutines{LUMA16, SLUM16, DELT16, "DELT16", DUMP16, MASE16, OUTD16, SURF16};

static bool prism_work(FamilyRun& r, ELE16_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndofn = t.ctrl.NDOFN;
  switch (r.task) {
    case FamilyTask::new_strategy:
      solid_release_dofs(set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon:
      solid_renumber_stop(r, set, "UPDL16", "PRISM");
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream listing;
      int ierr = 0;
      GAUS16(set, t.npo.COORIN.data(), ierr, *c.console, listing);
      r.listing(listing.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::resvpl: {
      Solag18Pass pass;
      std::ostream& log = c.log != nullptr ? *c.log : *c.console;
      solid_forces(set, t.mat, t.ele16.work, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, r.a.time,
                   t.stat.STATE_UPDATE, pass, c, log);
      solid_pass_end(r, set, pass, log, "RESV16");
      return true;
    }
    case FamilyTask::nodset:
      if (r.a.nodes) set_node_labels(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::secdat:
      RUNEND(c, "SECDAT: PRISM set " + set.SNAME + " gives no section list in this version");
    case FamilyTask::export_set:
      RUNEND(c, "EXPORT: PRISM set " + set.SNAME + " cannot be exported");
    default:
      return solid_routine_work<kPrismNodes>(r, set, kPrismRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM16, 16, ele16, prism_work)

}  // namespace tarsk
