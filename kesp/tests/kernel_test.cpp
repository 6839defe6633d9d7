// Numeric kernels: shape functions against difference quotients, Jacobians of a unit and a
// mirrored cube, the determinant and the small inverse with its stops.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"
#include "numerics/kernels.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::kernel_test {

// Checks the numeric kernels against values that can be worked out by hand or by difference
// quotients. The geometry tests get a new context from element_scratch, fill ELCOD where it is
// needed, call a shape routine and then the Jacobian routine, which works on the SHAPEN and DERIV
// left in that context. The inverse tests pass plain column-major arrays instead. Since fresh()
// destroys the previous context, a reference taken earlier must not be used after it. Tests that
// read a stop message from the listing call inicia_ first and close the units before reading.
class Kernels : public KespRun {
 protected:
  Kesp& element_scratch(int nnode, int mnode = 9) {
    Kesp& k = fresh();
    k.ent.NNODE = nnode;
    k.ent.MNODE = mnode;
    k.ent.IELEM = 7;
    k.mat.SHAPEN.allocate({mnode}, 0.0);
    k.mat.DERIV.allocate({3, mnode}, 0.0);
    k.mat.CARTD.allocate({3, mnode}, 0.0);
    k.mat.ELCOD.allocate({3, mnode}, 0.0);
    return k;
  }
};

TEST_F(Kernels, ShapeFunctionsSumToOneWithExactDerivatives) {
  struct Case {
    bool solid;
    int nnode;
  };
  const std::vector<Case> cases = {{true, 4}, {true, 8}, {false, 3}, {false, 4}, {false, 6}, {false, 8}, {false, 9}};
  const std::vector<std::array<double, 3>> points = {{0.1, 0.2, 0.3}, {-0.7, 0.4, 0.9}, {0.25, 0.25, 0.25}};
  const double h = 1e-6;
  for (const Case& c : cases) {
    Kesp& k = element_scratch(c.nnode);
    auto eval = [&](double a, double b, double d) {
      if (c.solid) {
        sfr3d_(k, a, b, d);
      } else {
        // The face routine takes eta first, so a stays xi and DERIV(1, n) is compared with the
        // quotient along p[0]. The third coordinate is unused for faces.
        sfr2d_v3d_(k, b, a);  // (eta, xi)
      }
    };
    const int dims = c.solid ? 3 : 2;
    for (const auto& p : points) {
      SCOPED_TRACE(std::to_string(c.solid) + " " + std::to_string(c.nnode) + " at " + std::to_string(p[0]));
      eval(p[0], p[1], p[2]);
      double sum = 0.0;
      // Copied now because the shifted evaluations below overwrite DERIV. Packed with dims values
      // per node, so node n, direction d is at (n - 1) * dims + d.
      std::vector<double> deriv;
      for (int n = 1; n <= c.nnode; ++n) {
        sum += k.mat.SHAPEN(n);
        for (int d = 1; d <= dims; ++d) deriv.push_back(k.mat.DERIV(d, n));
      }
      EXPECT_NEAR(sum, 1.0, 1e-14);
      for (int d = 0; d < dims; ++d) {
        std::array<double, 3> up = p, down = p;
        up[static_cast<std::size_t>(d)] += h;
        down[static_cast<std::size_t>(d)] -= h;
        eval(up[0], up[1], up[2]);
        // Holds the values at the upper point, since the next eval overwrites SHAPEN.
        std::vector<double> fu(static_cast<std::size_t>(c.nnode));
        for (int n = 1; n <= c.nnode; ++n) fu[static_cast<std::size_t>(n - 1)] = k.mat.SHAPEN(n);
        eval(down[0], down[1], down[2]);
        for (int n = 1; n <= c.nnode; ++n) {
          // Central difference: with h = 1e-6 the rounding error is around 1e-10 and the
          // truncation error smaller still, well inside the 1e-8 allowed.
          const double quotient = (fu[static_cast<std::size_t>(n - 1)] - k.mat.SHAPEN(n)) / (2 * h);
          EXPECT_NEAR(deriv[static_cast<std::size_t>((n - 1) * dims + d)], quotient, 1e-8) << n << " " << d;
        }
      }
    }
  }
  // A 4-node face at (eta, xi) = (-1, 1) is node 2; an unknown face count leaves zeros.
  Kesp& k = element_scratch(4);
  sfr2d_v3d_(k, -1.0, 1.0);
  EXPECT_EQ(k.mat.SHAPEN(2), 1.0);
  EXPECT_EQ(k.mat.SHAPEN(1) + k.mat.SHAPEN(3) + k.mat.SHAPEN(4), 0.0);
  // SHAPEN(2) still holds 1.0 from the call above, so zeros here show that the routine clears old
  // values. The loop to 9 relies on the default mnode.
  k.ent.NNODE = 5;
  sfr2d_v3d_(k, 0.1, 0.2);
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(k.mat.SHAPEN(n), 0.0);
}

