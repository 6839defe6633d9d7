// Contact surfaces: linking pairs to surfaces, the surface cards, and the geometry of one
// surface from a node list, segment cards or the faces of an element set.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/cont4_db.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace cont4_surfaces {

using veldran::format_edit;

// Segment numbers of a master are encoded below this bound in the slave-node states.
constexpr int kMaxMasterSegments = 1000000;

// A view built on the COORIN data pointer with NDIME rows, so the split of quadrilaterals, the
// area check and the curvature all work on the reference geometry, not on displaced nodes.
Cont4Coords reference_coords(Tarsk& t) { return Cont4Coords{t.npo.COORIN.data(), t.ctrl.NDIME}; }

// The self-contact arrays a surface lacks: segment normals, nodal normals, node positions.
void selfc_arrays(Tarsk& t, SURF4& s) {
  // Each array has its own guard, so a second call keeps what is there. NSEGM, NCNOD and NODES
  // must already hold the final geometry, since they give the sizes and the positions.
  if (!s.SNORM.allocated()) s.SNORM.allocate(3, s.NSEGM);
  if (!s.NNORM.allocated()) s.NNORM.allocate(3, s.NCNOD);
  if (!s.NODPOS.allocated()) {
    // Sized by all nodes of the model and indexed by internal node number: with NODES = 7, 3 it
    // holds NODPOS(7) = 1 and NODPOS(3) = 2.
    s.NODPOS.allocate(t.ctrl.NPOIN);
    for (int i = 1; i <= s.NCNOD; ++i) s.NODPOS(s.NODES(i)) = i;
  }
}

// A pair takes the surface at position K as its slave: its per-slave-node arrays are new.
void link_slave(Tarsk& t, PAIR4& p, SURF4& s, int k) {
  // K is the 1-based position in db.surfs, one more than the index SRCH4_SRF returns.
  p.ISSURF = k;
  // NCNOD has to be the node count that CSDAT4 leaves, not the value of the parameter card,
  // because the state arrays below take their second dimension from it.
  p.NSNODE = s.NCNOD;
  p.ISTATE.allocate(3, p.NSNODE);
  p.RSTATE.allocate(3, p.NSNODE);
  if (p.PRESS) {
    p.PRESN.allocate(p.NSNODE);
    // The flag goes up on the surface as soon as one of its slave pairs has PRESS; a later pair
    // without it does not lower it.
    s.PRESUR = true;
  }
  if (p.WRINKL) {
    p.WRINK.allocate(p.NSNODE);
    p.WRINK.fill(1e9);
  }
  if (p.SELFC) {
    s.SELFC = true;
    selfc_arrays(t, s);
  }
}

// The other face of a master: local nodes 2 and 3, and the neighbours across them, swapped.
void reversed_copies(SURF4& s) {
  // Swapping two nodes turns the sense of rotation and with it the normal: segment 4 9 6 becomes 4
  // 6 9. The neighbour columns swap in the same way, so each neighbour stays with its side. NEIGR
  // gets values only if NEIGH exists, so on a new surface this runs after MASTD4.
  s.LNODR.allocate(3, s.NSEGM);
  s.NEIGR.allocate(3, s.NSEGM);
  for (int e = 1; e <= s.NSEGM; ++e) {
    s.LNODR(1, e) = s.LNODS(1, e);
    s.LNODR(2, e) = s.LNODS(3, e);
    s.LNODR(3, e) = s.LNODS(2, e);
    if (s.NEIGH.allocated()) {
      s.NEIGR(1, e) = s.NEIGH(1, e);
      s.NEIGR(2, e) = s.NEIGH(3, e);
      s.NEIGR(3, e) = s.NEIGH(2, e);
    }
  }
  // Callers test this flag first, so several pairs with a negative MPOSIT share one set of copies.
  s.HASREV = true;
}

// Silent below IWRIT 1. Warnings and errors of the surface cards go straight to put_line and so
// appear at any print level.
void echo(C_INPUT& c, int iwrit, const std::string& line) {
  if (iwrit >= 1) put_line(c, c.listing, std::string(12, ' ') + line);
}

