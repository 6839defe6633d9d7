// Elastic matrix and mapping tensors of a material; Voigt-form push-forward and pull-back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "constitutive/elastic_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::elastic_test {

// Entry (i, j), from 1, of a 6x6 column-major matrix.
double at6(const double* m, int i, int j) { return m[(i - 1) + (j - 1) * 6]; }

// Tests start from isotropic_material(), change single properties, call modps_v3d_ and then read
// the record through block(). The record is rewritten by the call, so a block copied earlier keeps
// the old values.
class Elastic : public KespRun {
 protected:
  // The default model read; material 1 then set to isotropic data given as orthotropic.
  Kesp& isotropic_material(double e = 210000.0, double nu = 0.3) {
    EXPECT_EQ(run_model(Model().text()), "");
    Kesp& k = *k_;
    // Equal moduli and equal ratios in all directions make the orthotropic input isotropic. The
    // zeros leave the material axes unrotated and the ones make the mapping diagonal neutral;
    // later tests change slots 44 and 45 from this state.
    for (int s : {1, 37, 40}) k.mat.PROPS(1, s) = e;
    for (int s : {2, 36, 38, 39, 41, 42}) k.mat.PROPS(1, s) = nu;
    for (int s : {43, 68, 69, 44, 72, 73}) k.mat.PROPS(1, s) = 0.0;
    for (int s : {45, 46, 47, 48, 70, 71}) k.mat.PROPS(1, s) = 1.0;
    k.ent.KPROP = k.ent.LPROP = k.ent.KLAY = 1;
    k.ent.NTYPE = 6;
    k.ent.NSTR1 = k.ent.NSTRE = 6;
    return k;
  }
  // A record block of 36 words stored row by row, as a column-major matrix.
  std::vector<double> block(const Kesp& k, int after) const {
    const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 2));
    std::vector<double> m(36);
    for (int i = 0; i < 6; ++i) {
      // Row 2, column 3 (i = 1, j = 2) is word after + 8 and goes to m[13]. Mixing up the two
      // orders would transpose the matrix, which shows only when it is not symmetric.
      for (int j = 0; j < 6; ++j) m[static_cast<std::size_t>(i + j * 6)] = rec[after + i * 6 + j];
    }
    return m;
  }
};

TEST_F(Elastic, IsotropicDataGivenAsOrthotropic) {
  Kesp& k = isotropic_material();
  double c[36], ci[36], r[9];
  modps_v3d_(k, c, ci, r);
  // For nu = 0.3 the divisor is 1 - 0.27 - 0.054 = 0.676, so lambda_2mu is about 282692, lambda
  // 121154 and mu 80769; lambda + 2 mu gives the first again.
  const double e = 210000.0, nu = 0.3, d = 1.0 / (1.0 - 3 * nu * nu - 2 * nu * nu * nu);
  const double lambda_2mu = (1 - nu * nu) * e * d, lambda = (nu + nu * nu) * e * d, mu = e / (2 * (1 + nu));
  const std::vector<double> aemx = block(k, k.ent.IB4[2]), asmt = block(k, k.ent.IB4[7]);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      // The Voigt order is 11, 22, 12, 33, 13, 23, so the normal components are 1, 2 and 4, not
      // the first three.
      const bool normal_i = i == 1 || i == 2 || i == 4, normal_j = j == 1 || j == 2 || j == 4;
      const double iso = i == j ? (normal_i ? lambda_2mu : mu) : (normal_i && normal_j ? lambda : 0.0);
      EXPECT_NEAR(at6(c, i, j), iso, 1e-9) << i << j;
      EXPECT_NEAR(at6(aemx.data(), i, j), i == j ? 1.0 : 0.0, 1e-12) << i << j;
      EXPECT_EQ(at6(asmt.data(), i, j), i == j ? 1.0 : 0.0) << i << j;
    }
  }
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], i % 4 == 0 ? 1.0 : 0.0);
  const std::vector<double> inverse_block = block(k, k.ent.IB4[8]);
  // The stored inverse must equal the returned one exactly, as a copy and not a second computation
  // with its own rounding.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(inverse_block[static_cast<std::size_t>(i)], ci[i]);
  const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 2));
  EXPECT_NEAR(rec[0], lambda_2mu, 1e-9);   // C_iso 11
  EXPECT_NEAR(rec[1], lambda, 1e-9);       // C_iso 12
  // The symmetric matrix is stored as its upper triangle, row by row, in 6 + 5 + 4 + 3 + 2 + 1 =
  // 21 words, which makes word 20 the entry 66.
  EXPECT_NEAR(rec[20], mu, 1e-9);          // C_iso 66
  EXPECT_DOUBLE_EQ(k.ent.EEQI, e);
  EXPECT_NEAR(k.ent.GEQI, mu, 1e-9);
  // C times its inverse is the identity.
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      double s = 0.0;
      for (int q = 1; q <= 6; ++q) s += at6(c, i, q) * at6(ci, q, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
    }
  }
}

