// The 2D residual forces and the point laws: patch tests of plane stress, plane strain and the
// axisymmetric ring, the working record the walk reads, inactive phases and their strain
// offsets, classic mixing of two components, the recomposition of layer records, the elastic
// and viscoelastic laws, the element-type stop and the laws refused when the model is read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite/classic_mixing_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/residual_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_residual_test {

namespace {

constexpr double kE = 210000.0, kNu = 0.3;

// A simple material of the 2D problem file: model codes, Young's modulus, and the parallel
// spring and time constant of the viscoelastic laws (columns 49 and 50).
std::string material(int number, const std::string& codes, double young = kE, double ep = 0.0, double tau = 0.0) {
  const std::string e = std::to_string(young);
  // Hardening curves of type 4 rising to 300 at kappa 0.5 (a peak at kappa 0 gives no number).
  return "'MAT " + std::to_string(number) + "'\n" + std::to_string(number) + "\n" + codes + "\n" + e +
         " 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.5 300.0 1000.0 1.0 5.0 4.0 0.5 300.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 "
         "0\n0 0 0 0 0 0\n0 0 0\n0.3 " +
         e + " 0.3 0.3 " + e + " 0.3 0.3 0 0 1 1 1 1 " + std::to_string(ep) + " " + std::to_string(tau) +
         "\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The isotropic matrix of the 2D vector (xx, yy, xy, zz): plane stress (type 3) or the full
// one (plane strain and axisymmetry), column-major 4x4.
std::vector<double> elastic(int type, double young = kE, double nu = kNu) {
  std::vector<double> d(16, 0.0);
  if (type == 3) {
    const double c = young / (1 - nu * nu);
    d[0] = d[5] = c;
    d[4] = d[1] = c * nu;
    d[10] = c * (1 - nu) / 2;
    return d;
  }
  const double lambda = young * nu / ((1 + nu) * (1 - 2 * nu)), mu = young / (2 * (1 + nu));
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) d[static_cast<std::size_t>(i + 4 * j)] = lambda;
    d[static_cast<std::size_t>(5 * i)] = lambda + 2 * mu;
  }
  d[10] = mu;
  return d;
}

std::vector<double> times(const std::vector<double>& d, const std::vector<double>& v) {
  std::vector<double> out(4, 0.0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[static_cast<std::size_t>(i)] += d[static_cast<std::size_t>(i + 4 * j)] * v[static_cast<std::size_t>(j)];
  return out;
}

}  // namespace

class PlaneResidual : public PlaneRun {
 protected:
  // The distorted patch of four 4-node elements of the type (element 4 in phase 2), its
  // materials formed, every phase active, a static case.
  Kesp& patch(int type, const std::string& materials = material(1, "2 2 0 1 1 1"), const std::string& composites = "1 CL 1\n1 1.0\n", int nmats = 1) {
    PlaneModel model;
    model.sizes = "9 4 1 1 " + std::to_string(nmats) + " 2 1 0 5 0 0 0";
    const std::string t = std::to_string(type);
    model.elements = "1 1 0 1.0 " + t + " 1 4 2 1  1 2 5 4\n2 1 0 1.0 " + t + " 1 4 2 1  2 3 6 5\n" +
                     "3 1 0 1.0 " + t + " 1 4 2 1  4 5 8 7\n4 1 0 1.0 " + t + " 2 4 2 1  5 6 9 8\n";
    model.coordinates = type == 5 ? "1 1 0\n2 2.1 0\n3 3 0\n4 1 0.9\n5 1.8 1.3\n6 3 1.1\n7 1 2\n8 1.9 2\n9 3 2\n"
                                  : "1 0 0\n2 1.1 0\n3 2 0\n4 0 0.9\n5 0.8 1.3\n6 2 1.1\n7 0 2\n8 0.9 2\n9 2 2\n";
    model.composites = composites;
    model.materials = materials;
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    k.mat.ACTIV.fill(1);
    k.ent.IDINA = 0;
    return k;
  }
  // The equation of dof d of input node n.
  int equation(int n, int d) const {
    const MATRICES& m = k_->mat;
    return static_cast<int>(m.VBAS6(k_->ent.IB6_1 + 1, m.LPNTN(n))) - static_cast<int>(m.VBAS6(1, m.LPNTN(n))) + d;
  }
  // Every node displaced by u = B x (B row-major 2x2).
  void displace(const double b[4]) {
    MATRICES& m = k_->mat;
    for (int n = 1; n <= 9; ++n) {
      const double x = m.COORD(n, 1), y = m.COORD(n, 2);
      m.TDISP(equation(n, 1), 1) = b[0] * x + b[1] * y;
      m.TDISP(equation(n, 2), 1) = b[2] * x + b[3] * y;
    }
  }
  // Words from..from+3 of the point record of (el, igx, igy) at slot, record copy.
  std::vector<double> words(int el, int igx, int igy, int from, int slot = 1, int copy = 2) const {
    const std::vector<double> r = k_->mat.BAS1_V2D.full(k_->mat.POS_12(el, igx, igy, 1, slot, copy));
    return std::vector<double>(r.begin() + from - 1, r.begin() + from + 3);
  }
  std::vector<double> eload(int el, int column) {
    base5o_v2d_(*k_, el);
    std::vector<double> v;
    for (int i = 1; i <= 8; ++i) v.push_back(k_->mat.ELOAD(i, column));
    return v;
  }
  void expect_near(const std::vector<double>& got, const std::vector<double>& want, double tol) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
  }
};

