// Selective mass scaling: the block reader, the fibres, their masses, the correction of the
// accelerations, renumbering and restart.
#include "run/mass_scaling.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

constexpr int kMaxSets = 100;

void scaling_listing(C_INPUT& c, const std::string& text) {
  if (c.listing == nullptr) return;
  *c.listing << text;
  if (!*c.listing) RUNEN2(c, "");
}

using Edge = std::pair<int, int>;

// Edges examined per element kind, as pairs of local node numbers.
constexpr std::array<Edge, 3> kTriangle = {{{1, 2}, {2, 3}, {3, 1}}};
constexpr std::array<Edge, 4> kQuadrilateral = {{{1, 2}, {2, 3}, {3, 4}, {4, 1}}};
constexpr std::array<Edge, 6> kTetrahedron = {{{1, 2}, {2, 3}, {3, 1}, {1, 4}, {2, 4}, {3, 4}}};
constexpr std::array<Edge, 9> kPrism = {{{1, 4}, {2, 5}, {3, 6}, {1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}}};
constexpr std::array<Edge, 12> kHexahedron = {
    {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}};

// The edge list of an element of NNODE nodes in NDIME dimensions; empty when none applies.
std::span<const Edge> SMS_EDGES(int ndime, int nnode) {
  if (ndime == 2) {
    if (nnode == 3) return kTriangle;
    if (nnode == 4) return kQuadrilateral;
    return {};
  }
  if (nnode == 4) return kTetrahedron;
  if (nnode == 6) return kPrism;
  if (nnode == 8) return kHexahedron;
  return {};
}

// The fibres while they are built, with the fibres that hold each node, so that the searches
// in list order need not scan every fibre.
struct FibreList {
  std::vector<FIBRE_REC> fibres;           // creation order; dropped ones are emptied
  std::vector<bool> alive;
  std::vector<std::vector<int>> holders;   // per internal node: indices of the live fibres holding it

  explicit FibreList(int npoin) : holders(static_cast<std::size_t>(npoin) + 1) {}

  bool holds(int f, int n) const {
    const std::vector<int>& h = holders[static_cast<std::size_t>(n)];
    return std::find(h.begin(), h.end(), f) != h.end();
  }
  // ADD_NODE: appends node N to fibre F.
  void add_node(int f, int n) {
    fibres[static_cast<std::size_t>(f)].nodes.push_back(n);
    holders[static_cast<std::size_t>(n)].push_back(f);
  }
  // ADD_FIBRE: a new fibre A, B with factor C at the end of the list.
  void add_fibre(int a, int b, double c) {
    const int f = static_cast<int>(fibres.size());
    fibres.push_back(FIBRE_REC{{}, c});
    alive.push_back(true);
    add_node(f, a);
    add_node(f, b);
  }
  // The first fibre (in list order) after AFTER that holds N; -1 when none.
  int first_holding(int n, int after) const {
    int best = -1;
    for (const int f : holders[static_cast<std::size_t>(n)])
      if (f > after && (best < 0 || f < best)) best = f;
    return best;
  }
  void remove(int q) {
    alive[static_cast<std::size_t>(q)] = false;
    for (const int n : fibres[static_cast<std::size_t>(q)].nodes) std::erase(holders[static_cast<std::size_t>(n)], q);
    fibres[static_cast<std::size_t>(q)].nodes.clear();
  }
};

[[noreturn]] void fibre_too_long(Tarsk& t, const FIBRE_REC& f, int maxnn) {
  C_INPUT& c = t.c_input;
  scaling_listing(c, format_edit("' Selective Mass Scaling ERROR', /, "
                         "' The maximum number of nodes to be colapsed MAXNN have been exceeded', I4, /, "
                         "' Increase if necessary or decrement THLAY, List follows'",
                         maxnn));
  std::vector<int> labels;
  for (const int n : f.nodes) labels.push_back(t.npo.LABEL(n));
  scaling_listing(c, format_edit("10I7", labels));
  RUNEN3(c, " SMS error, maximum number of nodes along a line exceeded");
}

