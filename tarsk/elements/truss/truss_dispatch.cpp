// ELEMT2: the tasks of the run driver for every truss set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/truss/truss_io.hpp"
#include "input/fatal_stops.hpp"

namespace tarsk {

namespace {

bool truss_work(FamilyRun& r, ELE02_SET& set) {
  Tarsk& t = r.t;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, iwrit = t.outp.IWRIT;
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVDF2(ndime, set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon:
      UPDLO2(set, r.old_labels(), r.new_number());
      // A node deleted under an element would leave the element without it.
      for (const ELE02_ELM& e : set.elems)
        for (const int n : e.LNODS)
          if (n < 1) RUNEND(r.c, "UPDLO2: a node of a truss element was deleted");
      return true;
    case FamilyTask::dumpin:
      DUMPI2(r.c, set, r.restart_file());
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream os;
      int ierr = 0;
      GAUSS2(ndime, set, t.npo.COORIN.data(), ierr, os);
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass: {
      std::ostringstream os;
      double total = 0.0;
      LUMAS2(ndime, set, t.mat, t.npo.MASNOD.data(), ndofn, iwrit, total, os);
      r.listing(os.str());
      r.add_mass(total);
      return true;
    }
    case FamilyTask::outdyn:
      OUTDY2(r.c, set, r.history_due(), r.results_due(), iwrit, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::resvpl: {
      int istop = 0;
      RESVP2(ndime, set, t.mat, t.ele02.cache, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, istop, r.c,
             r.c.log != nullptr ? *r.c.log : *r.c.console);
      if (istop != 0) r.stop();
      return true;
    }
    case FamilyTask::wrtpos:
      MASEL2(r.c, set, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, DELTC2(ndime, set, t.mat, *r.a.dt, t.npo.COORCU.data(), t.ctrl.MSCALE));
      return true;
    case FamilyTask::delete_set:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ELEMT2(Tarsk& t, std::string_view task, const std::string& name, const Elemt2Args& a) {
  family_entry<FamilyOf<2, &Tarsk::ele02, truss_work>>(t, task, name, a);
}

}  // namespace tarsk
