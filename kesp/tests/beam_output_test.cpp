// The results of the beam family: the listing of nodes, reactions and section records, the
// post-processor results of an increment and the vertex averages of section post requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_output.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_output_test {

// The tests fill the stores by hand, call an output routine directly and compare the text it
// wrote. Two files are involved, the listing on unit 2 and the post-processor results on unit 4,
// and both are read back through the helpers below.
class BeamOutput : public BeamStores {
 protected:
  // Two elements of `points` points along X (nodes 1, 2, 3), of the given type; every dof's
  // displacement, velocity and acceleration distinct; the results file open.
  Kesp& chain(int points = 2, int ntype = 1, int nmats = 1) {
    Kesp& k = beam(3, 3, 2, nmats, 1, 2, 1);
    k.mat.COORD(2, 1) = 1.0;
    k.mat.COORD(3, 1) = 2.0;
    element(k, 1, {1, 2}, ntype, points);
    element(k, 2, {2, 3}, ntype, points);
    six_dofs(k);
    allocauno_(k);
    // Column 1 is displacement, 2 velocity and 3 acceleration, and the decimals give the dof
    // number. Node 2 starts at dof 7, so its X values are 1.07, 2.07 and 3.07, and a wrong dof or
    // column shows at once in the text.
    for (int g = 1; g <= 18; ++g) {
      for (int c = 1; c <= 3; ++c) k.mat.TDISP(g, c) = 0.01 * g + c;
    }
    k.units.open(4, dir_ / "t.post.res", veldran::FileForm::text, veldran::OpenMode::replace);
    // A static run writes the increment number as its step value, so the blocks below carry
    // 1.00000 unless a test changes it.
    k.ent.IINCS = 1;
    return k;
  }
  std::vector<std::string> listing() {
    // The unit is closed before the file is read so that the text still held in its buffer is
    // included. Nothing more can be listed afterwards, so this comes after the output call.
    k_->units.close(2);
    return lines("t.mec.sal");
  }
  std::vector<std::string> results() {
    // Calling this twice in a test is allowed for: the second call closes the unit again and
    // rereads the same file.
    k_->units.close(4);
    return lines("t.post.res");
  }
  // The lines of a block from its first line holding `marker` to its "End Values".
  static std::vector<std::string> block(const std::vector<std::string>& all, const std::string& marker) {
    // A marker that never appears gives an empty vector, so a caller that indexes the result needs
    // the block to exist or must assert the size first. When several blocks match, the first is
    // returned.
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& l : all) {
      on = on || l.find(marker) != std::string::npos;
      if (!on) continue;
      out.push_back(l);
      if (l == " End Values") break;
    }
    return out;
  }
};

TEST_F(BeamOutput, ListingOfNodesVelocitiesAndReactions) {
  Kesp& k = chain();
  k.ent.IDINA = 1;
  k.mat.NOUTP(1) = 2;
  k.ent.IITER = 1;
  k.ent.NCHEK = 1;
  k.ent.NVFIX = 1;
  // One fixed node, number 3, with reactions -1 to -6. The reaction table has to print the node
  // number from NOFIX and not the row number 1.
  k.mat.NOFIX.allocate({1}, 3);
  k.mat.TREACM.allocate({1, 6}, 0.0);
  for (int d = 1; d <= 6; ++d) k.mat.TREACM(1, d) = -d;
  output_b3d_(k, 2);
  const std::vector<std::string> l = listing();
  // The whole listing is compared, so blank lines and column widths count as well. Velocities and
  // accelerations take only the three translations of a node: the row of node 2 shows dofs 7, 8
  // and 9, and dofs 10 to 12 are left out.
  const std::vector<std::string> want = {
      "",
      "           RESULTADOS EN LA SALIDA =   0.00000",
      "           =========================",
      "",
      "",
      "          DISPLACEMENTS",
      "          -------------",
      "",
      "",
      "    NODO    X-DESP.     Y-DESP.     Z-DESP.     MX-GIR.     MY-GIR.     MZ-GIR.",
      "",
      "     1  0.101000E+01  0.102000E+01  0.103000E+01  0.104000E+01  0.105000E+01  0.106000E+01",
      "     2  0.107000E+01  0.108000E+01  0.109000E+01  0.110000E+01  0.111000E+01  0.112000E+01",
      "     3  0.113000E+01  0.114000E+01  0.115000E+01  0.116000E+01  0.117000E+01  0.118000E+01",
      "",
      "          VELOCIDAD Y ACELERACION",
      "          -----------------------",
      "",
      "",
      "    NODO    X-VELO        Y-VELO        Z-VELO",
      "",
      "      1       0.201000E+01  0.202000E+01  0.203000E+01",
      "      2       0.207000E+01  0.208000E+01  0.209000E+01",
      "      3       0.213000E+01  0.214000E+01  0.215000E+01",
      "",
      "    NODO    X-ACEL        Y-ACEL        Z-ACEL",
      "",
      "      1       0.301000E+01  0.302000E+01  0.303000E+01",
      "      2       0.307000E+01  0.308000E+01  0.309000E+01",
      "      3       0.313000E+01  0.314000E+01  0.315000E+01",
      "",
      "                              REACTIONS",
      "                              ---------",
      "",
      "",
      "      NODO     X-REAC     Y-REAC     Z-REAC     MX-REAC     MY-REAC     MZ-REAC",
      "",
      "     3 -0.100000E+01 -0.200000E+01 -0.300000E+01 -0.400000E+01 -0.500000E+01 -0.600000E+01"};
  EXPECT_EQ(l, want);
}