// The short edges of set S join fibres.
void fibres_of_set(Tarsk& t, FibreList& list, int s, const FArray<int>& conn, int maxnn) {
  C_INPUT& c = t.c_input;
  const SMS_DB& sms = t.sms;
  const std::string& name = sms.SMS_SET_NAME[static_cast<std::size_t>(s)];
  const int ndime = t.ctrl.NDIME, npoin = t.ctrl.NPOIN;
  const int nnode = conn.extent(1), nelem = conn.extent(2);
  const std::span<const Edge> edges = SMS_EDGES(ndime, nnode);
  if (edges.empty()) RUNEND(c, "SMS_INF: no edge list for the elements of set " + name);
  for (const int n : conn.storage())
    if (n < 1 || n > npoin) RUNEND(c, "SMS_INF: node number out of range in set " + name);
  const double thlay = sms.SMS_THLAY[static_cast<std::size_t>(s)];
  const double factor = sms.SMS_FACTOR[static_cast<std::size_t>(s)];
  const FArray<double>& x = t.npo.COORCU;
  for (int e = 1; e <= nelem; ++e) {
    for (const auto& [li, lj] : edges) {
      const int a = conn(li, e), b = conn(lj, e);
      double l2 = 0.0;
      for (int d = 1; d <= ndime; ++d) {
        const double dx = x(d, b) - x(d, a);
        l2 += dx * dx;
      }
      if (!(std::sqrt(l2) <= thlay)) continue;
      // A collapsed edge (one node twice, as in a degenerate element) joins nothing: it would
      // put the node twice into its fibre and count its mass and force twice.
      if (a == b) continue;
      const int f = std::min(list.first_holding(a, -1), list.first_holding(b, -1), [](int p, int q) {
        return p >= 0 && (q < 0 || p < q);
      });
      if (f < 0) {
        list.add_fibre(a, b, factor);
        continue;
      }
      const bool has_a = list.holds(f, a), has_b = list.holds(f, b);
      if (!has_a) {
        list.add_node(f, a);
      } else if (!has_b) {
        list.add_node(f, b);
      } else {
        FIBRE_REC& fib = list.fibres[static_cast<std::size_t>(f)];
        fib.factor = std::min(fib.factor, factor);
        if (static_cast<int>(fib.nodes.size()) > maxnn) fibre_too_long(t, fib, maxnn);
      }
    }
  }
}

// Fibres that share nodes become one, the earlier taking the later one's other nodes.
void merge_fibres(FibreList& list) {
  const int nf = static_cast<int>(list.fibres.size());
  for (int p = 0; p < nf; ++p) {
    if (!list.alive[static_cast<std::size_t>(p)]) continue;
    for (std::size_t i = 0; i < list.fibres[static_cast<std::size_t>(p)].nodes.size();) {
      const int n = list.fibres[static_cast<std::size_t>(p)].nodes[i];
      const int q = list.first_holding(n, p);
      if (q < 0) {
        ++i;
        continue;
      }
      const std::vector<int> others = list.fibres[static_cast<std::size_t>(q)].nodes;
      list.remove(q);
      for (const int m : others)
        if (!list.holds(p, m)) list.add_node(p, m);
    }
  }
}

void clear_fibres(SMS_DB& sms) {
  sms.SMS_ACTIVE = false;
  sms.NFIB = 0;
  sms.NMAXF = 0;
  sms.FIBNOD.deallocate();
  sms.FIBDAT.deallocate();
  sms.FIBACC.deallocate();
}

