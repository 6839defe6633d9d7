// The layer algebra of serial-parallel composites: rotation of vectors to layer axes and the
// composition of matrix and fibre tensors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <random>
#include <vector>

#include "composite/composite_tensor.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_elastic.hpp"
#include "constitutive/elastic_matrix.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/initial_computations.hpp"

namespace kesp::test::serial_parallel_test {

namespace {

// Rotation by theta (radians) about axis 3, column-major.
std::vector<double> about_axis_three(double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  return {c, s, 0, -s, c, 0, 0, 0, 1};
}

// A general rotation Rz(a) Rx(b) Rz(c), column-major.
std::vector<double> general_rotation(double a, double b, double c) {
  const double c1 = std::cos(a), s1 = std::sin(a), c2 = std::cos(b), s2 = std::sin(b), c3 = std::cos(c),
               s3 = std::sin(c);
  return {c1 * c3 - s1 * c2 * s3, s1 * c3 + c1 * c2 * s3, s2 * s3, -c1 * s3 - s1 * c2 * c3,
          c1 * c2 * c3 - s1 * s3, s2 * c3, s1 * s2, -c1 * s2, c2};
}

}  // namespace

TEST(LayerRotation, WorkedVectors) {
  // A quarter turn about axis 3, global to layer: the stress (1, 2, 3, 4) becomes
  // (2, 1, -3, 4), and a strain the same way; 45 degrees takes (1, 0, 0, 0) to
  // (0.5, 0.5, -1, 0) as a strain and (0.5, 0.5, -0.5, 0) as a stress.
  struct Case {
    double degrees;
    int kind;
    double in[4], out[4];
  } cases[] = {{90, 2, {1, 2, 3, 4}, {2, 1, -3, 4}},
               {90, 1, {1, 2, 3, 4}, {2, 1, -3, 4}},
               {45, 1, {1, 0, 0, 0}, {0.5, 0.5, -1.0, 0}},
               {45, 2, {1, 0, 0, 0}, {0.5, 0.5, -0.5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " kind " << c.kind);
    const std::vector<double> r = about_axis_three(c.degrees * 3.141592653589793 / 180.0);
    double v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    rotv_sp_(v, r.data(), 4, 1, c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-15) << i;
    // Six components: the same leading four, the out-of-plane shears turned about axis 3.
    double w[6] = {c.in[0], c.in[1], c.in[2], c.in[3], 0, 0};
    rotv_sp_(w, r.data(), 6, 1, c.kind);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.out[i], 1e-15) << i;
  }
}

TEST(LayerRotation, RoundTripsAndConsistency) {
  // Global to layer and back restores vectors and matrices; the rotated matrix maps the
  // rotated strain onto the rotated stress, for any rotation in 3D.
  std::mt19937 random(16);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    const std::vector<double> r = general_rotation(3 * value(random), 3 * value(random), 3 * value(random));
    double d[36], strain[6];
    for (double& x : d) x = value(random);
    for (double& x : strain) x = value(random);
    double stress[6] = {};
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) stress[i] += d[i + j * 6] * strain[j];
    }
    for (const int idir : {1, 2}) {
      double dr[36], er[6], sr[6];
      for (int i = 0; i < 36; ++i) dr[i] = d[i];
      for (int i = 0; i < 6; ++i) {
        er[i] = strain[i];
        sr[i] = stress[i];
      }
      rotm_sp_(dr, r.data(), 6, idir);
      rotv_sp_(er, r.data(), 6, idir, 1);
      rotv_sp_(sr, r.data(), 6, idir, 2);
      for (int i = 0; i < 6; ++i) {
        double mapped = 0.0;
        for (int j = 0; j < 6; ++j) mapped += dr[i + j * 6] * er[j];
        EXPECT_NEAR(mapped, sr[i], 1e-12) << i;
      }
      rotm_sp_(dr, r.data(), 6, 3 - idir);
      rotv_sp_(er, r.data(), 6, 3 - idir, 1);
      rotv_sp_(sr, r.data(), 6, 3 - idir, 2);
      for (int i = 0; i < 36; ++i) EXPECT_NEAR(dr[i], d[i], 1e-12);
      for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(er[i], strain[i], 1e-13);
        EXPECT_NEAR(sr[i], stress[i], 1e-13);
      }
    }
  }
}

