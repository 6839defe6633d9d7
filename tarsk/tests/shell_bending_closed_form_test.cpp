// Cylindrical bending past yield: strips of BSQ quadrilaterals, LBST triangles and SHELQ
// quadrilaterals whose nodes are laid on circles of growing curvature, pass after pass, against
// the moment of the same five-point section worked out by hand.
//
// The strip is held in plane strain (its nodes keep their y), and its material has Poisson's
// ratio 1/2 (0.4999, the most the reader takes: 1e-4 off): then the layer stresses stay
// proportional, s22 = s11 / 2, elastic and plastic alike (the flow has no 22 part), and the
// Mises stress is s11 sqrt(3) / 2. With the layer
// strain e = z k the layer stress is s11 = 4 E e / 3 up to the yield s_y = 2 sy / sqrt(3), past
// it s11 = (s_y + 4 H e / 3) / (1 + H / E) for the linear hardening sy + H ep.
//
// The moment the rotation-free families resist is read from the work of their nodal forces on
// the rate of the positions with the curvature, all their terms (stabilisation included): the
// strips of 4 and 8 elements differ only by 4 inner columns, whose work is M k' A. It is read
// from the resultants as well (the element's own integration). SHELQ's moment is that of its
// resultants, its directors set normal to the circle.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bsq_fixture.hpp"
#include "elements/bsq/bsq_lanes.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test::shell_bending_closed_form_test {
namespace {

constexpr double kE = 1000.0, kYield = 1.0, kH = 0.1;  // Young's modulus, yield stress, thickness
constexpr double kSide = 0.1;                          // element side

// Section 1: linear hardening 10; section 2: perfectly plastic. Five layer points each.
std::string materials(const char* shell) {
  std::ostringstream s;
  s << "MATERIAL\n"
    << "DEFINITION MATNO 1 MATYPE 1 MISES IHLINE\nYOUNG " << kE << " POISS 0.4999 DENS 1\nUNIAX " << kYield
    << " HARDS 10\n"
    << "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE\nYOUNG " << kE << " POISS 0.4999 DENS 1\nUNIAX " << kYield
    << " HARDS 0\n"
    << "END_MATERIAL\nSECTION\n";
  for (int m = 1; m <= 2; ++m)
    s << "DEFINITION SECNO " << m << " SECTYP " << shell << "\nNUMAT " << m << " NLAYR 5 THICK " << kH
      << (std::string(shell) == "SHELL4" ? " ASSOCIA" : "") << "\n";
  s << "END_SECTION\n";
  return s.str();
}

double hardening(int isec) { return isec == 1 ? 10.0 : 0.0; }

// Moment per width of the five-point section at the curvature K.
double closed_form(int isec, double k) {
  const double z[5] = {-0.4530899229693320, -0.2692346550528416, 0.0, 0.2692346550528416, 0.4530899229693320};
  const double w[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832,
                       0.1184634425280945};
  const double hs = hardening(isec), sy = 2.0 * kYield / std::sqrt(3.0);
  double m = 0.0;
  for (int l = 0; l < 5; ++l) {
    const double e = std::fabs(z[l] * kH * k);
    double s = 4.0 * kE * e / 3.0;
    if (s > sy) s = (sy + 4.0 * hs * e / 3.0) / (1.0 + hs / kE);
    m += w[l] * std::copysign(s, z[l] * k) * z[l] * kH;
  }
  return kH * m;
}

// A node at (X, Y) of the flat strip on the circle of curvature K through the origin (arc
// length kept), and the rate of that position with K.
void on_circle(double x, double y, double k, double* p, double* v) {
  const double f = x * k, s = std::sin(f), c = std::cos(f);
  p[0] = s / k, p[1] = y, p[2] = (1.0 - c) / k;
  v[0] = x * c / k - s / (k * k), v[1] = 0.0, v[2] = x * s / k - (1.0 - c) / (k * k);
}

// The curvatures read: elastic, just past the first yield of the outer points, well past.
const double kCurvatures[] = {0.01, 0.03, 0.2};
constexpr int kSteps = 200;  // passes from flat to the last curvature

// What one strip gives at each curvature: the work rate of its nodal forces, and the moment of
// the resultants of the element read.
struct Reading {
  double work[3];
  double m[3];
};

// Nodes of a strip of NX x 2 squares, stretched across by ACROSS (rectangles).
std::vector<std::array<double, 3>> strip_nodes(int nx, double across = 1.0) {
  std::vector<std::array<double, 3>> xyz = grid_nodes(nx, 2, kSide);
  for (auto& p : xyz) p[1] *= across;
  return xyz;
}

// The strip's nodal forces (3 per node, from RESNOD) dotted with the rates at curvature K.
double work(const Tarsk& t, double k) {
  double w = 0.0;
  for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
    double p[3], v[3];
    on_circle(t.npo.COORIN(1, n), t.npo.COORIN(2, n), k, p, v);
    for (int d = 0; d < 3; ++d) w += t.npo.RESNOD(d + 1, n) * v[d];
  }
  return w;
}

