// The geometry block: scale, coordinate system and the nodes in named node sets.
#include "run/geometry_reader.hpp"

#include <cmath>
#include <string>
#include <unordered_map>

#include "input/command_reader.hpp"
#include "input/number_text.hpp"
#include "model/model_messages.hpp"
#include "numerics/angeul.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

void listing_edit(Tarsk& t, const std::string& text) {
  std::string_view s = text;
  if (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  model_listing(t, s);
}

}  // namespace

// Moves the nodes from the arrays into the list L and frees the arrays, so build_node_arrays has
// to follow before they are used again. DELETION lets the DELNOD hook drop nodes from the list.
void gather_existing_nodes(Tarsk& t, NDINF_DB& l, bool deletion) {
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME;
  // Number of angles per node: 1 in two dimensions, 3 in three.
  const int nang = 2 * ndime - 3;
  const int npoin = static_cast<int>(npo.LABEL.size());
  const bool systems = ctrl.NEULR > 0;
  // Held to 0 to 13, the room in NODE_RECORD::veloc.
  const int nvel = std::min(std::max(ctrl.NDOFN, 0), 13);

  // Nodal systems held as rotation matrices (nodes with rotational dofs) back to angles.
  if (ndime == 3 && systems && npo.NODSYS.extent(1) >= 9 && npo.NODSYS.extent(2) >= npoin &&
      static_cast<int>(npo.ROTFLG.size()) >= npoin) {
    for (int n = 1; n <= npoin; ++n) {
      if (!npo.ROTFLG(n)) continue;
      double ang[3];
      ANGEUL(npo.NODSYS.col(n), ang, true);
      // The angles go through a buffer and then over the first three entries of the column, where
      // the copy loop below reads them.
      for (int k = 0; k < 3; ++k) npo.NODSYS(k + 1, n) = ang[k];
    }
  }

  // Arrays that do not have the shape of the node set (not built) contribute zeros.
  auto fits = [npoin](const FArray<double>& a, int rows) {
    return a.extent(1) >= rows && a.extent(2) >= npoin;
  };
  const bool coor_ok = fits(npo.COORIN, ndime) && fits(npo.COORPR, ndime) &&
                       fits(npo.COORCU, ndime);
  const bool angles_ok = systems && fits(npo.EULANG, nang) && fits(npo.NODSYS, nang);
  const bool vel_ok = fits(npo.VELNOD, nvel);
  for (int n = 1; n <= npoin; ++n) {
    NODE_RECORD r;
    r.label = npo.LABEL(n);
    for (int i = 1; i <= ndime && coor_ok; ++i) {
      r.coorin[i - 1] = npo.COORIN(i, n);
      r.coorpr[i - 1] = npo.COORPR(i, n);
      r.coorcu[i - 1] = npo.COORCU(i, n);
    }
    for (int i = 1; i <= nang && angles_ok; ++i) {
      r.euler[i - 1] = npo.EULANG(i, n);
      r.nodsys[i - 1] = npo.NODSYS(i, n);
    }
    for (int i = 1; i <= nvel && vel_ok; ++i) r.veloc[i - 1] = npo.VELNOD(i, n);
    ADD_ND_AT_END(l, r);
  }
  // Taken before LABEL is freed and before nodes are deleted, so the old count and labels describe
  // the full previous set.
  ctrl.NPOIN_OLD = npoin;
  npo.OLDLAB = npo.LABEL;

  npo.COORCU.deallocate();
  npo.COORPR.deallocate();
  npo.COORIN.deallocate();
  npo.NODSYS.deallocate();
  npo.VELNOD.deallocate();
  npo.LABEL.deallocate();
  npo.EULANG.deallocate();

  // Deletion has to come before the count below, which reports only the nodes that remain.
  if (deletion && t.numbering.DELNOD) t.numbering.DELNOD(t, l, t.outp.IWRIT);

  ctrl.NPOIN = GET_NPOIN(l);
  model_listing(t, "");
  model_listing(t, "Number of nodes kept from the previous strategy: " + fmt_i(ctrl.NPOIN, 6));
  model_listing(t, std::string(70, '-'));
  model_listing(t, "");
}

