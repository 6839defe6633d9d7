// One self-contact step of a shell folded onto itself: four layers of a 40 x 40 mm sheet, 1 mm
// thick, stacked 0.98 mm apart as the crushed folds of a tube lie, each layer pressing on its
// neighbours, the odd ones sliding 0.001 mm a step (5 m/s in steps of 0.2 us) 0.5 mm forth
// and back, so that the search lists are built again every so often. Time per surface node and
// step for elements of 5 and 2.5 mm; "builds" counts list builds per step, "entries" the
// segments listed per node, "edge_pairs" the pairs of edges listed per node.
#include <benchmark/benchmark.h>

#include <vector>

#include "contact/contact_geometry.hpp"
#include "contact/contact_step.hpp"
#include "run/tarsk.hpp"

namespace {

using namespace tarsk;

struct FoldedSheet {
  Tarsk t;
  int nnode = 0;

  explicit FoldedSheet(double h) {
    const int n = static_cast<int>(40.0 / h + 0.5), layers = 4;
    std::vector<double> x;
    SURF4 s;
    std::vector<int> seg;
    for (int l = 0; l < layers; ++l) {
      const int first = static_cast<int>(x.size() / 3) + 1;
      for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) x.insert(x.end(), {i * h + 0.3 * h * (l % 2), j * h, 0.98 * l});
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const int a = first + i + (n + 1) * j, b = a + 1, c = b + n + 1, d = a + n + 1;
          seg.insert(seg.end(), {a, b, c, a, c, d});
        }
    }
    nnode = static_cast<int>(x.size() / 3);
    s.SELFC = s.IMCOD = s.ISCOD = true;
    s.NCNOD = nnode;
    s.NODES.allocate(nnode);
    s.NODPOS.allocate(nnode);
    for (int k = 1; k <= nnode; ++k) s.NODES(k) = s.NODPOS(k) = k;
    s.NSEGM = static_cast<int>(seg.size() / 3);
    s.LNODS.allocate(3, s.NSEGM);
    std::copy(seg.begin(), seg.end(), s.LNODS.data());
    MASTD4(s.NSEGM, s.LNODS, s.NEIGH, nullptr, nullptr);
    s.CENTM.allocate(3, s.NSEGM);
    s.self.thick_known = true;
    s.self.thick = 1.0;
    CTRL_DB& ctrl = t.ctrl;
    ctrl.NDIME = 3;
    ctrl.NDOFN = 3;
    ctrl.NPOIN = nnode;
    t.npo.COORCU.allocate(3, nnode);
    std::copy(x.begin(), x.end(), t.npo.COORCU.data());
    t.npo.MASNOD.allocate(3, nnode);
    t.npo.MASNOD.fill(2e-7);
    t.npo.CONFRC.allocate(3, nnode);
    CONT4_DB& db = t.cont4;
    db.surfs.push_back(std::move(s));
    db.NSURF = 1;
    PAIR4 p;
    p.SELFC = true;
    p.IMSURF = p.ISSURF = 1;
    p.NSNODE = nnode;
    p.MPOSIT = p.SPOSIT = 1;
    p.FREQ = 1;
    p.NPENAL = 0.25;
    p.TPENAL = 0.5;
    p.STATIC = p.KINET = 0.1;
    p.CUTOFF = -1.0;
    p.END = 1e9;
    p.ISTATE.allocate(3, nnode);
    p.RSTATE.allocate(3, nnode);
    db.pairs.push_back(std::move(p));
    db.NPAIR = 1;
    db.PFORCE.allocate(3, 1);
  }
};

void BM_SelfContactStep(benchmark::State& state) {
  const double h = static_cast<double>(state.range(0)) / 10.0;
  FoldedSheet s(h);
  NPO_DB& npo = s.t.npo;
  CELMN4(s.t, 0.0, 3e-7, 0.05);
  const int first = s.t.cont4.surfs[0].self.builds;
  long steps = 0;
  for (auto _ : state) {
    // Odd layers slide along x, 0.5 mm forth and back, even ones stay.
    const double dx = (steps / 500) % 2 == 0 ? 1e-3 : -1e-3;
    for (int k = 1; k <= s.nnode; ++k)
      if (static_cast<int>(npo.COORCU(3, k) / 0.98 + 0.5) % 2 == 1) npo.COORCU(1, k) += dx;
    npo.CONFRC.fill(0.0);
    CELMN4(s.t, 0.0, 3e-7, 0.05);
    benchmark::DoNotOptimize(npo.CONFRC.data());
    ++steps;
  }
  state.counters["nodes"] = s.nnode;
  state.counters["entries"] = static_cast<double>(s.t.cont4.surfs[0].self.seg.size()) / s.nnode;
  state.counters["edge_pairs"] = static_cast<double>(s.t.cont4.surfs[0].self.edge_pair.size()) / s.nnode;
  state.counters["builds"] = steps > 0 ? static_cast<double>(s.t.cont4.surfs[0].self.builds - first) / steps : 0.0;
  state.counters["per_node"] =
      benchmark::Counter(static_cast<double>(s.nnode), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Element edges of 5 and 2.5 mm (the argument in tenths of a millimetre).
BENCHMARK(BM_SelfContactStep)->Arg(50)->Arg(25)->Unit(benchmark::kMicrosecond);

}  // namespace
