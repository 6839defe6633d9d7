// Results of 3D runs: the listing, the post-processor mesh and results files, the curve files
// and the large-displacement measures they show.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "numerics/principal.hpp"
#include "output/curves.hpp"
#include "output/measures.hpp"
#include "output/post_files.hpp"

namespace kesp::test::output_test {

namespace {

// The product kG * kGamma = 80.769 is the Sxy that the shear tests expect, to 1e-9 in the results
// file, so kG has to agree with the modulus that the model's material gives; a change of the
// material data needs a change here.
constexpr double kG = 80769.0, kGamma = 1.0e-3;

// An increment card with the output codes and the post code; flag: the one internal
// variable selected (0: none).
std::string output_card(int noutp1, int noutp2, int noutp3, int ipost, int flag = 0, double toler = 1.0e-6,
                        int nalgo = 2) {
  char line[200];
  // The tolerance is printed with 17 significant digits so that the program reads back the same
  // double. The post code is the last number of this first line; the flags of the internal
  // variables follow it on the same record.
  std::snprintf(line, sizeof line, "1 1.0 1.0 %.17g 10 %d %d %d 0 %d 0 0 0 0 %d", toler, noutp1, noutp2, noutp3, nalgo,
                ipost);
  std::string s = line;
  // Fourteen flags are written whatever is selected. A flag of 2 gives " 0 1 0 0 ..." and a flag
  // of 0 matches no v, so that all fourteen are 0.
  for (int v = 1; v <= 14; ++v) s += v == flag ? " 1" : " 0";
  return s + "\n";
}

// A 2 x 1 x 1 block of unit hexahedra sheared by ux = gamma (y + shift) on every node.
Block shear_block() {
  Block b;
  b.nx = 2;
  return b;
}
// Builds the model with one fixity record for each of the 12 nodes and a single load case. With
// the default arguments all dofs are prescribed, so the strain is uniform and known beforehand:
// the nodes of y = 0 stay and those of y = 1 move by 0.001 in x.
Model shear_model(const std::string& card, const std::string& curves = "CURV,    0\n", double shift = 0.0,
                  const std::string& switches = "1 0 1 1 0", double gamma = kGamma) {
  const Block b = shear_block();
  Model m = b.model(switches);
  std::vector<std::string> fix;
  char line[120];
  for (int kk = 0; kk <= 1; ++kk) {
    for (int j = 0; j <= 1; ++j) {
      for (int i = 0; i <= 2; ++i) {
        const double ux = gamma * (j + shift);
        // The choice compares the whole text of the switches, so the same switches spaced
        // otherwise would take the other branch and leave y free.
        if (switches == "1 0 1 1 0") {
          std::snprintf(line, sizeof line, "%d 111 %.17g 0 0", b.node(i, j, kk), ux);
        } else {
          // Large displacements: y free but at the first node, so that the run iterates.
          std::snprintf(line, sizeof line, "%d %s %.17g 0 0", b.node(i, j, kk), b.node(i, j, kk) == 1 ? "111" : "101",
                        ux);
        }
        fix.push_back(line);
      }
    }
  }
  m.curves = curves;
  m.load_cases = "1\n" + load_case(1, "", fix, card);
  return m;
}

// Reads numbers from column from onwards. Callers pass 6 or 14 to step over the leading labels,
// which would otherwise count as values or run into them; a line shorter than from makes substr
// throw.
std::vector<double> numbers_of(const std::string& line, std::size_t from = 0) {
  std::istringstream in(line.substr(from));
  std::vector<double> v;
  // Reading ends at the first item that is not a number, so trailing text shortens the vector
  // without a failure. Callers therefore check the size or index with at().
  for (double x; in >> x;) v.push_back(x);
  return v;
}

}  // namespace

// Adds readers of the post-processor results file to the run fixture. They read from disk, so a
// test has to flush or close the units of a run made in process before it calls them.
class Output : public KespRun {
 protected:
  // The value lines of the result block whose Result line contains name.
  std::vector<std::string> block(const std::string& file, const std::string& name) const {
    std::vector<std::string> all = lines(file), out;
    std::size_t i = 0;
    while (i < all.size() && !(all[i].rfind("Result", 0) == 0 || all[i].rfind(" Result", 0) == 0) ) ++i;
    for (; i < all.size(); ++i) {
      // Both words have to stand on one line, since the names of the components and the values may
      // hold similar text.
      if (all[i].find("Result") != std::string::npos && all[i].find(name) != std::string::npos) break;
    }
    // The three lines stepped over are the Result line, the component names and the Values line.
    // When no block matched, i is already at the end and the loop does not run.
    for (i += 3; i < all.size() && all[i] != " End Values"; ++i) out.push_back(all[i]);
    return out;
  }
  // The stress block of the sheared pair: Sxy = G gamma at every point; eight lines per
  // element, the first with its number.
  void expect_sheared_stress_block() const {
    const std::vector<std::string> values = block("t.post.res", "STRESSES-00");
    // Two elements of eight points give 16 lines. The assertion comes before the indexing, because
    // a missing block arrives here as an empty vector.
    ASSERT_EQ(values.size(), 16u);
    for (std::size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].substr(0, 6), i == 0 ? "     1" : i == 8 ? "     2" : "      ");
      const std::vector<double> v = numbers_of(values[i], 6);
      ASSERT_EQ(v.size(), 6u);
      // The file's order is xx, yy, zz, xy, xz, yz, so the shear is at index 3. The solver's own
      // arrays and the listing have xy at index 2.
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(v[static_cast<std::size_t>(c)], c == 3 ? kG * kGamma : 0.0, 1e-9) << i;
    }
  }
  // The second item of every Result line: the block names in file order.
  std::vector<std::string> block_names(const std::string& file) const {
    std::vector<std::string> names;
    for (const std::string& l : lines(file)) {
      // A Result line has the word at column 0 or 1. In the head line " Jux Post Results File 1.0"
      // it is at column 10, and a line without it gives npos, which is also greater than 1, so
      // both are passed over.
      if (l.find("Result") > 1) continue;
      std::istringstream in(l);
      std::string word, name;
      in >> word >> word >> name;
      // The name is kept as written: STRESSES-00 comes without quotes, while the displacement
      // block's name keeps its own. The split at blanks relies on the quoted title before it
      // having none.
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(Output, PrincipalValues) {
  // diag(3, 2, 1) turned by 30 degrees about z.
  const double c = std::cos(0.5235987755982988), s = std::sin(0.5235987755982988);
  // The components are in the order xx, yy, xy, zz, xz, yz. With c * c = 0.75 and s * s = 0.25
  // they are 2.75, 2.25, 0.433 and 1, and the principal values have to come back in falling order.
  const double rotated[6] = {3 * c * c + 2 * s * s, 3 * s * s + 2 * c * c, (3 - 2) * c * s, 1.0, 0.0, 0.0};
  double p[3];
  pstre3_v3d_(rotated, p);
  EXPECT_NEAR(p[0], 3.0, 1e-12);
  EXPECT_NEAR(p[1], 2.0, 1e-12);
  EXPECT_NEAR(p[2], 1.0, 1e-12);
  // Three equal roots are the degenerate case. The zero at index 2 is xy and the third -5 at index
  // 3 is zz; the result is compared exactly, so no rounding may enter.
  const double hydrostatic[6] = {-5.0, -5.0, 0.0, -5.0, 0.0, 0.0};
  pstre3_v3d_(hydrostatic, p);
  EXPECT_EQ(p[0], -5.0);
  EXPECT_EQ(p[1], -5.0);
  EXPECT_EQ(p[2], -5.0);

  struct Case {
    double sxx, syy, sxy, smax, smin, angle;
  };
  // The angle is that of the larger principal value from the x axis, in radians. For (0, 2, 1) the
  // centre is 1 and the radius sqrt(2), which gives 2.414214 and -0.414214 at 67.5 degrees. With
  // equal normal stresses and no shear no direction is preferred, and pi / 4 is expected.
  const Case cases[] = {{0, 2, 1, 2.414214, -0.414214, 1.570796327 - 0.3926991},
                        {1, 1, 0, 1, 1, 0.7853981635},
                        {0, 1, 0, 1, 0, 1.570796327}};
  for (const Case& t : cases) {
    double smax = 0, smin = 0, angle = 0;
    pstre2_v3d_(t.sxx, t.syy, t.sxy, smax, smin, angle);
    EXPECT_NEAR(smax, t.smax, 1e-6);
    EXPECT_NEAR(smin, t.smin, 1e-6);
    EXPECT_NEAR(angle, t.angle, 1e-7);
  }
}

TEST_F(Output, LargeDisplacementMeasures) {
  // One unit cube read; its displacements then set by hand.
  Block b;
  Model m = b.model("1 1 1 1 1");
  Kesp& k = model_loaded(m);
  k.mat.TDISP.fill(0.0);
  // Takes a map from the original to the moved position and stores the difference at the eight
  // nodes. The displacements are assigned, not added, so one call of move replaces the previous
  // deformation.
  auto move = [&](auto map) {
    for (int n = 1; n <= 8; ++n) {
      const int p = std::abs(k.mat.LPNTN(n));
      // The value looked up is used as the number of the node's last dof, from which the three
      // rows are counted back: for last = 24 the loop below fills rows 22, 23 and 24.
      const int last = static_cast<int>(k.mat.VBAS6(k.ent.IB6_1 + 1, p));
      double x[3] = {k.mat.COORD(n, 1), k.mat.COORD(n, 2), k.mat.COORD(n, 3)}, y[3];
      map(x, y);
      for (int d = 0; d < 3; ++d) k.mat.TDISP(last - 3 + 1 + d, 1) = y[d] - x[d];
    }
  };
  // The calls of the measures pass the three indices of a point but no element, so the element is
  // made current here, before the first of them.
  k.ent.IELEM = 1;
  base5o_v3d_(k, 1);
  // The order is xx, yy, xy, zz, xz, yz. All values differ, so that a swapped pair of components
  // shows up.
  const double S[6] = {10, 20, 3, 30, 4, 5}, E[6] = {0.01, 0.02, 0.003, 0.03, 0.004, 0.005};

  const double l = 1.2;
  // A stretch along x gives F = diag(1.2, 1, 1) with determinant 1.2. The stress is F S F^T / det
  // F: xx becomes 1.44 * 10 / 1.2 = 12, yy becomes 20 / 1.2, and xy stays 3. The strain is carried
  // by the inverse of F: xx is divided by 1.44 and xy by 1.2.
  move([l](const double* x, double* y) { y[0] = l * x[0], y[1] = x[1], y[2] = x[2]; });
  double s[6], e[6];
  // Both measures overwrite the array they are given, so each deformation starts from fresh copies
  // of S and E.
  std::copy(S, S + 6, s);
  std::copy(E, E + 6, e);
  cauchy_v3d_(k, s, 2, 1, 2);
  almans_v3d_(k, e, 2, 1, 2);
  EXPECT_NEAR(s[0], l * S[0], 1e-12);
  EXPECT_NEAR(s[1], S[1] / l, 1e-12);
  EXPECT_NEAR(s[3], S[3] / l, 1e-12);
  EXPECT_NEAR(s[2], S[2], 1e-12);
  EXPECT_NEAR(s[4], S[4], 1e-12);
  EXPECT_NEAR(e[0], E[0] / (l * l), 1e-15);
  EXPECT_NEAR(e[1], E[1], 1e-15);
  EXPECT_NEAR(e[2], E[2] / l, 1e-15);

  // A rigid rotation by 90 degrees about z: xx and yy swap, xy changes sign, xz goes to yz.
  move([](const double* x, double* y) { y[0] = -x[1], y[1] = x[0], y[2] = x[2]; });
  std::copy(S, S + 6, s);
  std::copy(E, E + 6, e);
  cauchy_v3d_(k, s, 1, 1, 1);
  almans_v3d_(k, e, 1, 1, 1);
  // With x' = -y and y' = x, the new xz is the old yz with its sign changed and the new yz is the
  // old xz: 4 and 5 become -5 and 4. The determinant is 1 and the inverse of F is its transpose,
  // so stress and strain turn alike.
  const double qs[6] = {S[1], S[0], -S[2], S[3], -S[5], S[4]}, qe[6] = {E[1], E[0], -E[2], E[3], -E[5], E[4]};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(s[i], qs[i], 1e-12) << i;
    EXPECT_NEAR(e[i], qe[i], 1e-15) << i;
  }

  // A point turned inside out stops, naming the element and the point.
  move([](const double* x, double* y) { y[0] = -x[0], y[1] = x[1], y[2] = x[2]; });
  // The mirrored cube has det F = -1. The indices 1, 2, 1 differ from the ones used above, and the
  // listing has to repeat them in that order.
  EXPECT_EQ(stop_of([&] { cauchy_v3d_(k, s, 1, 2, 1); }), "non-positive det F in CAUCHY_V3D");
  // Unit 2 is the listing; its text has to be flushed before the file is read back while the unit
  // is still open.
  k.units.at(2).flush();
  EXPECT_NE(read("t.mec.sal").find("ELEMENTO NUMER     1 PUNTO  1 2 1"), std::string::npos);
}

TEST_F(Output, MeshFileAndResultsHeadByTheProgram) {
  Model m;
  // With no load cases the program writes no result blocks, so the results file can be compared
  // whole with its head.
  m.load_cases = "0\n";
  write("two.dts", m.text());
  // The old text is put there first so that the comparison below fails if the program appends to
  // an existing results file instead of starting it anew.
  write("two.post.res", "RESULTS OF AN EARLIER RUN\n");
  for (int run_number = 1; run_number <= 2; ++run_number) {
    // The program itself is run as a separate process here, so its files are complete when the
    // call returns and no unit has to be closed.
    ASSERT_EQ(FolderTest::run(KESP_EXE, "two.dts").status, 0);
  }
  const std::vector<std::string> expected_mesh = {
      "MESH \"HEXA-G8\"  Dimension 3 Elemtype HexaHedra    Nnode 8",
      " Coordinates",
      "     1    0.000000    0.000000    0.000000",
      "     2    1.000000    0.000000    0.000000",
      "     3    1.000000    1.000000    0.000000",
      "     4    0.000000    1.000000    0.000000",
      "     5    0.000000    0.000000    1.000000",
      "     6    1.000000    0.000000    1.000000",
      "     7    1.000000    1.000000    1.000000",
      "     8    0.000000    1.000000    1.000000",
      "     9    0.000000    0.000000    2.000000",
      "    10    1.000000    0.000000    2.000000",
      "    11    1.000000    1.000000    2.000000",
      "    12    0.000000    1.000000    2.000000",
      " End Coordinates",
      " Elements",
      "      1      1      2      3      4      5      6      7      8      1",
      "      2      5      6      7      8      9     10     11     12      1",
      " End elements"};
  EXPECT_EQ(lines("two.post.msh"), expected_mesh);
  // The head once, though the file held an earlier run and the problem ran twice.
  const std::vector<std::string> expected_head = {
      " Jux Post Results File 1.0",
      " ",
      " GaussPoints  \"HEXA-G8\"        Elemtype   HexaHedra      \"HEXA-G8\"   ",
      " Number of Gauss Points:   8",
      " Natural Coordinates   : Internal",
      " End GaussPoints",
      " "};
  EXPECT_EQ(lines("two.post.res"), expected_head);
}

TEST_F(Output, MeshesOfOtherNodeCounts) {
  // An empty warning marks the mesh that can be written; a filled one marks the mixed mesh, whose
  // mesh_line and points are not used.
  struct Case {
    std::string name, sizes, elements, mesh_line, points, warning;
  };
  const std::vector<Case> cases = {
      {"tetrahedra", "8 2 1 1 1 1 1 0 5 0 0 0 0", "1 1 1 10.0 6 1 4 1 1  1 2 4 5\n2 1 1 10.0 6 1 4 1 1  2 3 4 7\n",
       "MESH \"TETRA-G1\" Dimension 3 Elemtype TetraHedra   Nnode 4", " Number of Gauss Points:   1", ""},
      {"mixed", "12 3 1 1 1 1 1 0 5 0 0 0 0",
       "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n2 1 1 10.0 6 1 8 2 1  5 6 7 8 9 10 11 12\n"
       "3 1 1 10.0 6 1 4 1 1  9 10 12 5\n",
       "", "", "the mesh mixes elements of 4 and of 8 nodes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    m.sizes = c.sizes;
    m.elements = c.elements;
    // The tetrahedra use nodes 1 to 8 and their sizes record says 8 nodes, so the coordinates are
    // cut off where the record of node 9 begins.
    if (c.warning.empty()) m.coordinates.resize(m.coordinates.find("9 0 0 2"));
    ASSERT_EQ(run_model(m.text()), "");
    k_->units.close_all();
    if (c.warning.empty()) {
      EXPECT_EQ(lines("t.post.msh").at(0), c.mesh_line);
      // Index 12 is the first element: the mesh line, the Coordinates line, eight nodes, the end
      // of the coordinates and the Elements line come before it.
      EXPECT_EQ(lines("t.post.msh").at(12), "      1      1      2      4      5      1");
      EXPECT_EQ(lines("t.post.res").at(3), c.points);
      EXPECT_NE(lines("t.post.res").at(2).find("TetraHedra     \"TETRA-G1\"  "), std::string::npos);
    } else {
      // A mixed mesh does not stop the run: the calculation completes, the two post-processor
      // files have no content, and the warning goes to both the listing and the log.
      EXPECT_EQ(read("t.post.msh"), "");
      EXPECT_EQ(read("t.post.res"), "");
      EXPECT_NE(read("t.mec.sal").find(c.warning), std::string::npos);
      EXPECT_NE(read("t.mec.log").find(c.warning), std::string::npos);
    }
  }
}

TEST_F(Output, ShearBlockResultBlocks) {
  ASSERT_EQ(run_model(shear_model(output_card(0, 0, 0, 3)).text()), "");
  // The unit is flushed, not closed, because the test goes on writing to it through pospro_v3d_
  // further down.
  k_->units.at(4).flush();
  // The 16-column name, a blank, F12.6 of the time.
  const std::string stress_head = std::string("Result \"STRESSES\" STRESSES-00     ") + " " + "    1.000000 Matrix " +
                                  "OnGaussPoints \"HEXA-G8\"   ";
  EXPECT_NE(read("t.post.res").find(stress_head + "\nComponentNames \"Sxx\" \"Syy\" \"Szz\" \"Sxy\" \"Sxz\" \"Syz\"\n Values\n"),
            std::string::npos);
  EXPECT_NE(read("t.post.res").find(" Result \"DISPLACEMENTS\" \"DISPLACEMENTS\"    1.00000000000000       Vector "
                                    "Onnodes\n ComponentNames \"DX\" \"DY\" \"DZ\"\n Values\n"),
            std::string::npos);
  expect_sheared_stress_block();
  // The nodes at y = 1 moved by gamma.
  const std::vector<std::string> nodes = block("t.post.res", "DISPLACEMENTS");
  ASSERT_EQ(nodes.size(), 12u);
  EXPECT_NEAR(numbers_of(nodes[4])[1], kGamma, 1e-15);
  EXPECT_NEAR(numbers_of(nodes[0])[1], 0.0, 1e-15);

  // The points in the post-processor's order: mark each record by its grid position.
  Kesp& k = *k_;
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 2; ++y) {
      // The first word of each point record of element 1 is replaced by a three-digit mark of its
      // x, y and z positions, for example 121 for x = 1, y = 2, z = 1. That word comes out as the
      // first value of the line.
      for (int z = 1; z <= 2; ++z) k.mat.BAS1_V3D.set_word(k.mat.POS_12(1, x, y, z, 1, 1), 1, 100 * x + 10 * y + z);
    }
  }
  // The file is emptied before the new write, since block returns the first match and would
  // otherwise find the values of the run again.
  k.units.at(4).truncate(0);
  pospro_v3d_(k, 1);
  k.units.at(4).flush();
  const std::vector<std::string> marked = block("t.post.res", "STRESSES-00");
  ASSERT_EQ(marked.size(), 16u);
  // The points go around the square of the lower z and then around that of the upper z. A plain
  // nested loop over x, y and z would give 111, 112, 121 instead.
  const double order[8] = {111, 121, 221, 211, 112, 122, 222, 212};
  for (int q = 0; q < 8; ++q) EXPECT_EQ(numbers_of(marked[static_cast<std::size_t>(q)], 6).at(0), order[q]);

  // An element of an inactive phase is left out, the others keep their numbers.
  k.mat.ACTIV.allocate({2}, 1);
  k.mat.ACTIV(2) = 0;
  // Element 1 is moved to phase 2, which has just been switched off. Element 2 stays active and
  // has to keep its number 2, not be renumbered to 1.
  k.mat.FELEM(1) = 2;
  k.units.at(4).truncate(0);
  pospro_v3d_(k, 1);
  k.units.at(4).flush();
  const std::vector<std::string> active = block("t.post.res", "STRESSES-00");
  ASSERT_EQ(active.size(), 8u);
  EXPECT_EQ(active[0].substr(0, 6), "     2");
}

