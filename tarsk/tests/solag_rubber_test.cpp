// Hyperelastic rubber of the solids: the principal-stretch derivatives of every model and the
// second Piola-Kirchhoff stress they give, and rubber hexahedra in the internal-force pass.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "elements/solag/solag_forces.hpp"
#include "input/c_input.hpp"
#include "materials/rubber_solid.hpp"
#include "solag_fixture.hpp"

namespace tarsk::solag_rubber_test {
namespace {

using P12 = std::array<double, 12>;

struct Derivs {
  std::array<double, 3> stretch;
  std::array<double, 4> out;  // dW/dl1..3, tau
};

Derivs derivs(const P12& p, int model, std::array<double, 3> eig) {
  C_INPUT c;
  Derivs d;
  RUBBER3DN(c, p.data(), eig.data(), model, d.out.data());
  d.stretch = eig;
  return d;
}

TEST(SolagRubber, PrincipalDerivatives) {
  // Arruda-Boyce (c0..c4 in P4..P8), Mooney-Rivlin, neo-Hookean, Ogden 1..3, polynomial 1..3,
  // reduced polynomial 1..3, Yeoh: nothing at U^2 = I.
  const P12 p = {0.5, 2.0, 0.01, 0.3, 0.02, 0.001, 0.0001, 0.00001, 0.1, 0.05, 0.02, 0.01};
  for (int model : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14}) {
    SCOPED_TRACE(model);
    const Derivs d = derivs(p, model, {1, 1, 1});
    for (double s : d.stretch) EXPECT_EQ(s, 1.0);
    for (double v : d.out) EXPECT_NEAR(v, 0.0, 1e-15);
  }
  // Neo-Hookean under U^2 = 4 I: stretches 2, J = 8; no isochoric part, tau = J (J - 1) / D.
  {
    const Derivs d = derivs({0.7, 0, 0.5}, 3, {4, 4, 4});
    for (double s : d.stretch) EXPECT_EQ(s, 2.0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(d.out[static_cast<std::size_t>(i)], 0.0, 1e-14);
    EXPECT_NEAR(d.out[3], 56.0 / 0.5, 1e-12);
  }
  // A general stretch: the polynomial of one term has Mooney-Rivlin's isochoric part and
  // twice its volumetric term for the same D; Yeoh is the reduced polynomial of three terms.
  const std::array<double, 3> eig = {1.7, 0.9, 0.6};
  {
    P12 mr{};
    mr[0] = 0.4, mr[1] = 0.15, mr[2] = 0.2;
    P12 poly{};
    poly[0] = 0.4, poly[1] = 0.15, poly[9] = 0.2;
    const Derivs a = derivs(mr, 2, eig), b = derivs(poly, 7, eig);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a.out[static_cast<std::size_t>(i)], b.out[static_cast<std::size_t>(i)], 1e-15);
    EXPECT_NEAR(b.out[3], 2.0 * a.out[3], 1e-15);
    EXPECT_NE(a.out[0], 0.0);
  }
  {
    P12 r{};
    r[0] = 0.4, r[2] = -0.02, r[5] = 0.003, r[9] = 0.2, r[10] = 0.5, r[11] = 0.7;
    const Derivs a = derivs(r, 12, eig), b = derivs(r, 14, eig);
    EXPECT_EQ(a.out, b.out);
    // By hand: W1 = C10 + 2 C20 a + 3 C30 a^2, tau = 2 J (J - 1) (1/D1 + 2 (J-1)^2/D2 + 3 (J-1)^4/D3).
    const double J = std::sqrt(eig[0] * eig[1] * eig[2]);
    const double jm = std::pow(J, -2.0 / 3.0), i1 = jm * (eig[0] + eig[1] + eig[2]), x = i1 - 3.0;
    const double w1 = 0.4 + 2 * -0.02 * x + 3 * 0.003 * x * x;
    const double lb = std::pow(J, -1.0 / 3.0) * std::sqrt(eig[0]);
    EXPECT_NEAR(a.out[0], w1 * 2.0 * std::pow(J, -1.0 / 3.0) * lb * (1.0 - i1 / (3.0 * lb * lb)), 1e-14);
    const double y = (J - 1) * (J - 1);
    EXPECT_NEAR(a.out[3], 2 * J * (J - 1) * (1 / 0.2 + 2 * y / 0.5 + 3 * y * y / 0.7), 1e-13);
  }
  // Ogden, one term mu 1, alpha 2, isochoric uniaxial stretch l: dW/dl1 = (l^2 - m) / l with
  // m = (l^2 + 2 / l) / 3.
  {
    const double l = 1.3;
    const Derivs d = derivs({1.0, 2.0, 0, 0, 0, 0, 0, 0, 0, 0.1}, 4, {l * l, 1 / l, 1 / l});
    const double m = (l * l + 2 / l) / 3;
    EXPECT_NEAR(d.out[0], (l * l - m) / l, 1e-14);
    EXPECT_NEAR(d.out[3], 0.0, 1e-14);
  }
}

// The neo-Hookean stress in closed form, S = 2 C10 J^(-2/3) (I - tr C / 3 C^-1) + J (J - 1) / D C^-1,
// for a general U^2: the principal assembly must give it in any axes.
TEST(SolagRubber, SecondPiolaKirchhoffStress) {
  const double c10 = 0.35, D = 0.8;
  const P12 p = {c10, 0, D};
  // C = F^T F for a general F.
  const double F[3][3] = {{1.2, 0.1, -0.05}, {0.2, 0.9, 0.1}, {0.0, -0.15, 1.1}};
  double C[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) C[i][j] = F[0][i] * F[0][j] + F[1][i] * F[1][j] + F[2][i] * F[2][j];
  const double u2[6] = {C[0][0], C[1][1], C[2][2], C[0][1], C[0][2], C[1][2]};
  const double det = C[0][0] * (C[1][1] * C[2][2] - C[1][2] * C[2][1]) - C[0][1] * (C[1][0] * C[2][2] - C[1][2] * C[2][0]) +
                     C[0][2] * (C[1][0] * C[2][1] - C[1][1] * C[2][0]);
  double Ci[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int a = (j + 1) % 3, b = (j + 2) % 3, r = (i + 1) % 3, s = (i + 2) % 3;
      Ci[i][j] = (C[a][r] * C[b][s] - C[a][s] * C[b][r]) / det;
    }
  const double J = std::sqrt(det), tr = C[0][0] + C[1][1] + C[2][2];
  auto S = [&](int i, int j) {
    return 2 * c10 * std::pow(J, -2.0 / 3.0) * ((i == j ? 1.0 : 0.0) - tr / 3 * Ci[i][j]) + J * (J - 1) / D * Ci[i][j];
  };
  C_INPUT c;
  double s[6];
  ASSERT_TRUE(RUBBER3D(c, p.data(), u2, 3, s));
  const int I[6] = {0, 1, 2, 0, 0, 1}, K[6] = {0, 1, 2, 1, 2, 2};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s[k], S(I[k], K[k]), 1e-13) << k;
  // U^2 = I: zero stress through the identity axes; a collapsed U^2 has no stress.
  const double unit[6] = {1, 1, 1, 0, 0, 0};
  ASSERT_TRUE(RUBBER3D(c, p.data(), unit, 3, s));
  for (double v : s) EXPECT_NEAR(v, 0.0, 1e-15);
  const double flat[6] = {1, 1, 0, 0, 0, 0};
  EXPECT_FALSE(RUBBER3D(c, p.data(), flat, 3, s));
}

