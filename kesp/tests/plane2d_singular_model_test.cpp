// A 2D model held against translation but free to turn has a singular stiffness: every band
// solver stops on its pivot instead of returning arbitrary displacements, and names the node
// and dof of the equation.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frame/kesp.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_singular_model_test {

class PlaneSingularModel : public PlaneDriverRun {};

TEST_F(PlaneSingularModel, BandSolversStopOnTheZeroPivotOfARigidTurn) {
  // A quadrilateral held at node 1 (0, 0) and moved along x at node 2 (1, 0): a rotation about
  // node 1 moves node 2 along y only, so nothing holds it. Round-off leaves the last pivot a
  // tiny number, negative for the first shape and positive for the others. ISOLVER 2 band LU,
  // 4 band Cholesky, 5 band LDLt. The equations are node 2's y, then x and y of nodes 3 and 4:
  // the turn is the one mode left, so the last equation, node 4's y, loses its pivot.
  const std::vector<std::string> shapes = {"3 1.1 1.7\n4 -0.2 0.9\n", "3 1.3 1.1\n4 0.1 0.7\n",
                                           "3 0.9 1.2\n4 0.3 1.4\n"};
  for (const std::string& shape : shapes) {
    for (int isolver : {2, 4, 5}) {
      SCOPED_TRACE(shape + "ISOLVER " + std::to_string(isolver));
      PlaneModel model;
      model.coordinates = "1 0 0\n2 1 0\n" + shape;
      model.sizes = "4 1 1 1 1 1 1 0 " + std::to_string(isolver) + " 0 0 0";
      model.load_cases =
          "1\nTIRON\n1 1\n0 1 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n2 0\n1 11 0.0 0.0\n2 10 0.001 0.0\n0\n0\n"
          "1 1.0 0.0 0.0001 10 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
      EXPECT_EQ(drive_listed(model.text(), [](Kesp&, int) {}), ">>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO");
      k_->units.close_all();
      const std::string listing = read("t.mec.sal");
      EXPECT_NE(listing.find(" *** ECUACION 5 (NODO 4, GDL 2 (Y)) SIN PIVOTE EN LA ITERACION 1 DEL INCREMENTO 1: "
                             "FALTAN FIJACIONES?"),
                std::string::npos);
      EXPECT_NE(listing.find(" -->      *** NODO 4, GDL 2 (Y) SIN RIGIDEZ: FALTAN FIJACIONES?"), std::string::npos);
      std::filesystem::remove(dir_ / "t.mec.sal");
    }
  }
}

}  // namespace kesp::test::plane2d_singular_model_test
