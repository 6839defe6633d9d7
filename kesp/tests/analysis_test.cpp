// Implicit analyses of small 3D models: the patch test, large displacements, reactions across
// load cases, the iteration bookkeeping and the refusals of the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::analysis_test {

namespace {

// Runs the complete program on small text models and checks the state it leaves in k_, together
// with the listing, log and console text. A test builds a Model from a block, a column or a
// compressed cube, fills load_cases with fixities, loads and increment cards, and passes the text
// to run_model. That call returns an empty string for a run that finishes and the stop message
// otherwise, so tests check it before they read results. Figures compared between runs are copied
// out of k_ before the next run. Expected values come from closed formulas, from equilibrium or
// from an earlier run.
constexpr double kE = 210000.0, kNu = 0.3, kG = 80769.0;  // G12 as given; G13, G23 default

// The linear field of the patch test.
const double kGrad[3][3] = {{1.0e-3, 2.0e-3, 0.5e-3}, {-0.5e-3, 1.5e-3, 1.0e-3}, {0.3e-3, 0.2e-3, -1.0e-3}};

// The field has no constant term, so the origin stays put, and its gradient is the same
// everywhere, which makes the exact strain uniform. Point (1, 0, 0), for example, moves by
// (1.0e-3, -0.5e-3, 0.3e-3), the first column of kGrad.
Point3 field(const Point3& p) {
  const double x[3] = {p.x, p.y, p.z};
  double u[3];
  for (int a = 0; a < 3; ++a) u[a] = kGrad[a][0] * x[0] + kGrad[a][1] * x[1] + kGrad[a][2] * x[2];
  return {u[0], u[1], u[2]};
}

// Every boundary node of the block prescribed to the field.
std::vector<std::string> patch_fixities(const Block& b) {
  std::vector<std::string> f;
  char line[200];
  for (int k = 0; k <= b.nz; ++k) {
    for (int j = 0; j <= b.ny; ++j) {
      for (int i = 0; i <= b.nx; ++i) {
        // Node (1, 1, 1) stays free: its displacement is the unknown that the patch test solves
        // for. It is the sole interior node only when the block has two divisions each way, giving
        // 26 records for 27 nodes.
        if (i == 1 && j == 1 && k == 1) continue;
        const Point3 u = field(b.at(i, j, k));
        // Seventeen significant digits carry a double through text unchanged. Fewer digits would
        // disturb the prescribed field by more than the 1e-10 relative tolerance of the test can
        // absorb.
        std::snprintf(line, sizeof line, "%d 111 %.17g %.17g %.17g", b.node(i, j, k), u.x, u.y, u.z);
        f.push_back(line);
      }
    }
  }
  return f;
}

}  // namespace

class Analysis : public KespRun {
 protected:
  // Global dof d of input node n.
  int dof(int node, int d) const {
    // LPNTN turns the node number of the input into the working one; its sign is dropped because
    // only the magnitude can index VBAS6.
    const int p = std::abs(k_->mat.LPNTN(node));
    // Counts back from the node's last dof: with 3 in the first entry and 36 in the other, d = 1
    // gives 34 and d = 3 gives 36.
    return static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, p)) - static_cast<int>(k_->mat.VBAS6(1, p)) + d;
  }
  double displacement(int node, int d) const { return k_->mat.TDISP(dof(node, d), 1); }
  // Saved stress (or, with word 7, total strain) of point (i, j, l) of an element.
  std::vector<double> point_record(int element, int i, int j, int l) const {
    // Returns the full record, stresses first; the total strains start at offset IB1[1], which
    // callers add themselves.
    return k_->mat.BAS1_V3D.full(k_->mat.POS_12(element, i, j, l, 1, 1));
  }
};

