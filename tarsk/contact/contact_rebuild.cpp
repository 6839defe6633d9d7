// Contact surfaces after a change of mesh: each surface rebuilt from its element set or
// renumbered node by node, its dependent arrays rebuilt, the slave arrays of its pairs
// resized and the friction work carried over to the new numbering.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "contact/contact_upkeep.hpp"
#include "run/cont4_db.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// The new internal number of the node numbered N before the change, 0 when it is gone.
int renumbered(Tarsk& t, int n) {
  const FArray<int>& old = t.npo.OLDLAB;
  if (n < 1 || n > old.extent(1)) return 0;
  return CHNODE(t, old(n));
}

// The faces of the element set NAME as triangles; false when no family holds such a set or
// its faces are single nodes (a node list, renumbered instead).
bool set_triangles(Tarsk& t, const std::string& name, FArray<int>& tris, int& count) {
  SURFACE_REC& cur = t.surf.CURRENT_SURFACE;
  bool found = cont4_set_faces(t, name);
  if (found && !cur.segs.empty() && cur.segs.back().n[1] == 0) found = false;
  count = 0;
  if (found) STORE_SEGS(cur.segs, tris, 3, &count);
  DALLOC_SRF(cur);
  return found;
}

// Node list of the first NSEGM segments of LNODS, ascending (room for 3 NSEGM nodes).
void nodes_of_segments(int npoin, int nsegm, const FArray<int>& lnods, FArray<int>& nodes) {
  std::vector<int> list, added;
  list.reserve(static_cast<std::size_t>(3 * nsegm));
  std::vector<char> mark(static_cast<std::size_t>(npoin) + 1, 0);
  GETNOD(list, nsegm, lnods, mark, added);
  nodes.deallocate();
  if (list.empty()) return;
  nodes.allocate(static_cast<int>(list.size()));
  std::copy(list.begin(), list.end(), nodes.data());
}

// A copy of A (3, n) with rows 2 and 3 exchanged.
void swapped_rows(const FArray<int>& a, FArray<int>& b) {
  b.allocate(3, a.extent(2));
  for (int e = 1; e <= a.extent(2); ++e) {
    b(1, e) = a(1, e);
    b(2, e) = a(3, e);
    b(3, e) = a(2, e);
  }
}

}  // namespace

void UPNDC4(Tarsk& t, SURF4& s, bool& changed) {
  if (s.LNODS.allocated()) {
    std::vector<std::array<int, 3>> kept;
    for (int e = 1; e <= s.LNODS.extent(2); ++e) {
      const std::array<int, 3> n = {renumbered(t, s.LNODS(1, e)), renumbered(t, s.LNODS(2, e)),
                                    renumbered(t, s.LNODS(3, e))};
      if (n[0] > 0 && n[1] > 0 && n[2] > 0) kept.push_back(n);
    }
    const int count = static_cast<int>(kept.size());
    if (count < s.NSEGM) changed = true;
    s.NSEGM = count;
    s.LNODS.deallocate();
    if (count > 0) {
      s.LNODS.allocate(3, count);
      for (int e = 1; e <= count; ++e)
        for (int k = 1; k <= 3; ++k) s.LNODS(k, e) = kept[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k - 1)];
    }
  }
  if (s.NODES.allocated()) {
    std::vector<int> kept;
    for (int i = 1; i <= s.NODES.extent(1); ++i)
      if (const int n = renumbered(t, s.NODES(i)); n > 0) kept.push_back(n);
    const int count = static_cast<int>(kept.size());
    if (count < s.NCNOD) changed = true;
    s.NCNOD = count;
    s.NODES.deallocate();
    if (count > 0) {
      s.NODES.allocate(count);
      std::copy(kept.begin(), kept.end(), s.NODES.data());
    }
  }
}