TEST(LayerRotation, FormedOnceGivesTheRoutinesBits) {
  // The rotations formed once for a layer give, bit for bit, what the routines that form them
  // at every call give, every direction and kind.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int trial = 0; trial < 10; ++trial) {
    LayerRotation lr;
    const std::vector<double> r = general_rotation(3 * value(random), 3 * value(random), 3 * value(random));
    for (int i = 0; i < 9; ++i) lr.r[i] = r[static_cast<std::size_t>(i)];
    layer_rotation_of(lr);
    double d[36], v[6];
    for (double& x : d) x = value(random);
    for (double& x : v) x = value(random);
    for (const int idir : {1, 2}) {
      double a[36], b[36];
      for (int i = 0; i < 36; ++i) a[i] = b[i] = d[i];
      rotm_sp_(a, r.data(), 6, idir);
      rotm_sp_(b, lr, idir);
      for (int i = 0; i < 36; ++i) EXPECT_EQ(a[i], b[i]) << idir << " " << i;
      for (const int kind : {1, 2}) {
        double x[6], y[6];
        for (int i = 0; i < 6; ++i) x[i] = y[i] = v[i];
        rotv_sp_(x, r.data(), 6, idir, kind);
        rotv_sp_(y, lr, idir, kind);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(x[i], y[i]) << idir << " " << kind << " " << i;
      }
    }
  }
}

class Composition : public KespRun {
 protected:
  void SetUp() override {
    KespRun::SetUp();
    fresh();
  }
};

TEST_F(Composition, DiagonalTensorsMixInParallelAndInSeries) {
  // The parallel mean k_m m + k_f f along the fibre, the serial mean m f / (k_f m + k_m f)
  // across it: diag(10, 3, 1.5, 3) and diag(200, 20, 8, 20) at 0.4 / 0.6 give
  // diag(124, 6.12244898, 2.92682927, 6.12244898); the same in six components.
  for (const int n : {4, 6}) {
    SCOPED_TRACE(n);
    const double mdiag[6] = {10, 3, 1.5, 3, 1.5, 1.5}, fdiag[6] = {200, 20, 8, 20, 8, 8};
    std::vector<double> m(static_cast<std::size_t>(n * n), 0.0), f = m, c = m;
    for (int i = 0; i < n; ++i) {
      m[static_cast<std::size_t>(i + i * n)] = mdiag[i];
      f[static_cast<std::size_t>(i + i * n)] = fdiag[i];
    }
    const std::vector<double> m0 = m, f0 = f;
    ccomp_sp_(*k_, 0.4, m.data(), 0.6, f.data(), n, c.data());
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        const double expected =
            i != j ? 0.0 : i == 0 ? 124.0 : mdiag[i] * fdiag[i] / (0.6 * mdiag[i] + 0.4 * fdiag[i]);
        EXPECT_NEAR(c[static_cast<std::size_t>(i + j * n)], expected, 1e-12 * 124.0) << i << " " << j;
      }
    }
    EXPECT_NEAR(c[static_cast<std::size_t>(1 + n)], 6.12244898, 1e-8);
    EXPECT_NEAR(c[static_cast<std::size_t>(2 + 2 * n)], 2.92682927, 1e-8);
    EXPECT_EQ(m, m0);
    EXPECT_EQ(f, f0);
  }
}