// A linear field must come back exactly at the free node and at the 2 x 2 x 2 points of the eight
// elements, however distorted they are. An error in the shape derivatives or in the assembly shows
// up here as a non-uniform stress.
TEST_F(Analysis, PatchTest) {
  const Block b = distorted_unit_cube();
  // The Lamé constants of the isotropic law: lambda is about 121153.85 and mu about 80769.23.
  const double lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
  // Components run xx, yy, xy, zz, xz, yz, and the shears are sums of two gradient terms, not
  // halves: xy is 2.0e-3 - 0.5e-3 = 1.5e-3.
  const double strain[6] = {kGrad[0][0], kGrad[1][1], kGrad[0][1] + kGrad[1][0],
                            kGrad[2][2], kGrad[0][2] + kGrad[2][0], kGrad[1][2] + kGrad[2][1]};
  // Index 2 is a shear, so the normal strains sit at 0, 1 and 3; here they add up to 1.5e-3.
  const double trace = strain[0] + strain[1] + strain[3];
  // The xy stress needs kG, the modulus written in the material, while xz and yz use mu. The two
  // differ by about 0.23, which at a shear of 1.5e-3 makes 3.5e-4, far above the tolerance of
  // 6e-8.
  const double stress[6] = {lambda * trace + 2 * mu * strain[0], lambda * trace + 2 * mu * strain[1], kG * strain[2],
                            lambda * trace + 2 * mu * strain[3], mu * strain[4],                    mu * strain[5]};
  struct Case {
    std::string name;
    int increments;
    std::string cards;
  };
  // Both cases reach a total factor of 1.0, so the same final state is expected whether it is
  // applied whole or accumulated in halves.
  const std::vector<Case> cases = {{"one increment", 1, increment_card(1, 1.0)},
                                   {"two increments of 0.5", 2, increment_card(2, 0.5)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = b.model();
    m.load_cases = "1\n" + load_case(c.increments, "", patch_fixities(b), c.cards);
    ASSERT_EQ(run_model(m.text()), "");
    const Point3 inner = field(b.at(1, 1, 1));
    const int n = b.node(1, 1, 1);
    // The tolerances are relative, so the field must not vanish at the inner node: a zero
    // component would demand exact equality.
    EXPECT_NEAR(displacement(n, 1), inner.x, 1e-10 * std::abs(inner.x));
    EXPECT_NEAR(displacement(n, 2), inner.y, 1e-10 * std::abs(inner.y));
    EXPECT_NEAR(displacement(n, 3), inner.z, 1e-10 * std::abs(inner.z));
    for (int el = 1; el <= 8; ++el) {
      for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
          for (int l = 1; l <= 2; ++l) {
            const std::vector<double> r = point_record(el, i, j, l);
            for (int s = 0; s < 6; ++s) {
              // One absolute tolerance of 6e-8 serves the six components, so the small zz stress,
              // about 20.2, is not held tighter than yy at about 424.
              EXPECT_NEAR(r[s], stress[s], 1e-10 * 600.0) << el << " " << i << j << l << " component " << s;
            }
          }
        }
      }
    }
  }
}

}  // namespace kesp::test::analysis_test

