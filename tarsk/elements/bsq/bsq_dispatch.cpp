// ELEM25: the tasks of the run driver for every BSQ set.
#include <string>

#include "driver/tarsk.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "model/geometry_reader.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

struct BsqFamily {
  static constexpr int kTypeCode = 25;
  static ELE25_DB& db(Tarsk& t) { return t.ele25; }
  static bool work(FamilyRun& r, ELE25_SET& set);
};

// Neighbour search when needed, then the release of the translations of the set's nodes.
void ACVD25(Tarsk& t, ELE25_SET& set) {
  NGHB25(set);
  FArray<int>& dofcod = t.npo.DOFCOD;
  for (const ELE25_ELM& e : set.elems)
    for (int k = 0; k < 4; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n < 1 || dofcod(1, n) != 1) continue;
      for (int d = 1; d <= 3; ++d) dofcod(d, n) = 0;
    }
}

// New node numbers; an element that lost a node leaves the set, and the neighbours and the
// start values are built again when any did.
void UPDL25(ELE25_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  auto renumber = [&](int n) { return n >= 1 && n <= static_cast<int>(old_labels.size()) ? new_number(old_labels[static_cast<std::size_t>(n - 1)]) : 0; };
  std::vector<ELE25_ELM> kept;
  kept.reserve(set.elems.size());
  bool dropped = false;
  for (ELE25_ELM e : set.elems) {
    bool lost = false;
    for (int k = 0; k < 4 && !lost; ++k) {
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
    // Tables of the dropped elements stay in the pool unused until the set is read again.
    set.NELEM = static_cast<int>(set.elems.size());
    set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
    set.patch_done = false;
    set.start_done = false;
    set.req_pos.clear();
    set.proj_start.clear();
    bsq_clear_patch(set);
    return;
  }
  for (ELE25_ELM& e : set.elems)
    for (int k = 4; k < 12; ++k)
      if (e.lnods[static_cast<std::size_t>(k)] > 0) e.lnods[static_cast<std::size_t>(k)] = renumber(e.lnods[static_cast<std::size_t>(k)]);
  // Labels keep their order under renumbering, so a branching side keeps its lower node first
  // and every member its sense.
  for (ELE25_BRANCH& br : set.branches)
    for (int& n : br.lnods) n = n < 0 ? -renumber(-n) : renumber(n);
}

// One segment per element: its four corners.
void SURF25(const ELE25_SET& set, SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  for (const ELE25_ELM& e : set.elems) {
    SEGMENT_REC g;
    g.n = {e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[3], 0};
    ADD_SEG(g, surface.segs);
  }
  surface.NSEG = set.NELEM;
}

bool BsqFamily::work(FamilyRun& r, ELE25_SET& set) {
  Tarsk& t = r.t;
  switch (r.task) {
    case FamilyTask::new_strategy:
      ACVD25(t, set);
      return true;
    case FamilyTask::updlon:
      UPDL25(set, r.old_labels(), r.new_number());
      return true;
    case FamilyTask::gaussc:
      set.elem_res.assign(10 * set.elems.size(), 0.0);
      GAUS25(t, set);
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::surfac:
      SURF25(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::slnods:
      if (r.a.conn != nullptr) {
        FArray<int>& conn = *r.a.conn;
        if (conn.extent(1) != 4 || conn.extent(2) != set.NELEM || !conn.allocated()) conn.allocate(4, set.NELEM);
        for (int k = 1; k <= set.NELEM; ++k)
          for (int j = 1; j <= 4; ++j) conn(j, k) = set.elems[static_cast<std::size_t>(k - 1)].lnods[static_cast<std::size_t>(j - 1)];
      }
      return true;
    case FamilyTask::resvpl: {
      int istop = r.a.istop != nullptr ? *r.a.istop : 0;
      RESV25(t, set, r.a.time, istop);
      if (r.a.istop != nullptr) *r.a.istop = istop;
      return true;
    }
    case FamilyTask::wrtpos:
      MASE25(r.c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::outdyn:
      OUTD25(r.c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::lumass: {
      double total = 0.0;
      LUMA25(set, t.mat, t.npo.MASNOD, total);
      r.add_mass(total);
      return true;
    }
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, DELT25(set, t.mat, t.ctrl.MSCALE, t.npo.COORCU.data(), *r.a.dt));
      return true;
    case FamilyTask::dumpin:
      DUMP25(r.c, set, t.mat, r.restart_file());
      return true;
    default:
      return false;
  }
}

}  // namespace

void ELEM25(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<BsqFamily>(t, task, name, a);
}

}  // namespace tarsk
