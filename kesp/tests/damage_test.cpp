// Softening and rate laws of solids: simple damage, viscoelasticity, visco-damage, the
// user-law slot; points called directly and whole runs of a pulled bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "constitutive/damage_plasticity.hpp"
#include "constitutive/generalised_damage.hpp"
#include "constitutive/implicit_return.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/simple_damage.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tension_compression_damage.hpp"
#include "constitutive/viscoelastic.hpp"
#include "kesp_fixture.hpp"
#include "numerics/kernels.hpp"

namespace kesp::test::damage_test {

namespace {

constexpr double kYoung = 30000.0, kPoisson = 0.2, kThreshold = 3.0, kEnergy = 0.1;

}  // namespace

// A run context with one simple material and the layer record of one point of a solid.
class DamagePoint : public KespRun {
 protected:
  Kesp& point(int ntint, int ncrit, double length = 100.0) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = 6;
    e.NSTR1 = e.NSTRE = 6;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.IB2_1 = 14;
    e.IB2_M = 50;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    e.DFGRAD = 1.0;
    e.DTIME = 1.0;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = ncrit;
    m.NTINT(1) = ntint;
    m.VAREL.allocate({5}, 0.0);
    m.VAREL(1) = length;
    m.NOUTP.allocate({4}, 0);
    m.VB2_V3D.assign(50, 0.0);
    m.VB2_V3D[10] = 1.0;
    m.PROPS(1, 1) = kYoung;
    m.PROPS(1, 2) = kPoisson;
    m.PROPS(1, 30) = kThreshold;
    m.PROPS(1, 31) = 1.0;
    m.PROPS(1, 54) = kEnergy;
    m.VB2_V3D[7] = kThreshold;
    m.VB2_V3D[8] = 1.0;
    isotropic_matrix(kYoung, kPoisson, d_);
    for (int i = 0; i < 36; ++i) identity_[i] = (i % 7 == 0) ? 1.0 : 0.0;
    for (int i = 0; i < 9; ++i) unit_[i] = (i % 4 == 0) ? 1.0 : 0.0;
    return k;
  }
  double* record() { return k_->mat.VB2_V3D.data(); }
  // Code 4 at the strain eps (the effective stress D eps); the damaged stress in sgtot_.
  std::string simple(const double* eps) {
    double* vb2 = record();
    double d[36];
    for (int i = 0; i < 36; ++i) d[i] = d_[i];
    matvec6(d_, eps, sigma_, 6);
    return stop_of([&] {
      degraa_v3d_(*k_, sigma_, vb2, vb2[8], d, sgtot_, vb2 + 14, eps, 0.125, identity_, identity_, unit_, 0.0, 0.0);
    });
  }
  // The stored tangent as a column-major matrix.
  void stored_tangent(double* c) {
    const double* t = record() + 14;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) c[i + j * 6] = t[i * 6 + j];
    }
  }

  double d_[36], identity_[36], unit_[9];
  double sigma_[6], sgtot_[6];
};

namespace {

struct CriterionData {
  const char* name;
  int code;
  double phi;  // the friction angle of the record (criteria 3 and 4)
};

const CriterionData kCriteria[] = {{"Tresca", 1, 0.0},        {"Mises", 2, 0.0},     {"Mohr-Coulomb", 3, 0.5},
                                   {"Drucker-Prager", 4, 0.35}, {"principal", 6, 0.0}, {"energy", 7, 0.0}};

// A strain with all six components, not at a corner of the criteria.
const double kStrain[6] = {4e-4, -1e-4, 1.5e-4, 0.5e-4, -0.8e-4, 0.6e-4};

}  // namespace

TEST_F(DamagePoint, PointBelowItsThresholdKeepsItsDamage) {
  // The stored damage scales the stress; d, r and the dissipation stay, the tangent is the
  // undamaged elastic matrix, whatever the criterion.
  for (const CriterionData& c : kCriteria) {
    SCOPED_TRACE(c.name);
    point(4, c.code);
    if (c.code == 7) k_->mat.PROPS(1, 30) = kThreshold / std::sqrt(kYoung);
    double* vb2 = record();
    vb2[1] = c.phi;
    vb2[5] = 0.3;
    vb2[6] = 0.02;
    vb2[7] = 1e6;
    const double disid = k_->ent.DISID;
    ASSERT_EQ(simple(kStrain), "");
    double effective[6], tangent[36];
    matvec6(d_, kStrain, effective, 6);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(sgtot_[i], 0.7 * effective[i], 1e-12 * kYoung);
    EXPECT_EQ(vb2[5], 0.3);
    EXPECT_EQ(vb2[6], 0.02);
    EXPECT_EQ(vb2[7], 1e6);
    EXPECT_EQ(vb2[8], 1.0);
    EXPECT_EQ(k_->ent.DISID, disid);
    stored_tangent(tangent);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(tangent[i], d_[i]) << i;
  }
}

TEST_F(DamagePoint, FirstLoadingAtTheThresholdGivesNoDamage) {
  // A uniaxial stress equal to the threshold on a fresh point, both softening laws.
  for (const int law : {1, 2}) {
    for (const int code : {2, 6}) {
      SCOPED_TRACE(testing::Message() << "law " << law << " criterion " << code);
      point(4, code);
      k_->mat.PROPS(1, 51) = law;
      double eps[6] = {kThreshold / kYoung, -kPoisson * kThreshold / kYoung, 0, -kPoisson * kThreshold / kYoung, 0, 0};
      ASSERT_EQ(simple(eps), "");
      EXPECT_NEAR(record()[5], 0.0, 1e-12);
      EXPECT_NEAR(sgtot_[0], kThreshold, 1e-9 * kThreshold);
    }
  }
}