TEST_F(Output, EveryHexahedronWritesThePointsOfTheSet) {
  // The head defines eight points per hexahedron: an element of the one-point rule writes its
  // centre value at each of them, whatever rule the element last unpacked has.
  struct Case {
    std::string name, rule1, rule2;
  };
  const std::vector<Case> cases = {
      {"one-point elements", "1 1", "1 1"},
      {"a one-point element before an eight-point one", "1 1", "2 1"},
      {"a one-point element last", "2 1", "1 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m = shear_model(output_card(0, 0, 0, 3));
    const std::string rule = " 6 1 8 2 1 ";
    std::size_t at = m.elements.find(rule);
    m.elements.replace(at, rule.size(), " 6 1 8 " + c.rule1 + " ");
    // The search starts one past the first record found. In the case where element 1 keeps rule 2
    // 1, a search from the start would find that record again and leave element 2 unchanged.
    at = m.elements.find(rule, at + 1);
    m.elements.replace(at, rule.size(), " 6 1 8 " + c.rule2 + " ");
    // The file of the preceding case is removed, so that a run which wrote nothing cannot pass on
    // old values that are the same.
    std::filesystem::remove(dir_ / "t.post.res");
    ASSERT_EQ(run_model(m.text()), "");
    k_->units.close_all();
    EXPECT_NE(read("t.post.res").find(" Number of Gauss Points:   8\n"), std::string::npos);
    expect_sheared_stress_block();
  }
}

TEST_F(Output, PostCodeSelectsTheBlocks) {
  struct Case {
    int ipost;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {1, {}},
      {2, {"\"DISPLACEMENTS\""}},
      {3, {"\"DISPLACEMENTS\"", "STRESSES-00"}},
      {4, {"\"DISPLACEMENTS\"", "STRESSES-00", "STRAINS-00"}},
      {7, {"\"DISPLACEMENTS\"", "STRESSES-00", "STRAINS-00", "VARINT-00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ipost);
    // Internal variable 2 is selected in all the cases, yet its block is expected for post code 7
    // alone: the selection has no effect on the blocks of the lower codes.
    ASSERT_EQ(run_model(shear_model(output_card(0, 0, 0, c.ipost, 2)).text()), "");
    k_->units.close_all();
    EXPECT_EQ(block_names("t.post.res"), c.names);
  }
  EXPECT_NE(read("t.post.res").find("Result \"ANGFI\"    VARINT-00         1.000000 Scalar OnGaussPoints \"HEXA-G8\"   \n"
                                    "ComponentNames \"ANGFI\"\n"),
            std::string::npos);
  // From here on the files are those of the last case, post code 7, which has all the blocks; a
  // case added at the end of the table has to keep this true.
  EXPECT_EQ(block("t.post.res", "VARINT-00").size(), 16u);
  EXPECT_EQ(block("t.post.res", "STRAINS-00").at(1).size(), 5u + 6u * 25u);
  // The second line of the block has blanks in place of the element number, so reading from column
  // 0 puts xy at index 3. On the first line the number would shift it by one. The value is the
  // whole gamma, not its half.
  EXPECT_NEAR(numbers_of(block("t.post.res", "STRAINS-00").at(1)).at(3), kGamma, 1e-15);
}

TEST_F(Output, BlocksPerSimpleMaterial) {
  Model m = shear_model(output_card(0, 0, 1, 3));
  m.sizes = "12 2 2 1 2 1 10 0 5 0 0 0 0";
  // Element 2 is given the second composite and material, while element 1 keeps the first. The 10
  // is the length of the text replaced.
  m.elements.replace(m.elements.find("2 1 1 10.0"), 10, "2 2 2 10.0");
  m.composites = "1 CL 1\n1 1.0\n2 CL 1\n2 1.0\n";
  m.materials = steel_material(1) + steel_material(2);
  ASSERT_EQ(run_model(m.text()), "");
  k_->units.close_all();
  // Block 00 is the composite as a whole; 01 and 02 are the simple materials, written here with
  // the third output code at 1.
  EXPECT_EQ(block_names("t.post.res"), (std::vector<std::string>{"\"DISPLACEMENTS\"", "STRESSES-00", "STRESSES-01",
                                                                  "STRESSES-02"}));
  // Each element holds one material: the other's block has zero lines for it.
  const struct {
    const char* name;
    double first, second;
  } cases[] = {{"STRESSES-00", kG * kGamma, kG * kGamma}, {"STRESSES-01", kG * kGamma, 0.0},
               {"STRESSES-02", 0.0, kG * kGamma}};
  for (const auto& c : cases) {
    const std::vector<std::string> v = block("t.post.res", c.name);
    ASSERT_EQ(v.size(), 16u) << c.name;
    EXPECT_NEAR(numbers_of(v[0], 6).at(3), c.first, 1e-9) << c.name;
    EXPECT_NEAR(numbers_of(v[8], 6).at(3), c.second, 1e-9) << c.name;
  }
}

TEST_F(Output, FieldsWidenForValuesTheyCannotHold) {
  // A time of 1500 and a load factor of 12345.5 do not fit the heading's F6.2 and the card's
  // and results' F10.5: the listing writes them whole, in 3D and 2D alike, never as '*'.
  struct Case {
    const char* file;
    std::string card, wide;
  };
  const std::vector<Case> cases = {{"bridge.dts", "1 1.0 1.0 0.001 5 0", "1 12345.5 1500.0 0.001 5 0"},
                                   {"plate2d.dts", "1 1.0 0.0 0.001 10 0", "1 12345.5 1500.0 0.001 10 0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = changed(data_file(c.file), c.card, c.wide);
    ASSERT_EQ(run_model(text), "");
    k_->units.close_all();
    const std::string listing = read("t.mec.sal");
    // The three texts are the heading of the increment, the echo of the card and the heading of
    // the results. 1500.00 takes seven columns where F6.2 has six, and 12345.50000 takes eleven
    // where F10.5 has ten.
    for (const char* shown : {"0  NUMERO DE CARGA    1  TIEMPO REAL  CALCULO 1500.00  NUMERO DE INCREMENTO    1\n",
                              "0  FACTOR DE CARGA       =12345.50000  \n", "RESULTADOS EN LA SALIDA =12345.50000\n"}) {
      EXPECT_NE(listing.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(listing.find("=*****"), std::string::npos);
    EXPECT_EQ(listing.find("CALCULO ***"), std::string::npos);
  }
}

TEST_F(Output, AnElementsLengthTooLargeForItsFieldIsWrittenWhole) {
  // A characteristic length of 2147483648 does not fit the echo's F7.2 (3D) or F10.3 (2D): the
  // listing writes it whole and the rest of the line follows it, never a row of '*'.
  struct Case {
    const char* file;
    std::string record, wide, shown;
  };
  const std::vector<Case> cases = {
      {"bridge.dts", "1 1 1 10.0 6 1 8 2 1", "1 1 1 2147483648 6 1 8 2 1", "     1       1  2147483648.00     6"},
      {"plate2d.dts", "1 1 0 1.0 4 1 4 2 1", "1 1 0 2147483648 4 1 4 2 1", "    1       1  2147483648.000     4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = changed(data_file(c.file), c.record, c.wide);
    ASSERT_EQ(run_model(text), "");
    k_->units.close_all();
    const std::string listing = read("t.mec.sal");
    EXPECT_NE(listing.find(c.shown), std::string::npos);
    EXPECT_EQ(listing.find(" ******* "), std::string::npos);
  }
}

TEST_F(Output, MeshCoordinatesStandApartWhateverTheirSize) {
  // The model moved by (-20000, 1000000): coordinates that fill or pass the twelve columns of
  // their field are written whole after a blank, so that the mesh reads number by number; the
  // listing's echo writes a coordinate too wide for its ten columns whole too.
  struct Case {
    const char* file;
    const char* first_node;  // the mesh's line of node 1
    const char* echo;        // the listing's line of nodes 1 and 2
  };
  const Case cases[] = {
      {"bridge.dts", "     1 -20000.000000 1000000.000000    0.000000",
       "        1-20000.000 1000000.000     0.000            2-19999.000 1000000.000     0.000\n"},
      {"plate2d.dts", "    1 -20000.000000 1000000.000000", "       1-20000.000 1000000.000              2-19999.000 1000000.000\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::ifstream in(std::string(KESP_TEST_DATA) + "/" + c.file, std::ios::binary);
    std::vector<std::string> records;
    for (std::string l; std::getline(in, l);) records.push_back(l);
    // The fifth record starts with the number of nodes; stoi stops at the blank after it, so the
    // other sizes on the record do not matter.
    const int npoin = std::stoi(records.at(4));
    std::size_t first = 0;
    while (first < records.size() && records[first] != "1 1.0") ++first;
    // This also catches a data file without the record "1 1.0": first would then equal the number
    // of records and the comparison fails.
    ASSERT_LT(first + npoin, records.size());
    std::string text;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // The coordinate records are the npoin records that follow the one found; the others are
      // copied as they are.
      if (i > first && i <= first + static_cast<std::size_t>(npoin)) {
        std::istringstream r(records[i]);
        int label = 0;
        double x = 0.0, y = 0.0;
        std::string rest;
        r >> label >> x >> y;
        // What follows y is kept as text, so a z coordinate goes through unchanged in 3D and the
        // same code serves the 2D file.
        std::getline(r, rest);
        char moved[80];
        std::snprintf(moved, sizeof moved, "%d %.17g %.17g", label, x - 20000.0, y + 1000000.0);
        text += moved + rest + "\n";
      } else {
        text += records[i] + "\n";
      }
    }
    ASSERT_EQ(run_model(text), "");
    k_->units.close_all();
    const std::vector<std::string> mesh = lines("t.post.msh");
    ASSERT_GE(mesh.size(), 3u);
    // The mesh line and the Coordinates line come first, so node 1 is at index 2.
    EXPECT_EQ(mesh.at(2), c.first_node);
    EXPECT_NE(read("t.mec.sal").find(c.echo), std::string::npos) << read("t.mec.sal");
  }
}

TEST_F(Output, PrescribedValuesTooWideForTheirFieldAreWrittenWhole) {
  // A prescribed value of 12345.5 does not fit the fixity echo's F10.6: written whole, never '*'.
  struct Case {
    const char* file;
    std::string record, wide, echo;
  };
  const std::vector<Case> cases = {
      {"bridge.dts", "\n4 111 0 0 0\n", "\n4 111 0 0 -12345.5\n", "      4        111       0.000000  0.000000 -12345.500000\n"},
      {"plate2d.dts", "\n4 10 0.0 0.0\n", "\n4 10 0.0 12345.5\n", "    4        10       0.000000 12345.500000\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = changed(data_file(c.file), c.record, c.wide);
    // The text returned by the run is not examined: the check concerns the echo alone, which does
    // not depend on how the calculation ends.
    run_model(text);
    k_->units.close_all();
    EXPECT_NE(read("t.mec.sal").find(c.echo), std::string::npos) << read("t.mec.sal");
  }
}

TEST_F(Output, ListingFollowsTheOutputCodes) {
  // Large displacements with free transverse dofs: the increment takes several iterations.
  Model m = shear_model(output_card(1, 3, 0, 0, 0, 1.0e-10), "CURV,    1\nC\nX-IINCS\nY-DISPL\n4 1 1\n", 0.0,
                        "1 1 1 1 1", 0.2);
  ASSERT_EQ(run_model(m.text()), "");
  const int iterations = k_->ent.IITER;
  ASSERT_GE(iterations, 2);
  k_->units.close_all();
  std::string listing = read("t.mec.sal");
  // Everything before the first heading of results is dropped, so that each piece cut below begins
  // with one. Without any heading substr throws.
  listing = listing.substr(listing.find("RESULTADOS EN LA SALIDA"));
  std::vector<std::string> listings;
  for (std::size_t p = 0; p != std::string::npos;) {
    // The search starts at p + 1 because a heading stands at p itself. The last piece has no
    // heading after it: it runs to the end, and p = npos ends the loop.
    const std::size_t next = listing.find("RESULTADOS EN LA SALIDA", p + 1);
    listings.push_back(listing.substr(p, next == std::string::npos ? std::string::npos : next - p));
    p = next;
  }
  ASSERT_EQ(static_cast<int>(listings.size()), iterations);
  for (int i = 0; i < iterations; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_NE(listings[static_cast<std::size_t>(i)].find("X-DESP."), std::string::npos);
    // Displacements are listed at every iteration, whereas reactions and element records are
    // missing from the first listing and present in all the later ones.
    EXPECT_EQ(listings[static_cast<std::size_t>(i)].find("REACTIONS") != std::string::npos, i > 0);
    EXPECT_EQ(listings[static_cast<std::size_t>(i)].find("------> ELEMENT NO. =     2") != std::string::npos, i > 0);
  }
  EXPECT_EQ(listings[0].substr(0, 35), "RESULTADOS EN LA SALIDA =   1.00000");
  // One curve point per listing, after the header and the origin.
  EXPECT_EQ(static_cast<int>(lines("t.AA").size()), 6 + iterations);

  // A negative first code: no listing and no curve point.
  m = shear_model(output_card(-1, 3, 0, 0), "CURV,    1\nC\nX-IINCS\nY-DISPL\n4 1 1\n");
  // The listing and the curves of the first run are removed, since an old t.AA would make the last
  // check fail although the second run wrote none.
  for (const char* f : {"t.mec.sal", "t.AA", "t.AB"}) std::filesystem::remove(dir_ / f);
  ASSERT_EQ(run_model(m.text()), "");
  k_->units.close_all();
  EXPECT_EQ(read("t.mec.sal").find("RESULTADOS EN LA SALIDA"), std::string::npos);
  EXPECT_FALSE(exists("t.AA"));
}

TEST_F(Output, ListingOfPointRecords) {
  ASSERT_EQ(run_model(shear_model(output_card(0, 3, 1, 0)).text()), "");
  k_->units.close_all();
  const std::vector<std::string> all = lines_from("t.mec.sal", "XX-STRESS");
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[0], "0 G.P.         XX-STRESS     YY-STRESS     XY-STRESS     ZZ-STRESS     XZ-STRESS     YZ-STRESS"
                    "       P.S. 1        P.S. 2        P.S. 3E.P.S.");
  EXPECT_EQ(all[1], "0     ------> ELEMENT NO. =     1");
  // The composite as a whole, then its one component: IUCOM 0 and 1.
  EXPECT_EQ(all[2].substr(0, 14), "     1  1  0  ");
  EXPECT_EQ(all[3].substr(0, 14), "     1  1  1  ");
  // The first 14 columns hold the point and component numbers. Ten values follow: six components,
  // three principal values and the last column, headed E.P.S.
  const std::vector<double> v = numbers_of(all[2], 14);
  ASSERT_EQ(v.size(), 10u);
  // The listing has xy third, before zz, so the shear is at index 2 here and not at 3 as in the
  // results file.
  EXPECT_NEAR(v[2], kG * kGamma, 1e-6);
  // Principal values of pure shear: tau, 0, -tau.
  EXPECT_NEAR(v[6], kG * kGamma, 1e-6);
  EXPECT_NEAR(v[7], 0.0, 1e-6);
  EXPECT_NEAR(v[8], -kG * kGamma, 1e-6);
  const std::vector<std::string> strains = lines_from("t.mec.sal", "XX-STRAIN");
  EXPECT_NEAR(numbers_of(strains.at(2), 14).at(9), kGamma, 1e-12);  // DEFvol sums the shear too
}

TEST_F(Output, CurveQuantitiesOfTheShearBlock) {
  // Node 4 lies at y = 1; node 1 at the origin belongs to element 1, first in its node list.
  const std::string curves =
      "CURV,    5\n"
      "DISPL\nX-IINCS\nY-DISPL\n4 1 1\n"
      "STRES\nX-IINCS\nY-STRES\n1 2 3 0 0\n"
      "FORCE\nX-IINCS\nY-FORCE\n1 1 1\n"
      "TEMPE\nX-IINCS\nY-TEMPE\n4\n"
      "COMPONENT\nX-IINCS\nY-STRES\n2 8 3 1 1\n";
  // The name has two dots on purpose: the curve files take the part before the first one, plate,
  // as the last check confirms.
  write("plate.run.dts", shear_model(output_card(0, 0, 0, 0), curves).text());
  ASSERT_EQ(run("plate.run.dts"), "");
  k_->units.close_all();
  const std::vector<std::string> first = lines("plate.AA");
  const std::vector<std::string> header = {"#    1 (2E20.8)", "#    1    0", "#DISPL           ",
                                           "#X-IINCS            0   0   0   0   0",
                                           "#Y-DISPL            4   1   1   0   0",
                                           "      0.00000000E+00      0.00000000E+00"};
  // Five header lines, the origin and one point of the single increment make seven lines.
  ASSERT_EQ(first.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(first.begin(), first.begin() + 6), header);
  struct Case {
    const char* file;
    double y;
  };
  // Node 1 belongs to element 1 alone. Its shape function has a mean slope of -1/4 in y over the
  // unit volume, so the force in x is -80.769 / 4 = -20.19. The two stress curves take component
  // 3, which is xy in the solver's order.
  const Case cases[] = {{"plate.AA", kGamma}, {"plate.AB", kG * kGamma}, {"plate.AC", -kG * kGamma / 4}, {"plate.AE", kG * kGamma}};
  for (const Case& c : cases) {
    const std::vector<double> v = numbers_of(lines(c.file).back());
    ASSERT_EQ(v.size(), 2u) << c.file;
    EXPECT_NEAR(v[0], 1.0, 1e-12) << c.file;
    EXPECT_NEAR(v[1], c.y, 1e-6 * std::abs(c.y)) << c.file;
  }
  // The temperature curve yields no text, but it still uses up its letter: the fifth curve is in
  // AE, and the global curve follows the five requested ones as AF.
  EXPECT_EQ(read("plate.AD"), "");
  EXPECT_EQ(numbers_of(read("plate.AF")).size(), 3u);  // the global curve: time and damage
  EXPECT_FALSE(exists("plate.run.AA"));
}

TEST_F(Output, CurveFileNames) {
  Kesp& k = fresh();
  k.ent.CB = "plate.mec.sal";
  // IN2 is the length of the part of CB that is kept: the first five characters of plate.mec.sal
  // are plate.
  k.ent.IN2 = 5;
  const struct {
    int curve;
    const char* name;
  } cases[] = {{1, "plate.AA"}, {25, "plate.AY"}, {26, "plate.BA"}, {51, "plate.CA"}};
  // The second letter runs through 25 values, A to Y, before the first one moves on. Curve 25 is
  // therefore AY and 26 is BA; for 51, 50 = 2 * 25 + 0 gives C and A.
  for (const auto& c : cases) EXPECT_EQ(curve_file_name(k, c.curve), c.name);
}

TEST_F(Output, CurveStops) {
  struct Case {
    std::string name, curve, stop, mensa;
  };
  // Each definition is a single curve named BAD, and the cases add the quantity and its numbers.
  // The name and the curve number 1 come back in the message checked at the end.
  const std::string head = "CURV,    1\nBAD\nX-IINCS\n";
  const std::vector<Case> cases = {
      {"reaction of a free node", head + "Y-TREAC\n12 1\n", "ERROR EN BUSCUR: NO ENCUENTRO IPOIN =", ""},
      {"no zero-valued restraint", head + "Y-RCTOT\n1\n", "ERROR EN BUSCUR: NO SE SUMAN REACC EN RCTOT", ""},
      {"node beyond the mesh", head + "Y-DISPL\n13 1 1\n", "** DEFINICION DE CURVA NO VALIDA **", "NODO FUERA DE RANGO"},
      {"dof 4", head + "Y-DISPL\n2 4 1\n", "** DEFINICION DE CURVA NO VALIDA **", "GRADO DE LIBERTAD FUERA DE RANGO"},
      {"column 0", head + "Y-DISPL\n2 1 0\n", "** DEFINICION DE CURVA NO VALIDA **", "COLUMNA FUERA DE RANGO"},
      {"direction 0", head + "Y-RCTOT\n0\n", "** DEFINICION DE CURVA NO VALIDA **", "DIRECCION FUERA DE RANGO"},
      {"element 3", head + "Y-STRES\n3 1 1 0 0\n", "** DEFINICION DE CURVA NO VALIDA **", "ELEMENTO FUERA DE RANGO"},
      {"point 9", head + "Y-STRAI\n1 9 1 0 0\n", "** DEFINICION DE CURVA NO VALIDA **", "PUNTO DE GAUSS FUERA DE RANGO"},
      {"component 7", head + "Y-STRAP\n1 1 7 0 0\n", "** DEFINICION DE CURVA NO VALIDA **", "COMPONENTE FUERA DE RANGO"},
      {"history word 15", head + "Y-EHIST\n1 1 15 0 0\n", "** DEFINICION DE CURVA NO VALIDA **",
       "COMPONENTE FUERA DE RANGO"},
      {"material not in the mesh", head + "Y-STRES\n1 1 1 2 1\n", "** DEFINICION DE CURVA NO VALIDA **",
       "COMPONENTE DEL COMPUESTO FUERA DE RANGO"},
      {"layer 2", head + "Y-STRES\n1 1 1 1 2\n", "** DEFINICION DE CURVA NO VALIDA **", "CAPA FUERA DE RANGO"},
      {"force dof", head + "Y-FORCE\n1 0 1\n", "** DEFINICION DE CURVA NO VALIDA **", "GRADO DE LIBERTAD FUERA DE RANGO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The column's foot moved along x; the rest free and unloaded.
    Model m;
    m.sizes = "12 2 1 1 1 1 10 0 5 0 0 0 0";
    m.curves = c.curve;
    // The four base nodes are fully restrained but move by 0.001 in x. Direction 1 thus has
    // restraints, none of them with the value zero, which the total reaction case needs; nodes
    // such as 12 are free and have no reaction.
    m.load_cases = "1\n" + load_case(1, "", {"1 111 0.001 0 0", "2 111 0.001 0 0", "3 111 0.001 0 0",
                                             "4 111 0.001 0 0"}, output_card(0, 0, 0, 0));
    const std::string stop = run_model(m.text());
    k_->units.close_all();
    // The text up to the first colon is a prefix and is cut off. The expected texts may have a
    // colon of their own, so the first one is sought and not the last; without a colon, npos + 1
    // is 0 and the whole text is compared.
    EXPECT_EQ(veldran::trim(stop.substr(stop.find(':') + 1)), c.stop);
    // The two cases without mensa are told by the stop text alone; the others also need the line
    // in the listing that says which number is out of range.
    if (!c.mensa.empty()) {
      EXPECT_NE(read("t.mec.sal").find("*** CURVA 1 (BAD): " + c.mensa), std::string::npos);
    }
  }
}

}  // namespace kesp::test::output_test
