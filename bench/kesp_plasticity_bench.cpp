// One integration point of a Mises material (hardening by points) per call: explicit
// corrections (model code 1) in an elastic step, a plastic step without the tangent (NALGO 1)
// and a plastic step that forms the tangent (NALGO 2); the backward-Euler return (code 8) with
// the continuum (NMATX 1) and the algorithmic tangent (NMATX 2); the Hinton-Owen
// sub-increments (code 2). The allocations of the timed calls are counted; there must be none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <sstream>

#include "allocation_count.hpp"
#include "constitutive/explicit_return.hpp"
#include "constitutive/hinton_owen.hpp"
#include "constitutive/implicit_return.hpp"
#include "constitutive/lubliner.hpp"
#include "constitutive/plastic_returns_v2d.hpp"
#include "constitutive/return_schemes_v2d.hpp"
#include "constitutive/simple_damage.hpp"
#include "frame/kesp.hpp"

namespace {

// Material 1 of the context: isotropic Mises (codes 2 2 ntint 2 3 nmatx), E = 2e5, nu = 0.3,
// hardening by the points (0, 250), (1, 2250).
void mises_material(kesp::Kesp& k, int ntint, int nmatx) {
  kesp::MATRICES& m = k.mat;
  m.PROPS.allocate({1, 100}, 0.0);
  for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
  m.NCRIT(1) = m.NCRIP(1) = 2;
  m.NTINT(1) = ntint;
  m.NFLUG(1) = 2;
  m.NMATX(1) = nmatx;
  m.NHARD(1) = 3;
  m.VAREL.allocate({5}, 0.0);
  m.NOUTP.allocate({4}, 0);
  m.PROPS(1, 1) = 2.0e5;
  m.PROPS(1, 2) = 0.3;
  m.PROPS(1, 7) = 250.0;
  m.PROPS(1, 8) = 5;
  m.PROPS(1, 9) = 2;
  m.XEPS.allocate({1, 2}, 0.0);
  m.YSIG.allocate({1, 2}, 0.0);
  m.XEPS(1, 2) = 1.0;
  m.YSIG(1, 1) = 250.0;
  m.YSIG(1, 2) = 2250.0;
}

// The elastic matrix of that material over n components (6: the solids, 4: plane strain;
// column-major, engineering shears at 2, 4 and 5) and the identity maps, into zeroed arrays.
void elastic_maps(int n, double* d, double* identity, double* rotation) {
  const double lambda = 2.0e5 * 0.3 / (1.3 * 0.4), mu = 2.0e5 / 2.6;
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) d[i + j * n] = lambda;
    d[i + i * n] = lambda + 2 * mu;
  }
  for (int i : {2, 4, 5}) {
    if (i < n) d[i + i * n] = mu;
  }
  for (int i = 0; i < n; ++i) identity[i * (n + 1)] = 1.0;
  for (int i = 0; i < 3; ++i) rotation[i * 4] = 1.0;
}

// Times call from the state a first call leaves; counts the allocations of the timed calls.
template <class Call>
void time_calls(benchmark::State& state, Call&& call) {
  call();  // warm up
  const long long before = g_allocations.load();
  for (auto _ : state) call();
  state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
}

// A run context with one isotropic Mises material, E = 2e5, nu = 0.3, hardening by the points
// (0, 250), (1, 2250), and the layer record of one point.
struct MisesPoint {
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  double d[36] = {}, identity[36] = {}, rotation[9] = {};
  double record[50] = {};

  int code = 1;

  explicit MisesPoint(int nalgo, int law = 1, int nmatx = 1) : code(law) {
    k = std::make_unique<kesp::Kesp>(std::filesystem::temp_directory_path());
    k->screen = &console;
    kesp::ENTEROS& e = k->ent;
    kesp::MATRICES& m = k->mat;
    e.NTYPE = 6;
    e.NSTR1 = e.NSTRE = 6;
    e.NMATS = e.KPROP = 1;
    e.IB2_1 = 14;
    e.IB2_M = 50;
    e.TOLER = 1.0e-6;
    e.NALGO = nalgo;
    mises_material(*k, law, nmatx);
    m.VB2_V3D.assign(50, 0.0);
    if (law == 3) {
      // Kinematic modulus, multiplier scale and the isotropic modulus of the record.
      m.PROPS(1, 32) = 500.0;
      m.PROPS(1, 34) = 1.0;
      record[4] = 2000.0;
    }
    if (law == 4) {
      // Exponential softening from 200 on the Mises equivalent stress, an element of length 10.
      m.PROPS(1, 30) = 200.0;
      m.PROPS(1, 31) = 1.0;
      m.PROPS(1, 51) = 2.0;
      m.PROPS(1, 54) = 10.0;
      m.VAREL(1) = 10.0;
      e.DFGRAD = 1.0;
      record[7] = 200.0;
    }
    record[3] = 250.0;
    record[8] = 1.0;
    record[10] = 1.0;
    elastic_maps(6, d, identity, rotation);
  }

