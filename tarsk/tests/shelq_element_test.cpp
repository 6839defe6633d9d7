// SHELQ elements: the integration-point set-up, the internal forces under rigid motion and
// stretching, the plastic state under a pass that must not store it, the lumped mass and the
// critical time increment, and the forces against the gradient of the strain energy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "shelq_fixture.hpp"

namespace tarsk::shelq_element_test {
namespace {

using test::ShellRun;

const std::vector<std::array<double, 3>> kSquare = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

std::string one_element(int isec, const char* nodes = "1 2 3 4") {
  return "NREQS 0\n1 " + std::to_string(isec) + " " + nodes + "\nEND_ELEMENTS\n";
}

// One element of section ISEC on the given nodes, read and set up.
struct OneElement : ShellRun {
  int ierr = 0;
  int which = 0;      // the element of the set the forces are of
  int which_set = 0;  // and the set
  OneElement(int isec, const std::vector<std::array<double, 3>>& xyz = kSquare, const char* nodes = "1 2 3 4")
      : OneElement(xyz, one_element(isec, nodes)) {}
  // The NSETS sets of CARDS (each set's options line, elements and END_ELEMENTS), set up.
  OneElement(const std::vector<std::array<double, 3>>& xyz, const std::string& cards, int nsets = 1)
      : ShellRun(xyz, cards) {
    for (int s = 0; s < nsets; ++s) EXPECT_EQ(read_set("PLATE" + std::to_string(s + 1)), "");
    shelq_find_kinks(t.ele06, t.npo.COORIN, t.npo.EULANG);
    for (ELE06_SET& q : t.ele06.sets) GAUSS6(q, t.npo.COORIN, t.npo.EULANG, ierr, listing);
  }
  ELE06_SET& set() { return t.ele06.sets[static_cast<std::size_t>(which_set)]; }
  ELE06_ELM& elem() { return set().elems[static_cast<std::size_t>(which)]; }
  // Element forces F(5, 4) at the current coordinates and nodal systems.
  std::array<double, 20> forces(bool store = true) {
    std::array<double, 20> f{};
    const ShelqSection sec = shelq_section(t.mat.section_at(elem().ISEC));
    double x[12], v[36];
    for (int a = 0; a < 4; ++a) {
      const int n = elem().LNODS[static_cast<std::size_t>(a)];
      for (int i = 0; i < 3; ++i) x[3 * a + i] = t.npo.COORCU(i + 1, n);
      for (int i = 0; i < 9; ++i) v[9 * a + i] = t.npo.NODSYS(i + 1, n);
    }
    shelq_kink_axes(elem(), x, v);
    double h = sec.h0;
    double* plas = elem().PLOFF >= 0 ? set().POOL.data() + elem().PLOFF : nullptr;
    const ShelqStateMode mode{store, &t.stat.STATE_PENDING};
    INTRF6(sec, elem(), plas, f.data(), x, v, h, ierr, t.c_input, mode);
    return f;
  }
};

TEST(ShelqElement, SetUpOfASquare) {
  const struct {
    const char* name;
    const char* nodes;
    double cosine;
  } cases[] = {{"counter-clockwise", "1 2 3 4", 1.0}, {"clockwise", "1 4 3 2", -1.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OneElement r(1, kSquare, k.nodes);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.listing.str().find("Negative"), std::string::npos);
    const ELE06_ELM& e = r.elem();
    for (int g = 0; g < 4; ++g) {
      EXPECT_NEAR(e.DVOLU[g], 1.0, 1e-15);
      EXPECT_NEAR(e.THICK[2 * g], k.cosine, 1e-15);
      EXPECT_EQ(e.THICK[2 * g + 1], 1.0);
    }
    if (k.cosine > 0.0) {
      const double id[4] = {1, 0, 0, 1}, e0[6] = {1, 1, 0, 0, 0, 0};
      for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(e.JACIN[4 * g + i], id[i], 1e-15);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.STRA0[6 * g + i], e0[i], 1e-15);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(e.CARTD[8 * g + i], shelq_rule().deriv[8 * g + i], 1e-15);
      }
    }
    for (double s : e.GAMM0) EXPECT_EQ(s, 0.0);
  }
}

