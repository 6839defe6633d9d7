// The visco-damage law of the 2D solids (model code 11): the relaxation of a point below its
// threshold, the damage growth past it, the element-length rule, the input checks, and runs
// through the program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/visco_damage_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane_fixture.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::plane2d_visco_damage_test {

namespace {

// E, nu, the damage stress f, the fracture energy G (n = 1): the length limit 2 E G / f^2 is 1000.
constexpr double kE = 30000.0, kNu = 0.2, kF = 3.0, kEnergy = 0.15, kLimit = 1000.0;
constexpr double kWeight = 0.125;

// The isotropic matrix of the 2D vector (xx, yy, xy, zz) as the material record holds it: plane
// strain in full; plane stress with the plane-stress block and a zz entry that the element's
// three stresses never use.
void isotropic(int type, double e, double nu, double* d) {
  for (int i = 0; i < 16; ++i) d[i] = 0.0;
  const double g = e / (2.0 * (1.0 + nu));
  if (type == 3) {
    const double q = e / (1.0 - nu * nu);
    d[0] = d[5] = d[15] = q;
    d[1] = d[4] = q * nu;
  } else {
    const double lambda = e * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
    for (int i : {0, 1, 3}) {
      for (int j : {0, 1, 3}) d[i + 4 * j] = lambda + (i == j ? 2.0 * g : 0.0);
    }
  }
  d[10] = g;
}

}  // namespace

// A visco-damage point of a Von Mises material, its layer record in state_.
class PlaneViscoDamagePoint : public KespRun {
 protected:
  Kesp& point(int type, double length = 100.0, double young = kE, double nu = kNu) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = type;
    e.NSTR1 = 4;
    e.NSTRE = type == 3 ? 3 : 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.DFGRAD = 1.0;
    e.ICOUP = 1;
    e.DTIME = 0.5;
    e.TVOLU = 4.0;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = 2;
    m.NTINT(1) = 11;
    m.NMATX(1) = 1;
    m.VAREL.allocate({5}, 0.0);
    m.VAREL(1) = length;
    m.PROPS(1, 1) = young;
    m.PROPS(1, 2) = nu;
    m.PROPS(1, 13) = kEnergy;
    m.PROPS(1, 30) = kF;
    m.PROPS(1, 31) = 1.0;
    m.PROPS(1, 50) = 2.0;
    isotropic(type, young, nu, d_);
    for (double& v : state_) v = 0.0;
    return k;
  }
  // The law at strain eps with increment deps from the converged stress presg; the trial stress
  // is D eps over the element's stress components.
  void call(const double* eps, const double* deps, const double* presg) {
    const int n = k_->ent.NSTRE;
    for (int i = 0; i < 4; ++i) {
      sigma_[i] = 0.0;
      for (int j = 0; j < n && i < n; ++j) sigma_[i] += d_[i + 4 * j] * eps[j];
      sgtot_[i] = sigma_[i];
    }
    visdam_v2d_(*k_, sigma_, presg, state_, state_[8], d_, sgtot_, kWeight, eps, deps, fgrad_, 0.0, 0.0);
  }

  double d_[16];
  double state_[33];
  double sigma_[4], sgtot_[4];
  const double fgrad_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

