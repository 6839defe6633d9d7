// Explicit step of a block of N x N x N SOLAG hexahedra (eight points, Mises plasticity with
// linear hardening), stretched so that its points yield: the central-difference update and
// the internal-force pass, time per element per step. The second argument is the lane build of
// the type-1 pass (-1 the machine's best, 0 the general per-point pass, 1 base, 2 AVX2, 3 AVX-512).
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string_view>

#include "elements/solag/solag_forces.hpp"
#include "elements/solid_sets/solag_lanes.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"

namespace {

using namespace tarsk;

void block_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  for (ELE18_SET& set : t.ele18.sets) {
    if (task == "NEW   ") ACVD18(set, t.npo.DOFCOD.data(), t.ctrl.NDOFN);
    if (task == "LUMASS") {
      std::ostringstream sink;
      t.cms.TOTMAS += LUMA18(set, t.mat, t.npo.COORIN.data(), t.npo.MASNOD.data(), t.ctrl.NDOFN, sink);
    }
  }
}

// A steel-like Mises material with linear hardening and its SOLID section.
void add_material(Tarsk& t) {
  auto m = INI_MAT();
  m->MATNO = 1;
  m->MATYPE = 1;
  m->MTYPE(3) = YIELD_MISES;
  m->MTYPE(4) = 2;
  m->PROPE.alloc(10);
  const double e = 210e3, nu = 0.3;
  m->PROPE(1) = e;
  m->PROPE(2) = nu;
  m->PROPE(3) = e / (2 * (1 + nu));
  m->PROPE(4) = e / (3 * (1 - 2 * nu));
  m->PROPE(5) = 7.8e-9;
  m->PROPP.alloc(27);
  m->PROPP(pp::C0) = 250.0;
  m->PROPP(pp::C1) = 1000.0;
  m->PROPP(pp::DEATHT) = 1e300;
  for (int i = 0; i < 3; ++i) m->PROPP(16 + i) = 0.5;
  for (int i = 3; i < 6; ++i) m->PROPP(16 + i) = 1.5;
  MAT_RECORD& mat = ADD_MAT(t.mat, std::move(m));
  auto s = INI_SECT();
  s->SECNO = 1;
  s->SECTYP = SECTYP_SOLID;
  s->MATNO = 1;
  s->MAT = &mat;
  s->IPROP.alloc(3);
  s->IPROP(2) = 7;
  s->RPROP.alloc(1);
  s->RPROP(1) = 1.0;
  ADD_SECT(t.mat, std::move(s));
  rebuild_mat_index(t.mat);
  rebuild_sect_index(t.mat);
}

// N^3 unit hexahedra, the face x = 0 held, the block stretched by 1 % along x and moving on.
void build_block(Tarsk& t, int n, std::ostream& sink) {
  t.c_input.listing = &sink;
  t.c_input.log = &sink;
  t.c_input.console = &sink;
  const int m = n + 1, npoin = m * m * m;
  t.ctrl.NDIME = 3;
  t.ctrl.NDOFN = 3;
  t.ctrl.NPOIN = npoin;
  t.ctrl.MSCALE = 1.0;
  t.outp.IWRIT = 0;
  t.npo.LABEL.allocate(npoin);
  t.npo.COORIN.allocate(3, npoin);
  t.npo.COORCU.allocate(3, npoin);
  t.npo.COORPR.allocate(3, npoin);
  t.npo.VELNOD.allocate(3, npoin);
  t.npo.NODSYS.allocate(1, 1);
  auto node = [m](int i, int j, int k) { return 1 + i + m * (j + m * k); };
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i) {
        const int p = node(i, j, k);
        t.npo.LABEL(p) = p;
        t.npo.COORIN(1, p) = i;
        t.npo.COORIN(2, p) = j;
        t.npo.COORIN(3, p) = k;
        t.npo.COORCU(1, p) = 1.01 * i;
        t.npo.COORCU(2, p) = j;
        t.npo.COORCU(3, p) = k;
        t.npo.VELNOD(1, p) = 1e-3 * i;
      }
  add_material(t);
  ELE18_SET set;
  set.SNAME = "BLOCK";
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        ELE18_ELM e;
        e.NUMEL = static_cast<int>(set.elems.size()) + 1;
        e.ISEC = 1;
        e.LNODS = {node(i, j, k),         node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                   node(i, j, k + 1),     node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
        set.elems.push_back(e);
      }
  set.NELEM = static_cast<int>(set.elems.size());
  int ierr = 0;
  GAUS18(set, t.npo.COORIN.data(), ierr, sink, sink, sink, [] {});
  t.ele18.sets.push_back(std::move(set));
  t.calls.elemnt = block_elemnt;
  t.ifx.NCODE = 3;
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j) ADD_IFX(t.ifx, {node(0, j, k), {1, 1, 1}});
  t.ifx.NFIX = m * m;
  EQNUMS(t, "NEW   ");
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 1e-7;
}

void BM_SolagExplicitStep(benchmark::State& state) {
  Tarsk t;
  std::ostringstream sink;
  const int n = static_cast<int>(state.range(0));
  const int saved = solag_lane_path();
  if (state.range(1) >= 0 && !solag_use_lanes(static_cast<int>(state.range(1)))) {
    state.SkipWithError("this machine cannot run that lane build");
    return;
  }
  build_block(t, n, sink);
  Solag18Work work;
  Solag18Pass pass;
  ELE18_SET& set = t.ele18.sets[0];
  // A first pass yields the points and allocates their internal variables.
  RESV18(set, t.mat, work, t.npo.COORCU.data(), t.npo.RESNOD.data(), 3, 0.0, true, pass, t.c_input, sink);
  bool first = true;
  for (auto _ : state) {
    EXPLIT(t, first);
    t.npo.RESNOD.fill(0.0);
    RESV18(set, t.mat, work, t.npo.COORCU.data(), t.npo.RESNOD.data(), 3, 0.0, true, pass, t.c_input, sink);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
  }
  solag_use_lanes(saved);
  if (pass.istop != 0 || !pass.pending) state.SkipWithError("the block did not yield, or the pass stopped");
  state.SetItemsProcessed(state.iterations() * static_cast<long>(n) * n * n);
}
// N = 6 stays in the cache: against N = 30 it shows what the memory traffic costs.
BENCHMARK(BM_SolagExplicitStep)
    ->Args({6, -1})
    ->Args({30, -1})
    ->Args({60, -1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({30, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
