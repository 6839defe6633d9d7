// Every 2D plasticity scheme gives the answer of the others: one square of a Von Mises material
// with linear hardening, stretched along x in five increments, in plane stress, plane strain and
// axisymmetry, run by the 2D driver with each model code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "frame/kesp.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_scheme_agreement_test {

namespace {

constexpr double kE = 2.0e5, kNu = 0.3, kYield = 250.0;
// The input slope 20000 is read as 20000 / (1 - 20000 / E): the plastic modulus.
constexpr double kPlasticModulus = 20000.0 / (1.0 - 20000.0 / kE);
constexpr double kStretch = 0.001;  // in each of kIncrements increments
constexpr int kIncrements = 5;

struct Converged {
  double u[2];      // displacements of node 3
  double sigma[4];  // stress of the first point
  double strap[4];  // plastic strain of the first point
};
std::vector<Converged> increments;

// A Von Mises material of model code `code`, NFLUG 2, NHARD 3 with the linear curve of slope
// 20000 (and, for code 3, the same modulus in column 33 and the rate parameter 1 in column 34).
std::string material(int code) {
  return "'ACERO'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 20000.0 1.0 0.0 0.0 0.0 0.0 "
         "0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 22222.222222222222 1.0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The Von Mises equivalent of a stress (xx, yy, xy, zz).
double mises(const double* s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[3] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c) + 3.0 * s[2] * s[2]);
}

}  // namespace

class PlaneSchemeAgreement : public PlaneDriverRun {
 protected:
  // c against r: the displacements within tol of their size, the stress within tol of the
  // equivalent stress and, when `plastic`, the plastic strain within tol of its largest part.
  static void expect_close(const Converged& c, const Converged& r, double tol, bool plastic) {
    for (int i = 0; i < 2; ++i) EXPECT_NEAR(c.u[i], r.u[i], tol * std::fabs(r.u[i])) << i;
    const double seq = mises(r.sigma);
    double largest = 0.0;
    for (double v : r.strap) largest = std::fmax(largest, std::fabs(v));
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(c.sigma[i], r.sigma[i], tol * seq) << i;
      if (plastic) {
        EXPECT_NEAR(c.strap[i], r.strap[i], tol * largest + 1e-12) << i;
      }
    }
  }
  // Runs the square of element type ntype and model code `code` stretched by 0.005 in `count`
  // increments; the converged increments in `increments`, "" or the stop.
  std::string stretch(int ntype, int code, int count = kIncrements) {
    increments.clear();
    return drive_listed(square(ntype, code, count), [](Kesp& k, int listing) {
      if (listing != 1) return;
      const MATRICES& m = k.mat;
      Converged r{};
      const int last = static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(3)));
      r.u[0] = m.TDISP(last - 1, 1);
      r.u[1] = m.TDISP(last, 1);
      const double* p = m.BAS1_V2D.record(m.POS_12(1, 1, 1, 1, 1, 1));
      for (int i = 0; i < 4; ++i) {
        r.sigma[i] = p[i];
        r.strap[i] = p[k.ent.IB1[2] + i];
      }
      increments.push_back(r);
    });
  }
  // The unit square, node 1 held, node 4 held in x, nodes 2 and 3 moved along x by 0.005 /
  // count in each of count increments; frontal solver, NALGO 2.
  static std::string square(int ntype, int code, int count) {
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 " + std::to_string(count) + " 0 5 0 0 0";
    model.elements = "1 1 0 1.0 " + std::to_string(ntype) + " 1 4 2 1  1 2 3 4\n";
    model.materials = material(code);
    std::string cards;
    for (int i = 0; i < count; ++i) {
      cards += "1 1.0 0.0 1e-6 50 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    }
    char du[32];
    std::snprintf(du, sizeof du, "%.17g", kStretch * kIncrements / count);
    model.load_cases = "1\nTIRON\n1 1\n0 " + std::to_string(count) +
                       " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 10 " + du + " 0.0\n3 10 " + du +
                       " 0.0\n4 10 0.0 0.0\n0\n0\n" + cards;
    return model.text();
  }
};

