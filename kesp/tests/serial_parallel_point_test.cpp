// The serial-parallel mixing at one point of a 3D solid: the manager, its layer pieces, the
// numerical tangents of the components (also in the classic mixing) and the constitutive matrix
// the element stiffness takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "composite/classic_mixing.hpp"
#include "composite/composite_tensor.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/numerical_tangent.hpp"
#include "composite/serial_parallel_component.hpp"
#include "composite/serial_parallel_mixing.hpp"
#include "composite/tangent_engine.hpp"
#include "kesp_fixture.hpp"
#include "serial_parallel_fixture.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp::test::serial_parallel_point_test {

namespace {

std::size_t at(int i, int j) { return static_cast<std::size_t>(i + j * 6); }

double largest_magnitude(const std::vector<double>& v) {
  double m = 0.0;
  for (double x : v) m = std::fmax(m, std::fabs(x));
  return m;
}

// The serial parts (layer axes are the global ones) of two stresses agree within 1e-4 of the
// smaller one.
void expect_serial_agreement(const std::vector<double>& a, const std::vector<double>& b) {
  double na = 0.0, nb = 0.0, nd = 0.0;
  for (std::size_t c = 1; c < 6; ++c) {
    na += a[c] * a[c];
    nb += b[c] * b[c];
    nd += (a[c] - b[c]) * (a[c] - b[c]);
  }
  EXPECT_LE(std::sqrt(nd), 1e-4 * std::fmin(std::sqrt(na), std::sqrt(nb)));
}

}  // namespace

class SerialParallelPoint : public CompositePoint {
 protected:
  // Layer 1: two elastic materials (E 10000 matrix, E 400000 fibre). Layer 2: a Mises matrix
  // (E 200000, yield 25, hardening slope 20 against the plastic strain, no Poisson effect) with a
  // soft elastic fibre (E 10000): across the fibres it yields and, with elastic Jacobians
  // (NALGO 1), its serial iteration creeps.
  Kesp& two_layers(int nalgo) {
    return point("1 SP 2\n0.5 2 0.5 3 0.5 0 0 0\n0.5 1 0.5 2 0.5 0 0 0\n",
                 composite_material(1, "2 2 1 2 3 1", 200000.0, 0.0, 25.0, "0 0 0", 20.0) +
                     composite_material(2, "2 2 0 1 1 1", 10000.0, 0.0) +
                     composite_material(3, "2 2 0 1 1 1", 400000.0, 0.0),
                 3, 2, nalgo);
  }
  // The manager at the point's strain e; the passes of its slowest layer, or one past the limit
  // when it stops (the listing is opened again for the next call).
  int passes(const std::vector<double>& e, double angle = 0.0) {
    set_strain(e);
    MixingPoint p = args();
    try {
      return sp_mnger_v3d_(*k_, p, angle);
    } catch (const veldran::FatalStop&) {
      k_->units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
      return kSerialPassLimit + 1;
    }
  }
  void open_listing() { k_->units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append); }
};

TEST_F(SerialParallelPoint, ElasticPointFollowsTheComposedTensor) {
  // Two elastic layers of different stiffness, fibres turned every way, with and without an
  // extra turn: the stress is the layers' composed tensor times the strain, found at the first
  // pass; the point's layer record holds that tensor, stays elastic and carries no state.
  Kesp& k = point("1 SP 2\n0.3 1 0.4 2 0.6 0 0 0\n0.7 1 0.6 3 0.4 0 0 0\n",
                  composite_material(1, "2 2 0 1 1 1", 3000.0, 0.35) +
                      composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2, 250.0, "30 20 10") +
                      composite_material(3, "2 2 0 1 1 1", 70000.0, 0.25, 250.0, "-45 60 0"),
                  3, 2);
  const std::vector<double> strain = {1e-3, -2e-4, 5e-4, 3e-4, -1e-4, 2e-4};
  for (const double angle : {0.0, 0.7}) {
    SCOPED_TRACE(angle);
    std::vector<double> tensor(36);
    cglobso_0ri_v3d_(k, tensor.data(), angle);
    EXPECT_EQ(passes(strain, angle), 1);
    EXPECT_EQ(k.ent.KLAY, 3);
    const double scale = largest_magnitude(tensor);
    for (int i = 0; i < 6; ++i) {
      double s = 0.0;
      for (int j = 0; j < 6; ++j) s += tensor[at(i, j)] * strain[static_cast<std::size_t>(j)];
      EXPECT_NEAR(strsg[i], s, 1e-10 * scale * 1e-3) << i;
    }
    const std::vector<double> own = layer_record(1);
    EXPECT_EQ(own[8], 1.0);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(own[static_cast<std::size_t>(14 + 6 * i + j)], tensor[at(i, j)], 1e-10 * scale);
    }
    EXPECT_EQ(w19, 0.0);
    EXPECT_EQ(w20, 0.0);
  }
}

