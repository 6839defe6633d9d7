// ELEMT1: the tasks of the run driver for every spot weld set.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "elements/spot/spot_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// A weld's stable increment comes from the masses of its nodes.
static int spot_increment(FamilyRun& r, const ELE01_SET& set, double& dt) {
  return DELTC1(set, r.t.mat, dt, r.t.npo.MASNOD.data(), r.t.ctrl.NDOFN);
}

constexpr SetRoutines<ELE01_SET> kSpotRoutines{MASEL1, DUMPI1, spot_increment};

static bool spot_work(FamilyRun& r, ELE01_SET& set) {
  Tarsk& t = r.t;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, neulr = t.ctrl.NEULR, iwrit = t.outp.IWRIT;
  switch (r.task) {
    case FamilyTask::new_strategy:
      if (set.NNODE == 2) {
        ACVDF1(ndime, ndofn, set, npo.DOFCOD.data(), neulr > 0 ? &npo.ROTFLG : nullptr);
      }
      return true;
    case FamilyTask::updlon: {
      // A node deleted under a weld would leave the weld without it (a ground weld has no
      // second node; a weld still waiting for its sheet search has only its point node). The
      // nodes each weld uses are counted before the renumbering: a deleted second node reads
      // 0 afterwards, as a ground weld's does.
      std::vector<int> used(set.elems.size());
      for (std::size_t k = 0; k < set.elems.size(); ++k)
        used[k] = set.NNODE == 2 ? (set.elems[k].LNODS[1] != 0 ? 2 : 1) : (static_cast<int>(k) < set.NSETUP ? 6 : 1);
      UPDLO1(set, r.old_labels(), r.new_number());
      for (std::size_t k = 0; k < set.elems.size(); ++k)
        for (int i = 0; i < used[k]; ++i)
          if (set.elems[k].LNODS[static_cast<std::size_t>(i)] < 1)
            RUNEND(r.c, "UPDLO1: a node of a spot weld was deleted");
      return true;
    }
    case FamilyTask::gaussc: {
      const bool angles = neulr > 0 && npo.EULANG.extent(1) >= 2 * ndime - 3 && npo.EULANG.extent(2) >= t.ctrl.NPOIN;
      // Welds placed by their point take the NBST triangles under it, on the reference
      // coordinates.
      const auto search = [&t](const std::string& sheet, int point, int* nodes) {
        int filter = 0;
        bool set_found = false, found = false;
        t.shell_search.search(t, nodes, sheet, filter, set_found, found, point, t.npo.COORIN.data(), true);
        return !set_found ? SpotSearch::no_set : found ? SpotSearch::found : SpotSearch::no_triangle;
      };
      GAUSS1(r.c, ndime, set, npo.COORIN.data(), angles ? npo.EULANG.data() : nullptr, search);
      check_requests(r.c, set);
      return true;
    }
    case FamilyTask::lumass:
      if (set.NNODE == 2) {
        r.lumped_mass([&](std::ostream& os, double& total) {
          LUMAS1(ndime, ndofn, set, t.mat, npo.MASNOD.data(), iwrit, total, os);
        });
      }
      return true;
    case FamilyTask::outdyn:
      OUTDY1(r.c, set, ndime, r.history_due(), r.results_due(), iwrit, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::resvpl: {
      const double dt = r.a.dt != nullptr ? *r.a.dt : 0.0;
      const int bad = RESVP1(ndime, ndofn, neulr, set, t.mat, npo.DOFCOD.data(), npo.COORCU.data(),
                             npo.NODSYS.data(), npo.EQVEL.data(), npo.MASNOD.data(), dt, npo.RESNOD.data());
      if (bad >= 0) {
        std::ostream& log = r.c.log != nullptr ? *r.c.log : *r.c.console;
        log << " The lower triangle of spot weld " << set.elems[static_cast<std::size_t>(bad)].NUMEL << " of set "
            << set.SNAME << " has collapsed\n";
        if (!log) RUNEN2(r.c, "");
        r.stop();
      }
      return true;
    }
    default:
      return set_routine_work(r, set, kSpotRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEMT1, 1, ele01, spot_work)

}  // namespace tarsk