TEST_F(PlaneSchemeAgreement, EverySchemeGivesTheBackwardEulerAnswer) {
  // Each code against code 8 at every increment: node 3's displacements within 0.2 % of their
  // size, the stress within 0.2 % of the equivalent stress, the plastic strain within 0.2 % of
  // its largest component.
  for (int ntype : {3, 4, 5}) {
    SCOPED_TRACE("type " + std::to_string(ntype));
    ASSERT_EQ(stretch(ntype, 8), "");
    ASSERT_EQ(increments.size(), static_cast<std::size_t>(kIncrements));
    const std::vector<Converged> reference = increments;
    for (int code : {1, 3, 9, 10, 14}) {
      SCOPED_TRACE("code " + std::to_string(code));
      ASSERT_EQ(stretch(ntype, code), "");
      ASSERT_EQ(increments.size(), reference.size());
      for (std::size_t n = 0; n < reference.size(); ++n) {
        SCOPED_TRACE("increment " + std::to_string(n + 1));
        expect_close(increments[n], reference[n], 2e-3, true);
      }
    }
  }
}

TEST_F(PlaneSchemeAgreement, SubIncrementsCloseInOnTheBackwardEulerAnswer) {
  // Code 2 takes the flow at the start of each sub-increment: at the end of the five increments
  // its displacements are within 0.5 %; in four times as many increments its displacements and
  // stress are within 0.5 % of code 8's (the zz stress of plane strain, which follows the
  // plastic flow, is within 1.5 % of the equivalent stress in five).
  for (int ntype : {3, 4, 5}) {
    SCOPED_TRACE("type " + std::to_string(ntype));
    for (int count : {kIncrements, 4 * kIncrements}) {
      SCOPED_TRACE("increments " + std::to_string(count));
      ASSERT_EQ(stretch(ntype, 8, count), "");
      const Converged reference = increments.back();
      ASSERT_EQ(stretch(ntype, 2, count), "");
      ASSERT_EQ(increments.size(), static_cast<std::size_t>(count));
      const Converged& c = increments.back();
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(c.u[i], reference.u[i], 5e-3 * std::fabs(reference.u[i])) << i;
      const double tol = count == kIncrements ? 1.5e-2 : 5e-3;
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.sigma[i], reference.sigma[i], tol * mises(reference.sigma)) << i;
    }
  }
}

TEST_F(PlaneSchemeAgreement, PlaneStressMeetsTheUniaxialClosedForm) {
  // sigma = sigmaY + H eps_p past yield, eps_p = (eps - sigmaY / E) / (1 + H / E); the lateral
  // strain -(nu sigma / E + eps_p / 2), the plastic strain split evenly between yy and zz.
  for (int code : {1, 2, 3, 8, 9, 10, 14}) {
    SCOPED_TRACE("code " + std::to_string(code));
    ASSERT_EQ(stretch(3, code), "");
    ASSERT_EQ(increments.size(), static_cast<std::size_t>(kIncrements));
    for (int n = 0; n < kIncrements; ++n) {
      SCOPED_TRACE("increment " + std::to_string(n + 1));
      const double eps = kStretch * (n + 1);
      const double plastic = std::fmax(0.0, (eps - kYield / kE) / (1.0 + kPlasticModulus / kE));
      const double sigma = plastic > 0.0 ? kYield + kPlasticModulus * plastic : kE * eps;
      const Converged& c = increments[static_cast<std::size_t>(n)];
      EXPECT_NEAR(c.u[0], eps, 1e-12);
      EXPECT_NEAR(c.u[1], -(kNu * sigma / kE + 0.5 * plastic), 5e-4 * eps);
      EXPECT_NEAR(c.sigma[0], sigma, 5e-4 * sigma);
      EXPECT_NEAR(c.strap[0], plastic, 5e-4 * eps);
      EXPECT_NEAR(c.strap[1], -0.5 * plastic, 5e-4 * eps);
      EXPECT_NEAR(c.strap[3], -0.5 * plastic, 5e-4 * eps);
    }
  }
}

}  // namespace kesp::test::plane2d_scheme_agreement_test
