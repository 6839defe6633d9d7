// Hydroforming fluid loads: a fluid pressure on the wet part of a surface, the part whose
// nodes have come inside a closed sealing line (seen along the pressing direction).
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "run/curves.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Reads a fluid pressure load, turns it into nodal forces, and saves or restores its state. RDHYD
// builds one HYDF_REC from the input: the sealing line, the surface segments and a sorted node
// list, to which the connectivity points by 1-based position. HYDFLO refreshes the in-plane
// coordinates, lets SRCH1 mark nodes wet, and subtracts the segment forces from RESNOD. Wet flags
// and nearest points carry over between calls, so DUMP_HYDFL and REST_HYDFL handle them in the
// same record order. RDHYD2D fills a list of two-node follower segments instead of a record.
void hydro_text(C_INPUT& c, const std::string& s) {
  if (c.listing == nullptr) return;
  *c.listing << s;
  if (!*c.listing) RUNEN2(c, "");
}

// Integer part of parameter SLOT (a node label); out of range reads as 0.
int label_param(const C_INPUT& c, int slot) {
  const auto v = truncate_to_int(c.PARAM[static_cast<std::size_t>(slot)]);
  return v ? *v : 0;
}

// The surface of element set NAME in the current surface.
void element_set_surface(Tarsk& t, const std::string& name) {
  C_INPUT& c = t.c_input;
  bool found = false;
  ElemntArgs a;
  a.name = name;
  a.found = &found;
  ELEMNT(t, "SURFAC", a);
  if (found) return;
  // The run stops either way; the name table is searched only to tell a set that exists but yields
  // no surface from a name that is not registered.
  bool registered = false;
  int kind = KIND_ELEMENT_SET;
  SEARCH_NAME(t.esets, name, registered, kind);
  if (registered) RUNEND(c, "Rdhyd: THE ELEMENT FAMILY OF SET " + name + " GIVES NO SURFACE IN THIS VERSION");
  RUNEND(c, "Rdhyd: ELEMENT SET NOT FOUND");
}

// Squared in-plane distance between node k and sealing point j (0-based).
double dist2(const HYDF_REC& h, int k, int j) {
  // The square root is left out because callers only compare distances with each other or with
  // zero: offsets 3 and 4 give 25.
  const double d1 = h.x1[static_cast<std::size_t>(k)] - h.seal1[static_cast<std::size_t>(j)];
  const double d2 = h.x2[static_cast<std::size_t>(k)] - h.seal2[static_cast<std::size_t>(j)];
  return d1 * d1 + d2 * d2;
}

// The nearest points have been found (at the first application or restored).
bool nearest_ready(const HYDF_REC& h) {
  // RDHYD leaves the list empty, so a size mismatch means no search has been made. The zeros that
  // DUMP_HYDFL writes before the first application fail the range test below in the same way.
  if (static_cast<int>(h.nearest.size()) != h.NN) return false;
  for (const int j : h.nearest)
    if (j < 1 || j > h.NPTS) return false;
  return true;
}

