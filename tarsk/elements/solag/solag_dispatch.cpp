// ELEM18: the tasks of the run driver for every SOLAG set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/solag/solag_forces.hpp"
#include "elements/solag/solag_io.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

struct SolagFamily {
  static constexpr int kTypeCode = 18;
  static ELE18_DB& db(Tarsk& t) { return t.ele18; }
  static bool work(FamilyRun& r, ELE18_SET& set);
};

// The selective mass scaling of a set, found by its name.
Solag18Scaling solag_scaling(const Tarsk& t, const ELE18_SET& set) {
  Solag18Scaling s;
  s.found = sms_set_of(t.sms, set.SNAME, s.alpha, s.thlay);
  return s;
}

bool SolagFamily::work(FamilyRun& r, ELE18_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  const int ndofn = t.ctrl.NDOFN;
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVD18(set, t.npo.DOFCOD.data(), ndofn);
      return true;
    case FamilyTask::updlon: {
      const int lost = UPDL18(set, r.old_labels(), r.new_number());
      if (lost != 0) RUNEND(c, "UPDL18: a node of SOLAG element " + std::to_string(lost) + " no longer exists");
      return true;
    }
    case FamilyTask::gaussc: {
      std::ostringstream listing, log;
      int ierr = 0;
      GAUS18(set, t.npo.COORIN.data(), ierr, *c.console, listing, log, [&] {
        r.listing(listing.str());
        if (c.log) *c.log << log.str();
        RUNEN3(c, "null or negative jacobian");
      });
      r.listing(listing.str());
      if (c.log) *c.log << log.str();
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass:
      r.add_mass(LUMA18(set, t.mat, t.npo.COORIN.data(), t.npo.MASNOD.data(), ndofn, *c.console));
      return true;
    case FamilyTask::slumas:
      SLUM18(set, t.mat, t.npo.COORCU.data(), t.ctrl.DTSCAL, solag_scaling(t, set), t.stat.FMASS.data(),
             t.stat.FMASS.extent(1), *c.console);
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) {
        const int bad = DELT18(set, t.mat, t.npo.COORCU.data(), t.ctrl.MSCALE, solag_scaling(t, set), *r.a.dt);
        if (bad != 0)
          RUNEND(c, "DELT18: the critical time increment of element " + std::to_string(bad) + " of set " +
                        set.SNAME + " is not positive");
      }
      return true;
    case FamilyTask::resvpl: {
      Solag18Pass pass;
      std::ostream& log = c.log != nullptr ? *c.log : *c.console;
      RESV18(set, t.mat, t.ele18.work, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, r.a.time,
             t.stat.STATE_UPDATE, pass, c, log);
      if (pass.refused != nullptr)
        RUNEND(c, "RESV18: section " + std::to_string(pass.refused_secno) + " of set " + set.SNAME + ": " + pass.refused);
      if (pass.pending) t.stat.STATE_PENDING = true;
      if (!log) RUNEN2(c, "");
      if (pass.istop != 0) r.stop();
      return true;
    }
    case FamilyTask::dumpin:
      DUMP18(c, set, r.restart_file());
      return true;
    case FamilyTask::wrtpos:
      MASE18(c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      OUTD18(c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time,
             r.results_file(), r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::surfac:
    case FamilyTask::bounda:
      SURF18(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS18(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      if (r.a.conn) {
        r.a.conn->allocate(kSolagNodes, set.NELEM);
        for (int e = 1; e <= set.NELEM; ++e)
          for (int n = 1; n <= kSolagNodes; ++n)
            (*r.a.conn)(n, e) = set.elems[static_cast<std::size_t>(e - 1)].LNODS[static_cast<std::size_t>(n - 1)];
      }
      return true;
    case FamilyTask::secdat:
      if (r.a.sections && !SECD18(set, *r.a.sections))
        RUNEND(c, "SECD18: set " + set.SNAME + " uses more sections than the list holds");
      return true;
    case FamilyTask::export_set:
      if (r.a.exp)
        EXPO18(c, set, t.mat, t.npo.LABEL.data(), r.a.exp->ascii, r.a.exp->mode, r.a.exp->text,
               r.a.exp->ascii ? nullptr : r.a.exp->bin);
      return true;
    default:
      return false;
  }
}

void ELEM18(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<SolagFamily>(t, task, name, a);
}

}  // namespace tarsk