TEST_F(BeamOutput, SectionRecordsOfTheComponents) {
  struct Case {
    int noutp3;
    std::vector<std::string> point_lines;  // of point 1 of element 1
  };
  for (const Case& c : {Case{0, {"    1  0  0    0.100000E+01"}},
                        Case{1, {"    1  2  0    0.100000E+01", "    1  2  1    0.200000E+01", "    1  2  2    0.300000E+01"}}}) {
    SCOPED_TRACE(c.noutp3);
    Kesp& k = chain(1, 1, 2);
    k.mat.NUCOM(1) = 2;
    // Record 1 is the section as a whole and records 2 and 3 its two components. The first word
    // holds the record number, so the printed value tells which record a line came from.
    for (int r = 1; r <= 3; ++r) k.compb3d->BASE1.record(1, 1, r, 1)[0] = r;
    k.mat.NOUTP(1) = 3;
    // With 0 only the section's line is expected; with 1 the lines of both components follow it.
    // The third column is 0 for the section and then the component, which is the record number
    // less one.
    k.mat.NOUTP(3) = c.noutp3;
    output_b3d_(k, 1);
    const std::vector<std::string> l = listing();
    std::size_t i = 0;
    while (i < l.size() && l[i].find("------> ELEMENT NO. =    1") == std::string::npos) ++i;
    // Two lines are skipped, the element line and the heading below it. If the element line was
    // not found, i equals the size and the assertion stops the test before the indexing below.
    ASSERT_LT(i + 2 + c.point_lines.size(), l.size());
    for (std::size_t j = 0; j < c.point_lines.size(); ++j) {
      // Only the start of the line is compared, up to the first value; the test sets no other word
      // of the record.
      EXPECT_EQ(l[i + 2 + j].substr(0, c.point_lines[j].size()), c.point_lines[j]);
    }
  }
}

// For type 10 the element headings are still written, but no table follows them, neither by node
// nor by Gauss point.
TEST_F(BeamOutput, AxialMembersOfTypesWithoutLinesWriteHeadingsOnly) {
  Kesp& k = chain(1, 10);
  k.mat.NOUTP(1) = 3;
  output_b3d_(k, 1);
  const std::vector<std::string> l = listing();
  for (const std::string& s : l) {
    EXPECT_EQ(s.find("NODO"), std::string::npos) << s;
    EXPECT_EQ(s.find("G.P."), std::string::npos) << s;
  }
  int elements = 0;
  // The comparison adds 1 for a line that holds the heading and 0 otherwise.
  for (const std::string& s : l) elements += s.find("------> ELEMENT NO.") != std::string::npos;
  EXPECT_EQ(elements, 6);
}

TEST_F(BeamOutput, DisplacementsAlongTheElements) {
  Kesp& k = chain();
  k.ent.IPOST = 2;
  pospro_b3d_(k, 1, "");
  const std::vector<std::string> r = block(results(), "\"DISPLA\"");
  // Three heading lines, 11 points along both elements and the closing line: 3 + 2 * 11 + 1 = 26.
  // Point p of element 1 is therefore at index 2 + p, which makes r[8] its sixth point and r[13]
  // its last, at node 2.
  ASSERT_EQ(r.size(), 3u + 22 + 1);
  EXPECT_EQ(r[0], "Result \"DISPLA\" \"DISP11\"    1.00000 Vector OnGausspoints \"GAUSS11CN\"");
  EXPECT_EQ(r[3], "    1   0.101000E+01  0.102000E+01  0.103000E+01");
  EXPECT_EQ(r[8], "        0.104000E+01  0.105000E+01  0.106000E+01");  // the mean of the two nodes
  EXPECT_EQ(r[13], "        0.107000E+01  0.108000E+01  0.109000E+01");
  // The sixth point, at s = -5.551115123125783e-17, to 1e-16 of the mean.
  base5o_b3d_(k, 1);
  // The position is built by repeated addition from -1.2, and the rounding leaves the middle point
  // slightly below 0. Computing it as a product could give another last bit, so the loop repeats
  // the additions.
  double s = -1.2;
  for (int i = 0; i < 6; ++i) s += 0.2;
  EXPECT_EQ(s, -5.551115123125783e-17);
  const double mean = ((1 - s) / 2) * k.mat.TDISP(1, 1) + ((1 + s) / 2) * k.mat.TDISP(7, 1);
  // Doubles between 1 and 2 are about 2.2e-16 apart, so a tolerance of 1e-16 accepts only the very
  // same number: the offset of s must not reach the result.
  EXPECT_NEAR(mean, (1.01 + 1.07) / 2, 1e-16);
  const std::vector<std::string> nodes = block(results(), "\"DISPLACEMETS\"");
  ASSERT_EQ(nodes.size(), 7u);
  EXPECT_EQ(nodes[0], " Result \"DISPLACEMETS\" \"DISP \"   1.00000000000000       Vector Onnodes");
  EXPECT_EQ(nodes[1], " ComponentNames \"DX\" \"DY\" \"DZ\"");
  EXPECT_EQ(nodes[3], "    1 0.101000E+01 0.102000E+01 0.103000E+01");
}