TEST_F(SerialParallelPoint, MaterialsFormedAgainReachThePoint) {
  // A layer's elastic tensors are kept for the run: after the fibre's moduli are doubled and
  // the material records formed again, the point and the element tensor are those of a run
  // whose fibre had the doubled moduli from the start.
  const std::string composite = "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0\n";
  auto materials = [](double fibre) {
    return composite_material(1, "2 2 0 1 1 1", 3000.0, 0.35) +
           composite_material(2, "2 2 0 1 1 1", fibre, 0.2, 250.0, "30 20 10");
  };
  const std::vector<double> strain = {1e-3, -2e-4, 5e-4, 3e-4, -1e-4, 2e-4};
  struct State {
    std::vector<double> stress, tensor = std::vector<double>(36);
  };
  auto state_at = [&](Kesp& k, State& s) {
    k.ent.LPROP = 1;
    ASSERT_EQ(passes(strain), 1);
    s.stress.assign(strsg, strsg + 6);
    cglobso_0ri_v3d_(k, s.tensor.data(), 0.0);
  };
  State before, again, fresh;
  Kesp& k = point(composite, materials(230000.0), 2);
  state_at(k, before);
  for (int column : {1, 37, 40}) k.mat.PROPS(2, column) *= 2.0;
  calcin_v3d_(k);
  state_at(k, again);
  state_at(point(composite, materials(460000.0), 2), fresh);
  EXPECT_GT(std::fabs(again.stress[0] - before.stress[0]), 1e-3 * std::fabs(before.stress[0]));
  for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(again.stress[i], fresh.stress[i]) << i;
  for (std::size_t i = 0; i < 36; ++i) EXPECT_DOUBLE_EQ(again.tensor[i], fresh.tensor[i]) << i;
}

TEST_F(SerialParallelPoint, YieldingLayerConvergesWithNumericalTangents) {
  // Across the fibres the plastic layer yields: with numerical tangents (NALGO 2) the serial
  // stresses agree in a few passes, the point is inelastic, and its stored tangent is the
  // derivative of the point's stress.
  Kesp& k = two_layers(2);
  const std::vector<double> strain = {2e-4, 0.05, 1e-3, -3e-4, 5e-4, 0.0};
  ASSERT_LE(passes(strain), 8);
  const std::vector<double> stress(strsg, strsg + 6);
  for (int l = 1; l <= 2; ++l) {
    SCOPED_TRACE(l);
    const int matrix = k.mat.LCPRO(1, l, 1), fibre = k.mat.LCPRO(1, l, 2);
    expect_serial_agreement(point_record(slot_of(matrix, l)), point_record(slot_of(fibre, l)));
  }
  EXPECT_EQ(layer_record(1)[8], 0.0);
  const std::vector<double> own = layer_record(1);
  std::vector<double> tangent(36);
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) tangent[at(i, j)] = own[static_cast<std::size_t>(14 + 6 * i + j)];
  }
  const double scale = largest_magnitude(tangent);
  for (int j = 0; j < 6; ++j) {
    std::vector<double> e = strain;
    const double h = 1e-7;
    e[static_cast<std::size_t>(j)] += h;
    passes(e);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR((strsg[i] - stress[static_cast<std::size_t>(i)]) / h, tangent[at(i, j)], 2e-3 * scale) << i << " " << j;
  }
}

