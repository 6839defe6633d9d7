// The post-processor files of a beam run at set-up: the beam meshes, the head of the results
// file with the local axes, the section post requests with their report and files.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "beam_fixture.hpp"

namespace kesp::test::beam_post_files_test {

// Seven elements: 1 to 3 along +X (element 3 of three nodes, node 9 its middle), 4 to 7 along
// +Z; elements 2 and 5 have one point, the others two.
BeamModel frame() {
  BeamModel m;
  // The first two numbers are the node and element counts, 9 and 7, and must agree with the rows
  // given below.
  m.sizes = "9 7 1 1 5 0 4 0 0";
  // In each row the sixth number is the node count and the seventh the point count, then the nodes
  // follow. Element 3 has 3 nodes and 2 points and names its middle node 9 between its ends, while
  // the mesh file is expected to list it last, as 3 4 9.
  m.elements =
      "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 1 1  2 3\n3 1 0 0.0 1 3 2 1  3 9 4\n4 1 0 0.0 1 2 2 1  4 5\n"
      "5 1 0 0.0 1 2 1 1  5 6\n6 1 0 0.0 1 2 2 1  6 7\n7 1 0 0.0 1 2 2 1  7 8\n";
  // Node 4 is the corner where the run along X turns up along Z. Node 9 lies halfway between nodes
  // 3 and 4, at x = 2.5.
  m.coordinates = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n5 3 0 1\n6 3 0 2\n7 3 0 3\n8 3 0 4\n9 2.5 0 0\n";
  m.load_cases = "0\n";
  return m;
}

// Requests given as 2 (element 7, point 2, material 1), then 1 (element 3, point 1, material 0).
const char* const kRequests =
    "'SECCIONES DE PRUEBA'\n     2\n2\n7 2 1\n0 0 0 0 0 0 0 0 0 0 0 1\n1 1 1 1 1 1\n"
    "1\n3 1 0\n1 0 0 0 0 0 0 0 0 0 0 0\n1 0 0 0 0 0\n";

class BeamPostFiles : public BeamStores {
 protected:
  // The request text is a title, the count, and four lines for each request: its number, then
  // element, point and material, then twelve codes, then six codes.
  static BeamModel with_requests(const std::string& requests) {
    BeamModel m = frame();
    // Turns the last number of this row from 0 to 1. The 9 is the length of the text replaced, and
    // the default sections must contain that text: otherwise find gives npos and replace throws.
    m.sections.replace(m.sections.find("1 1 4 0 0"), 9, "1 1 4 0 1");
    m.sections += requests;
    return m;
  }
};

// The last line gets its newline too, so a comparison with a whole file also checks how the file
// ends.
std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST_F(BeamPostFiles, MeshesAndLocalAxes) {
  ASSERT_EQ(run_beam(with_requests(kRequests)), "");
  // Must be read before the reset below, which leaves k_ empty.
  EXPECT_TRUE(k_->ent.post_files_written);
  k_.reset();
  const std::string msh = read("t.post.msh");
  // The text is split at the first end of coordinates. The first mesh carries all nine nodes and
  // no elements; the two later ones leave their coordinate blocks empty and use these node
  // numbers.
  EXPECT_EQ(msh.substr(0, msh.find(" End Coordinates")),
            join({"MESH TRESNODOS dimension            3 Elemtype Linear Nnode            3", " Coordinates",
                  "     1    0.000000    0.000000    0.000000", "     2    1.000000    0.000000    0.000000",
                  "     3    2.000000    0.000000    0.000000", "     4    3.000000    0.000000    0.000000",
                  "     5    3.000000    0.000000    1.000000", "     6    3.000000    0.000000    2.000000",
                  "     7    3.000000    0.000000    3.000000", "     8    3.000000    0.000000    4.000000",
                  "     9    2.500000    0.000000    0.000000"}));
  // The 2-node mesh, then the 3-node one with its middle node last.
  EXPECT_EQ(msh.substr(msh.find(" End Coordinates")),
            join({" End Coordinates", " Elements", " End elements",
                  " MESH  dimension            3  Elemtype Linear Nnode            2", " Coordinates",
                  " End Coordinates", " Elements", "     1     1     2     1", "     2     2     3     1",
                  "     4     4     5     1", "     5     5     6     1", "     6     6     7     1",
                  "     7     7     8     1", " End elements",
                  " MESH  dimension            3  Elemtype Linear Nnode            3", " Coordinates",
                  " End Coordinates", " Elements", "     3     3     4     9     1", " End elements"}));
  const std::string res = read("t.post.res");
  std::string head = join({" Jux Post Results File 1.0", " "});
  // The counts carry their own padding to twelve characters, because the file is compared
  // character by character. All three point sets are declared in the head, though the blocks
  // expected below use only GAUSS2SN and GAUSS1SN.
  for (const auto& [name, nodes, count] : {std::tuple{"GAUSS1SN", "Nodes not Included", "           1"},
                                           std::tuple{"GAUSS2SN", "Nodes not Included", "           2"},
                                           std::tuple{"GAUSS11CN", "Nodes Included", "          11"}}) {
    head += join({std::string(" GaussPoints \"") + name + "\" Elemtype Linear", std::string(" ") + nodes,
                  std::string(" Number of Gauss Points: ") + count, " Natural Coordinates: Internal", " End GaussPoints",
                  " "});
  }
  // Angles (0, 0, 0) along +X, (pi/2, pi/2, pi/2) along +Z.
  const std::string x1 = "    0.00000000   0.00000000   0.00000000", z1 = "    1.57079633   1.57079633   1.57079633";
  // The second point's line: six blanks for the element number, no seventh.
  const std::string x2 = "     " + x1, z2 = "     " + z1;
  const std::string names = " ComponentNames \"Local Axes 1\" \"Local Axes 2\" \"Local Axes 3\" ";
  // Elements are grouped by point count, not node count: 3-node element 3 stands with 1, 4, 6 and
  // 7 in the two-point block, and 2 and 5 follow in the one-point block. The whole file is
  // compared, so anything written after these blocks fails the test.
  EXPECT_EQ(res, head + join({"Result \"Local Axes Beam2G\" \"GENERAL\" 1 LocalAxes OnGaussPoints \"GAUSS2SN\"", names,
                              " Values", "     1" + x1, x2, "     3" + x1, x2, "     4" + z1,
                              z2, "     6" + z1, z2, "     7" + z1, z2, " End Values", " ",
                              "Result \"Local Axes Beam1G\" \"GENERAL\" 1 LocalAxes OnGaussPoints \"GAUSS1SN\"", names,
                              " Values", "     2" + x1, "     5" + z1, " End Values", " "}));
}

TEST_F(BeamPostFiles, SectionRequests) {
  ASSERT_EQ(run_beam(with_requests(kRequests)), "");
  k_.reset();
  // Numbered by loop count: request 2 comes first.
  EXPECT_EQ(join(lines_from("t.mec.sec", "POST PROCESO SECCIONES")),
            join({"          POST PROCESO SECCIONES :   SECCIONES DE PRUEBA                               ", "",
                  "          SECCION :     1", "          ---------", "          ELEMETO........................:     7",
                  "          PTO GAUS.......................:     2", "          MATERIAL.......................:     1", "",
                  "          CODIGO PARA VARIABLES INTERNAS..:           0 0 0 0 0 0 0 0 0 0 0 1", "",
                  "          CODIGO PARA TENSIONES...........:           1 1 1 1 1 1", "", "",
                  "          SECCION :     2", "          ---------", "          ELEMETO........................:     3",
                  "          PTO GAUS.......................:     1", "          MATERIAL.......................:     0", "",
                  "          CODIGO PARA VARIABLES INTERNAS..:           1 0 0 0 0 0 0 0 0 0 0 0", "",
                  "          CODIGO PARA TENSIONES...........:           1 0 0 0 0 0", "", ""}));
  // A single rectangle, 0.1 wide and 0.2 high, centred on the origin, with its corners numbered
  // counter-clockwise. Both requests expect this same text, mesh name t included; their element,
  // point and material show only in the file names.
  const std::string mesh = join({" MESH t dimension            2  Elemtype Quadrilateral Nnode            4", " Coordinates",
                                 "               1             -0.050000             -0.100000 0",
                                 "               2              0.050000             -0.100000 0",
                                 "               3              0.050000              0.100000 0",
                                 "               4             -0.050000              0.100000 0", " End Coordinates",
                                 " Elements",
                                 "              1              1              2              3              4          1",
                                 " End elements"});
  // After set-up the section results file holds just this head, with one point per quadrilateral
  // and no result block.
  const std::string head = join({" Jux Post Results File 1.0", " GaussPoints \"CUAD\" Elemtype Quadrilateral",
                                 " Number of Gauss Points:            1", " Natural Coordinates: Internal",
                                 " End GaussPoints"});
  for (const char* name : {"t_E7_G2_M1", "t_E3_G1_M0"}) {
    EXPECT_EQ(read(std::string(name) + ".post.msh"), mesh) << name;
    EXPECT_EQ(read(std::string(name) + ".post.res"), head) << name;
  }
}

TEST_F(BeamPostFiles, RefusedRequestsMakeNoFiles) {
  struct Case {
    // The stop message is the same for every case; the field stop holds the specific reason, which
    // is looked for in the listing.
    std::string name, requests, stop;
  };
  const std::string codes = "0 0 0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n";
  // In the third case request 1 is valid and request 2 asks for point 2 of element 5, which has
  // one; the valid request must leave no files either. In the fourth, materials 12 and 13 differ,
  // but both appear as * in the file name, so the two requests would share their files.
  for (const Case& c : {Case{"request number beyond the count", "T\n     1\n2\n7 2 1\n" + codes, "NUMERO FUERA DE 1..1"},
                        Case{"element beyond the mesh", "T\n     1\n1\n8 1 1\n" + codes, "ELEMENTO FUERA DE 1..7"},
                        Case{"Gauss point beyond the element's", "T\n     2\n1\n7 2 1\n" + codes + "2\n5 2 1\n" + codes,
                             "PUNTO DE GAUSS FUERA DE 1..1"},
                        Case{"two requests naming the same files",
                             "T\n     2\n1\n7 2 12\n" + codes + "2\n7 2 13\n" + codes, "t_E7_G2_M*.post.msh/.res YA PEDIDOS"}}) {
    SCOPED_TRACE(c.name);
    clear();
    EXPECT_EQ(run_beam(with_requests(c.requests)), "STOP:   >>>> ERROR EN LAS PETICIONES DE POST PROCESO DE SECCIONES");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find(c.stop), std::string::npos) << c.stop;
    // Section files are recognised by the _E in their names, as in t_E7_G2_M1.post.msh; the files
    // of the whole beam, such as t.post.msh, do not contain it.
    for (const std::string& f : names()) EXPECT_EQ(f.find("_E"), std::string::npos) << f;
  }
}

TEST_F(BeamPostFiles, ProgramRunsTwiceWithOneHead) {
  BeamModel m = with_requests(kRequests);
  write("beam.sec", m.sections);
  write("beam.dts", m.text());
  // The second run finds the files of the first still in place and must also end with status 0.
  for (int run = 0; run < 2; ++run) {
    const ProgramRun r = FolderTest::run(KESP_EXE, "beam.dts");
    EXPECT_EQ(r.status, 0) << r.console;
  }
  const std::string res = read("beam.post.res");
  EXPECT_EQ(res.find(" Jux Post Results File 1.0"), 0u);
  // The search starts at 1 to pass over the head found at 0. A second run that appended to the
  // earlier results would put another head further on.
  EXPECT_EQ(res.find(" Jux Post Results File 1.0", 1), std::string::npos);
  // The file names now start with beam, after the input file, and one file of each request is
  // looked for.
  EXPECT_TRUE(exists("beam_E7_G2_M1.post.msh"));
  EXPECT_TRUE(exists("beam_E3_G1_M0.post.res"));
}

}  // namespace kesp::test::beam_post_files_test
