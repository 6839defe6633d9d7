#pragma once
// What the rotation-free shell families (LBST, NBST, BSQ) answer alike for one set in their
// task dispatchers (ELEM14, ELEM13, ELEM25): the release of the translations, the renumbering,
// the contact surface, the connectivity, and the tasks that call the family's own routine
// (RESVnn, MASEnn, OUTDnn, LUMAnn, DELTnn, DUMPnn) with the run's data. Own nodes come first
// in an element's lnods; KOwn is 3 (triangles) or 4 (quadrilaterals).
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "run/family_frame.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// "NEW   " (after the family's patch search): the translations of the set's own nodes are
// released where the first is fixed still.
template <int KOwn, class Set>
void shell_release_dofs(Tarsk& t, const Set& set) {
  FArray<int>& dofcod = t.npo.DOFCOD;
  for (const auto& e : set.elems)
    for (int k = 0; k < KOwn; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n < 1 || dofcod(1, n) != 1) continue;
      for (int d = 1; d <= 3; ++d) dofcod(d, n) = 0;
    }
}

// "UPDLON": new node numbers of the own nodes; an element that lost an own node leaves the
// set, and then forget_patch(set) clears the neighbours (built again with the start values);
// otherwise the far nodes of the patches and of the branching sides are renumbered. Tables of the dropped
// elements stay in the pool unused until the set is read again.
template <int KOwn, class Set, class Forget>
void shell_renumber(Set& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number,
                    Forget&& forget_patch) {
  using Elem = typename decltype(set.elems)::value_type;
  auto renumber = [&](int n) {
    return n >= 1 && n <= static_cast<int>(old_labels.size()) ? new_number(old_labels[static_cast<std::size_t>(n - 1)])
                                                              : 0;
  };
  std::vector<Elem> kept;
  kept.reserve(set.elems.size());
  bool dropped = false;
  for (Elem e : set.elems) {
    bool lost = false;
    for (int k = 0; k < KOwn && !lost; ++k) {
      const int n = renumber(e.lnods[static_cast<std::size_t>(k)]);
      if (n < 1) lost = true;
      e.lnods[static_cast<std::size_t>(k)] = n;
    }
    if (lost) {
      dropped = true;
      continue;
    }
    kept.push_back(e);
  }
  set.elems = std::move(kept);
  if (dropped) {
    set.NELEM = static_cast<int>(set.elems.size());
    set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
    forget_patch(set);
    set.start_done = false;
    set.req_pos.clear();
    set.proj_start.clear();
    return;
  }
  for (Elem& e : set.elems)
    for (std::size_t k = KOwn; k < e.lnods.size(); ++k)
      if (e.lnods[k] > 0) e.lnods[k] = renumber(e.lnods[k]);
  // Labels keep their order under renumbering, so a branching side keeps its lower node first
  // and every member its sense.
  if constexpr (requires { set.branches; })
    for (auto& br : set.branches)
      for (int& n : br.lnods) n = n < 0 ? -renumber(-n) : renumber(n);
}

// "SURFAC": one segment per element, its own nodes (a triangle's third repeated).
template <int KOwn, class Set>
void shell_surface(const Set& set, SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  for (const auto& e : set.elems) {
    SEGMENT_REC g;
    g.n = {e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[KOwn - 1], 0};
    ADD_SEG(g, surface.segs);
  }
  surface.NSEG = set.NELEM;
}

// "SLNODS": the own nodes of every element (KOwn, NELEM), by internal number.
template <int KOwn, class Set>
void shell_connectivity(FamilyRun& r, const Set& set) {
  if (r.a.conn == nullptr) return;
  FArray<int>& conn = *r.a.conn;
  if (conn.extent(1) != KOwn || conn.extent(2) != set.NELEM || !conn.allocated()) conn.allocate(KOwn, set.NELEM);
  for (int k = 1; k <= set.NELEM; ++k)
    for (int j = 1; j <= KOwn; ++j)
      conn(j, k) = set.elems[static_cast<std::size_t>(k - 1)].lnods[static_cast<std::size_t>(j - 1)];
}

// The family's routines the shared answers call.
template <class Set>
struct ShellRoutines {
  void (*release)(Tarsk&, Set&);               // "NEW   ", "NSTRA1", "NSTRA2"
  void (*renumber)(Set&, const std::vector<int>&, const std::function<int(int)>&);  // "UPDLON"
  void (*forces)(Tarsk&, Set&, double, int&);  // "RESVPL"
  void (*mesh)(C_INPUT&, Set&, const MAT_DBA&, veldran::RecordWriter&, const HistoryOpener&);  // "WRTPOS"
  void (*results)(C_INPUT&, Set&, const MAT_DBA&, bool, bool, int, double, veldran::RecordWriter&,
                  veldran::RecordWriter*);                                    // "OUTDYN"
  void (*mass)(const Set&, const MAT_DBA&, FArray<double>&, double&);         // "LUMASS"
  int (*increment)(const Set&, const MAT_DBA&, double, const double*, double&);  // "INCDLT"
  void (*dump)(C_INPUT&, const Set&, const MAT_DBA&, veldran::RecordWriter&);    // "DUMPIN"
};

// The tasks answered alike or through the family's routines F ("SURFAC" by the KOwn own
// nodes); false for any other task.
template <int KOwn, class Set>
bool shell_routine_work(FamilyRun& r, Set& set, const ShellRoutines<Set>& f) {
  Tarsk& t = r.t;
  switch (r.task) {
    case FamilyTask::new_strategy:
      f.release(t, set);
      return true;
    case FamilyTask::updlon:
      f.renumber(set, r.old_labels(), r.new_number());
      return true;
    case FamilyTask::surfac:
      shell_surface<KOwn>(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::resvpl: {
      int istop = r.a.istop != nullptr ? *r.a.istop : 0;
      f.forces(t, set, r.a.time, istop);
      if (r.a.istop != nullptr) *r.a.istop = istop;
      return true;
    }
    case FamilyTask::wrtpos:
      f.mesh(r.c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      f.results(r.c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
                r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::lumass: {
      double total = 0.0;
      f.mass(set, t.mat, t.npo.MASNOD, total);
      r.add_mass(total);
      return true;
    }
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, f.increment(set, t.mat, t.ctrl.MSCALE, t.npo.COORCU.data(), *r.a.dt));
      return true;
    case FamilyTask::dumpin:
      f.dump(r.c, set, t.mat, r.restart_file());
      return true;
    default:
      return false;
  }
}

}  // namespace tarsk
