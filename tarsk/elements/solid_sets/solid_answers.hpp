#pragma once
// What the solid families (SOLAG, PRISM, TETRA) answer alike for one set in their task
// dispatchers: the selective mass scaling found by the set's name, the stop on a
// non-positive time increment, the force pass and its end, the renumbering, the node lists
// of "NODSET" and "SLNODS".
// Each family keeps its own routine names in the messages.
#include <cstddef>
#include <ostream>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/solid_sets/solid_elements.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "input/fatal_stops.hpp"
#include "run/family_frame.hpp"
#include "run/tarsk.hpp"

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

// "RESVPL": the set's internal forces by FORCES (the force pass of the solids, or the family's
// routine around it) with the family's pass work, then solid_pass_end (ROUTINE and
// MEASURE_STOP as there).
template <class Set>
void solid_force_answer(FamilyRun& r, Set& set, Solag18Work& work,
                        void (*forces)(Set&, const MAT_DBA&, Solag18Work&, const double* coord, double* forces,
                                       int ldf, double time, bool state_update, Solag18Pass&, C_INPUT&,
                                       std::ostream& log),
                        const char* routine, const char* measure_stop = nullptr) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  Solag18Pass pass;
  std::ostream& log = c.log != nullptr ? *c.log : *c.console;
  forces(set, t.mat, work, t.npo.COORCU.data(), t.npo.RESNOD.data(), t.ctrl.NDOFN, r.a.time, t.stat.STATE_UPDATE, pass,
         c, log);
  solid_pass_end(r, set, pass, log, routine, measure_stop);
}

// What every solid family answers alike for one set: the release of its dofs ("NEW   ",
// "NSTRA1", "NSTRA2") and its nodes in the new numbering ("UPDLON", a lost node stopping the
// run naming RENUMBER_ROUTINE and KIND); false for any other task.
template <class Set>
bool solid_set_work(FamilyRun& r, Set& set, const char* renumber_routine, const char* kind) {
  switch (r.task) {
    case FamilyTask::new_strategy:
      solid_release_dofs(set, r.t.npo.DOFCOD.data(), r.t.ctrl.NDOFN);
      return true;
    case FamilyTask::updlon:
      solid_renumber_stop(r, set, renumber_routine, kind);
      return true;
    default:
      return false;
  }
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
  const char* renumber_name;  // the renumbering routine, named with KIND by its stop
  const char* kind;
};

// The answers of SolidRoutines for one set of NODES-node elements, with its node labels
// ("NODSET"), "SEARCH" (nothing to do), its connectivity ("SLNODS") and the answers of
// solid_set_work; false for any other task.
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
    case FamilyTask::nodset:
      if (r.a.nodes) set_node_labels(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::slnods:
      solid_connectivity<Nodes>(r, set);
      return true;
    default:
      return solid_set_work(r, set, f.renumber_name, f.kind);
  }
}

}  // namespace tarsk
