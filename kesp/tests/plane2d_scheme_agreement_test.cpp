// Every 2D plasticity scheme gives the answer of the others: one square of a Von Mises material
// with linear hardening, stretched along x in five increments, in plane stress, plane strain and
// axisymmetry, run by the 2D driver with each model code; and a plane-stress plate with a hole
// loaded past yield and unloaded, under each flow type and tangent.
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

// A quarter of a plane-stress plate 40 x 40 with a hole of radius 5, of kRings rings and
// kSpokes spokes of 4-node elements from the hole out to the edges x = 20 and y = 20, held on
// its symmetry lines and pulled along x by point loads of a traction of 150 (the hole's edge
// yields, the net section does not).
constexpr int kRings = 3, kSpokes = 4;
constexpr double kHole = 5.0, kHalf = 20.0, kTraction = 150.0;
int plate_node(int ring, int spoke) { return spoke * (kRings + 1) + ring + 1; }

// The plate of model code `code` with NFLUG nflug and NMATX nmatx (Von Mises 250, tangent
// modulus 2000), loaded in `up` equal increments and unloaded in `down`; NALGO 2.
std::string plate(int code, int nflug, int nmatx, int up, int down) {
  const int npoin = (kRings + 1) * (kSpokes + 1), nelem = kRings * kSpokes, half = kSpokes / 2;
  PlaneModel model;
  model.sizes = std::to_string(npoin) + " " + std::to_string(nelem) + " 1 1 1 1 " + std::to_string(up + down) +
                " 0 5 0 0 0";
  model.elements.clear();
  model.coordinates.clear();
  char line[160];
  for (int j = 0, n = 0; j < kSpokes; ++j) {
    for (int i = 0; i < kRings; ++i) {
      std::snprintf(line, sizeof line, "%d 1 0 1.0 3 1 4 2 1  %d %d %d %d\n", ++n, plate_node(i, j),
                    plate_node(i + 1, j), plate_node(i + 1, j + 1), plate_node(i, j + 1));
      model.elements += line;
    }
  }
  // Each spoke runs from the hole to its point on the outer edges, the rings closer at the hole.
  for (int j = 0; j <= kSpokes; ++j) {
    const double angle = 0.5 * 3.14159265358979323846 * j / kSpokes;
    const double ox = j <= half ? kHalf : kHalf * (kSpokes - j) / half, oy = j <= half ? kHalf * j / half : kHalf;
    for (int i = 0; i <= kRings; ++i) {
      const double t = std::pow(static_cast<double>(i) / kRings, 1.5);
      std::snprintf(line, sizeof line, "%d %.17g %.17g\n", plate_node(i, j),
                    (1 - t) * kHole * std::cos(angle) + t * ox, (1 - t) * kHole * std::sin(angle) + t * oy);
      model.coordinates += line;
    }
  }
  model.materials = "'ACERO'\n1\n2 2 " + std::to_string(code) + " " + std::to_string(nflug) + " 3 " +
                    std::to_string(nmatx) +
                    "\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 2000.0 1.0 0.0 0.0 0.0 0.0 "
                    "0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 2020.2020202020202 1.0\n"
                    "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
  // The traction shared out over the nodes of the edge x = 20; the list ends with node NPOIN.
  std::string loads;
  for (int j = 0; j <= half; ++j) {
    std::snprintf(line, sizeof line, "%d\n%.17g 0.0\n", plate_node(kRings, j),
                  kTraction * kHalf / half * (j == 0 || j == half ? 0.5 : 1.0));
    loads += line;
  }
  loads += std::to_string(npoin) + "\n0.0 0.0\n";
  std::string fixities;
  for (int i = 0; i <= kRings; ++i) {
    fixities += std::to_string(plate_node(i, 0)) + " 01 0.0 0.0\n" + std::to_string(plate_node(i, kSpokes)) +
                " 10 0.0 0.0\n";
  }
  std::string cards;
  for (int n = 0; n < up + down; ++n) {
    std::snprintf(line, sizeof line, "1 %.17g 0.0 1e-5 50 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
                  n < up ? 1.0 / up : -1.0 / down);
    cards += line;
  }
  model.load_cases = "1\nTIRON\n1 1\n0 " + std::to_string(up + down) + " 1 0 0 0 0 0 0 0\n" + loads +
                     "SIN CARGAS TERMICAS\n" + std::to_string(2 * (kRings + 1)) + " 0\n" + fixities + "0\n0\n" +
                     cards;
  return model.text();
}

// The plate's displacements at every converged increment: x at the loaded corner (20, 0) and
// at the hole's edge (5, 0), y at the top of the hole (0, 5), where the stress peaks.
std::vector<std::vector<double>> plate_path;

// The points of the element at the top of the hole (element 10: the last spoke, the first
// ring), where the stress peaks: stress, flag word 9 and the stored tangent (3 x 3, row by
// row), at the last converged increment.
struct PlatePoint {
  double sigma[4];
  double flag;
  double tangent[9];
};
std::vector<PlatePoint> hole_points;

