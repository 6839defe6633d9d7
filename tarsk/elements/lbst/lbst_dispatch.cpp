// ELEM14: the tasks of the run driver for every LBST set.
#include <string>

#include "driver/tarsk.hpp"
#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "input/fatal_stops.hpp"
#include "model/geometry_reader.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

struct LbstFamily {
  static constexpr int kTypeCode = 14;
  static ELE14_DB& db(Tarsk& t) { return t.ele14; }
  static bool work(FamilyRun& r, ELE14_SET& set);
};

// Patch search when needed, then the release of the translations of the set's nodes.
void ACVD14(Tarsk& t, ELE14_SET& set) {
  NGHB14(t, set, t.outp.IWRIT);
  FArray<int>& dofcod = t.npo.DOFCOD;
  for (const ELE14_ELM& e : set.elems)
    for (int k = 0; k < 3; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n < 1 || dofcod(1, n) != 1) continue;
      for (int d = 1; d <= 3; ++d) dofcod(d, n) = 0;
    }
}

}  // namespace

void UPDL14(ELE14_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  lbst_lane_drop(set);  // node numbers change, elements may leave
  auto renumber = [&](int n) { return n >= 1 && n <= static_cast<int>(old_labels.size()) ? new_number(old_labels[static_cast<std::size_t>(n - 1)]) : 0; };
  std::vector<ELE14_ELM> kept;
  kept.reserve(set.elems.size());
  bool dropped = false;
  for (ELE14_ELM e : set.elems) {
    bool lost = false;
    for (int k = 0; k < 3 && !lost; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)] == 0 ? 0 : renumber(e.lnods[static_cast<std::size_t>(k)]);
      if (n < 1) lost = true;
      e.lnods[static_cast<std::size_t>(k)] = n;
    }
    if (lost) {
      dropped = true;
      continue;
    }
    kept.push_back(e);
  }
  if (dropped) {
    // Tables of the dropped elements stay in the pool unused until the set is read again.
    set.elems = std::move(kept);
    set.NELEM = static_cast<int>(set.elems.size());
    set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
    for (ELE14_ELM& e : set.elems) {
      e.lnods[3] = e.lnods[4] = e.lnods[5] = 0;
      e.lside = {0, 0, 0};
    }
    set.patch_done = false;
    set.start_done = false;
    set.proj_start.clear();
    set.req_pos.clear();
    return;
  }
  for (ELE14_ELM& e : set.elems)
    for (int k = 3; k < 6; ++k)
      if (e.lnods[static_cast<std::size_t>(k)] != 0) e.lnods[static_cast<std::size_t>(k)] = renumber(e.lnods[static_cast<std::size_t>(k)]);
}

namespace {

// One segment per element: its own nodes, the third repeated.
void SURF14(const ELE14_SET& set, SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  for (const ELE14_ELM& e : set.elems) {
    SEGMENT_REC g;
    g.n = {e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[2], 0};
    ADD_SEG(g, surface.segs);
  }
  surface.NSEG = set.NELEM;
}

bool LbstFamily::work(FamilyRun& r, ELE14_SET& set) {
  Tarsk& t = r.t;
  // The other tasks read the elements' state from the records and the pool.
  if (r.task != FamilyTask::resvpl && r.task != FamilyTask::incdlt) lbst_lane_sync(set);
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVD14(t, set);
      return true;
    case FamilyTask::updlon:
      UPDL14(set, r.old_labels(), r.new_number());
      return true;
    case FamilyTask::gaussc:
      GAUS14(t, set);
      return true;
    case FamilyTask::surfac:
      SURF14(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::slnods:
      if (r.a.conn != nullptr) {
        FArray<int>& conn = *r.a.conn;
        if (conn.extent(1) != 3 || conn.extent(2) != set.NELEM || !conn.allocated()) conn.allocate(3, set.NELEM);
        for (int k = 1; k <= set.NELEM; ++k)
          for (int j = 1; j <= 3; ++j) conn(j, k) = set.elems[static_cast<std::size_t>(k - 1)].lnods[static_cast<std::size_t>(j - 1)];
      }
      return true;
    case FamilyTask::resvpl: {
      int istop = r.a.istop != nullptr ? *r.a.istop : 0;
      RESV14(t, set, r.a.time, istop);
      if (r.a.istop != nullptr) *r.a.istop = istop;
      return true;
    }
    case FamilyTask::wrtpos:
      MASE14(r.c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      OUTD14(r.c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::lumass: {
      double total = 0.0;
      LUMA14(set, t.mat, t.npo.MASNOD, total);
      r.add_mass(total);
      return true;
    }
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, DELT14(set, t.mat, t.ctrl.MSCALE, t.npo.COORCU.data(), *r.a.dt));
      return true;
    case FamilyTask::dumpin:
      DUMP14(r.c, set, t.mat, r.restart_file());
      return true;
    case FamilyTask::inigau:
      INIG14(t, set, t.outp.IWRIT);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS14(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::secdat:
      if (r.a.sections) SECD14(set, *r.a.sections);
      return true;
    case FamilyTask::export_set:
      if (r.a.exp) EXPO14(t, set, r.a.exp->mode, r.a.exp->ascii ? r.a.exp->text : nullptr, r.a.exp->ascii ? nullptr : r.a.exp->bin);
      return true;
    default:
      return false;
  }
}

}  // namespace

void ELEM14(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<LbstFamily>(t, task, name, a);
}

}  // namespace tarsk
