// The curve files of a beam run: the points of nodal, reaction and section-cell quantities on a
// cantilever, both beam classes alike, and an element type without section records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam3d/beam_calls.hpp"
#include "beam3d/beam_curves.hpp"
#include "beam3d/beam_output.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_curves_test {

class BeamCurves : public BeamStores {
 protected:
  // Ten elements along X (nodes 1 to 11), node 1 clamped; two curves: the rotation about y of
  // node 11 against the z reaction of node 1, and the time against the axial stress of cell 1
  // of element 2, point 1.
  Kesp& cantilever(int mnode = 3, int ntype = 1) {
    Kesp& k = beam(mnode, 11, 10, 1, 1, 1, 1);
    for (int n = 1; n <= 11; ++n) k.mat.COORD(n, 1) = n - 1;
    for (int el = 1; el <= 10; ++el) element(k, el, {el, el + 1}, ntype, 2);
    six_dofs(k);
    allocauno_(k);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.CB = "t.mec.sal";
    e.IN2 = 1;
    e.ICOUP = 1;
    e.NCURV = 2;
    m.CURVA.allocate({3, 3}, std::string(64, ' '));
    m.KDATS.allocate({2, 10}, 0);
    const char* curves[2][3] = {{"ROTACION PUNTA", "X-DISPL", "Y-TREAC"}, {"AXIL CELDA", "X-IINCS", "Y-STRES"}};
    const int data[2][10] = {{11, 5, 1, 0, 0, 1, 3, 0, 0, 0}, {0, 0, 0, 0, 0, 2, 1, 1, 0, 1}};
    for (int i = 1; i <= 2; ++i) {
      for (int c = 1; c <= 3; ++c) m.CURVA(i, c) = veldran::pad_text(curves[i - 1][c - 1], 64);
      for (int d = 1; d <= 10; ++d) m.KDATS(i, d) = data[i - 1][d - 1];
    }
    e.NVFIX = 1;
    m.NOFIX.allocate({1}, 1);
    m.TREACM.allocate({1, 6}, 0.0);
    m.TREACM(1, 3) = -7.0;
    m.TDISP(6 * 10 + 5, 1) = 0.25;
    k.compb3d->BASE3.record(2, 1, 2, 1, 1)[0] = 42.0;
    e.TTIME = 0.5;
    e.DAMAGM = 0.125;
    return k;
  }
};

TEST_F(BeamCurves, PointsOfNodesReactionsAndCells) {
  for (int mnode : {3, 6}) {
    SCOPED_TRACE(mnode == 3 ? "VIGAS3D" : "SUBPROG");
    clear();
    Kesp& k = cantilever(mnode);
    // Through the listing, which adds the points after its lines.
    k.compb3d->calls = bound_beam_calls();
    k.mat.NOUTP(1) = k.mat.NOUTP(2) = -1;
    output_b3d_(k, 1);
    output_b3d_(k, 1);
    EXPECT_EQ(lines("t.AA"), (std::vector<std::string>{"#    1 (2E20.8)", "#    1    0", "#ROTACION PUNTA  ",
                                                        "#X-DISPL           11   5   1   0   0",
                                                        "#Y-TREAC            1   3   0   0   0",
                                                        "      0.00000000E+00      0.00000000E+00",
                                                        "      0.25000000E+00     -0.70000000E+01",
                                                        "      0.25000000E+00     -0.70000000E+01"}));
    const std::vector<std::string> cell = lines("t.AB");
    ASSERT_EQ(cell.size(), 8u);
    EXPECT_EQ(cell[6], "      0.50000000E+00      0.42000000E+02");
    EXPECT_EQ(lines("t.AC"), (std::vector<std::string>(2, "      0.50000000E+00      0.12500000E+00      0.00000000E+00")));
    EXPECT_EQ(k.ent.NPUNT2, 2);
  }
}

TEST_F(BeamCurves, ElementsWithoutSectionRecordsGetHeadersOnly) {
  Kesp& k = cantilever(3, 10);
  base5o_b3d_(k, 10);  // as the listing leaves it
  outcu_b3d_(k);
  EXPECT_EQ(lines("t.AA").size(), 6u);
  EXPECT_EQ(lines("t.AB").size(), 6u);
  EXPECT_EQ(lines("t.AC").size(), 1u);
}

TEST_F(BeamCurves, CellBeyondTheSectionStops) {
  Kesp& k = cantilever();
  k.mat.KDATS(2, 10) = 2;  // cell 2 of a section of one
  EXPECT_EQ(stop_of([&] { outcu_b3d_(k); }), ">>>>ERROR DE LECTURA ENBASE DE DATOS -3-");
  Kesp& k2 = cantilever();
  k2.mat.KDATS(1, 6) = 5;  // node 5 holds no restraint
  EXPECT_EQ(stop_of([&] { outcu_b3d_(k2); }), "ERROR EN BUSCUR: NO ENCUENTRO IPOIN =");
}

}  // namespace kesp::test::beam_curves_test