TEST(ShelqElement, ACollinearElementStopsTheSetUp) {
  OneElement r(1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  EXPECT_EQ(r.ierr, 1);
  const std::string text = r.listing.str();
  int count = 0;
  for (std::size_t p = text.find(" Negative or null Jacobian at shell elmnt"); p != std::string::npos;
       p = text.find(" Negative or null Jacobian at shell elmnt", p + 1))
    ++count;
  EXPECT_EQ(count, 4);
  EXPECT_NE(text.find(" at Gauss point  4"), std::string::npos);
  // A second pass leaves the set alone.
  r.ierr = 0;
  GAUSS6(r.set(), r.t.npo.COORIN, r.t.npo.EULANG, r.ierr, r.listing);
  EXPECT_EQ(r.ierr, 0);
}

// Rotation by ANGLE about the unit axis U, by columns.
void rotation(const double* u, double angle, double* r) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = (1.0 - c) * u[i] * u[j] + (i == j ? c : 0.0);
      const int k = 3 - i - j;
      if (i != j) v += ((i + 1) % 3 == j ? -1.0 : 1.0) * s * u[k];
      r[i + 3 * j] = v;
    }
}

TEST(ShelqElement, RigidRotationWithItsDirectorsGivesNoForces) {
  const double axis[3] = {1.0 / std::sqrt(14.0), 2.0 / std::sqrt(14.0), 3.0 / std::sqrt(14.0)};
  double rot[9];
  rotation(axis, 0.7, rot);
  // Sections: elastic, elastic layered, plastic one layer, plastic layered, plastic LARGE.
  for (int isec : {1, 7, 2, 3, 9}) {
    SCOPED_TRACE(isec);
    OneElement r(isec, {{-1, -1, 0}, {1.2, -1, 0.1}, {1, 1.3, 0}, {-0.8, 1, -0.1}});
    ASSERT_EQ(r.ierr, 0);
    for (int n = 1; n <= 4; ++n) {
      double x[3], s[9];
      for (int i = 0; i < 3; ++i) x[i] = r.t.npo.COORIN(i + 1, n) + 5.0;
      for (int i = 0; i < 9; ++i) s[i] = r.t.npo.NODSYS(i + 1, n);
      for (int i = 0; i < 3; ++i) {
        r.t.npo.COORCU(i + 1, n) = rot[i] * x[0] + rot[i + 3] * x[1] + rot[i + 6] * x[2];
        for (int c = 0; c < 3; ++c)
          r.t.npo.NODSYS(i + 1 + 3 * c, n) = rot[i] * s[3 * c] + rot[i + 3] * s[3 * c + 1] + rot[i + 6] * s[3 * c + 2];
      }
    }
    const std::array<double, 20> f = r.forces();
    EXPECT_EQ(r.ierr, 0);
    for (double v : f) EXPECT_NEAR(v, 0.0, 1e-12);
    for (int g = 0; g < 4; ++g) EXPECT_NEAR(r.elem().THICK[2 * g + 1], 1.0, 1e-13);
  }
}

TEST(ShelqElement, UniformStretchGivesTheGreenStrain) {
  OneElement r(5);
  for (int n = 1; n <= 4; ++n) r.t.npo.COORCU(1, n) = 1.01 * r.t.npo.COORIN(1, n);
  const std::array<double, 20> f = r.forces();
  const double c1111 = r.section(5).RPROP(5);
  for (int g = 0; g < 4; ++g) {
    const double* s = r.elem().STRSG.data() + 8 * g;
    EXPECT_NEAR(s[0] / c1111, 0.01005, 1e-14);
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(s[i], 0.0, 1e-12) << i;
  }
  // Equal and opposite end forces along x1: N11 times the side length, per pair of nodes.
  EXPECT_NEAR(f[5 * 1] + f[5 * 2], c1111 * 0.01005 * 2.0 * 1.01, 1e-10);
  EXPECT_NEAR(f[0] + f[5 * 3], -(f[5 * 1] + f[5 * 2]), 1e-12);
}

TEST(ShelqElement, APassThatMayNotStoreLeavesThePlasticStateAlone) {
  for (int isec : {8, 3}) {
    SCOPED_TRACE(isec);
    OneElement r(isec);
    for (int n = 1; n <= 4; ++n) r.t.npo.COORCU(1, n) = 1.05 * r.t.npo.COORIN(1, n);
    const std::vector<double> before = r.set().POOL;
    r.t.stat.STATE_PENDING = false;
    const std::array<double, 20> trial = r.forces(false);
    EXPECT_EQ(r.set().POOL, before);
    EXPECT_TRUE(r.t.stat.STATE_PENDING);
    // The committing pass computes the same forces and keeps the state.
    const std::array<double, 20> kept = r.forces(true);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(trial[i], kept[i]);
    EXPECT_NE(r.set().POOL, before);
    EXPECT_GT(r.set().POOL[0], 0.0);  // equivalent plastic strain of point 1
  }
}

