// ELEM14: the tasks of the run driver for every LBST set.
#include <string>

#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/shell_sets/shell_answers.hpp"
#include "input/fatal_stops.hpp"
#include "run/geometry_reader.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Patch search when needed, then the release of the translations of the set's nodes.
void ACVD14(Tarsk& t, ELE14_SET& set) {
  NGHB14(t, set, t.outp.IWRIT);
  shell_release_dofs<3>(t, set);
}

}  // namespace

void UPDL14(ELE14_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  lbst_lane_drop(set);  // node numbers change, elements may leave
  shell_renumber<3>(set, old_labels, new_number, [](ELE14_SET& s) {
    for (ELE14_ELM& e : s.elems) {
      e.lnods[3] = e.lnods[4] = e.lnods[5] = 0;
      e.lside = {0, 0, 0};
    }
    s.patch_done = false;
  });
}

namespace {

constexpr ShellRoutines<ELE14_SET> kLbstRoutines{ACVD14, UPDL14, RESV14, MASE14, OUTD14, LUMA14, DELT14, DUMP14};

}  // namespace

static bool lbst_work(FamilyRun& r, ELE14_SET& set) {
  Tarsk& t = r.t;
  // The other tasks read the elements' state from the records and the pool.
  if (r.task != FamilyTask::resvpl && r.task != FamilyTask::incdlt) lbst_lane_sync(set);
  switch (r.task) {
    case FamilyTask::gaussc:
      GAUS14(t, set);
      return true;
    case FamilyTask::slnods:
      shell_connectivity<3>(r, set);
      return true;
    case FamilyTask::inigau:
      INIG14(t, set, t.outp.IWRIT);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS14(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::secdat:
      if (r.a.sections) SECD14(set, *r.a.sections);
      return true;
    case FamilyTask::export_set:
      if (r.a.exp) EXPO14(t, set, r.a.exp->mode, r.a.exp->ascii ? r.a.exp->text : nullptr, r.a.exp->ascii ? nullptr : r.a.exp->bin);
      return true;
    default:
      return shell_routine_work<3>(r, set, kLbstRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM14, 14, ele14, lbst_work)

}  // namespace tarsk