// Nodes that have come inside the sealing line become wet.
void SRCH1(HYDF_REC& h) {
  const int npts = h.NPTS;
  // Points are numbered from 1 and the line is closed: with 4 points, prev(1) is 4 and next(4) is
  // 1.
  auto prev = [&](int j) { return j == 1 ? npts : j - 1; };
  auto next = [&](int j) { return j == npts ? 1 : j + 1; };
  for (int k = 0; k < h.NN; ++k) {
    // Wetting is permanent: a wet node is skipped, so it cannot dry again and its nearest point is
    // no longer updated.
    if (h.wet[static_cast<std::size_t>(k)] == 1) continue;
    // The walk starts from the point found last time, so it takes few steps when the surface has
    // moved little. It stops at the first point whose next neighbour is not nearer, so the result
    // depends on this start.
    int j = h.nearest[static_cast<std::size_t>(k)];
    // Walk along the closed line while a neighbour is strictly nearer (at most once around).
    int steps = 0;
    // The direction is chosen once. On a tie with the previous point the walk tries the other way.
    if (dist2(h, k, prev(j) - 1) < dist2(h, k, j - 1)) {
      while (steps++ < npts && dist2(h, k, prev(j) - 1) < dist2(h, k, j - 1)) j = prev(j);
    } else {
      while (steps++ < npts && dist2(h, k, next(j) - 1) < dist2(h, k, j - 1)) j = next(j);
    }
    h.nearest[static_cast<std::size_t>(k)] = j;
    const int p = prev(j), n = next(j);
    const double xk = h.x1[static_cast<std::size_t>(k)], yk = h.x2[static_cast<std::size_t>(k)];
    auto s1 = [&](int i) { return h.seal1[static_cast<std::size_t>(i - 1)]; };
    auto s2 = [&](int i) { return h.seal2[static_cast<std::size_t>(i - 1)]; };
    // The sign of the node's offset from j along the chord p to n selects the edge to test: j to n
    // when the node lies ahead of j, otherwise p to j.
    const bool ahead = (s1(n) - s1(p)) * (xk - s1(j)) + (s2(n) - s2(p)) * (yk - s2(j)) > 0.0;
    const int from = ahead ? j : p, to = ahead ? n : j;
    const double u1 = s1(to) - s1(from), u2 = s2(to) - s2(from);
    const double w1 = xk - s1(from), w2 = yk - s2(from);
    // A negative cross product puts the node to the right of the edge, so the inside is the
    // right-hand side and the stored points must run clockwise with axis1 to the right and axis2
    // up. Edge (0,0) to (0,1) and node (1,0.5) give 0*0.5 - 1*1 = -1, so it becomes wet. A node
    // exactly on the edge gives 0 and stays dry, and an edge of zero length is not tested.
    if ((u1 != 0.0 || u2 != 0.0) && u1 * w2 - u2 * w1 < 0.0) h.wet[static_cast<std::size_t>(k)] = 1;
  }
}

}  // namespace

std::unique_ptr<HYDF_REC> INI_HYDFL(int ndime) {
  auto h = std::make_unique<HYDF_REC>();
  // Four nodes per segment in 3-D, where triangles repeat their third node; in 2-D this gives 2, a
  // count that HYDFLO has no force formula for.
  h->NNODE = ndime == 3 ? 4 : ndime;
  return h;
}

void RDSEGS(Tarsk& t, int NNODE, SURFACE_REC& surface) {
  C_INPUT& c = t.c_input;
  DELETE_SEG(surface.segs);
  const int nnode = std::clamp(NNODE, 2, 4);
  for (;;) {
    LISTEN(c, "RDSURF");
    if (EXISTS(c, "ENDELE")) break;
    SEGMENT_REC g;
    for (int k = 1; k <= nnode; ++k) g.n[static_cast<std::size_t>(k - 1)] = label_param(c, k);
    // A card with three labels leaves the fourth at 0, so the third is repeated: 5 8 9 0 is stored
    // as 5 8 9 9.
    if (nnode >= 3 && (nnode == 3 || g.n[3] == 0)) g.n[3] = g.n[2];
    ADD_SEG(g, surface.segs);
    hydro_text(c, format_edit("I8, 2X, 4I8", static_cast<int>(surface.segs.size()),
                        std::span<const int>(g.n.data(), 4)));
  }
  // The count is set only after the loop, and RDHYD passes it on with the list. END_SURFACE is
  // consumed here as well, so RDHYD goes straight on to END_HYDROFORMING.
  surface.NSEG = static_cast<int>(surface.segs.size());
  LISTEN(c, "RDSURF");
  if (!EXISTS(c, "ENDSUR")) RUNEND(c, "RDSEGS:END_SURFACE CARD EXPECTED   ");
}