namespace kesp::test::analysis_test {

namespace {

// The fixities of a unit cube on symmetry planes with its x = 1 face moved by dx.
std::vector<std::string> stretched_cube_fixities(double dx) {
  // std::to_string writes six decimals, so 0.1 becomes 0.100000 and a dx below half a millionth
  // would turn into zero.
  const std::string d = std::to_string(dx);
  // The three digits after the node restrain x, y and z. Nodes off the symmetry planes keep a free
  // direction, such as y in 101 and z in 110, so the cube can contract sideways and the stress
  // stays uniaxial.
  return {"1 111 0 0 0",      "2 111 " + d + " 0 0", "3 101 0 0 0",      "4 101 " + d + " 0 0",
          "5 110 0 0 0",      "6 110 " + d + " 0 0", "7 100 0 0 0",      "8 100 " + d + " 0 0"};
}

// The column of two hexahedra clamped at its foot, records in the given node order, its top
// loaded along z by the point loads.
Model clamped_column(const std::vector<int>& order, const std::string& loads, const std::string& more_cases = "") {
  Model m;
  // The first two numbers are the nodes and elements. Other tests vary the seventh, the increment
  // limit NINCM, and the ninth, the solver code ISOLVER.
  m.sizes = "12 2 1 1 1 1 10 0 5 0 0 0 0";
  std::vector<std::string> fix;
  // The order leaves the mechanics unchanged and only decides which row a node's fixity record,
  // and so its reaction, occupies.
  for (int n : order) fix.push_back(std::to_string(n) + " 111 0 0 0");
  // The leading number counts the load cases, so more_cases must hold exactly one further case.
  m.load_cases = std::string(more_cases.empty() ? "1\n" : "2\n") + load_case(1, loads, fix, increment_card(1, 1.0)) +
                 more_cases;
  return m;
}

}  // namespace

TEST_F(Analysis, LargeDisplacementsOfAStretchedCube) {
  Block b;
  Model m = b.model("1 1 1 1 0");
  // After the increment count and factor the card takes the iteration limit (10), the policy NALGO
  // (2) and the convergence tolerance (1.0e-8).
  m.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 10, 2, 1.0e-8));
  ASSERT_EQ(run_model(m.text()), "");
  EXPECT_LE(k_->ent.IITER, 6);
  // Green-Lagrange strain of a stretch of 1.1: (1.21 - 1) / 2 = 0.105, against 0.1 in the
  // small-strain measure. The lateral strains are then -0.0315 and the axial stress 22050.
  const double e1 = (1.1 * 1.1 - 1.0) / 2.0;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      for (int l = 1; l <= 2; ++l) {
        const std::vector<double> r = point_record(1, i, j, l);
        // Points into r, so it is valid only while that vector lives and is not resized.
        const double* strain = r.data() + k_->ent.IB1[1];
        EXPECT_NEAR(strain[0], e1, 1e-9);
        EXPECT_NEAR(strain[1], -kNu * e1, 1e-9);
        EXPECT_NEAR(strain[3], -kNu * e1, 1e-9);
        for (int s : {2, 4, 5}) EXPECT_NEAR(strain[s], 0.0, 1e-9);
        EXPECT_NEAR(r[0], kE * e1, 1e-9 * kE);
        for (int s = 1; s < 6; ++s) EXPECT_NEAR(r[s], 0.0, 1e-9 * kE);
      }
    }
  }
  // One iteration allowed: the test stops the run with its report.
  m.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 1, 2, 1.0e-8));
  EXPECT_EQ(run_model(m.text()), "STOP:  >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA");
  const std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(" ---> NO HAY CONVERGENCIA <-- minima norma= "), std::string::npos);
  EXPECT_NE(listing.find("iteracion=    1"), std::string::npos);
}

TEST_F(Analysis, NewtonConvergesQuadraticallyOnACompressedCube) {
  // Three quarters of the peak load in one increment, each iteration logged (into the log, not a
  // side file of its own): with
  // the consistent tangent every residual ratio is below a fixed multiple of the square of the
  // one before (a wrong tangent term still converges, but linearly).
  Model m = compressed_cube(1, increment_card(1, 30000.0, 10, 2, 1.0e-11, 1));
  ASSERT_EQ(run_model(m.text()), "");
  // Closing the units puts any buffered log lines on disk before the file is read.
  k_->units.close_all();
  std::vector<double> ratios;
  EXPECT_FALSE(exists("fort.26"));
  for (const std::string& line : lines("t.mec.log")) {
    const std::size_t p = line.find("RESIDUAL=");
    // Nine is the length of "RESIDUAL=", so the conversion starts right after the equals sign.
    if (p != std::string::npos) ratios.push_back(std::stod(line.substr(p + 9)));
  }
  // Without enough ratios the loop below would compare little or nothing and pass.
  ASSERT_GE(ratios.size(), 3u);
  EXPECT_LE(ratios.size(), 6u);
  for (std::size_t i = 1; i < ratios.size(); ++i) {
    // After a ratio of 1e-2 the next may be at most 5e-6; linear convergence by a factor of ten
    // would give 1e-3 and fail.
    EXPECT_LE(ratios[i], 0.05 * ratios[i - 1] * ratios[i - 1]) << "iteration " << i + 1;
  }
}