TEST_F(DamagePoint, AnalyticTangentIsTheDerivativeOfTheDamagedStress) {
  // Exponential softening at a loading point: the stored tangent equals the central
  // difference of (1 - d) D eps from the same converged state, for criteria 1 to 4 (and the
  // energy norm). The same data with NALGO 1 update d but keep the elastic flag and matrix.
  for (const CriterionData& c : kCriteria) {
    if (c.code == 6) continue;
    SCOPED_TRACE(c.name);
    // The threshold at 60 % of the equivalent stress of kStrain.
    point(4, c.code);
    k_->mat.PROPS(1, 54) = 100 * kEnergy;
    if (c.code == 7) k_->mat.PROPS(1, 30) = kThreshold / std::sqrt(kYoung);
    record()[1] = c.phi;
    record()[7] = 1e30;
    ASSERT_EQ(simple(kStrain), "");
    const double threshold = 0.6 * record()[3];
    auto setup = [&] {
      point(4, c.code);
      k_->mat.PROPS(1, 54) = 100 * kEnergy;
      k_->mat.PROPS(1, 51) = 2;
      k_->mat.PROPS(1, 30) = record()[7] = threshold;
      record()[1] = c.phi;
    };
    auto at = [&](const double* eps, double* out) {
      setup();
      ASSERT_EQ(simple(eps), "");
      for (int i = 0; i < 6; ++i) out[i] = sgtot_[i];
    };
    double base[6], tangent[36];
    at(kStrain, base);
    ASSERT_GT(record()[5], 0.05);
    EXPECT_EQ(record()[8], 0.0);
    stored_tangent(tangent);
    double scale = 0.0;
    for (double v : tangent) scale = std::fmax(scale, std::fabs(v));
    for (int j = 0; j < 6; ++j) {
      const double step = 1e-9;
      double up[6], down[6], plus[6], minus[6];
      for (int i = 0; i < 6; ++i) up[i] = down[i] = kStrain[i];
      up[j] += step;
      down[j] -= step;
      at(up, plus);
      at(down, minus);
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR((plus[i] - minus[i]) / (2 * step), tangent[i + j * 6], 1e-5 * scale) << i << " " << j;
      }
    }
    setup();
    k_->ent.NALGO = 1;
    ASSERT_EQ(simple(kStrain), "");
    EXPECT_GT(record()[5], 0.05);
    EXPECT_EQ(record()[8], 1.0);
    stored_tangent(tangent);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(tangent[i], d_[i]) << i;
  }
}

TEST_F(DamagePoint, LinearSofteningAndItsLimits) {
  // Uniaxial strain past the end of the linear branch: d held just below 1 while r records
  // the full equivalent stress; with column 53 set the slope comes from column 52 and d stops
  // at 1; the exponential law cannot take column 53.
  const double g = kEnergy / 100.0, h = -kThreshold * kThreshold / (2 * kYoung * g);
  const double end = -kThreshold / h;
  struct Case {
    const char* name;
    int law, fixed;
    double tau, d;
    const char* stop;
  } cases[] = {
      {"within", 1, 0, 10.0, (1 - kThreshold / 10.0) / (1 + h), ""},
      {"past the end", 1, 0, 2 * end, (1 - kThreshold / (0.99999 * end)) / (1 + h), ""},
      {"given slope", 1, 1, 1e4, 1.0, ""},
      {"exponential given slope", 2, 1, 10.0, 0.0, ">>>> NO ES POSIBLE CON UNA LEY EXP. PROPS(NUMAT,53)=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(4, 6);
    k_->mat.PROPS(1, 51) = c.law;
    k_->mat.PROPS(1, 53) = c.fixed;
    k_->mat.PROPS(1, 52) = -1000.0;
    const double eps[6] = {c.tau / kYoung, 0, 0, 0, 0, 0};
    k_->mat.PROPS(1, 2) = 0.0;
    isotropic_matrix(kYoung, 0.0, d_);
    ASSERT_EQ(simple(eps), c.stop);
    if (*c.stop) continue;
    EXPECT_NEAR(record()[5], c.d, 1e-12);
    EXPECT_LT(record()[5], c.fixed ? 1.0 + 1e-15 : 1.0);
    EXPECT_NEAR(record()[7], c.tau, 1e-9 * c.tau);
    EXPECT_NEAR(sgtot_[0], (1 - c.d) * c.tau, 1e-9 * c.tau);
  }
}

TEST_F(DamagePoint, CriteriaWithoutEquivalentStressStop) {
  for (int code : {0, 8}) {
    SCOPED_TRACE(code);
    point(4, code);
    EXPECT_EQ(simple(kStrain), ">>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE");
  }
}

// ---------------------------------------------------------------------------------------
// Viscoelastic and visco-damage laws.

TEST_F(DamagePoint, RelaxationLawClosedForms) {
  // sigma(n+1) = e sigma(n) + D ((1 - c) eps(n+1) - (1 + c) e eps(n)); without a parallel
  // spring c = 0, and a very long relaxation time gives the incremental elastic update.
  const double presg[6] = {12.0, -3.0, 2.0, 5.0, -1.0, 0.5};
  const double eps[6] = {5e-4, -1e-4, 2e-4, 1e-4, 0.3e-4, -0.2e-4};
  const double deps[6] = {1e-4, 0.5e-4, -0.5e-4, 0.2e-4, 0.1e-4, 0.1e-4};
  struct Case {
    double tau, spring;
  } cases[] = {{2.0, 0.0}, {2.0, 6000.0}, {1e15, 6000.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tau << " " << c.spring);
    point(6, 2);
    k_->ent.DTIME = 0.5;
    k_->mat.PROPS(1, 49) = c.spring;
    k_->mat.PROPS(1, 50) = c.tau;
    double out[6];
    viscoe_v3d_(*k_, d_, presg, eps, deps, out);
    const double e = std::exp(-0.5 / c.tau), cc = 0.5 * c.spring * 0.5 / (kYoung * c.tau);
    double v[6], dv[6];
    for (int i = 0; i < 6; ++i) v[i] = (1 - cc) * eps[i] - (1 + cc) * e * (eps[i] - deps[i]);
    matvec6(d_, v, dv, 6);
    double incremental[6];
    matvec6(d_, deps, incremental, 6);
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(out[i], e * presg[i] + dv[i], 1e-12 * kYoung);
      if (c.tau > 1e10) {
        EXPECT_NEAR(out[i], presg[i] + incremental[i], 1e-9);
      }
    }
  }
}

