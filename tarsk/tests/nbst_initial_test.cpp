// Initial stresses of NBST sets: given by element and layer, turned at the start into the
// plastic strains that reproduce them, so that a pre-stressed plate carries them from its
// first step.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "nbst_fixture.hpp"

namespace tarsk::test::nbst_initial_test {
namespace {

// A flat plate 2 x 1 of four triangles on section SECNO, its side table built.
struct Plate {
  NbstModel md{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}};
  ELE13_SET* set;
  explicit Plate(int secno) {
    Tarsk& t = md.t();
    t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
    t.npo.RFSFIX.allocate(t.ctrl.NPOIN);
    const std::string sec = " " + std::to_string(secno) + " ";
    set = &md.read("NREQS 0\n1" + sec + "1 2 4\n2" + sec + "2 5 4\n3" + sec + "2 3 5\n4" + sec +
                   "3 6 5\nEND_ELEMENTS\n");
    TOAR13(t.c_input, *set);
  }
  void block(const std::string& text) {
    open_input_text(md.t().c_input, text);
    INIG13(md.t(), *set, 0);
  }
  // Every element, every layer: the stresses (SXX, SYY, SXY).
  void stress_all(int nlayr, const std::array<double, 3>& s) {
    std::string b = "STRESS\n";
    for (int p = 1; p <= 4; ++p) {
      b += "NUMEL " + std::to_string(p) + "\n";
      for (int l = 1; l <= nlayr; ++l)
        b += "LAYER " + std::to_string(l) + " SXX " + std::to_string(s[0]) + " SYY " + std::to_string(s[1]) +
             " SXY " + std::to_string(s[2]) + " EFPST 0.002\n";
    }
    block(b + "END_STRESS\n");
  }
  int pass() {
    md.t().npo.RESNOD.fill(0.0);
    int istop = 0;
    RESV13(md.t(), *set, 0.0, istop);
    return istop;
  }
  const double* table(int p) const {
    const ELE13_ELM& e = set->elems[static_cast<std::size_t>(p - 1)];
    return e.gauss < 0 ? nullptr : set->gauss_pool.data() + e.gauss;
  }
};

TEST(NbstInitial, PrestressedPlateCarriesTheGivenStresses) {
  // Sections 4 (Mises, 3 layers) and 9 (laminate of a type-1 and a type-5 layer, the second
  // at 30 degrees), thickness 0.1, E 200, nu 0.25, far from yielding: before any motion the
  // resultants are N = h sigma and M = 0, and the plate's nodal forces balance.
  struct Case {
    const char* what;
    int isec, nlayr;
  } cases[] = {{"homogeneous", 4, 3}, {"laminate", 9, 2}};
  const std::array<double, 3> sig = {3.0, -2.0, 1.0};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Plate p(k.isec);
    p.stress_all(k.nlayr, sig);
    EXPECT_EQ(p.set->init_pending, 1);
    // Kept as given until the start values.
    EXPECT_EQ(p.table(2)[0], 3.0);
    GAUS13(p.md.t(), *p.set);
    EXPECT_TRUE(p.set->start_done);
    EXPECT_EQ(p.set->init_pending, 0);
    if (k.isec == 4) {
      // Rows 1 to 3 of every layer: -D^-1 sigma; row 4 as given.
      const int nvar = p.set->elems[1].nvar;
      for (int l = 0; l < 3; ++l) {
        const double* g = p.table(2) + l * nvar;
        EXPECT_NEAR(g[0], -(3.0 + 0.25 * 2.0) / 200.0, 1e-15) << l;
        EXPECT_NEAR(g[1], -(-2.0 - 0.25 * 3.0) / 200.0, 1e-15) << l;
        EXPECT_NEAR(g[2], -1.0 * 2.0 * 1.25 / 200.0, 1e-15) << l;
        EXPECT_EQ(g[3], 0.002) << l;
      }
    }
    ASSERT_EQ(p.pass(), 0);
    for (int e = 1; e <= 4; ++e) {
      const double* r = p.set->res(e);
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], 0.1 * sig[static_cast<std::size_t>(i)], 1e-12) << e << i;
      if (k.isec == 4) {
        for (int i = 3; i < 6; ++i) EXPECT_NEAR(r[i], 0.0, 1e-12) << e << i;
      }
    }
    // The edge x = 2 (nodes 3 and 6) is pulled by N11 L = 0.3 and N12 L = 0.1, the edge
    // x = 0 the other way; nothing acts out of the plane.
    Tarsk& t = p.md.t();
    double fx = 0.0, fy = 0.0, sum[3] = {0.0, 0.0, 0.0};
    for (int n = 1; n <= 6; ++n) {
      for (int d = 1; d <= 3; ++d) sum[d - 1] += t.npo.RESNOD(d, n);
      EXPECT_NEAR(t.npo.RESNOD(3, n), 0.0, 1e-12) << n;
    }
    for (int n : {3, 6}) fx += t.npo.RESNOD(1, n), fy += t.npo.RESNOD(2, n);
    EXPECT_NEAR(std::fabs(fx), 0.3, 1e-12);
    EXPECT_NEAR(std::fabs(fy), 0.1, 1e-12);
    for (double v : sum) EXPECT_NEAR(v, 0.0, 1e-12);
    // A second "GAUSSC" converts nothing again.
    const std::vector<double> pool = p.set->gauss_pool;
    GAUS13(t, *p.set);
    EXPECT_EQ(p.set->gauss_pool, pool);
  }
}

