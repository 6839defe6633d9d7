// ELEM04: the tasks of the run driver for the TETRA sets and the node tables of the
// node-averaged ones.
#include <sstream>
#include <string>

#include "elements/solid_sets/solid_answers.hpp"
#include "elements/solid_sets/solid_forces.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

void tetra_nodes_ready(Tarsk& t) {
  ELE04_DB& db = t.ele04;
  if (db.AVERAGED_SETS && !db.nodes.built)
    tetra_build_nodes(db, t.mat, t.npo.LABEL.data(), static_cast<int>(t.npo.LABEL.size()), t.npo.COORIN.data());
}

bool tetra_work(FamilyRun& r, ELE04_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  switch (r.task) {
    case FamilyTask::gaussc: {
      const int bad = GAUS04(set, t.npo.COORIN.data());
      if (bad >= 0) {
        const ELE04_ELM& e = set.elems[static_cast<std::size_t>(bad)];
        std::ostream& log = c.log != nullptr ? *c.log : *c.console;
        log << "ERROR: VOLUME <= 0 \n";
        for (int n : e.LNODS)
          for (int i = 1; i <= 3; ++i) log << fixfmt::E(15, 5, t.npo.COORIN(i, n)) << (i == 3 ? "\n" : "");
        RUNEND(c, "AXEP04: WRONG ELEMENT DEFINITION   ");
      }
      return true;
    }
    case FamilyTask::lumass: {
      const double mass = LUMA04(set, t.mat, t.npo.MASNOD.data(), t.ctrl.NDOFN);
      r.listing("\n\n  total mass for TETRA element :" + fixfmt::E(15, 7, mass) + "\n");
      r.add_mass(mass);
      return true;
    }
    case FamilyTask::incdlt:
      if (r.a.dt) {
        const int bad = DELT04(set, t.mat, t.npo.COORCU.data(), t.ctrl.MSCALE, *r.a.dt);
        solid_increment_stop(c, set, bad, "DELT04");
      }
      return true;
    case FamilyTask::resvpl:
      if (set.NODAVG) {
        RESV04E(set, t.ele04, t.npo.COORCU.data(), t.npo.RESNOD.data(), t.ctrl.NDOFN);
        return true;
      }
      t.ele04.work.green_orthotropic = true;
      // The strain measure's stop keeps the text of the wedge's routine.
      solid_force_answer(r, set, t.ele04.work, solid_forces<ELE04_SET>, "RESV04", "RESV16: negative eigenvalues of U^2");
      return true;
    case FamilyTask::dumpin:
      DUMP04(c, t.ele04, set, r.restart_file());
      return true;
    case FamilyTask::wrtpos:
      MASE04(c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      OUTD04(c, t.ele04, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    default:
      return solid_set_work(r, set, "UPDL04", "TETRA");
  }
}

}  // namespace

void ELEM04(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  ELE04_DB& db = t.ele04;
  if (db.sets.empty()) return;
  const FamilyTask k = decode_family_task(task);
  if (db.AVERAGED_SETS) {
    switch (k) {
      case FamilyTask::new_strategy:
      case FamilyTask::updlon:
        // The node numbers may change: the nodes' states are kept by label until the rebuild.
        tetra_release_nodes(db);
        break;
      case FamilyTask::resvpl: {
        tetra_nodes_ready(t);
        Tetra04Pass pass;
        C_INPUT& c = t.c_input;
        std::ostream& log = c.log != nullptr ? *c.log : *c.console;
        RESV04N(db, t.mat, t.npo.COORCU.data(), t.npo.RESNOD.data(), t.ctrl.NDOFN, a.time, t.stat.STATE_UPDATE, pass, c,
                log);
        if (pass.pending) t.stat.STATE_PENDING = true;
        if (!log) RUNEN2(c, "");
        if (pass.failed != 0) RUNEN3(c, "RESV04: negative eigenvalues of U^2");
        if (pass.istop != 0 && a.istop != nullptr) *a.istop = 1;
        break;
      }
      case FamilyTask::outdyn:
      case FamilyTask::dumpin:
        tetra_nodes_ready(t);
        break;
      default:
        break;
    }
  }
  family_entry<FamilyOf<4, &Tarsk::ele04_state, tetra_work>>(t, task, name, a);
  // The start values may have changed the volumes and gradients: the tables are built again,
  // the nodes' states going through the rebuild by label (tables built since the last
  // release, by an output or a dump of a later strategy, hold them).
  if (db.AVERAGED_SETS && k == FamilyTask::gaussc)
    tetra_build_nodes(db, t.mat, t.npo.LABEL.data(), static_cast<int>(t.npo.LABEL.size()), t.npo.COORIN.data());
}

}  // namespace tarsk