// The parameter card of surface S; M and NS count the pairs using it as master and slave.
void surface_parameters(C_INPUT& c, int iwrit, SURF4& s, int m, int ns) {
  // The defaults follow from the use in pairs, and their order matters: WRITE and NCNOD are read
  // before NSEGM because its default depends on both. A surface used just as slave (M = 0, NS = 1)
  // gets WRITE 0, NCNOD 1, NSEGM 0; one used just as master gets WRITE 1, NCNOD 0, NSEGM 1.
  const std::string name30 = cont4_name30(s.NAME);
  s.WRITE = GETINT(c, "WRITE", m >= 1 && ns == 0 ? 1 : 0, " Save surface for Post-Processing..") == 1;
  echo(c, iwrit, s.WRITE ? "WILL be saved for post-Processing " : "WILL NOT be saved for post-Processing");
  // At this stage NCNOD, like NSEGM below, is the number from the card: at least 1 means that a
  // list follows. CSDAT4 replaces both by the real counts.
  s.NCNOD = GETINT(c, "NCNOD", m == 0 && ns > 0 ? 1 : 0, " Nodes in the surface will be read .");
  echo(c, iwrit, s.NCNOD >= 1 ? "List of node will be read " : "No list of nodes expected");
  const int nsegm_default = m == 0 && s.NCNOD != 0 ? (s.WRITE ? 1 : 0) : 1;
  s.NSEGM = GETINT(c, "NSEGM", nsegm_default, " Segments of surface will be read..");
  echo(c, iwrit, s.NSEGM >= 1 ? "Connectivities will be read " : "No connectivities expected");
  s.IMCOD = GETINT(c, "IMCOD", m >= 1 ? 1 : 0, " Code for master surface ..........") == 1;
  echo(c, iwrit, s.IMCOD ? "Will act as MASTER for some pair" : "Will not act as MASTER for any pair");
  // A code without a pair gives a warning and is kept, since a pair entered later may name this
  // surface and CSINP4 then demands the code. The opposite case, a pair without the code, stops
  // the run. The slave code below follows the same rule.
  if (s.IMCOD && m == 0) {
    put_line(c, c.listing, " Warning Master Code for surface " + name30 + " set= 1");
    put_line(c, c.listing, std::string(14, ' ') + "but is not as master in any pair");
  }
  if (!s.IMCOD && m >= 1) {
    put_line(c, c.listing, " Bad Master Code for surface" + name30);
    RUNEND(c, "CSINP4: Master Code Must be 1 !!!   ");
  }
  s.ISCOD = GETINT(c, "ISCOD", ns >= 1 ? 1 : 0, " Code for slave surface ...........") == 1;
  echo(c, iwrit, s.ISCOD ? "Will act as SLAVE for some pair" : "Will not act as SLAVE for any pair");
  if (s.ISCOD && ns == 0) {
    put_line(c, c.listing, " Warning SLAVE Code for surface" + name30 + " set= 1");
    put_line(c, c.listing, std::string(14, ' ') + "but is not as SLAVE in any pair");
  }
  if (!s.ISCOD && ns >= 1) {
    put_line(c, c.listing, " Bad SLAVE Code for surface" + name30);
    RUNEND(c, "CSINPT: SLAVE Code Must be 1 !!!    ");
  }
  s.DENSIT = GETREA(c, "DENSIT", 0.0, " Surface density for mass comput..");
  // Tested after NSEGM is known; the request to save is dropped and the run goes on, unlike the
  // master test at the end, which stops.
  if (s.WRITE && s.NSEGM < 1) {
    put_line(c, c.listing, " Sorry, NSEGM must be > 0 to save surface for visualization");
    s.WRITE = false;
  }
  s.CURVED = EXISTS(c, "CURVED");
  if (s.CURVED) put_line(c, c.listing, std::string(12, ' ') + "Surface will be treated as CURVED");
  s.CONFOR = EXISTS(c, "CONFOR");
  if (s.CONFOR) put_line(c, c.listing, std::string(12, ' ') + "Surface will be supposed CONFORMING");
  if (s.IMCOD && s.NSEGM < 1) RUNEND(c, "CSINPT:IMCOD=1 requires nsegm > 0  ");
}