TEST(NbstInitial, StressesGivenAfterTheStartAreTurnedAtTheNextStart) {
  // The plate is stretched 1 % along x first; stresses given then are reproduced in that
  // shape (the resultants refer to the reference: N11 = h sigma11 / 1.01^2), and "ZEROAL"
  // followed by "GAUSSC" leaves the stretched plate elastic again.
  Plate p(4);
  Tarsk& t = p.md.t();
  GAUS13(t, *p.set);
  for (int n = 1; n <= 6; ++n) t.npo.COORCU(1, n) = 1.01 * t.npo.COORIN(1, n);
  ASSERT_EQ(p.pass(), 0);
  const double stretched = p.set->res(1)[0];
  EXPECT_GT(stretched, 0.1);
  p.stress_all(3, {-4.0, 0.5, 0.0});
  GAUS13(t, *p.set);
  ASSERT_EQ(p.pass(), 0);
  for (int e = 1; e <= 4; ++e) {
    EXPECT_NEAR(p.set->res(e)[0], -0.4 / (1.01 * 1.01), 1e-12) << e;
    EXPECT_NEAR(p.set->res(e)[1], 0.05, 1e-12) << e;
    EXPECT_NEAR(p.set->res(e)[2], 0.0, 1e-12) << e;
  }
  p.block("ZERO_ALL\n");
  GAUS13(t, *p.set);
  EXPECT_EQ(p.set->init_pending, 0);
  ASSERT_EQ(p.pass(), 0);
  EXPECT_NEAR(p.set->res(1)[0], stretched, 1e-12);
}

TEST(NbstInitial, RefusedCards) {
  // An elastic section keeps no internal values; a laminate layer of a material whose rows are
  // not plastic strains cannot take stresses.
  struct Case {
    int isec;
    std::string block, message;
  } cases[] = {
      {1, "STRESS\nNUMEL 1\n1 1 0 0 0\n", "INIG13: element 1 keeps fewer than four internal values per layer"},
      {4, "STRESS\nNUMEL 7\n", "INIG13: Element label not found !!."},
      {4, "STRESS\nNUMEL 1\n2 1 0 0 0\n", "INIG13: Invalid layer number."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.block);
    Plate p(k.isec);
    EXPECT_EQ(stop_message([&] { p.block(k.block); }), k.message);
  }
}

}  // namespace
}  // namespace tarsk::test::nbst_initial_test
