// The numerical tangent of a component of a 2D classic composite: linear components give their
// matrices, the steps of the differences, the records and vectors put back, the composite's
// call for a component of NMATX 3, and a run that converges on it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "composite/classic_mixing_v2d.hpp"
#include "composite/component_tangent_v2d.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "constitutive/law_dispatch_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "plane_return_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test::plane2d_component_tangent_test {

namespace {

// A simple material of the 2D problem file: codes "NCRIT NCRIP NTINT NFLUG NHARD NMATX" and the
// property columns given (E 2e5 and nu 0.3 isotropic, thickness 1, unit stress mapping
// otherwise).
std::string material(int n, const std::string& codes, std::map<int, double> set = {}) {
  std::map<int, double> c = {{1, 2.0e5}, {2, 0.3}, {3, 1.0}, {4, 7.8e-9}};
  for (const auto& [col, v] : set) c[col] = v;
  for (int col : {36, 38, 39, 41, 42}) c.emplace(col, c[2]);
  for (int col : {37, 40}) c.emplace(col, c[1]);
  for (int col : {45, 46, 47, 48}) c.emplace(col, 1.0);
  auto row = [&c](std::vector<int> cols) {
    std::string s;
    for (int col : cols) s += (s.empty() ? "" : " ") + std::to_string(c[col]);
    return s + "\n";
  };
  std::vector<int> first, seventh, eighth;
  for (int col = 1; col <= 29; ++col) first.push_back(col);
  for (int col = 36; col <= 50; ++col) seventh.push_back(col);
  for (int col = 55; col <= 64; ++col) eighth.push_back(col);
  return "'MAT " + std::to_string(n) + "'\n" + std::to_string(n) + "\n" + codes + "\n" + row(first) +
         row({30, 31, 51, 52, 53, 54}) + row({32, 33, 34}) + row(seventh) + row(eighth) + row({65}) + row({66}) +
         row({67});
}

// Von Mises plasticity of the backward-Euler return, sigmaY 250, hardening by law 1 with the
// input slope 2000 / (1 + 2000 / E) (a plastic modulus of 2000); NMATX `nmatx`.
std::string plastic(int n, int nmatx) {
  return material(n, "2 2 10 2 3 " + std::to_string(nmatx),
                  {{7, 250.0}, {8, 1.0}, {9, 1.0}, {10, 1.0}, {11, 1980.1980198019801}, {12, 1.0}, {20, 1.0}});
}

// Von Mises scalar damage, exponential softening from 250 with the fracture energy 1.
std::string damaging(int n, int nmatx) {
  return material(n, "2 2 4 1 1 " + std::to_string(nmatx), {{30, 250.0}, {31, 1.0}, {54, 1.0}});
}

// An orthotropic elastic material (E 70000 along its first axis, 20000 along the second, no
// Poisson effect) turned by 30 degrees.
std::string orthotropic(int n, int nmatx) {
  return material(n, "2 2 0 1 1 " + std::to_string(nmatx),
                  {{1, 70000.0}, {2, 0.0}, {37, 20000.0}, {40, 70000.0}, {44, 30.0}});
}

constexpr double kEp = 60000.0, kTau = 2.0, kDtime = 0.5;

// The viscoelastic solid with a parallel spring.
std::string viscoelastic(int n) { return material(n, "2 2 6 1 1 3", {{49, kEp}, {50, kTau}}); }

double largest(const double* m, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) s = std::fmax(s, std::fabs(m[i]));
  return s;
}

}  // namespace