// The cards come in a fixed order: direction and pressure, an optional sealing line, the surface,
// then the end card. The sealing points are appended to seal1 and seal2 without clearing them, so
// h must be a fresh record from INI_HYDFL.
void RDHYD(Tarsk& t, HYDF_REC& h) {
  C_INPUT& c = t.c_input;
  const int iwrit = t.outp.IWRIT;
  LISTEN(c, "rdhyd ");
  int pos = 0;
  if (EXISTS(c, "DIREC", &pos)) {
    // The direction letter is the word in the slot after DIREC; a blank or missing word counts as
    // Z.
    const std::string& w = pos < C_INPUT::MAX_SLOTS ? c.WORDS[static_cast<std::size_t>(pos + 1)] : std::string();
    const char a = w.empty() ? 'Z' : w[0];
    if (a == 'X') {
      // The three choices are cyclic permutations, so axis1, axis2 and axis3 stay right-handed.
      // Swapping two of them would mirror the plane and turn the inside test of SRCH1 round.
      h.axis1 = 2, h.axis2 = 3, h.axis3 = 1;
    } else if (a == 'Y') {
      h.axis1 = 3, h.axis2 = 1, h.axis3 = 2;
    } else {
      h.axis1 = 1, h.axis2 = 2, h.axis3 = 3;
    }
  }
  h.press = GETREA(c, "PRESS ", 0.0, "!Reference pressure                ");

  LISTEN(c, "rdhyd ");
  if (!EXISTS(c, "ENCLOS")) {
    // Without a sealing line the card is handed back for the surface reader. HYDFLO wets the whole
    // surface when NPTS is 0.
    c.KEEP_COMMAND = true;
  } else {
    std::vector<LINE_SEG_REC> seal;
    for (;;) {
      LISTEN(c, "rdhyd ");
      if (EXISTS(c, "ENDENC")) break;
      LINE_SEG_REC s;
      s.n1 = node_of_label(t, label_param(c, 1), "Rdhyd");
      s.n2 = node_of_label(t, label_param(c, 2), "Rdhyd");
      seal.push_back(s);
    }
    bool chained = false, closed = false;
    // The segments must be in chain order before the next loop, which takes only the first node of
    // each: 1-2, 2-3, 3-1 give the points 1, 2, 3, each once.
    SORT_LSG(t, seal, chained, closed, iwrit);
    if (!chained) RUNEND(c, "Rdhyd:Check nodes on sealing line!!");
    if (!closed) RUNEND(c, "Rdhyd:Sealing line should be closed");
    h.NPTS = static_cast<int>(seal.size());
    for (const LINE_SEG_REC& s : seal) {
      // The sealing points are stored as coordinates at reading time, so the line stays fixed even
      // if its nodes move later.
      h.seal1.push_back(t.npo.COORCU(h.axis1, s.n1));
      h.seal2.push_back(t.npo.COORCU(h.axis2, s.n1));
    }
  }

  LISTEN(c, "rdhyd ");
  if (!EXISTS(c, "SURFAC", &pos)) RUNEND(c, "Rdhyd : Surface name expected.");
  // The name follows the keyword; a SURFACE command without one leaves it blank.
  const bool named = c.PARAM[static_cast<std::size_t>(pos)] != 0.0 || pos < c.NITEM;
  std::string name = named ? GET_NAME(c, {.pos = pos, .stype = "SURF"}) : std::string();
  hydro_text(c, format_edit("/, 'Surface name: ', A", name));
  SURFACE_REC& surf = t.surf.CURRENT_SURFACE;
  NEW_SRF(surf);

  LISTEN(c, "rdhyd ");
  if (EXISTS(c, "ELEMEN")) {
    RDSEGS(t, h.NNODE, surf);
    CHNODL(t, h.NNODE, surf.segs, surf.NSEG);
    if (name.empty()) name = "SURF";
  } else {
    c.KEEP_COMMAND = true;
    // The default has to be set before the lookup, because here the surface name is also the
    // element set that is searched for.
    if (name.empty()) name = "ESET";
    element_set_surface(t, name);
  }
  h.name = name;
  h.NSEG = 0;
  // The segments must be in LNODS before the shared current surface is released on the next line.
  STORE_SEGS(surf.segs, h.LNODS, h.NNODE, &h.NSEG);
  DALLOC_SRF(surf);

  LISTEN(c, "rdhyd ");
  if (!EXISTS(c, "ENDHYD")) RUNEND(c, "Rdhyd: END_HYDROFORMING expected");

  // The distinct nodes, ascending; the connectivity becomes positions in that list.
  h.nodes.clear();
  for (int g = 1; g <= h.NSEG; ++g)
    for (int k = 1; k <= h.NNODE; ++k) {
      const int n = h.LNODS(k, g);
      // COORCU and RESNOD are later indexed with these numbers without another check, so a number
      // outside 1 to NPOIN stops the run here.
      if (n < 1 || n > t.ctrl.NPOIN) {
        const std::string msg = format_edit("' ERROR, invalid node labeld:', I8", n);
        if (c.console) *c.console << msg;
        if (c.log) *c.log << msg;
        RUNEND(c, "Rdhyd: A SURFACE SEGMENT NAMES NO NODE");
      }
      h.nodes.push_back(n);
    }
  std::sort(h.nodes.begin(), h.nodes.end());
  // Sorting has to come before unique, and the binary search below relies on both. Segments 12 15
  // 20 18 and 15 22 25 20 give the list 12 15 18 20 22 25, and become 1 2 4 3 and 2 5 6 4.
  h.nodes.erase(std::unique(h.nodes.begin(), h.nodes.end()), h.nodes.end());
  h.NN = static_cast<int>(h.nodes.size());
  for (int g = 1; g <= h.NSEG; ++g)
    for (int k = 1; k <= h.NNODE; ++k) {
      const auto it = std::lower_bound(h.nodes.begin(), h.nodes.end(), h.LNODS(k, g));
      h.LNODS(k, g) = static_cast<int>(it - h.nodes.begin()) + 1;
    }
  h.wet.assign(static_cast<std::size_t>(h.NN), 0);
  h.x1.assign(static_cast<std::size_t>(h.NN), 0.0);
  h.x2.assign(static_cast<std::size_t>(h.NN), 0.0);
  // An empty list makes the first HYDFLO call with a sealing line search all the points.
  h.nearest.clear();
}

