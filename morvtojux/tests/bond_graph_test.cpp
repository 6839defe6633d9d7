// Bond-graph files: names past 999, the mesh of one line per bond (two bonds between the
// same particles stay two), an empty step, and bonds on nodes outside the model.
#include <gtest/gtest.h>

#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"
#include "writers/bond_graph.hpp"

namespace bond_graph_test {

namespace {

using namespace morvtojux_test;

class BondGraph : public FolderTest {
 protected:
  // Two particles, labels 10 and 20, at (0,0,0) and (1,2,3); BONDS are (n1, n2, f1) records
  // ended by a record with n1 = 0.
  void convert(const std::vector<std::array<double, 3>>& bonds, int index) {
    {
      RecordWriter w(dir_ / "b.f16");
      for (const auto& b : bonds)
        w.begin().put_int(static_cast<int>(b[0])).put_int(static_cast<int>(b[1])).put_real(b[2]).put_real(-1.0).end();
      w.begin().put_int(0).put_int(0).put_real(0.0).put_real(0.0).end();
    }
    morvtojux::POST_MODEL& d = c.m.model;
    d.NDIME = 3;
    d.NPOIN = 2;
    d.LABEL = {10, 20};
    d.COORC.assign(3, 2, 0.0);
    d.COORC(1, 2) = 1.0;
    d.COORC(2, 2) = 2.0;
    d.COORC(3, 2) = 3.0;
    d.VSTEP = 0.5;
    c.m.f16.open(dir_ / "b.f16");
    morvtojux::BGRAPH(c.m, (dir_ / "run").string(), index);
  }
  Converter c;
};

TEST_F(BondGraph, NamesMeshAndForces) {
  EXPECT_EQ(morvtojux::bond_graph_name("run  ", 7, true), "run_bg007_f.msh");
  EXPECT_EQ(morvtojux::bond_graph_name("run", 7, false), "run_bg007_f.res");
  EXPECT_EQ(morvtojux::bond_graph_name("run", 1234, true), "run_bg1234_f.msh");
  convert({{1, 2, 5.0}, {1, 2, 6.0}}, 7);
  EXPECT_EQ(read("run_bg007_f.msh"),
            "MESH    dimension = 3 ElemType Linear        Nnode =  2\nCoordinates\n"
            "      10  0.0000000000E+00  0.0000000000E+00  0.0000000000E+00\n"
            "      20  0.1000000000E+01  0.2000000000E+01  0.3000000000E+01\n"
            "End coordinates\nElements\n       1      10      20       1\n       2      10      20       1\nEnd Elements\n");
  EXPECT_EQ(read("run_bg007_f.res"),
            "GaussPoints \"Chain\" ElemType Linear\n  Number of Gauss Points: 1\n  Nodes not Included \n"
            "  Natural Coordinates: Internal\nEnd Gausspoints\n"
            "TRUSS_FORCES    1   0.5000E+00   1   2   1 \"Chain\"\nFORCE        \n"
            "       1  0.5000000000E+01\n       2  0.6000000000E+01\n");
}

TEST_F(BondGraph, StepWithoutBondsAndBondsOutsideTheModel) {
  convert({}, 1);
  EXPECT_NE(read("run_bg001_f.msh").find("Elements\nEnd Elements\n"), std::string::npos);
  EXPECT_NE(read("run_bg001_f.res").find("FORCE        \n"), std::string::npos);
  expect_stop(c, [&] { convert({{1, 3, 1.0}}, 2); }, "bond between nodes 1 and 3 outside 1..2");
}

}  // namespace

}  // namespace bond_graph_test
