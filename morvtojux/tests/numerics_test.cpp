// The numeric layer of the Gauss-point routines on worked examples.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "gauss/numerics.hpp"

namespace numerics_test {

namespace {

using namespace morvtojux;

// Feeds the Gauss-point routines small inputs with known answers, from shape tables and Jacobians
// to strains, rotations and the smoothing of point values to nodes. The Jacobian checks and
// several smoothing checks use tables that SHAPES filled just before, so the node and point counts
// must agree between the calls. Arrays are flat, and in the shape tables the node index runs
// fastest. A false result means that no usable values were produced.
TEST(Numerics, ShapeFunctionsAndRules) {
  double shape[27 * 9], deriv[27 * 3 * 9], pos[3 * 9], w[9];
  ASSERT_TRUE(SHAPES(4, 4, shape, deriv, pos, w, 2));
  // At the point x = y = -1/sqrt 3 the nearest node gets (1 + 1/sqrt 3)^2 / 4 = 0.622, its two
  // neighbours (1 - 1/3) / 4 = 0.1667 and the far node (1 - 1/sqrt 3)^2 / 4 = 0.0447.
  const double first[4] = {0.622008467928146, 0.166666666666667, 0.044658198738520, 0.166666666666667};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(shape[i], first[i], 1e-15) << i;
  ASSERT_TRUE(SHAPES(8, 9, shape, deriv, pos, w, 2));
  // Products of the three-point weights 5/9, 8/9, 5/9: 25/81 at a corner, 40/81 at a mid-side,
  // 64/81 at the centre. They add up to 4, the area of the reference square of side 2.
  const double nine[9] = {25, 40, 25, 40, 64, 40, 25, 40, 25};
  double sum = 0.0;
  for (int g = 0; g < 9; ++g) {
    EXPECT_NEAR(w[g], nine[g] / 81.0, 1e-15) << g;
    sum += w[g];
  }
  EXPECT_NEAR(sum, 4.0, 1e-14);
  // Shape functions sum to 1 and their derivatives to 0 at every point of every shape.
  struct Shape {
    int ndime, nnode, ngaus;
  };
  for (Shape s : {Shape{2, 4, 4}, Shape{2, 8, 9}, Shape{2, 3, 3}, Shape{2, 6, 3}, Shape{3, 4, 1}, Shape{3, 6, 6},
                  Shape{3, 8, 8}, Shape{3, 8, 4}}) {
    ASSERT_TRUE(SHAPES(s.nnode, s.ngaus, shape, deriv, pos, w, s.ndime)) << s.nnode;
    for (int g = 0; g < s.ngaus; ++g) {
      double n = 0.0, d[3] = {};
      for (int i = 0; i < s.nnode; ++i) {
        n += shape[g * s.nnode + i];
        // For each point the table holds one row of nodes per direction, so direction k of point g
        // starts at (g * ndime + k) * nnode.
        for (int k = 0; k < s.ndime; ++k) d[k] += deriv[(g * s.ndime + k) * s.nnode + i];
      }
      EXPECT_NEAR(n, 1.0, 1e-14) << s.nnode << " point " << g;
      for (int k = 0; k < s.ndime; ++k) EXPECT_NEAR(d[k], 0.0, 1e-14) << s.nnode << " point " << g;
    }
  }
  EXPECT_FALSE(SHAPES(8, 5, shape, deriv, pos, w, 3));  // no rule of five points
  EXPECT_FALSE(SHAPES(5, 1, shape, deriv, pos, w, 2));  // no shape of five nodes
}

TEST(Numerics, JacobianOfTheSquare) {
  double shape[4], deriv[8], pos[2], w[1];
  ASSERT_TRUE(SHAPES(4, 1, shape, deriv, pos, w, 2));
  const double square[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  double cartd[8];
  // The square is the reference element itself, so the determinant is exactly 1 and the x, y
  // derivatives equal the natural ones.
  EXPECT_EQ(JACOB3(cartd, deriv, square, 4), 1.0);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cartd[k], deriv[k]);
  const double flat[8] = {0, 0, 1, 0, 2, 0, 3, 0};  // no area: derivatives stay finite
  // All nodes lie on y = 0, so the determinant is 0 and the derivatives come back as 0, not as the
  // result of a division by it.
  EXPECT_EQ(JACOB3(cartd, deriv, flat, 4), 0.0);
  for (double c : cartd) EXPECT_EQ(c, 0.0);
  double d3[24], s3[8], p3[3], w3[1];
  ASSERT_TRUE(SHAPES(8, 1, s3, d3, p3, w3, 3));
  const double cube[24] = {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0, 0, 0, 2, 2, 0, 2, 2, 2, 2, 0, 2, 2};
  double c3[24];
  // Side 2 is also the reference length, so the determinant stays 1 although the cube does not lie
  // around the origin.
  EXPECT_NEAR(JACOB5(c3, d3, cube, 8), 1.0, 1e-15);
  EXPECT_NEAR(c3[1], 0.125, 1e-15);  // dN2/dx of the cube of side 2 at its centre
}

TEST(Numerics, LogarithmicStrains) {
  double cosa = 0.0, sina = 0.0, e2[2];
  double c[3] = {1, 1, 0};
  // Equal eigenvalues leave the principal direction open; the routine settles on cosine 1 and sine
  // 0.
  LGST2D(c, cosa, sina, e2, nullptr);
  EXPECT_EQ(e2[0], 0.0);
  EXPECT_EQ(e2[1], 0.0);
  EXPECT_EQ(cosa, 1.0);
  EXPECT_EQ(sina, 0.0);
  // The input array is overwritten: c[0] was 1 and is now 0, so a caller that still needs the
  // tensor must keep a copy.
  EXPECT_EQ(c[0], 0.0);
  double d[3] = {4, 1, 0};
  LGST2D(d, cosa, sina, e2, nullptr);
  // The strain is half the logarithm of the eigenvalue: 0.5 ln 4 = ln 2.
  EXPECT_NEAR(e2[0], std::log(2.0), 1e-15);
  EXPECT_NEAR(e2[1], 0.0, 1e-15);
  EXPECT_EQ(cosa, 1.0);
  EXPECT_EQ(sina, 0.0);
  std::ostringstream out;
  double bad[3] = {1, -2, 0};
  LGST2D(bad, cosa, sina, e2, &out);
  EXPECT_EQ(out.str(), "Negative eigenvalue found    -0.2000E+01\n");
  // 0.006737947 is about e^-5, so a negative eigenvalue gives a strain near -5 where its logarithm
  // would give NaN.
  EXPECT_NEAR(e2[1], std::log(0.006737947), 1e-15);

  double e3[3];
  const double diag[6] = {1, 4, 9, 0, 0, 0};
  LGST3D(diag, e3, nullptr);
  // For this diagonal tensor the strains keep the order of the diagonal: half of ln 1, ln 4 and ln
  // 9.
  EXPECT_EQ(e3[0], 0.0);
  EXPECT_NEAR(e3[1], std::log(2.0), 1e-15);
  EXPECT_NEAR(e3[2], std::log(3.0), 1e-15);
  std::ostringstream msg;
  const double negative[6] = {-0.5, 1, 1, 0, 0, 0};
  LGST3D(negative, e3, &msg);
  EXPECT_EQ(msg.str(), "Negative eigenvalue found    -0.5000E+00\n");
  EXPECT_NEAR(e3[0], -5.0, 1e-6);
  const double sheared[6] = {2, 2, 2, 1e-9, 0, 0};  // nearly equal eigenvalues stay finite
  LGST3D(sheared, e3, nullptr);
  for (double e : e3) EXPECT_NEAR(e, std::log(std::sqrt(2.0)), 1e-8);
  // The shear term 1 couples 3 with 2: sum 5 and determinant 3 * 2 - 1 = 5 give about 3.618 and
  // 1.382, while the other 2 stays as it is.
  const double general[6] = {3, 2, 2, 1, 0, 0};  // eigenvalues (5 + sqrt 5)/2, 2, (5 - sqrt 5)/2
  LGST3D(general, e3, nullptr);
  EXPECT_NEAR(e3[0], 0.5 * std::log((5.0 + std::sqrt(5.0)) / 2.0), 1e-12);
  EXPECT_NEAR(e3[1], 0.5 * std::log(2.0), 1e-12);
  EXPECT_NEAR(e3[2], 0.5 * std::log((5.0 - std::sqrt(5.0)) / 2.0), 1e-12);
}

TEST(Numerics, RotationAndTetrahedronSpreading) {
  double r[9];
  INROTM(0, 0, 0, r);
  // Entries 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(r[k], k % 4 == 0 ? 1.0 : 0.0);
  INROTM(std::acos(-1.0) / 2, 0, 0, r);
  const double z90[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // column-major
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(r[k], z90[k], 1e-15) << k;

  const double t[4] = {1, 2, 3, 4};
  double h[48] = {};
  TR4TO8(t, 1, h, 1, 1);
  // Each corner has six slots in h, hence the step of 6 below. Each of the four values fills two
  // corners, the last value first.
  const double corners[8] = {4, 4, 3, 3, 2, 2, 1, 1};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(h[c * 6], corners[c]) << c + 1;
  const double floor = 2.5;
  TR4TO8(t, 1, h, 1, 1, &floor);
  // The floor of 2.5 lifts corners 6 and 8, while corners 5 and 7 keep 2 and 1 although they lie
  // below it.
  const double floored[8] = {4, 4, 3, 3, 2, 2.5, 1, 2.5};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(h[c * 6], floored[c]) << c + 1;
}

TEST(Numerics, Smoothing) {
  // Consistent matrix of the triangle of area 0.5: 18 on the diagonal, -6 elsewhere.
  double minv[16];
  const double w3[3] = {1.0 / 6, 1.0 / 6, 1.0 / 6};
  // Each point is the middle of a side. The matrix then has 2 * (1/6) * 0.25 = 1/12 on the
  // diagonal and 1/24 elsewhere, whose inverse has 18 and -6.
  const double s3[9] = {0.5, 0.5, 0, 0, 0.5, 0.5, 0.5, 0, 0.5};
  ASSERT_TRUE(SMOM06(3, minv, w3, s3, 3));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(minv[j * 3 + i], i == j ? 18.0 : -6.0, 1e-12);

  // Unit square, four points of weight 1 x det J 0.25: constants are kept by both
  // projections and the element weight is 1.
  double shape[16], deriv[32], pos[8], w[4];
  ASSERT_TRUE(SHAPES(4, 4, shape, deriv, pos, w, 2));
  const double wg[4] = {0.25, 0.25, 0.25, 0.25};
  const double valg[8] = {3, -1, 3, -1, 3, -1, 3, -1};
  double valn[8], volinv = 0.0;
  ASSERT_TRUE(SMOT05(4, 2, wg, valg, valn, shape, volinv, 4));
  // volinv is one over the sum of the weights: 1 / (4 * 0.25) here, and 1 / 2 in the one-point
  // case below.
  EXPECT_EQ(volinv, 1.0);
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(valn[2 * j], 3.0, 1e-14);
    EXPECT_NEAR(valn[2 * j + 1], -1.0, 1e-14);
  }
  ASSERT_TRUE(SMOT06(4, 2, wg, valg, valn, shape, volinv, 4));
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(valn[2 * j], 3.0, 1e-12);
  // A field linear in x is reproduced by the consistent projection.
  double lin[4];
  // The points lie at x = -0.577 and 0.577 and hold 0.423 and 1.577; the projection must extend
  // them to 0 and 2 at the nodes.
  for (int g = 0; g < 4; ++g) lin[g] = 1.0 + pos[2 * g];
  ASSERT_TRUE(SMOT06(4, 1, wg, lin, valn, shape, volinv, 4));
  const double xs[4] = {-1, 1, 1, -1};
  for (int j = 0; j < 4; ++j) EXPECT_NEAR(valn[j], 1.0 + xs[j], 1e-12);
  // One point: every node takes its values.
  const double one_w[1] = {2.0}, one_shape[3] = {1.0 / 3, 1.0 / 3, 1.0 / 3}, one_val[2] = {5, 7};
  ASSERT_TRUE(SMOT05(1, 2, one_w, one_val, valn, one_shape, volinv, 3));
  for (int j = 0; j < 3; ++j) {
    EXPECT_NEAR(valn[2 * j], 5.0, 1e-14);
    EXPECT_NEAR(valn[2 * j + 1], 7.0, 1e-14);
  }
  EXPECT_EQ(volinv, 0.5);
  // Identity table: nodal values are the point values.
  const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, vals[3] = {4, 5, 6}, ones[3] = {1, 1, 1};
  ASSERT_TRUE(SMOT08(3, 1, 3, ones, vals, valn, id, volinv));
  for (int j = 0; j < 3; ++j) EXPECT_EQ(valn[j], vals[j]);
  // No size, or a singular matrix: no values.
  const double zero[4] = {0, 0, 0, 0};
  // Zero weights add up to no size and a zero matrix, which must be reported and not divided by.
  EXPECT_FALSE(SMOT06(4, 1, zero, lin, valn, shape, volinv, 4));
  EXPECT_FALSE(SMOT08(3, 1, 3, zero, vals, valn, id, volinv));
  // Product with a transpose.
  const double a[4] = {1, 2, 3, 4}, b[4] = {5, 6, 7, 8};  // A = [1 3; 2 4], B = [5 7; 6 8]
  double c[4];
  // Computes A times B transposed, stored by columns: c[0] = 1 * 5 + 3 * 7 = 26, where plain A
  // times B would give 1 * 5 + 3 * 6 = 23.
  PROMA2(c, a, b, 2, 2, 2);
  EXPECT_EQ(c[0], 1 * 5 + 3 * 7);
  EXPECT_EQ(c[1], 2 * 5 + 4 * 7);
  EXPECT_EQ(c[2], 1 * 6 + 3 * 8);
  EXPECT_EQ(c[3], 2 * 6 + 4 * 8);
}

}  // namespace

}  // namespace numerics_test