TEST_F(Composition, GeneralTensorsFollowTheDirectRule) {
  // Non-symmetric inputs: the weighted forms equal the direct serial-parallel rule
  // C_SS = m_SS A^-1 f_SS, C_SP = m_SP + k_f m_SS A^-1 d_SP, C_PS = f_PS + k_m d_PS A^-1 f_SS,
  // C_PP = k_m m_PP + k_f f_PP + k_m k_f d_PS A^-1 d_SP; equal inputs with k_m + k_f = 1
  // return the input.
  std::mt19937 random(108);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int trial = 0; trial < 20; ++trial) {
    const int n = trial % 2 == 0 ? 6 : 4, s = n - 1;
    std::vector<double> m(static_cast<std::size_t>(n * n)), f = m, c = m;
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        m[static_cast<std::size_t>(i + j * n)] = value(random) + (i == j ? 5.0 : 0.0);
        f[static_cast<std::size_t>(i + j * n)] = value(random) + (i == j ? 40.0 : 0.0);
      }
    }
    const double km = 0.2 + 0.6 * (value(random) + 1) / 2, kf = 1.0 - km;
    ccomp_sp_(*k_, km, m.data(), kf, f.data(), n, c.data());
    auto at = [n](const std::vector<double>& x, int i, int j) { return x[static_cast<std::size_t>(i + j * n)]; };
    // A^-1 by Gauss-Jordan on a copy.
    std::vector<double> a(static_cast<std::size_t>(s * s)), inv(static_cast<std::size_t>(s * s), 0.0);
    for (int j = 0; j < s; ++j) {
      for (int i = 0; i < s; ++i) a[static_cast<std::size_t>(i + j * s)] = kf * at(m, i + 1, j + 1) + km * at(f, i + 1, j + 1);
      inv[static_cast<std::size_t>(j + j * s)] = 1.0;
    }
    for (int p = 0; p < s; ++p) {
      const double pivot = a[static_cast<std::size_t>(p + p * s)];
      for (int j = 0; j < s; ++j) {
        a[static_cast<std::size_t>(p + j * s)] /= pivot;
        inv[static_cast<std::size_t>(p + j * s)] /= pivot;
      }
      for (int i = 0; i < s; ++i) {
        if (i == p) continue;
        const double factor = a[static_cast<std::size_t>(i + p * s)];
        for (int j = 0; j < s; ++j) {
          a[static_cast<std::size_t>(i + j * s)] -= factor * a[static_cast<std::size_t>(p + j * s)];
          inv[static_cast<std::size_t>(i + j * s)] -= factor * inv[static_cast<std::size_t>(p + j * s)];
        }
      }
    }
    auto ainv = [&](int i, int j) { return inv[static_cast<std::size_t>(i + j * s)]; };
    double pp = km * at(m, 0, 0) + kf * at(f, 0, 0);
    for (int i = 0; i < s; ++i) {
      for (int j = 0; j < s; ++j) {
        pp += km * kf * (at(m, 0, i + 1) - at(f, 0, i + 1)) * ainv(i, j) * (at(f, j + 1, 0) - at(m, j + 1, 0));
      }
    }
    EXPECT_NEAR(at(c, 0, 0), pp, 1e-12 * 40);
    for (int i = 0; i < s; ++i) {
      double sp = at(m, i + 1, 0), ps = at(f, 0, i + 1);
      for (int l = 0; l < s; ++l) {
        for (int q = 0; q < s; ++q) {
          sp += kf * at(m, i + 1, l + 1) * ainv(l, q) * (at(f, q + 1, 0) - at(m, q + 1, 0));
          ps += km * (at(m, 0, l + 1) - at(f, 0, l + 1)) * ainv(l, q) * at(f, q + 1, i + 1);
        }
      }
      EXPECT_NEAR(at(c, i + 1, 0), sp, 1e-12 * 40) << trial;
      EXPECT_NEAR(at(c, 0, i + 1), ps, 1e-12 * 40) << trial;
      for (int j = 0; j < s; ++j) {
        double ss = 0.0;
        for (int l = 0; l < s; ++l) {
          for (int q = 0; q < s; ++q) ss += at(m, i + 1, l + 1) * ainv(l, q) * at(f, q + 1, j + 1);
        }
        EXPECT_NEAR(at(c, i + 1, j + 1), ss, 1e-12 * 40) << trial;
      }
    }
    // Equal components.
    ccomp_sp_(*k_, km, m.data(), kf, m.data(), n, c.data());
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_NEAR(c[i], m[i], 1e-12 * 5) << trial;
  }
}