TEST_F(SerialParallelPoint, SerialIterationStopsAtItsPassLimit) {
  // With elastic Jacobians (NALGO 1) the yielding layer needs more passes the further it is
  // strained: at the strain where it just agrees at the last allowed pass the point is
  // integrated, a little further the run stops naming the element and the layer.
  Kesp& k = two_layers(1);
  open_listing();
  auto across = [](double e) { return std::vector<double>{0, e, 0, 0, 0, 0}; };
  double lo = 0.002, hi = 0.0025;
  ASSERT_LE(passes(across(lo)), kSerialPassLimit);
  ASSERT_GT(passes(across(hi)), kSerialPassLimit);
  for (int i = 0; i < 60 && hi - lo > 1e-15; ++i) {
    const double mid = 0.5 * (lo + hi);
    (passes(across(mid)) <= kSerialPassLimit ? lo : hi) = mid;
  }
  EXPECT_EQ(passes(across(lo)), kSerialPassLimit);
  EXPECT_EQ(k.ent.KLAY, 3);
  k.units.close_all();
  std::filesystem::remove(dir_ / "t.mec.sal");
  open_listing();
  set_strain(across(hi));
  MixingPoint p = args();
  EXPECT_EQ(stop_of([&] { sp_mnger_v3d_(k, p, 0.0); }), "NO CONVERGENCE REACHED IN SP RoM");
  k.units.close_all();
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" -->      NO CONVERGENCE REACHED IN SP RoM"), std::string::npos);
  EXPECT_NE(listing.find(" 0.1000E+01     0.2000E+01\n"), std::string::npos) << listing;
}

class SerialParallelComponent : public CompositePoint {};

TEST_F(SerialParallelComponent, ElasticComponentGivesTheGeneralCallsResults) {
  // An elastic component at small strains takes a short call; with large strains (and an
  // undeformed element, so that the push-forward changes nothing) it takes the general one.
  // Both give the same stress, state values and records, from a fresh converged state and from
  // one carrying a stress, a plastic strain, fatigue words and words the law keeps; the fibre
  // is turned, so its mapping tensors are full.
  struct Case {
    const char* name;
    bool carried;
  } cases[] = {{"fresh", false}, {"carried state", true}};
  const std::vector<double> e = {1e-3, -2e-4, 5e-4, 3e-4, -1e-4, 2e-4};
  for (const Case& c : cases) {
    for (int component = 1; component <= 2; ++component) {
      SCOPED_TRACE(testing::Message() << c.name << ", component " << component);
      struct Result {
        std::vector<double> stress = std::vector<double>(6), lead = std::vector<double>(14), point, layer;
        double second = 0.0, first = 0.0, smin = 0.0;
      } results[2];
      for (int large = 0; large < 2; ++large) {
        Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                        composite_material(1, "2 2 0 1 1 1", 70000.0, 0.3) +
                            composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2, 250.0, "30 20 10", -1.0, 90000.0),
                        2);
        k.ent.LARGE = large;
        k.ent.NLAG = 2;
        const int slot = slot_of(component);
        const std::int64_t saved = k.mat.POS_12(1, 1, 2, 1, slot, 1);
        if (c.carried) {
          for (int w = 1; w <= 6; ++w) {
            k.mat.BAS1_V3D.set_word(saved, w, 10.0 * w - 25.0);
            k.mat.BAS1_V3D.set_word(saved, k.ent.IB1[2] + w, 1e-4 * (w - 3.5));
          }
          k.mat.BAS1_V3D.set_word(saved, k.ent.IB1[5], 0.25);
          k.mat.BAS1_V3D.set_word(saved, 47, -3.0);
          k.mat.BAS1_V3D.set_word(saved, 51, 2.0);
          k.mat.BAS2_V3D.set_word(saved, 1, 3.5);
          k.mat.BAS2_V3D.set_word(saved, 9, 0.0);
          k.mat.BAS2_V3D.set_word(saved, 13, 7.0);
          k.mat.BAS2_V3D.set_word(saved, 15, 123.0);
        }
        k.ent.IUCOM = component;
        std::vector<double> strain = e, increment = e;
        vstrat[0] = 1e-6;
        vstrat[5] = -2e-6;
        Result& r = results[large];
        MixingPoint p = args();
        moduco_sp3d_(k, p, r.stress.data(), strain.data(), increment.data(), r.second, r.first, r.lead.data());
        r.point = point_record(slot);
        r.layer = layer_record(slot);
        r.smin = k.ent.SMIN;
      }
      const Result& a = results[0];
      const Result& b = results[1];
      for (std::size_t i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(a.stress[i], b.stress[i]) << i;
      for (std::size_t i = 0; i < 14; ++i) EXPECT_EQ(a.lead[i], b.lead[i]) << i;
      for (std::size_t w = 0; w < a.point.size(); ++w) EXPECT_DOUBLE_EQ(a.point[w], b.point[w]) << w;
      for (std::size_t w = 0; w < a.layer.size(); ++w) EXPECT_DOUBLE_EQ(a.layer[w], b.layer[w]) << w;
      EXPECT_EQ(a.first, b.first);
      EXPECT_EQ(a.second, b.second);
      EXPECT_EQ(a.smin, b.smin);
      EXPECT_EQ(a.layer[8], 1.0);
      EXPECT_EQ(a.first, c.carried ? 3.5 : 0.0);
      EXPECT_EQ(a.point[46], c.carried ? -3.0 : 0.0);
    }
  }
}