  // One call of the law from the converged record at the trial stress.
  void integrate(const double* trial) {
    double* vb2 = k->mat.VB2_V3D.data();
    for (int w = 0; w < 50; ++w) vb2[w] = record[w];
    double sgtot[6], stresc[6], strap[6] = {}, strat[6] = {}, deepp[6];
    for (int i = 0; i < 6; ++i) sgtot[i] = stresc[i] = trial[i];
    if (code == 1) {
      kesp::ecuaa_v3d_(*k, trial, stresc, strat, strap, nullptr, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, deepp,
                       identity, identity, rotation, identity, identity, rotation, 0.0, 0.0);
    } else if (code == 2) {
      double f0 = 0.0;
      const double presg[6] = {};
      kesp::ecuab_v3d_(*k, trial, stresc, strat, strap, presg, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, f0, deepp,
                       identity, identity, rotation, identity, identity, rotation, 0.0, 0.0);
    } else if (code == 3) {
      // A yielding point: one correction pass, the check of the next, the tangent.
      double sigma[6];
      for (int i = 0; i < 6; ++i) sigma[i] = trial[i];
      kesp::ecuac_v3d_(*k, sigma, stresc, strat, strap, nullptr, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, deepp, strat,
                       nullptr, identity, identity, rotation, identity, identity, rotation, 0.0, 0.0);
    } else if (code == 4) {
      double dmatx[36], strain[6], sigma[6];
      for (int i = 0; i < 36; ++i) dmatx[i] = d[i];
      // The strain of the trial stress (D^-1 trial, isotropic: E = 2e5, nu = 0.3).
      const double mean = (trial[0] + trial[1] + trial[3]) * (1.0 - 2.0 * 0.3) / 2.0e5 / 3.0;
      for (int i = 0; i < 6; ++i) {
        const bool shear = i == 2 || i == 4 || i == 5;
        strain[i] = shear ? trial[i] * 2.6 / 2.0e5
                          : (trial[i] - (trial[0] + trial[1] + trial[3]) / 3.0) * 1.3 / 2.0e5 + mean;
        sigma[i] = trial[i];
      }
      kesp::degraa_v3d_(*k, sigma, vb2, vb2[8], dmatx, sgtot, vb2 + 14, strain, 0.125, identity, identity, rotation,
                        0.0, 0.0);
    } else {
      kesp::ecuad_v3d_(*k, trial, stresc, strap, nullptr, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, deepp, identity,
                       identity, rotation, identity, identity, strat, nullptr, rotation, 0.0, 0.0);
    }
    benchmark::DoNotOptimize(sgtot);
    benchmark::DoNotOptimize(vb2);
  }
};

void run_point(benchmark::State& state, int nalgo, const double* trial, int law = 1, int nmatx = 1) {
  MisesPoint p(nalgo, law, nmatx);
  time_calls(state, [&p, trial] { p.integrate(trial); });
  state.counters["plastic"] = p.k->mat.VB2_V3D[8] == 0.0 ? 1.0 : 0.0;
}

const double kElasticTrial[6] = {120.0, 30.0, 15.0, -20.0, 10.0, 5.0};
const double kPlasticTrial[6] = {420.0, 30.0, 65.0, -60.0, 40.0, 25.0};

void BM_MisesPointElastic(benchmark::State& state) { run_point(state, 2, kElasticTrial); }
void BM_MisesPointPlastic(benchmark::State& state) { run_point(state, 1, kPlasticTrial); }
void BM_MisesPointPlasticTangent(benchmark::State& state) { run_point(state, 2, kPlasticTrial); }

