#pragma once
// What the shells with rotations (SHELQ, SHELT) answer alike for one set in their task
// dispatchers (ELEMT6, ELEMT7): the renumbering, and the tasks that call the family's own
// routine (GAUSSn, LUMASn, OUTDYn, MASELn, CODELn, DUMP0n) with the run's data, their
// listing sent on and their error raising the stop flag.
#include <cstddef>
#include <iosfwd>
#include <sstream>
#include <string>

#include "input/fatal_stops.hpp"
#include "run/family_frame.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// "UPDLON": the first NODES nodes of every element in the new numbering (a 0, no neighbour,
// stays); a node that no longer exists stops the run with MESSAGE.
template <class Set>
void rotation_renumber(FamilyRun& r, Set& set, int nodes, const char* message) {
  const std::vector<int>& old = r.old_labels();
  const auto chnode = r.new_number();
  for (auto& e : set.elems)
    for (int a = 0; a < nodes; ++a) {
      int& n = e.LNODS[static_cast<std::size_t>(a)];
      if (n == 0) continue;
      const int m = n >= 1 && n <= static_cast<int>(old.size()) ? chnode(old[static_cast<std::size_t>(n - 1)]) : 0;
      if (m < 1) RUNEND(r.c, message);
      n = m;
    }
}

// The family's routines the shared answers call.
template <class Set>
struct RotationRoutines {
  void (*start)(C_INPUT&, Set&, const FArray<double>&, const FArray<double>&, int&, std::ostream&);  // "GAUSSC"
  double (*mass)(const Set&, const MAT_DBA&, const FArray<double>&, FArray<double>&, int, std::ostream&);  // "LUMASS"
  void (*results)(Tarsk&, const Set&, bool, bool, int, double, veldran::RecordWriter&,
                  veldran::RecordWriter*);                                              // "OUTDYN"
  void (*mesh)(C_INPUT&, Set&, veldran::RecordWriter&, const HistoryOpener&);           // "WRTPOS"
  int (*increment)(const Set&, const MAT_DBA&, double&, const FArray<double>&, double);  // "INCDLT"
  void (*dump)(Tarsk&, const Set&, veldran::RecordWriter&);                              // "DUMPIN"
};

// The tasks answered through the family's routines F; false for any other task.
template <class Set>
bool rotation_routine_work(FamilyRun& r, Set& set, const RotationRoutines<Set>& f) {
  Tarsk& t = r.t;
  NPO_DB& npo = t.npo;
  switch (r.task) {
    case FamilyTask::gaussc: {
      std::ostringstream os;
      int ierr = 0;
      f.start(r.c, set, npo.COORIN, npo.EULANG, ierr, os);
      r.listing(os.str());
      if (ierr != 0) r.stop();
      return true;
    }
    case FamilyTask::lumass: {
      std::ostringstream os;
      const double total = f.mass(set, t.mat, npo.COORIN, npo.MASNOD, t.outp.IWRIT, os);
      r.listing(os.str());
      r.add_mass(total);
      return true;
    }
    case FamilyTask::outdyn:
      f.results(t, set, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
                r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::wrtpos:
      f.mesh(r.c, set, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, f.increment(set, t.mat, *r.a.dt, npo.COORCU, t.ctrl.MSCALE));
      return true;
    case FamilyTask::dumpin:
      f.dump(t, set, r.restart_file());
      return true;
    default:
      return false;
  }
}

}  // namespace tarsk