class NumericalTangent : public CompositePoint {
 protected:
  // Component 1 (the matrix) of layer 1 at strain e from a zero converged state: its stress by
  // the component call, its current records as the engine's saved copies.
  void component_at(const std::vector<double>& e, double* stress, std::vector<double>& point,
                    std::vector<double>& layer) {
    Kesp& k = *k_;
    k.ent.IUCOM = 1;
    std::vector<double> strain = e, increment = e;
    double second = 0.0, first = 0.0;
    MixingPoint p = args();
    moduco_sp3d_(k, p, stress, strain.data(), increment.data(), second, first);
    point = point_record(slot_of(1));
    layer = layer_record(slot_of(1));
  }
};

TEST_F(NumericalTangent, StepsOfTheDifferences) {
  // A linear component gives its elastic matrix whatever the steps; the last column's step, seen
  // in the record the sixth perturbed call leaves, follows the rules: 1e-5 of the component
  // (keeping its sign), 1e-5 of the smallest non-zero one for a zero component, never below
  // 1e-10 of the largest, and 1e-8 for a strain all zero.
  Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                  composite_material(1, "2 2 0 1 1 1", 70000.0, 0.3, 250.0, "0 0 0", -1.0, 20000.0) +
                      composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2),
                  2);
  constexpr double kStep = 9.999999747378752e-06, kFloor = 1.000000013351432e-10;
  struct Case {
    const char* name;
    std::vector<double> strain;
    double step;
  } cases[] = {
      {"negative component", {1e-3, 2e-4, -3e-4, 5e-4, 1e-4, -2e-3}, kStep * -2e-3},
      {"zero component", {1e-3, 2e-4, -3e-4, 5e-4, 1e-4, 0.0}, kStep * 1e-4},
      {"below the floor", {1e-2, 2e-4, -3e-4, 5e-4, 1e-4, -1e-12}, kFloor * 1e-2},
      {"zero component, floor", {1.0, 1e-9, 0, 0, 0, 0.0}, kFloor * 1.0},
      {"all zero", {0, 0, 0, 0, 0, 0}, 1.0e-8},
  };
  const std::vector<double> elastic = record_block(slot_of(1));
  const double scale = largest_magnitude(elastic);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double stress[6];
    std::vector<double> point, layer;
    component_at(c.strain, stress, point, layer);
    std::vector<double> d(36), strain = c.strain, reference(6, 0.0);
    const std::vector<double> stress0(stress, stress + 6);
    MixingPoint p = args();
    getct_v3d_(k, d.data(), strain.data(), reference.data(), stress, 1, point.data(), layer.data(), p);
    EXPECT_EQ(strain, c.strain);
    EXPECT_EQ(std::vector<double>(stress, stress + 6), stress0);
    const double stored = point_record(slot_of(1))[6 + 5];
    EXPECT_NEAR(stored - c.strain[5], c.step, 1e-6 * std::fabs(c.step));
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(d[at(i, j)], elastic[at(i, j)], 1e-6 * scale) << i << " " << j;
        EXPECT_EQ(layer[static_cast<std::size_t>(14 + 6 * i + j)], d[at(i, j)]);
      }
    }
  }
}