TEST_F(DamagePoint, KelvinLawWithoutRateIsElastic) {
  point(7, 2);
  k_->mat.PROPS(1, 50) = 3.0;
  const double eps[6] = {5e-4, -1e-4, 2e-4, 1e-4, 0.3e-4, -0.2e-4};
  const double still[6] = {}, rate[6] = {1e-3, 0, 0, 0, 0, 0};
  double out[6], elastic[6];
  matvec6(d_, eps, elastic, 6);
  const double disid = k_->ent.DISID;
  viscok_v3d_(*k_, d_, eps, still, still, out, 0.125);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], elastic[i], 1e-12 * kYoung);
  EXPECT_EQ(k_->ent.DISID, disid);
  // A rate adds the viscous stress and dissipates.
  viscok_v3d_(*k_, d_, eps, rate, still, out, 0.125);
  EXPECT_NEAR(out[0], elastic[0] + 3.0 * d_[0] * 1e-3, 1e-9);
  EXPECT_GT(k_->ent.DISID, disid);
}

TEST_F(DamagePoint, ViscoDamageWithoutGrowthIsTheRelaxationOfTheDamagedMaterial) {
  // Below its threshold the visco-damage law is code 6 with E and Ep scaled by 1 - d; above
  // it the damage grows from 0 at the threshold by the exponential law.
  const double presg[6] = {1.2, -0.3, 0.2, 0.5, -0.1, 0.05};
  const double eps[6] = {5e-5, -1e-5, 2e-5, 1e-5, 0.3e-5, -0.2e-5};
  const double deps[6] = {1e-5, 0.5e-5, -0.5e-5, 0.2e-5, 0.1e-5, 0.1e-5};
  point(11, 6);
  k_->mat.PROPS(1, 13) = kEnergy;
  k_->mat.PROPS(1, 49) = 6000.0;
  k_->mat.PROPS(1, 50) = 2.0;
  double* vb2 = record();
  vb2[5] = 0.4;
  vb2[7] = 50.0;
  double sigma[6], out[6];
  matvec6(d_, eps, sigma, 6);
  visdam_v3d_(*k_, sigma, presg, vb2, vb2[8], d_, out, 0.125, eps, deps, 0.0, 0.0);
  EXPECT_EQ(vb2[5], 0.4);
  EXPECT_EQ(vb2[7], 50.0);
  EXPECT_EQ(vb2[8], 1.0);
  // Code 6 of the material with both springs scaled.
  point(6, 6);
  k_->mat.PROPS(1, 1) = 0.6 * kYoung;
  k_->mat.PROPS(1, 49) = 0.6 * 6000.0;
  k_->mat.PROPS(1, 50) = 2.0;
  double scaled[36], reference[6];
  for (int i = 0; i < 36; ++i) scaled[i] = 0.6 * d_[i];
  viscoe_v3d_(*k_, scaled, presg, eps, deps, reference);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(out[i], reference[i], 1e-12) << i;
    EXPECT_EQ(sigma[i], out[i]);
  }

  // Growth: a fresh point loaded to twice its threshold in uniaxial stress.
  point(11, 6);
  k_->mat.PROPS(1, 13) = kEnergy;
  k_->mat.PROPS(1, 50) = 2.0;
  k_->mat.PROPS(1, 2) = 0.0;
  isotropic_matrix(kYoung, 0.0, d_);
  vb2 = record();
  const double strain[6] = {2 * kThreshold / kYoung, 0, 0, 0, 0, 0}, none[6] = {};
  matvec6(d_, strain, sigma, 6);
  visdam_v3d_(*k_, sigma, none, vb2, vb2[8], d_, out, 0.125, strain, strain, 0.0, 0.0);
  const double g = kEnergy / 100.0, a = 1 / (g * kYoung / (kThreshold * kThreshold) - 0.5);
  const double d = 1 - 0.5 * std::exp(a * (1 - 2.0));
  EXPECT_NEAR(vb2[5], d, 1e-12);
  EXPECT_NEAR(vb2[7], 2 * kThreshold, 1e-12);
  // From no strain and no stress, without a parallel spring: (1 - d) E eps.
  EXPECT_NEAR(out[0], (1 - d) * kYoung * strain[0], 1e-9);
}