void lay(Tarsk& t, double k) {
  for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
    double p[3], v[3];
    on_circle(t.npo.COORIN(1, n), t.npo.COORIN(2, n), k, p, v);
    for (int d = 0; d < 3; ++d) t.npo.COORCU(d + 1, n) = p[d];
  }
}

// BSQ: a strip of NX x 2 elements ACROSS times as wide as long, its lanes WIDTH wide, STABB STAB.
struct BsqStrip {
  BsqModel md;
  ELE25_SET* set = nullptr;
  BsqStrip(int isec, int nx, int width, double stab, double across)
      : md(isec, strip_nodes(nx, across), grid_quads(nx, 2), false, false, materials("SHELL2")), set(md.set) {
    set->stab_bend = stab;
    GAUS25(md.t(), *set);
    md.t().ele25.lane_width = width;
  }
  void pass() { ASSERT_EQ(md.pass(), 0); }
  double moment(int p) { return set->elem_res[10 * static_cast<std::size_t>(p - 1) + 3]; }
};

// LBST: a strip of NX x 2 squares, each cut along the same diagonal.
struct LbstStrip {
  std::unique_ptr<LbstModel> md;
  LbstStrip(int isec, int nx) {
    std::vector<std::array<int, 3>> tris;
    for (const auto& q : grid_quads(nx, 2)) {
      tris.push_back({q[0], q[1], q[2]});
      tris.push_back({q[0], q[2], q[3]});
    }
    md = std::make_unique<LbstModel>(isec, 0.0, tris, false, strip_nodes(nx), std::function<void(Tarsk&)>{},
                                     materials("SHELL2"));
  }
  void pass() { ASSERT_EQ(md->pass(), 0); }
  double moment(int p) { return md->res(p)[3]; }
};

// SHELQ: one square with rotations, its node systems turned with the circle's normal.
struct ShelqSquare {
  Tarsk t;
  std::ostringstream listing, log, console;
  explicit ShelqSquare(int isec) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 5;
    t.ctrl.NEULR = 9;
    t.ctrl.NPOIN = 4;
    NPO_DB& p = t.npo;
    p.LABEL.allocate(4);
    p.COORIN.allocate(3, 4);
    p.COORCU.allocate(3, 4);
    p.COORPR.allocate(3, 4);
    p.EULANG.allocate(3, 4);
    p.NODSYS.allocate(9, 4);
    p.ROTFLG.allocate(4);
    p.DOFCOD.allocate(5, 4);
    p.RESNOD.allocate(5, 4);
    p.MASNOD.allocate(5, 4);
    const double xy[4][2] = {{0.0, 0.0}, {kSide, 0.0}, {kSide, kSide}, {0.0, kSide}};
    for (int n = 1; n <= 4; ++n) {
      p.LABEL(n) = n;
      for (int d = 1; d <= 3; ++d) p.COORIN(d, n) = p.COORCU(d, n) = p.COORPR(d, n) = d < 3 ? xy[n - 1][d - 1] : 0.0;
      for (int k = 0; k < 3; ++k) p.NODSYS(4 * k + 1, n) = 1.0;
    }
    open_input_text(t.c_input,
                    materials("SHELL4") + "NREQS 0\n1 " + std::to_string(isec) + " 1 2 3 4\nEND_ELEMENTS\nEND_DATA\n");
    MAT_INP(t.c_input, t.mat, 3);
    int nelem = 0, nsets = 0, ierr = 0;
    INPDA6(t, "INPUT ", nelem, 0, "STRIP", nsets);
    GAUSS6(t.ele06.sets.front(), t.npo.COORIN, t.npo.EULANG, ierr, listing);
    EXPECT_EQ(ierr, 0);
  }
  void pass() {
    ELE06_SET& set = t.ele06.sets.front();
    ELE06_ELM& e = set.elems.front();
    const ShelqSection sec = shelq_section(t.mat.section_at(e.ISEC));
    double x[12], v[36], f[20];
    for (int a = 0; a < 4; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      // The node system turned about y by the slope of the circle: t1 along it, the director normal.
      const double c = std::cos(k_ * t.npo.COORIN(1, n)), s = std::sin(k_ * t.npo.COORIN(1, n));
      const double sys[9] = {c, 0.0, s, 0.0, 1.0, 0.0, -s, 0.0, c};
      for (int i = 0; i < 9; ++i) t.npo.NODSYS(i + 1, n) = sys[i];
      for (int i = 0; i < 3; ++i) x[3 * a + i] = t.npo.COORCU(i + 1, n);
      for (int i = 0; i < 9; ++i) v[9 * a + i] = t.npo.NODSYS(i + 1, n);
    }
    double h = sec.h0;
    int ierr = 0;
    double* plas = e.PLOFF >= 0 ? set.POOL.data() + e.PLOFF : nullptr;
    const ShelqStateMode mode{true, &t.stat.STATE_PENDING};
    INTRF6(sec, e, plas, f, x, v, h, ierr, t.c_input, mode);
    ASSERT_EQ(ierr, 0);
  }
  // The mean of the four points' M11.
  double moment(int) {
    const ELE06_ELM& e = t.ele06.sets.front().elems.front();
    return 0.25 * (e.STRSG[3] + e.STRSG[11] + e.STRSG[19] + e.STRSG[27]);
  }
  double k_ = 0.0;
};