class LayerMatrix : public KespRun {
 protected:
  // One unit cube of a one-layer composite of a stiff (1) and a soft (2) isotropic material,
  // read as a classic composite of the two, then taken as serial-parallel: 1 the matrix, 2 the
  // fibre, fractions pm and pf.
  Kesp& composite(double pm, double pf, double fibre_angle) {
    auto material = [](int n, const std::string& e, double density) {
      char r4[200];
      std::snprintf(r4, sizeof r4,
                    "%s 0.3 0.0 %.17g 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 "
                    "0 0 0 0 0 0",
                    e.c_str(), density);
      std::string text = steel_material(n, "2 2 0 1 1 1", r4);
      const std::string ortho = "0 0 0 0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0";
      text.replace(text.find(ortho), ortho.size(),
                   "0 0 0 0.3 " + e + " 0.3 0.3 " + e + " 0.3 0.3 " + std::to_string(std::stod(e) / 2.6) + " 0 0");
      return text;
    };
    Model m;
    m.sizes = "8 1 1 1 2 1 1 0 5 0 0 0 0";
    m.elements = "1 1 0 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
    char composites[80];
    std::snprintf(composites, sizeof composites, "1 CL 2\n1 %.17g 2 %.17g\n", pm, pf);
    m.composites = composites;
    m.materials = material(1, "210000.0", 7.8e-9) + material(2, "70000.0", 2.7e-9);
    EXPECT_EQ(run_model(m.text()), "");
    Kesp& k = *k_;
    k.mat.PROPS(2, 44) = fibre_angle;
    k.mat.TYCOM[1] = "SP";
    k.ent.LPROP = 1;
    return k;
  }
  // The elastic matrix of material n in global axes.
  std::vector<double> elastic(int n) {
    std::vector<double> c(36), ci(36), r(9);
    k_->ent.KPROP = n;
    modps_v3d_(*k_, c.data(), ci.data(), r.data());
    return c;
  }
};