TEST_F(DamagePoint, ViscoDamageLengthLimit) {
  // The softening needs l below 2 E Gf n^2 / f^2, in any units.
  for (const double scale : {1.0, 1e6}) {
    SCOPED_TRACE(scale);
    const double limit = 2 * kYoung * kEnergy / (kThreshold * kThreshold) * (scale == 1.0 ? 1.0 : 1e-3);
    for (const double length : {0.99 * limit, 1.01 * limit}) {
      point(11, 6, length);
      k_->mat.PROPS(1, 1) = kYoung * scale;
      k_->mat.PROPS(1, 30) = kThreshold * scale;
      k_->mat.PROPS(1, 13) = kEnergy * (scale == 1.0 ? 1.0 : 1e3);
      k_->mat.PROPS(1, 50) = 2.0;
      double* vb2 = record();
      vb2[7] = kThreshold * scale;
      double sigma[6], out[6], scaled[36];
      for (int i = 0; i < 36; ++i) scaled[i] = d_[i] * scale;
      const double strain[6] = {1e-5, 0, 0, 0, 0, 0}, none[6] = {};
      matvec6(scaled, strain, sigma, 6);
      const std::string stop = stop_of([&] {
        visdam_v3d_(*k_, sigma, none, vb2, vb2[8], scaled, out, 0.125, strain, strain, 0.0, 0.0);
      });
      EXPECT_EQ(stop, length < limit ? "" : ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
    }
  }
}

TEST_F(DamagePoint, UserLawSlotStops) {
  point(15, 2);
  k_->ent.KGAUS = 5;
  double deepp[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(stop_of([&] { ecuaj_v3d_(*k_, deepp); }), ">>>>  >>>>  DETENIDO EN -ECUAJ-");
  for (double v : deepp) EXPECT_EQ(v, 0.0);
  k_.reset();
  const std::vector<std::string> report = lines_from("fort.2", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  EXPECT_EQ(veldran::trim(report[3]), "0.7000E+01     0.5000E+01");
}

// ---------------------------------------------------------------------------------------
// Tension-compression damage.

TEST(Jacobi, EigenpairsOfSymmetricMatrices) {
  // A v = lambda v for random symmetric matrices, orthonormal directions; a diagonal matrix
  // gives its diagonal and the identity at once.
  std::mt19937 random(19);
  std::uniform_real_distribution<double> value(-100.0, 100.0);
  for (int trial = 0; trial < 50; ++trial) {
    double m[6];
    for (double& x : m) x = value(random);
    if (trial % 10 == 0) m[2] = m[4] = 0.0;  // one axis already principal
    double l[3], v[9];
    jacobi_(m, 3, l, v);
    const double a[3][3] = {{m[0], m[2], m[4]}, {m[2], m[1], m[5]}, {m[4], m[5], m[3]}};
    for (int q = 0; q < 3; ++q) {
      for (int i = 0; i < 3; ++i) {
        double av = 0.0;
        for (int j = 0; j < 3; ++j) av += a[i][j] * v[j + 3 * q];
        EXPECT_NEAR(av, l[q] * v[i + 3 * q], 1e-12 * 300.0) << trial;
      }
      for (int r = 0; r < 3; ++r) {
        double dot = 0.0;
        for (int i = 0; i < 3; ++i) dot += v[i + 3 * q] * v[i + 3 * r];
        EXPECT_NEAR(dot, q == r ? 1.0 : 0.0, 1e-12);
      }
    }
  }
  const double diagonal[6] = {3.0, -1.0, 0.0, 7.0, 0.0, 0.0};
  double l[3], v[9];
  jacobi_(diagonal, 3, l, v);
  EXPECT_EQ(l[0], 3.0);
  EXPECT_EQ(l[1], -1.0);
  EXPECT_EQ(l[2], 7.0);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], i % 4 == 0 ? 1.0 : 0.0);
}

class TensionCompression : public DamagePoint {
 protected:
  static constexpr double kTensile = 3.0, kCompressive = 30.0, kCrushing = 10.0;
  void setup() {
    point(19, 2);
    k_->mat.PROPS(1, 10) = kTensile;
    k_->mat.PROPS(1, 30) = kCompressive;
    k_->mat.PROPS(1, 19) = kCrushing;
    double* vb2 = record();
    vb2[7] = kTensile / std::sqrt(kYoung);
    vb2[13] = compressive_threshold_v3d(kCompressive);
  }
  // The law at the stress sigma (the strain D^-1 sigma for its dissipation).
  std::string at(const double* stress, double* out) {
    double sigma[6], strain[6], a[36], inverse[36], aux[36];
    for (int i = 0; i < 6; ++i) sigma[i] = stress[i];
    for (int i = 0; i < 36; ++i) a[i] = d_[i];
    invert3d_(*k_, 6, a, inverse, aux);
    matvec6(inverse, stress, strain, 6);
    double* vb2 = record();
    return stop_of([&] { dmdm_v3d_(*k_, sigma, vb2, vb2[8], d_, out, strain, 0.125); });
  }
};

TEST_F(TensionCompression, EachSideDamagesOnItsOwn) {
  const double r0c = std::sqrt(std::sqrt(3.0) * 0.2142135623730952 * kCompressive / 3.0);
  double out[6];
  // Uniaxial compression -fc: the compressive equivalent stress is its initial threshold.
  setup();
  const double compression[6] = {0, -kCompressive, 0, 0, 0, 0};
  ASSERT_EQ(at(compression, out), "");
  EXPECT_NEAR(record()[13], r0c, 1e-12 * r0c);
  EXPECT_NEAR(record()[12], 0.0, 1e-9);
  EXPECT_EQ(record()[5], 0.0);
  EXPECT_NEAR(out[1], -kCompressive, 1e-7);

  // Pure tension past ft (rotated off the axes): only the tensile damage grows, by the
  // exponential law of the energy norm.
  setup();
  const double s = 2 * kTensile, c = std::cos(0.3), sn = std::sin(0.3);
  const double tension[6] = {s * c * c, s * sn * sn, s * c * sn, 0, 0, 0};
  ASSERT_EQ(at(tension, out), "");
  const double r0t = kTensile / std::sqrt(kYoung), tau = s / std::sqrt(kYoung);
  const double g = kEnergy / 100.0, at_ = 1.0 / (g * kYoung / (kTensile * kTensile) - 0.5);
  const double dt = 1.0 - r0t / tau * std::exp(at_ * (1.0 - tau / r0t));
  EXPECT_NEAR(record()[7], tau, 1e-12 * tau);
  EXPECT_NEAR(record()[5], dt, 1e-12);
  EXPECT_EQ(record()[12], 0.0);
  EXPECT_EQ(record()[8], 0.0);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], (1 - dt) * tension[i], 1e-12 * s);

  // A point below both thresholds keeps its damage and scales each part by its own.
  setup();
  record()[5] = 0.5;
  record()[12] = 0.25;
  record()[7] = record()[13] = 1e6;
  const double mixed[6] = {2.0, -6.0, 0.0, 1.0, 0.0, 0.0};
  const double disid = k_->ent.DISID;
  ASSERT_EQ(at(mixed, out), "");
  EXPECT_EQ(record()[8], 1.0);
  EXPECT_EQ(k_->ent.DISID, disid);
  const double expected[6] = {0.5 * 2.0, 0.75 * -6.0, 0.0, 0.5 * 1.0, 0.0, 0.0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
}