TEST(ShelqElement, LumpedMassAndRotationalInertia) {
  const struct {
    int isec;
    double node, rot;
  } cases[] = {{5, 780.0, 390.0}, {6, 31200.0, 31200.0 * 16.0 / 12.0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.isec);
    OneElement r(k.isec);
    std::ostringstream out;
    const double total = LUMAS6(r.set(), r.t.mat, r.t.npo.COORIN, r.t.npo.MASNOD, 1, out);
    EXPECT_NEAR(total, 4.0 * k.node, 1e-9);
    for (int n = 1; n <= 4; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), k.node, 1e-9);
      for (int i = 4; i <= 5; ++i) EXPECT_NEAR(r.t.npo.MASNOD(i, n), k.rot, 1e-8);
    }
    EXPECT_NE(out.str().find("  total mass for shell element :"), std::string::npos);
  }
}

TEST(ShelqElement, CriticalIncrementSkipsASideOfZeroLength) {
  OneElement r(5, {{0, 0, 0}, {0, 0, 0}, {3, 4, 0}, {0, 2, 0}}, "1 2 3 4");
  double dt = 1e30;
  EXPECT_EQ(CODEL6(r.set(), r.t.mat, dt, r.t.npo.COORCU, 1.0), -1);
  // Sides 5, sqrt(13), 2 remain; the shortest is 2.
  EXPECT_DOUBLE_EQ(dt, std::sqrt(7800.0 / 1e4) * 2.0);
  // A point element gives no increment and is reported.
  OneElement p(5, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  dt = 1e30;
  EXPECT_EQ(CODEL6(p.set(), p.t.mat, dt, p.t.npo.COORCU, 1.0), -1);
}


TEST(ShelqElement, ADirectorThroughTheTangentPlaneIsReportedNotDivided) {
  OneElement r(1);
  // Every node turned upside down: the directors point against the normal.
  for (int n = 1; n <= 4; ++n) {
    r.t.npo.NODSYS(5, n) = -1.0;
    r.t.npo.NODSYS(9, n) = -1.0;
  }
  r.forces();
  EXPECT_EQ(r.ierr, 1);
  EXPECT_NE(r.log.str().find(" INTRF6: director in or through the tangent plane, element       1 point 1"),
            std::string::npos)
      << r.log.str();
  for (int g = 0; g < 4; ++g) EXPECT_EQ(r.elem().THICK[2 * g + 1], 1.0);
}

// The family's tasks on the set read into R, its only set, with every freedom free; the tasks'
// stops go to ISTOP.
FamilyTaskArgs family_tasks(ShellRun& r, int& istop) {
  r.t.esets.NSET_TYPE[5] = 1;
  r.t.npo.DOFCOD.fill(1);
  FamilyTaskArgs a;
  a.istop = &istop;
  a.counts = &r.t.esets.NSET_TYPE;
  return a;
}

TEST(ShelqDispatch, TheEulerHintOnlyWhereTheSetLacksIt) {
  // A director turned through the tangent plane stops the force pass; the hint to add EULER is
  // given only to a set read without it.
  struct Case {
    const char* options;
    bool flip;
    bool stop, hint;
  } cases[] = {
      {"NREQS 0", true, true, true},
      {"NREQS 0 EULER", true, true, false},
      {"NREQS 0", false, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.options);
    ShellRun r(kSquare, std::string(k.options) + "\n1 1 1 2 3 4\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("PLATE"), "");
    int istop = 0;
    const FamilyTaskArgs a = family_tasks(r, istop);
    ELEMT6(r.t, "NEW   ", "", a);
    ELEMT6(r.t, "GAUSSC", "", a);
    ASSERT_EQ(istop, 0);
    if (k.flip)
      for (int n = 1; n <= 4; ++n) {
        r.t.npo.NODSYS(5, n) = -r.t.npo.NODSYS(5, n);
        r.t.npo.NODSYS(9, n) = -r.t.npo.NODSYS(9, n);
      }
    r.console.str("");
    ELEMT6(r.t, "RESVPL", "", a);
    EXPECT_EQ(istop != 0, k.stop);
    EXPECT_EQ(r.console.str().find("add EULER") != std::string::npos, k.hint) << r.console.str();
    EXPECT_EQ(r.log.str().find(" INTRF6: director in or through the tangent plane") != std::string::npos, k.flip);
  }
}

TEST(ShelqDispatch, TasksOfTheFamily) {
  ShellRun r(kSquare, one_element(1) + "2 1 1 2 3 4\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("PLATE"), "");
  int istop = 0;
  FamilyTaskArgs a = family_tasks(r, istop);
  ELEMT6(r.t, "NEW   ", "", a);
  for (int n = 1; n <= 4; ++n) {
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(r.t.npo.DOFCOD(i, n), 0);
    EXPECT_TRUE(r.t.npo.ROTFLG(n));
  }
  ELEMT6(r.t, "GAUSSC", "", a);
  EXPECT_EQ(istop, 0);
  // An element appended after the set-up gets its own at the next set-up.
  ASSERT_EQ(r.read_set("PLATE"), "");
  ELE06_SET& set = r.t.ele06.sets[0];
  ASSERT_EQ(set.NELEM, 2);
  EXPECT_EQ(set.elems[1].DVOLU[0], 0.0);
  const auto first = set.elems[0].STRA0;
  set.elems[0].STRA0[0] = 7.0;  // set-up once: the first element is not computed again
  ELEMT6(r.t, "GAUSSC", "", a);
  EXPECT_NEAR(set.elems[1].DVOLU[0], 1.0, 1e-15);
  EXPECT_EQ(set.elems[0].STRA0[0], 7.0);
  set.elems[0].STRA0 = first;
  // SURFAC fills the current surface with one four-node segment per element.
  bool found = false;
  a.found = &found;
  r.t.surf.CURRENT_SURFACE.segs.resize(5);
  ELEMT6(r.t, "SURFAC", "PLATE", a);
  EXPECT_TRUE(found);
  ASSERT_EQ(r.t.surf.CURRENT_SURFACE.segs.size(), 2u);
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.NSEG, 2);
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.segs[1].n, (std::array<int, 5>{1, 2, 3, 4, 0}));
  // DELETE of another name leaves the set; of its own name removes it.
  found = false;
  ELEMT6(r.t, "DELETE", "OTHER", a);
  EXPECT_FALSE(found);
  EXPECT_EQ(r.t.ele06.sets.size(), 1u);
  ELEMT6(r.t, "DELETE", "PLATE", a);
  EXPECT_TRUE(found);
  EXPECT_TRUE(r.t.ele06.sets.empty());
  EXPECT_EQ(r.t.esets.NSET_TYPE[5], 0);
}


// Strain energy of the elastic one-layer element at the current configuration, from the
// kinematic measures and the elastic resultants at unit thickness ratio.
double strain_energy(OneElement& r) {
  const ELE06_ELM& e = r.elem();
  const ShelqRule& rule = shelq_rule();
  double x[12], v[36], d[12], es[24], phi[24], dd[24], gam[4];
  for (int a = 0; a < 4; ++a) {
    const int n = e.LNODS[static_cast<std::size_t>(a)];
    for (int i = 0; i < 3; ++i) x[3 * a + i] = r.t.npo.COORCU(i + 1, n);
    for (int i = 0; i < 9; ++i) v[9 * a + i] = r.t.npo.NODSYS(i + 1, n);
  }
  shelq_kink_axes(e, x, v);
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < 3; ++i) d[3 * a + i] = v[9 * a + 6 + i];
  STRAN6(4, x, e.CARTD.data(), d, es, phi, dd);
  ASSTR6(x, d, gam);
  double w = 0.0;
  for (int g = 0; g < 4; ++g) {
    const double* eg = es + 6 * g;
    const double* e0 = e.STRA0.data() + 6 * g;
    double s[8], q[8];
    s[0] = (eg[0] - e0[0]) / 2.0;
    s[1] = (eg[1] - e0[1]) / 2.0;
    for (int i = 2; i < 6; ++i) s[i] = eg[i] - e0[i];
    const double xi = rule.posgp[0][g], eta = rule.posgp[1][g];
    const double gx = 0.5 * ((1.0 - eta) * (gam[0] - e.GAMM0[0]) + (1.0 + eta) * (gam[2] - e.GAMM0[2]));
    const double ge = 0.5 * ((1.0 + xi) * (gam[1] - e.GAMM0[1]) + (1.0 - xi) * (gam[3] - e.GAMM0[3]));
    const double* j = e.JACIN.data() + 4 * g;
    s[6] = j[0] * gx + j[2] * ge;
    s[7] = j[1] * gx + j[3] * ge;
    const double th[2] = {1.0, 1.0};
    ISTGP6(1, 8, q, s, r.rp(1) + 4, th, 2, nullptr);
    for (int i = 0; i < 8; ++i) w += 0.5 * e.DVOLU[static_cast<std::size_t>(g)] * q[i] * s[i];
  }
  return w;
}