// A node's internal number is its place in ascending label order: labels 7, 3 and 12 become nodes
// 2, 1 and 3. Searches by bisection in LABEL rely on this order. The list is emptied at the end.
void build_node_arrays(Tarsk& t, NDINF_DB& l) {
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME, ndofn = ctrl.NDOFN, neulr = ctrl.NEULR;
  const int nang = 2 * ndime - 3;
  const int npoin = GET_NPOIN(l);
  const int nvel = std::min(std::max(ndofn, 0), 13);
  ctrl.NPOIN = npoin;
  npo.COORIN.allocate(ndime, npoin);
  npo.COORCU.allocate(ndime, npoin);
  npo.COORPR.allocate(ndime, npoin);
  npo.LABEL.allocate(npoin);
  npo.VELNOD.allocate(ndofn, npoin);
  if (neulr == 0) {
    npo.NODSYS.allocate(1, 1);
    npo.EULANG.deallocate();
  } else {
    npo.EULANG.allocate(nang, npoin);
    // NEULR is also the row count: 9 rows leave room for a rotation matrix, though only the first
    // NANG rows receive angles here.
    npo.NODSYS.allocate(neulr, npoin);
  }
  int n = 0;
  for (auto it = l.recs.cbegin(); it != l.recs.cend(); ++it) {
    const int label = it->first;
    const NODE_RECORD& r = l.record(it);
    ++n;
    npo.LABEL(n) = label;
    for (int i = 1; i <= ndime; ++i) {
      npo.COORIN(i, n) = r.coorin[i - 1];
      npo.COORPR(i, n) = r.coorpr[i - 1];
      npo.COORCU(i, n) = r.coorcu[i - 1];
    }
    for (int i = 1; i <= nvel; ++i) npo.VELNOD(i, n) = r.veloc[i - 1];
    if (neulr > 0) {
      for (int i = 1; i <= nang; ++i) {
        npo.EULANG(i, n) = r.euler[i - 1];
        npo.NODSYS(i, n) = r.nodsys[i - 1];
      }
    }
  }
  DALLOC_LIST_NDATA(l);
}

namespace {

// One node command: the label and up to six values. READ maps the labels of this block to the
// record that gave them: a label given again must give the same node.
void read_node(Tarsk& t, NDINF_DB& l, NODE_SET& ns, int nrads, std::unordered_map<int, std::size_t>& read) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& ctrl = t.ctrl;
  // A node line holds numbers only, so a word here means that the set was not closed.
  if (c.NWORD > 0) model_stop(t, "RDCOOR: END_SET card expected");
  // The label arrives as a real number and is cut to an integer; a value without an int, or one
  // below 1, stops the run.
  const std::optional<int> label = truncate_to_int(c.PARAM[1]);
  if (!label || *label < 1)
    model_stop(t, "RDCOOR: invalid node label: " + fmt_e(c.PARAM[1], 12, 5));
  double p[7];
  // Shifted by one past the label: p[1] is PARAM[2], and p[0] stays unused.
  for (int k = 1; k <= 6; ++k) p[k] = c.PARAM[static_cast<std::size_t>(k) + 1];

  if (t.outp.IWRIT == 1) {
    std::string line;
    // Fields of F10.5, each widened for a value that does not fit (a coordinate of -1500).
    const int n = ctrl.NEULR == 0 ? (ctrl.NDIME == 2 ? 2 : 3) : ctrl.NEULR == 1 ? 3 : 6;
    std::string edit = "I10";
    // With one angle per node the third value is an angle, so 10 blanks push it past the Z column
    // to stand under Alfa.
    for (int k = 1; k <= n; ++k) edit += (ctrl.NEULR == 1 && k == 3 ? ", 10X, " : ", ") + veldran::fitted_f(10, 5, p[k]);
    line = veldran::format_edit(edit, *label, std::vector<double>(p + 1, p + 1 + n));
    listing_edit(t, line);
  }