TEST_F(PlaneResidual, LinearFieldGivesDTimesStrainAtEveryPoint) {
  const double b[4] = {0.001, 0.002, -0.003, 0.0005};
  for (int type : {3, 4}) {
    SCOPED_TRACE(type);
    Kesp& k = patch(type);
    displace(b);
    residu_v2d_(k);
    std::vector<double> strain = {b[0], b[3], b[1] + b[2], 0.0};
    if (type == 3) strain[3] = -k.mat.PROPS(1, 38) * b[0] - k.mat.PROPS(1, 41) * b[3];
    const std::vector<double> stress = times(elastic(type), {b[0], b[3], b[1] + b[2], 0.0});
    for (int el = 1; el <= 4; ++el) {
      for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
          expect_near(words(el, i, j, 1), stress, 1e-10);
          expect_near(words(el, i, j, 5), strain, 1e-15);
          expect_near(words(el, i, j, 1, 2), stress, 1e-10);  // the component's record
        }
      }
      EXPECT_EQ(eload(el, 1), eload(el, 2));
      expect_near(eload(el, 3), std::vector<double>(8, 0.0), 0.0);  // no stress on entry
    }
    // The inner node 5 is in equilibrium: its forces from the four elements cancel.
    const int slot_of_5[4] = {3, 4, 2, 1};
    for (int d = 1; d <= 2; ++d) {
      double sum = 0.0, scale = 0.0;
      for (int el = 1; el <= 4; ++el) {
        const double f = eload(el, 1)[static_cast<std::size_t>(2 * (slot_of_5[el - 1] - 1) + d - 1)];
        sum += f;
        scale += std::abs(f);
      }
      EXPECT_NEAR(sum, 0.0, 1e-12 * scale) << d;
    }
    // A second walk starts from the stresses the first one wrote in the working records.
    const std::vector<double> forces = eload(2, 1);
    residu_v2d_(k);
    expect_near(eload(2, 3), forces, 1e-9);
  }
}

TEST_F(PlaneResidual, AxisymmetricRingUnderUniformRadialStrain) {
  const double eps0 = 1e-3;
  Kesp& k = patch(5);
  MATRICES& m = k.mat;
  for (int n = 1; n <= 9; ++n) m.TDISP(equation(n, 1), 1) = eps0 * m.COORD(n, 1);
  residu_v2d_(k);
  const std::vector<double> strain = {eps0, 0.0, 0.0, eps0};
  const std::vector<double> stress = times(elastic(5), strain);
  for (int el = 1; el <= 4; ++el) {
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        expect_near(words(el, i, j, 5), strain, 1e-15);
        expect_near(words(el, i, j, 1), stress, 1e-10);
      }
    }
  }
}

