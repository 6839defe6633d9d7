#pragma once
// The forward-difference engine of the component tangents, written once for the 3D (order 6) and
// the 2D (order 4) families: each strain component in turn is perturbed, the component's law is
// run again from its stored state, and the stress change over the step gives one column.
#include <cmath>

#include "frame/enteros.hpp"

namespace kesp {

// What the component laws add to or set in the run context besides the point's records: the run
// totals (DISID, DAMAG, TTVOL), the fatigue state of the point and the strength factor.
struct LawSideEffects {
  double disid, damag, ttvol, freduc, smin, smax, si_1, si_2, bcofat, rfati, sapl_max;
  int ifatig;
  explicit LawSideEffects(const ENTEROS& e)
      : disid(e.DISID), damag(e.DAMAG), ttvol(e.TTVOL), freduc(e.FREDUC), smin(e.SMIN), smax(e.SMAX),
        si_1(e.SI_1), si_2(e.SI_2), bcofat(e.BCOFAT), rfati(e.RFATI), sapl_max(e.SAPL_MAX), ifatig(e.IFATIG) {}
  void restore(ENTEROS& e) const {
    e.DISID = disid;
    e.DAMAG = damag;
    e.TTVOL = ttvol;
    e.FREDUC = freduc;
    e.SMIN = smin;
    e.SMAX = smax;
    e.SI_1 = si_1;
    e.SI_2 = si_2;
    e.BCOFAT = bcofat;
    e.RFATI = rfati;
    e.SAPL_MAX = sapl_max;
    e.IFATIG = ifatig;
  }
};

// Held around the perturbed calls of a tangent, which are probes: the run is marked as probing
// (the laws write no per-call trace) and, when it ends, the law side effects are put back as the
// component's own call left them and the mark as it was.
class TangentProbes {
 public:
  explicit TangentProbes(ENTEROS& e) : e_(e), kept_(e), probing_(e.probing) { e.probing = true; }
  ~TangentProbes() {
    kept_.restore(e_);
    e_.probing = probing_;
  }
  TangentProbes(const TangentProbes&) = delete;
  TangentProbes& operator=(const TangentProbes&) = delete;

 private:
  ENTEROS& e_;
  const LawSideEffects kept_;
  const bool probing_;
};

// The relative step and the floor of the perturbation (single-precision 1e-5 and 1e-10), and the
// step of a strain whose components are all zero.
inline constexpr double kTangentRelativeStep = 9.999999747378752e-06;
inline constexpr double kTangentStepFloor = 1.000000013351432e-10;
inline constexpr double kTangentZeroStrainStep = 1.0e-8;

// The engine's vectors of N: the unperturbed strain and stress, the increment handed to the
// component call and the stress change of the column.
template <int N>
struct TangentEngineVectors {
  double* strabkp;
  double* strebkp;
  double* incstra;
  double* incstre;
};

// d (N x N, column-major) at `strain` with stress `stress` (both equal to their entry values on
// return). Before column i, restore() puts the component's stored state back; call(stress,
// strain, increment) then runs the component at the perturbed strain with the increment
// strain - reference and writes its stress. The step of a component is 1e-5 of its value, of the
// smallest non-zero component when it is zero, never below 1e-10 of the largest; a strain all
// zero is perturbed by 1e-8.
template <int N, class Restore, class Call>
void forward_difference_tangent(double* d, double* strain, const double* reference, double* stress,
                                TangentEngineVectors<N> v, Restore&& restore, Call&& call) {
  double largest = 0.0, smallest = 0.0;
  for (int i = 0; i < N; ++i) {
    v.strabkp[i] = strain[i];
    v.strebkp[i] = stress[i];
    const double a = std::fabs(strain[i]);
    if (a > largest) largest = a;
    if (a > 0.0 && (smallest == 0.0 || a < smallest)) smallest = a;
  }
  const bool all_zero = !(largest > 0.0);
  const double floor = kTangentStepFloor * largest;
  for (int i = 0; i < N; ++i) {
    // Every perturbed call starts from the same stored state.
    restore();
    for (int j = 0; j < N; ++j) strain[j] = v.strabkp[j];
    double h = kTangentZeroStrainStep;
    if (!all_zero) {
      h = strain[i] != 0.0 ? kTangentRelativeStep * strain[i] : kTangentRelativeStep * smallest;
      if (!(std::fabs(h) > floor)) h = floor;
    }
    strain[i] += h;
    for (int j = 0; j < N; ++j) {
      stress[j] = 0.0;
      v.incstra[j] = strain[j] - reference[j];
    }
    call(stress, strain, v.incstra);
    const double reciprocal = 1.0 / h;
    for (int j = 0; j < N; ++j) {
      v.incstre[j] = stress[j] - v.strebkp[j];
      d[j + N * i] = v.incstre[j] * reciprocal;
    }
  }
  for (int j = 0; j < N; ++j) {
    strain[j] = v.strabkp[j];
    stress[j] = v.strebkp[j];
  }
}

}  // namespace kesp