TEST_F(BeamOutput, StepValueByLoadCase) {
  struct Case {
    int idina;
    std::string value;
  };
  // A static run shows the increment number 7, IDINA 1 shows the time 0.35, and IDINA 2 shows zero
  // although both are set.
  for (const Case& c : {Case{0, "   7.00000"}, Case{1, "   0.35000"}, Case{2, "   0.00000"}}) {
    SCOPED_TRACE(c.idina);
    Kesp& k = chain();
    k.ent.IDINA = c.idina;
    k.ent.IINCS = 7;
    k.ent.TTIME = 0.35;
    // Row 7 of FLEC belongs to increment 7. The flag lets the dynamic case write; without it there
    // would be no block to index below.
    k.mat.FLEC(7, 3) = 1.0;
    k.ent.IPOST = 3;
    pospro_b3d_(k, 1, "");
    EXPECT_EQ(block(results(), "\"DISPLA\"")[0], "Result \"DISPLA\" \"DISP11\" " + c.value + " Vector OnGausspoints \"GAUSS11CN\"");
  }
  // A dynamic increment whose row is not flagged writes nothing.
  Kesp& k = chain();
  k.ent.IDINA = 1;
  k.ent.IPOST = 3;
  pospro_b3d_(k, 1, "");
  EXPECT_TRUE(results().empty());
}

TEST_F(BeamOutput, ResultantBlocks) {
  Kesp& k = chain(1);
  for (int el = 1; el <= 2; ++el) {
    double* rec = k.compb3d->BASE1.record(el, 1, 1, 1);
    // Word w of element el holds 10 * el + w, so a printed value can be traced to its word. Values
    // are distinct only within an element: 23 is word 13 of element 1 and also word 3 of element
    // 2, so the element number of the line matters.
    for (int w = 1; w <= 18; ++w) rec[w - 1] = 10 * el + w;
  }
  k.ent.IPOST = 5;
  pospro_b3d_(k, 1, "");
  const std::vector<std::string> r = results();
  const std::vector<std::string> forces = block(r, "\"FUERZAS\" \"GENSTRES\"");
  ASSERT_EQ(forces.size(), 6u);
  EXPECT_EQ(forces[0], " Result \"FUERZAS\" \"GENSTRES\"    1.00000 Vector OnGausspoints \"GAUSS1SN\"");
  EXPECT_EQ(forces[1], " ComponentNames \"NX\" \"VY\" \"VZ\"");
  // Forces take words 1, 5 and 6 of a group of six and moments words 4, 2 and 3. The groups follow
  // one another: GENSTRES starts at word 1, GENSTRAI at 7 and GENSTRAP at 13. The moment line of
  // GENSTRAI thus reads words 10, 8 and 9, which are 20, 18 and 19 in element 1.
  EXPECT_EQ(forces[3], "     1   0.110000E+02  0.150000E+02  0.160000E+02");
  EXPECT_EQ(forces[4], "     2   0.210000E+02  0.250000E+02  0.260000E+02");
  EXPECT_EQ(block(r, "\"FLECTOR\" \"GENSTRES\"")[3], "     1   0.140000E+02  0.120000E+02  0.130000E+02");
  EXPECT_EQ(block(r, "\"FLECTOR\" \"GENSTRAI\"")[3], "     1   0.200000E+02  0.180000E+02  0.190000E+02");
  EXPECT_EQ(block(r, "\"FUERZAS\" \"GENSTRAP\"")[3], "     1   0.230000E+02  0.270000E+02  0.280000E+02");
  // The two-point set's blocks carry no values.
  const std::vector<std::string> two = block(r, "\"GAUSS2SN\"");
  EXPECT_EQ(two, (std::vector<std::string>{" Result \"FUERZAS\" \"GENSTRES\"    1.00000 Vector OnGausspoints \"GAUSS2SN\"",
                                           " ComponentNames \"NX\" \"VY\" \"VZ\"", " Values", " End Values"}));
}