TEST_F(PlaneViscoDamagePoint, BelowItsThresholdTheStressRelaxesAndTheDamageStays) {
  // d = 0.4 and a threshold far above the point's stress: the converged stress relaxes by
  // exp(-DTIME / tau) and the strain acts through the damaged viscoelastic solid; the damage
  // words stay and nothing is dissipated. Plane stress keeps its zz stress zero, though its zz
  // strain is not.
  struct Case {
    const char* name;
    int type;
    double ep;
    std::vector<double> eps, deps;
  } cases[] = {
      {"no strain, plane strain", 4, 0.0, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"no strain, plane stress", 3, 0.0, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {"strained, plane strain", 4, 6000.0, {5e-5, -1e-5, 2e-5, 1e-5}, {1e-5, 0.5e-5, -0.5e-5, 0.2e-5}},
      {"strained, plane stress", 3, 6000.0, {5e-5, -1e-5, 2e-5, -1.5e-5}, {1e-5, 0.5e-5, -0.5e-5, -0.3e-5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(c.type);
    k.mat.PROPS(1, 49) = c.ep;
    state_[1] = 0.3;
    state_[5] = 0.4;
    state_[6] = 5.0;
    state_[7] = 1000.0;
    const double presg[4] = {1.2, -0.3, 0.2, c.type == 3 ? 0.0 : 0.5};
    k.ent.DAMAG = k.ent.DISID = k.ent.TTVOL = 1.0;
    call(c.eps.data(), c.deps.data(), presg);
    const double relax = std::exp(-0.5 / 2.0), visc = 0.5 * c.ep * 0.5 / (kE * 2.0);
    const int n = c.type == 3 ? 3 : 4;
    for (int i = 0; i < 4; ++i) {
      double want = 0.0;
      if (i < n) {
        double s = 0.0;
        for (int j = 0; j < n; ++j) {
          const double ej = c.eps[static_cast<std::size_t>(j)], dj = c.deps[static_cast<std::size_t>(j)];
          s += d_[i + 4 * j] * ((1.0 - visc) * ej - (1.0 + visc) * relax * (ej - dj));
        }
        want = relax * presg[i] + 0.6 * s;
      }
      EXPECT_NEAR(sgtot_[i], want, 1e-13) << i;
      EXPECT_EQ(sigma_[i], sgtot_[i]) << i;
    }
    EXPECT_EQ(state_[5], 0.4);
    EXPECT_EQ(state_[6], 5.0);
    EXPECT_EQ(state_[7], 1000.0);
    EXPECT_EQ(state_[8], 1.0);
    EXPECT_EQ(state_[11], state_[3]);  // no fatigue: FREDUC is 1
    EXPECT_EQ(k.ent.FREDUC, 1.0);
    EXPECT_EQ(k.ent.DISID, 1.0);
    EXPECT_NEAR(k.ent.DAMAG, 1.0 + 0.4 * kWeight, 1e-15);
    EXPECT_NEAR(k.ent.TTVOL, 1.0 + kWeight, 1e-15);
  }
}

TEST_F(PlaneViscoDamagePoint, PastItsThresholdTheDamageGrowsByTheExponentialLaw) {
  // Uniaxial stress twice the damage stress on a fresh point without Poisson effect and without
  // a parallel spring, from no stress and no strain: d = 1 - 1/2 exp(A (1 - 2)), A = 1 / (G E /
  // (l f^2) - 1/2), the threshold moves to 2 f, the dissipation is d eps sigma / 2, and the
  // stress is (1 - d) E eps. Unloading to half that strain keeps d and the threshold.
  Kesp& k = point(4, 100.0, kE, 0.0);
  const double strain[4] = {2.0 * kF / kE, 0, 0, 0}, none[4] = {};
  call(strain, strain, none);
  const double a = 1.0 / (kEnergy / 100.0 * kE / (kF * kF) - 0.5);
  const double d = 1.0 - 0.5 * std::exp(-a);
  EXPECT_NEAR(state_[5], d, 1e-14);
  EXPECT_NEAR(state_[7], 2.0 * kF, 1e-12);
  EXPECT_NEAR(state_[6], 0.5 * strain[0] * 2.0 * kF * d, 1e-15);
  EXPECT_NEAR(sgtot_[0], (1.0 - d) * kE * strain[0], 1e-12);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(sgtot_[i], 0.0, 1e-12) << i;
  EXPECT_NEAR(state_[3], (1.0 - d) * 2.0 * kF, 1e-12);
  EXPECT_NEAR(k.ent.DAMAG, d * kWeight, 1e-15);
  EXPECT_NEAR(k.ent.DISID, state_[6] * kWeight, 1e-15);
  EXPECT_NEAR(k.ent.TTVOL, kWeight, 1e-15);
  const double half[4] = {kF / kE, 0, 0, 0};
  const double presg[4] = {sgtot_[0], 0, 0, 0};
  call(half, half, presg);
  EXPECT_NEAR(state_[5], d, 1e-14);
  EXPECT_NEAR(state_[7], 2.0 * kF, 1e-12);
}

TEST_F(PlaneViscoDamagePoint, ElementsTooLongForTheSofteningStop) {
  // The length l is FRACL, or the square root of the element's area when FRACL is 0; at l >= 2 E
  // G n^2 / f^2 the exponent A would turn negative and harden the point: the run stops with the
  // damage law's length message and the two values (exit 1). A length that is not positive
  // stops too.
  struct Case {
    const char* name;
    double fracl, area;
    const char* values;  // "" when the point runs
  } cases[] = {
      {"just below", 0.99 * kLimit, 4.0, ""},
      {"just above", 1.01 * kLimit, 4.0, "0.1010E+04     0.1000E+04"},
      {"from the area, below", 0.0, 0.98 * kLimit * kLimit, ""},
      {"from the area, above", 0.0, 1.0201 * kLimit * kLimit, "0.1010E+04     0.1000E+04"},
      {"no length", 0.0, 0.0, "0.0000E+00     0.1000E+04"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(4, c.fracl);
    k.ent.TVOLU = c.area;
    const double strain[4] = {1e-5, 0, 0, 0}, none[4] = {};
    const std::string stop = stop_of([&] { call(strain, strain, none); });
    if (c.values[0] == '\0') {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_EQ(stop, ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
    k_.reset();
    const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(veldran::trim(report[3]), c.values);
  }
}

// ---------------------------------------------------------------------------------------
// Through the program.

namespace {

// A 2D material of model code 11 (Von Mises, E 30000, nu 0.2, G 0.15, f 3, n 1, tau 2, Ep
// 6000), relaxation time `tau`.
std::string visco_damage_material(double tau = 2.0) {
  return "'VISDAM'\n1\n2 2 11 1 1 1\n30000.0 0.2 1.0 2.4e-9 0.0 0.0 30.0 0 0 0 0 0 0.15 0 0 0 0 0 0 1.0 "
         "0 0 0 0 0 0 0 0 0\n3.0 1.0 0 0 0 0\n0 0 0\n"
         "0.2 30000.0 0.2 0.2 30000.0 0.2 0.2 0 0 1 1 1 1 6000.0 " +
         std::to_string(tau) + "\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The unit square of FRACL `fracl` pulled along x by prescribed displacements of its nodes (u =
// 2.5e-5 x per increment, v = 0) in `increments` increments.
std::string pulled_square(const std::string& material, double fracl, int increments) {
  PlaneModel model;
  model.sizes = "4 1 1 1 1 1 " + std::to_string(increments) + " 0 5 0 0 0";
  model.elements = "1 1 0 " + std::to_string(fracl) + " 4 1 4 2 1  1 2 3 4\n";
  model.materials = material;
  const std::string card = "1 1.0 0.0 0.0001 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  std::string cards;
  for (int i = 0; i < increments; ++i) cards += card;
  model.load_cases = "1\nTRACCION\n1 1\n0 " + std::to_string(increments) +
                     " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.000025 0.0\n"
                     "3 11 0.000025 0.0\n4 11 0.0 0.0\n0\n0\n" +
                     cards;
  return model.text();
}

}  // namespace

class PlaneViscoDamageRun : public PlaneRun {};

TEST_F(PlaneViscoDamageRun, PulledSquareDamagesAndEndsNormally) {
  // Twelve increments of 2.5e-5 take the square's equivalent stress past f = 3 (about 0.8 per
  // increment in plane strain): the run converges in every increment and every point ends with
  // the same damage, above 0.
  EXPECT_EQ(run_model(pulled_square(visco_damage_material(), 1.0, 12)), "");
  const std::string listing = read("t.mec.sal");
  EXPECT_EQ(listing.find("AN ERROR HAS BEEN DETECTED"), std::string::npos);
  const MATRICES& m = k_->mat;
  const double d = HeldRecord(m.BAS2_V2D, m.POS_12(1, 1, 1, 1, 1, 1))[5];
  EXPECT_GT(d, 0.0);
  EXPECT_LT(d, 1.0);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(HeldRecord(m.BAS2_V2D, m.POS_12(1, i, j, 1, 1, 1))[5], d, 1e-12);
  }
}

TEST_F(PlaneViscoDamageRun, TooLongAnElementStopsTheProgramWithStatusOne) {
  write("p.dts", pulled_square(visco_damage_material(), 2000.0, 1));
  EXPECT_EQ(FolderTest::run(KESP_EXE, "p.dts").status, 1);
  EXPECT_NE(read("p.mec.sal").find(">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE"), std::string::npos);
}

TEST_F(PlaneViscoDamageRun, DataTheLawCannotUseAreRefusedWhenRead) {
  struct Case {
    const char* name;
    std::string material, message;
  } cases[] = {
      {"no relaxation time", visco_damage_material(0.0), "*** MATERIAL 1: NTINT 11, TIEMPO DE RELAJACION NO POSITIVO"},
      {"sound", visco_damage_material(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.materials = c.material;
    const std::string stop = run_model(model.text());
    if (c.message.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_NE(stop.find("STOP"), std::string::npos) << stop;
    EXPECT_NE(read("t.mec.sal").find(c.message), std::string::npos) << stop;
  }
}

}  // namespace kesp::test::plane2d_visco_damage_test