void BM_MisesPointBackwardEulerContinuum(benchmark::State& state) { run_point(state, 2, kPlasticTrial, 8, 1); }
void BM_MisesPointBackwardEulerAlgorithmic(benchmark::State& state) { run_point(state, 2, kPlasticTrial, 8, 2); }
void BM_MisesPointHintonOwen(benchmark::State& state) { run_point(state, 2, kPlasticTrial, 2, 1); }
void BM_MisesPointLubliner(benchmark::State& state) { run_point(state, 2, kPlasticTrial, 3, 1); }
void BM_MisesPointSimpleDamage(benchmark::State& state) { run_point(state, 2, kPlasticTrial, 4, 1); }

BENCHMARK(BM_MisesPointElastic);
BENCHMARK(BM_MisesPointPlastic);
BENCHMARK(BM_MisesPointPlasticTangent);
BENCHMARK(BM_MisesPointBackwardEulerContinuum);
BENCHMARK(BM_MisesPointBackwardEulerAlgorithmic);
BENCHMARK(BM_MisesPointHintonOwen);
BENCHMARK(BM_MisesPointLubliner);
BENCHMARK(BM_MisesPointSimpleDamage);

// A plane-strain point of the same material under the 2D laws of codes 1, 8 and 10 (NMATX 2).
struct PlaneMisesPoint {
  std::unique_ptr<kesp::Kesp> k;
  std::ostringstream console;
  double d[16] = {}, identity[16] = {}, rotation[9] = {};

  PlaneMisesPoint() {
    k = std::make_unique<kesp::Kesp>(std::filesystem::temp_directory_path());
    k->screen = &console;
    kesp::ENTEROS& e = k->ent;
    kesp::MATRICES& m = k->mat;
    e.NTYPE = 4;
    e.NSTR1 = e.NSTRE = 4;
    e.NMATS = e.KPROP = 1;
    e.KGAUS = 2;
    e.IITER = 2;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    e.ICOUP = 1;
    e.DFGRAD = 1.0;
    mises_material(*k, 10, 2);
    m.VB2_V2D.assign(50, 0.0);
    elastic_maps(4, d, identity, rotation);
  }

  void integrate(const double* trial, int code = 10) {
    double* vb2 = k->mat.VB2_V2D.data();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = 250.0;
    vb2[8] = 1.0;
    vb2[10] = 1.0;
    double sgtot[4], strap[4] = {}, strat[4] = {}, deepp[4];
    for (int i = 0; i < 4; ++i) sgtot[i] = trial[i];
    if (code == 1) {
      double stresc[4];
      for (int i = 0; i < 4; ++i) stresc[i] = trial[i];
      kesp::ecuaa_v2d_(*k, trial, stresc, strat, strap, nullptr, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, deepp,
                       identity, identity, rotation, identity, identity, rotation, 0.0, 0.0);
    } else {
      auto law = code == 8 ? kesp::ecuad_v2d_ : kesp::ecuaf_v2d_;
      law(*k, trial, nullptr, strap, nullptr, vb2, vb2[8], d, sgtot, 0.125, vb2 + 14, deepp, identity, identity,
          rotation, identity, identity, strat, nullptr, rotation, 0.0, 0.0);
    }
    benchmark::DoNotOptimize(sgtot);
    benchmark::DoNotOptimize(vb2);
  }
};

void run_plane_point(benchmark::State& state, int code) {
  PlaneMisesPoint p;
  const double trial[4] = {420.0, 30.0, 65.0, -60.0};
  time_calls(state, [&p, &trial, code] { p.integrate(trial, code); });
  state.counters["plastic"] = p.k->mat.VB2_V2D[8] == 0.0 ? 1.0 : 0.0;
}

void BM_PlaneMisesPointBackwardEulerNumerical(benchmark::State& state) { run_plane_point(state, 10); }
void BM_PlaneMisesPointExplicitCorrections(benchmark::State& state) { run_plane_point(state, 1); }
void BM_PlaneMisesPointBackwardEuler(benchmark::State& state) { run_plane_point(state, 8); }

BENCHMARK(BM_PlaneMisesPointBackwardEulerNumerical);
BENCHMARK(BM_PlaneMisesPointExplicitCorrections);
BENCHMARK(BM_PlaneMisesPointBackwardEuler);

}  // namespace