int RDHYD2D(Tarsk& t, std::vector<FOLLOWER_REC>& foll) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "RDHYD2");
  const double press = GETREA(c, "PRESS ", 0.0, "!Reference pressure                ");
  LISTEN(c, "RDHYD2");
  if (EXISTS(c, "SURFAC")) LISTEN(c, "RDHYD2");
  if (!EXISTS(c, "ELEMEN")) RUNEND(c, "RDHYD2D: CONNECTIVITIES EXPECTED   ");
  foll.clear();
  int count = 0;
  for (;;) {
    LISTEN(c, "RDHYD2");
    if (EXISTS(c, "ENDELE")) break;
    const int l1 = label_param(c, 1), l2 = label_param(c, 2);
    // A card that is not END_ELEMENT and lacks two usable labels reads as 0 and stops the run, so
    // a forgotten end card is caught here.
    if (l1 == 0 || l2 == 0) RUNEND(c, "RDHYD2D: END_ELEMENT_DEF expected  ");
    FOLLOWER_REC f;
    f.n = 2;
    f.nodes[0] = node_of_label(t, l1, "RDHYD2D");
    f.nodes[1] = node_of_label(t, l2, "RDHYD2D");
    f.value = press;
    foll.push_back(f);
    ++count;
  }
  LISTEN(c, "RDHYD2");
  // END_SURFACE is optional: any other card is kept and checked as the end of the block.
  if (!EXISTS(c, "ENDSUR")) c.KEEP_COMMAND = true;
  LISTEN(c, "RDHYD2");
  if (!EXISTS(c, "ENDHYD")) RUNEND(c, "RDHYD2D: END_HYDROFORMING expected ");
  return count;
}

