// ELEM16: the tasks of the run driver for every PRISM set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/solag/solid_forces.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

struct PrismFamily {
  static constexpr int kTypeCode = 16;
  static ELE16_DB& db(Tarsk& t) { return t.ele16; }
  static bool work(FamilyRun& r, ELE16_SET& set);
};

namespace {

Solag18Scaling prism_scaling(const Tarsk& t, const ELE16_SET& set) {
  Solag18Scaling s;
  s.found = sms_set_of(t.sms, set.SNAME, s.alpha, s.thlay);
  return s;
}

}  // namespace

bool PrismFamily::work(FamilyRun& r, ELE16_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndofn = t.ctrl.NDOFN;
  switch (r.task) {
    case FamilyTask::new_strategy:
      solid_release_dofs(set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon: {
      const int lost = solid_renumber(set, r.old_labels(), r.new_number());
      if (lost != 0) RUNEND(c, "UPDL16: a node of PRISM element " + std::to_string(lost) + " no longer exists");
      return true;
    }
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
      SLUM16(set, t.mat, t.npo.COORCU.data(), t.ctrl.DTSCAL, prism_scaling(t, set), t.stat.FMASS.data(),
             t.stat.FMASS.extent(1), *c.console);
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) {
        const int bad = DELT16(set, t.mat, t.npo.COORCU.data(), t.ctrl.MSCALE, prism_scaling(t, set), *r.a.dt);
        if (bad != 0)
          RUNEND(c, "DELT16: the critical time increment of element " + std::to_string(bad) + " of set " +
                        set.SNAME + " is not positive");
      }
      return true;
    case FamilyTask::resvpl: {
      Solag18Pass pass;
      std::ostream& log = c.log != nullptr ? *c.log : *c.console;
      solid_forces(set, t.mat, t.ele16.work, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, r.a.time,
                   t.stat.STATE_UPDATE, pass, c, log);
      if (pass.refused != nullptr)
        RUNEND(c, "RESV16: section " + std::to_string(pass.refused_secno) + " of set " + set.SNAME + ": " + pass.refused);
      if (pass.pending) t.stat.STATE_PENDING = true;
      if (!log) RUNEN2(c, "");
      if (pass.istop != 0) r.stop();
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
      if (r.a.nodes) solid_node_labels(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      if (r.a.conn) {
        r.a.conn->allocate(kPrismNodes, set.NELEM);
        for (int e = 1; e <= set.NELEM; ++e)
          for (int n = 1; n <= kPrismNodes; ++n)
            (*r.a.conn)(n, e) = set.elems[static_cast<std::size_t>(e - 1)].LNODS[static_cast<std::size_t>(n - 1)];
      }
      return true;
    case FamilyTask::secdat:
      RUNEND(c, "SECDAT: PRISM set " + set.SNAME + " gives no section list in this version");
    case FamilyTask::export_set:
      RUNEND(c, "EXPORT: PRISM set " + set.SNAME + " cannot be exported");
    default:
      return false;
  }
}

void ELEM16(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<PrismFamily>(t, task, name, a);
}

}  // namespace tarsk
