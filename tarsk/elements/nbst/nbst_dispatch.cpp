// ELEM13: the tasks of the run driver for every NBST set.
#include <string>

#include "driver/tarsk.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

namespace {

struct NbstFamily {
  static constexpr int kTypeCode = 13;
  static ELE13_DB& db(Tarsk& t) { return t.ele13; }
  static bool work(FamilyRun& r, ELE13_SET& set);
};

// Side table when needed, then the release of the translations of the set's nodes.
void ACVD13(Tarsk& t, ELE13_SET& set) {
  TOAR13(t.c_input, set);
  FArray<int>& dofcod = t.npo.DOFCOD;
  for (const ELE13_ELM& e : set.elems)
    for (int k = 0; k < 3; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n < 1 || dofcod(1, n) != 1) continue;
      for (int d = 1; d <= 3; ++d) dofcod(d, n) = 0;
    }
}

// New node numbers; an element that lost a node leaves the set, and the side table and the
// start values are built again when any did (internal variables kept).
void UPDL13(ELE13_SET& set, const std::vector<int>& old_labels, const std::function<int(int)>& new_number) {
  auto renumber = [&](int n) {
    return n >= 1 && n <= static_cast<int>(old_labels.size()) ? new_number(old_labels[static_cast<std::size_t>(n - 1)]) : 0;
  };
  std::vector<ELE13_ELM> kept;
  kept.reserve(set.elems.size());
  bool dropped = false;
  for (ELE13_ELM e : set.elems) {
    bool lost = false;
    for (int k = 0; k < 3 && !lost; ++k) {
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
  if (dropped) {
    // Tables of the dropped elements stay in the pool unused until the set is read again.
    set.elems = std::move(kept);
    set.NELEM = static_cast<int>(set.elems.size());
    set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
    nbst_clear_patch(set);
    set.start_done = false;
    set.req_pos.clear();
    set.proj_start.clear();
    return;
  }
  for (ELE13_ELM& e : set.elems)
    for (int k = 3; k < 6; ++k)
      if (e.lnods[static_cast<std::size_t>(k)] > 0) e.lnods[static_cast<std::size_t>(k)] = renumber(e.lnods[static_cast<std::size_t>(k)]);
  for (ELE13_BRANCH& br : set.branches)
    for (int& n : br.lnods) n = n < 0 ? -renumber(-n) : renumber(n);
}

// One segment per element: its three nodes, the third repeated.
void SURF13(const ELE13_SET& set, SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  for (const ELE13_ELM& e : set.elems) {
    SEGMENT_REC g;
    g.n = {e.lnods[0], e.lnods[1], e.lnods[2], e.lnods[2], 0};
    ADD_SEG(g, surface.segs);
  }
  surface.NSEG = set.NELEM;
}

// The boundary of the set: the sides that belong to one element only.
void BOUN13(const ELE13_SET& set, SURFACE_REC& surface) {
  FArray<int> conn;
  conn.allocate(3, std::max(set.NELEM, 1));
  for (int k = 1; k <= set.NELEM; ++k)
    for (int j = 1; j <= 3; ++j) conn(j, k) = set.elems[static_cast<std::size_t>(k - 1)].lnods[static_cast<std::size_t>(j - 1)];
  SURF03(surface, conn, 3, set.NELEM);
}

bool NbstFamily::work(FamilyRun& r, ELE13_SET& set) {
  Tarsk& t = r.t;
  switch (r.task) {
    case FamilyTask::gaussc:
      GAUS13(t, set);
      return true;
    case FamilyTask::lumass: {
      double total = 0.0;
      LUMA13(set, t.mat, t.npo.MASNOD, total);
      r.add_mass(total);
      return true;
    }
    case FamilyTask::slumas:
      SLUM13(set, t.mat, t.npo.COORIN.data(), t.ctrl.DTSCAL, t.stat.FMASS);
      return true;
    case FamilyTask::new_strategy:
      ACVD13(t, set);
      return true;
    case FamilyTask::updlon:
      UPDL13(set, r.old_labels(), r.new_number());
      return true;
    case FamilyTask::outdyn:
      OUTD13(r.c, set, t.mat, r.history_due(), r.results_due(), t.outp.IWRIT, r.a.time, r.results_file(),
             r.history_file(set.NREQS, set.HUNIT));
      return true;
    case FamilyTask::resvpl: {
      int istop = r.a.istop != nullptr ? *r.a.istop : 0;
      RESV13(t, set, r.a.time, istop);
      if (r.a.istop != nullptr) *r.a.istop = istop;
      return true;
    }
    case FamilyTask::dumpin:
      DUMP13(r.c, set, t.mat, r.restart_file());
      return true;
    case FamilyTask::wrtpos:
      MASE13(r.c, set, t.mat, r.mesh_file(), r.history_opener());
      return true;
    case FamilyTask::incdlt:
      if (r.a.dt) r.check_increment(set, DELT13(set, t.mat, t.ctrl.MSCALE, t.npo.COORCU.data(), *r.a.dt));
      return true;
    case FamilyTask::search:
      return true;
    case FamilyTask::surfac:
      SURF13(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::bounda:
      BOUN13(set, t.surf.CURRENT_SURFACE);
      return true;
    case FamilyTask::nodset:
      if (r.a.nodes) NODS13(set, t.npo.LABEL.data(), t.npo.LABEL.size(), *r.a.nodes);
      return true;
    case FamilyTask::inigau:
      INIG13(t, set, t.outp.IWRIT);
      return true;
    default:
      return false;
  }
}

}  // namespace

void ELEM13(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a) {
  family_entry<NbstFamily>(t, task, name, a);
}

}  // namespace tarsk