void CHSUR4(Tarsk& t, SURF4& s, bool found, const FArray<int>& tris) {
  const int npoin = t.ctrl.NPOIN, nseg = s.NSEGM;
  if (s.NODES.allocated() && found) {
    nodes_of_segments(npoin, nseg, tris, s.NODES);
    s.NCNOD = s.NODES.extent(1);
  }
  if (s.LNODS.allocated() && found) {
    s.LNODS.deallocate();
    if (nseg > 0) {
      s.LNODS.allocate(3, nseg);
      std::copy(tris.data(), tris.data() + 3 * static_cast<std::size_t>(nseg), s.LNODS.data());
    }
  }
  const bool segments = nseg > 0 && s.LNODS.allocated();
  if (s.NEIGH.allocated()) {
    if (segments) MASTD4(nseg, s.LNODS, s.NEIGH, nullptr, nullptr);
    else s.NEIGH.deallocate();
  }
  if (s.LNODR.allocated()) {
    if (segments) swapped_rows(s.LNODS, s.LNODR);
    else s.LNODR.deallocate();
  }
  if (s.NEIGR.allocated()) {
    if (segments) swapped_rows(s.NEIGH, s.NEIGR);
    else s.NEIGR.deallocate();
  }
  if (s.CENTM.allocated()) {
    s.CENTM.deallocate();
    if (segments) s.CENTM.allocate(3, nseg);
  }
  // The centroids and their grid are computed again before the next search, and the lists
  // of a surface against itself (their nodes and segments are new, so are their sides).
  s.RECENT = true;
  s.grid.built = false;
  s.self.built = false;
  s.self.edge_a.clear();
  s.self.edge_first.clear();
  if (s.NODPOS.allocated()) {
    s.NODPOS.deallocate();
    if (segments) {
      s.NODPOS.allocate(npoin);
      for (int i = 1; i <= s.NCNOD; ++i) s.NODPOS(s.NODES(i)) = i;
    }
  }
  if (s.NNORM.allocated()) s.NNORM.allocate(3, s.NCNOD);
  // Curvature data of every curved surface on the current coordinates; a surface that keeps
  // no node list takes one from its segments for the computation.
  if (s.CURVED && segments) {
    if (!s.NODES.allocated()) {
      nodes_of_segments(npoin, nseg, s.LNODS, s.NODES);
      s.NCNOD = s.NODES.extent(1);
    }
    CURVE4(Cont4Coords{t.npo.COORCU.data(), t.ctrl.NDIME}, npoin, s);
  } else if (s.CURVA.allocated()) {
    s.CURVA.deallocate();
  }
  if (s.SNORM.allocated()) {
    s.SNORM.deallocate();
    if (segments) {
      s.SNORM.allocate(3, nseg);
      for (int e = 1; e <= nseg; ++e) s.SNORM(3, e) = 1.0;
    }
  }
  if (!s.IMCOD && !s.WRITE && !s.PRESUR) s.NSEGM = 0;
  if (s.ISCOD) {
    for (PAIR4& p : t.cont4.pairs) {
      if (p.SLAVE != s.NAME) continue;
      p.NSNODE = s.NCNOD;
      p.ISTATE.deallocate();
      p.RSTATE.deallocate();
      p.PRESN.deallocate();
      p.WRINK.deallocate();
      // A slave without nodes never acts again; its arrays stay empty, as the restart
      // section expects of a pair without slave nodes.
      if (s.NCNOD == 0) {
        p.END = 0.0;
        p.ISTATE.allocate(3, 0);
        p.RSTATE.allocate(3, 0);
        if (p.PRESS) p.PRESN.allocate(0);
        if (p.WRINKL) p.WRINK.allocate(0);
        continue;
      }
      p.ISTATE.allocate(3, s.NCNOD);
      p.RSTATE.allocate(3, s.NCNOD);
      p.INITED = false;
      if (p.PRESS) p.PRESN.allocate(s.NCNOD);
      if (p.WRINKL) {
        p.WRINK.allocate(s.NCNOD);
        p.WRINK.fill(1e9);
      }
    }
  }
  if (s.NSEGM == 0 && s.LNODS.allocated()) s.LNODS.deallocate();
}

void CUPDL4(Tarsk& t) {
  CONT4_DB& db = t.cont4;
  for (SURF4& s : db.surfs) {
    FArray<int> tris;
    int count = 0;
    bool changed = false;
    const bool found = set_triangles(t, s.NAME, tris, count);
    if (found) s.NSEGM = count;
    else UPNDC4(t, s, changed);
    CHSUR4(t, s, found, tris);
  }
  if (db.WEARIN) {
    FArray<double> wear;
    wear.allocate(t.ctrl.NPOIN);
    for (int i = 1; i <= std::min(t.npo.OLDLAB.extent(1), db.WEAR.extent(1)); ++i)
      if (const int k = CHNODE(t, t.npo.OLDLAB(i)); k > 0) wear(k) = db.WEAR(i);
    db.WEAR = std::move(wear);
  }
}

}  // namespace tarsk
