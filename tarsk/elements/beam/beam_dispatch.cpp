// ELEMT8: the tasks of the run driver for every beam set.
#include <sstream>
#include <string>

#include "elements/beam/beam_io.hpp"
#include "input/fatal_stops.hpp"
#include "numerics/shape_functions.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Routines handed to set_routine_work for the tasks that have no case in beam_work. The lambda
// fits DELTC8 to the common signature by taking materials, current coordinates and mass scaling
// from the context.
constexpr SetRoutines<ELE08_SET> kBeamRoutines{
    MASEL8, DUMPI8, [](FamilyRun& r, const ELE08_SET& set, double& dt) {
      return DELTC8(set, r.t.mat, dt, r.t.npo.COORCU.data(), r.t.ctrl.MSCALE);
    }};

static bool beam_work(FamilyRun& r, ELE08_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, iwrit = t.outp.IWRIT;
  switch (r.task) {
    case FamilyTask::resvpl: {
      int ierr = 0;
      // Messages fall back to the console when no listing stream is open.
      std::ostream& out = c.listing != nullptr ? *c.listing : *c.console;
      RESVP8(set, t.mat, t.npo.DOFCOD.data(), t.npo.COORCU.data(), t.npo.NODSYS.data(), t.npo.EQVEL.data(),
             t.npo.RESNOD.data(), ndofn, ierr, out);
      if (ierr != 0) {
        // A stream in a failed state may have lost the message, so RUNEN2 is called before the
        // ordinary stop request.
        if (!out) RUNEN2(c, "");
        r.stop();
      }
      return true;
    }
    case FamilyTask::new_strategy:
      ACVDF8(set, t.npo.DOFCOD.data(), ndofn, t.npo.ROTFLG);
      return true;
    case FamilyTask::updlon:
      // The renumbering comes first because the check below reads the new node numbers, where a
      // value below 1 means deleted.
      UPDLO8(set, r.old_labels(), r.new_number());
      // A node deleted under an element would leave the element without it.
      for (const ELE08_ELM& e : set.elems)
        for (int k = 0; k < set.NNODE; ++k)
          if (e.LNODS[static_cast<std::size_t>(k)] < 1) RUNEND(c, "UPDLO8: a node of a beam element was deleted");
      return true;
    case FamilyTask::gaussc: {
      // GAUSS8 receives the shape functions and derivatives only through the set, so they are
      // filled before it runs.
      SHAPE9(set.WEIGP.data(), set.POSGP.data(), set.SHAPE.data(), set.DERIV.data(), set.NNODE, set.NGAUS);
      put_line(c, c.listing, "  Initial strains in beams (if exist) ");
      std::ostringstream os;
      int ierr = 0;
      // The Euler angles are used only if the array has three rows and a column for every node;
      // otherwise the null pointer stands for zero angles.
      const bool angles = t.npo.EULANG.extent(1) >= 3 && t.npo.EULANG.extent(2) >= t.ctrl.NPOIN;
      GAUSS8(set, t.npo.COORIN.data(), angles ? t.npo.EULANG.data() : nullptr, ierr, os);
      // The collected text is printed before the stop, so that a Jacobian message reaches the
      // listing.
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass:
      r.lumped_mass([&](std::ostream& os, double& total) {
        LUMAS8(ndime, set, t.mat, t.npo.MASNOD.data(), ndofn, iwrit, total, os);
      });
      return true;
    case FamilyTask::outdyn:
      OUTDY8(c, set, r.history_due(), r.results_due(), iwrit, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    default:
      return set_routine_work(r, set, kBeamRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEMT8, 8, ele08, beam_work)

}  // namespace tarsk