// One element of composite 1 (classic, one layer), its materials set up, point (1, 2) of
// element 1 ready: LPROP = KLAY = 1, NALGO 2.
class PlaneComponentTangent : public PlaneRun {
 protected:
  Kesp& composite(int type, const std::vector<std::string>& materials, const std::vector<double>& fractions,
                  int nalgo = 2) {
    k_.reset();
    PlaneModel model;
    const std::size_t n = materials.size();
    model.sizes = "4 1 1 1 " + std::to_string(n) + " 1 1 0 5 0 0 0";
    model.elements = "1 1 0 1.0 " + std::to_string(type) + " 1 4 2 1  1 2 3 4\n";
    model.composites = "1 CL " + std::to_string(n) + "\n";
    model.materials.clear();
    for (std::size_t q = 0; q < n; ++q) {
      model.composites += (q == 0 ? "" : " ") + std::to_string(q + 1) + " " + std::to_string(fractions[q]);
      model.materials += materials[q];
    }
    model.composites += "\n";
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    base5o_v2d_(k, 1);
    ENTEROS& e = k.ent;
    e.IELEM = 1;
    e.LPROP = e.KLAY = 1;
    e.KUCOM = static_cast<int>(n);
    e.NALGO = nalgo;
    e.TOLER = 1e-9;
    e.DTIME = kDtime;
    e.KGAUS = 2;
    return k;
  }
  PlaneMixingPoint args() {
    PlaneMixingPoint p;
    p.kgaus = 2;
    p.ielem = 1;
    p.stress = stress_;
    p.plast = plast_;
    p.strains = strains_;
    p.dstra = dstra_;
    p.scal2 = &second_;
    p.scal1 = &first_;
    p.aux1i = identity_;
    p.dvolu = 0.25;
    p.rates = rates_;
    p.drate = rates_;
    p.fgrad = fgrad_;
    p.igaux = 1;
    p.igauy = 2;
    return p;
  }
  void set_strain(const std::vector<double>& eps, const std::vector<double>& deps) {
    for (int i = 0; i < 4; ++i) {
      strains_[i] = eps[static_cast<std::size_t>(i)];
      dstra_[i] = deps[static_cast<std::size_t>(i)];
    }
  }
  // Component `component` through its decomposition and law, as the classic mixing runs it;
  // returns the law's request.
  int law_of(int component, PlaneMixingPoint& p, PlaneMixingComponent& c) {
    ENTEROS& e = k_->ent;
    e.IUCOM = component;
    e.KPROP = k_->mat.LCPRO(1, 1, component);
    decomp_v2d_(*k_, p, c);
    int request = 0;
    PlaneLawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.scal2, &c.scal1,
                      c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
                      c.vstranc, c.vstratc, p.fgrad, c.strapm, &request, p.t, p.s, p.igaux, p.igauy};
    modulp_v2d_(*k_, law);
    return request;
  }
  int slot(int material) { return k_->mat.LOCMA(1, 1, material) + 1; }
  HeldRecord layer_of(int s, int copy) { return HeldRecord(k_->mat.BAS2_V2D, k_->mat.POS_12(1, 1, 2, 1, s, copy)); }
  HeldRecord point_of(int s, int copy) { return HeldRecord(k_->mat.BAS1_V2D, k_->mat.POS_12(1, 1, 2, 1, s, copy)); }
  std::vector<double> layer_copy(int s, int copy) { return layer_of(s, copy).all(); }
  std::vector<double> point_copy(int s, int copy) { return point_of(s, copy).all(); }

  double stress_[4] = {}, plast_[4] = {}, strains_[4] = {}, dstra_[4] = {}, rates_[4] = {};
  double first_ = 0.0, second_ = 0.0;
  double identity_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double fgrad_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

TEST_F(PlaneComponentTangent, LinearComponentGivesItsMatrix) {
  // Right after the law, the component's vectors are in the law's space; the tangent is taken
  // in the real one, measured from the converged strain (total less increment): an elastic
  // component gives its elastic matrix of the element axes, the viscoelastic solid (1 - c) D with
  // c = Ep DTIME / (2 E tau), which needs the converged strain as the perturbed calls' origin.
  // Plane stress takes row and column 4 from the elastic matrix. The tangent goes, NSTRE x
  // NSTRE by rows, into the component's current layer record; its other words, its current
  // Gauss record and the component's vectors stay as they were.
  struct Case {
    const char* name;
    int type;
    std::string material;
    double factor;  // of the tangent against the elastic matrix
  } cases[] = {
      {"elastic, plane strain", 4, material(1, "2 2 0 1 1 3"), 1.0},
      {"elastic, plane stress", 3, material(1, "2 2 0 1 1 3"), 1.0},
      {"orthotropic, turned, plane strain", 4, orthotropic(1, 3), 1.0},
      {"orthotropic, turned, plane stress", 3, orthotropic(1, 3), 1.0},
      {"viscoelastic, plane strain", 4, viscoelastic(1), 1.0 - 0.5 * kEp * kDtime / (2.0e5 * kTau)},
      {"viscoelastic, plane stress", 3, viscoelastic(1), 1.0 - 0.5 * kEp * kDtime / (2.0e5 * kTau)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = composite(c.type, {c.material}, {1.0});
    const int s = slot(1);
    const bool plane_stress = c.type == 3;
    HeldRecord converged = point_of(s, 1);
    const double old[4] = {10.0, -5.0, 3.0, plane_stress ? 0.0 : 2.0};
    for (int i = 0; i < 4; ++i) converged[i] = old[i];
    set_strain({1e-4, -3e-5, 5e-5, plane_stress ? -2e-5 : 2e-5}, {2e-5, 1e-5, -1e-5, 0.5e-5});
    PlaneMixingPoint p = args();
    PlaneMixingComponent comp;
    law_of(1, p, comp);
    const std::vector<double> layer = layer_copy(s, 2), point = point_copy(s, 2);
    const PlaneMixingComponent before = comp;
    numerical_tangent_of_component_v2d(k, p, comp);
    const int n = k.ent.NSTRE;
    const double scale = largest(comp.dmanx, 16);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double f = (i < n && j < n) ? c.factor : 1.0;
        EXPECT_NEAR(comp.dmatx[i + 4 * j], f * comp.dmanx[i + 4 * j], 1e-6 * scale) << i << " " << j;
      }
    }
    const std::vector<double> after = layer_copy(s, 2);
    for (int w = 0; w < k.ent.IB2_M; ++w) {
      const int t = w - k.ent.IB2_1;
      if (t >= 0 && t < n * n) {
        EXPECT_NEAR(after[static_cast<std::size_t>(w)], c.factor * comp.dmanx[t / n + 4 * (t % n)], 1e-6 * scale) << w;
      } else {
        EXPECT_EQ(after[static_cast<std::size_t>(w)], layer[static_cast<std::size_t>(w)]) << w;
      }
    }
    EXPECT_EQ(point_copy(s, 2), point);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(comp.strsgc[i], before.strsgc[i]);
      EXPECT_EQ(comp.stratc[i], before.stratc[i]);
      EXPECT_EQ(comp.stranc[i], before.stranc[i]);
    }
  }
}