// Two elements of section 1 that meet on the side of nodes 2 and 3 (element 2 on nodes 2, 5,
// 6, 3) at the angle BEND, the first in the plane z = 0.
std::vector<std::array<double, 3>> folded_pair(double bend) {
  const double c = std::cos(bend), s = std::sin(bend);
  return {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {1 + 2 * c, -1, -2 * s}, {1 + 2 * c, 1, -2 * s}};
}
const char* const kPairCards = "NREQS 0 EULER\n1 1 1 2 3 4\n2 1 2 5 6 3\nEND_ELEMENTS\n";

// The pair, its nodal systems those of the set's Euler angles (as the equation numbering makes
// them); with CARDS of two sets, one an element.
struct FoldedPair : OneElement {
  explicit FoldedPair(double bend) : FoldedPair(folded_pair(bend)) {}
  explicit FoldedPair(const std::vector<std::array<double, 3>>& xyz, const std::string& cards = kPairCards)
      : OneElement(xyz, cards, cards == kPairCards ? 1 : 2) {
    for (int n = 1; n <= 6; ++n) {
      double ang[3] = {t.npo.EULANG(1, n), t.npo.EULANG(2, n), t.npo.EULANG(3, n)}, rot[9];
      INROTM(ang, rot);
      for (int i = 0; i < 9; ++i) t.npo.NODSYS(i + 1, n) = rot[i];
    }
  }
};