  NODE_RECORD r;
  r.label = *label;
  // The angle follows the coordinates: third value in the plane case, fourth to sixth in space.
  // Input is in degrees, storage in radians.
  if (ctrl.NEULR == 1) {
    r.euler[0] = p[3] * kDegToRad;
  } else if (ctrl.NEULR == 9) {
    for (int k = 0; k < 3; ++k) r.euler[k] = p[4 + k] * kDegToRad;
  }
  r.nodsys = r.euler;

  double x[3];
  // The angle is measured from the Y axis, not from X: radius 2 at 90 degrees gives x = 2, y = 0.
  if (nrads == 1) {
    const double th = p[2] * kDegToRad;
    x[0] = p[1] * std::sin(th);
    x[1] = p[1] * std::cos(th);
    x[2] = p[3];
  } else if (nrads == 2) {
    // The second value turns about Z starting from Y, the third is the angle down from Z: radius 1
    // with 0 and 90 degrees gives (0, 1, 0).
    const double th = p[2] * kDegToRad, ph = p[3] * kDegToRad;
    x[0] = p[1] * std::sin(ph) * std::sin(th);
    x[1] = p[1] * std::sin(ph) * std::cos(th);
    x[2] = p[1] * std::cos(ph);
  } else {
    x[0] = p[1];
    x[1] = p[2];
    x[2] = p[3];
  }
  // Scaling follows the conversion, so it acts on lengths and leaves the angles alone.
  for (int i = 0; i < ctrl.NDIME && i < 3; ++i) x[i] *= t.npo.GSCALE;
  for (int i = 0; i < 3; ++i) r.coorin[i] = r.coorpr[i] = r.coorcu[i] = x[i];
  // A label listed in two sets is one node; given again with other coordinates or angles it
  // would silently replace the node the first record gave.
  const auto [at, first] = read.try_emplace(*label, c.command_record);
  // READ knows only labels of this block, so a node kept from before may be given new coordinates
  // without a stop. Since try_emplace leaves an existing entry alone, the message below can name
  // the first record. Coordinates and angles are compared exactly.
  if (!first && L_SEARCH(l, *label)) {
    NODE_RECORD old;
    GET_NDATA(old, l);
    if (old.coorin != r.coorin || old.euler != r.euler)
      model_stop(t, "RDCOOR: node " + std::to_string(*label) + " is given twice with other coordinates (first at " +
                        record_position(c, at->second) + ")");
  }
  // The new record replaces one with the same label completely, so a kept node that is given again
  // starts with zero velocities.
  L_INSERT(l, r);
  ADD_AT_END(ns, *label);
}

}  // namespace

// Runs the registered steps that convert stored node numbers, with CHNODE's warnings off
// meanwhile. LABEL must already be rebuilt while OLDLAB still holds the previous labels, so
// callers update OLDLAB afterwards.
void renumber_modules(Tarsk& t) {
  t.npo.chnode_warning = false;
  for (auto step : t.numbering.renumber)
    if (step) step(t);
  t.npo.chnode_warning = true;
}

