// ELEM16: the tasks of the run driver for every PRISM set.
#include <sstream>
#include <string>

#include "elements/prism/prism_io.hpp"
#include "elements/solid_sets/solid_answers.hpp"
#include "elements/solid_sets/solid_forces.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

constexpr SolidRoutines<ELE16_SET> kPrismRoutines{LUMA16, SLUM16, DELT16, "DELT16", DUMP16, MASE16, OUTD16, SURF16,
                                                   "UPDL16", "PRISM"};

static bool prism_work(FamilyRun& r, ELE16_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  switch (r.task) {
    case FamilyTask::gaussc: {
      std::ostringstream listing;
      int ierr = 0;
      GAUS16(set, t.npo.COORIN.data(), ierr, *c.console, listing);
      r.listing(listing.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::resvpl:
      solid_force_answer(r, set, t.ele16.work, solid_forces<ELE16_SET>, "RESV16");
      return true;
    case FamilyTask::secdat:
    case FamilyTask::export_set:
      return true;  // found: a prism set gives no section list and no export records
    default:
      return solid_routine_work<kPrismNodes>(r, set, kPrismRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM16, 16, ele16, prism_work)

}  // namespace tarsk