TEST_F(NumericalTangent, SecondCallAtTheSameStateChangesNothing) {
  // A yielding Mises matrix: two tangents in a row at one state are the same, and so are the
  // records they leave (the point record as it was, the layer record with the tangent).
  Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                  composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0) +
                      composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2),
                  2);
  const std::vector<double> e = {4e-3, -1e-3, 2e-3, -5e-4, 1e-3, 3e-4};
  double stress[6];
  std::vector<double> point0, layer0;
  component_at(e, stress, point0, layer0);
  ASSERT_EQ(layer0[8], 0.0);
  std::vector<double> runs[2], points[2], layers[2];
  for (int r = 0; r < 2; ++r) {
    std::vector<double> strain = e, reference(6, 0.0), d(36);
    k.ent.IUCOM = 1;
    k.ent.KPROP = 1;
    MixingPoint p = args();
    ctan_v3d_(k, d.data(), strain.data(), reference.data(), stress, p);
    EXPECT_EQ(strain, e);
    runs[r] = d;
    points[r] = point_record(slot_of(1));
    layers[r] = layer_record(slot_of(1));
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(points[0], points[1]);
  EXPECT_EQ(layers[0], layers[1]);
  EXPECT_EQ(points[0], point0);
  for (int w = 0; w < 14; ++w) EXPECT_EQ(layers[0][static_cast<std::size_t>(w)], layer0[static_cast<std::size_t>(w)]) << w;
  // It is not the elastic matrix: the plastic flow softens the tangent.
  EXPECT_LT(runs[0][0], 0.9 * record_block(slot_of(1))[0]);
}

TEST_F(NumericalTangent, ClassicCompositeComponentOfNmatx3) {
  // A classic composite of a Mises material (NMATX 1) and an elastic anisotropic one (NMATX 3,
  // modulus 20000 along y against 70000): once the first has yielded at the point (NALGO above
  // 1), the second's stored tangent is its anisotropic elastic matrix found by differences, not
  // the isotropic-space matrix its law stores.
  struct Case {
    const char* name;
    double strain;  // along x
    int nalgo;
    bool numerical;
  } cases[] = {{"first yields", 5e-3, 2, true}, {"first elastic", 5e-4, 2, false}, {"NALGO 1", 5e-3, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point("1 CL 2\n1 0.5 2 0.5\n",
                    composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0) +
                        composite_material(2, "2 2 0 1 1 3", 70000.0, 0.3, 250.0, "0 0 0", -1.0, 20000.0),
                    2, 1, c.nalgo);
    set_strain({c.strain, -0.3 * c.strain, 1e-4, -0.3 * c.strain, 0, 0});
    MixingPoint p = args();
    moduco_v3d_(k, p);
    EXPECT_EQ(layer_record(slot_of(1))[8], c.strain > 1e-3 ? 0.0 : 1.0);
    const std::vector<double> layer = layer_record(slot_of(2));
    const std::vector<double> expected = record_block(slot_of(2));
    const double scale = largest_magnitude(expected);
    std::vector<double> law(36);
    {
      const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, slot_of(2)));
      int w = 0;
      for (int i = 0; i < 6; ++i) {
        for (int j = i; j < 6; ++j) law[at(i, j)] = law[at(j, i)] = rec[w++];
      }
    }
    const std::vector<double>& want = c.numerical ? expected : law;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        EXPECT_NEAR(layer[static_cast<std::size_t>(14 + 6 * i + j)], want[at(i, j)], 1e-6 * scale) << i << " " << j;
      }
    }
    EXPECT_GT(std::fabs(expected[at(1, 1)] - law[at(1, 1)]), 0.1 * scale);
  }
}

namespace {

// Material n of scalar damage (model code 4, Mises criterion, exponential softening by the
// fracture energy g): modulus 30000, Poisson's ratio 0.2, damage stress f0.
std::string damage_material(int n, int nmatx, double f0, double g = 0.1) {
  std::string s = composite_material(n, "2 2 4 0 0 " + std::to_string(nmatx), 30000.0, 0.2);
  const std::string zeros = "\n0 0 0 0 0 0\n";
  s.replace(s.find(zeros), zeros.size(), "\n" + std::to_string(f0) + " 1 0 0 0 " + std::to_string(g) + "\n");
  return s;
}

// The run totals the laws add to and the fatigue state they leave in the run context.
std::vector<double> run_totals(const ENTEROS& e) {
  return {e.DAMAG, e.DISID, e.TTVOL, e.FREDUC, e.SMIN, e.SMAX, e.SI_1, e.SI_2, e.BCOFAT, e.RFATI, e.SAPL_MAX,
          static_cast<double>(e.IFATIG)};
}

}  // namespace