TEST_F(PlaneComponentTangent, StepsOfTheDifferences) {
  // A linear component gives its elastic matrix whatever the steps; the step of the fourth
  // column, seen in the Gauss record the fourth perturbed call leaves, follows the rules: 1e-5 of
  // the component (keeping its sign), 1e-5 of the smallest non-zero one for a zero component,
  // never below 1e-10 of the largest, and 1e-8 for a strain all zero. The strain and stress
  // handed in come back as they were.
  constexpr double kStep = 9.999999747378752e-06, kFloor = 1.000000013351432e-10;
  struct Case {
    const char* name;
    std::vector<double> strain;
    double step;
  } cases[] = {
      {"negative component", {1e-3, 2e-4, -3e-4, -2e-3}, kStep * -2e-3},
      {"zero component", {1e-3, 2e-4, -3e-4, 0.0}, kStep * 2e-4},
      {"below the floor", {1e-2, 2e-4, -3e-4, -1e-12}, kFloor * 1e-2},
      {"zero component, floor", {1.0, 1e-9, 0.0, 0.0}, kFloor * 1.0},
      {"all zero", {0, 0, 0, 0}, 1.0e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = composite(4, {material(1, "2 2 0 1 1 3")}, {1.0});
    const int s = slot(1);
    k.ent.IUCOM = 1;
    std::vector<double> strain = c.strain, increment = c.strain;
    double stress[4] = {}, flag = -2.0, tangent[16], msste[2] = {}, second = 0.0, first = 0.0;
    PlaneMixingPoint p = args();
    moduco_sp2d_(k, p, stress, strain.data(), increment.data(), second, first, flag, tangent, msste);
    std::vector<double> point = point_copy(s, 2), layer = layer_copy(s, 2);
    const std::vector<double> stress0(stress, stress + 4);
    double d[16], reference[4] = {};
    strain = c.strain;
    getct_v2d_(k, d, strain.data(), reference, stress, 1, point.data(), layer.data(), p);
    EXPECT_EQ(strain, c.strain);
    EXPECT_EQ(std::vector<double>(stress, stress + 4), stress0);
    const double stored = point_of(s, 2)[k.ent.IB1[1] + 3];
    EXPECT_NEAR(stored - c.strain[3], c.step, 1e-6 * std::fabs(c.step));
    const double* elastic = k.mat.BAS4_V2D.record(k.mat.POS_4(1, s)) + k.ent.IB4[4];
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(d[i + 4 * j], elastic[4 * i + j], 1e-5 * 2.0e5) << i << " " << j;
        EXPECT_EQ(layer[static_cast<std::size_t>(k.ent.IB2_1 + 4 * i + j)], d[i + 4 * j]);
      }
    }
  }
}

