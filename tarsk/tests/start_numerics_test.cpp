// Numeric and shape-function utilities on worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <numeric>
#include <sstream>

#include "numerics/assembly.hpp"
#include "numerics/clock_dates.hpp"
#include "numerics/shape_functions.hpp"
#include "numerics/tensors_geometry.hpp"
#include "numerics/vector_matrix.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::start_numerics_test {
namespace {

// Checks the rules of GAUSSQ by properties that hold for any Gauss rule on [-1, 1], so the tables
// needn't be repeated here. Points must ascend and mirror each other, weights must add up to the
// interval length 2, and a high even power must be integrated exactly. The two-point rule is then
// compared digit for digit.
TEST(StartGauss, RulesAreSymmetricAndIntegratePolynomials) {
  std::ostringstream con;
  for (int n = 1; n <= 7; ++n) {
    double p[7], w[7];
    GAUSSQ(n, p, w, con);
    double wsum = 0.0;
    for (int i = 0; i < n; ++i) {
      // For odd n the middle point is compared with its own negative, which forces it to 0.
      EXPECT_DOUBLE_EQ(p[i], -p[n - 1 - i]) << n;
      if (i > 0) {
        EXPECT_LT(p[i - 1], p[i]);
      }
      wsum += w[i];
    }
    EXPECT_NEAR(wsum, 2.0, 1e-14) << n;
    // An n-point rule integrates x^(2n-2) exactly: 2 / (2n - 1).
    double s = 0.0;
    // For n = 3 this sums w x^4 and expects 2 / 5. For n = 1 the power is 0, and pow(0, 0) is 1,
    // so the sum is the single weight 2.
    for (int i = 0; i < n; ++i) s += w[i] * std::pow(p[i], 2 * n - 2);
    EXPECT_NEAR(s, 2.0 / (2 * n - 1), 1e-13) << n;
  }
  double p[2], w[2];
  GAUSSQ(2, p, w, con);
  EXPECT_EQ(p[0], -0.577350269189626);
  EXPECT_EQ(p[1], 0.577350269189626);
  EXPECT_EQ(w[0], 1.0);
  EXPECT_TRUE(con.str().empty());
}

TEST(StartGauss, InvalidCountStopsWithMessage) {
  for (int n : {0, 8}) {
    std::ostringstream con;
    double p[8], w[8];
    EXPECT_THROW(GAUSSQ(n, p, w, con), veldran::FatalStop);
    std::ostringstream want;
    // Both counts have one digit and get a blank in front, which fills a field of two columns.
    want << "\n\n" << (n < 10 ? " " : "") << n << " integrations points is not a valid number!\n";
    EXPECT_EQ(con.str(), want.str());
  }
}

// Partition of unity, Kronecker property at the nodes and derivative sums of every family.
struct ShapeCase {
  // More than a label: eval() picks the routine for 2-D cases by this text, so renaming a "shape3"
  // case sends it to SHQUAD.
  const char* name;
  int nnode;
  int ndim;
  // Listed in the node numbering of the routine under test. Any other order breaks the check that
  // function n is 1 at node n.
  std::vector<std::array<double, 3>> nodes;
};

// Brings the four routines to one call. SHWEDG takes shape before deriv, the others deriv before
// shape; both are double pointers, so the compiler accepts a swap. Derivatives come back as
// deriv[n + nnode * j], for node n and direction j.
void eval(const ShapeCase& c, const std::array<double, 3>& x, double* shape, double* deriv) {
  if (c.ndim == 2) {
    if (std::string(c.name) == "shape3-tri" || std::string(c.name) == "shape3-quad")
      SHAPE3(deriv, shape, x[0], x[1], c.nnode);
    else
      SHQUAD(c.nnode, deriv, shape, x[0], x[1]);
  } else if (c.nnode == 6) {
    SHWEDG(6, shape, deriv, x[0], x[1], x[2]);
  } else {
    SHAPE5(deriv, shape, x[0], x[1], x[2], c.nnode);
  }
}

TEST(StartShape, NodalValuesUnityAndDerivatives) {
  const std::vector<ShapeCase> cases = {
      {"shape3-quad", 4, 2, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}},
      {"shape3-tri", 3, 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
      {"shquad8",
       8,
       2,
       {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
      {"shquad9",
       9,
       2,
       {{-1, -1, 0},
        {1, -1, 0},
        {1, 1, 0},
        {-1, 1, 0},
        {0, -1, 0},
        {1, 0, 0},
        {0, 1, 0},
        {-1, 0, 0},
        {0, 0, 0}}},
      {"tetra", 4, 3, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
      {"hexa",
       8,
       3,
       {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}},
      {"wedge", 6, 3, {{0, 0, -1}, {1, 0, -1}, {0, 1, -1}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
  };
  for (const auto& c : cases) {
    // Room for nine nodes in three directions, enough for the largest cases: 9 * 2 = 18 and 8 * 3
    // = 24 derivatives.
    double shape[9], deriv[27];
    for (int m = 0; m < c.nnode; ++m) {
      eval(c, c.nodes[m], shape, deriv);
      for (int n = 0; n < c.nnode; ++n)
        EXPECT_NEAR(shape[n], n == m ? 1.0 : 0.0, 1e-14) << c.name << " node " << m;
    }
    // At an interior point: sum N = 1, sum dN = 0, and a linear field x is reproduced.
    const std::array<double, 3> x = {0.2, 0.3, c.ndim == 3 ? 0.1 : 0.0};
    // The point must lie inside all the shapes at once: 0.2 + 0.3 is below 1 for the triangle and
    // the wedge, and 0.2 + 0.3 + 0.1 is below 1 for the tetrahedron.
    eval(c, x, shape, deriv);
    double sum = 0.0, fs = 0.0, dfs = 0.0;
    std::vector<double> dsum(c.ndim, 0.0);
    for (int n = 0; n < c.nnode; ++n) {
      sum += shape[n];
      fs += shape[n] * c.nodes[n][0];
      // Uses the first nnode derivatives, those in direction 0. The derivative of the field x
      // along x must be 1.
      dfs += deriv[n] * c.nodes[n][0];
      for (int j = 0; j < c.ndim; ++j) dsum[j] += deriv[n + c.nnode * j];
    }
    EXPECT_NEAR(sum, 1.0, 1e-14) << c.name;
    EXPECT_NEAR(fs, x[0], 1e-14) << c.name;
    EXPECT_NEAR(dfs, 1.0, 1e-14) << c.name;
    for (int j = 0; j < c.ndim; ++j) EXPECT_NEAR(dsum[j], 0.0, 1e-14) << c.name;
    // Derivatives against central differences.
    const double h = 1e-6;
    // With a step of 1e-6 the truncation error is near 1e-12 and rounding near 1e-10, both well
    // under the tolerance 1e-8. The derivatives of the shifted points go to dd, so deriv keeps
    // those of the centre.
    for (int j = 0; j < c.ndim; ++j) {
      double sp[9], sm[9], dd[27];
      auto xp = x, xm = x;
      xp[j] += h;
      xm[j] -= h;
      eval(c, xp, sp, dd);
      eval(c, xm, sm, dd);
      for (int n = 0; n < c.nnode; ++n)
        EXPECT_NEAR(deriv[n + c.nnode * j], (sp[n] - sm[n]) / (2 * h), 1e-8) << c.name << n << j;
    }
  }
}

TEST(StartShape, UnsupportedNodeCountLeavesArraysUntouched) {
  double shape[9], deriv[18];
  // The value 7 marks the arrays. If SHQUAD wrote anything for the unsupported count 6, the first
  // shape value or the last derivative would probably no longer be 7.
  std::fill(shape, shape + 9, 7.0);
  std::fill(deriv, deriv + 18, 7.0);
  SHQUAD(6, deriv, shape, 0.1, 0.2);
  EXPECT_EQ(shape[0], 7.0);
  EXPECT_EQ(deriv[17], 7.0);
}

TEST(StartJacobian, CartesianDerivativesAndNegativeVolume) {
  double shape[8], deriv[24], cartd[24], djacb;
  SHAPE5(deriv, shape, 0.1, -0.2, 0.3, 8);
  // Hexahedron of sides 2, 4, 6 centred at the origin: J = diag(1, 2, 3).
  const double sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
  const double sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
  const double sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  double elcod[24];
  for (int n = 0; n < 8; ++n) {
    // Coordinates are stored node by node, x, y, z together, whereas derivatives are stored
    // direction by direction. Half the sides are 1, 2 and 3, so the determinant is 1 * 2 * 3 = 6
    // at any point of the box.
    elcod[3 * n] = sx[n];
    elcod[3 * n + 1] = 2 * sy[n];
    elcod[3 * n + 2] = 3 * sz[n];
  }
  int ierr = 0;
  std::ostringstream con, lst;
  JACOB5(cartd, deriv, djacb, elcod, 8, 12, ierr, con, &lst);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(djacb, 6.0);
  for (int n = 0; n < 8; ++n) {
    EXPECT_DOUBLE_EQ(cartd[n], deriv[n]);
    EXPECT_DOUBLE_EQ(cartd[n + 8], deriv[n + 8] / 2);
    EXPECT_DOUBLE_EQ(cartd[n + 16], deriv[n + 16] / 3);
  }
  // Mirror z: negative volume, the block goes to console and listing, IERR = 1.
  for (int n = 0; n < 8; ++n) elcod[3 * n + 2] = -elcod[3 * n + 2];
  // The determinant is now -6. The first call wrote nothing to con, as the heading found at
  // position 0 confirms below.
  JACOB5(cartd, deriv, djacb, elcod, 8, 12, ierr, con, &lst);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(con.str(), lst.str());
  const std::string s = con.str();
  EXPECT_EQ(s.rfind("\n\n PROGRAM halted in SUBROUTINE jacob5\n", 0), 0u);
  EXPECT_NE(s.find("           zero or negative volume\n"), std::string::npos);
  EXPECT_NE(s.find("           element number    12\n\n\n     coordinates of element nodes\n"),
            std::string::npos);
  // Node 1 is (-1, -2, 3) after mirroring. The numbers fill fixed-width columns, so a minus sign
  // touches the field before it.
  EXPECT_NE(s.find("        1-0.10000000E+01-0.20000000E+01 0.30000000E+01\n"), std::string::npos);
}

// Random symmetric matrices from given eigenvalues and a rotation.
void rotated(const double lam[3], double ax, double ay, double az, double a[9], double r[9]) {
  const double cx = std::cos(ax), sx = std::sin(ax), cy = std::cos(ay), sy = std::sin(ay),
               cz = std::cos(az), sz = std::sin(az);
  const double rx[9] = {1, 0, 0, 0, cx, sx, 0, -sx, cx};
  const double ry[9] = {cy, 0, -sy, 0, 1, 0, sy, 0, cy};
  const double rz[9] = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
  double t[9];
  // Matrices are stored by columns and the result is the first argument. This builds R = Rz Ry Rx,
  // then A = R D R^T, so column k of r is an eigenvector for lam[k].
  MATAB(t, rz, ry, 3, 3, 3);
  MATAB(r, t, rx, 3, 3, 3);
  double d[9] = {lam[0], 0, 0, 0, lam[1], 0, 0, 0, lam[2]};
  MATAB(t, r, d, 3, 3, 3);
  MATABT(a, t, r, 3, 3, 3);
}

void check_eigen(const double a0[9], const double a[9], const double v[9], const double lam[3]) {
  // The closed form uses single-precision phase constants: values agree to about 1e-7.
  const double scale = std::max({std::fabs(lam[0]), std::fabs(lam[1]), std::fabs(lam[2])});
  // EIGSY3 replaces its matrix by the eigenvalues on the diagonal, at 0, 4 and 8, so the original
  // a0 is needed for the residual A v - lam v. Testing the residual, and not the vectors
  // themselves, leaves the sign free and accepts any basis for a double eigenvalue.
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(a[4 * k], lam[k], 1e-6 * scale);
    double len = 0;
    for (int i = 0; i < 3; ++i) len += v[i + 3 * k] * v[i + 3 * k];
    EXPECT_NEAR(len, 1.0, 1e-12);
    for (int i = 0; i < 3; ++i) {
      double av = 0;
      for (int j = 0; j < 3; ++j) av += a0[i + 3 * j] * v[j + 3 * k];
      EXPECT_NEAR(av, lam[k] * v[i + 3 * k], 1e-6 * scale) << "vector " << k;
    }
  }
}

TEST(StartEigen, DistinctAndDoubleEigenvalues) {
  struct Case {
    double lam[3];
    double ax, ay, az;
  };
  // Eigenvalues are in descending order, the order check_eigen expects back. The rows put the
  // double value above or below the single one, with and without rotation, and include negative
  // and large values.
  const Case cases[] = {
      {{3, 2, 1}, 0, 0, 0},          {{3, 2, 1}, 0.3, -0.7, 1.1}, {{4, 1, 1}, 0.4, 0.2, -0.9},
      {{5, 5, -2}, 0.8, 0.1, 0.35}, {{4, 1, 1}, 0, 0, 0},        {{-1, -1, -7}, 1.3, 0.5, 0.2},
      {{1e6, 2.5e5, 2.5e5}, 0.1, 0.9, 0.4}, {{3, 3, 2}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double a[9], r[9], a0[9], v[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    rotated(c.lam, c.ax, c.ay, c.az, a, r);
    std::copy(a, a + 9, a0);
    EIGSY3(3, a, v);
    check_eigen(a0, a, v, c.lam);
  }
}

TEST(StartEigen, EqualEigenvaluesAndSenseContinuity) {
  double a[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
  double v[9] = {0.6, 0.8, 0, 0, 0, 1, 0.8, -0.6, 0};
  const double v0[9] = {0.6, 0.8, 0, 0, 0, 1, 0.8, -0.6, 0};
  // For a multiple of the identity any orthonormal basis will do, so the vectors passed in must
  // come back bit for bit.
  EIGSY3(3, a, v);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], v0[i]);
  // A previous vector pointing the other way reverses the new one.
  double b[9] = {3, 0, 0, 0, 2, 0, 0, 0, 1};
  // The vectors are input as well as output. The first two point backwards here, and the result
  // must keep that sense so that directions don't flip from one call to the next.
  double w[9] = {-1, 0, 0, 0, -1, 0, 0, 0, 1};
  EIGSY3(3, b, w);
  EXPECT_NEAR(w[0], -1.0, 1e-12);
  EXPECT_NEAR(w[4], -1.0, 1e-12);
  EXPECT_NEAR(w[8], 1.0, 1e-12);
  EXPECT_NEAR(b[0], 3.0, 1e-6);
  EXPECT_NEAR(b[8], 1.0, 1e-6);
}

TEST(StartEigen, PlaneTensor) {
  // Components are xx, yy and xy. The mean is 2 and the radius sqrt(1 + 1), which gives 2 +-
  // sqrt(2); the angle is half of atan2(2, 2), or pi / 8. For the isotropic tensor below any angle
  // fits, and the expected choice is 0.
  const double s[3] = {3.0, 1.0, 1.0};
  double cs, sn, eig[2];
  EIGE17(s, cs, sn, eig);
  EXPECT_NEAR(eig[0], 2 + std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(eig[1], 2 - std::sqrt(2.0), 1e-14);
  EXPECT_NEAR(std::atan2(sn, cs), M_PI / 8, 1e-14);
  const double iso[3] = {2.0, 2.0, 0.0};
  EIGE17(iso, cs, sn, eig);
  EXPECT_EQ(cs, 1.0);
  EXPECT_EQ(sn, 0.0);
}

TEST(StartVectors, ProductsAndNorms) {
  double p[3] = {1, 0, 0}, q[3] = {0, 1, 0}, w[3];
  VECPRO(p, q, w);
  EXPECT_EQ(w[2], 1.0);
  // Storing p[0] = 0 straight away would make the last component 0 * 1 - 0 * 0 = 0 instead of 1,
  // so the inputs must be used before they are overwritten.
  VECPRO(p, q, p);  // output aliasing an input
  EXPECT_EQ(p[2], 1.0);
  double z[3] = {0, 0, 0}, modul = 9;
  // A zero vector has no direction. It must stay as it is with length 0, without a division by
  // that length.
  VECUNI(3, z, modul);
  EXPECT_EQ(modul, 0.0);
  EXPECT_EQ(z[0], 0.0);
  double v[2] = {3, 4};
  VECUNI(2, v, modul);
  EXPECT_EQ(modul, 5.0);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  // R = P Q^T and P^T Q computed in place.
  double m[4] = {1, 3, 2, 4};  // [[1,2],[3,4]]
  double n2[4] = {1, 3, 2, 4};
  MATABT(m, m, n2, 2, 2, 2);  // [[5,11],[11,25]]
  EXPECT_EQ(m[0], 5.0);
  EXPECT_EQ(m[1], 11.0);
  EXPECT_EQ(m[3], 25.0);
  double t[4] = {1, 3, 2, 4};
  MATATB(t, t, n2, 2, 2, 2);  // [[10,14],[14,20]]
  EXPECT_EQ(t[0], 10.0);
  EXPECT_EQ(t[2], 14.0);
  EXPECT_EQ(t[3], 20.0);
  double y[2] = {1, 1}, x[2] = {1, 1};
  // With false the product is added to y: (3, 7) plus the initial (1, 1) gives (4, 8).
  MATVEC(y, n2, x, 2, 2, false);
  EXPECT_EQ(y[0], 4.0);
  EXPECT_EQ(y[1], 8.0);
  std::vector<int> ia = {5, -3, 9, 9, 0, 12, -40, 7, 1, 2, 3, 4, 8, 6, 11, 10};
  ISORTQ(ia.data(), static_cast<int>(ia.size()));
  EXPECT_TRUE(std::is_sorted(ia.begin(), ia.end()));
}

TEST(StartAssembly, DependentMassAndZeroMassWarning) {
  // Three equations; dof 2 depends on equation 1 with factor 0.5; equation 3 gets no mass.
  const int lcode[3] = {1, -1, 2};
  const double elmas[3] = {2.0, 4.0, 3.0};
  const int slptr[2] = {1, 2};
  const int mscode[2] = {1, 0};
  const double msfact[2] = {0.5, 0.0};
  double glmas[3] = {0, 0, 1e-50};  // 1e-50 is zero in single precision
  std::ostringstream lst;
  // Dof 2 carries mass 4 to equation 1 with the square of its factor: 2 + 4 * 0.5 * 0.5 = 3. The
  // code -1 selects dependency 1, whose entries run from slptr[0] up to but not including
  // slptr[1].
  ENSMAL(3, 3, lcode, elmas, glmas, slptr, mscode, msfact, 1, &lst);
  EXPECT_EQ(glmas[0], 3.0);
  EXPECT_EQ(glmas[1], 3.0);
  EXPECT_EQ(glmas[2], 1.0E20);
  EXPECT_EQ(lst.str(), " Warning. Zero mass at the global DOF:       3\n Large value assigned.\n");
  double glvec[3] = {0, 0, 0};
  // A vector takes the factor once, so the same numbers give 2 + 4 * 0.5 = 4.
  ENSVEC(3, 3, lcode, elmas, glvec, slptr, mscode, msfact);
  EXPECT_EQ(glvec[0], 4.0);
  // Quiet with IWRIT 0.
  double g2[1] = {0};
  const int c1[1] = {5};  // no such equation: ignored
  std::ostringstream quiet;
  ENSMAL(1, 1, c1, elmas, g2, slptr, mscode, msfact, 0, &quiet);
  EXPECT_EQ(g2[0], 1.0E20);
  EXPECT_TRUE(quiet.str().empty());
  const double glob[3] = {10, 20, 30};
  const int index[4] = {3, 0, 1, -2};
  double loc[4];
  // Positive indices are one-based, so 3 fetches 30 and 1 fetches 10. Zero and negative indices
  // give 0.
  RLOCVE(2, 2, glob, index, loc);
  EXPECT_EQ(loc[0], 30.0);
  EXPECT_EQ(loc[1], 0.0);
  EXPECT_EQ(loc[2], 10.0);
  EXPECT_EQ(loc[3], 0.0);
}

TEST(StartGeometry, PredicatesAndFaces) {
  const double x1[3] = {0, 0, 0}, x2[3] = {2, 0, 0}, x3[3] = {0, 3, 0};
  double ref[3];
  // The result is twice the area, 2 * 3 = 6. With true the call also fills ref with the unit
  // normal, and the next call uses it to give the swapped triangle a negative sign, so this call
  // must come first.
  EXPECT_DOUBLE_EQ(DET2(x1, x2, x3, 3, true, ref), 6.0);
  EXPECT_DOUBLE_EQ(ref[2], 1.0);
  EXPECT_DOUBLE_EQ(DET2(x1, x3, x2, 3, false, ref), -6.0);
  EXPECT_DOUBLE_EQ(DET2(x1, x2, x3, 2, false, ref), 6.0);
  const double xt[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const double in[3] = {0.5, 0.5, 0.00005}, out[3] = {0.5, 0.5, 0.001};
  // True means not near. The point hovers over the triangle's edge, and the default tolerance lies
  // between heights 0.00005 and 0.001; passing 0.01 brings the higher point back within reach.
  EXPECT_FALSE(NONEAR(in, xt, 3));
  EXPECT_TRUE(NONEAR(out, xt, 3));
  EXPECT_FALSE(NONEAR(out, xt, 3, 0.01));
  const int quad[4] = {7, 8, 9, 10};
  int lt[6], nt;
  TRIAN(4, quad, lt, nt);
  EXPECT_EQ(nt, 2);
  // The second triangle is 7, 9, 10: the quadrilateral is cut along the diagonal from its first to
  // its third node.
  EXPECT_EQ(lt[3], 7);
  EXPECT_EQ(lt[4], 9);
  EXPECT_EQ(lt[5], 10);
  bool same;
  const int f2[4] = {10, 9, 7, 8}, f3[4] = {10, 9, 7, 1};
  // Node order and starting node don't matter, just the set of nodes; one differing node makes the
  // faces distinct.
  COMPARE_FACES(4, quad, f2, same);
  EXPECT_TRUE(same);
  COMPARE_FACES(4, quad, f3, same);
  EXPECT_FALSE(same);
}

TEST(StartDates, DayAndSecondDifferences) {
  struct Case {
    int d1[3], d2[3], days;
  };
  const Case cases[] = {{{2008, 2, 28}, {2008, 3, 1}, 2},
                        {{2007, 2, 28}, {2007, 3, 1}, 1},
                        {{2023, 12, 31}, {2024, 1, 1}, 1},
                        {{2024, 1, 1}, {2023, 12, 31}, -1}};
  // 2008 is a leap year, so 28 February to 1 March counts 2 days, against 1 in 2007. An earlier
  // second date gives a negative result.
  for (const auto& c : cases) EXPECT_EQ(CALCDIA(c.d1, c.d2), c.days);
  const int t1[3] = {10, 0, 0}, t2[3] = {9, 59, 30}, t3[3] = {11, 2, 5};
  EXPECT_EQ(CALCSEG(t1, t2), -30);
  // 1 h 2 min 5 s is 3600 + 120 + 5 = 3725.
  EXPECT_EQ(CALCSEG(t1, t3), 3725);
  int d[3], t[3];
  // Reads the current date and time, so only ranges can be tested.
  IDNTDT(d, t);
  EXPECT_GE(d[0], 2000);
  EXPECT_TRUE(d[1] >= 1 && d[1] <= 12);
  EXPECT_TRUE(t[0] >= 0 && t[0] <= 23);
}

}  // namespace
}  // namespace tarsk::start_numerics_test