TEST_F(Analysis, ReactionsBelongToTheirFixityRecords) {
  // Loads on two top corners only, so that the four foot reactions differ.
  const std::string loads = "9\n0 0 100\n11\n0 0 300\n12\n0 0 0\n";
  ASSERT_EQ(run_model(clamped_column({1, 2, 3, 4}, loads).text()), "");
  std::vector<std::vector<double>> ascending;
  // In this run record i fixes node i, so ascending[i - 1] is the reaction of node i; the next run
  // overwrites TREACM.
  for (int i = 1; i <= 4; ++i) ascending.push_back({k_->mat.TREACM(i, 1), k_->mat.TREACM(i, 2), k_->mat.TREACM(i, 3)});
  ASSERT_EQ(run_model(clamped_column({4, 3, 2, 1}, loads).text()), "");
  double sum[3] = {};
  for (int i = 1; i <= 4; ++i) {
    // The records keep their input order instead of being sorted: row 1 belongs to node 4, whose
    // reference is ascending[3].
    EXPECT_EQ(k_->mat.NOFIX(i), 5 - i);
    for (int d = 1; d <= 3; ++d) {
      EXPECT_NEAR(k_->mat.TREACM(i, d), ascending[static_cast<std::size_t>(4 - i)][static_cast<std::size_t>(d - 1)],
                  1e-9);
      sum[d - 1] += k_->mat.TREACM(i, d);
    }
  }
  EXPECT_NEAR(sum[0], 0.0, 1e-9);
  EXPECT_NEAR(sum[1], 0.0, 1e-9);
  // Equilibrium with the applied 100 + 300.
  EXPECT_NEAR(sum[2], -400.0, 1e-9);
  // Guards the comparison itself: equal reactions would hide a swap of rows.
  EXPECT_NE(ascending[0][2], ascending[1][2]);
  // A second load case, same loads, records in yet another order and no load added: each row
  // keeps the reaction of its node.
  const std::string second = load_case(1, loads, {"2 111 0 0 0", "4 111 0 0 0", "1 111 0 0 0", "3 111 0 0 0"},
                                       increment_card(1, 0.0));
  ASSERT_EQ(run_model(clamped_column({4, 3, 2, 1}, loads, second).text()), "");
  // Must repeat the order of the records in the second case; row 1 is compared with node 2, row 2
  // with node 4.
  const int nodes[4] = {2, 4, 1, 3};
  for (int i = 1; i <= 4; ++i) {
    for (int d = 1; d <= 3; ++d) {
      EXPECT_NEAR(k_->mat.TREACM(i, d),
                  ascending[static_cast<std::size_t>(nodes[i - 1] - 1)][static_cast<std::size_t>(d - 1)], 1e-9);
    }
  }
}

TEST_F(Analysis, BandSolversGiveTheSameAnswer) {
  const std::string loads = "9\n10 0 100\n11\n0 -20 300\n12\n5 0 0\n";
  ASSERT_EQ(run_model(clamped_column({1, 2, 3, 4}, loads).text()), "");
  std::vector<double> ldlt, reactions;
  // Results of solver code 5, kept as the reference for the runs with codes 2 and 4.
  for (int g = 1; g <= k_->ent.NTOTV; ++g) ldlt.push_back(k_->mat.TDISP(g, 1));
  for (int i = 1; i <= 4; ++i) reactions.push_back(k_->mat.TREACM(i, 3));
  for (const char* solver : {"2", "4"}) {
    SCOPED_TRACE(std::string("ISOLVER ") + solver);
    Model m = clamped_column({1, 2, 3, 4}, loads);
    m.sizes = std::string("12 2 1 1 1 1 10 0 ") + solver + " 0 0 0 0";
    ASSERT_EQ(run_model(m.text()), "");
    for (int g = 1; g <= k_->ent.NTOTV; ++g) {
      // The tolerance is scaled by global dof 34 rather than by each dof itself, so entries near
      // zero need not agree to ten digits of their own.
      EXPECT_NEAR(k_->mat.TDISP(g, 1), ldlt[static_cast<std::size_t>(g - 1)], 1e-10 * std::abs(ldlt[33])) << g;
    }
    for (int i = 1; i <= 4; ++i) EXPECT_NEAR(k_->mat.TREACM(i, 3), reactions[static_cast<std::size_t>(i - 1)], 1e-9);
  }
}