TEST_F(PlaneResidual, InactivePhaseHoldsNoStressAndRestartsItsStrains) {
  Kesp& k = patch(4);
  MATRICES& m = k.mat;
  const std::vector<double> d = elastic(4);
  const double b1[4] = {0.001, 0.0, 0.0, 0.002}, b2[4] = {0.003, 0.001, 0.0, -0.001}, b3[4] = {0.004, 0.0, 0.002, 0.0};
  auto strain_of = [](const double* b) { return std::vector<double>{b[0], b[3], b[1] + b[2], 0.0}; };
  // Walk 1, all active.
  displace(b1);
  residu_v2d_(k);
  const std::vector<double> f1 = eload(4, 1);
  // Walk 2, element 4's phase off: no stress, no forces of the law, the entry stresses' forces
  // in column 3, its strains at zero measured from the current configuration.
  m.ACTIV(2) = 0;
  displace(b2);
  residu_v2d_(k);
  expect_near(eload(4, 1), std::vector<double>(8, 0.0), 0.0);
  expect_near(eload(4, 2), std::vector<double>(8, 0.0), 0.0);
  expect_near(eload(4, 3), f1, 1e-9);
  const std::vector<double> e2 = strain_of(b2);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      expect_near(words(4, i, j, 1), std::vector<double>(4, 0.0), 0.0);
      expect_near(words(4, i, j, 5), std::vector<double>(4, 0.0), 0.0);
      expect_near(words(4, i, j, 40), {-e2[0], -e2[1], -e2[2], -e2[3]}, 1e-15);
      expect_near(words(1, i, j, 1), times(d, e2), 1e-10);  // the active ones follow
    }
  }
  // Walk 3, on again: its strains count from walk 2's configuration.
  m.ACTIV(2) = 1;
  displace(b3);
  residu_v2d_(k);
  std::vector<double> since = strain_of(b3);
  for (int q = 0; q < 4; ++q) since[static_cast<std::size_t>(q)] -= e2[static_cast<std::size_t>(q)];
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      expect_near(words(4, i, j, 5), since, 1e-15);
      expect_near(words(4, i, j, 1), times(d, since), 1e-10);
    }
  }
}

TEST_F(PlaneResidual, TwoComponentsMixTheirStressesByFraction) {
  const std::string materials = material(1, "2 2 0 1 1 1") + material(2, "2 2 0 1 1 1", 70000.0);
  Kesp& k = patch(4, materials, "1 CL 2\n1 0.3 2 0.7\n", 2);
  const double b[4] = {0.001, 0.002, -0.003, 0.0005};
  displace(b);
  residu_v2d_(k);
  const std::vector<double> strain = {b[0], b[3], b[1] + b[2], 0.0};
  const std::vector<double> s1 = times(elastic(4), strain), s2 = times(elastic(4, 70000.0), strain);
  std::vector<double> mixed(4);
  for (int q = 0; q < 4; ++q) mixed[static_cast<std::size_t>(q)] = 0.3 * s1[static_cast<std::size_t>(q)] + 0.7 * s2[static_cast<std::size_t>(q)];
  MATRICES& m = k.mat;
  const int slot1 = m.LOCMA(1, 1, 1) + 1, slot2 = m.LOCMA(1, 1, 2) + 1;
  for (int el = 1; el <= 4; ++el) {
    expect_near(words(el, 2, 1, 1), mixed, 1e-10);
    expect_near(words(el, 2, 1, 1, slot1), s1, 1e-10);
    expect_near(words(el, 2, 1, 1, slot2), s2, 1e-10);
    // The point's layer record: the fraction-weighted tangent of the elastic components.
    const std::vector<double> layer = m.BAS2_V2D.full(m.POS_12(el, 2, 1, 1, 1, 2));
    const std::vector<double> d1 = elastic(4), d2 = elastic(4, 70000.0);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double want = 0.3 * d1[static_cast<std::size_t>(i + 4 * j)] + 0.7 * d2[static_cast<std::size_t>(i + 4 * j)];
        EXPECT_NEAR(layer[17 + 4 * i + j], want, 1e-9) << i << " " << j;
      }
    }
    EXPECT_EQ(layer[8], 1.0);
  }
}

