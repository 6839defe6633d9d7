// 2D material matrices, the mapping kit and the mass matrices: push-forward and pull-back
// against the tensor products, the inversion and its stop, the rotation of constitutive
// matrices, the records of calcin_v2d_ on small models, and masses against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_elastic_sp2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_matrices_test {

namespace {

using M3 = std::vector<double>;  // 3 x 3, column-major

M3 mul3(const M3& a, const M3& b) {
  M3 c(9, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int l = 0; l < 3; ++l) c[i + 3 * j] += a[i + 3 * l] * b[l + 3 * j];
  return c;
}
M3 tr3(const M3& a) {
  M3 t(9);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i + 3 * j] = a[j + 3 * i];
  return t;
}
// The inverse of a 3 x 3 by its adjugate.
M3 inv3(const M3& a) {
  auto A = [&a](int i, int j) { return a[i + 3 * j]; };
  const double det = A(0, 0) * (A(1, 1) * A(2, 2) - A(1, 2) * A(2, 1)) -
                     A(0, 1) * (A(1, 0) * A(2, 2) - A(1, 2) * A(2, 0)) +
                     A(0, 2) * (A(1, 0) * A(2, 1) - A(1, 1) * A(2, 0));
  M3 r(9);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i + 3 * j] = (A(i1, j1) * A(i2, j2) - A(i1, j2) * A(i2, j1)) / det;
    }
  }
  return r;
}
// The tensor of a 2D vector (strain: engineering shear halved) and back.
M3 tensor_of(const double* v, bool strain) {
  const double s = strain ? v[2] / 2 : v[2];
  return {v[0], s, 0, s, v[1], 0, 0, 0, v[3]};
}

const M3 kF = {1.1, -0.2, 0.0, 0.3, 0.95, 0.0, 0.0, 0.0, 1.05};  // a stretch with shear, F33 = 1.05
const M3 kRot90 = {0, 1, 0, -1, 0, 0, 0, 0, 1};                   // x to y

// A full 4 x 4 constitutive matrix without symmetry.
std::vector<double> full_matrix() {
  std::vector<double> d(16);
  for (int i = 0; i < 16; ++i) d[static_cast<std::size_t>(i)] = 1000.0 + 37.0 * i - 11.0 * (i % 5) * (i % 3);
  return d;
}

}  // namespace

TEST(PlaneMappingKit, PushForwardAndPullBackAreTheTensorProducts) {
  Kesp k(std::filesystem::temp_directory_path());
  const M3 finv = inv3(kF);
  struct Case {
    int mode;
    bool strain;
    M3 left;  // v becomes L T L^T
  };
  const std::vector<Case> cases = {{1, false, kF}, {2, false, finv}, {3, true, tr3(finv)}, {4, true, tr3(kF)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    double v[4] = {3.0, -1.5, 0.8, 2.25};
    const M3 t = mul3(mul3(c.left, tensor_of(v, c.strain)), tr3(c.left));
    pfb_str_v2d_(k, v, kF.data(), c.mode);
    const double expected[4] = {t[0], t[4], c.strain ? 2 * t[3] : t[3], t[8]};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 1e-13) << i;
  }
  // There and back: the vector returns, engineering shear kept.
  for (const auto& pair : {std::pair<int, int>{1, 2}, std::pair<int, int>{3, 4}}) {
    double v[4] = {3.0, -1.5, 0.8, 2.25};
    pfb_str_v2d_(k, v, kF.data(), pair.first);
    pfb_str_v2d_(k, v, kF.data(), pair.second);
    const double start[4] = {3.0, -1.5, 0.8, 2.25};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], start[i], 1e-14) << pair.first << " " << i;
  }
  // A quarter turn swaps xx and yy and flips the shear, as stress and as strain (the inverse
  // behind mode 3 takes the zero diagonal of the turn as 1e-15, so only nearly).
  for (int mode : {1, 3}) {
    double v[4] = {1.0, 2.0, 3.0, 4.0};
    pfb_str_v2d_(k, v, kRot90.data(), mode);
    const double expected[4] = {2.0, 1.0, -3.0, 4.0};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], expected[i], 1e-13) << mode << " " << i;
  }
  // The identity leaves every mode's vector.
  const M3 id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int mode = 1; mode <= 4; ++mode) {
    double v[4] = {1.0, 2.0, 3.0, 4.0};
    pfb_str_v2d_(k, v, id.data(), mode);
    EXPECT_EQ(std::vector<double>(v, v + 4), (std::vector<double>{1.0, 2.0, 3.0, 4.0})) << mode;
  }
}