TEST_F(Analysis, PlaneStressThicknessDoesNotWeighASolid) {
  const std::string loads = "12\n0 0 100\n";
  ASSERT_EQ(run_model(clamped_column({1, 2, 3, 4}, loads).text()), "");
  const double plain = displacement(12, 3);
  EXPECT_GT(plain, 0.0);
  Model m = clamped_column({1, 2, 3, 4}, loads);
  std::string material = steel_material(1);
  // The pattern is 23 characters long and the third value goes from 0.0 to 0.5. Should
  // steel_material change its format, find returns npos and replace throws, so the test cannot
  // pass on an unaltered material.
  material.replace(material.find("210000.0 0.3 0.0 7.8e-9"), 23, "210000.0 0.3 0.5 7.8e-9");
  m.materials = material;
  ASSERT_EQ(run_model(m.text()), "");
  EXPECT_NEAR(displacement(12, 3), plain, 1e-12 * plain);
}

TEST_F(Analysis, EndOfIncrementFiguresAndProgressLines) {
  ASSERT_EQ(run_model(clamped_column({1, 2, 3, 4}, "12\n0 0 100\n").text()), "");
  EXPECT_EQ(k_->ent.DGFORC, 0.0);  // no forces of saved stresses after a stress-free start
  const std::string listing = read("t.mec.sal");
  // Matched as one string, so a change in order, spacing or line breaks fails the test.
  const std::string block = std::string(72, '-') +
                            "\n Pot. deformativa           :    0.000000E+00"
                            "\n Pot. cinetica              :    0.000000E+00"
                            "\n Pot. disipada              :    0.000000E+00"
                            "\n Pot. (def.)+(cin.)+(disip.):    0.000000E+00"
                            "\n Pot. introducida           :    0.000000E+00"
                            "\n Energ. introducida         :    0.000000E+00"
                            "\n Energ. disipada            :    0.000000E+00\n" +
                            std::string(72, '-') +
                            "\n********  DANO GLOBAL -medida energetica--:    0.000000E+00"
                            "\n********  DANO GLOBAL -medida en fuerza-- :    0.000000E+00\n";
  EXPECT_NE(listing.find(block), std::string::npos);
  // "con": the start line, then one line per iteration.
  k_->units.close_all();
  const std::vector<std::string> con = lines("con");
  // IITER counts the iterations of one increment, so this sum holds only because the run has a
  // single increment.
  ASSERT_EQ(con.size(), static_cast<std::size_t>(1 + k_->ent.IITER));
  EXPECT_EQ(con[0].substr(0, 50), "+ C.P.U:   0:   0:   0  PASO :    0  ITER :   0   ");
  EXPECT_EQ(con[1].substr(0, 47), "+ C.P.U:   0:   0:   0  PASO :    1  ITER :   1");
}

