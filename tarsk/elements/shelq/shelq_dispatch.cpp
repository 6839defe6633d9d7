// ELEMT6: the tasks of the run driver for every SHELQ set.
#include <ostream>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/rotation_answers.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

constexpr RotationRoutines<ELE06_SET> kShelqRoutines{
    [](C_INPUT&, ELE06_SET& set, const FArray<double>& coord, const FArray<double>& euler, int& ierr,
       std::ostream& os) { GAUSS6(set, coord, euler, ierr, os); },
    LUMAS6, OUTDY6, MASEL6, CODEL6, DUMP06};

}  // namespace

static bool shelq_work(FamilyRun& r, ELE06_SET& set) {
  Tarsk& t = r.t;
  NPO_DB& npo = t.npo;
  // The other tasks read the elements' state from the elements and the pool (results and
  // histories only when some are due and the set has any); those that change the elements or
  // their nodes drop the lane blocks.
  const bool reads = r.task == FamilyTask::outdyn ? r.results_due() || set.NREQS > 0
                                                  : r.task != FamilyTask::resvpl && r.task != FamilyTask::incdlt;
  const bool requests_only = r.task == FamilyTask::outdyn && !r.results_due();
  if (reads) shelq_lane_results(set, t.ctrl.ISTEP, npo.COORCU.data(), npo.NODSYS.data(), requests_only);
  if (reads && requests_only)
    shelq_lane_sync_requests(set);  // histories only: the requested elements
  else if (reads)
    shelq_lane_sync(set);
  if (r.task == FamilyTask::updlon || r.task == FamilyTask::new_strategy) shelq_lane_drop(set);
  switch (r.task) {
    case FamilyTask::resvpl: {
      int ierr = 0;
      bool director_fault = false;
      RESVP6(t, set, ierr, &director_fault);
      // The hint only where EULER is what is missing: a set that has it stops with the lines of
      // the points that failed.
      if (director_fault && set.without_euler && t.c_input.console != nullptr)
        *t.c_input.console << " SHELQ set " << set.SNAME << ": with INTRF6 lines in the .deb file (a director in or"
                           << " through the tangent plane) add EULER to the set's options line" << std::endl;
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::new_strategy:
      // The five dofs of every node become free and the node carries a nodal system.
      for (const ELE06_ELM& e : set.elems)
        for (int n : e.LNODS) {
          for (int i = 1; i <= 5; ++i) npo.DOFCOD(i, n) = 0;
          if (npo.ROTFLG.allocated()) npo.ROTFLG(n) = true;
        }
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::secdat:
      if (r.a.sections) set_sections(set, *r.a.sections);
      return true;
    case FamilyTask::surfac: {
      SURFACE_REC& s = t.surf.CURRENT_SURFACE;
      DELETE_SEG(s.segs);
      for (const ELE06_ELM& e : set.elems) {
        SEGMENT_REC g;
        g.n = {e.LNODS[0], e.LNODS[1], e.LNODS[2], e.LNODS[3], 0};
        ADD_SEG(g, s.segs);
      }
      s.NSEG = set.NELEM;
      return true;
    }
    case FamilyTask::gaussc:
      // The kinks of all the family's sets, before the first set's set-up.
      if (shelq_kinks_stale(t.ele06)) shelq_find_kinks(t.ele06, npo.COORIN, npo.EULANG);
      return rotation_routine_work(r, set, kShelqRoutines);
    case FamilyTask::updlon:
      rotation_renumber(r, set, 4, "UPDLO6: a node of a SHELQ element was deleted");
      t.ele06.kinks.from.clear();  // the lists of the elements at each node, made again
      return true;
    case FamilyTask::delete_set:
      return true;
    default:
      return rotation_routine_work(r, set, kShelqRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEMT6, 6, ele06, shelq_work)

}  // namespace tarsk