// The continuum elasto-plastic tangent of plane stress at a Von Mises point of stress s (xx,
// yy, xy) with plastic modulus h: D - (D a)(D a)^T / (h + a^T D a), D the plane-stress elastic
// matrix, a the gradient of the equivalent stress (engineering shear; 3 x 3, row by row).
void plane_stress_continuum_tangent(const double* s, double h, double* c) {
  const double f = std::sqrt(s[0] * s[0] + s[1] * s[1] - s[0] * s[1] + 3.0 * s[2] * s[2]);
  const double a[3] = {(2.0 * s[0] - s[1]) / (2.0 * f), (2.0 * s[1] - s[0]) / (2.0 * f), 3.0 * s[2] / f};
  const double g = kE / (1.0 - kNu * kNu);
  const double d[9] = {g, g * kNu, 0.0, g * kNu, g, 0.0, 0.0, 0.0, g * (1.0 - kNu) / 2.0};
  double da[3] = {}, ada = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) da[i] += d[i * 3 + j] * a[j];
    ada += a[i] * da[i];
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) c[i * 3 + j] = d[i * 3 + j] - da[i] * da[j] / (h + ada);
  }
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
  std::string stretch(int ntype, int code, int count = kIncrements) { return run_square(square(ntype, code, count)); }
  // Runs a square as square() builds it; the converged increments in `increments`.
  std::string run_square(const std::string& text) {
    increments.clear();
    return drive_listed(text, [](Kesp& k, int listing) {
      if (listing != 1) return;
      const MATRICES& m = k.mat;
      Converged r{};
      const int last = static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(3)));
      r.u[0] = m.TDISP(last - 1, 1);
      r.u[1] = m.TDISP(last, 1);
      const std::vector<double> p = m.BAS1_V2D.full(m.POS_12(1, 1, 1, 1, 1, 1));
      for (int i = 0; i < 4; ++i) {
        r.sigma[i] = p[i];
        r.strap[i] = p[k.ent.IB1[2] + i];
      }
      increments.push_back(r);
    });
  }
  // Runs the plate as plate() builds it, its displacements at each increment in plate_path;
  // "" or the stop.
  std::string load_plate(int code, int nflug, int nmatx, int up, int down) {
    plate_path.clear();
    return drive_listed(plate(code, nflug, nmatx, up, down), [](Kesp& k, int listing) {
      if (listing != 1) return;
      const MATRICES& m = k.mat;
      auto dof = [&k, &m](int node, int direction) {
        return m.TDISP(static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(node))) - 2 + direction, 1);
      };
      plate_path.push_back({dof(plate_node(kRings, 0), 1), dof(plate_node(0, 0), 1), dof(plate_node(0, kSpokes), 2)});
    });
  }
  // The unit square, node 1 held, node 4 held in x, nodes 2 and 3 moved along x by 0.005 /
  // count in each of count increments; frontal solver, NALGO 2.
  static std::string square(int ntype, int code, int count) {
    return square(ntype, code, kStretch * kIncrements / count, std::vector<double>(static_cast<std::size_t>(count), 1.0));
  }
  // The same square moved by `stretch` times each of the load factors in turn.
  static std::string square(int ntype, int code, double stretch, const std::vector<double>& factors) {
    const int count = static_cast<int>(factors.size());
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 " + std::to_string(count) + " 0 5 0 0 0";
    model.elements = "1 1 0 1.0 " + std::to_string(ntype) + " 1 4 2 1  1 2 3 4\n";
    model.materials = material(code);
    std::string cards;
    for (double factor : factors) {
      char card[160];
      std::snprintf(card, sizeof card,
                    "1 %.17g 0.0 1e-6 50 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", factor);
      cards += card;
    }
    char du[32];
    std::snprintf(du, sizeof du, "%.17g", stretch);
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

TEST_F(PlaneSchemeAgreement, SubIncrementsAcrossAReversalIntoReverseYield) {
  // Five increments of 0.001 past yield, then one of -0.006 that turns the square from the
  // surface through the elastic range into reverse yield: code 2's sub-increments start where
  // the stress leaves the elastic range again, so its stress along the stretch and its
  // equivalent stress are code 8's within 1 %. (The other components follow the path through
  // the step, which neither scheme takes in one increment.)
  const std::vector<double> factors = {1, 1, 1, 1, 1, -6};
  for (int ntype : {3, 4, 5}) {
    SCOPED_TRACE("type " + std::to_string(ntype));
    ASSERT_EQ(run_square(square(ntype, 8, kStretch, factors)), "");
    ASSERT_EQ(increments.size(), factors.size());
    const Converged reference = increments.back();
    ASSERT_LT(reference.sigma[0], -1.4 * kYield);
    ASSERT_EQ(run_square(square(ntype, 2, kStretch, factors)), "");
    ASSERT_EQ(increments.size(), factors.size());
    const Converged& c = increments.back();
    EXPECT_NEAR(c.sigma[0], reference.sigma[0], 1e-2 * std::fabs(reference.sigma[0]));
    EXPECT_NEAR(mises(c.sigma), mises(reference.sigma), 1e-2 * mises(reference.sigma));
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

TEST_F(PlaneSchemeAgreement, PlateWithAHoleUnderEveryFlowTypeAndTangent) {
  // The plate loaded past yield at the hole in 10 increments and unloaded in 2, by every scheme
  // with NFLUG 1 and 2 and NMATX 1 and 2, against code 8 in 100 and 20: the displacements at the
  // peak within 1e-3 of their size, those left after unloading of the same sign and within 5 %
  // (code 2, whose sub-increments take the flow at their start, 3e-3 and 15 %). A plane-stress
  // return is not radial, so a flow held at the trial stress leaves the returned one off the
  // flow rule.
  constexpr int kUp = 10, kDown = 2;
  ASSERT_EQ(load_plate(8, 2, 2, 10 * kUp, 10 * kDown), "");
  ASSERT_EQ(plate_path.size(), static_cast<std::size_t>(10 * (kUp + kDown)));
  const std::vector<double> peak = plate_path[10 * kUp - 1], residual = plate_path.back();
  for (int code : {1, 2, 3, 8, 9, 10, 14}) {
    const double at_peak = code == 2 ? 3e-3 : 1e-3, left = code == 2 ? 0.15 : 0.05;
    for (int nflug : {1, 2}) {
      for (int nmatx : {1, 2}) {
        SCOPED_TRACE("code " + std::to_string(code) + ", NFLUG " + std::to_string(nflug) + ", NMATX " +
                     std::to_string(nmatx));
        ASSERT_EQ(load_plate(code, nflug, nmatx, kUp, kDown), "");
        ASSERT_EQ(plate_path.size(), static_cast<std::size_t>(kUp + kDown));
        for (std::size_t i = 0; i < peak.size(); ++i) {
          SCOPED_TRACE("displacement " + std::to_string(i));
          EXPECT_NEAR(plate_path[kUp - 1][i], peak[i], at_peak * std::fabs(peak[i]));
          EXPECT_GT(plate_path.back()[i] * residual[i], 0.0);
          EXPECT_NEAR(plate_path.back()[i], residual[i], left * std::fabs(residual[i]));
        }
      }
    }
  }
}

TEST_F(PlaneSchemeAgreement, PlaneStressContinuumTangentIsTheAnalyticOne) {
  // With NMATX 1 every scheme leaves at a plastic plane-stress point the continuum tangent of
  // plane stress at its stress (the explicit schemes, returned as plane strain, the plane-strain
  // one condensed, which is the same): the plate loaded in 3 increments to the traction of 150,
  // the points at the top of the hole (biaxial, with shear). A plane-strain tangent left
  // uncondensed would be off by half its largest entry there.
  constexpr double kPlateModulus = 2000.0 / (1.0 - 2000.0 / kE);
  for (int code : {1, 2, 8, 9, 10, 14}) {
    SCOPED_TRACE("code " + std::to_string(code));
    hole_points.clear();
    ASSERT_EQ(drive_listed(plate(code, 2, 1, 3, 0),
                           [](Kesp& k, int listing) {
                             if (listing != 1) return;
                             const MATRICES& m = k.mat;
                             const int ib21 = k.ent.IB2_1;
                             hole_points.clear();
                             for (int ix = 1; ix <= 2; ++ix) {
                               for (int iy = 1; iy <= 2; ++iy) {
                                 const std::vector<double> p = m.BAS1_V2D.full(m.POS_12(10, ix, iy, 1, 1, 1));
                                 const std::vector<double> l = m.BAS2_V2D.full(m.POS_12(10, ix, iy, 1, 1, 2));
                                 PlatePoint q{};
                                 for (int i = 0; i < 4; ++i) q.sigma[i] = p[static_cast<std::size_t>(i)];
                                 q.flag = l[8];
                                 for (int i = 0; i < 9; ++i) q.tangent[i] = l[static_cast<std::size_t>(ib21 + i)];
                                 hole_points.push_back(q);
                               }
                             }
                           }),
              "");
    int plastic = 0;
    for (const PlatePoint& q : hole_points) {
      if (q.flag != 0.0) continue;
      ++plastic;
      double c[9];
      plane_stress_continuum_tangent(q.sigma, kPlateModulus, c);
      for (int i = 0; i < 9; ++i) EXPECT_NEAR(q.tangent[i], c[i], 1e-8 * kE) << "entry " << i;
    }
    EXPECT_GT(plastic, 0);
  }
}

}  // namespace kesp::test::plane2d_scheme_agreement_test