TEST_F(Analysis, Refusals) {
  struct Case {
    std::string name;
    Model model;
    std::string stop, listing;
  };
  const std::string card = increment_card(1, 1.0);
  Model held = Block().model();  // one hexahedron held at one node only
  held.load_cases = "1\n" + load_case(1, "8\n0 0 100\n", {"1 111 0 0 0"}, card);
  Model beyond = clamped_column({1, 2, 3, 4}, "12\n0 0 100\n");
  // NINCM drops from 10 to 1 while the load case asks for two increments.
  beyond.sizes = "12 2 1 1 1 1 1 0 5 0 0 0 0";
  beyond.load_cases = "1\n" + load_case(2, "12\n0 0 100\n", {"1 111 0 0 0", "2 111 0 0 0", "3 111 0 0 0", "4 111 0 0 0"},
                                        increment_card(2, 0.5));
  Model newton = Block().model("1 1 1 1 0");
  newton.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 10, 1));
  Model policy = Block().model();
  policy.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 10, 5));
  Model no_iteration = Block().model();
  no_iteration.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 0));
  Model arc = Block().model();
  arc.load_cases = "1\n" + load_case(1, "", stretched_cube_fixities(0.1), increment_card(1, 1.0, 10, 2, 1e-6, 0, 4));
  Model unknown_solver = Block().model();
  unknown_solver.sizes = "8 1 1 1 1 1 10 0 6 0 0 0 0";
  unknown_solver.load_cases = kCaseWithoutCards;
  Model restart = Block().model();
  restart.title1 = "'START2'";
  // Copied after title1 is set, so it also asks for START2; only the problem type differs.
  Model coupled_restart = restart;
  coupled_restart.type = "ACOP3D";
  // A long column whose second node layer is numbered last: the band outgrows the store.
  Model wide;
  {
    const int levels = 700;
    wide.sizes = std::to_string(4 * (levels + 1)) + " " + std::to_string(levels) + " 1 1 1 1 10 0 5 0 0 0 0";
    // Gives the first node of a level. With 700 levels, level 0 starts at 1, level 1 at 2801,
    // level 2 at 5 and level 700 at 2797, so the bottom element joins nodes 1 to 4 with 2801 to
    // 2804 and spans nearly the whole system.
    auto first = [levels](int level) { return level == 0 ? 1 : level == 1 ? 4 * levels + 1 : 4 * (level - 1) + 1; };
    // The default model's mesh has to go first, because the loops below append.
    wide.elements.clear();
    wide.coordinates.clear();
    const char* corners[4] = {"0 0", "1 0", "1 1", "0 1"};
    for (int level = 0; level <= levels; ++level) {
      for (int c = 0; c < 4; ++c) {
        wide.coordinates += std::to_string(first(level) + c) + " " + corners[c] + " " + std::to_string(level) + "\n";
      }
    }
    for (int level = 0; level < levels; ++level) {
      wide.elements += std::to_string(level + 1) + " 1 1 10.0 6 1 8 2 1 ";
      for (int c = 0; c < 4; ++c) wide.elements += " " + std::to_string(first(level) + c);
      for (int c = 0; c < 4; ++c) wide.elements += " " + std::to_string(first(level + 1) + c);
      wide.elements += "\n";
    }
    wide.load_cases = "1\n" + load_case(1, "", {"1 111 0 0 0", "2 111 0 0 0", "3 111 0 0 0", "4 111 0 0 0"}, card);
  }
  const std::vector<Case> cases = {
      {"a block held at one node", held, ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO", " SIN RIGIDEZ: FALTAN FIJACIONES?"},
      {"increments beyond NINCM", beyond, ">>>> NUMERO DE INCREMENTOS MAYOR QUE NINCM", ""},
      {"large strains with NALGO 1", newton, ">>>> ERROR EN GRANDES DEF. UTILIZAR NEWTON-RAPHSON", ""},
      {"stiffness policy 5", policy, "VARIABLE KRESL IS NOT WELL DEFINED.",
       " VARIABLE KRESL IS NOT WELL DEFINED.\n STOP IN SUBROUTINE :------ ALGORV3D\n"},
      {"no iteration allowed", no_iteration, ">>>> MITER MENOR QUE 1: NINGUNA ITERACION", ""},
      {"arc length without its node", arc, ">>>> DATOS DE LONGITUD DE ARCO NO VALIDOS", "*** KARCL 4: NODO FUERA DE RANGO"},
      {"solver code 6", unknown_solver, "** SOLVER NO DISPONIBLE TODAVIA **", "*** ISOLVER 6 SIN SOLVER"},
      {"restart without a saved run", restart, "** REGISTRO DE REINICIO NO UTILIZABLE **", "*** t.rst: NO EXISTE"},
      {"restart of a coupled problem", coupled_restart, ">>>> DETENIDO EN LA RUTINA VER2D",
       "*** DIAGNOSTICO DE VER2D, START2 NO APLICA"},
      {"band wider than the store", wide, ">>>> MAXIMO ANCHO DE BANDA SUPERADO SOLVER SIMETRICO", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stop = run_model(c.model.text());
    EXPECT_EQ(stop.substr(0, 6), "STOP: ");
    // The min keeps substr from throwing when the run ends without a stop and the string is empty;
    // the case then fails by comparison and the loop goes on.
    EXPECT_EQ(veldran::trim(stop.substr(std::min<std::size_t>(6, stop.size()))), c.stop);
    if (!c.listing.empty()) {
      // A restart refused before anything is written tells the console only.
      EXPECT_NE((read("t.mec.sal") + console_.str()).find(c.listing), std::string::npos);
    }
    // A later case that stops before writing a listing would otherwise be searched against this
    // case's text.
    std::filesystem::remove(dir_ / "t.mec.sal");
    std::filesystem::remove(dir_ / "t.rst");  // a case's saved increment is not the next one's
  }
}

}  // namespace kesp::test::analysis_test