TEST_F(Elastic, MaterialAxesAndMapping) {
  Kesp& k = isotropic_material();
  k.mat.PROPS(1, 1) = 300000.0;  // E1 along material axis 1
  k.mat.PROPS(1, 37) = 100000.0;
  // 0.3 * 100000 / 300000 = 0.1 keeps nu12 / E1 equal to nu21 / E2, without which the elastic
  // matrix would not be symmetric.
  k.mat.PROPS(1, 36) = 0.1;      // nu21 = nu12 E2 / E1
  double c0[36], ci[36], r[9];
  // The unrotated matrix is kept as the reference for the call at 90 degrees.
  modps_v3d_(k, c0, ci, r);
  k.mat.PROPS(1, 44) = 90.0;
  double c[36];
  modps_v3d_(k, c, ci, r);
  // The cosine of 90 degrees is not exactly zero in floating point, hence a tolerance here. The
  // turn is about axis 3: it swaps 11 with 22 and leaves 33 alone.
  EXPECT_NEAR(r[0], 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(r[1], 1.0);
  EXPECT_NEAR(at6(c, 2, 2), at6(c0, 1, 1), 1e-6);
  EXPECT_NEAR(at6(c, 1, 1), at6(c0, 2, 2), 1e-6);
  EXPECT_NEAR(at6(c, 4, 4), at6(c0, 4, 4), 1e-6);
  EXPECT_DOUBLE_EQ(k.ent.EEQI, 300000.0);

  // A mapping diagonal (2, 1, 1, 1, 1, 1): C_iso AEMX = ASMT C, and ASMT doubles component 11.
  k.mat.PROPS(1, 44) = 0.0;
  k.mat.PROPS(1, 45) = 2.0;
  modps_v3d_(k, c, ci, r);
  const std::vector<double> aemx = block(k, k.ent.IB4[2]), asmt = block(k, k.ent.IB4[7]);
  const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 2));
  double ciso[36];
  int w = 0;
  for (int i = 1; i <= 6; ++i) {
    // Row 1 takes words 0 to 5, row 2 words 6 to 10, and so on to word 20; each word fills both
    // mirrored entries.
    for (int j = i; j <= 6; ++j) ciso[(i - 1) + (j - 1) * 6] = ciso[(j - 1) + (i - 1) * 6] = rec[w++];
  }
  EXPECT_EQ(at6(asmt.data(), 1, 1), 2.0);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      double left = 0.0, right = 0.0;
      for (int q = 1; q <= 6; ++q) {
        left += at6(ciso, i, q) * at6(aemx.data(), q, j);
        right += at6(asmt.data(), i, q) * at6(c, q, j);
      }
      // The relative part suits the large stiffness entries, the absolute part those that should
      // be zero.
      EXPECT_NEAR(left, right, 1e-6 * std::abs(right) + 1e-9) << i << j;
    }
  }
  // Another element type keeps the inverse at zero.
  k.ent.NTYPE = 3;
  modps_v3d_(k, c, ci, r);
  // ci still held the inverse from the call before, so zeros here show that the call clears it.
  for (int i = 0; i < 36; ++i) EXPECT_EQ(ci[i], 0.0);
  for (double v : block(k, k.ent.IB4[8])) EXPECT_EQ(v, 0.0);
}