TEST(PlaneMappingKit, ConstitutiveMatrixMaps) {
  Kesp k(std::filesystem::temp_directory_path());
  // Modes that undo each other return the matrix; the identity changes no mode's matrix.
  for (const auto& pair : {std::pair<int, int>{1, 2}, std::pair<int, int>{3, 4}, std::pair<int, int>{5, 6}}) {
    std::vector<double> d = full_matrix();
    pfb_c_v2d_(k, d.data(), kF.data(), pair.first);
    pfb_c_v2d_(k, d.data(), kF.data(), pair.second);
    const std::vector<double> start = full_matrix();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(d[static_cast<std::size_t>(i)], start[static_cast<std::size_t>(i)], 1e-9) << pair.first;
  }
  const M3 id = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int mode = 1; mode <= 6; ++mode) {
    std::vector<double> d = full_matrix();
    pfb_c_v2d_(k, d.data(), id.data(), mode);
    EXPECT_EQ(d, full_matrix()) << mode;
  }
  // Mode 1 with a rotation is the rotation of a matrix from material to element axes, and
  // the map of mode 1 is the product form F_iI F_jJ D_IJKL F_kK F_lL on a stress tensor.
  const double c = std::cos(0.5), s = std::sin(0.5);
  const M3 r = {c, s, 0, -s, c, 0, 0, 0, 1};
  std::vector<double> pushed = full_matrix(), rotated = full_matrix();
  pfb_c_v2d_(k, pushed.data(), r.data(), 1);
  rotm_sp_(rotated.data(), r.data(), 4, 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(pushed[static_cast<std::size_t>(i)], rotated[static_cast<std::size_t>(i)], 1e-10);
}

TEST(PlaneMappingKit, MatrixTimesVector) {
  const std::vector<double> m = full_matrix();  // column-major 4 x 4
  double v[4] = {1.0, -2.0, 0.5, 7.0};
  provec_v2d_(m.data(), v, 1, 3);  // the leading 3 x 3 block; the fourth entry stays
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(v[i], m[static_cast<std::size_t>(i)] * 1.0 - m[static_cast<std::size_t>(i + 4)] * 2.0 + m[static_cast<std::size_t>(i + 8)] * 0.5);
  EXPECT_EQ(v[3], 7.0);
  double w[4] = {1.0, -2.0, 0.5, 7.0};
  provec_v2d_(m.data(), w, 2, 4);  // scaled by the row sums
  for (int i = 0; i < 4; ++i) {
    double row = 0.0;
    for (int j = 0; j < 4; ++j) row += m[static_cast<std::size_t>(i + 4 * j)];
    const double start[4] = {1.0, -2.0, 0.5, 7.0};
    EXPECT_DOUBLE_EQ(w[i], row * start[i]);
  }
}

TEST(PlaneMappingKit, InversionTakesAZeroDiagonalAsTiny) {
  Kesp k(std::filesystem::temp_directory_path());
  double a[9] = {2, 0, 0, 0, 0, 0, 0, 0, 4}, ainv[9], aux[9];
  invert_v2d_(k, 3, a, ainv, aux);
  EXPECT_EQ(ainv[0], 0.5);
  EXPECT_EQ(ainv[4], 1.0 / 1.0000000036274937e-15);
  EXPECT_NEAR(ainv[4], 1e15, 1e7);
  EXPECT_EQ(ainv[8], 0.25);
  EXPECT_EQ(a[4], 0.0);  // the matrix is given back as it came
  // A full matrix: the product with its inverse is the identity.
  std::vector<double> d = full_matrix(), di(16), work(16);
  for (int i = 0; i < 4; ++i) d[static_cast<std::size_t>(5 * i)] += 5000.0;
  invert_v2d_(k, 4, d.data(), di.data(), work.data());
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double p = 0.0;
      for (int l = 0; l < 4; ++l) p += d[static_cast<std::size_t>(i + 4 * l)] * di[static_cast<std::size_t>(l + 4 * j)];
      EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12) << i << " " << j;
    }
  }
}