// The forces of element WHICH of R against the central differences of its strain energy, in
// a small deformation with every kind of measure: stretch, bending, twist and shear.
void expect_gradient_of_the_energy(OneElement& r) {
  const double u[20] = {1e-4, -2e-4, 3e-4,  4e-4,  -1e-4, -3e-4, 2e-4,  1e-4, -2e-4, 3e-4,
                        2e-4, 1e-4,  -4e-4, -2e-4, 2e-4,  -1e-4, -3e-4, 2e-4, 1e-4,  -3e-4};
  for (int a = 0; a < 4; ++a) {
    const int n = r.elem().LNODS[static_cast<std::size_t>(a)];
    for (int i = 0; i < 3; ++i) r.t.npo.COORCU(i + 1, n) += u[5 * a + i];
    const double th[3] = {u[5 * a + 3], u[5 * a + 4], 0.0};
    ACTROT(r.t.npo.NODSYS.col(n), th);
  }
  const std::array<double, 20> f = r.forces();
  double fmax = 0.0;
  for (double v : f) fmax = std::max(fmax, std::fabs(v));
  ASSERT_GT(fmax, 0.0);
  const double h = 1e-7;
  for (int a = 0; a < 4; ++a) {
    const int n = r.elem().LNODS[static_cast<std::size_t>(a)];
    for (int k = 0; k < 5; ++k) {
      double wp = 0.0, wm = 0.0;
      for (int side : {1, -1}) {
        const FArray<double> x0 = r.t.npo.COORCU, s0 = r.t.npo.NODSYS;
        if (k < 3) {
          r.t.npo.COORCU(k + 1, n) += side * h;
        } else {
          double th[3] = {0.0, 0.0, 0.0};
          th[k - 3] = side * h;
          ACTROT(r.t.npo.NODSYS.col(n), th);
        }
        (side > 0 ? wp : wm) = strain_energy(r);
        r.t.npo.COORCU = x0;
        r.t.npo.NODSYS = s0;
      }
      EXPECT_NEAR(f[5 * a + k], (wp - wm) / (2.0 * h), 2e-3 * fmax) << "node " << n << " dof " << k + 1;
    }
  }
}

TEST(ShelqElement, ForcesAreTheGradientOfTheStrainEnergy) {
  OneElement r(1, {{-1, -1, 0}, {1.2, -1, 0.1}, {1, 1.3, 0}, {-0.8, 1, -0.1}});
  expect_gradient_of_the_energy(r);
}

