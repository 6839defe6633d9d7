// Every 3D plasticity scheme gives the answer of the others: one hexahedron of a Von Mises
// material with linear hardening pulled along y, free at its sides (uniaxial) or held in z
// (plane strain), run with each model code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "frame/kesp.hpp"

namespace kesp::test::solid_scheme_agreement_test {

namespace {

constexpr double kE = 2.0e5, kNu = 0.3, kYield = 250.0;
// The input slope 20000 is read as 20000 / (1 - 20000 / E): the plastic modulus.
constexpr double kPlasticModulus = 20000.0 / (1.0 - 20000.0 / kE);
constexpr double kStretch = 0.005;  // in five increments

// A Von Mises material of the model codes `codes`, NHARD 3 with the linear curve of slope
// 20000 (and, for code 3, the plastic modulus in slot 33 and the rate parameter 1 in slot 34).
std::string material(int code) {
  const std::string e = "200000.0";
  return "'PLASTIC'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 0 0 0 0 250.0 1 1.0 1.0 20000.0 1.0 0 0 0 0 0 0 0 1.0 0 0 0 0 0 0 0 0 0\n"
         "0 0 0 0 0 0\n0 22222.222222222222 1.0 0.3 " +
         e + " 0.3 0.3 " + e + " 0.3 0.3 0 0 0\n0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

struct Result {
  double ux, uz;     // displacements of node 8, the corner (1, 1, 1)
  double sigma[6];   // stress of the first point (xx, yy, xy, zz, xz, yz)
};

double mises(const double* s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[3] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c) + 3.0 * (s[2] * s[2] + s[4] * s[4] + s[5] * s[5]));
}

}  // namespace

class SolidSchemeAgreement : public KespRun {
 protected:
  // The unit cube held on its three symmetry planes, its y = 1 face moved along y by 0.001 in
  // each of five increments (and then by `back` times 0.001 in one more); `plane` holds the
  // z = 1 face in z as well.
  Result pull(int code, bool plane, double back = 0.0) {
    const int count = back != 0.0 ? 6 : 5;
    Model m = Block().model("1 0 1 1 0", count);
    m.materials = material(code);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", kStretch / 5);
    const std::string d = text;
    const std::string top = plane ? "1" : "0";
    m.load_cases = "1\n" + load_case(count, "",
                                     {"1 111 0 0 0", "2 011 0 0 0", "3 111 0 " + d + " 0", "4 011 0 " + d + " 0",
                                      "5 11" + top + " 0 0 0", "6 01" + top + " 0 0 0", "7 11" + top + " 0 " + d + " 0",
                                      "8 01" + top + " 0 " + d + " 0"},
                                     increment_card(5, 1.0, 50, 2, 1e-7) +
                                         (back != 0.0 ? increment_card(1, back, 50, 2, 1e-7) : ""));
    Result r{};
    EXPECT_EQ(run_model(m.text()), "");
    if (!k_) return r;
    const MATRICES& mat = k_->mat;
    const int p = std::abs(mat.LPNTN(8));
    const int first = static_cast<int>(mat.VBAS6(k_->ent.IB6_1 + 1, p)) - static_cast<int>(mat.VBAS6(1, p)) + 1;
    r.ux = mat.TDISP(first, 1);
    r.uz = mat.TDISP(first + 2, 1);
    const std::vector<double> s = mat.BAS1_V3D.full(mat.POS_12(1, 1, 1, 1, 1, 1));
    for (int i = 0; i < 6; ++i) r.sigma[i] = s[static_cast<std::size_t>(i)];
    return r;
  }
};

TEST_F(SolidSchemeAgreement, UniaxialAndPlaneStrainCubesAgreeWithTheBackwardEulerReturn) {
  // Uniaxial: the closed form sigma = sigmaY + H eps_p, the lateral displacement
  // -(nu sigma / E + eps_p / 2). Every code against code 8: displacements within 0.2 % of their
  // size, stress within 0.2 % of the equivalent stress; the sub-increments of code 2, which take
  // the flow at the start of each, within 0.5 % and 1.5 % (the zz stress of plane strain).
  const double plastic = (kStretch - kYield / kE) / (1.0 + kPlasticModulus / kE);
  const double sigma = kYield + kPlasticModulus * plastic;
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain" : "uniaxial");
    const Result r = pull(8, plane);
    if (!plane) {
      EXPECT_NEAR(r.sigma[1], sigma, 1e-4 * sigma);
      EXPECT_NEAR(r.ux, -(kNu * sigma / kE + 0.5 * plastic), 1e-4 * kStretch);
      EXPECT_NEAR(r.uz, r.ux, 1e-12);
    } else {
      EXPECT_EQ(r.uz, 0.0);
      EXPECT_GT(r.sigma[3], 0.3 * sigma);
    }
    for (int code : {1, 2, 3, 9, 10, 14}) {
      SCOPED_TRACE("code " + std::to_string(code));
      const Result c = pull(code, plane);
      const double tol = code == 2 ? 5e-3 : 2e-3, stress_tol = code == 2 ? 1.5e-2 : 2e-3;
      EXPECT_NEAR(c.ux, r.ux, tol * std::fabs(r.ux));
      EXPECT_NEAR(c.uz, r.uz, tol * std::fabs(r.ux));
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(c.sigma[i], r.sigma[i], stress_tol * mises(r.sigma)) << i;
    }
  }
}

TEST_F(SolidSchemeAgreement, SubIncrementsAcrossAReversalIntoReverseYield) {
  // After the five increments one of -0.006 turns the cube from the surface through the elastic
  // range into reverse yield: code 2's sub-increments start where the stress leaves the elastic
  // range again, so its stress along y and its equivalent stress are code 8's within 1 %.
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain" : "uniaxial");
    const Result r = pull(8, plane, -6.0);
    ASSERT_LT(r.sigma[1], -1.4 * kYield);
    const Result c = pull(2, plane, -6.0);
    EXPECT_NEAR(c.sigma[1], r.sigma[1], 1e-2 * std::fabs(r.sigma[1]));
    EXPECT_NEAR(mises(c.sigma), mises(r.sigma), 1e-2 * mises(r.sigma));
  }
}

}  // namespace kesp::test::solid_scheme_agreement_test