// Kept nodes and nodes from the input meet in one list, from which the arrays are built once at
// the end. A later strategy that gives geometry leaves with STRATEGY_CODE set to NSTRA2.
void RDCOOR(Tarsk& t, std::string& STRATEGY_CODE) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;

  LISTEN(c, "RDCOOR");
  if (!EXISTS(c, "GEOMET")) {
    // Without a geometry block the existing nodes stand as they are: the command is kept for the
    // next reader and the old labels equal the current ones.
    if (ctrl.NPOIN > 0) {
      c.KEEP_COMMAND = true;
      ctrl.NPOIN_OLD = ctrl.NPOIN;
      npo.OLDLAB = npo.LABEL;
      return;
    }
    model_stop(t, "RDCOOR: GEOMETRY_DEFINITION EXPECTED");
  }
  if (ctrl.NDIME != 2 && ctrl.NDIME != 3)
    model_stop(t, "RDCOOR: NDIME must be 2 or 3: " + std::to_string(ctrl.NDIME));

  NDINF_DB l;
  LN_INI(l);
  const bool is_new = rtrim(STRATEGY_CODE) == "NEW";
  // The first strategy keeps the nodes that its import brought, as a later strategy keeps the
  // nodes it finds.
  const bool imported = is_new && npo.LABEL.size() > 0;
  if (!is_new || imported) gather_existing_nodes(t, l, !is_new);

  LISTEN(c, "RDCOOR");
  if (!EXISTS(c, "GENERA")) model_stop(t, "RDCOOR: GENERAL CARD EXPECTED      ");
  model_listing(t, "");
  model_listing(t, std::string(80, '-'));
  model_listing(t, "");
  model_listing(t, "  G E O M E T R Y   DEFINITION");
  model_listing(t, "");
  npo.GSCALE = GETREA(c, "GSCALE", 1.0, " SCALE Factor for Coordinates .....");
  const int nrads = GETINT(c, "NRADS", 0, " Coordinates Sys 0:CART 1:CYL 2:SPH");
  if (nrads < 0 || nrads > 2)
    model_stop(t, "RDCOOR: NRADS must be 0, 1 or 2: " + std::to_string(nrads));
  if (t.outp.IWRIT == 1) {
    model_listing(t, "");
    model_listing(t, "");
    model_listing(t, "   ECHO of the Coordinate Data ");
    model_listing(t, std::string(5, ' ') + " Node      X" + std::string(9, ' ') + "Y" +
                         std::string(9, ' ') + "Z" + std::string(7, ' ') +
                         "Alfa      Beta      Gamma");
  }
  // Node sets are cleared only for a first strategy without an import, since an import has already
  // stored sets there.
  if (is_new && !imported) NSDB_INI(t.nsets);

  const long long max_nodes = ctrl.NDIME == 3 ? 1000000 : 100000;
  // Starts from the nodes kept and grows with each node line, repeated labels included, so the
  // limit applies to kept nodes plus lines.
  long long counter = GET_NPOIN(l);
  std::unordered_map<int, std::size_t> read;
  for (;;) {
    LISTEN(c, "RDCOOR");
    if (EXISTS(c, "ENDGEO")) break;
    if (!EXISTS(c, "SET")) model_stop(t, "RDCOOR: SET card for nodes expected");
    const std::string name = GET_NAME(c, {.key = "NSET"});
    NODE_SET ns;
    NS_INI(ns);
    PUT_NSNAME(ns, name);
    ADD_NAME(t, name, KIND_NODE_SET);
    model_listing(t, "=============  nodes in set " + name + " ============");
    for (;;) {
      LISTEN(c, "RDCOOR");
      if (EXISTS(c, "ENDSET")) {
        ADD_NS_AT_END(t.nsets, std::move(ns));
        break;
      }
      if (++counter > max_nodes) model_stop(t, "RDCOOR: Max. number of nodes EXCEDED !!!!!!");
      read_node(t, l, ns, nrads, read);
    }
  }

  // The list is complete only now, and the renumbering below needs the new LABEL.
  build_node_arrays(t, l);

  if (is_new) {
    // References made during the import follow the numbering from before this block and must be
    // converted before OLDLAB is overwritten.
    if (imported) renumber_modules(t);
    ctrl.NPOIN_OLD = ctrl.NPOIN;
    npo.OLDLAB = npo.LABEL;
  } else {
    STRATEGY_CODE = "NSTRA2";
    renumber_modules(t);
    ctrl.NPOIN_OLD = ctrl.NPOIN;
    npo.OLDLAB = npo.LABEL;
  }
}

}  // namespace tarsk