// Fills the fibre arrays from the fibres in order; scaling is active when there is one.
void store_fibres(SMS_DB& sms, const std::vector<const FIBRE_REC*>& fibres, int ndime) {
  clear_fibres(sms);
  sms.NFIB = static_cast<int>(fibres.size());
  sms.NMAXF = 2;
  for (const FIBRE_REC* f : fibres) sms.NMAXF = std::max(sms.NMAXF, static_cast<int>(f->nodes.size()));
  if (sms.NFIB == 0) return;
  sms.FIBNOD.allocate(sms.NMAXF, sms.NFIB);
  sms.FIBDAT.allocate(2, sms.NFIB);
  sms.FIBACC.allocate(ndime, sms.NFIB);
  for (int f = 1; f <= sms.NFIB; ++f) {
    const FIBRE_REC& rec = *fibres[static_cast<std::size_t>(f - 1)];
    for (std::size_t i = 0; i < rec.nodes.size(); ++i) sms.FIBNOD(static_cast<int>(i) + 1, f) = rec.nodes[i];
    sms.FIBDAT(2, f) = rec.factor;
  }
  sms.SMS_ACTIVE = true;
}

}  // namespace

void READ_SMS_INF(Tarsk& t) {
  C_INPUT& c = t.c_input;
  SMS_DB& sms = t.sms;
  LISTEN(c, "SMSINF");
  if (!EXISTS(c, "SELECT")) {
    c.KEEP_COMMAND = true;
    if (sms.NSMS_SETS > 0) put_line(c, c.listing, "SMS Sets from the previous strategy used.");
    return;
  }
  sms.NSMS_SETS = 0;
  sms.SMS_SET_NAME.clear();
  sms.SMS_FACTOR.clear();
  sms.SMS_THLAY.clear();
  clear_fibres(sms);
  const int maxnn = GETINT(c, "MAXNN", 8, " Maximum number of nodes in the thickness ..");
  for (;;) {
    LISTEN(c, "SMSINF");
    if (EXISTS(c, "ENDSEL")) break;
    if (++sms.NSMS_SETS > kMaxSets) RUNEND(c, "SMS_INF: number of sets exceeded");
    if (!EXISTS(c, "ELSNAM")) RUNEND(c, "SMS_INF: Element Set not found ");
    const std::string name = GET_NAME(c, {.key = "ELSNAM", .stype = "ESET"});
    const double beta = GETREA(c, "BETA", 0.0, " Scaling factor for mass scaling...");
    const double factor =
        beta != 0.0 ? 1.0 / beta : GETREA(c, "ALPHA", 0.0, "!Inverse Scaling factor for mass scaling...");
    // c blends a node's own acceleration with its fibre's: outside [0, 1] the fibre mass
    // M / (1 - c) turns negative and the step amplifies instead of scaling.
    if (!(factor >= 0.0 && factor <= 1.0)) RUNEND(c, "SMS_INF: factor 1/BETA (or ALPHA) must lie in [0, 1]");
    double thlay = GETREA(c, "THLAY", 0.0, " Maximum thickness layer for mass scaling...");
    if (thlay == 0.0) {
      const double thicn = GETREA(c, "THICN", 0.0, "!lamina  thickness of the set ..............");
      const int nlayr = GETINT(c, "NLAYR", 0, "!Number of layer in the thickness ..........");
      if (nlayr < 1) RUNEND(c, "SMS_INF: NLAYR must be positive");
      thlay = thicn / nlayr * 1.5;
    }
    sms.SMS_SET_NAME.push_back(name);
    sms.SMS_FACTOR.push_back(factor);
    sms.SMS_THLAY.push_back(thlay);
  }
  if (sms.NSMS_SETS == 0) return;

  FibreList list(t.ctrl.NPOIN);
  for (int s = 0; s < sms.NSMS_SETS; ++s) {
    const std::string& name = sms.SMS_SET_NAME[static_cast<std::size_t>(s)];
    FArray<int> conn;
    const bool found = t.calls.slnods != nullptr && t.calls.slnods(t, name, conn);
    if (!found) RUNEND(c, "SMS_INF: Elm set not found");
    if (!conn.allocated() || conn.extent(1) < 1) RUNEND(c, "SMS_INF: elm_type not admissible");
    fibres_of_set(t, list, s, conn, maxnn);
  }
  merge_fibres(list);

  std::vector<const FIBRE_REC*> kept;
  for (std::size_t f = 0; f < list.fibres.size(); ++f)
    if (list.alive[f]) kept.push_back(&list.fibres[f]);
  store_fibres(sms, kept, t.ctrl.NDIME);
  scaling_listing(c, format_edit("' Number of fibres:', I5, /, ' Max No of nodes:', I5", static_cast<int>(kept.size()),
                         std::max(sms.NMAXF, 2)));
}