TEST_F(Kernels, SolidWithAnotherNodeCountStops) {
  // The arrays are sized for 20 nodes too, so the stop comes from the node count and not from
  // storage that is too small.
  Kesp& k = element_scratch(20, 20);
  EXPECT_THROW(sfr3d_(k, 0, 0, 0), veldran::FatalStop);
  EXPECT_EQ(console_.str(), " INCORRECT NNODE ...NNODE =           20  SUBROUTINE : SFR3D\n ELEMENT:            7\n");
}

TEST_F(Kernels, JacobianOfAUnitAndAMirroredCube) {
  // Natural coordinates run from -1 to 1 over a side of length 1, so x = (xi + 1) / 2. Each
  // diagonal Jacobian term is 0.5, the determinant 0.5^3 = 0.125, and the inverse doubles the
  // derivatives.
  const double xyz[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  Kesp& k = element_scratch(8, 8);
  for (int n = 1; n <= 8; ++n) {
    for (int i = 1; i <= 3; ++i) k.mat.ELCOD(i, n) = xyz[n - 1][i - 1];
  }
  double xjacm[9], djacb = 0.0, gpcod[3 * 8] = {};
  for (const auto& p : std::vector<std::array<double, 3>>{{0, 0, 0}, {-0.5, 0.3, 0.9}}) {
    // Point 2 puts its coordinates at gpcod[3] to gpcod[5], which also checks the column offset.
    // For p[0] = -0.5 the expected x is 0.25.
    k.ent.KGASP = 2;
    sfr3d_(k, p[0], p[1], p[2]);
    jacob3d_(k, xjacm, djacb, gpcod);
    EXPECT_DOUBLE_EQ(djacb, 0.125);
    for (int n = 1; n <= 8; ++n) {
      for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(k.mat.CARTD(i, n), 2.0 * k.mat.DERIV(i, n));
    }
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(gpcod[3 + i], (p[static_cast<std::size_t>(i)] + 1.0) / 2.0);
  }
  // Mirrored node order: negative volume.
  fresh();
  Kesp& m = element_scratch(8, 8);
  m.ent.CPROB1 = "job.dts";
  inicia_(m);
  for (int n = 1; n <= 8; ++n) {
    // Negating x alone turns the first diagonal term into -0.5 and the determinant into -0.125.
    for (int i = 1; i <= 3; ++i) m.mat.ELCOD(i, n) = xyz[n - 1][i - 1] * (i == 1 ? -1.0 : 1.0);
  }
  m.ent.KGASP = 1;
  sfr3d_(m, 0, 0, 0);
  EXPECT_THROW(jacob3d_(m, xjacm, djacb, gpcod), veldran::FatalStop);
  m.units.close_all();
  EXPECT_NE(read("job.mec.sal").find("\n\n PROGRAMA DETENIDO EN LA SUBROUTINA JACOB3D\n"
                                     "            AREA CERO O NEGATIVA \n"
                                     "           ELEMENTO NUMER     7\n"),
            std::string::npos);
}

TEST_F(Kernels, PlanarJacobian) {
  Kesp& k = element_scratch(4, 4);
  // A 2 by 1 rectangle: x = xi + 1 and y = (eta + 1) / 2, so the Jacobian is diag(1, 0.5) and its
  // determinant 0.5. The centre maps to (1, 0.5), and only the eta derivatives are doubled.
  const double xy[4][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}};
  for (int n = 1; n <= 4; ++n) {
    k.mat.ELCOD(1, n) = xy[n - 1][0];
    k.mat.ELCOD(2, n) = xy[n - 1][1];
  }
  double xjacm[4], djacb = 0.0, gpcod[72];
  k.ent.KGASP = 1;
  sfr2d_v3d_(k, 0.0, 0.0);
  jacob2d_v3d_(k, xjacm, djacb, gpcod);
  EXPECT_DOUBLE_EQ(djacb, 0.5);
  EXPECT_DOUBLE_EQ(gpcod[0], 1.0);
  EXPECT_DOUBLE_EQ(gpcod[1], 0.5);
  for (int n = 1; n <= 4; ++n) {
    EXPECT_DOUBLE_EQ(k.mat.CARTD(1, n), k.mat.DERIV(1, n));
    EXPECT_DOUBLE_EQ(k.mat.CARTD(2, n), 2.0 * k.mat.DERIV(2, n));
  }
}