TEST_F(PlaneResidual, RecompositionSumsLayerWordsByFractionAndMultipliesTheFlags) {
  struct Case {
    const char* name;
    double f1, f2;     // volume fractions
    double w9a, w9b;   // the components' word 9
    double flag;       // the composite's word 9
  };
  const std::vector<Case> cases = {{"both elastic", 0.3, 0.7, 1.0, 1.0, 1.0},
                                   {"one inelastic", 0.3, 0.7, 1.0, 0.0, 0.0},
                                   {"an inelastic component of fraction 0", 1.0, 0.0, 1.0, 0.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string materials = material(1, "2 2 0 1 1 1") + material(2, "2 2 0 1 1 1", 70000.0);
    Kesp& k = patch(4, materials, "1 CL 2\n1 " + std::to_string(c.f1) + " 2 " + std::to_string(c.f2) + "\n", 2);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    base5o_v2d_(k, 1);
    e.IELEM = 1;
    e.LPROP = 1;
    e.KLAY = 1;
    HeldRecord composite(m.BAS2_V2D, m.POS_12(1, 1, 2, 1, 1, 2));
    for (int w = 0; w < e.IB2_M; ++w) composite[w] = 99.0;  // overwritten: it starts from zero
    for (int w = 0; w < e.IB2_M; ++w) composite[w] = 0.0;
    PlaneMixingPoint p;
    p.igaux = 1;
    p.igauy = 2;
    PlaneMixingSums sums;
    for (e.IUCOM = 1; e.IUCOM <= 2; ++e.IUCOM) {
      const int slot = m.LOCMA(1, 1, e.IUCOM) + 1;
      HeldRecord own(m.BAS2_V2D, m.POS_12(1, 1, 2, 1, slot, 2));
      for (int w = 0; w < e.IB2_M; ++w) own[w] = 100.0 * e.IUCOM + w + 1;
      own[8] = e.IUCOM == 1 ? c.w9a : c.w9b;
      PlaneMixingComponent comp{};
      for (double* id : {comp.asmti, comp.aemxi, comp.dmanx}) {
        for (int i = 0; i < 4; ++i) id[5 * i] = 1.0;
      }
      for (int i = 0; i < 4; ++i) {
        comp.strsgc[i] = 10.0 * e.IUCOM + i;
        comp.strapc[i] = 0.1 * e.IUCOM;
      }
      comp.scal1 = e.IUCOM;
      comp.scal2 = 2.0 * e.IUCOM;
      recomp_v2d_(k, p, comp, sums);
      // The component's point record is stored whatever its fraction.
      expect_near(words(1, 1, 2, 1, slot), {10.0 * e.IUCOM, 10.0 * e.IUCOM + 1, 10.0 * e.IUCOM + 2, 10.0 * e.IUCOM + 3},
                  0.0);
      EXPECT_EQ(words(1, 1, 2, 13, slot)[0], e.IUCOM);
    }
    for (int w = 0; w < e.IB2_M; ++w) {
      if (w == 8) continue;
      EXPECT_NEAR(composite[w], c.f1 * (101.0 + w) + c.f2 * (201.0 + w), 1e-12) << w;
    }
    EXPECT_EQ(composite[8], c.flag);
    EXPECT_EQ(sums.elastic_flag, c.flag);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(sums.smstr[i], c.f1 * (10.0 + i) + c.f2 * (20.0 + i), 1e-12);
      EXPECT_NEAR(sums.smstp[i], c.f1 * 0.1 + c.f2 * 0.2, 1e-15);
    }
    EXPECT_NEAR(sums.first, c.f1 + 2 * c.f2, 1e-15);
    EXPECT_NEAR(sums.second, 2 * c.f1 + 4 * c.f2, 1e-15);
  }
}

class PlaneLaws : public PlaneResidual {
 protected:
  // One point of element 1 of the patch with material code `codes` (law 6 or 7 data given),
  // its converged stress old: the mixing driver on strain eps with increment deps, rates vel
  // and their increment dvel; returns the stress.
  std::vector<double> point(const std::vector<double>& eps, const std::vector<double>& deps,
                            const std::vector<double>& vel, const std::vector<double>& dvel,
                            const std::vector<double>& old) {
    ENTEROS& e = k_->ent;
    MATRICES& m = k_->mat;
    base5o_v2d_(*k_, 1);
    e.IELEM = 1;
    e.LPROP = 1;
    e.KLAY = 1;
    e.KUCOM = 1;
    HeldRecord rec(m.BAS1_V2D, m.POS_12(1, 1, 1, 1, m.LOCMA(1, 1, 1) + 1, 1));
    for (int q = 0; q < 4; ++q) rec[q] = old[static_cast<std::size_t>(q)];
    std::vector<double> strains = eps, stress(4), plast(4);
    double scal1 = 0.0, scal2 = 0.0, f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, aux1i[16] = {};
    PlaneMixingPoint p;
    p.stress = stress.data();
    p.plast = plast.data();
    p.strains = strains.data();
    p.dstra = deps.data();
    p.scal1 = &scal1;
    p.scal2 = &scal2;
    p.aux1i = aux1i;
    p.dvolu = 0.5;
    p.rates = vel.data();
    p.drate = dvel.data();
    p.fgrad = f;
    p.igaux = p.igauy = 1;
    moduco_v2d_(*k_, p);
    return stress;
  }
  double layer_flag() const { return HeldRecord(k_->mat.BAS2_V2D, k_->mat.POS_12(1, 1, 1, 1, 1, 2))[8]; }
};

