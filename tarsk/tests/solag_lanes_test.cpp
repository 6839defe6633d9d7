// The lane pass of type-1 hexahedra: every build gives the same bits, the general per-point
// pass agrees to round-off, rare points leave the element to the general pass, and the lane
// functions are accurate against libm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "elements/solag/solag_forces.hpp"
#include "elements/solid_sets/solag_lanes.hpp"
#include "solag_fixture.hpp"

namespace tarsk::solag_lanes_test {
namespace {

using test::SolagModel;
using Point = std::array<double, 3>;

// Restores the machine's lane build when a test ends.
struct LanePath {
  int saved = solag_lane_path();
  ~LanePath() { solag_use_lanes(saved); }
};

// A 2 x 2 x 2 block of distorted hexahedra of section SECNO (1 elastic, 6 Mises with linear
// hardening, yield 0.01, E 4); COLLAPSED: the last element's node 8 is its node 7 (a repeated
// node).
struct Block : SolagModel {
  static std::vector<Point> nodes() {
    std::vector<Point> p;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const double h = 0.07 * std::sin(1.3 * i + 2.1 * j + 0.7 * k + 0.4);
          p.push_back({i + h, j - 0.8 * h, k + 0.5 * h});
        }
    return p;
  }
  static std::string elements(int secno, bool collapsed) {
    std::string text = "NGAUS 8\n";
    auto node = [](int i, int j, int k) { return std::to_string(1 + i + 3 * j + 9 * k) + " "; };
    int label = 0;
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          const bool last = collapsed && label == 7;
          text += std::to_string(++label) + " " + std::to_string(secno) + " " + node(i, j, k) + node(i + 1, j, k) +
                  node(i + 1, j + 1, k) + node(i, j + 1, k) + node(i, j, k + 1) + node(i + 1, j, k + 1) +
                  node(i + 1, j + 1, k + 1) + (last ? node(i + 1, j + 1, k + 1) : node(i, j + 1, k + 1)) + "\n";
        }
    return text + "END_ELEMENTS\n";
  }
  explicit Block(int secno, bool collapsed = false) : SolagModel(nodes(), elements(secno, collapsed)) {
    EXPECT_EQ(read("B"), "");
    int istop = 0;
    EXPECT_EQ(task("GAUSSC", {.istop = &istop}), "");
  }
  void move(const std::function<Point(const Point&)>& map) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const Point y = map({t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)});
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = y[static_cast<std::size_t>(d - 1)];
    }
  }
};

// What a pass leaves behind.
struct Result {
  std::vector<double> forces, stres, varin;
  int lanes = 0;
  bool pending = false;
};

// Committed passes of the block through lane build PATH, one for each factor of STEPS: the nodes
// moved by that fraction of the displacements of MAP, each pass going on from the state of the one
// before (by default a second pass a little further along). The forces in rows of LDF values.
Result run(int secno, const std::function<Point(const Point&)>& map, int path, double time = 0.0,
           const std::vector<double>& steps = {1.0, 1.3}, int ldf = 3, bool collapsed = false) {
  EXPECT_TRUE(solag_use_lanes(path));
  Block b(secno, collapsed);
  Result r;
  Solag18Work w;
  std::vector<double> f(static_cast<std::size_t>(ldf * b.t.ctrl.NPOIN));
  for (double s : steps) {
    b.move([&](const Point& x) {
      const Point y = map(x);
      return Point{x[0] + s * (y[0] - x[0]), x[1] + s * (y[1] - x[1]), x[2] + s * (y[2] - x[2])};
    });
    Solag18Pass pass;
    std::fill(f.begin(), f.end(), 0.0);
    RESV18(b.set(), b.t.mat, w, b.t.npo.COORCU.data(), f.data(), ldf, time, true, pass, b.t.c_input, b.log);
    EXPECT_EQ(pass.istop, 0);
    r.lanes += pass.lane_elements;
    r.pending = r.pending || pass.pending;
  }
  r.forces = f;
  for (const auto& e : b.set().elems) r.stres.insert(r.stres.end(), e.STRES.begin(), e.STRES.end());
  r.varin = b.set().VARIN;
  return r;
}

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void expect_close(const std::vector<double>& a, const std::vector<double>& b, double scale, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-11 * scale) << what << " " << i;
}