// A node where the normals of the elements differ by more than a radian is a kink: each element
// takes its own normal there as its director, so that folds that turn the elements apart (the
// corner of a crushed tube) leave every director near its element's normal. Its moments go to
// the translations of the element's corners.
TEST(ShelqKinks, ElementsAtAKinkTakeTheirOwnNormals) {
  const struct {
    const char* name;
    double bend;
    unsigned kink1, kink2;  // the kink corners of the two elements
  } cases[] = {{"flat", 0.0, 0, 0}, {"bent by 50 degrees", 0.87, 0, 0}, {"square corner", 1.5707963267948966, 0b0110, 0b1001},
               {"folded back", 2.6, 0b0110, 0b1001}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    FoldedPair r(k.bend);
    ASSERT_EQ(r.ierr, 0);
    EXPECT_EQ(r.set().elems[0].KINK, k.kink1);
    EXPECT_EQ(r.set().elems[1].KINK, k.kink2);
    // In the reference every strain is zero, and the forces with it.
    for (int which : {0, 1}) {
      r.which = which;
      for (double v : r.forces()) EXPECT_NEAR(v, 0.0, 1e-12) << "element " << which + 1;
    }
    for (int which : {0, 1}) {
      SCOPED_TRACE(which + 1);
      r.which = which;
      expect_gradient_of_the_energy(r);
    }
  }
}

TEST(ShelqKinks, ACornerWhoseSidesLieInLineKeepsTheNodesDirector) {
  // The pair at a square corner with the side 2-5 of the second element collapsed: that
  // element has no normal at node 2, a kink, and takes the node's director there.
  std::vector<std::array<double, 3>> xyz = folded_pair(1.5707963267948966);
  xyz[4] = xyz[1];
  FoldedPair r(xyz);
  ASSERT_EQ(r.ierr, 0);
  EXPECT_EQ(r.set().elems[1].KINK, 0b1001);
  r.which = 1;
  for (double v : r.forces()) EXPECT_NEAR(v, 0.0, 1e-12);
  for (int i = 1; i <= 3; ++i) r.t.npo.COORCU(i, 6) += 0.01 * i;
  for (double v : r.forces()) EXPECT_TRUE(std::isfinite(v));
}

TEST(ShelqKinks, ACornerWhereTwoSetsMeetIsAKink) {
  // Each wall a set: each set alone is flat, and the corner node's director (EULER) is one
  // wall's normal, in the other's plane.
  FoldedPair r(folded_pair(1.5707963267948966),
               "NREQS 0 EULER\n1 1 1 2 3 4\nEND_ELEMENTS\nNREQS 0 EULER\n2 1 2 5 6 3\nEND_ELEMENTS\n");
  ASSERT_EQ(r.t.ele06.sets.size(), 2u);
  EXPECT_EQ(r.t.ele06.sets[0].elems[0].KINK, 0b0110);
  EXPECT_EQ(r.t.ele06.sets[1].elems[0].KINK, 0b1001);
  for (int s : {0, 1}) {
    r.which_set = s;
    for (double v : r.forces()) EXPECT_NEAR(v, 0.0, 1e-12) << "set " << s + 1;
  }
  r.which_set = 1;
  expect_gradient_of_the_energy(r);
}

TEST(ShelqKinks, ANodeBecomesAKinkWhenItsElementsFoldApart) {
  FoldedPair r(0.5);
  ASSERT_EQ(r.set().elems[0].KINK, 0);
  const std::vector<std::array<double, 3>> folded = folded_pair(2.0);
  for (int n = 1; n <= 6; ++n)
    for (int i = 0; i < 3; ++i) r.t.npo.COORCU(i + 1, n) = folded[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(i)];
  EXPECT_FALSE(shelq_fold_kinks(r.t.ele06, r.t.npo.COORIN.data(), r.t.npo.COORIN, r.t.npo.EULANG));
  EXPECT_TRUE(shelq_fold_kinks(r.t.ele06, r.t.npo.COORCU.data(), r.t.npo.COORIN, r.t.npo.EULANG));
  EXPECT_EQ(r.set().elems[0].KINK, 0b0110);
  EXPECT_EQ(r.set().elems[1].KINK, 0b1001);
  EXPECT_FALSE(shelq_fold_kinks(r.t.ele06, r.t.npo.COORCU.data(), r.t.npo.COORIN, r.t.npo.EULANG));
  // The references were made again with the new directors: the unfolded pair has no strain.
  r.t.npo.COORCU = r.t.npo.COORIN;
  for (int which : {0, 1}) {
    r.which = which;
    for (double v : r.forces()) EXPECT_NEAR(v, 0.0, 1e-12);
  }
}

}  // namespace
}  // namespace tarsk::shelq_element_test