void FIBRE_MASS(Tarsk& t, const FArray<double>& MASS) {
  SMS_DB& sms = t.sms;
  const int ndime = t.ctrl.NDIME;
  const FArray<int>& dofcod = t.npo.DOFCOD;
  const FArray<double>& eqmas = t.npo.EQMAS;
  for (int f = 1; f <= sms.NFIB; ++f) {
    double m = 0.0;
    for (int i = 1; i <= sms.NMAXF; ++i) {
      const int n = sms.FIBNOD(i, f);
      if (n == 0) break;
      for (int d = 1; d <= ndime; ++d) {
        const int e = dofcod(d, n);
        m += e >= 1 ? eqmas(e) : MASS(d, n);
      }
    }
    sms.FIBDAT(1, f) = m / (1.0 - sms.FIBDAT(2, f)) / ndime;
  }
}

void sms_correct_accelerations(SMS_DB& sms, const FArray<int>& dofcod, int ndime, const double* res, double* acc) {
  const int nmaxf = sms.NMAXF;
  const int* fibnod = sms.FIBNOD.data();
  const double* fibdat = sms.FIBDAT.data();
  double* fibacc = sms.FIBACC.data();
  std::fill(fibacc, fibacc + static_cast<std::size_t>(ndime) * sms.NFIB, 0.0);
  for (int g = 0; g < sms.NFIB; ++g) {
    const int* nodes = fibnod + static_cast<std::size_t>(g) * nmaxf;
    double* s = fibacc + static_cast<std::size_t>(g) * ndime;
    for (int i = 0; i < nmaxf && nodes[i] != 0; ++i) {
      const int* codes = dofcod.col(nodes[i]);
      for (int d = 0; d < ndime; ++d)
        if (codes[d] > 0) s[d] -= res[codes[d] - 1];
    }
    const double mass = fibdat[2 * g];
    for (int d = 0; d < ndime; ++d) s[d] /= mass;
    const double c = fibdat[2 * g + 1];
    for (int i = 0; i < nmaxf && nodes[i] != 0; ++i) {
      const int* codes = dofcod.col(nodes[i]);
      for (int d = 0; d < ndime; ++d)
        if (codes[d] > 0) acc[codes[d] - 1] = acc[codes[d] - 1] * c + s[d];
    }
  }
}

bool sms_set_of(const SMS_DB& sms, std::string_view name, double& factor, double& thlay) {
  if (!sms.SMS_ACTIVE) return false;
  const std::string_view want = rtrim(name);
  for (std::size_t i = 0; i < sms.SMS_SET_NAME.size(); ++i) {
    if (rtrim(sms.SMS_SET_NAME[i]) != want) continue;
    factor = sms.SMS_FACTOR[i];
    thlay = sms.SMS_THLAY[i];
    return true;
  }
  return false;
}