TEST_F(PlaneLaws, ViscoelasticSolidOverTheStep) {
  const double ep = 50000.0, tau = 2.0;
  const std::vector<double> deps = {0.0005, 0.0002, 0.0, 0.0}, none(4, 0.0);
  // Plane strain, and plane stress, whose zz stress stays zero (its zz strain does not).
  for (int type : {4, 3})
  for (double dt : {0.0, 0.3}) {
    SCOPED_TRACE(std::to_string(type) + " " + std::to_string(dt));
    const std::vector<double> eps = {0.002, -0.001, 0.0005, type == 3 ? -0.0003 : 0.0};
    const std::vector<double> old = {100.0, -20.0, 5.0, type == 3 ? 0.0 : 30.0};
    const std::vector<double> d = elastic(type);
    patch(type, material(1, "2 2 6 1 1 1", kE, ep, tau));
    k_->ent.DTIME = dt;
    const std::vector<double> got = point(eps, deps, none, none, old);
    // Without time the law is elastic on the increment: old stress plus D times the increment.
    const double ex = std::exp(-dt / tau), a = 0.5 * ep * dt / (kE * tau);
    std::vector<double> aux(4);
    for (int j = 0; j < 4; ++j) aux[static_cast<std::size_t>(j)] = (1 - a) * eps[static_cast<std::size_t>(j)] - (1 + a) * ex * (eps[static_cast<std::size_t>(j)] - deps[static_cast<std::size_t>(j)]);
    std::vector<double> want = times(d, aux);
    for (int i = 0; i < 4; ++i) want[static_cast<std::size_t>(i)] += ex * old[static_cast<std::size_t>(i)];
    if (dt == 0.0) {
      const std::vector<double> step = times(d, deps);
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(want[static_cast<std::size_t>(i)], old[static_cast<std::size_t>(i)] + step[static_cast<std::size_t>(i)], 1e-9);
    }
    expect_near(got, want, 1e-9);
    EXPECT_EQ(layer_flag(), 1.0);
  }
}