// Labels eight to a line.
void list_labels(C_INPUT& c, const std::vector<int>& labels) {
  // Seventeen labels give lines of 8, 8 and 1; an empty list writes nothing.
  for (std::size_t i = 0; i < labels.size(); i += 8) {
    const std::size_t n = std::min<std::size_t>(8, labels.size() - i);
    cont4_write(c, c.listing, format_edit("8X, 8I9", std::span<const int>(labels.data() + i, n)));
  }
}

// Internal number of a label on a surface card; a label that names no node stops.
int surface_node(Tarsk& t, int label, const std::string& surface) {
  const int n = CHNODE(t, label);
  if (n == 0)
    RUNEND(t.c_input, "CSDATA: NODE LABEL " + std::to_string(label) + " OF CONTACT SURFACE " + surface +
                          " NAMES NO NODE");
  return n;
}

int label_of_param(C_INPUT& c, int k) {
  // Parameters arrive as reals, so a label is cut to its integer part; a value that does not fit
  // an int gives no result and stops.
  const auto v = truncate_to_int(c.PARAM[static_cast<std::size_t>(k)]);
  if (!v) RUNEND(c, "CSDATA: NODE LABEL OUT OF THE INTEGER RANGE");
  return *v;
}

// What CSDATA read: nodes and triangles (internal numbers), and whether the triangles came
// from segment cards.
struct SurfaceGeometry {
  // The order counts: position i here becomes NODES(i) and the slave index of the pair arrays.
  std::vector<int> nodes;
  std::vector<std::array<int, 3>> segs;
  // Decides on the echo in CSDATA: triangles from an element set are not listed, and neither are
  // the nodes they add.
  bool from_cards = false;
};

// Called before an entry is stored, with the number already there. With a capacity of 10 the call
// with 9 passes and the tenth entry fits; the call with 10 stops.
void capacity_check(C_INPUT& c, long long used, long long capacity) {
  if (used >= capacity) RUNEND(c, "CSDATA: Increase CONTACT MEMORY   !");
}

// Adds node N unless it is there already; a repeated node is listed once with a warning.
void add_listed_node(Tarsk& t, SurfaceGeometry& g, std::vector<char>& mark, int n, const std::string& surface) {
  // MARK is indexed by the internal node number itself, hence its length NPOIN + 1 with entry 0
  // unused.
  if (mark[static_cast<std::size_t>(n)]) {
    put_line(t.c_input, t.c_input.listing,
             " WARNING: node " + std::to_string(t.npo.LABEL(n)) + " listed twice in contact surface " +
                 surface + ", kept once");
    return;
  }
  mark[static_cast<std::size_t>(n)] = 1;
  g.nodes.push_back(n);
}

