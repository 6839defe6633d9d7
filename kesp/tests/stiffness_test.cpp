// Element matrices of the 3D solid: initial computations, stiffness (material, geometric,
// released dofs), one-point hexahedra and the mass matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/element_stiffness.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "numerics/kernels.hpp"
#include "solid3d/element_stiffness.hpp"
#include "solid3d/initial_computations.hpp"
#include "solid3d/mass_matrix.hpp"

namespace kesp::test::stiffness_test {

namespace {

// Values in [-1.3, 1.56] from a fixed sequence.
struct Sequence {
  unsigned state;
  double operator()() {
    state = state * 1103515245u + 12345u;
    return static_cast<double>((state >> 8) % 20001u) / 7000.0 - 1.3;
  }
};

// k ready for the point kernels of a small-strain 3D solid of up to 81 dofs (ESTIF 81 x 81);
// d a full symmetric constitutive matrix (no zero blocks).
void prepare_point_kernels(Kesp& k, Sequence& next, double* d) {
  k.mat.ESTIF.allocate({81, 81}, 0.0);
  k.solid.DBMAT.assign(6 * 81, 0.0);
  k.ent.NTYPE = 6;
  k.ent.NSTRE = 6;
  k.ent.LARGE = 0;
  for (int l = 0; l < 6; ++l) {
    for (int q = 0; q <= l; ++q) d[l + 6 * q] = d[q + 6 * l] = next() * (l == q ? 1.0e5 : 3.0e4);
  }
}

}  // namespace

class Stiffness : public KespRun {
 protected:
  static constexpr double kE = 210000.0, kNu = 0.3;

  // The values a stiffness matrix holds before an element adds to it: distinct entries, so an
  // entry written where it should not be, or a sum that loses what stood there, shows.
  static double background(int i, int j) { return 0.01 * i - 0.02 * j; }
  // ESTIF (mevab x mevab) set to the background, with its leading zeroed x zeroed block 0.
  static void fill_stiffness(Kesp& k, int mevab, int zeroed = 0) {
    for (int j = 1; j <= mevab; ++j)
      for (int i = 1; i <= mevab; ++i) k.mat.ESTIF(i, j) = (i <= zeroed && j <= zeroed) ? 0.0 : background(i, j);
  }