TEST_F(TensionCompression, ElementLongerThanEitherSideAllowsStops) {
  // 2 E Gc / fc^2 (compressive energy, column 19) and 2 E Gf / ft^2 (tensile, column 54).
  const double limit_c = 2 * kYoung * kCrushing / (kCompressive * kCompressive);
  const double limit_t = 2 * kYoung * kEnergy / (kTensile * kTensile);
  for (const double length : {0.99 * std::fmin(limit_c, limit_t), 1.01 * limit_c, 1.01 * limit_t}) {
    SCOPED_TRACE(length);
    setup();
    k_->mat.VAREL(1) = length;
    const double tension[6] = {2 * kTensile, 0, 0, 0, 0, 0};
    double out[6];
    EXPECT_EQ(at(tension, out), length < std::fmin(limit_c, limit_t)
                                    ? ""
                                    : ">>>> LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE");
  }
}

// ---------------------------------------------------------------------------------------
// Generalised damage.

class GeneralisedDamage : public DamagePoint {
 protected:
  static constexpr double kStrength = 20.0, kRatio = 10.0;
  // Mises surface, threshold curves of exponent 1 and slope b (switch 1) on both sides.
  void setup(double b = 5.0) {
    point(5, 2);
    MATRICES& m = k_->mat;
    m.PROPS(1, 7) = kStrength;
    m.PROPS(1, 20) = kRatio;
    for (int c : {8, 14}) m.PROPS(1, c) = 1;
    for (int c : {10, 16}) m.PROPS(1, c) = 1.0;
    for (int c : {11, 17}) m.PROPS(1, c) = b;
    for (int c : {12, 18}) m.PROPS(1, c) = 1;
    m.PROPS(1, 13) = kEnergy;
    m.PROPS(1, 19) = 10.0;
    m.PROPS(1, 2) = 0.0;
    isotropic_matrix(kYoung, 0.0, d_);
    record()[3] = kStrength;
  }
  std::string at(double axial) {
    const double eps[6] = {axial / kYoung, 0, 0, 0, 0, 0};
    double sigma[6], dcopy[36];
    matvec6(d_, eps, sigma, 6);
    for (int i = 0; i < 36; ++i) dcopy[i] = d_[i];
    double* vb2 = record();
    return stop_of([&] {
      degrab_v3d_(*k_, sigma, vb2, vb2[8], dcopy, sgtot_, 0.125, vb2 + 14, identity_, identity_, eps, 0.0, 0.0,
                  unit_);
    });
  }
};

TEST_F(GeneralisedDamage, TensionFollowsTheTensionCurveOnly) {
  // Uniaxial tension past the threshold: r = B kappa + s0 / R of the tension curve whatever
  // the compression curve says, d = 1 - r / F, and the stress (1 - d) sigma0.
  double kappa = 0.0, r = 0.0, d = 0.0;
  for (const double bc : {5.0, -7.0}) {
    SCOPED_TRACE(bc);
    setup();
    k_->mat.PROPS(1, 17) = bc;
    ASSERT_EQ(at(30.0), "");
    const double* vb2 = record();
    EXPECT_NEAR(vb2[3], 5.0 * vb2[9] + kStrength / kRatio, 1e-9);
    EXPECT_NEAR(vb2[5], 1 - vb2[3] / 30.0, 1e-12);
    EXPECT_EQ(vb2[7], 30.0);
    EXPECT_EQ(vb2[8], 0.0);
    EXPECT_NEAR(sgtot_[0], (1 - vb2[5]) * 30.0, 1e-12);
    if (bc != 5.0) {
      EXPECT_EQ(vb2[9], kappa);
      EXPECT_EQ(vb2[3], r);
      EXPECT_EQ(vb2[5], d);
    }
    kappa = vb2[9];
    r = vb2[3];
    d = vb2[5];
  }
  EXPECT_GT(kappa, 0.0);
  // Below the threshold nothing moves.
  setup();
  ASSERT_EQ(at(15.0), "");
  EXPECT_EQ(record()[5], 0.0);
  EXPECT_EQ(record()[3], kStrength);
  EXPECT_EQ(record()[8], 1.0);
}

