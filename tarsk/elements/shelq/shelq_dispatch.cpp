// ELEMT6: the tasks of the run driver for every SHELQ set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

bool shelq_work(FamilyRun& r, ELE06_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  NPO_DB& npo = t.npo;
  switch (r.task) {
    case FamilyTask::resvpl: {
      int ierr = 0;
      RESVP6(t, set, ierr);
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
    case FamilyTask::updlon: {
      const std::vector<int>& old = r.old_labels();
      const auto chnode = r.new_number();
      for (ELE06_ELM& e : set.elems)
        for (int& n : e.LNODS) {
          const int m = n >= 1 && n <= static_cast<int>(old.size()) ? chnode(old[static_cast<std::size_t>(n - 1)]) : 0;
          if (m < 1) RUNEND(c, "UPDLO6: a node of a SHELQ element was deleted");
          n = m;
        }
      return true;
    }
    case FamilyTask::dumpin:
      DUMP06(t, set, r.restart_file());
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream os;
      int ierr = 0;
      GAUSS6(set, npo.COORIN, npo.EULANG, ierr, os);
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass: {
      std::ostringstream os;
      const double total = LUMAS6(set, t.mat, npo.COORIN, npo.MASNOD, t.outp.IWRIT, os);
      r.listing(os.str());
      r.add_mass(total);
      return true;
    }
    case FamilyTask::outdyn:
      OUTDY6(t, set, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::wrtpos:
      MASEL6(c, set, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, CODEL6(set, t.mat, *r.a.dt, npo.COORCU, t.ctrl.MSCALE));
      return true;
    case FamilyTask::search:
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
    case FamilyTask::delete_set:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ELEMT6(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<FamilyOf<6, &Tarsk::ele06, shelq_work>>(t, task, name, a);
}

}  // namespace tarsk
