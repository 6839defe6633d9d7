// Inertia and damping forces of a dynamic load case on one unit-cube element of lumped mass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/dynamic_forces.hpp"
#include "solid3d/initial_computations.hpp"

namespace kesp::test::dynamic_test {

// Each case goes through element(), set_state() and forces() in that order, as the last two work
// on the k_ that element() fills. kBeta, kGamma and kDt are copied into the run, but kRho enters
// only the expected values and must agree with the density in the material text.
class DynamicForces : public KespRun {
 protected:
  static constexpr double kRho = 2.0, kBeta = 0.25, kGamma = 0.5, kDt = 0.1;

  Kesp& element() {
    Model m;
    m.sizes = "8 1 1 1 1 1 1 0 5 0 0 0 0";
    m.elements = "1 1 0 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
    m.materials = steel_material(1, "2 2 0 1 1 1",
                                 "210000.0 0.3 0.0 2.0 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                                 "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
    EXPECT_EQ(run_model(m.text()), "");
    Kesp& k = *k_;
    ENTEROS& e = k.ent;
    e.ICARG = e.IINCS = e.IITER = e.INDRIG = e.KRESL = 1;
    e.IDINA = 1;
    e.IINTE = 1;
    e.VNEWB = kBeta;
    e.VNEWG = kGamma;
    e.DTIME = kDt;
    k.mat.ACTIV(1) = 1;
    calcin_v3d_(k);
    return k;
  }
  // Velocity and acceleration along x at every node; loads of the element record.
  void set_state(double v, double a, double load, double internal) {
    MATRICES& m = k_->mat;
    // Three dofs per node: the x dof of node 2 is 4 and that of node 8 is 22.
    for (int n = 1; n <= 8; ++n) {
      m.TDISP(3 * (n - 1) + 1, 2) = v;
      m.TDISP(3 * (n - 1) + 1, 3) = a;
    }
    // The record is read before its loads are replaced, so that base5i_v3d_ writes the other
    // fields back as element 1 had them.
    base5o_v3d_(*k_, 1);
    for (int i = 1; i <= 24; ++i) {
      m.TLOAD(i) = load;
      m.ELOAD(i, 2) = internal;
    }
    base5i_v3d_(*k_, 1);
  }
  std::vector<double> forces() {
    // Reading the record again shows what was stored in it, not what a routine left in the working
    // arrays.
    base5o_v3d_(*k_, 1);
    std::vector<double> f;
    for (int i = 1; i <= 24; ++i) f.push_back(k_->mat.ELOAD(i, 1));
    return f;
  }
};

TEST_F(DynamicForces, PredictorRightHandSide) {
  struct Case {
    std::string name;
    double v, a, load, internal, rayla;
    int active;
    double x_force, y_force;  // expected at an x dof and a y dof
  };
  const double m = kRho / 8;  // lumped mass per dof
  // With m = 0.25, velocity alone gives 3 + 0.25 * 3 / 0.025 = 33. The damping factor on v, gamma
  // / beta - 1, is 1, which adds 0.375 to the 30 of inertia.
  const std::vector<Case> cases = {
      {"at rest", 0, 0, 0, 0, 0, 1, 0, 0},
      {"velocity only", 3, 0, 5, 2, 0, 1, 5 - 2 + m * 3 / (kBeta * kDt), 5 - 2},
      {"mass damping", 3, 0, 0, 0, 0.5, 1, m * 3 / (kBeta * kDt) + 0.5 * m * 3, 0},
      {"acceleration", 0, 4, 0, 0, 0.5, 1, m * 4 * 1.0, 0},  // a2 = 1, a4 = 0
      {"inactive phase", 3, 4, 5, 2, 0.5, 0, 5 - 2, 5 - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = element();
    k.ent.RAYLA = c.rayla;
    // Must follow element(), which sets the phase active.
    k.mat.ACTIV(1) = c.active;
    set_state(c.v, c.a, c.load, c.internal);
    eqfor0_v3d_(k);
    const std::vector<double> f = forces();
    EXPECT_NEAR(f[0], c.x_force, 1e-9);
    EXPECT_NEAR(f[1], c.y_force, 1e-9);
    // The element counter ends one past the single element.
    EXPECT_EQ(k.ent.IELEM, 2);
  }
}

TEST_F(DynamicForces, InertiaAndDampingOfTheCurrentState) {
  const double m = kRho / 8;
  struct Case {
    int iinte;
    double rayla, expected;
  };
  // Newmark adds M a (and C v with Rayleigh damping); first order adds C v only.
  const std::vector<Case> cases = {{1, 0.0, m * 4}, {1, 0.5, m * 4 + 0.5 * m * 3}, {2, 0.5, 0.5 * m * 3}, {2, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.iinte) + " " + std::to_string(c.rayla));
    Kesp& k = element();
    k.ent.IINTE = c.iinte;
    k.ent.RAYLA = c.rayla;
    set_state(3, 4, 0, 0);
    base5o_v3d_(k, 1);
    // A nonzero start shows that eqfor1_v3d_ adds to the stored forces instead of replacing them.
    for (int i = 1; i <= 24; ++i) k.mat.ELOAD(i, 1) = 1.5;
    base5i_v3d_(k, 1);
    eqfor1_v3d_(k);
    const std::vector<double> f = forces();
    EXPECT_NEAR(f[0], 1.5 + c.expected, 1e-9);
    EXPECT_NEAR(f[1], 1.5, 1e-9);
  }
}

}  // namespace kesp::test::dynamic_test
