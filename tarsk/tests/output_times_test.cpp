// When the output writes histories and complete results: sequences of abscissae through the
// decision of an output call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "run/result_output.hpp"

namespace tarsk::output_times_test {
namespace {

struct Steps {
  std::vector<int> hist, comp;
};

// Calls the decision once per step k = 1..n with abscissa s(k) and tolerance e(k); the
// last call forces a complete output when FORCE_LAST.
template <class S, class E>
Steps run(int n, S s, E e, double hstint, std::vector<double> postin, int code, bool dynamic, bool force_last) {
  Steps out;
  bool lastpo = false;
  double slast = 0.0;
  for (int k = 1; k <= n; ++k) {
    const bool forcec = force_last && k == n;
    const OutputTimes w = output_times(lastpo, slast, hstint, postin, s(k), e(k), code, dynamic, false, forcec);
    if (w.skip) {
      EXPECT_FALSE(w.hist || w.comp);
    }
    if (w.hist) out.hist.push_back(k);
    if (w.comp) out.comp.push_back(k);
  }
  return out;
}

std::vector<int> every(int step, int first, int last, std::vector<int> except = {}) {
  std::vector<int> v;
  for (int k = first; k <= last; k += step)
    if (std::find(except.begin(), except.end(), k) == except.end()) v.push_back(k);
  return v;
}

TEST(OutputTimes, TimeControlWithFixedIncrement) {
  struct Case {
    const char* what;
    double dt;
    double hstint;
    int steps;
    std::vector<double> postin;
    bool force_last;
    std::vector<int> hist, comp;
  };
  const std::vector<Case> cases = {
      {"period of complete output", 0.001, 0.01, 100, {1.0, 0.05}, true, every(10, 10, 100), {50, 100}},
      // A complete output at step 49 silences step 50, which would have been a history time.
      {"history time right after a complete output", 0.001, 0.01, 100, {2.0, 0.049, 0.08}, true,
       every(10, 10, 100, {50}), {49, 80, 100}},
      // The closing call writes although the step before it wrote a complete output.
      {"forced output after a complete output", 0.001, 0.01, 100, {2.0, 0.099, 0.5}, true, every(10, 10, 100),
       {99, 100}},
      // Within 0.50005 dt of 0.5 and 0.8 only: steps at 0.501 and 0.801, not 0.498 or 0.798.
      {"explicit complete-output values", 0.003, 0.1, 300, {2.0, 0.5, 0.8}, false, {33, 67, 100, 133, 167, 200, 233, 267, 300}, {167, 267}},
      {"empty complete-output list", 0.001, 0.01, 30, {0.0}, false, every(10, 10, 30), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double time = 0.0;
    std::vector<double> times(static_cast<std::size_t>(c.steps) + 1);
    for (int k = 1; k <= c.steps; ++k) times[static_cast<std::size_t>(k)] = time += c.dt;  // accumulated as a loop does
    const Steps got = run(
        c.steps, [&](int k) { return times[static_cast<std::size_t>(k)]; },
        [&](int) { return c.dt * 1.0001 * 0.5; }, c.hstint, c.postin, 0, true, c.force_last);
    EXPECT_EQ(got.hist, c.hist);
    EXPECT_EQ(got.comp, c.comp);
  }
}

TEST(OutputTimes, SecondHitOfOnePeriodCountsOnlyInPseudoStaticStrategies) {
  // Two successive abscissae both within the tolerance of 0.01.
  const std::vector<double> s = {0.0, 0.0050, 0.0099, 0.0101, 0.0150};
  auto abscissa = [&](int k) { return s[static_cast<std::size_t>(k)]; };
  auto tol = [](int) { return 0.0002; };
  EXPECT_EQ(run(4, abscissa, tol, 0.01, {0.0}, 0, true, false).hist, (std::vector<int>{2}));
  EXPECT_EQ(run(4, abscissa, tol, 0.01, {0.0}, 0, false, false).hist, (std::vector<int>{2, 3}));
  // Travel control gates as time control does; curve control takes every hit.
  EXPECT_EQ(run(4, abscissa, tol, 0.01, {0.0}, 23, true, false).hist, (std::vector<int>{2}));
  EXPECT_EQ(run(4, abscissa, tol, 0.01, {0.0}, -1, true, false).hist, (std::vector<int>{2, 3}));
}

TEST(OutputTimes, DecreasingCurveHitsTheMultiplesOfTheInterval) {
  // s = 1 - 0.003 k falls through 0.9, 0.8, ...; a hit lies within 0.0015 of a multiple of 0.1.
  const int n = 300;
  std::vector<int> expected;
  for (int k = 1; k <= n; ++k) {
    const int m = ((1000 - 3 * k) % 100 + 100) % 100;  // thousandths above the multiple below
    if (m <= 1 || m >= 99) expected.push_back(k);
  }
  const Steps got = run(
      n, [](int k) { return 1.0 - 0.003 * k; }, [](int) { return 0.0015; }, 0.1, {0.0}, -2, true, false);
  EXPECT_EQ(got.hist, expected);
  EXPECT_FALSE(expected.empty());
}

TEST(OutputTimes, PeriodThatIsNotPositiveNeverComesRound) {
  EXPECT_FALSE(hits_multiple(0.0, 0.0, 0.1));
  EXPECT_FALSE(hits_multiple(1.0, -0.5, 0.1));
  EXPECT_TRUE(hits_multiple(1.0, 0.5, 0.1));
  EXPECT_TRUE(hits_multiple(0.99, 0.5, 0.02));
  EXPECT_FALSE(hits_multiple(0.9, 0.5, 0.02));
}

}  // namespace
}  // namespace tarsk::output_times_test
