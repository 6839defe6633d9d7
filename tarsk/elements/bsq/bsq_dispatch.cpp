// ELEM25: the tasks of the run driver for every BSQ set.
#include <string>

#include "elements/bsq/bsq_io.hpp"
#include "elements/family_sets.hpp"
#include "elements/shell_sets/shell_answers.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Neighbour search when needed, then the release of the translations of the set's nodes.
void ACVD25(Tarsk& t, ELE25_SET& set) {
  NGHB25(set);
  shell_release_dofs<4>(t, set);
}

// New node numbers; an element that lost a node leaves the set, and the neighbours and the
// start values are built again when any did.
void UPDL25(ELE25_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  bsq_lane_drop(set);  // the blocks copy the node numbers; elements may leave
  shell_renumber<4>(set, old_labels, new_number, [](ELE25_SET& s) {
    s.patch_done = false;
    bsq_clear_patch(s);
  });
}

constexpr ShellRoutines<ELE25_SET> kBsqRoutines{ACVD25, UPDL25, RESV25, MASE25, OUTD25, LUMA25, DELT25, DUMP25};

}  // namespace

static bool bsq_work(FamilyRun& r, ELE25_SET& set) {
  Tarsk& t = r.t;
  // The other tasks read the elements' state from the records and the pool.
  if (r.task != FamilyTask::resvpl && r.task != FamilyTask::incdlt) bsq_lane_sync(set);
  switch (r.task) {
    case FamilyTask::gaussc:
      set.elem_res.assign(10 * set.elems.size(), 0.0);
      GAUS25(t, set);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      shell_connectivity<4>(r, set);
      return true;
    case FamilyTask::secdat:
      if (r.a.sections) set_sections(set, *r.a.sections);
      return true;
    default:
      return shell_routine_work<4>(r, set, kBsqRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM25, 25, ele25, bsq_work)

}  // namespace tarsk