TEST_F(GeneralisedDamage, CurveTypeWithoutCurveKeepsItsInitialThreshold) {
  // A tension curve of type 0 holds the tension side at s0 / R with no modulus, whatever the
  // points before it left.
  for (int call = 0; call < 2; ++call) {
    SCOPED_TRACE(call);
    setup();
    k_->mat.PROPS(1, 8) = 0;
    record()[9] = 0.3 * call;
    ASSERT_EQ(at(30.0), "");
    EXPECT_EQ(record()[3], kStrength / kRatio);
    EXPECT_EQ(record()[4], 0.0);
    EXPECT_NEAR(record()[5], 1 - kStrength / kRatio / 30.0, 1e-15);
  }
}

TEST_F(GeneralisedDamage, ThresholdCurves) {
  // B' kappa^Q + s0; with the switch 0, B' = -s0: the curve reaches 0 at kappa = 1.
  point(5, 2);
  struct Case {
    double kappa, s0, q, b;
    int zeroed;
    double value, coefficient;
  } cases[] = {{1.0, 20.0, 2.0, 99.0, 0, 0.0, -20.0},
               {0.25, 20.0, 2.0, 99.0, 0, 20.0 - 20.0 / 16, -20.0},
               {0.5, 20.0, 1.0, 8.0, 1, 24.0, 8.0}};
  for (const Case& c : cases) {
    double value = -1, coefficient = -1;
    daeqf1_v3d_(*k_, c.kappa, coefficient, value, c.s0, c.q, c.zeroed, c.b);
    EXPECT_NEAR(value, c.value, 1e-12);
    EXPECT_EQ(coefficient, c.coefficient);
  }
  double value = 0, coefficient = 0;
  EXPECT_EQ(stop_of([&] { daeqf1_v3d_(*k_, 0.5, coefficient, value, 20.0, 0.0, 1, 1.0); }),
            ">>>> DETENIDO EN LA RUTINA PLEQS1_EP");
}

TEST_F(GeneralisedDamage, DamageThatWouldDecreaseIsNotTaken) {
  // A point with more damage than the new threshold gives keeps its d and its kappa (the
  // falling damage dissipates nothing), but stores the threshold of its stress at that kappa
  // (the tension curve, 2 + 5 kappa) and its equivalent stress.
  setup();
  double* vb2 = record();
  vb2[5] = 0.97;
  vb2[9] = 0.2;
  ASSERT_EQ(at(30.0), "");
  EXPECT_EQ(vb2[5], 0.97);
  EXPECT_EQ(vb2[7], 30.0);
  EXPECT_EQ(vb2[9], 0.2);
  EXPECT_NEAR(vb2[3], kStrength / kRatio + 5.0 * 0.2, 1e-12);
  EXPECT_NEAR(sgtot_[0], 0.03 * 30.0, 1e-12);
}

TEST_F(GeneralisedDamage, ThresholdThatDoesNotSettleStops) {
  // A steep curve makes the threshold swing between the ends of kappa at every pass.
  setup(30.0);
  EXPECT_EQ(at(30.0), ">>>>  >>>>  DETENIDO EN -DEGRAB-");
}

TEST_F(GeneralisedDamage, CriteriaOfPrincipalStressesOrEnergyStop) {
  for (int code : {6, 7}) {
    setup();
    k_->mat.NCRIT(1) = code;
    EXPECT_EQ(at(30.0), ">>>> CRITERIO DE DANO SIN FUNCION EQUIVALENTE");
  }
}

// ---------------------------------------------------------------------------------------
// Damage with plasticity.

class DamagePlasticity : public DamagePoint {
 protected:
  // Von Mises plasticity hardening by the points (0, 250), (1, 2250) of the equivalent plastic
  // strain, with the damage data of the law.
  void setup(int ntint) {
    point(ntint, 2);
    MATRICES& m = k_->mat;
    m.NHARD(1) = 3;
    m.NFLUG(1) = 2;
    m.NMATX(1) = 1;
    m.PROPS(1, 7) = 250.0;
    m.PROPS(1, 8) = 5;
    m.PROPS(1, 9) = 2;
    m.XEPS.allocate({1, 2}, 0.0);
    m.YSIG.allocate({1, 2}, 0.0);
    m.XEPS(1, 2) = 1.0;
    m.YSIG(1, 1) = 250.0;
    m.YSIG(1, 2) = 2250.0;
    record()[3] = 250.0;
  }
  // Law code of the point at the trial stress; stress, plastic strain and tangent out.
  std::string run(int code, const double* trial, double* stress, double* plastic, double* tangent) {
    double sigma[6], deepp[6], stresc[6] = {}, strat[6] = {};
    for (int i = 0; i < 6; ++i) {
      sigma[i] = stress[i] = trial[i];  // the law call hands the trial stress as the result
      plastic[i] = 0.0;
    }
    double* vb2 = record();
    const std::string stop = stop_of([&] {
      if (code == 8) {
        ecuad_v3d_(*k_, sigma, stresc, plastic, nullptr, vb2, vb2[8], d_, stress, 0.125, vb2 + 14, deepp, identity_,
                   identity_, unit_, identity_, identity_, strat, nullptr, unit_, 0.0, 0.0);
      } else {
        auto law = code == 12 ? ecuag_v3d_ : ecuah_v3d_;
        law(*k_, sigma, stresc, plastic, nullptr, d_, stress, 0.125, deepp, identity_, identity_, unit_, identity_,
            identity_, strat, nullptr, unit_, 0.0, 0.0);
      }
    });
    stored_tangent(tangent);
    return stop;
  }
};