class PlaneMatrices : public PlaneRun {
 protected:
  // Row w (from 1) of the material record of composite c, slot 1 (the composite) or a
  // component's slot LOCMA + 1.
  const double* record(int c, int slot) const { return k_->mat.BAS4_V2D.record(k_->mat.POS_4(c, slot)); }
  const double* component(int c, int material) const {
    return record(c, k_->mat.LOCMA(c, 1, material) + 1);
  }
  // Entry (i, j) of the 4 x 4 block stored row by row after word `after`.
  static double entry(const double* rec, int after, int i, int j) { return rec[after + 4 * (i - 1) + (j - 1)]; }
  // Entry (i, j) of the symmetric block packed from word `after`.
  static double packed(const double* rec, int after, int i, int j) {
    if (i > j) std::swap(i, j);
    int w = after;
    for (int r = 1; r < i; ++r) w += 5 - r;
    return rec[w + (j - i)];
  }
  int ib(int i) const { return k_->ent.IB4[i]; }
};

TEST_F(PlaneMatrices, InvertingTwoEqualRowsStops) {
  Kesp& k = plane_loaded();
  double a[9] = {1, 1, 4, 2, 2, 5, 3, 3, 7}, ainv[9], aux[9];
  EXPECT_EQ(stop_of([&] { invert_v2d_(k, 3, a, ainv, aux); }), ">>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES");
  const std::vector<std::string> report = lines_from("t.mec.sal", "AN ERROR HAS BEEN DETECTED");
  ASSERT_GE(report.size(), 4u);
  // CPARA in A70, then the vanishing pivot and the limit after 10 blanks, each 3X, E12.4.
  EXPECT_EQ(report[2], " -->" + std::string(6, ' ') + veldran::pad_text("  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", 64));
  EXPECT_EQ(report[3], std::string(10, ' ') + "     0.0000E+00     0.1000E-29");
}