// The faces of the element set NAME, as triangles or as a node list.
void element_set_faces(Tarsk& t, const std::string& name, long long nodecap, long long segcap,
                       SurfaceGeometry& g, std::vector<char>& mark) {
  C_INPUT& c = t.c_input;
  SURFACE_REC& cur = t.surf.CURRENT_SURFACE;
  // On success the faces lie in CURRENT_SURFACE, which CUR refers to. On failure the name is
  // looked up among the element sets, to tell a set that exists but gave no faces from a name that
  // is unknown.
  if (!cont4_set_faces(t, name)) {
    bool registered = false;
    int kind = KIND_ELEMENT_SET;
    SEARCH_NAME(t.esets, name, registered, kind);
    if (registered)
      RUNEND(c, "RDSURF: THE ELEMENT FAMILY OF SET " + name + " GIVES NO SURFACE IN THIS VERSION");
    RUNEND(c, "RDSURF:ELEMENT SET NOT FOUND       ");
  }
  // The last face decides for the whole set, so the faces have to be of one kind: a zero second
  // node means single-node faces.
  if (!cur.segs.empty() && cur.segs.back().n[1] == 0) {
    // Single-node faces: the set is a list of nodes.
    std::fill(mark.begin(), mark.end(), 0);
    // The set replaces a node list read from cards before. The marks are cleared with it, or nodes
    // of the dropped list would be reported as listed twice and left out.
    g.nodes.clear();
    long long count = 0;
    for (const SEGMENT_REC& f : cur.segs) {
      capacity_check(c, count++, nodecap);
      add_listed_node(t, g, mark, f.n[0], name);
    }
  } else {
    long long need = 0;
    // A face with a fourth node different from the third counts as two triangles: 5 6 7 8 needs 2,
    // while 5 6 7 7 and 5 6 7 0 need 1 each. The sum is compared with the capacity before anything
    // is stored.
    for (const SEGMENT_REC& f : cur.segs) need += (f.n[3] != 0 && f.n[3] != f.n[2]) ? 2 : 1;
    if (need > segcap) RUNEND(c, "CSDATA: Increase CONTACT MEMORY   !");
    FArray<int> lnods;
    int nstored = 0;
    STORE_SEGS(cur.segs, lnods, 3, &nstored);
    g.segs.resize(static_cast<std::size_t>(nstored));
    for (int e = 1; e <= nstored; ++e) g.segs[static_cast<std::size_t>(e - 1)] = {lnods(1, e), lnods(2, e), lnods(3, e)};
  }
  // The faces are copied into G by now, so the shared working surface is released for the next
  // user.
  DALLOC_SRF(cur);
}

// One segment card of N labels into triangles.
void segment_card(Tarsk& t, const std::string& name, long long segcap, SurfaceGeometry& g) {
  C_INPUT& c = t.c_input;
  const int n = c.NPARA;
  capacity_check(c, static_cast<long long>(g.segs.size()), segcap);
  if (n != 3 && n != 4) {
    cont4_write(c, c.listing, format_edit("' nnpar', I5, ' nnseg', I5", n, 3));
    RUNEND(c, "CSDATA:erroneous number of nodes   ");
  }
  std::array<int, 4> l{};
  // All labels are converted before the first is looked up, and they are kept because the search
  // for equal corners below compares labels.
  for (int k = 1; k <= n; ++k) l[static_cast<std::size_t>(k - 1)] = label_of_param(c, k);
  std::array<int, 4> v{};
  for (int k = 0; k < n; ++k) v[static_cast<std::size_t>(k)] = surface_node(t, l[static_cast<std::size_t>(k)], name);
  if (n == 3) {
    g.segs.push_back({v[0], v[1], v[2]});
    return;
  }
  // Two equal labels: the later one goes, the other three form the triangle.
  static constexpr int pairs[6][2] = {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}};
  // The first equal pair ends the search. Labels 11 12 12 14 meet at pair {1, 2}, the third goes
  // and 11 12 14 remains. With 11 12 12 12 the same pair is found and 11 12 12 remains, which the
  // check for repeated nodes in CSDATA then stops.
  for (const auto& q : pairs) {
    if (l[static_cast<std::size_t>(q[0])] != l[static_cast<std::size_t>(q[1])]) continue;
    std::array<int, 3> tri{};
    int j = 0;
    for (int k = 0; k < 4; ++k)
      if (k != q[1]) tri[static_cast<std::size_t>(j++)] = v[static_cast<std::size_t>(k)];
    g.segs.push_back(tri);
    return;
  }
  // A quadrilateral splits along its shorter diagonal (reference coordinates).
  const Cont4Coords X = reference_coords(t);
  // Squared lengths are enough, as they are just compared with each other.
  auto dist2 = [&](int a, int b) {
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) s += (X(i, b) - X(i, a)) * (X(i, b) - X(i, a));
    return s;
  };
  // On equal diagonals the cut runs from corner 1 to corner 3. Corners (0,0), (2,0), (3,1), (0,1)
  // give 10 against 5, so the cut runs from 2 to 4 with triangles 1 2 4 and 2 3 4. Both triangles
  // keep the sense of rotation of the card, and so its side.
  if (dist2(v[0], v[2]) <= dist2(v[1], v[3])) {
    g.segs.push_back({v[0], v[1], v[2]});
    // The check at the top covered one triangle; the second needs its own.
    capacity_check(c, static_cast<long long>(g.segs.size()), segcap);
    g.segs.push_back({v[0], v[2], v[3]});
  } else {
    g.segs.push_back({v[0], v[1], v[3]});
    capacity_check(c, static_cast<long long>(g.segs.size()), segcap);
    g.segs.push_back({v[1], v[2], v[3]});
  }
}