// Rubber hexahedra through the internal-force pass: a hydrostatic stretch carries the
// volumetric stress only; a collapsed element stops the pass with the report; a hyperfoam
// section is refused when an element names it.
TEST(SolagRubber, HexahedraInTheForcePass) {
  const std::string rubber =
      "MATERIAL\nDEFINITION MATNO 11 MATYPE 6\nHYPERELASTIC NEOHOOKEAN DENS 1\nC10 0.5 COMPRE 0.25\n"
      "DEFINITION MATNO 12 MATYPE 6\nHYPERFOAM NTERMS 1 DENS 1\nMU1 1 ALPHA1 2 POISS1 0.1\nEND_MATERIAL\n"
      "SECTION\nDEFINITION SECNO 11 SECTYP SOLID\nNUMAT 11\nDEFINITION SECNO 12 SECTYP SOLID\nNUMAT 12\nEND_SECTION\n";
  struct Model : test::SolagModel {
    explicit Model(const std::string& data) : SolagModel(test::unit_cube(), data) { MAT_INP(t.c_input, t.mat, 3); }
  };
  {
    Model m(rubber + "NGAUS 8\n1 11 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read("R"), "");
    int istop = 0;
    ASSERT_EQ(m.task("GAUSSC", {.istop = &istop}), "");
    m.t.npo.RESNOD.allocate(3, 8);
    const double a = 1.1;
    for (int n = 1; n <= 8; ++n)
      for (int d = 1; d <= 3; ++d) m.t.npo.COORCU(d, n) = a * m.t.npo.COORIN(d, n);
    double dt = 0.01;
    ASSERT_EQ(m.task("RESVPL", {.dt = &dt, .istop = &istop}), "");
    ASSERT_EQ(istop, 0);
    // S = J (J - 1) / D / a^2 on the diagonal, nothing else.
    const double J = a * a * a, s = J * (J - 1) / 0.25 / (a * a);
    for (int g = 0; g < 8; ++g)
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(m.set().elems[0].STRES[static_cast<std::size_t>(6 * g + k)], k < 3 ? s : 0.0, 1e-12);
    // Node 7 at (1, 1, 1): the force of the first Piola-Kirchhoff stress a S over a quarter face.
    for (int d = 1; d <= 3; ++d) EXPECT_NEAR(m.t.npo.RESNOD(d, 7), a * s / 4.0, 1e-12);
    // Flattened to a plane: stopped with the report.
    for (int n = 1; n <= 8; ++n) m.t.npo.COORCU(3, n) = 0.0;
    m.t.npo.RESNOD.fill(0.0);
    ASSERT_EQ(m.task("RESVPL", {.dt = &dt, .istop = &istop}), "");
    EXPECT_EQ(istop, 1);
    EXPECT_NE(m.log.str().find("    1    2    3    4    5    6    7    8\n"), std::string::npos) << m.log.str();
  }
  {
    Model m(rubber + "NGAUS 8\n1 12 1 2 3 4 5 6 7 8\nEND_ELEMENTS\n");
    EXPECT_EQ(m.read("R"), "ELMD18: Hyperfoam is not valid for SOLAG");
  }
}

}  // namespace
}  // namespace tarsk::solag_rubber_test