TEST_F(PlaneLaws, ViscousLawOfTheRatesAndItsDissipation) {
  const double eta = 0.01;
  const std::vector<double> eps = {0.002, -0.001, 0.0005, 0.0}, none(4, 0.0);
  const std::vector<double> vel = {0.1, 0.05, -0.02, 0.0}, dvel = {0.04, 0.01, 0.0, 0.0};
  const std::vector<double> d = elastic(4);
  // A static load case stops at the law.
  patch(4, material(1, "2 2 7 1 1 1", kE, 0.0, eta));
  EXPECT_EQ(stop_of([&] { point(eps, none, vel, dvel, none); }), ">>> ERROR !!- Este modelo no anda en prob.estaticos");
  EXPECT_NE(read("t.mec.sal").find(" >>> ERROR !!- Este modelo no anda en prob.estaticos"), std::string::npos);
  struct Case {
    const char* name;
    std::vector<double> vel, dvel;
  };
  for (const Case& c : {Case{"no rates", none, none}, Case{"rates", vel, dvel}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = patch(4, material(1, "2 2 7 1 1 1", kE, 0.0, eta));
    k.ent.IDINA = 1;
    k.ent.DTIME = 0.2;
    k.ent.DFGRAD = 1.0;
    k.ent.DISID = 3.0;
    std::vector<double> total(4), start(4);
    for (int j = 0; j < 4; ++j) {
      total[static_cast<std::size_t>(j)] = eps[static_cast<std::size_t>(j)] + eta * c.vel[static_cast<std::size_t>(j)];
      start[static_cast<std::size_t>(j)] = c.vel[static_cast<std::size_t>(j)] - c.dvel[static_cast<std::size_t>(j)];
    }
    expect_near(point(eps, none, c.vel, c.dvel, none), times(d, total), 1e-9);
    const std::vector<double> now = times(d, c.vel), before = times(d, start);
    double power = 0.0;
    for (int i = 0; i < 4; ++i) power += 0.5 * eta * (now[static_cast<std::size_t>(i)] * c.vel[static_cast<std::size_t>(i)] + before[static_cast<std::size_t>(i)] * start[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(k.ent.DISID, 3.0 + power * 0.5 * 0.2, 1e-12);
  }
}

TEST_F(PlaneLaws, ElasticTangentAndItsFlag) {
  const std::vector<double> eps = {0.002, -0.001, 0.0005, 0.0}, none(4, 0.0);
  // Small displacements: the elastic stress and tangent, the flag 1.
  Kesp& k = patch(4);
  expect_near(point(eps, none, none, none, none), times(elastic(4), eps), 1e-9);
  EXPECT_EQ(layer_flag(), 1.0);
  const std::vector<double> layer = k.mat.BAS2_V2D.full(k.mat.POS_12(1, 1, 1, 1, 1, 2));
  const double* tangent = layer.data() + 17;
  const std::vector<double> d = elastic(4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(tangent[4 * i + j], d[static_cast<std::size_t>(i + 4 * j)], 1e-9);
  // Large displacements: the tangent of the reference configuration, which the flag 0 tells
  // the stiffness to take.
  patch(4);
  k_->ent.LARGE = 1;
  k_->ent.NLAG = 2;
  point(eps, none, none, none, none);
  EXPECT_EQ(layer_flag(), 0.0);
}

TEST_F(PlaneResidual, ElementWithoutResidualStopsTheRun) {
  PlaneModel model;
  model.sizes = "2 1 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 2 1 2 1 1  1 2\n";
  model.coordinates = "1 0 0\n2 1 0\n";
  Kesp& k = plane_loaded(model);
  k.mat.ACTIV.fill(1);
  console_.str("");
  EXPECT_NE(stop_of([&] { residu_v2d_(k); }), "");
  EXPECT_EQ(console_.str(), " Unknown element type. Subroutine: RESIDU\n");
}

TEST_F(PlaneResidual, LawsNotBuiltAreRefusedWhenTheModelIsRead) {
  struct Case {
    const char* name;
    std::string materials, composites;
    int nmats;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"visco-damage law without time", material(1, "2 2 11 1 1 1"), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 11, TIEMPO DE RELAJACION NO POSITIVO"},
      {"visco-damage law without damage stress", material(1, "2 2 11 1 1 1", kE, 0.0, 2.0), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 11, TENSION DE DANO NO POSITIVA"},
      {"Lubliner passes without a rate parameter", material(1, "2 2 3 1 1 1"), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 3, PARAMETRO DE VELOCIDAD (34) NO POSITIVO"},
      {"damage with plasticity without a damage stress", material(1, "2 2 12 1 1 1"), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 12, TENSION DE DANO NO POSITIVA"},
      {"generalised damage with plasticity of criterion 6", material(1, "6 2 13 1 1 1"), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 13, NCRIT SIN TENSION EQUIVALENTE"},
      {"viscoelastic without time", material(1, "2 2 6 1 1 1", kE, 1000.0, 0.0), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 6, TIEMPO DE RELAJACION NO POSITIVO"},
      {"viscous law of negative viscosity", material(1, "2 2 7 1 1 1", kE, 0.0, -1.0), "1 CL 1\n1 1.0\n", 1,
       "*** MATERIAL 1: NTINT 7, VISCOSIDAD NEGATIVA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.sizes = "4 1 1 1 " + std::to_string(c.nmats) + " 1 1 0 5 0 0 0";
    model.materials = c.materials;
    model.composites = c.composites;
    const std::string stop = run_model(model.text());
    EXPECT_NE(stop.find("STOP"), std::string::npos) << stop;
    EXPECT_NE(read("t.mec.sal").find(c.message), std::string::npos) << stop;
  }
  // A whole run ends with status 1.
  PlaneModel model;
  model.materials = material(1, "2 2 11 1 1 1");
  write("p.dts", model.text());
  EXPECT_EQ(FolderTest::run(KESP_EXE, "p.dts").status, 1);
}

}  // namespace kesp::test::plane2d_residual_test