// Reads the node list and the segments of surface S.
SurfaceGeometry CSDATA(Tarsk& t, int iwrit, const SURF4& s, long long nodecap, long long segcap) {
  C_INPUT& c = t.c_input;
  const std::string& name = s.NAME;
  SurfaceGeometry g;
  std::vector<char> mark(static_cast<std::size_t>(t.ctrl.NPOIN) + 1, 0);
  if (s.NCNOD >= 1) {
    LISTEN(c, "CSDATA");
    if (!EXISTS(c, "NODEDE")) RUNEND(c, "CSDATA:NODE_DESCRIPTION CARD EXPECT");
    std::vector<int> labels;
    for (;;) {
      LISTEN(c, "CSDATA");
      // A card with numbers alone carries labels; the first card with a word has to be the end
      // card.
      if (c.NWORD != 0) {
        if (!EXISTS(c, "ENDNOD")) RUNEND(c, "CSDAT1:END_NODE_DESCRIPTION CARD   ");
        break;
      }
      for (int k = 1; k <= c.NPARA; ++k) {
        capacity_check(c, static_cast<long long>(labels.size()), nodecap);
        labels.push_back(label_of_param(c, k));
      }
    }
    // Nodes are looked up once the whole list is read. The echo below prints the labels as given,
    // repeats included, while G holds each node once.
    for (const int l : labels) add_listed_node(t, g, mark, surface_node(t, l, name), name);
    if (iwrit >= 1) {
      put_line(c, c.listing, "      Nodes on contact surface " + name);
      put_line(c, c.listing, "");
      list_labels(c, labels);
    }
  }
  if (s.NSEGM >= 1) {
    LISTEN(c, "CSDATA");
    if (EXISTS(c, "ELEMEN")) {
      g.from_cards = true;
      for (;;) {
        LISTEN(c, "CSDATA");
        if (EXISTS(c, "ENDELE")) break;
        segment_card(t, name, segcap, g);
      }
      // Done for surfaces given by segment cards alone; otherwise the name already belongs to the
      // element set that supplies the faces.
      ADD_NAME(t, name, KIND_CONTACT_SURFACE);
    } else {
      // The card just read is not a segment header, so it is held back for the next LISTEN, which
      // below expects the end card of the surface.
      c.KEEP_COMMAND = true;
      element_set_faces(t, name, nodecap, segcap, g, mark);
    }
  }
  if (g.segs.empty() && g.nodes.empty()) RUNEND(c, "CSDATA: Contact segment missing  ");

  // Collected over the loop, so that all bad segments are listed before the run stops.
  bool repeated = false;
  const FArray<int>& label = t.npo.LABEL;
  for (std::size_t e = 0; e < g.segs.size(); ++e) {
    const std::array<int, 3>& v = g.segs[e];
    if (iwrit >= 1 && g.from_cards) {
      if (e % 50 == 0)
        cont4_write(c, c.listing,
                    format_edit("/, '  Nodal Segment  Connectivities ', ' of contact surface ', A, /, /, 8X, "
                                "'Segment No.  ', 3('Node', I2, 5X), /, /",
                                name, 1, 2, 3));
      cont4_write(c, c.listing,
                  format_edit("I15, 1X, 3I11", static_cast<int>(e + 1), label(v[0]), label(v[1]), label(v[2])));
    }
    if (v[0] == v[1] || v[0] == v[2] || v[1] == v[2]) {
      cont4_write(c, c.listing, format_edit("'repeated nodes in segment', 3I10", label(v[0]), label(v[1]), label(v[2])));
      repeated = true;
    }
  }
  if (repeated) RUNEND(c, "CSDATA: repeated nodes in segment  ");

  // Every segment node joins the node list: at most three per segment.
  std::fill(mark.begin(), mark.end(), 0);
  // GETNOD takes the connectivity as a 3 by N array, so the triangles are copied into one; the
  // nodes it appends come back in ADDED for the echo.
  FArray<int> lnods(3, static_cast<int>(g.segs.size()));
  for (std::size_t e = 0; e < g.segs.size(); ++e)
    for (int k = 1; k <= 3; ++k) lnods(k, static_cast<int>(e + 1)) = g.segs[e][static_cast<std::size_t>(k - 1)];
  std::vector<int> added;
  g.nodes.reserve(g.nodes.size() + 3 * g.segs.size());
  GETNOD(g.nodes, static_cast<int>(g.segs.size()), lnods, mark, added);
  if (iwrit >= 1 && g.from_cards && !added.empty()) {
    put_line(c, c.listing, "  Nodes added to surface " + name);
    put_line(c, c.listing, "");
    std::vector<int> labels;
    labels.reserve(added.size());
    for (const int n : added) labels.push_back(label(n));
    list_labels(c, labels);
  }
  LISTEN(c, "CSDATA");
  if (!EXISTS(c, "ENDSUR")) RUNEND(c, "CSDATA:END_SURFACE CARD EXPECTED   ");
  return g;
}