TEST_F(Kernels, DeterminantAndInverse) {
  Kesp& k = fresh();
  // Expanding along the first row gives 2 * (3 * 4 - 1 * 1) - 1 * (1 * 4 - 1 * 0) = 22 - 4 = 18,
  // the divisor in the 3x3 inverse below.
  const double a3[9] = {2, 1, 0, 1, 3, 1, 0, 1, 4};  // column-major, symmetric
  double det = 0.0;
  determ3d_(a3, 3, det);
  EXPECT_DOUBLE_EQ(det, 18.0);
  struct Case {
    int n;
    std::vector<double> a, inverse;
  };
  // Expected inverse of a zero diagonal term that stands alone in its row and column: the 4x4 and
  // 1x1 cases return this large number instead of stopping.
  const double big = 1.0 / 1.0000000036274937e-15;
  const std::vector<Case> cases = {
      {2, {4, 2, 1, 3}, {0.3, -0.2, -0.1, 0.4}},
      {3, {2, 1, 0, 1, 3, 1, 0, 1, 4}, {11.0 / 18, -4.0 / 18, 1.0 / 18, -4.0 / 18, 8.0 / 18, -2.0 / 18, 1.0 / 18, -2.0 / 18, 5.0 / 18}},
      {4, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 4}, {0.5, 0, 0, 0, 0, big, 0, 0, 0, 0, 0.2, 0, 0, 0, 0, 0.25}},
      {1, {0}, {big}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // The -7.0 fill matches no expected entry, so a term the routine leaves unwritten fails the
    // comparison.
    std::vector<double> a = c.a, inv(c.a.size(), -7.0), aux(c.a.size());
    invert3d_(k, c.n, a.data(), inv.data(), aux.data());
    EXPECT_EQ(a, c.a);
    // The tolerance grows with the expected value: for big, about 1e15, an absolute 1e-14 would be
    // finer than a double can resolve.
    for (std::size_t i = 0; i < inv.size(); ++i) EXPECT_NEAR(inv[i], c.inverse[i], 1e-14 * std::max(1.0, std::abs(c.inverse[i])));
  }
}

TEST_F(Kernels, InverseStops) {
  struct Case {
    int n;
    std::vector<double> a;
    std::string values;
  };
  // Singular through dependent columns, with no zero on the diagonal: in the 2x2 case 1 * 4 - 2 *
  // 2 = 0. These must stop, unlike the lone zero diagonals above.
  const std::vector<Case> cases = {
      {4, {1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "0.0000E+00     0.1000E-29"},
      {3, {1, 2, 3, 2, 4, 6, 0, 0, 1}, "0.0000E+00     0.0000E+00"},
      {2, {1, 2, 2, 4}, "0.0000E+00     0.0000E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    // Empties the folder so the listing read below comes from this round. The previous round has
    // already closed its units.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    Kesp& k = fresh();
    k.ent.CPROB1 = "job.dts";
    inicia_(k);
    std::vector<double> a = c.a, inv(c.a.size()), aux(c.a.size());
    EXPECT_THROW(invert3d_(k, c.n, a.data(), inv.data(), aux.data()), veldran::FatalStop);
    // The input must survive the stop as well as a normal return.
    EXPECT_EQ(a, c.a);
    k.units.close_all();
    const std::vector<std::string> report = lines_from("job.mec.sal", "AN ERROR HAS BEEN DETECTED");
    // lines_from returns nothing when the marker is missing, so this must end the test before
    // report[2] and report[3] are indexed.
    ASSERT_GE(report.size(), 4u);
    EXPECT_EQ(report[2], " -->      " + veldran::pad_text("  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", 64));
    EXPECT_EQ(report[3], "               " + c.values);
  }
}

}  // namespace kesp::test::kernel_test