namespace kesp::test::analysis_test {

TEST_F(Analysis, NewmarkRunOfASuddenlyLoadedColumn) {
  Model m = clamped_column({1, 2, 3, 4}, "");
  std::string fix;
  for (int n = 1; n <= 4; ++n) fix += std::to_string(n) + " 111 0 0 0\n";
  // Dynamic case (IDINA 1, Newmark): the load reaches its value at the first step and stays.
  m.load_cases = "1\nSUDDEN LOAD\n1 1\n0 1 1 0 0 1 1\n12\n0 0 -100\nEND OF LOADS\n4 0\n" + fix + "0\n0\n" +
                 increment_card(1, 1.0, 10, 2, 1.0e-6, 0, 0, 1.0e-7);
  // Written before run_model, which reads the time data from this file; its step of 1.0e-7 matches
  // the last value of the increment card.
  write("t.din", "0 1.0e-7 1 3 1 0 0 0.25 0.5 0 0 0 0 1 0\n1.0 0 1\n");
  ASSERT_EQ(run_model(m.text()), "");
  EXPECT_EQ(k_->ent.IINCS, 4);
  // Four increments end at three steps of 1.0e-7, so the first one adds no time.
  EXPECT_NEAR(k_->ent.TTIME, 3.0e-7, 1e-20);
  EXPECT_LT(displacement(12, 3), 0.0);
  EXPECT_NE(k_->mat.TDISP(dof(12, 3), 2), 0.0);  // the tip moves
  EXPECT_NE(k_->ent.PCINE, 0.0);
}

TEST_F(Analysis, UnreadableIncrementCardStopsNamingIt) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    const char* detail;
  };
  // The card is the last record of the file; a card the end of the file cuts short is no
  // end of the load case.
  const Case cases[] = {{"a word for FACTO", "\n1 1 ", "\n1 ONE ", "'ONE' is not a real"},
                        {"its last value missing", " 0\n", "\n", "end of file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = clamped_column({1, 2, 3, 4}, "12\n0 0 100\n");
    // rfind picks the last match, which lies in the increment card; the same characters may occur
    // earlier in the load case. If nothing matched, replace would throw.
    m.load_cases.replace(m.load_cases.rfind(c.from), std::string(c.from).size(), c.to);
    const std::string stop = run_model(m.text());
    // Searches for fragments because the stop message holds more than the detail: both the cause
    // and the kind of record expected must appear in it.
    EXPECT_NE(stop.find(c.detail), std::string::npos) << stop;
    EXPECT_NE(stop.find("EXPECTED an increment card (KLECT FACTO"), std::string::npos) << stop;
  }
}

}  // namespace kesp::test::analysis_test
