// One contact step of a sheet of N x N slave nodes lying on a rigid plane and pressed by a
// punch over its middle: the local searches, the penalty forces and the friction of every
// node, with the sheet sliding back and forth so that the nodes slip. Time per slave node
// and step, for growing N.
#include <benchmark/benchmark.h>

#include <vector>

#include "contact/contact_geometry.hpp"
#include "contact/contact_step.hpp"
#include "run/tarsk.hpp"

namespace {

using namespace tarsk;

// A triangulated n x n grid of quadrilaterals of edge H from (X0, Y0) at height Z, nodes
// numbered from FIRST; DOWN turns its normals to -z.
SURF4 grid_surface(std::vector<double>& x, int n, double h, double x0, double y0, double z, bool down) {
  const int first = static_cast<int>(x.size() / 3) + 1;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) x.insert(x.end(), {x0 + i * h, y0 + j * h, z});
  SURF4 s;
  s.IMCOD = true;
  s.RECENT = true;
  s.NSEGM = 2 * n * n;
  s.LNODS.allocate(3, s.NSEGM);
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = first + i + (n + 1) * j, b = a + 1, c = b + n + 1, d = a + n + 1;
      const int t1[3] = {a, b, c}, t2[3] = {a, c, d};
      for (const int* t : {t1, t2}) {
        ++e;
        s.LNODS(1, e) = t[0];
        s.LNODS(2, e) = down ? t[2] : t[1];
        s.LNODS(3, e) = down ? t[1] : t[2];
      }
    }
  MASTD4(s.NSEGM, s.LNODS, s.NEIGH, nullptr, nullptr);
  s.CENTM.allocate(3, s.NSEGM);
  return s;
}

struct SheetOnPlane {
  Tarsk t;
  int nsheet = 0;

  explicit SheetOnPlane(int n) {
    std::vector<double> x;
    // The sheet: slave nodes slightly into the plane, spacing 1.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) x.insert(x.end(), {i + 0.3, j + 0.4, -1e-3});
    nsheet = n * n;
    SURF4 sheet;
    sheet.ISCOD = true;
    sheet.NCNOD = nsheet;
    sheet.NODES.allocate(nsheet);
    for (int k = 1; k <= nsheet; ++k) sheet.NODES(k) = k;
    // The plane below (coarser than the sheet) and the punch over the middle half, facing down
    // and pressing 1e-3 into the sheet.
    SURF4 plane = grid_surface(x, n / 2 + 1, 2.0, -1.0, -1.0, 0.0, false);
    SURF4 punch = grid_surface(x, n / 2, 1.0, n / 4.0, n / 4.0, -2e-3, true);
    CTRL_DB& ctrl = t.ctrl;
    ctrl.NDIME = 3;
    ctrl.NDOFN = 3;
    ctrl.NPOIN = static_cast<int>(x.size() / 3);
    t.npo.COORCU.allocate(3, ctrl.NPOIN);
    std::copy(x.begin(), x.end(), t.npo.COORCU.data());
    t.npo.MASNOD.allocate(3, ctrl.NPOIN);
    t.npo.MASNOD.fill(1.0);
    t.npo.CONFRC.allocate(3, ctrl.NPOIN);
    CONT4_DB& db = t.cont4;
    db.surfs = {std::move(sheet), std::move(plane), std::move(punch)};
    db.NSURF = 3;
    for (const int master : {2, 3}) {
      PAIR4 p;
      p.IMSURF = master;
      p.ISSURF = 1;
      p.NSNODE = nsheet;
      p.MPOSIT = p.SPOSIT = 1;
      p.FREQ = 10000;
      p.NPENAL = 0.5;
      p.TPENAL = 0.5;
      p.STATIC = 0.2;
      p.KINET = 0.15;
      p.CUTOFF = -1e9;
      p.END = 1e9;
      p.ISTATE.allocate(3, nsheet);
      p.RSTATE.allocate(3, nsheet);
      db.pairs.push_back(std::move(p));
    }
    db.NPAIR = 2;
    db.PFORCE.allocate(3, 2);
  }
};

void BM_ContactStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  SheetOnPlane s(n);
  NPO_DB& npo = s.t.npo;
  CELMN4(s.t, 0.0, 1e-3, 0.05);  // first step: global searches
  double shift = 1e-4;
  for (auto _ : state) {
    for (int k = 1; k <= s.nsheet; ++k) npo.COORCU(1, k) += shift;
    shift = -shift;
    npo.CONFRC.fill(0.0);
    CELMN4(s.t, 0.0, 1e-3, 0.05);
    benchmark::DoNotOptimize(npo.CONFRC.data());
  }
  state.counters["per_slave_node"] =
      benchmark::Counter(static_cast<double>(s.nsheet), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContactStep)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
