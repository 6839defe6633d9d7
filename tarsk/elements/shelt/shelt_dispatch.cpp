// ELEMT7: the tasks of the run driver for every SHELT set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

bool shelt_work(FamilyRun& r, ELE07_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  NPO_DB& npo = t.npo;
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
    case FamilyTask::updlon: {
      const std::vector<int>& old = r.old_labels();
      const auto chnode = r.new_number();
      for (ELE07_ELM& e : set.elems)
        for (int a = 0; a < set.NNODE; ++a) {
          int& n = e.LNODS[static_cast<std::size_t>(a)];
          if (n == 0) continue;  // a QUAD side without neighbour
          const int m = n >= 1 && n <= static_cast<int>(old.size()) ? chnode(old[static_cast<std::size_t>(n - 1)]) : 0;
          if (m < 1) RUNEND(c, "UPDLO7: a node of a SHELT element was deleted");
          n = m;
        }
      return true;
    }
    case FamilyTask::dumpin:
      DUMP07(t, set, r.restart_file());
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream os;
      int ierr = 0;
      GAUSS7(c, set, npo.COORIN, npo.EULANG, ierr, os);
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass: {
      std::ostringstream os;
      const double total = LUMAS7(set, t.mat, npo.COORIN, npo.MASNOD, t.outp.IWRIT, os);
      r.listing(os.str());
      r.add_mass(total);
      return true;
    }
    case FamilyTask::outdyn:
      OUTDY7(t, set, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::wrtpos:
      MASEL7(c, set, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, CODEL7(set, t.mat, *r.a.dt, npo.COORCU, t.ctrl.MSCALE));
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
      return false;
  }
}

}  // namespace

void ELEMT7(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<FamilyOf<7, &Tarsk::ele07, shelt_work>>(t, task, name, a);
}

}  // namespace tarsk
