// ELEM16: the tasks of the run driver for every PRISM set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/solag/solid_forces.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "elements/solid_sets/solid_answers.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

bool prism_work(FamilyRun& r, ELE16_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndofn = t.ctrl.NDOFN;
  switch (r.task) {
    case FamilyTask::new_strategy:
      solid_release_dofs(set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon:
      solid_renumber_stop(r, set, "UPDL16", "PRISM");
      return true;
    case FamilyTask::gaussc: {
      std::ostringstream listing;
      int ierr = 0;
      GAUS16(set, t.npo.COORIN.data(), ierr, *c.console, listing);
      r.listing(listing.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass:
      r.add_mass(LUMA16(set, t.mat, t.npo.COORIN.data(), t.npo.MASNOD.data(), ndofn, *c.console));
      return true;
    case FamilyTask::slumas:
      SLUM16(set, t.mat, t.npo.COORCU.data(), t.ctrl.DTSCAL, solid_scaling(t, set), t.stat.FMASS.data(),
             t.stat.FMASS.extent(1), *c.console);
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) {
        const int bad = DELT16(set, t.mat, t.npo.COORCU.data(), t.ctrl.MSCALE, solid_scaling(t, set), *r.a.dt);
        solid_increment_stop(c, set, bad, "DELT16");
      }
      return true;
    case FamilyTask::resvpl: {
      Solag18Pass pass;
      std::ostream& log = c.log != nullptr ? *c.log : *c.console;
      solid_forces(set, t.mat, t.ele16.work, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, r.a.time,
                   t.stat.STATE_UPDATE, pass, c, log);
      solid_pass_end(r, set, pass, log, "RESV16");
      return true;
    }
    case FamilyTask::dumpin:
      DUMP16(c, set, r.restart_file());
      return true;
    case FamilyTask::wrtpos:
      MASE16(c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      OUTD16(c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::surfac:
    case FamilyTask::bounda:
      SURF16(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) set_node_labels(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      solid_connectivity<kPrismNodes>(r, set);
      return true;
    case FamilyTask::secdat:
      RUNEND(c, "SECDAT: PRISM set " + set.SNAME + " gives no section list in this version");
    case FamilyTask::export_set:
      RUNEND(c, "EXPORT: PRISM set " + set.SNAME + " cannot be exported");
    default:
      return false;
  }
}

}  // namespace

void ELEM16(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<FamilyOf<16, &Tarsk::ele16, prism_work>>(t, task, name, a);
}

}  // namespace tarsk
