// ELEM13: the tasks of the run driver for every NBST set.
#include <string>

#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_sets/shell_answers.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Side table when needed, then the release of the translations of the set's nodes.
void ACVD13(Tarsk& t, ELE13_SET& set) {
  TOAR13(t.c_input, set);
  shell_release_dofs<3>(t, set);
}

// New node numbers; an element that lost a node leaves the set, and the side table and the
// start values are built again when any did (internal variables kept).
void UPDL13(ELE13_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  set.lanes.valid = false;  // the blocks copy the node numbers
  shell_renumber<3>(set, old_labels, new_number, nbst_clear_patch);
}

constexpr ShellRoutines<ELE13_SET> kNbstRoutines{ACVD13, UPDL13, RESV13, MASE13, OUTD13, LUMA13, DELT13, DUMP13};

// The boundary of the set: the sides that belong to one element only.
void BOUN13(const ELE13_SET& set, SURFACE_REC& surface) {
  FArray<int> conn;
  conn.allocate(3, std::max(set.NELEM, 1));
  for (int k = 1; k <= set.NELEM; ++k)
    for (int j = 1; j <= 3; ++j) conn(j, k) = set.elems[static_cast<std::size_t>(k - 1)].lnods[static_cast<std::size_t>(j - 1)];
  SURF03(surface, conn, 3, set.NELEM);
}

}  // namespace

static bool nbst_work(FamilyRun& r, ELE13_SET& set) {
  Tarsk& t = r.t;
  switch (r.task) {
    case FamilyTask::gaussc:
      GAUS13(t, set);
      return true;
    case FamilyTask::slumas:
      SLUM13(set, t.mat, t.npo.COORIN.data(), t.ctrl.DTSCAL, t.stat.FMASS);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::bounda:
      BOUN13(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS13(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::inigau:
      INIG13(t, set, t.outp.IWRIT);
      return true;
    default:
      return shell_routine_work<3>(r, set, kNbstRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM13, 13, ele13, nbst_work)

}  // namespace tarsk
