// LBST sets in a run: lumped masses, the critical time increment and the restart block.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lbst_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::lbst_records_test {
namespace {

// One equilateral triangle of side L in the plane z = 0, on 3 nodes of the 6-node fixture.
std::vector<std::array<double, 3>> equilateral(double L) {
  return {{0, 0, 0}, {L, 0, 0}, {L / 2, L * std::sqrt(3.0) / 2, 0}, {5, 5, 0}, {6, 5, 0}, {5, 6, 0}};
}

TEST(LbstRecords, LumpedMassIsAThirdOfEachElementPerNode) {
  LbstModel md(1, 0.3, kPatch, false);
  Tarsk& t = md.t();
  t.npo.MASNOD.allocate(3, 6);
  double total = 0.0;
  LUMA14(*md.set, t.mat, t.npo.MASNOD, total);
  // SHELL2: density 4 times thickness 0.1 per unit area.
  double area = 0.0, node1 = 0.0;
  for (const ELE14_ELM& e : md.set->elems) {
    area += e.area;
    for (int k = 0; k < 3; ++k)
      if (e.lnods[static_cast<std::size_t>(k)] == 1) node1 += 0.4 * e.area / 3;
  }
  EXPECT_NEAR(total, 0.4 * area, 1e-14);
  for (int d = 1; d <= 3; ++d) EXPECT_NEAR(t.npo.MASNOD(d, 1), node1, 1e-15);
  double sum = 0.0;
  for (int n = 1; n <= 6; ++n) sum += t.npo.MASNOD(1, n);
  EXPECT_NEAR(sum, total, 1e-14);
  // A laminate takes its surface density.
  LbstModel lam(9, 0.0, {{1, 2, 3}}, false);
  lam.t().npo.MASNOD.allocate(3, 6);
  double tl = 0.0;
  LUMA14(*lam.set, lam.t().mat, lam.t().npo.MASNOD, tl);
  EXPECT_NEAR(tl, lam.t().mat.section_at(9).RPROP(5) * lam.set->elems[0].area, 1e-15);
  EXPECT_NEAR(lam.t().mat.section_at(9).RPROP(5), 4 * 0.04 + 1 * 0.06, 1e-15);
}

TEST(LbstRecords, CriticalIncrementOfAnEquilateralTriangle) {
  // E = 200, rho = 4, nu = 0.25 (material 1): with p = -L/2 and H = L sqrt(3)/2 the largest
  // eigenvalue is q8 E / (rho f (1 - nu^2)) = 2 E / (L^2 rho f (1 - nu^2)).
  struct Case {
    double L, mscale;
  };
  for (const Case& k : {Case{1.0, 1.0}, Case{0.5, 1.0}, Case{1.0, 100.0}}) {
    SCOPED_TRACE(k.L);
    LbstModel md(1, 0.0, {{1, 2, 3}}, false, equilateral(k.L));
    const double E = 200, rho = 4, nu = 0.25, L = k.L;
    const double q8 = 2 / (L * L), q6sq = (3 * nu * nu * L * L) * (0.75 * L * L) / std::pow(0.75 * L * L * L * L, 2);
    const double lam = (q8 + std::sqrt(q6sq)) * E / (rho * k.mscale * (1 - nu * nu));
    double dt = 1e30;
    EXPECT_EQ(DELT14(*md.set, md.t().mat, k.mscale, md.t().npo.COORCU.data(), dt), -1);
    EXPECT_NEAR(dt, std::sqrt(2 / lam), 1e-12 * dt);
    // A larger running minimum is lowered, a smaller one kept.
    double small = 1e-9;
    DELT14(*md.set, md.t().mat, k.mscale, md.t().npo.COORCU.data(), small);
    EXPECT_EQ(small, 1e-9);
  }
}

TEST(LbstRecords, DegenerateElementHasNoIncrement) {
  LbstModel md(1, 0.0, {{1, 2, 3}}, false, equilateral(1.0));
  // Node 2 moved onto node 1.
  for (int d = 1; d <= 3; ++d) md.t().npo.COORCU(d, 2) = md.t().npo.COORCU(d, 1);
  double dt = 1.0;
  EXPECT_EQ(DELT14(*md.set, md.t().mat, 1.0, md.t().npo.COORCU.data(), dt), 0);
  EXPECT_EQ(dt, 1.0);
  // An empty set leaves the minimum alone.
  ELE14_SET empty;
  EXPECT_EQ(DELT14(empty, md.t().mat, 1.0, md.t().npo.COORCU.data(), dt), -1);
  EXPECT_EQ(dt, 1.0);
}

TEST(LbstRecords, GeneralSectionIncrement) {
  // A laminate: m = 0.75 rho_s, sides from the current tangents; the side shorter than the
  // thickness raises its estimate.
  LbstModel md(9, 0.0, {{1, 2, 3}}, false, equilateral(1.0));
  const SECT_RECORD& s = md.t().mat.section_at(9);
  const double m = 0.75 * s.RPROP(5);
  const double d11 = s.RPROP(6) / m, d22 = s.RPROP(9) / m, dm = 2 * (s.RPROP(7) + s.RPROP(11)) / m;
  // Undeformed: t1, t2 are the local axes, so (t1 s)^2 + (t2 s)^2 = |s|^2 = 1.
  double lam = 0.0;
  const ELE14_ELM& e = md.set->elems[0];
  const double* x = md.t().npo.COORCU.data();
  double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k)
    for (int d = 0; d < 3; ++d) {
      t1[d] -= e.cd2[static_cast<std::size_t>(k)] * x[3 * k + d];
      t2[d] += e.cd1[static_cast<std::size_t>(k)] * x[3 * k + d];
    }
  const int sides[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (const auto& sd : sides) {
    double sv[3];
    for (int d = 0; d < 3; ++d) sv[d] = x[3 * sd[1] + d] - x[3 * sd[0] + d];
    const double a = std::pow(t1[0] * sv[0] + t1[1] * sv[1] + t1[2] * sv[2], 2);
    const double b = std::pow(t2[0] * sv[0] + t2[1] * sv[1] + t2[2] * sv[2], 2);
    EXPECT_NEAR(a + b, 1.0, 1e-14);
    lam = std::max(lam, d11 * a * a + dm * a * b + d22 * b * b);
  }
  double dt = 1e30;
  EXPECT_EQ(DELT14(*md.set, md.t().mat, 1.0, md.t().npo.COORCU.data(), dt), -1);
  // The membrane of this triangle limits the step more than its sides do.
  EXPECT_LT(dt, std::sqrt(2 / lam) * (1 - 1e-3));
  // Sides of 0.05 are shorter than the thickness 0.1 (L6 = 1.5625e-8 < h^6 = 1e-6): the estimate
  // grows by h^2 / L6^0.3333.
  LbstModel small(9, 0.0, {{1, 2, 3}}, false, equilateral(0.05));
  double dts = 1e30;
  DELT14(*small.set, small.t().mat, 1.0, small.t().npo.COORCU.data(), dts);
  const double l6 = std::pow(0.05 * 0.05, 3);
  const double lam_s = lam * std::pow(0.05, 4) / l6 * 0.01 / std::pow(l6, 0.3333);
  EXPECT_NEAR(dts, std::sqrt(2 / lam_s), 1e-10 * dts);
}

// The largest eigenvalue of the isotropic estimate for the triangle X1 X2 X3.
double isotropic_rate(const std::array<double, 3>& x1, const std::array<double, 3>& x2, const std::array<double, 3>& x3,
                      double E, double nu, double rho) {
  double a[3], b[3];
  for (int d = 0; d < 3; ++d) a[d] = x2[d] - x1[d], b[d] = x3[d] - x2[d];
  const double L = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double p = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / L;
  const double H2 = b[0] * b[0] + b[1] * b[1] + b[2] * b[2] - p * p;
  const double q8 = (H2 + p * p + L * L + L * p) / (L * L * H2);
  const double q6 = std::sqrt(2 * p * p * p * L + 2 * L * L * L * p + std::pow(L, 4) + H2 * H2 + std::pow(p, 4) +
                              3 * L * L * p * p + H2 * (3 * nu * nu * L * L - L * L + 2 * (p * p + L * p))) /
                    (L * L * H2);
  return std::max((q8 + q6) * E / (rho * (1 - nu * nu)), q8 * E / rho / (1 + nu));
}

TEST(LbstRecords, GeneralSectionOfAnIsotropicMaterialStepsAsTheIsotropicCase) {
  // Section 7: an orthotropic material with equal moduli (E 100, nu 0.3, rho 1) takes the
  // general estimate, which must not step further than the isotropic one. Without the membrane
  // term the side estimates allowed steps 1.2 to 1.5 times the stable one, and an LBST shell of
  // such a section, or of a laminate, blew up at the default scale factor.
  const double c = std::cos(0.5), sn = std::sin(0.5);
  const struct {
    const char* name;
    std::array<double, 3> x[3];
  } cases[] = {{"equilateral", {{0, 0, 0}, {1, 0, 0}, {0.5, std::sqrt(3.0) / 2, 0}}},
               {"right", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
               {"obtuse", {{0, 0, 0}, {2, 0, 0}, {0.3, 0.4, 0}}},
               {"obtuse, tilted", {{0, 0, 0}, {2 * c, 0, 2 * sn}, {0.3 * c, 0.4, 0.3 * sn}}}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    LbstModel md(7, 0.0, {{1, 2, 3}}, false, {k.x[0], k.x[1], k.x[2], {5, 5, 0}, {6, 5, 0}, {5, 6, 0}});
    double dt = 1e30;
    EXPECT_EQ(DELT14(*md.set, md.t().mat, 1.0, md.t().npo.COORCU.data(), dt), -1);
    EXPECT_NEAR(dt, std::sqrt(2 / isotropic_rate(k.x[0], k.x[1], k.x[2], 100, 0.3, 1)), 1e-9 * dt);
  }
}

// Dumps the set and reads it back through the set input.
std::string dump(LbstModel& md) {
  std::ostringstream os;
  {
    veldran::RecordWriter w(os, "restart");
    DUMP14(md.t().c_input, *md.set, md.t().mat, w);
    w.flush();
  }
  return os.str();
}

TEST(LbstRecords, RestartBlockRoundTrip) {
  for (const int isec : {1, 7}) {
    SCOPED_TRACE(isec == 1 ? "elastic" : "plastic");
    LbstModel md(isec, 0.3, kPatch, false);
    md.set->NREQS = 2;
    md.set->REQPT = {3, 1};
    md.move([](double x, double y, double* d) { d[0] = 0.03 * x, d[1] = 0.01 * y, d[2] = 0.05 * x * y; });
    ASSERT_EQ(md.pass(), 0);
    const std::string first = dump(md);
    std::istringstream is(first);
    veldran::RecordReader r(is, "restart");
    ASSERT_TRUE(r.next_record());
    EXPECT_EQ(r.get_text(6), "ELSET ");
    ASSERT_TRUE(r.next_record());
    EXPECT_EQ(r.get_text(6), "LBST  ");
    ASSERT_TRUE(r.next_record());
    int nelem = r.get_int();
    ASSERT_EQ(nelem, 4);
    // A second model with the same materials takes the set.
    LbstModel back(1, 0.0, {}, false);
    back.t().ele14.sets.clear();
    int nsets = 0;
    ASSERT_EQ(stop_message([&] { INPD14(back.t(), "RESTAR", 0, "SHEET", nelem, nsets, &r); }), "");
    EXPECT_EQ(nsets, 0);
    ASSERT_EQ(back.t().ele14.sets.size(), 1u);
    ELE14_SET& s = back.t().ele14.sets[0];
    EXPECT_EQ(s.SNAME, "SHEET");
    EXPECT_TRUE(s.patch_done);
    EXPECT_TRUE(s.start_done);
    EXPECT_EQ(s.REQPT, (std::vector<int>{3, 1}));
    for (const ELE14_ELM& e : s.elems) EXPECT_EQ(e.gauss >= 0, isec == 7);
    back.set = &s;
    EXPECT_EQ(dump(back), first);
    EXPECT_EQ(s.elem_res, md.set->elem_res);
  }
}

TEST(LbstRecords, DamagedRestartBlocksStop) {
  LbstModel md(7, 0.0, {{1, 2, 3}}, false);
  md.move([](double x, double, double* d) { d[0] = 0.02 * x, d[1] = d[2] = 0; });
  ASSERT_EQ(md.pass(), 0);
  ASSERT_GE(md.set->elems[0].gauss, 0);
  const std::string good = dump(md);
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    int nelem;
    const char* message;
  };
  auto at = [](std::string& s, std::size_t pos, std::int32_t v) { std::memcpy(&s[pos], &v, 4); };
  // Record lengths: "ELSET " 6, type and name 36, count 4, header 40, element integers 64.
  const std::size_t header = (8 + 6) + (8 + 36) + (8 + 4) + 4;
  const std::size_t ints = header + 40 + 8;
  const Case cases[] = {
      {"count differs from the block head", [](std::string&) {}, 2, "bad set header"},
      {"section out of range", [&](std::string& s) { at(s, ints + 4, 99); }, 1, "section position out of range"},
      {"node out of range", [&](std::string& s) { at(s, ints + 8, 77); }, 1, "node number out of range"},
      {"table rows differ from the section", [&](std::string& s) { at(s, ints + 60, 9); }, 1,
       "internal variables do not fit the section"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::string bytes = good;
    k.spoil(bytes);
    std::istringstream is(bytes);
    veldran::RecordReader r(is, "restart");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next_record());
    LbstModel back(1, 0.0, {}, false);
    int nelem = k.nelem, nsets = 0;
    const std::string msg = stop_message([&] { INPD14(back.t(), "RESTAR", 0, "SHEET", nelem, nsets, &r); });
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_records_test