Point turn(const Point& x, double a, double b) {
  const double y[3] = {std::cos(a) * x[0] - std::sin(a) * x[1], std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
  return {y[0], std::cos(b) * y[1] - std::sin(b) * y[2], std::sin(b) * y[1] + std::cos(b) * y[2]};
}

TEST(SolagLanes, EveryBuildGivesTheSameBits) {
  LanePath keep;
  struct Case {
    const char* name;
    int secno;
    std::function<Point(const Point&)> map;
    double time;
  };
  const Case cases[] = {
      // A general stretch with shears: three distinct principal stretches.
      {"elastic, general", 1, [](const Point& x) { return Point{1.03 * x[0] + 0.02 * x[1], 0.99 * x[1] + 0.01 * x[2], x[2] - 0.015 * x[0]}; }, 0.0},
      {"yielding, general", 6, [](const Point& x) { return Point{1.04 * x[0] + 0.02 * x[1], 0.985 * x[1] + 0.01 * x[2], 0.99 * x[2] - 0.015 * x[0]}; }, 0.0},
      // Along x only: a repeated stretch, whose pair of axes is completed orthogonally.
      {"yielding, uniaxial", 6, [](const Point& x) { return Point{1.05 * x[0], x[1], x[2]}; }, 0.0},
      {"yielding, stretched and turned", 6, [](const Point& x) { return turn({1.04 * x[0] + 0.03 * x[2], 0.98 * x[1], x[2]}, 0.7, -1.1); }, 0.0},
      // Past DEATHT the points stay elastic but keep their plastic strains.
      {"plastic section after its death time", 6, [](const Point& x) { return Point{1.05 * x[0], x[1], x[2]}; }, 1e301},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result general = run(c.secno, c.map, 0, c.time);
    EXPECT_EQ(general.lanes, 0);
    double scale = 0.0;
    for (double s : general.stres) scale = std::max(scale, std::fabs(s));
    ASSERT_GT(scale, 0.0);
    std::vector<Result> builds;
    for (int path = 1; path <= 3; ++path) {
      if (!solag_use_lanes(path)) continue;
      builds.push_back(run(c.secno, c.map, path, c.time));
      const Result& r = builds.back();
      EXPECT_EQ(r.lanes, 16) << path;
      EXPECT_EQ(r.pending, general.pending) << path;
      EXPECT_TRUE(same_bits(r.forces, builds.front().forces)) << path;
      EXPECT_TRUE(same_bits(r.stres, builds.front().stres)) << path;
      EXPECT_TRUE(same_bits(r.varin, builds.front().varin)) << path;
    }
    const Result& lanes = builds.front();
    expect_close(lanes.stres, general.stres, scale, "stress");
    expect_close(lanes.forces, general.forces, scale, "force");
    expect_close(lanes.varin, general.varin, 1.0, "state");
  }
  EXPECT_TRUE(run(6, cases[1].map, 1).pending);  // the yielding cases do yield
}

TEST(SolagLanes, RarePointsTakeTheGeneralPass) {
  LanePath keep;
  const int path = std::max(1, solag_lane_path());  // a lane build also where the default is per point
  struct Case {
    const char* name;
    std::function<Point(const Point&)> map;
  };
  const Case cases[] = {
      {"undeformed", [](const Point& x) { return x; }},
      {"rigidly turned", [](const Point& x) { return turn(x, 0.4, -0.9); }},
      // Three equal stretches: the eigenvectors are the identity.
      {"uniform stretch", [](const Point& x) { return Point{1.1 * x[0], 1.1 * x[1], 1.1 * x[2]}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result general = run(6, c.map, 0, 0.0, {1.0});
    const Result r = run(6, c.map, path, 0.0, {1.0});
    EXPECT_EQ(r.lanes, 0);
    EXPECT_TRUE(same_bits(r.forces, general.forces));
    EXPECT_TRUE(same_bits(r.stres, general.stres));
  }
}

// The lane pass adds each element's forces to the rows of its nodes itself: rows wider than three
// values (rotations of other families) are left alone, and a node repeated in an element gets both
// shares.
TEST(SolagLanes, ForcesReachTheRowsOfTheirNodes) {
  LanePath keep;
  const int path = std::max(1, solag_lane_path());  // a lane build also where the default is per point
  const auto map = [](const Point& x) {
    return Point{1.04 * x[0] + 0.02 * x[1], 0.985 * x[1] + 0.01 * x[2], 0.99 * x[2] - 0.015 * x[0]};
  };
  struct Case {
    const char* name;
    int ldf;
    bool collapsed;
  };
  for (const Case& c : {Case{"rows of six", 6, false}, Case{"a repeated node", 3, true}}) {
    SCOPED_TRACE(c.name);
    const Result general = run(6, map, 0, 0.0, {1.0, 1.3}, c.ldf, c.collapsed);
    const Result r = run(6, map, path, 0.0, {1.0, 1.3}, c.ldf, c.collapsed);
    EXPECT_EQ(r.lanes, 16);
    double scale = 0.0;
    for (double s : general.stres) scale = std::max(scale, std::fabs(s));
    expect_close(r.forces, general.forces, scale, "force");
    if (c.ldf == 6) {
      const Result narrow = run(6, map, path);
      for (std::size_t n = 0; n < r.forces.size() / 6; ++n)
        for (std::size_t k = 0; k < 6; ++k) {
          if (k < 3) EXPECT_EQ(r.forces[6 * n + k], narrow.forces[3 * n + k]) << n << " " << k;
          else EXPECT_EQ(r.forces[6 * n + k], 0.0) << n << " " << k;
        }
    }
  }
}

// A block that yielded in lanes and is moved back to its reference shape: that pass is left to the
// general pass, which must start from the plastic state the lanes stored in the pool.
TEST(SolagLanes, GeneralPassAfterLanesStartsFromTheStoredState) {
  LanePath keep;
  const int path = std::max(1, solag_lane_path());  // a lane build also where the default is per point
  const auto map = [](const Point& x) {
    return Point{1.04 * x[0] + 0.02 * x[1], 0.985 * x[1] + 0.01 * x[2], 0.99 * x[2] - 0.015 * x[0]};
  };
  const Result general = run(6, map, 0, 0.0, {1.0, 0.0});
  const Result r = run(6, map, path, 0.0, {1.0, 0.0});
  EXPECT_EQ(r.lanes, 8);  // the first pass only
  double scale = 0.0;
  for (double s : general.stres) scale = std::max(scale, std::fabs(s));
  ASSERT_GT(scale, 0.0);  // the residual stress of the plastic strains
  expect_close(r.stres, general.stres, scale, "stress");
  expect_close(r.forces, general.forces, scale, "force");
  expect_close(r.varin, general.varin, 1.0, "state");
}

// ulp distance of a from the libm value b.
double ulps(double a, double b) {
  const double u = std::nextafter(std::fabs(b), std::numeric_limits<double>::infinity()) - std::fabs(b);
  return std::fabs(a - b) / u;
}

TEST(SolagLanes, FunctionsAgreeWithLibmAndAcrossBuilds) {
  LanePath keep;
  struct Range {
    const char* name;
    double lo, hi;
    bool ratio;  // points spaced by ratio (else evenly)
  };
  // log: the eigenvalues of U^2 the pass takes (1e-12 and up), closely around 1; arcsine
  // on [-1, 1]; sine and cosine on [-pi/6, pi/6].
  const Range ranges[] = {{"wide", 1e-12, 1e6, true}, {"near 1", 0.99, 1.01, false}, {"unit", -1.0, 1.0, false},
                          {"angle", -0.5235987755982988, 0.5235987755982988, false}};
  double worst[4] = {};
  for (const Range& r : ranges) {
    const int n = 4096;
    for (int i = 0; i < n; i += 8) {
      double in[8], out[32], other[32];
      for (int k = 0; k < 8; ++k) {
        const double u = static_cast<double>(i + k) / (n - 1);
        in[k] = r.ratio ? r.lo * std::pow(r.hi / r.lo, u) : r.lo + (r.hi - r.lo) * u;
      }
      ASSERT_TRUE(solag_lane_functions(0, in, out));
      for (int path = 1; path <= 3; ++path) {
        if (solag_lane_functions(path, in, other)) {
          EXPECT_EQ(std::memcmp(out, other, sizeof out), 0) << r.name << " " << path;
        }
      }
      for (int k = 0; k < 8; ++k) {
        const double x = in[k];
        if (x > 0.0 && std::log(x) != 0.0) worst[0] = std::max(worst[0], ulps(out[k], std::log(x)));
        if (std::fabs(x) <= 1.0 && x != 0.0) worst[1] = std::max(worst[1], ulps(out[8 + k], std::asin(x)));
        if (std::fabs(x) <= 0.5236 && x != 0.0) {
          worst[2] = std::max(worst[2], ulps(out[16 + k], std::sin(x)));
          worst[3] = std::max(worst[3], ulps(out[24 + k], std::cos(x)));
        }
      }
    }
  }
  const char* names[4] = {"log", "asin", "sin", "cos"};
  for (int f = 0; f < 4; ++f) EXPECT_LE(worst[f], 4.0) << names[f];
  // Exact values where the pass relies on them.
  double in[8] = {1.0, 2.0, 0.5, 1.0, -1.0, 0.0, 0.0, 0.0}, out[32];
  ASSERT_TRUE(solag_lane_functions(0, in, out));
  EXPECT_EQ(out[0], 0.0);
  EXPECT_EQ(out[1], std::log(2.0));
  EXPECT_EQ(out[8 + 5], 0.0);
  EXPECT_EQ(out[16 + 5], 0.0);
  EXPECT_EQ(out[24 + 5], 1.0);
}

}  // namespace
}  // namespace tarsk::solag_lanes_test