TEST_F(Elastic, PushForwardAndPullBack) {
  Kesp& k = fresh();
  k.ent.NSTR1 = 6;
  k.ent.NTYPE = 6;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const double general[9] = {1.1, 0.2, -0.1, 0.05, 0.9, 0.3, 0.0, -0.2, 1.2};
  const std::vector<double> v0 = {1, 2, 3, 4, 5, 6};
  std::vector<double> c0(36);
  // Deliberately not symmetric (entry 21 is 0.37, entry 12 is 2.22), so a transposed product or
  // swapped indices cannot go unnoticed.
  for (int i = 0; i < 36; ++i) c0[static_cast<std::size_t>(i)] = 1.0 + i * 0.37 - (i % 5);
  for (int kind = 1; kind <= 4; ++kind) {
    std::vector<double> v = v0;
    pfb_str_v3d_(k, v.data(), identity, kind);
    for (int p = 0; p < 6; ++p) EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(p)], v0[static_cast<std::size_t>(p)]) << kind;
  }
  for (int kind = 1; kind <= 2; ++kind) {
    std::vector<double> c = c0;
    pfb_c_v3d_(k, c.data(), identity, kind);
    EXPECT_EQ(c, c0);
  }
  // The beam twins give the same results.
  std::vector<double> twin = c0, own = c0;
  pfb_c_b3d_(k, twin.data(), general, 1);
  pfb_c_v3d_(k, own.data(), general, 1);
  // Exact equality needs both routines to do the same operations in the same order; a reordered
  // sum in one of them could fail here through rounding alone.
  EXPECT_EQ(twin, own);
  // Kind 1 then kind 2 with the same F gives the input back; so do the stress pairs.
  std::vector<double> c = c0;
  pfb_c_v3d_(k, c.data(), general, 1);
  pfb_c_v3d_(k, c.data(), general, 2);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(c[static_cast<std::size_t>(i)], c0[static_cast<std::size_t>(i)], 1e-12);
  std::vector<double> v = v0;
  pfb_str_v3d_(k, v.data(), general, 1);
  pfb_str_v3d_(k, v.data(), general, 2);
  for (int p = 0; p < 6; ++p) EXPECT_NEAR(v[static_cast<std::size_t>(p)], v0[static_cast<std::size_t>(p)], 1e-13);
  v = v0;
  pfb_str_v3d_(k, v.data(), general, 3);
  pfb_str_v3d_(k, v.data(), general, 4);
  for (int p = 0; p < 6; ++p) EXPECT_NEAR(v[static_cast<std::size_t>(p)], v0[static_cast<std::size_t>(p)], 1e-13);

  // A stretch scales stress (i, j) by li lj and a constitutive entry (ij, kl) by li lj lk ll.
  const double l[3] = {2.0, 3.0, 0.5};
  const double stretch[9] = {2.0, 0, 0, 0, 3.0, 0, 0, 0, 0.5};
  // Index pairs, from 0, of the six Voigt components. Component 3 is the pair (0, 1), so its
  // stress 3 becomes 3 * 2 * 3 = 18. There is no division by the determinant, which is 3 for this
  // stretch.
  const int vi[6] = {0, 1, 0, 2, 0, 1}, vj[6] = {0, 1, 1, 2, 2, 2};
  v = v0;
  pfb_str_v3d_(k, v.data(), stretch, 1);
  for (int p = 0; p < 6; ++p) EXPECT_DOUBLE_EQ(v[static_cast<std::size_t>(p)], v0[static_cast<std::size_t>(p)] * l[vi[p]] * l[vj[p]]);
  c = c0;
  pfb_c_v3d_(k, c.data(), stretch, 1);
  for (int p = 0; p < 6; ++p) {
    for (int q = 0; q < 6; ++q) {
      // For entry (1, 3) the factor is 2 * 2 * 2 * 3 = 24.
      const double f = l[vi[p]] * l[vj[p]] * l[vi[q]] * l[vj[q]];
      EXPECT_NEAR(c[static_cast<std::size_t>(p + q * 6)], c0[static_cast<std::size_t>(p + q * 6)] * f, 1e-12) << p << q;
    }
  }
}

}  // namespace kesp::test::elastic_test