void HYDFLO(Tarsk& t, HYDF_REC& h, int curve, double factor) {
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME;
  if (h.NPTS == 0) {
    // Without a sealing line, every node is wet on each call.
    std::fill(h.wet.begin(), h.wet.end(), 1);
  } else {
    for (int k = 0; k < h.NN; ++k) {
      const int n = h.nodes[static_cast<std::size_t>(k)];
      // The nodes move between calls, so their in-plane positions are taken afresh before any
      // distance is measured.
      h.x1[static_cast<std::size_t>(k)] = npo.COORCU(h.axis1, n);
      h.x2[static_cast<std::size_t>(k)] = npo.COORCU(h.axis2, n);
    }
    if (!nearest_ready(h)) {
      h.nearest.assign(static_cast<std::size_t>(h.NN), 1);
      for (int k = 0; k < h.NN; ++k) {
        double best = std::numeric_limits<double>::infinity();
        for (int j = 1; j <= h.NPTS; ++j) {
          const double d = dist2(h, k, j - 1);
          // With <= the later of two equally near points wins: if points 2 and 5 both lie at
          // squared distance 4, 5 is kept. An exact hit ends the search at once.
          if (d <= best) {
            best = d;
            h.nearest[static_cast<std::size_t>(k)] = j;
          }
          if (d == 0.0) break;
        }
      }
      // A fresh search also clears the wet flags, so they always belong to the nearest points in
      // use.
      std::fill(h.wet.begin(), h.wet.end(), 0);
    }
    SRCH1(h);
  }
  // Curve value times set factor times reference pressure: 0.5 * 2 * 10 gives 10.
  const double p = FUNCTS(t.curv, curve, t.ctrl.TTIME) * factor * h.press;
  double xe[12];
  for (int g = 1; g <= h.NSEG; ++g) {
    bool any = false;
    // One wet node is enough for the segment's force to be computed.
    for (int k = 1; k <= h.NNODE; ++k) any = any || h.wet[static_cast<std::size_t>(h.LNODS(k, g) - 1)] == 1;
    if (!any) continue;
    double f[3] = {};
    if (h.NNODE == 3 || h.NNODE == 4) {
      for (int k = 1; k <= h.NNODE; ++k) {
        const int n = h.nodes[static_cast<std::size_t>(h.LNODS(k, g) - 1)];
        for (int i = 1; i <= 3; ++i) xe[3 * (k - 1) + i - 1] = i <= ndime ? npo.COORCU(i, n) : 0.0;
      }
    }
    if (h.NNODE == 3) {
      double axes[9], b[3], e[3], a2 = 0.0;
      AXEPLD(t, xe, axes, b, e, a2, false);
      // Half of a2 times the pressure is shared equally by three nodes along the third axis: a2 =
      // 6 and p = 10 give 10 per node.
      for (int i = 0; i < 3; ++i) f[i] = a2 / 2.0 * p / 3.0 * axes[6 + i];
    } else if (h.NNODE == 4) {
      double area = 0.0, m[3];
      AREAQ(xe, area, m);
      // Each of the four nodes gets a quarter: area 2 and p = 10 give 5 times the components of m.
      for (int i = 0; i < 3; ++i) f[i] = area * p / 4.0 * m[i];
    } else {
      RUNEND(t.c_input, "Hydflo: not implem. for this number of nodes");
    }
    for (int k = 1; k <= h.NNODE; ++k) {
      const int pos = h.LNODS(k, g);
      // The share of a dry node is dropped, not passed to the wet ones, so a quadrilateral with
      // one wet node carries a quarter of its full force.
      if (h.wet[static_cast<std::size_t>(pos - 1)] != 1) continue;
      const int n = h.nodes[static_cast<std::size_t>(pos - 1)];
      // The forces are subtracted from what RESNOD already holds, so segments sharing a node add
      // up.
      for (int i = 1; i <= ndime; ++i) npo.RESNOD(i, n) -= f[i - 1];
    }
  }
}