TEST_F(NumericalTangent, ClassicComponentsCountTheirDamageOnce) {
  // A classic composite of two scalar-damage materials on a cyclic load (the fatigue state is
  // tracked), pulled past the damage stress of the first only. The perturbed calls of a
  // component of NMATX 3 are probes: the run totals, the stress and the components' point
  // records are those of the same composite with NMATX 1, and only the tangent differs.
  struct Case {
    const char* name;
    int nmatx1, nmatx2;
  } cases[] = {{"reference", 1, 1},
               {"damaging component of NMATX 3", 3, 1},
               {"undamaged component of NMATX 3 after a damaging one", 1, 3},
               {"both of NMATX 3", 3, 3}};
  std::vector<double> totals, stress, points[2], layers[2];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point("1 CL 2\n1 0.5 2 0.5\n",
                    damage_material(1, c.nmatx1, 3.0) + damage_material(2, c.nmatx2, 50.0, 10.0), 2);
    k.ent.PERIOD = 1.0;
    k.ent.REVER = 9999.0;  // the stress ratio from the point's history
    set_strain({5e-4, -1e-4, 2e-4, -1e-4, 1e-4, 0.0});
    MixingPoint p = args();
    moduco_v3d_(k, p);
    std::vector<double> now[2], own[2];
    for (int q = 0; q < 2; ++q) {
      now[q] = point_record(slot_of(q + 1));
      own[q] = layer_record(slot_of(q + 1));
    }
    ASSERT_EQ(own[0][8], 0.0);
    ASSERT_GT(own[0][5], 0.0);
    ASSERT_EQ(own[1][5], 0.0);
    if (c.nmatx1 == 1 && c.nmatx2 == 1) {
      totals = run_totals(k.ent);
      stress.assign(strsg, strsg + 6);
      for (int q = 0; q < 2; ++q) {
        points[q] = now[q];
        layers[q] = own[q];
      }
      ASSERT_GT(k.ent.DAMAG, 0.0);
      ASSERT_GT(k.ent.DISID, 0.0);
      ASSERT_NE(k.ent.SMAX, 0.0);
      continue;
    }
    EXPECT_EQ(run_totals(k.ent), totals);
    EXPECT_EQ(std::vector<double>(strsg, strsg + 6), stress);
    for (int q = 0; q < 2; ++q) {
      SCOPED_TRACE(q + 1);
      EXPECT_EQ(now[q], points[q]);
      for (std::size_t w = 0; w < 14; ++w) EXPECT_EQ(own[q][w], layers[q][w]) << w;
      // The component of NMATX 3 took its tangent by differences.
      const bool numerical = (q == 0 ? c.nmatx1 : c.nmatx2) == 3;
      EXPECT_EQ(std::equal(own[q].begin() + 14, own[q].begin() + 50, layers[q].begin() + 14), !numerical);
    }
  }
}

TEST_F(NumericalTangent, SerialParallelTangentsLeaveTheRunTotals) {
  // A damaged matrix in a serial-parallel layer on a cyclic load: its numerical tangent (and
  // the fibre's elastic one) leave the run totals and the fatigue state as the component calls
  // left them.
  Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                  damage_material(1, 1, 3.0) + composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2), 2);
  k.ent.PERIOD = 1.0;
  k.ent.REVER = 9999.0;
  const std::vector<double> e = {5e-4, -1e-4, 2e-4, -1e-4, 1e-4, 0.0};
  double mstress[6];
  std::vector<double> point0, layer0;
  component_at(e, mstress, point0, layer0);
  ASSERT_EQ(layer0[8], 0.0);
  ASSERT_GT(k.ent.DAMAG, 0.0);
  const std::vector<double> totals = run_totals(k.ent);
  LayerRotation rot{};
  rot.r[0] = rot.r[4] = rot.r[8] = 1.0;
  layer_rotation_of(rot);
  std::vector<double> mstrain = e, fstrain = e, reference(6, 0.0), cmat(36), cfib(36);
  double fstress[6] = {};
  const double* const elastic[2] = {nullptr, nullptr};
  MixingPoint p = args();
  EXPECT_EQ(ctan_sp3d_(k, cmat.data(), mstrain.data(), reference.data(), mstress, cfib.data(), fstrain.data(),
                       reference.data(), fstress, rot, p, elastic),
            2);
  EXPECT_EQ(run_totals(k.ent), totals);
  EXPECT_EQ(point_record(slot_of(1)), point0);
}