TEST_F(LayerMatrix, SameMaterialTwiceIsThatMaterial) {
  Kesp& k = composite(0.5, 0.5, 0.0);
  k.mat.LCPRO(1, 1, 2) = 1;
  double dmatc[36] = {}, dvisc[36] = {}, dmatci[36], density = 0.0;
  modco_sp3d_(k, dmatc, dvisc, dmatci, density);
  const std::vector<double> c = elastic(1);
  for (int i = 0; i < 36; ++i) {
    EXPECT_NEAR(dmatc[i], c[static_cast<std::size_t>(i)], 1e-10 * 210000.0) << i;
    EXPECT_EQ(dvisc[i], 0.0);
  }
  EXPECT_NEAR(density, 7.8e-9, 1e-22);
  // The inverse is the inverse of the sum.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double s = 0.0;
      for (int l = 0; l < 6; ++l) s += dmatc[i + l * 6] * dmatci[l + j * 6];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST_F(LayerMatrix, ViscousMatrixComposesTheComponentsViscousMatrices) {
  // Matrix (E 210000) and fibre (E 70000), nu 0.3: the layer's viscous matrix composes the
  // components' viscous matrices (viscosity times elastic matrix, model code 7) by their volume
  // fractions. A component without viscosity carries no viscous stress: with one viscous
  // component only the fibre direction is damped, by the fraction times the viscosity times
  // Young's modulus; a component of no fraction has no say; no viscosity damps nothing.
  struct Case {
    const char* name;
    double pm, pf, vm, vf;  // a viscosity below zero: an elastic component
    double v11;             // the viscous matrix when only its first entry is not zero
  };
  const double elastic_law = -1.0;
  const std::vector<Case> cases = {
      {"both viscous, one viscosity: the elastic matrix scaled", 0.4, 0.6, 2.0, 2.0, 0.0},
      {"viscous fibre", 0.4, 0.6, elastic_law, 2.0, 0.6 * 2.0 * 70000.0},
      {"viscous matrix", 0.4, 0.6, 3.0, elastic_law, 0.4 * 3.0 * 210000.0},
      {"viscous laws of no viscosity", 0.4, 0.6, 0.0, 0.0, 0.0},
      {"a layer of fibre only: its viscous matrix", 0.0, 1.0, elastic_law, 2.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = composite(c.pm, c.pf, 0.0);
    const double viscosity[2] = {c.vm, c.vf};
    for (int n = 1; n <= 2; ++n) {
      if (viscosity[n - 1] < 0.0) continue;
      k.mat.NTINT(n) = 7;
      k.mat.PROPS(n, 50) = viscosity[n - 1];
    }
    double dmatc[36] = {}, dvisc[36] = {}, dmatci[36], density = 0.0;
    modco_sp3d_(k, dmatc, dvisc, dmatci, density);
    std::vector<double> expected(36, 0.0);
    if (c.vm > 0.0 && c.vm == c.vf) {
      for (int i = 0; i < 36; ++i) expected[static_cast<std::size_t>(i)] = c.vm * dmatc[i];
    } else if (c.pm == 0.0) {
      k.ent.KLAY = 1;  // left past the last layer
      expected = elastic(2);
      for (double& x : expected) x *= c.vf;
    } else {
      expected[0] = c.v11;
    }
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(dvisc[i], expected[static_cast<std::size_t>(i)], 1e-9 * 210000.0) << i;
  }
}

TEST_F(LayerMatrix, LayerAxesAreTheFibres) {
  // Fibres along x: the x modulus is near the parallel mean, the y one near the serial mean;
  // fibres turned 90 degrees about z give the same matrix turned a quarter about z. The
  // composite's set-up stores it.
  double along[36] = {}, across[36] = {}, v[36] = {}, inv[36], d1 = 0.0, d2 = 0.0;
  composite(0.4, 0.6, 0.0);
  modco_sp3d_(*k_, along, v, inv, d1);
  EXPECT_GT(along[0], 1.2 * along[7]);
  EXPECT_NEAR(d1, 0.4 * 7.8e-9 + 0.6 * 2.7e-9, 1e-22);
  Kesp& k = composite(0.4, 0.6, 90.0);
  modco_sp3d_(k, across, v, inv, d2);
  const std::vector<double> r = about_axis_three(3.141592653589793 / 2);
  rotm_sp_(along, r.data(), 6, 2);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(across[i], along[i], 1e-9 * 210000.0) << i;
  calcin_v3d_(k);
  const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 1));
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) EXPECT_EQ(rec[k.ent.IB4[4] + 6 * i + j], across[i + j * 6]);
  }
}

TEST_F(LayerMatrix, ElementTensorComposesTheLayers) {
  // In the first iteration the element tensor of a serial-parallel point is the layer
  // composition of the set-up, its viscous matrix the set-up's; an extra angle of a quarter
  // turn gives the composition of fibres turned 90 degrees.
  double turned[36] = {}, v[36] = {}, inv[36], density = 0.0;
  composite(0.4, 0.6, 90.0);
  modco_sp3d_(*k_, turned, v, inv, density);
  Kesp& k = composite(0.4, 0.6, 0.0);
  calcin_v3d_(k);
  k.ent.IELEM = 1;
  k.ent.ICARG = k.ent.IINCS = k.ent.IITER = 1;
  k.ent.LPROP = 1;
  const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 1));
  for (const double angle : {0.0, 3.141592653589793 / 2}) {
    SCOPED_TRACE(angle);
    double aux1[36], aux3[36];
    cglobso_v3d_(k, aux1, aux3, 1, 2, 1, angle);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        const double expected = angle == 0.0 ? rec[k.ent.IB4[4] + 6 * i + j] : turned[i + j * 6];
        EXPECT_NEAR(aux1[i + j * 6], expected, 1e-9 * 210000.0) << i << " " << j;
        EXPECT_EQ(aux3[i + j * 6], rec[k.ent.IB4[13] + 6 * i + j]);
      }
    }
  }
}

}  // namespace kesp::test::serial_parallel_test