TEST_F(DamagePlasticity, WithoutDamageTheReturnOfCodeEight) {
  // Code 12 with a damage threshold out of reach, at a yielding and at an elastic trial stress:
  // the stress, plastic strain and tangent of the backward-Euler return alone.
  for (const double scale : {1.0, 0.4}) {
    SCOPED_TRACE(scale);
    const double trial[6] = {420.0 * scale, 30.0 * scale, 65.0 * scale, -60.0 * scale, 40.0 * scale, 25.0 * scale};
    double s8[6], p8[6], t8[36], s12[6], p12[6], t12[36];
    setup(8);
    ASSERT_EQ(run(8, trial, s8, p8, t8), "");
    const double threshold8 = record()[3], flag8 = record()[8];
    setup(12);
    record()[7] = 1e30;
    ASSERT_EQ(run(12, trial, s12, p12, t12), "");
    EXPECT_EQ(record()[5], 0.0);
    EXPECT_EQ(record()[3], threshold8);
    EXPECT_EQ(record()[8], flag8);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(s12[i], s8[i]) << i;
      EXPECT_EQ(p12[i], p8[i]) << i;
    }
    for (int i = 0; i < 36; ++i) EXPECT_EQ(t12[i], t8[i]) << i;
  }
}

TEST_F(DamagePlasticity, DamagedReturnOfCodeThirteen) {
  // Code 13 below its threshold returns the trial stress undamaged; above it, the return of
  // the damaged trial stress with the damaged elastic matrix.
  const double low[6] = {100.0, 30.0, 10.0, -20.0, 0, 0};
  double s13[6], p13[6], t13[36];
  setup(13);
  ASSERT_EQ(run(13, low, s13, p13, t13), "");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s13[i], low[i]);
  EXPECT_EQ(record()[5], 0.0);

  const double high[6] = {420.0, 30.0, 65.0, -60.0, 40.0, 25.0};
  setup(13);
  MATRICES& m = k_->mat;
  m.PROPS(1, 20) = 10.0;
  for (int c : {8, 14}) m.PROPS(1, c) = 1;
  for (int c : {10, 16}) m.PROPS(1, c) = 1.0;
  m.PROPS(1, 12) = m.PROPS(1, 18) = 1;
  m.PROPS(1, 13) = m.PROPS(1, 19) = 1000.0;
  ASSERT_EQ(run(13, high, s13, p13, t13), "");
  const double d = record()[5];
  ASSERT_GT(d, 0.0);
  // The same return by hand: code 8 from the record the damage law left.
  std::vector<double> after(record(), record() + 50);
  double damaged[6], dd[36], s8[6], p8[6] = {}, deepp[6], stresc[6] = {}, strat[6] = {};
  for (int i = 0; i < 6; ++i) damaged[i] = s8[i] = (1 - d) * high[i];
  for (int i = 0; i < 36; ++i) dd[i] = (1 - d) * d_[i];
  setup(13);
  double* vb2 = record();
  for (int w = 0; w < 14; ++w) vb2[w] = after[static_cast<std::size_t>(w)];
  // The plastic state as the damage law leaves it: no plastic strain yet, threshold r.
  vb2[0] = 0.0;
  ecuad_v3d_(*k_, damaged, stresc, p8, nullptr, vb2, vb2[8], dd, s8, 0.125, vb2 + 14, deepp, identity_, identity_,
             unit_, identity_, identity_, strat, nullptr, unit_, 0.0, 0.0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s13[i], s8[i], 1e-9 * 420.0) << i;
    EXPECT_NEAR(p13[i], p8[i], 1e-15) << i;
  }
}

// ---------------------------------------------------------------------------------------
// Whole runs.

class DamageRun : public KespRun {};

namespace {

// A bar of one hexahedron, length l along y and a unit section, its y = l face pulled by dy,
// held on its three symmetry planes.
std::vector<std::string> pulled_bar_fixities(double dy) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", dy);
  const std::string d = text;
  return {"1 111 0 0 0", "2 011 0 0 0", "3 111 0 " + d + " 0", "4 011 0 " + d + " 0",
          "5 110 0 0 0", "6 010 0 0 0", "7 110 0 " + d + " 0", "8 010 0 " + d + " 0"};
}

// One simple material with no lateral contraction: the 29 values of slots 1 to 29, then
// slots 30, 31, 51 to 54 (f0, n, law, slope, switch, Gf).
std::string bar_material(const std::string& codes, const std::string& r4, const std::string& r5, double e) {
  char young[40];
  std::snprintf(young, sizeof young, "%.17g", e);
  const std::string y = young;
  return "'BAR'\n1\n" + codes + "\n" + r4 + "\n" + r5 + "\n0 0 0 0 " + y + " 0 0 " + y + " 0 0 0 0 0\n" +
         "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The (x, y) rows of a curve file.
std::vector<std::pair<double, double>> rows_of(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    double x = 0.0, y = 0.0;
    if (l >> x >> y) rows.emplace_back(x, y);
  }
  return rows;
}