TEST(PlaneRotation, TransformationOfAStressVector) {
  const double th = 0.5235987755982988, c = std::cos(th), s = std::sin(th);
  const double r[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
  double t6[36], t4[16];
  new_rotm_(r, t6, 6);
  const double expected[6][6] = {{c * c, s * s, -2 * s * c, 0, 0, 0}, {s * s, c * c, 2 * s * c, 0, 0, 0},
                                 {s * c, -s * c, c * c - s * s, 0, 0, 0}, {0, 0, 0, 1, 0, 0},
                                 {0, 0, 0, 0, c, -s},                   {0, 0, 0, 0, s, c}};
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) EXPECT_NEAR(t6[i + 6 * j], expected[i][j], 1e-15) << i << " " << j;
  new_rotm_(r, t4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(t4[i + 4 * j], t6[i + 6 * j]);
  // Global to layer and back restores; the identity changes nothing; an order other than 4 or 6
  // gives zero.
  std::vector<double> d = full_matrix();
  rotm_sp_(d.data(), r, 4, 1);
  EXPECT_GT(std::abs(d[0] - full_matrix()[0]), 1.0);
  rotm_sp_(d.data(), r, 4, 2);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(d[static_cast<std::size_t>(i)], full_matrix()[static_cast<std::size_t>(i)], 1e-10);
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  d = full_matrix();
  rotm_sp_(d.data(), id, 4, 2);
  EXPECT_EQ(d, full_matrix());
  std::vector<double> five(25, 3.0);
  rotm_sp_(five.data(), r, 5, 2);
  EXPECT_EQ(five, std::vector<double>(25, 0.0));
  // A quarter turn from material to element axes: material x along element y.
  double q[9];
  calrma_v2d_(90.0, q);
  EXPECT_EQ(q[0], 6.123233995736766e-17);
  EXPECT_EQ(q[4], 6.123233995736766e-17);
  EXPECT_EQ(q[1], 1.0);
  EXPECT_EQ(q[3], -1.0);
  EXPECT_EQ(q[8], 1.0);
}

TEST_F(PlaneMatrices, IsotropicPlaneStrainAndPlaneStress) {
  const double e = 210000.0, nu = 0.3, g = e / (2 * (1 + nu));
  struct Case {
    const char* name;
    int type;
    double d11, d12, d14, d44;  // closed forms of the element-axes matrix
  };
  const double lame = e / ((1 + nu) * (1 - 2 * nu));
  const std::vector<Case> cases = {
      {"plane strain", 4, lame * (1 - nu), lame * nu, lame * nu, lame * (1 - nu)},
      {"axisymmetric", 5, lame * (1 - nu), lame * nu, lame * nu, lame * (1 - nu)},
      // Plane stress keeps the out-of-plane term although its stress is zero.
      {"plane stress", 3, e / (1 - nu * nu), e * nu / (1 - nu * nu), 0.0, e / (1 - nu * nu)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.elements = "1 1 0 1.0 " + std::to_string(c.type) + " 1 4 2 1  1 2 3 4\n";
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    const double* comp = component(1, 1);
    const double* comp_record = record(1, 1);
    const double tol = 1e-9 * e;
    for (const double* rec : {comp, comp_record}) {
      EXPECT_NEAR(entry(rec, ib(4), 1, 1), c.d11, tol);
      EXPECT_NEAR(entry(rec, ib(4), 2, 2), c.d11, tol);
      EXPECT_NEAR(entry(rec, ib(4), 1, 2), c.d12, tol);
      EXPECT_NEAR(entry(rec, ib(4), 2, 1), c.d12, tol);
      EXPECT_NEAR(entry(rec, ib(4), 1, 4), c.d14, tol);
      EXPECT_NEAR(entry(rec, ib(4), 4, 4), c.d44, tol);
      EXPECT_NEAR(entry(rec, ib(4), 3, 3), g, tol);  // Gxy 0 in the input: E / (2 (1 + nu))
      EXPECT_EQ(entry(rec, ib(4), 1, 3), 0.0);
    }
    // The isotropic space is the material's own: DMATX equals the element matrix, the stress
    // and strain mappings are the identity.
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        EXPECT_NEAR(packed(comp, 0, i, j), entry(comp, ib(4), i, j) * (c.type == 3 && (i == 4 || j == 4) && i != j ? 0 : 1), tol)
            << i << " " << j;
        EXPECT_NEAR(entry(comp, ib(7), i, j), i == j ? 1.0 : 0.0, 1e-15);
        EXPECT_NEAR(entry(comp, ib(2), i, j), i == j ? 1.0 : 0.0, 1e-12);
        EXPECT_NEAR(entry(comp, ib(11), i, j), i == j ? 1.0 : 0.0, 1e-12);
      }
    }
    EXPECT_EQ(k.ent.EEQI, e);
    EXPECT_EQ(k.ent.GEQI, g);
    // The composite: its inverse, no damping, no isotropic or mapping blocks; a solid conducts nothing.
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        double p = 0.0;
        for (int l = 1; l <= 4; ++l) p += entry(comp_record, ib(4), i, l) * entry(comp_record, ib(8), l, j);
        EXPECT_NEAR(p, i == j ? 1.0 : 0.0, 1e-12);
        EXPECT_EQ(entry(comp_record, ib(13), i, j), 0.0);
        EXPECT_EQ(entry(comp_record, ib(2), i, j), 0.0);
        EXPECT_EQ(packed(comp_record, ib(15), i, j), 0.0);
      }
    }
    for (int w = 0; w < 10; ++w) EXPECT_EQ(comp_record[w], 0.0);
  }
}

TEST_F(PlaneMatrices, MaterialAxesTurnedAQuarter) {
  Kesp& k = plane_loaded();
  MATRICES& m = k.mat;
  m.PROPS(1, 37) = 70000.0;  // Eyy below Exx
  m.PROPS(1, 36) = 0.3 * 70000.0 / 210000.0;
  m.PROPS(1, 44) = 90.0;
  m.PROPS(1, 45) = 2.0;  // the stress mapping: xx ratio 2 in the material axes
  calcin_v2d_(k);
  const double* comp = component(1, 1);
  // Material x along element y: the stiffer direction is now yy.
  k.mat.PROPS(1, 44) = 0.0;
  calcin_v2d_(k);
  const std::vector<double> straight(component(1, 1), component(1, 1) + k.ent.IB4_M);
  m.PROPS(1, 44) = 90.0;
  calcin_v2d_(k);
  comp = component(1, 1);
  const double tol = 1e-9;
  EXPECT_NEAR(entry(comp, ib(4), 2, 2), entry(straight.data(), ib(4), 1, 1), tol);
  EXPECT_NEAR(entry(comp, ib(4), 1, 1), entry(straight.data(), ib(4), 2, 2), tol);
  EXPECT_NEAR(entry(comp, ib(4), 1, 2), entry(straight.data(), ib(4), 2, 1), tol);
  EXPECT_NEAR(entry(comp, ib(4), 4, 4), entry(straight.data(), ib(4), 4, 4), tol);
  EXPECT_NEAR(entry(comp, ib(7), 2, 2), 2.0, 1e-15);
  EXPECT_NEAR(entry(comp, ib(7), 1, 1), 1.0, 1e-15);
  // The rotation, row by row: cosines are the computed 6.123233995736766e-17.
  const double* r = comp + ib(6);
  EXPECT_EQ(r[0], 6.123233995736766e-17);
  EXPECT_EQ(r[1], -1.0);
  EXPECT_EQ(r[3], 1.0);
  EXPECT_EQ(r[8], 1.0);
  // The equivalent modulus is the larger one.
  EXPECT_EQ(k.ent.EEQI, 210000.0);
}