// The geometry of surface S and the arrays it keeps.
void CSDAT4(Tarsk& t, int iwrit, SURF4& s) {
  C_INPUT& c = t.c_input;
  const long long M = t.ctrl.MEM;
  long long nodecap = 0, segcap = 0;
  // NCNOD and NSEGM are still the card values here. With MEM = 70000 and both equal to 1, the node
  // limit is the largest of 1, 10000 and 1000, so 10000, and the segment limit is 20000. Without
  // segments the segment limit is a nominal 1.
  if (s.NSEGM < 1) {
    nodecap = std::max<long long>(s.NCNOD, M);
    segcap = 1;
  } else {
    nodecap = std::max<long long>({static_cast<long long>(s.NCNOD), M / 7, static_cast<long long>(s.NSEGM) / 2 + 1000});
    segcap = std::max<long long>(s.NSEGM, 2 * nodecap);
  }
  const SurfaceGeometry g = CSDATA(t, iwrit, s, nodecap, segcap);
  const int ncnod = static_cast<int>(g.nodes.size());
  const int nseg = static_cast<int>(g.segs.size());
  s.NODES.deallocate();
  s.LNODS.deallocate();
  // A flat surface that is not a slave keeps no node list, though NCNOD below still records the
  // count. Code that reads NODES therefore needs ISCOD or CURVED.
  if (s.ISCOD || s.CURVED) {
    s.NODES.allocate(ncnod);
    std::copy(g.nodes.begin(), g.nodes.end(), s.NODES.data());
  }
  if (nseg > 0) {
    s.LNODS.allocate(3, nseg);
    for (int e = 1; e <= nseg; ++e)
      for (int k = 1; k <= 3; ++k) s.LNODS(k, e) = g.segs[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(k - 1)];
  }
  if (s.IMCOD) {
    // The bound itself is refused: 999999 segments pass, 1000000 stop.
    if (nseg >= kMaxMasterSegments)
      RUNEND(c, "CSDAT4: MASTER SURFACE " + s.NAME + " HAS " + std::to_string(nseg) +
                    " SEGMENTS, THE LIMIT IS 999999");
    const Cont4Coords X = reference_coords(t);
    const FArray<int>& label = t.npo.LABEL;
    for (int e = 1; e <= nseg; ++e) {
      double a[3], b[3];
      for (int i = 1; i <= 3; ++i) {
        a[i - 1] = X(i, s.LNODS(2, e)) - X(i, s.LNODS(1, e));
        b[i - 1] = X(i, s.LNODS(3, e)) - X(i, s.LNODS(1, e));
      }
      // The cross product of two sides is twice the area vector. Nodes at x = 0, 1, 2 on one line
      // give (0, 0, 0) and stop, since such a segment has no normal. The test is for exact zero;
      // thin triangles go on to the aspect ratio check.
      const double n1 = a[1] * b[2] - a[2] * b[1], n2 = a[2] * b[0] - a[0] * b[2], n3 = a[0] * b[1] - a[1] * b[0];
      if (n1 == 0.0 && n2 == 0.0 && n3 == 0.0)
        RUNEND(c, "CSDAT4: SEGMENT " + std::to_string(label(s.LNODS(1, e))) + " " +
                      std::to_string(label(s.LNODS(2, e))) + " " + std::to_string(label(s.LNODS(3, e))) +
                      " OF MASTER SURFACE " + s.NAME + " HAS ZERO AREA");
    }
    // Fills the neighbour table that reversed_copies reads, so it has to come before the pairs are
    // linked.
    MASTD4(nseg, s.LNODS, s.NEIGH, &s.CONFOR, &X);
    put_line(c, c.log, "     testing aspect ratio for surf." + cont4_name30(s.NAME));
    CHCKAR(c, nseg, s.LNODS, X, label);
    s.CENTM.allocate(3, nseg);
    s.RECENT = false;
  }
  // From here on both are counts; link_slave, selfc_arrays and reversed_copies size their arrays
  // by them.
  s.NCNOD = ncnod;
  s.NSEGM = nseg;
}

}  // namespace cont4_surfaces