// Cell values are averaged at the vertices the cells share. Vertices 2 and 3 get (10 + 20) / 2 =
// 15, the others keep the value of their single cell, and a vertex without cells must give 0
// rather than a division by zero.
TEST_F(BeamOutput, SectionVertexAverages) {
  Kesp& k = chain(2);
  COMPB3D& c = *k.compb3d;
  // Two cells sharing vertices 2 and 3; vertex 7 in no cell.
  c.NVERT.allocate({1}, 7);
  c.NTRAP.allocate({1}, 2);
  c.LVERT.allocate({1, 2, 4}, 0);
  const int cells[2][4] = {{1, 2, 3, 4}, {2, 5, 6, 3}};
  for (int j = 1; j <= 2; ++j) {
    for (int v = 1; v <= 4; ++v) c.LVERT(1, j, v) = cells[j - 1][v - 1];
    // Cell j is kept in record j + 1 of point 1 of element 2, the point named by SECELE and SECGAU
    // below. Words 0, 3 and 4 are the XX, XY and XZ components of the printed vector.
    double* stress = c.BASE3.record(2, 1, j + 1, 1, 1);
    stress[0] = 10.0 * j, stress[3] = j, stress[4] = -j;
    // Large values that must not show up in the output, since only the first vector is requested.
    stress[6] = 100.0 * j;  // the second vector
    c.BASE2.record(2, 1, j + 1, 1, 1)[2] = 4.0 * j;
  }
  c.ISECP = 1;
  c.NSECC = 1;
  c.SECELE.allocate({1}, 2);
  c.SECGAU.allocate({1}, 1);
  c.SECMAT.allocate({1}, 0);
  c.VARTEN.allocate({1, 6}, 0);
  c.VARINT.allocate({1, 12}, 0);
  // The flags choose what is written: tensor 1 gives the STRES block and internal variable 3 the
  // ANGSI block. Variable 3 is word 2 of the BASE2 record counted from zero, filled above with 4
  // and 8, hence 6 at the shared vertices.
  c.VARTEN(1, 1) = 1;
  c.VARINT(1, 3) = 1;
  c.SECRES = {1002};
  k.units.open(1002, dir_ / "s.post.res", veldran::FileForm::text, veldran::OpenMode::replace);
  k.ent.IPOST = 1;
  pospro_b3d_(k, 1, "");
  k.units.close(1002);
  // The section has a file of its own, on the unit listed in SECRES, and the general results file
  // must stay empty.
  EXPECT_TRUE(results().empty());
  const std::vector<std::string> want = {
      " Result \"STRES\" \"SECTION\"    1.00000 Vector OnNodes",
      "ComponentNames \"STRES-XX\" \"STRES-XY\" \"STRES-XZ\"",
      " Values",
      "    1   10.00000000    1.00000000   -1.00000000",
      "    2   15.00000000    1.50000000   -1.50000000",
      "    3   15.00000000    1.50000000   -1.50000000",
      "    4   10.00000000    1.00000000   -1.00000000",
      "    5   20.00000000    2.00000000   -2.00000000",
      "    6   20.00000000    2.00000000   -2.00000000",
      "    7    0.00000000    0.00000000    0.00000000",
      " End Values",
      " Result \"ANGSI\" \"SECTION\"    1.00000 Scalar OnNodes",
      "ComponentNames    \"ANGSI\"",
      " Values",
      "    1    4.00000000",
      "    2    6.00000000",
      "    3    6.00000000",
      "    4    4.00000000",
      "    5    8.00000000",
      "    6    8.00000000",
      "    7    0.00000000",
      " End Values"};
  EXPECT_EQ(lines("s.post.res"), want);
}

TEST_F(BeamOutput, NodeBeyondTheStoreStops) {
  Kesp& k = chain();
  // The second entry of LPNTN now points to node 9 in a chain of three nodes, so the listing has
  // to stop on reaching it.
  k.mat.LPNTN(2) = 9;
  k.mat.NOUTP(1) = 1;
  EXPECT_EQ(stop_of([&] { output_b3d_(k, 1); }), ">>>>ERROR DE LECTURA EN BASE DE DATOS -6O-");
  const std::vector<std::string> l = listing();
  bool values = false;
  // The diagnostic prints the refused node 9 next to 3, the number of nodes in the chain. The
  // listing can still be read because the stop is caught by stop_of and k_ stays alive.
  for (const std::string& s : l) values = values || s.find("0.9000E+01     0.3000E+01") != std::string::npos;
  EXPECT_TRUE(values);
}

}  // namespace kesp::test::beam_output_test
