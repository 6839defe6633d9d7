// ELEMT2: the tasks of the run driver for every truss set.
#include <sstream>
#include <string>

#include "elements/truss/truss_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// DELTC2 needs the dimension, current coordinates and mass scale too, so the lambda takes them
// from the run data and leaves only the set and the increment as parameters.
constexpr SetRoutines<ELE02_SET> kTrussRoutines{
    MASEL2, DUMPI2, [](FamilyRun& r, const ELE02_SET& set, double& dt) {
      return DELTC2(r.t.ctrl.NDIME, set, r.t.mat, dt, r.t.npo.COORCU.data(), r.t.ctrl.MSCALE);
    }};

static bool truss_work(FamilyRun& r, ELE02_SET& set) {
  Tarsk& t = r.t;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, iwrit = t.outp.IWRIT;
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVDF2(ndime, set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon:
      // The check on node numbers has to follow the renumbering, because it looks at the numbers
      // chnode returned.
      UPDLO2(set, r.old_labels(), r.new_number());
      // A node deleted under an element would leave the element without it.
      for (const ELE02_ELM& e : set.elems)
        for (const int n : e.LNODS)
          if (n < 1) RUNEND(r.c, "UPDLO2: a node of a truss element was deleted");
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream os;
      int ierr = 0;
      GAUSS2(ndime, set, t.npo.COORIN.data(), ierr, os);
      // The text is passed on before the stop, so the message naming the null-length bar is not
      // lost.
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::outdyn:
      OUTDY2(r.c, set, r.history_due(), r.results_due(), iwrit, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::lumass:
      r.lumped_mass([&](std::ostream& os, double& total) {
        LUMAS2(ndime, set, t.mat, t.npo.MASNOD.data(), ndofn, iwrit, total, os);
      });
      return true;
    case FamilyTask::resvpl: {
      int istop = 0;
      // One cache serves every truss set; RESVP2 begins each call with newsec true, so constants
      // left by another set are not reused.
      RESVP2(ndime, set, t.mat, t.ele02.cache, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, istop, r.c,
             r.c.log != nullptr ? *r.c.log : *r.c.console);
      // The stop waits until the whole set has been walked, so each failing bar has been logged by
      // then.
      if (istop != 0) r.stop();
      return true;
    }
    default:
      // Tasks without a case of their own go to the shared routine, which receives the table
      // above.
      return set_routine_work(r, set, kTrussRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEMT2, 2, ele02, truss_work)

}  // namespace tarsk