// The order and sizes of these records must match REST_HYDFL, which reads the counts first and
// derives the later lengths from them.
void DUMP_HYDFL(const HYDF_REC& h, veldran::RecordWriter& w) {
  const std::size_t nn = static_cast<std::size_t>(h.NN);
  w.begin().put_text(h.name, 30).end();
  w.begin().put_int(h.axis1).put_int(h.axis2).put_int(h.axis3).end();
  w.begin().put_int(h.NPTS).put_int(h.NSEG).put_int(h.NNODE).put_int(h.NN).end();
  w.begin().put_real(h.press).end();
  w.begin().put_ints(h.nodes).end();
  w.begin().put_ints(h.LNODS.storage()).end();
  w.begin().put_ints(h.wet).end();
  w.begin().put_reals(h.x1).end();
  w.begin().put_reals(h.x2).end();
  if (h.NPTS >= 1) {
    // Before the first application the nearest points are not known yet: zeros.
    w.begin();
    for (std::size_t k = 0; k < nn; ++k) w.put_int(k < h.nearest.size() ? h.nearest[k] : 0);
    w.end();
    w.begin().put_reals(h.seal1).end();
    w.begin().put_reals(h.seal2).end();
  }
}

void REST_HYDFL(Tarsk& t, HYDF_REC& h, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  // Moves to the next record and checks that it holds at least the bytes about to be read, at 4
  // per integer and 8 per real. It must precede each group of reads.
  auto next = [&](std::size_t bytes) {
    if (!r.next_record() || r.remaining() < bytes) RUNEND(c, "REST_HYDFL: damaged restart file: " + r.name());
  };
  next(30);
  h.name = rtrim_copy(r.get_text(30));
  next(12);
  h.axis1 = r.get_int(), h.axis2 = r.get_int(), h.axis3 = r.get_int();
  next(16);
  h.NPTS = r.get_int(), h.NSEG = r.get_int(), h.NNODE = r.get_int(), h.NN = r.get_int();
  const auto axis_ok = [](int a) { return a >= 1 && a <= 3; };
  // The counts are checked before they are cast to unsigned sizes, where a negative one would turn
  // into a huge allocation.
  if (!axis_ok(h.axis1) || !axis_ok(h.axis2) || !axis_ok(h.axis3) || h.NPTS < 0 || h.NSEG < 0 || h.NN < 0 ||
      h.NNODE < 2 || h.NNODE > 4)
    RUNEND(c, "REST_HYDFL: bad counts in the restart file: " + r.name());
  const std::size_t nn = static_cast<std::size_t>(h.NN);
  next(8);
  h.press = r.get_real();
  next(4 * nn);
  h.nodes.assign(nn, 0);
  r.get_ints(h.nodes);
  next(4 * static_cast<std::size_t>(h.NNODE) * static_cast<std::size_t>(h.NSEG));
  h.LNODS.allocate(h.NNODE, h.NSEG);
  r.get_ints(h.LNODS.storage());
  next(4 * nn);
  h.wet.assign(nn, 0);
  r.get_ints(h.wet);
  next(8 * nn);
  h.x1.assign(nn, 0.0);
  r.get_reals(h.x1);
  next(8 * nn);
  h.x2.assign(nn, 0.0);
  r.get_reals(h.x2);
  h.nearest.clear();
  h.seal1.clear();
  h.seal2.clear();
  // This must be the same condition as in DUMP_HYDFL; otherwise the reader would take three
  // records belonging to the data that follows.
  if (h.NPTS >= 1) {
    next(4 * nn);
    h.nearest.assign(nn, 0);
    r.get_ints(h.nearest);
    const std::size_t np = static_cast<std::size_t>(h.NPTS);
    next(8 * np);
    h.seal1.assign(np, 0.0);
    r.get_reals(h.seal1);
    next(8 * np);
    h.seal2.assign(np, 0.0);
    r.get_reals(h.seal2);
  }
  // HYDFLO uses both lists as indices without checking them, so bad values must stop here. The
  // nearest points need no such test, because nearest_ready rejects bad ones and a new search
  // follows.
  for (const int n : h.nodes)
    if (n < 1 || n > t.ctrl.NPOIN) RUNEND(c, "REST_HYDFL: a surface node is not in the mesh: " + r.name());
  for (const int k : h.LNODS.storage())
    if (k < 1 || k > h.NN) RUNEND(c, "REST_HYDFL: bad connectivity in the restart file: " + r.name());
}

}  // namespace tarsk