template <class Strip>
Reading read(Strip& s, Tarsk& t, int p) {
  Reading r{};
  int next = 0;
  for (int i = 1; i <= kSteps; ++i) {
    const double k = kCurvatures[2] * i / kSteps;
    lay(t, k);
    if constexpr (std::is_same_v<Strip, ShelqSquare>) s.k_ = k;
    s.pass();
    for (int c = 0; c < 3; ++c)
      if (std::fabs(k - kCurvatures[c]) < 1e-12) {
        r.work[c] = work(t, k);
        r.m[c] = s.moment(p);
        ++next;
      }
  }
  EXPECT_EQ(next, 3);
  return r;
}

// Moment per width from the work of two strips of 4 and 8 elements along (their 4 inner
// columns of 2 elements ACROSS times as wide as long) at curvature C.
double work_moment(const Reading& four, const Reading& eight, int c, double across) {
  return (eight.work[c] - four.work[c]) / (4 * 2 * kSide * kSide * across);
}

TEST(ShellBendingClosedForm, MomentOfEachFamilyFollowsTheFivePointSection) {
  // Within 0.1 %: the curvature of the chords, the logarithmic layer strains and the Poisson's
  // ratio short of 1/2 stay below 0.04 % here.
  constexpr double kTolerance = 1e-3;
  for (int isec : {1, 2}) {
    SCOPED_TRACE(isec == 1 ? "linear hardening" : "perfectly plastic");
    // The section is elastic at the first curvature and far past its first yield at the last.
    EXPECT_NEAR(closed_form(isec, kCurvatures[0]), 4.0 * kE * kH * kH * kH / 36.0 * kCurvatures[0], 1e-12);
    EXPECT_LT(closed_form(isec, kCurvatures[2]),
              0.2 * closed_form(isec, kCurvatures[0]) * kCurvatures[2] / kCurvatures[0]);
    // What is read, and its moment at each curvature.
    std::vector<std::pair<std::string, std::array<double, 3>>> moments;
    const auto both = [&](const std::string& name, const Reading& four, const Reading& eight, double across) {
      std::array<double, 3> w{}, m{};
      for (int c = 0; c < 3; ++c) {
        w[static_cast<std::size_t>(c)] = work_moment(four, eight, c, across);
        m[static_cast<std::size_t>(c)] = eight.m[c];
      }
      moments.emplace_back(name + ", work of the nodal forces", w);
      moments.emplace_back(name + ", resultant", m);
    };
    const struct {
      const char* name;
      int width;      // lanes: 0 the element pass, -1 the widest the processor runs
      double stab;    // STABB
      double across;  // the elements' width over their length
    } bsq[] = {{"BSQ element pass", 0, 0.05, 1.0},
               {"BSQ lanes", -1, 0.05, 1.0},
               {"BSQ element pass, STABB 1", 0, 1.0, 1.0},
               {"BSQ lanes, STABB 1", -1, 1.0, 1.0},
               {"BSQ lanes, rectangles five times as wide as long, STABB 1", -1, 1.0, 5.0},
               {"BSQ lanes, rectangles four times as long as wide, STABB 1", -1, 1.0, 0.25}};
    for (const auto& b : bsq) {
      BsqStrip four(isec, 4, b.width, b.stab, b.across), eight(isec, 8, b.width, b.stab, b.across);
      both(b.name, read(four, four.md.t(), 2), read(eight, eight.md.t(), 4), b.across);
      EXPECT_GE(eight.set->elems[3].gauss, 0) << b.name << ": the element has its layer table";
    }
    LbstStrip four(isec, 4), eight(isec, 8);
    both("LBST", read(four, four.md->t(), 4), read(eight, eight.md->t(), 8), 1.0);
    ShelqSquare q(isec);
    const Reading r = read(q, q.t, 1);
    moments.emplace_back("SHELQ, resultant", std::array<double, 3>{r.m[0], r.m[1], r.m[2]});
    for (const auto& [name, m] : moments)
      for (int c = 0; c < 3; ++c) {
        const double cf = closed_form(isec, kCurvatures[c]);
        EXPECT_NEAR(std::fabs(m[static_cast<std::size_t>(c)]) / cf, 1.0, kTolerance)
            << name << " at curvature " << kCurvatures[c];
      }
  }
}

}  // namespace
}  // namespace tarsk::test::shell_bending_closed_form_test
