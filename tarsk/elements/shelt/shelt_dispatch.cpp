// ELEMT7: the tasks of the run driver for every SHELT set.
#include <string>

#include "elements/shell_kernels/rotation_answers.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

constexpr RotationRoutines<ELE07_SET> kSheltRoutines{GAUSS7, LUMAS7, OUTDY7, MASEL7, CODEL7, DUMP07};

}  // namespace

static bool shelt_work(FamilyRun& r, ELE07_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  NPO_DB& npo = t.npo;
  // The other tasks read the elements' state from the elements and the pools (results and
  // histories only when some are due and the set has any); those that change the elements or
  // their nodes drop the lane blocks.
  const bool reads = r.task == FamilyTask::outdyn ? r.results_due() || set.NREQS > 0
                                                  : r.task != FamilyTask::resvpl && r.task != FamilyTask::incdlt;
  if (reads) shelt_lane_sync(set);
  if (r.task == FamilyTask::updlon || r.task == FamilyTask::new_strategy) shelt_lane_drop(set);
  switch (r.task) {
    case FamilyTask::resvpl: {
      int ierr = 0;
      RESVP7(t, set, ierr);
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::new_strategy:
      ACVDF7(t, set);
      return true;
    case FamilyTask::updlon:
      rotation_renumber(r, set, set.NNODE, "UPDLO7: a node of a SHELT element was deleted");
      return true;
    case FamilyTask::search:
    case FamilyTask::delete_set:
      return true;
    case FamilyTask::surfac:
      SURF07(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS07(set, npo.LABEL.data(), npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::secdat:
      if (r.a.sections && !SECD07(set, *r.a.sections))
        RUNEND(c, "SECD07: set " + set.SNAME + " uses more sections than the list holds");
      return true;
    case FamilyTask::export_set:
      if (r.a.exp) EXPO07(t, set, *r.a.exp);
      return true;
    default:
      return rotation_routine_work(r, set, kSheltRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEMT7, 7, ele07, shelt_work)

}  // namespace tarsk