TEST_F(SerialParallelPoint, LayerCountsTheDamageOfItsConvergedPassOnly) {
  // A damaging matrix beside a stiff fibre, pulled across the fibres past its damage stress: the
  // serial iteration takes several passes, each calling both laws. The run totals and the fatigue
  // state are those of one call of each component at its converged strain (read back from its
  // point record), with numerical and with elastic Jacobians.
  struct Case {
    const char* name;
    int nalgo;
  } cases[] = {{"numerical tangents", 2}, {"elastic tangents", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                    damage_material(1, 1, 3.0) + composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2), 2, 1, c.nalgo);
    ENTEROS& e = k.ent;
    const LawSideEffects start(e);
    ASSERT_GT(passes({0.0, 5e-4, 0.0, 0.0, 1e-4, 0.0}), 1);
    ASSERT_GT(e.DAMAG, 0.0);
    const std::vector<double> managed = run_totals(e);
    start.restore(e);
    e.KLAY = 1;
    for (int q = 1; q <= 2; ++q) {
      const std::vector<double> record = point_record(slot_of(q));
      std::vector<double> strain(record.begin() + 6, record.begin() + 12), increment = strain;
      double stress[6] = {}, second = 0.0, first = 0.0;
      e.IUCOM = q;
      MixingPoint p = args();
      moduco_sp3d_(k, p, stress, strain.data(), increment.data(), second, first);
    }
    const std::vector<double> once = run_totals(e);
    for (std::size_t i = 0; i < once.size(); ++i) EXPECT_NEAR(managed[i], once[i], 1e-12 * std::fabs(once[i])) << i;
  }
}

class ElementTensor : public CompositePoint {};

TEST_F(ElementTensor, StoredTangentAfterTheFirstIteration) {
  // The tensor the element stiffness takes at a point, classic and serial-parallel: past the
  // run's first iteration an inelastic point (or large strains) gives the tangent of the
  // point's layer record, only its leading NSTRE block; otherwise the set-up tensor.
  struct Case {
    const char* name;
    int iter, large, kresl, nstre;
    double flag;
    bool stored;
  } cases[] = {{"first iteration", 1, 0, 0, 6, 0.0, false}, {"inelastic", 2, 0, 0, 6, 0.0, true},
               {"elastic", 2, 0, 0, 6, 1.0, false},        {"large strains", 2, 1, 0, 6, 1.0, true},
               {"stiffness kept", 2, 0, 2, 6, 0.0, false}, {"three stresses", 2, 0, 0, 3, 0.0, true}};
  for (const char* composite : {"1 CL 2\n1 0.4 2 0.6\n", "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0\n"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(composite) + c.name);
      Kesp& k = point(composite,
                      composite_material(1, "2 2 0 1 1 1", 3000.0, 0.35) +
                          composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2, 250.0, "30 0 0"),
                      2);
      const std::vector<double> setup = record_block(1);
      std::vector<double> own = layer_record(1);
      own[8] = c.flag;
      for (int w = 14; w < 50; ++w) own[static_cast<std::size_t>(w)] = 1000.0 + w;
      k.mat.BAS2_V3D.store(k.mat.POS_12(1, 1, 2, 1, 1, 2), own.data());
      k.ent.IITER = c.iter;
      k.ent.LARGE = c.large;
      k.ent.KRESL = c.kresl;
      k.ent.NSTRE = c.nstre;
      double aux1[36], aux3[36];
      cglobso_v3d_(k, aux1, aux3, 1, 2, 1, 0.0);
      for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
          const bool replaced = c.stored && i < c.nstre && j < c.nstre;
          const double want = replaced ? 1000.0 + 14 + c.nstre * i + j : setup[at(i, j)];
          EXPECT_NEAR(aux1[at(i, j)], want, 1e-9 * 230000.0) << i << " " << j;
        }
      }
    }
  }
}

}  // namespace kesp::test::serial_parallel_point_test