// The pulled bar of code 4 (principal-stress criterion, linear softening regularised by the
// fracture energy) in units of stress s and length u per MPa and mm.
Model damaged_bar(double length, double s, double u, int increments) {
  Block bar;
  bar.place = [length](int i, int j, int k) { return Point3{1.0 * i, length * j, 1.0 * k}; };
  Model m = bar.model("1 0 1 1 0", increments + 1);
  char fracl[40];
  std::snprintf(fracl, sizeof fracl, "%.17g", length);
  m.elements.replace(m.elements.find("10.0"), 4, fracl);
  char r4[200], r5[200];
  std::snprintf(r4, sizeof r4, "%.17g 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", kYoung * s);
  std::snprintf(r5, sizeof r5, "%.17g 1 1 0 0 %.17g", kThreshold * s, kEnergy * s * u);
  m.materials = bar_material("6 2 4 2 1 1", r4, r5, kYoung * s);
  m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 2 0 0\nY-STRES\n1 1 2 0 0\n";
  // Strain 2e-5 per increment: yield at increment 5, the linear branch ends past 0.667e-3.
  m.load_cases = "1\n" + load_case(increments, "", pulled_bar_fixities(2e-5 * length * increments),
                                   increment_card(increments, 1.0 / increments, 60, 2, 1e-9));
  return m;
}

}  // namespace

TEST_F(DamageRun, PulledBarSoftensLinearly) {
  // Stress E eps up to f0, then (1 - d) E eps with d = (1 - f0/tau) / (1 + H),
  // H = -f0^2 / (2 E g), g = Gf / l; past tau = -f0/H the damage is held just below 1. The
  // global curve's mean damage is d. Millimetres and megapascals, then metres and pascals.
  const int increments = 40;
  for (const double unit : {1.0, 1e-3}) {
    SCOPED_TRACE(unit);
    const double s = unit == 1.0 ? 1.0 : 1e6, length = 100.0 * unit;
    for (const char* f : {"t.AA", "t.AB"}) std::filesystem::remove(dir_ / f);
    ASSERT_EQ(run_model(damaged_bar(length, s, unit, increments).text()), "");
    const auto axial = rows_of(read("t.AA")), global = rows_of(read("t.AB"));
    ASSERT_EQ(axial.size(), static_cast<std::size_t>(increments + 1));
    ASSERT_EQ(global.size(), static_cast<std::size_t>(increments));  // a row from the first increment
    const double g = kEnergy / 100.0, h = -kThreshold * kThreshold / (2 * kYoung * g);
    bool held = false;
    for (int i = 1; i <= increments; ++i) {
      SCOPED_TRACE(i);
      const double strain = 2e-5 * i, tau = kYoung * strain;
      double d = 0.0;
      if (tau > kThreshold) {
        const double t = std::fmin(tau, -0.99999 * kThreshold / h);
        held = held || tau > -kThreshold / h;
        d = (1 - kThreshold / t) / (1 + h);
      }
      EXPECT_NEAR(axial[i].second / s, (1 - d) * tau, 1e-6 * tau);
      if (d > 0.0) {
        EXPECT_NEAR(global[i - 1].second, d, 1e-6 * d);
      }
    }
    EXPECT_TRUE(held);
  }
}

TEST_F(DamageRun, BarLongerThanItsSofteningAllowsStops) {
  // 2 E Gf / f0^2 = 2000 mm: a bar of 2100 mm (or 2.1 m) stops at its first damaging step.
  for (const double unit : {1.0, 1e-3}) {
    SCOPED_TRACE(unit);
    const double s = unit == 1.0 ? 1.0 : 1e6;
    const std::string stop = run_model(damaged_bar(2100.0 * unit, s, unit, 10).text());
    EXPECT_NE(stop.find("LONG. CARCTERISTICA DEL ELEMENTO MAYOR QUE EL LIMITE"), std::string::npos) << stop;
  }
}

TEST_F(DamageRun, RateLawDataThatCannotBeUsedAreRefused) {
  struct Case {
    int code;
    const char* slots;  // E, f0, tau
    const char* what;
  } cases[] = {{6, "30000 3 0", "TIEMPO DE RELAJACION NO POSITIVO"},
               {11, "30000 3 0", "TIEMPO DE RELAJACION NO POSITIVO"},
               {7, "30000 3 -1", "TIEMPO DE RELAJACION NEGATIVO"},
               {11, "30000 0 2", "UMBRAL DE DANO NO POSITIVO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double e = 0, f0 = 0, tau = 0;
    std::istringstream(c.slots) >> e >> f0 >> tau;
    Model m = Block().model();
    char r4[200], r5[200], r6[64];
    std::snprintf(r4, sizeof r4, "%.17g 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", e);
    std::snprintf(r5, sizeof r5, "%.17g 1 1 0 0 0.1", f0);
    std::snprintf(r6, sizeof r6, "0 %.17g", tau);
    std::string material = bar_material("6 2 " + std::to_string(c.code) + " 2 1 1", r4, r5, 30000.0);
    material.replace(material.find("\n0 0\n"), 5, "\n" + std::string(r6) + "\n");
    m.materials = material;
    m.load_cases = "1\n" + load_case(1, "", pulled_bar_fixities(1e-4), increment_card(1, 1.0));
    const std::string stop = run_model(m.text());
    EXPECT_NE(stop.find("DATOS DE MATERIAL NO VALIDOS"), std::string::npos) << stop;
    EXPECT_NE(read("t.mec.sal").find(c.what), std::string::npos);
  }
}

}  // namespace kesp::test::damage_test
