#pragma once
// What the solid families (SOLAG, PRISM, TETRA) answer alike for one set in their task
// dispatchers: the selective mass scaling found by the set's name, the stop on a
// non-positive time increment, the end of the force pass, the renumbering, the node table
// of "SLNODS".
// Each family keeps its own routine names in the messages.
#include <cstddef>
#include <ostream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/family_frame.hpp"
#include "elements/solag/solag_forces.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "input/fatal_stops.hpp"

namespace tarsk {

// The selective mass scaling of a set, found by its name.
template <class Set>
Solag18Scaling solid_scaling(const Tarsk& t, const Set& set) {
  Solag18Scaling s;
  s.found = sms_set_of(t.sms, set.SNAME, s.alpha, s.thlay);
  return s;
}

// "INCDLT": bad is the element the family's increment routine found without a positive
// critical increment (0 when none); it stops the run naming the routine and the set.
template <class Set>
void solid_increment_stop(C_INPUT& c, const Set& set, int bad, const char* routine) {
  if (bad != 0)
    RUNEND(c, std::string(routine) + ": the critical time increment of element " + std::to_string(bad) + " of set " +
                  set.SNAME + " is not positive");
}

// "RESVPL": after the force pass over the set. A refused section stops the run naming the
// routine; changed states are left for the state update; a failed log write stops the run;
// with measure_stop, a failed strain measure stops the run with that text; a broken-off
// pass raises the run's stop flag.
template <class Set>
void solid_pass_end(FamilyRun& r, const Set& set, const Solag18Pass& pass, const std::ostream& log, const char* routine,
                    const char* measure_stop = nullptr) {
  if (pass.refused != nullptr)
    RUNEND(r.c, std::string(routine) + ": section " + std::to_string(pass.refused_secno) + " of set " + set.SNAME + ": " +
                    pass.refused);
  if (pass.pending) r.t.stat.STATE_PENDING = true;
  if (!log) RUNEN2(r.c, "");
  if (measure_stop != nullptr && pass.measure) RUNEN3(r.c, measure_stop);
  if (pass.istop != 0) r.stop();
}

// "UPDLON": the set's nodes in the new numbering; a node that no longer exists stops the run
// naming the routine and the element.
template <class Set>
void solid_renumber_stop(FamilyRun& r, Set& set, const char* routine, const char* kind) {
  const int lost = solid_renumber(set, r.old_labels(), r.new_number());
  if (lost != 0)
    RUNEND(r.c, std::string(routine) + ": a node of " + kind + " element " + std::to_string(lost) + " no longer exists");
}

// "SLNODS": the set's connectivity (kNodes, NELEM) by internal node numbers.
template <int kNodes, class Set>
void solid_connectivity(FamilyRun& r, const Set& set) {
  if (!r.a.conn) return;
  r.a.conn->allocate(kNodes, set.NELEM);
  for (int e = 1; e <= set.NELEM; ++e)
    for (int n = 1; n <= kNodes; ++n)
      (*r.a.conn)(n, e) = set.elems[static_cast<std::size_t>(e - 1)].LNODS[static_cast<std::size_t>(n - 1)];
}

// The tasks that only call a routine of a solid family (SOLAG, PRISM): lumped masses
// ("LUMASS"), fictitious masses ("SLUMAS"), the stable increment ("INCDLT", stopping the run
// with the routine's name INCREMENT_NAME), restart records ("DUMPIN"), mesh block
// ("WRTPOS"), results and history ("OUTDYN"), boundary faces ("SURFAC", "BOUNDA").
template <class Set>
struct SolidRoutines {
  double (*mass)(const Set&, const MAT_DBA&, const double* coord0, double* emass, int ldm, std::ostream& console);
  void (*scaled_mass)(const Set&, const MAT_DBA&, const double* coord, double dtscal, const Solag18Scaling&,
                      double* smass, int ldm, std::ostream& console);
  int (*increment)(const Set&, const MAT_DBA&, const double* coord, double mscale, const Solag18Scaling&,
                   double& dtmin);
  const char* increment_name;
  void (*dump)(C_INPUT&, const Set&, veldran::RecordWriter&);
  void (*mesh)(C_INPUT&, Set&, const MAT_DBA&, veldran::RecordWriter&, const HistoryOpener&);
  void (*results)(C_INPUT&, const Set&, const MAT_DBA&, bool histnow, bool resnow, int iwrit, double time,
                  veldran::RecordWriter& f16, veldran::RecordWriter* hist);
  void (*surface)(const Set&, SURFACE_REC&);
};

// The answers of SolidRoutines for one set of NODES-node elements, with "SEARCH" (nothing to
// do) and "SLNODS"; false for any other task.
template <int Nodes, class Set>
bool solid_routine_work(FamilyRun& r, Set& set, const SolidRoutines<Set>& f) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  switch (r.task) {
    case FamilyTask::lumass:
      r.add_mass(f.mass(set, t.mat, t.npo.COORIN.data(), t.npo.MASNOD.data(), t.ctrl.NDOFN, *c.console));
      return true;
    case FamilyTask::slumas:
      f.scaled_mass(set, t.mat, t.npo.COORCU.data(), t.ctrl.DTSCAL, solid_scaling(t, set), t.stat.FMASS.data(),
                    t.stat.FMASS.extent(1), *c.console);
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) {
        const int bad = f.increment(set, t.mat, t.npo.COORCU.data(), t.ctrl.MSCALE, solid_scaling(t, set), *r.a.dt);
        solid_increment_stop(c, set, bad, f.increment_name);
      }
      return true;
    case FamilyTask::dumpin:
      f.dump(c, set, r.restart_file());
      return true;
    case FamilyTask::wrtpos:
      f.mesh(c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      f.results(c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
                r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::surfac:
    case FamilyTask::bounda:
      f.surface(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      solid_connectivity<Nodes>(r, set);
      return true;
    default:
      return false;
  }
}

}  // namespace tarsk