TEST_F(PlaneMatrices, MixtureOfTwoComponentsAndItsDamping) {
  PlaneModel model;
  model.sizes = "4 1 1 1 2 1 1 0 5 0 0 0";
  model.composites = "1 CL 2\n1 0.4 2 0.6\n";
  model.materials = plane_steel(1) + plane_steel(2);
  struct Case {
    const char* name;
    int code2;      // model code of component 2
    double damping; // the composite's damping over 0.6 D2
  };
  for (const Case& c : {Case{"elastic components", 0, 0.0}, Case{"a viscous component (code 7)", 7, 0.05}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = plane_loaded(model);
    MATRICES& m = k.mat;
    m.PROPS(2, 1) = m.PROPS(2, 37) = m.PROPS(2, 40) = 70000.0;
    m.NTINT(2) = c.code2;
    m.PROPS(2, 50) = 0.05;  // the time constant, read for code 7 only
    calcin_v2d_(k);
    const double* d1 = component(1, 1);
    const double* d2 = component(1, 2);
    const double* mix = record(1, 1);
    EXPECT_NEAR(entry(d2, ib(4), 1, 1), 70000.0 * 0.7 / (1.3 * 0.4), 1e-9);
    for (int i = 1; i <= 4; ++i) {
      for (int j = 1; j <= 4; ++j) {
        const double e1 = entry(d1, ib(4), i, j), e2 = entry(d2, ib(4), i, j);
        EXPECT_NEAR(entry(mix, ib(4), i, j), 0.4 * e1 + 0.6 * e2, 1e-9) << i << " " << j;
        EXPECT_NEAR(entry(mix, ib(13), i, j), c.damping * 0.6 * e2, 1e-12) << i << " " << j;
      }
    }
  }
}

TEST_F(PlaneMatrices, ThermalElementsConductAlongTheMaterialAxes) {
  Kesp& k = plane_loaded();
  MATRICES& m = k.mat;
  m.VBAS5(k.ent.IB5[8] + 2, 1) = 30.0;  // a thermal element (no input gives one)
  m.PROPS(1, 55) = 3.0;
  m.PROPS(1, 56) = 5.0;
  for (double angle : {0.0, 90.0}) {
    m.PROPS(1, 44) = angle;
    calcin_v2d_(k);
    EXPECT_EQ(material_element_type_v2d(k), 30);
    const double* mix = record(1, 1);
    const double kx = angle == 0.0 ? 3.0 : 5.0, ky = angle == 0.0 ? 5.0 : 3.0;
    EXPECT_NEAR(packed(mix, ib(15), 1, 1), kx, 1e-14);
    EXPECT_NEAR(packed(mix, ib(15), 2, 2), ky, 1e-14);
    EXPECT_NEAR(packed(mix, ib(15), 1, 2), 0.0, 1e-14);
    // No elastic matrix: its inverse is 1e15 on the diagonal, and nothing stops.
    EXPECT_EQ(entry(mix, ib(4), 1, 1), 0.0);
    EXPECT_NEAR(entry(mix, ib(8), 1, 1), 1e15, 1e7);
    EXPECT_EQ(packed(component(1, 1), ib(14), 1, 1), 3.0);
  }
}

// The mass of the unit square on nodes (0,0) (1,0) (1,1) (0,1), density 1.
class PlaneMass : public PlaneRun {
 protected:
  Kesp& unit_square(int type, double thickness, int ifmas) {
    PlaneModel model;
    model.elements = "1 1 0 1.0 " + std::to_string(type) + " 1 4 2 1  1 2 3 4\n";
    Kesp& k = plane_loaded(model);
    k.mat.PROPS(1, 4) = 1.0;
    k.mat.PROPS(1, 3) = thickness;
    k.ent.IFMAS = ifmas;
    return k;
  }
};

TEST_F(PlaneMass, UnitSquareConsistentAndLumped) {
  // Consistent: per direction the classical (4, 2, 1, 2) / 36 pattern; lumped: 1/4 per dof.
  const double pattern[4][4] = {{4, 2, 1, 2}, {2, 4, 2, 1}, {1, 2, 4, 2}, {2, 1, 2, 4}};
  struct Case {
    const char* name;
    int type;
    double thickness, factor;
  };
  const std::vector<Case> cases = {{"plane stress, unit thickness", 3, 1.0, 1.0},
                                   {"thickness 2 doubles", 3, 2.0, 2.0},
                                   {"thickness 0 is none", 4, 0.0, 1.0}};
  for (const Case& c : cases) {
    for (int ifmas : {1, 0}) {
      SCOPED_TRACE(std::string(c.name) + (ifmas == 1 ? ", consistent" : ", lumped"));
      Kesp& k = unit_square(c.type, c.thickness, ifmas);
      k.ent.KGAUS = 7;
      masmat_v2d_(k, 1);
      EXPECT_EQ(k.ent.KGAUS, 11);
      EXPECT_EQ(k.ent.KGASP, 4);
      double total[2] = {0.0, 0.0};
      for (int a = 1; a <= 4; ++a) {
        for (int b = 1; b <= 4; ++b) {
          for (int d = 1; d <= 2; ++d) {
            const double v = k.mat.EMASA(2 * (a - 1) + d, 2 * (b - 1) + d);
            const double expected = ifmas == 1 ? pattern[a - 1][b - 1] / 36.0 : (a == b ? 0.25 : 0.0);
            EXPECT_NEAR(v, c.factor * expected, 1e-15) << a << " " << b << " " << d;
            total[d - 1] += v;
            // Directions are never coupled.
            EXPECT_EQ(k.mat.EMASA(2 * (a - 1) + d, 2 * (b - 1) + 3 - d), 0.0);
          }
        }
      }
      EXPECT_NEAR(total[0], c.factor, 1e-14);
      EXPECT_NEAR(total[1], c.factor, 1e-14);
    }
  }
}

TEST_F(PlaneMass, AxisymmetricMassCarriesTheRing) {
  Kesp& k = unit_square(5, 0.0, 1);
  masmat_v2d_(k, 1);
  // Integral of N_a N_b 2 pi r over the square: (1/12, 1/12, 1/4) across r, (1/3, 1/6) along z.
  const double xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
  auto across = [](double xa, double xb) { return xa != xb ? 1.0 / 12 : (xa == 0 ? 1.0 / 12 : 0.25); };
  auto along = [](double ya, double yb) { return ya == yb ? 1.0 / 3 : 1.0 / 6; };
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      const double expected = 6.2831854820251465 * across(xs[a], xs[b]) * along(ys[a], ys[b]);
      EXPECT_NEAR(k.mat.EMASA(2 * a + 1, 2 * b + 1), expected, 1e-14) << a << " " << b;
      EXPECT_NEAR(k.mat.EMASA(2 * a + 2, 2 * b + 2), expected, 1e-14) << a << " " << b;
    }
  }
}

TEST_F(PlaneMass, WholeMeshWalkAndATriangle) {
  PlaneModel model;
  model.sizes = "5 2 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n2 1 0 1.0 3 1 3 1 4  2 5 3\n";
  model.coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 3 0\n";
  Kesp& k = plane_loaded(model);
  k.mat.PROPS(1, 4) = 2.0;
  k.ent.IFMAS = 1;
  k.ent.KGAUS = 40;
  masmat1_v2d_(k);
  EXPECT_EQ(k.ent.KGAUS, 5);  // from 0: four points and one
  EXPECT_EQ(k.ent.IELEM, 3);
  // The last element: a triangle of area 1 and its one point at the centroid: every entry
  // density x area / 9.
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) EXPECT_NEAR(k.mat.EMASA(2 * a - 1, 2 * b - 1), 2.0 / 9.0, 1e-15) << a << " " << b;
  // Without elements only the counters are set.
  k.ent.NELEM = 0;
  masmat1_v2d_(k);
  EXPECT_EQ(k.ent.KGAUS, 0);
  EXPECT_EQ(k.ent.IELEM, 1);
  k.ent.NELEM = 2;
}

}  // namespace kesp::test::plane2d_matrices_test
