// Central-difference step of the explicit solver on a straight chain of TRUSS bars:
// time per node per step, for chains of growing length; the move of the nodes with the turn of
// their nodal systems and the whole walk over the nodes of a shell plate's step, time per node per
// step.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string_view>
#include <vector>

#include "elements/truss/truss_db.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_db.hpp"
#include "output/finite_state.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"

namespace {

using namespace tarsk;

void chain_elemnt(Tarsk& t, std::string_view task, double&, double&, int&) {
  for (ELE02_SET& set : t.ele02.sets) {
    if (task == "NEW   ") ACVDF2(t.ctrl.NDIME, set, t.npo.DOFCOD.data(), t.ctrl.NDOFN);
    if (task == "LUMASS") {
      std::ostringstream sink;
      LUMAS2(t.ctrl.NDIME, set, t.mat, t.npo.MASNOD.data(), t.ctrl.NDOFN, 0, t.cms.TOTMAS, sink);
    }
  }
}

// A chain of n bars along x, node 1 held, every node moving with a small velocity.
void build_chain(Tarsk& t, int n, std::ostream& sink) {
  t.c_input.listing = &sink;
  t.c_input.log = &sink;
  t.c_input.console = &sink;
  const int npoin = n + 1;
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
  for (int i = 1; i <= npoin; ++i) {
    t.npo.LABEL(i) = i;
    t.npo.COORIN(1, i) = t.npo.COORCU(1, i) = i - 1.0;
    t.npo.VELNOD(1, i) = 1e-3 * i;
  }
  auto m = INI_MAT();
  m->MATNO = 1;
  m->MATYPE = 1;
  m->MTYPE(3) = 1;
  m->PROPE.alloc(10);
  m->PROPE(1) = 1.0;
  m->PROPE(5) = 1.0;
  m->PROPP.alloc(1);
  MAT_RECORD& mat = ADD_MAT(t.mat, std::move(m));
  auto s = INI_SECT();
  s->SECNO = 1;
  s->SECTYP = SECTYP_TRUSS;
  s->MATNO = 1;
  s->MAT = &mat;
  s->RPROP.alloc(2);
  s->RPROP(1) = 1.0;
  s->IPROP.alloc(2);
  s->IPROP(1) = 3;
  ADD_SECT(t.mat, std::move(s));
  rebuild_mat_index(t.mat);
  rebuild_sect_index(t.mat);
  ELE02_SET set;
  for (int i = 1; i <= n; ++i) {
    ELE02_ELM e;
    e.NUMEL = i;
    e.ISEC = 1;
    e.LNODS = {i, i + 1};
    set.elems.push_back(e);
  }
  set.NELEM = n;
  int ierr = 0;
  std::ostringstream lst;
  GAUSS2(3, set, t.npo.COORIN.data(), ierr, lst);
  t.ele02.sets.push_back(std::move(set));
  t.calls.elemnt = chain_elemnt;
  t.ifx.NCODE = 3;
  ADD_IFX(t.ifx, {1, {1, 1, 1}});
  t.ifx.NFIX = 1;
  EQNUMS(t, "NEW   ");
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 0.5;
}

// Steps of the chain; with `check`, each step is followed by the pass that checks the nodal state
// for non-finite values, as a run with the critical increment recomputed every step (NCDLT = 1)
// makes it: what the check costs at most.
template <bool check>
void central_difference_steps(benchmark::State& state) {
  Tarsk t;
  std::ostringstream con, log;
  t.c_input.console = &con;
  build_chain(t, static_cast<int>(state.range(0)), log);
  bool first = true;
  for (auto _ : state) {
    EXPLIT(t, first);
    t.npo.RESNOD.fill(0.0);
    int istop = 0;
    RESVP2(3, t.ele02.sets[0], t.mat, t.ele02.cache, t.npo.COORCU.data(), t.npo.RESNOD.data(), 3, istop, t.c_input, log);
    if constexpr (check) check_finite_state(t);
    benchmark::DoNotOptimize(t.npo.COORCU.data());
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}

void BM_CentralDifferenceStep(benchmark::State& state) { central_difference_steps<false>(state); }
BENCHMARK(BM_CentralDifferenceStep)->RangeMultiplier(10)->Range(100, 100000);

void BM_CentralDifferenceStepWithStateCheck(benchmark::State& state) {
  central_difference_steps<true>(state);
}
BENCHMARK(BM_CentralDifferenceStepWithStateCheck)->RangeMultiplier(10)->Range(100, 100000);

// The nodes of a shell plate: five dofs a node (three translations and two rotations, all
// equations), every node with a nodal system of nine; DU gets increments of the translations of
// 1e-6 and angles of the turns spread from 1e-8 to 1e-3 as in the shell plate runs.
void build_plate_nodes(Tarsk& t, int npoin, std::vector<double>& du) {
  t.ctrl.NDIME = 3;
  t.ctrl.NDOFN = 5;
  t.ctrl.NPOIN = npoin;
  t.ctrl.NEULR = 9;
  t.npo.COORCU.allocate(3, npoin);
  t.npo.NODSYS.allocate(9, npoin);
  t.npo.ROTFLG.allocate(npoin);
  t.npo.DOFCOD.allocate(5, npoin);
  t.kinc.PRESTB.allocate(1, 1);
  du.assign(5 * static_cast<std::size_t>(npoin), 0.0);
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>(seed >> 8) / 16777216.0;
  };
  for (int n = 1; n <= npoin; ++n) {
    t.npo.ROTFLG(n) = true;
    const double euler[3] = {0.01 * n, 0.3, -0.02 * n};
    INROTM(euler, t.npo.NODSYS.col(n));
    for (int j = 1; j <= 5; ++j) {
      const int q = 5 * (n - 1) + j;
      t.npo.DOFCOD(j, n) = q;
      du[static_cast<std::size_t>(q - 1)] = j <= 3 ? 1e-6 : std::pow(10.0, -8.0 + 5.0 * next()) * (next() - 0.5);
    }
  }
}

// CORACT on the nodes of a shell plate (build_plate_nodes).
void BM_NodesMoveAndTurn(benchmark::State& state) {
  const int npoin = static_cast<int>(state.range(0));
  Tarsk t;
  std::vector<double> du;
  build_plate_nodes(t, npoin, du);
  for (auto _ : state) {
    CORACT(t, 1e-6, current_prescribed(t.kinc), du.data(), t.npo.COORCU, t.npo.NODSYS);
    benchmark::DoNotOptimize(t.npo.NODSYS.data());
  }
  state.SetItemsProcessed(state.iterations() * npoin);
}
BENCHMARK(BM_NodesMoveAndTurn)->Arg(10201)->Arg(40401);

// EXPLIT on the nodes of a shell plate (build_plate_nodes) without elements: the gather of the
// nodal forces, the step of the equations, the move and turn of the nodes and their velocities,
// the walk over the nodes of a shell plate run's step. Time per node per step.
void BM_ShellPlateNodeStep(benchmark::State& state) {
  const int npoin = static_cast<int>(state.range(0));
  Tarsk t;
  std::vector<double> du;
  build_plate_nodes(t, npoin, du);
  const int neq = 5 * npoin;
  t.ctrl.NEQ = neq;
  t.ctrl.DTIME = t.ctrl.DTOLD = 1e-7;
  t.npo.COORPR.allocate(3, npoin);
  t.npo.VELNOD.allocate(5, npoin);
  t.npo.RESNOD.allocate(5, npoin);
  t.npo.EQRES.allocate(neq);
  t.npo.EQACC.allocate(neq);
  t.npo.EQVEL.allocate(neq);
  t.npo.EQMAS.allocate(neq);
  // Velocities whose increments are DU; forces too small to change them much over the steps.
  for (int e = 1; e <= neq; ++e) {
    t.npo.EQMAS(e) = 1e-6 * (1.0 + 0.001 * (e % 7));
    t.npo.EQVEL(e) = du[static_cast<std::size_t>(e - 1)] / t.ctrl.DTIME;
    t.npo.RESNOD.data()[e - 1] = 1e-12 * ((e % 11) - 5);
  }
  bool first = true;
  for (auto _ : state) {
    EXPLIT(t, first);
    benchmark::DoNotOptimize(t.npo.NODSYS.data());
  }
  state.SetItemsProcessed(state.iterations() * npoin);
}
BENCHMARK(BM_ShellPlateNodeStep)->Arg(10201)->Arg(40401);

}  // namespace

BENCHMARK_MAIN();