void UPDLON_SMS(Tarsk& t) {
  SMS_DB& sms = t.sms;
  if (sms.NFIB == 0) return;
  const FArray<int>& oldlab = t.npo.OLDLAB;
  const bool warn = t.npo.chnode_warning;
  t.npo.chnode_warning = false;
  std::vector<FIBRE_REC> fibres;
  for (int f = 1; f <= sms.NFIB; ++f) {
    FIBRE_REC rec;
    rec.factor = sms.FIBDAT(2, f);
    for (int i = 1; i <= sms.NMAXF; ++i) {
      const int k = sms.FIBNOD(i, f);
      if (k == 0) break;
      if (k > static_cast<int>(oldlab.size())) continue;
      const int n = CHNODE(t, oldlab(k));
      if (n > 0) rec.nodes.push_back(n);
    }
    if (rec.nodes.size() >= 2) fibres.push_back(std::move(rec));
  }
  t.npo.chnode_warning = warn;
  std::vector<const FIBRE_REC*> kept;
  for (const FIBRE_REC& f : fibres) kept.push_back(&f);
  store_fibres(sms, kept, t.ctrl.NDIME);
}

void DUMP_SMS_DATA(Tarsk& t, veldran::RecordWriter& w) {
  const SMS_DB& sms = t.sms;
  try {
    w.begin().put_logical(sms.SMS_ACTIVE).put_int(sms.NSMS_SETS).put_int(sms.NFIB).put_int(sms.NMAXF).end();
    if (!sms.SMS_ACTIVE) return;
    w.begin();
    for (const std::string& n : sms.SMS_SET_NAME) w.put_text(n, 30);
    w.put_reals(sms.SMS_FACTOR).put_reals(sms.SMS_THLAY).end();
    w.begin().put_ints(sms.FIBNOD.storage()).end();
    w.begin().put_reals(sms.FIBDAT.storage()).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_SMS_DATA(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  SMS_DB& sms = t.sms;
  const int ndime = t.ctrl.NDIME, npoin = t.ctrl.NPOIN;
  auto next = [&](std::size_t bytes) {
    if (!r.next_record()) RUNEND(c, "REST_SMS_DATA: end of the restart file");
    if (r.record_size() != bytes) RUNEND(c, "REST_SMS_DATA: damaged mass scaling section");
  };
  next(16);
  const bool active = r.get_logical();
  const int nsets = r.get_int(), nfib = r.get_int(), nmaxf = r.get_int();
  clear_fibres(sms);
  sms.SMS_SET_NAME.clear();
  sms.SMS_FACTOR.clear();
  sms.SMS_THLAY.clear();
  if (nsets < 0 || nsets > kMaxSets || nfib < 0 || nmaxf < 0)
    RUNEND(c, "REST_SMS_DATA: bad counts in the restart file");
  sms.NSMS_SETS = nsets;
  if (!active) return;
  if (nfib < 1 || nmaxf < 2 || static_cast<long long>(nmaxf) * nfib > 0x7fffffffLL)
    RUNEND(c, "REST_SMS_DATA: bad counts in the restart file");
  const std::size_t ns = static_cast<std::size_t>(nsets);
  next(ns * (30 + 8 + 8));
  for (std::size_t i = 0; i < ns; ++i) sms.SMS_SET_NAME.push_back(rtrim_copy(r.get_text(30)));
  sms.SMS_FACTOR.assign(ns, 0.0);
  sms.SMS_THLAY.assign(ns, 0.0);
  r.get_reals(sms.SMS_FACTOR);
  r.get_reals(sms.SMS_THLAY);
  sms.NFIB = nfib;
  sms.NMAXF = nmaxf;
  sms.FIBNOD.allocate(nmaxf, nfib);
  sms.FIBDAT.allocate(2, nfib);
  sms.FIBACC.allocate(ndime, nfib);
  next(sms.FIBNOD.size() * 4);
  r.get_ints(sms.FIBNOD.storage());
  for (const int n : sms.FIBNOD.storage())
    if (n < 0 || n > npoin) RUNEND(c, "REST_SMS_DATA: node number out of range in the restart file");
  next(sms.FIBDAT.size() * 8);
  r.get_reals(sms.FIBDAT.storage());
  sms.SMS_ACTIVE = true;
}

}  // namespace tarsk