TEST_F(PlaneComponentTangent, YieldingComponentTangentPutsEverythingBack) {
  // A yielding component: two tangents in a row at one state are the same and leave its Gauss
  // record as they found it and its layer record with the tangent; the strain and stress come
  // back. The plastic flow softens the tangent against the elastic matrix.
  Kesp& k = composite(4, {plastic(1, 3)}, {1.0});
  const int s = slot(1);
  const std::vector<double> e = {4e-3, -1e-3, 2e-3, 0.0};
  std::vector<double> strain = e, increment = e;
  double stress[4] = {}, flag = -2.0, tangent[16], msste[2] = {}, second = 0.0, first = 0.0;
  k.ent.IUCOM = 1;
  PlaneMixingPoint p = args();
  moduco_sp2d_(k, p, stress, strain.data(), increment.data(), second, first, flag, tangent, msste);
  ASSERT_EQ(layer_of(s, 2)[8], 0.0);
  const std::vector<double> point0 = point_copy(s, 2), layer0 = layer_copy(s, 2);
  const std::vector<double> stress0(stress, stress + 4);
  std::vector<double> runs[2];
  for (std::vector<double>& run : runs) {
    run.assign(16, 0.0);
    std::vector<double> reference(4, 0.0);
    strain = e;
    k.ent.IUCOM = k.ent.KPROP = 1;
    ctan_v2d_(k, run.data(), strain.data(), reference.data(), stress, p);
    EXPECT_EQ(strain, e);
    EXPECT_EQ(std::vector<double>(stress, stress + 4), stress0);
    EXPECT_EQ(point_copy(s, 2), point0);
    const std::vector<double> layer = layer_copy(s, 2);
    for (int w = 0; w < k.ent.IB2_1; ++w) EXPECT_EQ(layer[static_cast<std::size_t>(w)], layer0[static_cast<std::size_t>(w)]) << w;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_EQ(layer[static_cast<std::size_t>(k.ent.IB2_1 + 4 * i + j)], run[i + 4 * j]);
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
  const double* elastic = k.mat.BAS4_V2D.record(k.mat.POS_4(1, s)) + k.ent.IB4[4];
  EXPECT_LT(runs[0][10], 0.9 * elastic[10]);
}

TEST_F(PlaneComponentTangent, SecondComponentOfNmatx3InAClassicComposite) {
  // A Von Mises first component (NMATX 1) yields at the point. A damaging second one of NMATX 3
  // stores the derivative of its stress (by central differences of the composite's calls), not
  // the secant (1 - d) D its law gives; with NALGO 1, or with NMATX 1, it keeps the law's. Its
  // perturbed calls leave no trace: the point's stress, every Gauss record and the run totals
  // (damage and dissipation) are those of the composite with NMATX 1. An elastic second one of
  // NMATX 3 leaves the elastic range never and keeps its elastic matrix.
  const std::vector<double> eps = {3e-3, -1e-3, 2e-3, 0.0}, deps = {1e-3, 0.0, 1e-3, 0.0};
  struct Case {
    const char* name;
    std::string second, plain;  // the second material, and its NMATX 1 twin
    int nalgo;
    bool numerical;
  } cases[] = {
      {"damaging second", damaging(2, 3), damaging(2, 1), 2, true},
      {"NALGO 1", damaging(2, 3), damaging(2, 1), 1, false},
      {"elastic second", material(2, "2 2 0 1 1 3"), material(2, "2 2 0 1 1 1"), 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Outcome {
      std::vector<double> stress, points, layers, first_layer;
      double damag, disid, ttvol;
    } outcomes[2];
    for (int run = 0; run < 2; ++run) {
      Kesp& k = composite(4, {plastic(1, 1), run == 0 ? c.second : c.plain}, {0.4, 0.6}, c.nalgo);
      k.ent.DAMAG = k.ent.DISID = k.ent.TTVOL = 0.0;
      set_strain(eps, deps);
      PlaneMixingPoint p = args();
      moduco_v2d_(k, p);
      ASSERT_EQ(layer_of(slot(1), 2)[8], 0.0) << "the first component must yield";
      Outcome& o = outcomes[run];
      o.stress.assign(stress_, stress_ + 4);
      o.points = point_copy(slot(2), 2);
      const std::vector<double> p1 = point_copy(slot(1), 2);
      o.points.insert(o.points.end(), p1.begin(), p1.end());
      o.layers = layer_copy(slot(2), 2);
      o.first_layer = layer_copy(slot(1), 2);
      o.damag = k.ent.DAMAG;
      o.disid = k.ent.DISID;
      o.ttvol = k.ent.TTVOL;
    }
    const Outcome& got = outcomes[0];
    const Outcome& plain = outcomes[1];
    EXPECT_EQ(got.stress, plain.stress);
    EXPECT_EQ(got.points, plain.points);
    EXPECT_EQ(got.first_layer, plain.first_layer);
    EXPECT_EQ(got.damag, plain.damag);
    EXPECT_EQ(got.disid, plain.disid);
    EXPECT_EQ(got.ttvol, plain.ttvol);
    const int base = k_->ent.IB2_1;
    for (int w = 0; w < base; ++w) EXPECT_EQ(got.layers[static_cast<std::size_t>(w)], plain.layers[static_cast<std::size_t>(w)]) << w;
    const double scale = largest(plain.layers.data() + base, 16);
    if (!c.numerical) {
      EXPECT_EQ(got.layers, plain.layers);
      continue;
    }
    // The derivative of the second component's stress, from the composite's calls.
    const double h = 1e-8;
    double apart = 0.0;
    for (int j = 0; j < 4; ++j) {
      double up[4], down[4];
      for (int sign : {1, -1}) {
        std::vector<double> at = eps;
        at[static_cast<std::size_t>(j)] += sign * h;
        std::vector<double> inc = deps;
        inc[static_cast<std::size_t>(j)] += sign * h;
        set_strain(at, inc);
        PlaneMixingPoint p = args();
        moduco_v2d_(*k_, p);
        for (int i = 0; i < 4; ++i) (sign > 0 ? up : down)[i] = point_of(slot(2), 2)[i];
      }
      for (int i = 0; i < 4; ++i) {
        const double want = (up[i] - down[i]) / (2 * h);
        const double stored = got.layers[static_cast<std::size_t>(base + 4 * i + j)];
        EXPECT_NEAR(stored, want, 1e-4 * scale) << i << " " << j;
        apart = std::fmax(apart, std::fabs(stored - plain.layers[static_cast<std::size_t>(base + 4 * i + j)]));
      }
    }
    EXPECT_GT(apart, 1e-2 * scale);
  }
}

TEST_F(PlaneComponentTangent, PerturbedCallsWriteNoTraceLines) {
  // At the first point the plastic tangent writes one trace line per call of the law (unit 401).
  // A yielding component of NMATX 3 leaves the lines of the same component of NMATX 2 (whose law
  // forms the same algorithmic tangent): its perturbed calls write none.
  std::vector<std::string> traces[2];
  for (int nmatx : {2, 3}) {
    SCOPED_TRACE(nmatx);
    std::filesystem::remove(dir_ / "fort.401");
    Kesp& k = composite(4, {plastic(1, nmatx)}, {1.0});
    k.ent.KGAUS = 1;
    if (k.mat.NOUTP.size() < 4) k.mat.NOUTP.allocate({4}, 0);
    k.mat.NOUTP(4) = 1;  // traces asked for
    set_strain({4e-3, -1e-3, 2e-3, 0.0}, {4e-3, -1e-3, 2e-3, 0.0});
    PlaneMixingPoint p = args();
    p.kgaus = 1;
    moduco_v2d_(k, p);
    ASSERT_EQ(layer_of(slot(1), 2)[8], 0.0) << "the component must yield";
    k.units.close(401);
    traces[nmatx == 3] = lines("fort.401");
  }
  EXPECT_EQ(traces[0].size(), 1u);
  EXPECT_EQ(traces[1], traces[0]);
}

// ---------------------------------------------------------------------------------------
// Through the program.

class PlaneComponentTangentRun : public PlaneReturnRun {};

TEST_F(PlaneComponentTangentRun, ShearedSquareConvergesOnTheNumericalTangent) {
  // Plane-strain shear of the hardening Von Mises material with the numerical tangent (NMATX 3):
  // tau(gamma 0.01) = 149.7068 at every point, in as many iterations per increment as with the
  // algorithmic tangent (NMATX 2).
  std::vector<int> counts[2];
  for (int nmatx : {2, 3}) {
    SCOPED_TRACE(nmatx);
    const std::string stop = drive(sheared_square(plastic(1, nmatx)));
    ASSERT_EQ(stop, "") << read("t.mec.sal");
    ASSERT_EQ(plane_shear_history().size(), 10u);
    for (double tau : plane_shear_history().back()) EXPECT_NEAR(tau, 149.7068, 5e-5);
    counts[nmatx - 2] = plane_shear_iterations();
  }
  EXPECT_EQ(counts[1], counts[0]);
}

}  // namespace kesp::test::plane2d_component_tangent_test