  // One 8-node element on nodes 1..8 at the given coordinates; materials and composite as
  // given; the context ready for the first iteration of the first increment.
  Kesp& one_element(const std::string& coordinates, int ngaus = 2, const std::string& composites = "1 CL 1\n1 1.0\n",
                    const std::string& materials = steel_material(1), int nmats = 1) {
    Model m;
    m.sizes = "8 1 1 1 " + std::to_string(nmats) + " 1 1 0 5 0 0 0 0";
    m.elements = "1 1 0 10.0 6 1 8 " + std::to_string(ngaus) + " 1  1 2 3 4 5 6 7 8\n";
    m.coordinates = coordinates;
    m.composites = composites;
    m.materials = materials;
    EXPECT_EQ(run_model(m.text()), "");
    Kesp& k = *k_;
    for (int n = 1; n <= nmats; ++n) {
      for (int s : {43, 68, 69}) k.mat.PROPS(n, s) = 0.0;  // shear moduli from E and nu
    }
    k.ent.ICARG = k.ent.IINCS = k.ent.IITER = k.ent.INDRIG = k.ent.KRESL = 1;
    return k;
  }
  static std::string unit_cube() {
    return "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
  }
  static std::string distorted() {
    return "1 0 0 0\n2 1.2 0.1 0\n3 1.1 0.9 0.2\n4 -0.1 1 0\n5 0.1 0 1\n6 1 -0.2 1.1\n7 1.3 1.2 1\n8 0 1 0.9\n";
  }
  std::vector<double> estif() const {
    std::vector<double> v;
    for (int j = 1; j <= 24; ++j) {
      for (int i = 1; i <= 24; ++i) v.push_back(k_->mat.ESTIF(i, j));
    }
    return v;
  }
  void set_point_stress(int igx, int igy, int igz, const std::vector<double>& s) {
    const std::int64_t row = k_->mat.POS_12(1, igx, igy, igz, 1, 2);
    for (std::size_t i = 0; i < s.size(); ++i) k_->mat.BAS1_V3D.set_word(row, static_cast<int>(i) + 1, s[i]);
  }
};

TEST_F(Stiffness, UnitCubeOfAnIsotropicMaterial) {
  Kesp& k = one_element(unit_cube());
  calcin_v3d_(k);
  rigiv3d_(k, 1, 2);
  const double lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
  EXPECT_NEAR(k.mat.ESTIF(1, 1), (lambda + 2 * mu) / 9 + 2 * mu / 9, 1e-12 * 49358.974358974);
  EXPECT_NEAR(k.mat.ESTIF(1, 1), 49358.974358974, 1e-6);
  for (int i = 1; i <= 24; ++i) {
    double row = 0.0;
    for (int j = 1; j <= 24; ++j) {
      EXPECT_NEAR(k.mat.ESTIF(i, j), k.mat.ESTIF(j, i), 1e-9) << i << " " << j;
      row += k.mat.ESTIF(i, j);
    }
    EXPECT_NEAR(row, 0.0, 1e-9) << i;
  }
  EXPECT_DOUBLE_EQ(k.ent.TVOLU, 1.0);
  EXPECT_DOUBLE_EQ(k.mat.VBAS5(2, 1), 1.0);
  EXPECT_EQ(k.ent.KGASP, 8);
  const std::vector<double> small = estif();

  // Large strains with no displacement and no stress: the same matrix.
  k.ent.LARGE = 1;
  rigiv3d_(k, 1, 2);
  const std::vector<double> large = estif();
  for (std::size_t i = 0; i < small.size(); ++i) EXPECT_NEAR(large[i], small[i], 1e-9);

  // A uniaxial stress adds sigma * integral of Na,x Nb,x to the diagonal blocks only.
  const double sigma = 900.0;
  for (int a = 1; a <= 2; ++a) {
    for (int b = 1; b <= 2; ++b) {
      for (int c = 1; c <= 2; ++c) set_point_stress(a, b, c, {sigma, 0, 0, 0, 0, 0});
    }
  }
  rigiv3d_(k, 1, 2);
  const std::vector<double> stressed = estif();
  auto diff = [&](int i, int j) { return stressed[static_cast<std::size_t>((i - 1) + (j - 1) * 24)] - small[static_cast<std::size_t>((i - 1) + (j - 1) * 24)]; };
  for (int d = 1; d <= 3; ++d) {
    EXPECT_NEAR(diff(d, d), sigma / 9, 1e-9);          // node 1 with itself
    EXPECT_NEAR(diff(d, 3 + d), -sigma / 9, 1e-9);     // node 1 with node 2 (x neighbours)
  }
  EXPECT_NEAR(diff(1, 2), 0.0, 1e-9);
  EXPECT_NEAR(diff(1, 5), 0.0, 1e-9);
}

TEST_F(Stiffness, ReleasedDofHasAZeroRowAndColumn) {
  Kesp& k = one_element(unit_cube());
  calcin_v3d_(k);
  k.mat.VBAS5(k.ent.IB5[4] + 2, 1) = 1.0;  // the element's release switch
  k.mat.IFLIB.allocate({k.ent.NTOTV}, 0);
  k.mat.IFLIB(5) = 1;  // dof 2 of node 2
  rigiv3d_(k, 1, 2);
  for (int j = 1; j <= 24; ++j) {
    EXPECT_EQ(k.mat.ESTIF(5, j), 0.0);
    EXPECT_EQ(k.mat.ESTIF(j, 5), 0.0);
  }
  EXPECT_GT(k.mat.ESTIF(4, 4), 0.0);
}

TEST_F(Stiffness, PointRecordIsUsedWhereTheResidualWritesIt) {
  Kesp& k = one_element(distorted());
  calcin_v3d_(k);
  k.ent.LARGE = 1;
  rigiv3d_(k, 1, 2);
  const std::vector<double> unstressed = estif();
  const double sigma = 500.0;
  set_point_stress(1, 2, 1, {sigma, 0, 0, 0, 0, 0});
  rigiv3d_(k, 1, 2);
  const std::vector<double> stressed = estif();
  // Expected: sigma dV CARTD(1, a) CARTD(1, b) at shape-function coordinates (POSGP(2), POSGP(1), POSGP(1)).
  const double g = 1.0 / std::sqrt(3.0);
  sfr3d_(k, g, -g, -g);
  double xjacm[9], djacb = 0.0, gpcod[3 * 27];
  k.ent.KGASP = 1;
  jacob3d_(k, xjacm, djacb, gpcod);
  for (int a = 1; a <= 8; ++a) {
    for (int b = 1; b <= 8; ++b) {
      const double expected = sigma * djacb * k.mat.CARTD(1, a) * k.mat.CARTD(1, b);
      const std::size_t at = static_cast<std::size_t>((3 * (a - 1)) + 3 * (b - 1) * 24);
      EXPECT_NEAR(stressed[at] - unstressed[at], expected, 1e-9 * std::abs(expected) + 1e-9) << a << " " << b;
    }
  }
}

TEST_F(Stiffness, OnePointHexahedronIntegratesAtItsCentre) {
  const std::string dense = steel_material(1, "2 2 0 1 1 1",
                                           "210000.0 0.3 0.0 2.0 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                                           "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  Kesp& k = one_element(unit_cube(), 1, "1 CL 1\n1 1.0\n", dense);
  calcin_v3d_(k);
  rigiv3d_(k, 1, 2);
  EXPECT_DOUBLE_EQ(k.ent.TVOLU, 1.0);
  EXPECT_EQ(k.ent.KGASP, 1);
  masmatv3d_(k, 1);
  double total = 0.0;
  for (int i = 1; i <= 24; ++i) total += k.mat.EMASA(i, i);
  EXPECT_DOUBLE_EQ(total, 3 * 2.0);
  for (int i = 1; i <= 24; ++i) EXPECT_DOUBLE_EQ(k.mat.EMASA(i, i), 2.0 / 8);
}

TEST_F(Stiffness, LumpedAndConsistentMass) {
  const double rho1 = 3.0, rho2 = 8.0;
  auto with_density = [](int n, double rho) {
    return steel_material(n, "2 2 0 1 1 1",
                          "210000.0 0.3 0.0 " + std::to_string(rho) +
                              " 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  };
  Kesp& k = one_element(unit_cube(), 2, "1 CL 2\n1 0.4 2 0.6\n", with_density(1, rho1) + with_density(2, rho2), 2);
  const double rho = 0.4 * rho1 + 0.6 * rho2;
  masmatv3d_(k, 1);
  for (int i = 1; i <= 24; ++i) {
    for (int j = 1; j <= 24; ++j) EXPECT_NEAR(k.mat.EMASA(i, j), i == j ? rho / 8 : 0.0, 1e-14) << i << " " << j;
  }
  k.ent.IFMAS = 1;
  masmatv3d_(k, 1);
  for (int i = 1; i <= 24; ++i) {
    double row = 0.0;
    for (int j = 1; j <= 24; ++j) {
      row += k.mat.EMASA(i, j);
      EXPECT_DOUBLE_EQ(k.mat.EMASA(i, j), k.mat.EMASA(j, i));
      if ((i - j) % 3 != 0) {
        EXPECT_EQ(k.mat.EMASA(i, j), 0.0);
      }
    }
    EXPECT_NEAR(row, rho / 8, 1e-14);
    EXPECT_NEAR(k.mat.EMASA(i, i), rho / 27, 1e-14);
  }
}

TEST_F(Stiffness, MixtureOfTwoComponents) {
  auto with_modulus = [](int n, const std::string& e) {
    return steel_material(n, "2 2 0 1 1 1",
                          e + " 0.3 0.0 1.0 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  };
  Kesp& k = one_element(unit_cube(), 2, "1 CL 2\n1 0.3 2 0.7\n", with_modulus(1, "210000.0") + with_modulus(2, "70000.0"), 2);
  k.mat.PROPS(2, 37) = k.mat.PROPS(2, 40) = 70000.0;
  calcin_v3d_(k);
  const ENTEROS& e = k.ent;
  const double* mix = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 1));
  const double* d1 = k.mat.BAS4_V3D.record(k.mat.POS_4(1, k.mat.LOCMA(1, 1, 1) + 1));
  const double* d2 = k.mat.BAS4_V3D.record(k.mat.POS_4(1, k.mat.LOCMA(1, 1, 2) + 1));
  for (int w = 1; w <= 36; ++w) {
    EXPECT_DOUBLE_EQ(mix[e.IB4[4] + w - 1], 0.3 * d1[e.IB4[4] + w - 1] + 0.7 * d2[e.IB4[4] + w - 1]) << w;
    EXPECT_EQ(mix[e.IB4[2] + w - 1], 0.0);
    EXPECT_EQ(mix[e.IB4[13] + w - 1], 0.0);
  }
  EXPECT_NEAR(d1[e.IB4[4]], 210000.0 * 0.7 / (1.3 * 0.4), 1e-6);  // (1 - nu) E / ((1 + nu)(1 - 2 nu))
  // The inverse block inverts the mixture.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += mix[e.IB4[4] + 6 * i + q] * mix[e.IB4[8] + 6 * q + j];
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST_F(Stiffness, PlaneLargeStrainMatrix) {
  Kesp& k = fresh();
  k.ent.NNODE = 4;
  k.ent.KGASP = 1;
  k.mat.CARTD.allocate({3, 4}, 0.0);
  k.mat.SHAPEN.allocate({4}, 0.25);
  const double cartd[4][2] = {{-0.5, -0.25}, {0.5, -0.25}, {0.5, 0.25}, {-0.5, 0.25}};
  for (int n = 1; n <= 4; ++n) {
    k.mat.CARTD(1, n) = cartd[n - 1][0];
    k.mat.CARTD(2, n) = cartd[n - 1][1];
  }
  const double f[9] = {1.1, 0.2, 0, 0.3, 0.9, 0, 0, 0, 1.05};  // column-major
  for (int i = 0; i < 9; ++i) k.solid.FGRAD[i] = f[i];
  const double gpcod[2] = {2.0, 0.5};
  for (int type : {3, 5}) {
    k.ent.NTYPE = type;
    std::vector<double> b(4 * 8, -1.0);
    bmatril_(k, b.data(), 4, gpcod, k.solid.FGRAD);
    for (int n = 0; n < 4; ++n) {
      const double a1 = cartd[n][0], a2 = cartd[n][1];
      const double* c1 = &b[static_cast<std::size_t>(8 * n)];
      const double* c2 = c1 + 4;
      EXPECT_DOUBLE_EQ(c1[0], 1.1 * a1);
      EXPECT_DOUBLE_EQ(c1[1], 0.3 * a2);
      EXPECT_DOUBLE_EQ(c1[2], 1.1 * a2 + 0.3 * a1);
      EXPECT_DOUBLE_EQ(c2[0], 0.2 * a1);
      EXPECT_DOUBLE_EQ(c2[1], 0.9 * a2);
      EXPECT_DOUBLE_EQ(c2[2], 0.2 * a2 + 0.9 * a1);
      EXPECT_DOUBLE_EQ(c1[3], type == 5 ? 0.25 / 2.0 * 1.05 : -1.0);  // hoop row only when axisymmetric
      EXPECT_DOUBLE_EQ(c2[3], type == 5 ? 0.0 : -1.0);
    }
  }
}

// The material stiffness of elements of 8, 10, 20 and 27 nodes, over a matrix that already holds
// values: ESTIF gains dvolu B^T D B with every sum taken over the strains in order, as the plain
// loops below take it, bit for bit, in both lane widths; entries beyond the element's dofs stay
// as they were.
TEST_F(Stiffness, MaterialStiffnessOfEveryElementSize) {
  Kesp& k = fresh();
  const int mevab = 81;
  Sequence next{7u};
  double d[36];
  prepare_point_kernels(k, next, d);
  const double dvolu = 0.3712;
  for (const int nevab : {24, 30, 60, 81}) {
    SCOPED_TRACE("NEVAB " + std::to_string(nevab));
    k.ent.NEVAB = nevab;
    std::vector<double> b(static_cast<std::size_t>(6 * mevab));
    for (double& v : b) v = next();
    fill_stiffness(k, mevab);
    kmatri_v3d_(k, b.data(), dvolu, d, nullptr);
    std::vector<double> db(static_cast<std::size_t>(6 * nevab));
    for (int j = 0; j < nevab; ++j) {
      for (int l = 0; l < 6; ++l) {
        double s = 0.0;
        for (int q = 0; q < 6; ++q) s += d[l + 6 * q] * b[static_cast<std::size_t>(q + 6 * j)];
        db[static_cast<std::size_t>(l + 6 * j)] = s;
        ASSERT_EQ(k.solid.DBMAT[static_cast<std::size_t>(l + 6 * j)], s) << l << " " << j;
      }
    }
    for (int j = 0; j < mevab; ++j) {
      for (int i = 0; i < mevab; ++i) {
        double expected = background(i + 1, j + 1);
        if (i < nevab && j < nevab) {
          double s = 0.0;
          for (int q = 0; q < 6; ++q) s += b[static_cast<std::size_t>(q + 6 * i)] * db[static_cast<std::size_t>(q + 6 * j)];
          expected += dvolu * s;
        }
        ASSERT_EQ(k.mat.ESTIF(i + 1, j + 1), expected) << i + 1 << " " << j + 1;
      }
    }
    // The two-lane variant adds the same bits.
    const std::vector<double> once(k.mat.ESTIF.data(), k.mat.ESTIF.data() + k.mat.ESTIF.size());
    fill_stiffness(k, mevab);
    add_material_stiffness_v3d(k, b.data(), db.data(), dvolu, false);
    ASSERT_EQ(std::vector<double>(k.mat.ESTIF.data(), k.mat.ESTIF.data() + k.mat.ESTIF.size()), once);
  }
}

// The small-strain path of a solid (three entries per column of B) gives ESTIF the bits of the
// full product B^T D B summed point by point, for every element size, a matrix D without zero
// blocks, a released (zero) column, and both lane widths; entries beyond the element's dofs stay.
TEST_F(Stiffness, SmallStrainStiffnessEqualsTheFullProduct) {
  Kesp& k = fresh();
  const int mevab = 81;
  Sequence next{11u};
  double d[36];
  prepare_point_kernels(k, next, d);
  for (const int nnode : {8, 10, 20, 27}) {
    const int nevab = 3 * nnode;
    k.ent.NEVAB = nevab;
    // Three points; B of the small-strain pattern from node gradients a, column 4 released.
    std::vector<std::vector<double>> bs;
    for (int g = 0; g < 3; ++g) {
      std::vector<double> b(static_cast<std::size_t>(6 * mevab), 0.0);
      for (int n = 0; n < nnode; ++n) {
        const double a1 = next(), a2 = next(), a3 = next();
        double* c = &b[static_cast<std::size_t>(18 * n)];
        c[0] = a1, c[2] = a2, c[4] = a3;
        c[6 + 1] = a2, c[6 + 2] = a1, c[6 + 5] = a3;
        c[12 + 3] = a3, c[12 + 4] = a1, c[12 + 5] = a2;
      }
      std::fill(b.begin() + 6 * 4, b.begin() + 6 * 5, 0.0);
      bs.push_back(b);
    }
    const double dvolu[3] = {0.3712, 0.125, 2.5e-3};
    fill_stiffness(k, mevab, nevab);
    for (int g = 0; g < 3; ++g) kmatri_v3d_(k, bs[static_cast<std::size_t>(g)].data(), dvolu[g], d, nullptr);
    const std::vector<double> full(k.mat.ESTIF.data(), k.mat.ESTIF.data() + k.mat.ESTIF.size());
    for (const bool wide : {true, false}) {
      SCOPED_TRACE("nodes " + std::to_string(nnode) + (wide ? ", wide" : ", two lanes"));
      fill_stiffness(k, mevab, nevab);
      clear_small_strain_stiffness_v3d(k);
      for (int g = 0; g < 3; ++g) {
        add_small_strain_stiffness_v3d(k, bs[static_cast<std::size_t>(g)].data(), dvolu[g], d, wide);
      }
      flush_small_strain_stiffness_v3d(k);
      for (int j = 1; j <= mevab; ++j) {
        for (int i = 1; i <= mevab; ++i) {
          ASSERT_EQ(k.mat.ESTIF(i, j), full[static_cast<std::size_t>(i - 1 + mevab * (j - 1))]) << i << " " << j;
        }
      }
      EXPECT_NE(k.mat.ESTIF(1, 2), 0.0);
      EXPECT_EQ(k.mat.ESTIF(5, 7), 0.0);  // the released column
    }
  }
}

}  // namespace kesp::test::stiffness_test