// Works in three stages: new pairs are tied to surfaces known before the call, each ISURF card
// group is read and tied to the pairs that name it, and at the end each pair must have both
// surfaces. NSURF0 and NPAIR0 are the counts before this input.
void CSINP4(Tarsk& t, int IWRIT, int NSURF0, int NPAIR0, SurfaceUse& use) {
  using namespace cont4_surfaces;
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  // New pairs that name surfaces defined before.
  for (int i = NPAIR0; i < db.NPAIR; ++i) {
    PAIR4& p = db.pairs[static_cast<std::size_t>(i)];
    // The search gives a 0-based index, negative when the name is unknown; pairs store it 1-based.
    // A name not found here may still be defined by the cards below.
    const int km = SRCH4_SRF(db, p.MASTER);
    if (km >= 0 && km < NSURF0) {
      SURF4& s = db.surfs[static_cast<std::size_t>(km)];
      if (!s.IMCOD) {
        put_line(c, c.listing, "Surface" + cont4_name30(p.MASTER) + " Cannot be MASTER");
        RUNEND(c, "CSINP4: Surface Cannot be MASTER   ");
      }
      p.IMSURF = km + 1;
      if (p.MPOSIT < 0 && !s.HASREV) reversed_copies(s);
    }
    const int ks = SRCH4_SRF(db, p.SLAVE);
    if (ks >= 0 && ks < NSURF0) {
      SURF4& s = db.surfs[static_cast<std::size_t>(ks)];
      if (!s.ISCOD) {
        put_line(c, c.listing, "Surface" + cont4_name30(p.SLAVE) + " Cannot be SLAVE");
        RUNEND(c, "CSINP4: Surface Cannot be SLAVE    ");
      }
      link_slave(t, p, s, ks + 1);
    }
  }

  for (;;) {
    if (IWRIT >= 1) {
      put_line(c, c.listing, std::string(12, ' ') + "----------------");
      put_line(c, c.listing, "");
    }
    LISTEN(c, "CSINP4");
    // The first card that opens no surface ends the loop and is held back for whoever reads next.
    if (!EXISTS(c, "ISURF")) {
      c.KEEP_COMMAND = true;
      break;
    }
    SURF4 s;
    s.NAME = GET_NAME(c, {.key = "ISURF", .text = " CONTACT SURFACE: ", .stype = "SURF"});
    if (SRCH4_SRF(db, s.NAME) >= 0) RUNEND(c, "CSINP4: Surface already defined !!!");
    // USE holds, per surface name, how many pairs take it as master and as slave. A surface of no
    // pair enters with 0 and 0, which makes both codes default to 0.
    int place = use.find(s.NAME);
    if (place < 0) {
      put_line(c, c.listing, " WARNING: surface " + cont4_name30(s.NAME) + " not defined in any pair");
      if (use.size() >= use.capacity) RUNEND(c, "CSINP4: More surfaces than expected");
      place = use.size();
      use.names.push_back(s.NAME);
      use.counts.push_back({0, 0});
    }
    const int m = use.counts[static_cast<std::size_t>(place)][0];
    const int ns = use.counts[static_cast<std::size_t>(place)][1];
    LISTEN(c, "CSINP4");
    surface_parameters(c, IWRIT, s, m, ns);
    CSDAT4(t, IWRIT, s);
    // K is the position S will have after the push_back at the end of the loop, so NSURF and
    // db.surfs must grow together.
    ++db.NSURF;
    const int k = db.NSURF;
    // Linking works on the local S and may set its PRESUR, SELFC or HASREV, so it has to precede
    // the move into db.surfs. It also has to follow CSDAT4, which supplies the node count.
    for (PAIR4& p : db.pairs)
      if (p.SLAVE == s.NAME) link_slave(t, p, s, k);
    // A loop of its own, so a pair that names this surface on both sides gets K as slave above and
    // as master here.
    for (PAIR4& p : db.pairs) {
      if (p.MASTER != s.NAME) continue;
      p.IMSURF = k;
      if (p.MPOSIT < 0 && !s.HASREV) reversed_copies(s);
    }
    // A curved surface has kept its NODES in CSDAT4 even when it is no slave.
    if (s.CURVED) CURVE4(reference_coords(t), t.ctrl.NPOIN, s);
    if (s.SELFC) selfc_arrays(t, s);
    db.surfs.push_back(std::move(s));
  }

  // Both sides of all pairs are examined and each gap is reported before the stop, so one run
  // shows the whole list.
  bool missing = false;
  for (const PAIR4& p : db.pairs) {
    if (p.IMSURF < 1 || p.IMSURF > db.NSURF) {
      put_line(c, c.listing, " master surface " + cont4_name30(p.MASTER) + " asssociated to pair " +
                                 cont4_name30(p.NAME) + " does NOT exists");
      put_line(c, c.log, " master surface" + cont4_name30(p.MASTER) + " associated to pair" + cont4_name30(p.NAME) +
                             " does NOT exists");
      missing = true;
    }
    if (p.ISSURF < 1 || p.ISSURF > db.NSURF) {
      const std::string line = " slave surface " + cont4_name30(p.SLAVE) + " associated to pair " +
                               cont4_name30(p.NAME) + " does NOT exists";
      put_line(c, c.listing, line);
      put_line(c, c.log, line);
      missing = true;
    }
  }
  if (missing) RUNEND(c, "CSINPT: contact surface missing   ");
}

// Starts from a fresh CURRENT_SURFACE and sends the SURFAC task to the elements, which report
// through the pointer to FOUND. The faces stay in CURRENT_SURFACE, and the caller has to release
// them.
bool cont4_set_faces(Tarsk& t, const std::string& name) {
  SURFACE_REC& cur = t.surf.CURRENT_SURFACE;
  NEW_SRF(cur);
  bool found = false;
  ElemntArgs a;
  a.name = name;
  a.found = &found;
  ELEMNT(t, "SURFAC", a);
  return found;
}

}  // namespace tarsk
