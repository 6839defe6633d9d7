// Follower loads (simple pressures, inflated volumes, tube hydroforming, water bags), the
// ".vol" history, and hydroforming fluid loads on the wet part of a sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/file_manager.hpp"
#include "input/number_text.hpp"
#include "input_fixture.hpp"
#include "loads_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::loads_follower_test {
namespace {

void place(KinModel& m, int node, double x, double y, double z = 0.0) {
  const double xyz[3] = {x, y, z};
  for (int i = 1; i <= m.t.ctrl.NDIME; ++i) {
    m.t.npo.COORIN(i, node) = xyz[i - 1];
    m.t.npo.COORCU(i, node) = xyz[i - 1];
  }
}

// Residual forces of the follower loads alone at time TIME.
void follower_forces(KinModel& m, double time) {
  m.t.npo.RESNOD.fill(0.0);
  int istop = 0;
  LOADFL(m.t, time, istop);
}

double res(const KinModel& m, int dof, int node) { return m.t.npo.RESNOD(dof, node); }

std::string one_set(const std::string& curve, const std::string& follower) {
  return "LOAD_DATA\nLOAD_SET 'f', FACTOR=2\n case\n" + curve + "\nFOLLOWER_LOAD\n" + follower +
         "END_FOLLOWER_LOAD\nEND_SET\nEND_LOAD_DATA\n";
}

TEST(LoadsFollower, SimplePressureTurnsWithItsSegment) {
  // 2-D: a segment of length 2 with pressure 3, curve 1 x t, factor 2: at t = 0.5 the
  // pressure is 3, each node gets p L / 2 = 3 along the normal (-ty, tx) / L.
  KinModel m(2, 2, 2);
  place(m, 1, 0.0, 0.0);
  place(m, 2, 2.0, 0.0);
  start_strategy(m, one_set("CURVE_DATA, LTYPE=12, TANGT=1", "1 2 3.0\n"));
  EXPECT_EQ(m.t.loa.NFOLL_SETS, 1);
  follower_forces(m, 0.5);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_DOUBLE_EQ(res(m, 1, n), 0.0);
    EXPECT_DOUBLE_EQ(res(m, 2, n), -3.0);  // the residual holds minus the external force
  }
  // Turned by 90 degrees about node 1: the force turns with it, to -x.
  m.t.npo.COORCU(1, 2) = 0.0;
  m.t.npo.COORCU(2, 2) = 2.0;
  follower_forces(m, 0.5);
  for (int n = 1; n <= 2; ++n) {
    EXPECT_NEAR(res(m, 1, n), 3.0, 1e-15);
    EXPECT_NEAR(res(m, 2, n), 0.0, 1e-15);
  }

  // 3-D: a triangle of twice-area 1 and a unit square, pressure 6 at t = 0.5.
  KinModel s(7, 3, 3);
  const double xyz[7][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
  for (int n = 1; n <= 7; ++n) place(s, n, xyz[n - 1][0], xyz[n - 1][1], xyz[n - 1][2]);
  start_strategy(s, one_set("CURVE_DATA, LTYPE=12, TANGT=1", "1 2 3 6.0\nNOD1=4 NOD2=5 NOD3=6 NOD4=7 PRESS1=6\n"));
  follower_forces(s, 0.5);
  for (int n = 1; n <= 3; ++n) EXPECT_DOUBLE_EQ(res(s, 3, n), -1.0);  // p A2 / 6
  for (int n = 4; n <= 7; ++n) EXPECT_DOUBLE_EQ(res(s, 3, n), -1.5);  // p A / 4
  // The triangle turned about the x axis into the x-z plane: its normal becomes -y.
  s.t.npo.COORCU(2, 3) = 0.0;
  s.t.npo.COORCU(3, 3) = 1.0;
  follower_forces(s, 0.5);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_NEAR(res(s, 2, n), 1.0, 1e-15);
    EXPECT_NEAR(res(s, 3, n), 0.0, 1e-15);
  }
  // A triangle collapsed to a line stops the run.
  s.t.npo.COORCU(3, 3) = 0.0;
  s.t.npo.COORCU(1, 3) = 2.0;
  EXPECT_EQ(stop_of([&] { follower_forces(s, 0.5); }), "AXEPLD: ELEMENT DISTORTION OCCURRED");
}

// A unit square of four segments, counter-clockwise, around centre node 5.
void unit_square(KinModel& m, double sx) {
  place(m, 1, 0.0, 0.0);
  place(m, 2, sx, 0.0);
  place(m, 3, sx, 1.0);
  place(m, 4, 0.0, 1.0);
  place(m, 5, 0.5 * sx, 0.5);
}

const char* kSquare = "1 2 4.0\n2 3 4.0\n3 4 4.0\n4 1 4.0\n";

TEST(LoadsFollower, InflatedVolumeFollowsTheGasLaw) {
  // Curve 1 at every time (temperature ratio 1), factor 2: from t0 on the absolute pressure
  // p + PEXT times the volume stays (4 x 2 + PEXT) x V0.
  KinModel m(5, 2, 2);
  unit_square(m, 1.0);
  start_strategy(m, one_set("CURVE_DATA, LTYPE=1", "INFLATE NODCEN=5 TIMINI=0 PEXT=1\n" + std::string(kSquare)));
  const FLP_REC& flp = m.t.loa.sets[0].flp;
  follower_forces(m, 0.1);
  EXPECT_DOUBLE_EQ(flp.reals[1], 1.0);  // the enclosed area
  EXPECT_DOUBLE_EQ(flp.reals[6], 1.0);  // taken as V0
  EXPECT_DOUBLE_EQ(flp.reals[2], 8.0);
  unit_square(m, 2.0);
  follower_forces(m, 0.2);
  EXPECT_DOUBLE_EQ(flp.reals[1], 2.0);
  EXPECT_DOUBLE_EQ(flp.reals[2], (8.0 + 1.0) / 2.0 - 1.0);
  // Node 1 takes half of the bottom segment (length 2, normal (0, 1)) and half of the left
  // one (length 1, normal (1, 0)).
  EXPECT_DOUBLE_EQ(res(m, 1, 1), -3.5 * 1.0 / 2.0);
  EXPECT_DOUBLE_EQ(res(m, 2, 1), -3.5 * 2.0 / 2.0);
}

TEST(LoadsFollower, TubeHydroformingLosesPressureAsItsVolumeGrows) {
  // Before t0 = 1 the items act as simple pressures (4 x factor 2 = 8) and the volume and
  // pressure are recorded; with no inflow a volume growth of dV lowers the pressure by
  // K dV / V.
  KinModel m(5, 2, 2);
  unit_square(m, 1.0);
  m.t.ctrl.DTIME = 0.01;
  start_strategy(m, one_set("CURVE_DATA, LTYPE=1", "TUBHYD NODCEN=5 TIMINI=1 KVOL=50 FLUXRE=0\n" + std::string(kSquare)));
  const FLP_REC& flp = m.t.loa.sets[0].flp;
  follower_forces(m, 0.5);
  EXPECT_DOUBLE_EQ(flp.reals[1], 1.0);
  EXPECT_DOUBLE_EQ(flp.reals[2], 8.0);
  unit_square(m, 1.1);
  follower_forces(m, 1.5);
  EXPECT_NEAR(flp.reals[1], 1.1, 1e-15);
  EXPECT_NEAR(flp.reals[2], 8.0 - 50.0 * 0.1 / 1.1, 1e-12);
}

TEST(LoadsFollower, WaterBagLoadsTheWetPartOfASegment) {
  // A vertical wall from (1, 0) to (1, 2), level 1.5, specific weight 10: node 1 is 1.5 deep,
  // node 2 0.5 above; the wet fraction 0.75 gives p = 10 x 1.5 x 0.75 / 2.
  KinModel m(2, 2, 2);
  place(m, 1, 1.0, 0.0);
  place(m, 2, 1.0, 2.0);
  start_strategy(m, one_set("CURVE_DATA, LTYPE=1", "WATER_BAG XREFER=0 SPECIF=10 KVOL=100 YINITI=1.5\n1 2\n"));
  const LOAD_SET_REC& s = m.t.loa.sets[0];
  EXPECT_EQ(s.flp.code, 2);
  EXPECT_DOUBLE_EQ(s.foll[0].value, 1.5 * 0.75 / 2.0);  // a depth, before the first step
  follower_forces(m, 0.1);
  const double p = 10.0 * 1.5 * 0.75 / 2.0;
  EXPECT_DOUBLE_EQ(s.foll[0].value, p);
  EXPECT_DOUBLE_EQ(s.flp.reals[2], 1.5);  // the level stays while the volume does
  // Normal (-1, 0), length 2, curve 1 x factor 2.
  EXPECT_DOUBLE_EQ(res(m, 1, 1), p * 2.0 * 2.0 / 2.0);
  EXPECT_DOUBLE_EQ(res(m, 1, 2), p * 2.0 * 2.0 / 2.0);

  // A bag being filled keeps its pressures unscaled and its target volume grows by f dt.
  KinModel f(2, 2, 2);
  place(f, 1, 1.0, 0.0);
  place(f, 2, 1.0, 2.0);
  f.t.ctrl.DTIME = 0.5;
  start_strategy(f, one_set("CURVE_DATA, LTYPE=1, CONST=3", "WATER_BAG XREFER=0 SPECIF=10 KVOL=0 FILLING YINITI=3\n1 2\n"));
  const FLP_REC& flp = f.t.loa.sets[0].flp;
  EXPECT_EQ(flp.code, 22);
  const double vt = flp.reals[6];
  follower_forces(f, 0.1);
  EXPECT_DOUBLE_EQ(flp.reals[6], vt + 3.0 * 2.0 * 0.5);
  const double depth = (3.0 + 1.0) / 2.0;
  EXPECT_DOUBLE_EQ(res(f, 1, 1), 10.0 * depth * 2.0 / 2.0);
}

TEST(LoadsFollower, VolumeHistoryFile) {
  TempDir d;
  KinModel m(5, 2, 2);
  m.t.c_input.FILE_PREFIX = d.prefix();
  m.t.c_input.BASE_NAME = "run_s1";
  unit_square(m, 1.0);
  start_strategy(m, "LOAD_DATA\n"
                    "LOAD_SET 'plain'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\n1 2\nEND_FOLLOWER\nEND_SET\n"
                    "LOAD_SET 'bag'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\nINFLATE NODCEN=5 TIMINI=0 PEXT=0\n" +
                        std::string(kSquare) + "END_FOLLOWER\nEND_SET\nEND_LOAD_DATA\n");
  WRTFL0(m.t);
  follower_forces(m, 0.25);
  WRTFL1(m.t, 0.25);
  close_unit(m.t.c_input, 52);
  veldran::RecordReader r(d.dir / "run_s1.vol");
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);  // only the set with a centre node
  EXPECT_EQ(r.get_int(), 2);
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(rtrim_copy(r.get_text(30)), "bag");
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_real(), 0.25);
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_real(), 1.0);
  EXPECT_EQ(r.get_real(), 4.0);
  EXPECT_FALSE(r.next_record());
}

// A 3 x 3 grid of nodes in the x-y plane (labels 1..9 at (i, j), label 1 + i + 3 j), four
// quadrilateral segments, and a clockwise sealing square around the centre node 5 made of
// nodes 10..13.
const char* kSheet =
    "HYDROFORMING\nDIRECTION Z PRESS=2\n"
    "ENCLOSURE\n 10 13\n 13 12\n 12 11\n 11 10\nEND_ENCLOSURE\n"
    "SURFACE 'sheet'\nELEMENTS\n 1 2 5 4\n 2 3 6 5\n 4 5 8 7\n 5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\nEND_HYDROFORMING\n";

KinModel& sheet(KinModel& m) {
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) place(m, 1 + i + 3 * j, i, j, 0.0);
  place(m, 10, 0.5, 0.5);
  place(m, 11, 1.5, 0.5);
  place(m, 12, 1.5, 1.5);
  place(m, 13, 0.5, 1.5);
  return m;
}

TEST(LoadsFollower, HydroformingPressureActsOnWetNodesOnly) {
  KinModel m(13, 3, 3);
  sheet(m);
  start_strategy(m, "LOAD_DATA\nLOAD_SET 'fluid', FACTOR=1.5\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\n" +
                        std::string(kSheet) + "END_SET\nEND_LOAD_DATA\n");
  ASSERT_EQ(m.t.loa.NFOLL_SETS, 1);
  const HYDF_REC& h = *m.t.loa.sets[0].hydro;
  EXPECT_EQ(h.NPTS, 4);
  // p = curve 1 x factor 1.5 x 2 = 3. Only the centre node lies inside the line; it takes
  // A p / 4 from each of its four unit segments.
  follower_forces(m, 0.0);
  for (int n = 1; n <= 13; ++n) {
    SCOPED_TRACE(n);
    EXPECT_DOUBLE_EQ(res(m, 3, n), n == 5 ? -3.0 : 0.0);
  }
  // Node 2 moves inside the line and becomes wet; moved back out it stays wet.
  m.t.npo.COORCU(2, 2) = 0.8;
  follower_forces(m, 0.0);
  m.t.npo.COORCU(2, 2) = 0.0;
  follower_forces(m, 0.0);
  EXPECT_EQ(h.wet[1], 1);
  EXPECT_DOUBLE_EQ(res(m, 3, 2), -2.0 * 0.75);  // two segments, A p / 4 each
  EXPECT_DOUBLE_EQ(res(m, 3, 1), 0.0);

  // Without a sealing line every node is wet; a triangle held in four slots counts its third
  // node twice.
  KinModel w(13, 3, 3);
  sheet(w);
  start_strategy(w, "LOAD_DATA\nLOAD_SET 'fluid'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\n"
                    "HYDROFORMING\nPRESS=4\nSURFACE\nELEMENTS\n 1 2 5\nEND_ELEMENTS\nEND_SURFACE\nEND_HYDROFORMING\n"
                    "END_SET\nEND_LOAD_DATA\n");
  follower_forces(w, 0.0);
  EXPECT_EQ(w.t.loa.sets[0].hydro->name, "SURF");
  EXPECT_DOUBLE_EQ(res(w, 3, 1), -0.5 * 4.0 / 4.0);
  EXPECT_DOUBLE_EQ(res(w, 3, 2), -0.5 * 4.0 / 4.0);
  EXPECT_DOUBLE_EQ(res(w, 3, 5), -0.5 * 4.0 / 2.0);
}

// Removes the node of label GONE from the numbering, as a mesh change does, and converts
// the load sets.
void delete_node(KinModel& m, int gone) {
  Tarsk& t = m.t;
  t.npo.OLDLAB = t.npo.LABEL;
  std::vector<int> kept;
  for (int n = 1; n <= static_cast<int>(t.npo.OLDLAB.size()); ++n)
    if (t.npo.OLDLAB(n) != gone) kept.push_back(t.npo.OLDLAB(n));
  t.npo.LABEL.allocate(static_cast<int>(kept.size()));
  for (std::size_t i = 0; i < kept.size(); ++i) t.npo.LABEL(static_cast<int>(i) + 1) = kept[i];
  t.ctrl.NPOIN = static_cast<int>(kept.size());
  t.npo.chnode_warning = false;
  UPDLON_LO(t);
}

TEST(LoadsFollower, RenumberingConvertsCentreAndSurfaceNodes) {
  KinModel m(6, 2, 2);
  unit_square(m, 1.0);
  m.data(one_set("CURVE_DATA, LTYPE=1", "TUBHYD NODCEN=6 TIMINI=0 KVOL=1 FLUXRE=0\n" + std::string(kSquare)));
  LOADPL(m.t);
  delete_node(m, 5);
  EXPECT_EQ(m.t.loa.sets[0].flp.code, 5);  // label 6 is now the fifth node
  EXPECT_EQ(m.t.loa.sets[0].foll.size(), 4u);

  // The fluid surface keeps its segments by position: losing one of its nodes stops.
  KinModel h(13, 3, 3);
  sheet(h);
  h.data("LOAD_DATA\nLOAD_SET 'fluid'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\n" + std::string(kSheet) +
         "END_SET\nEND_LOAD_DATA\n");
  LOADPL(h.t);
  delete_node(h, 12);  // a sealing-line node: the line keeps its coordinates
  EXPECT_EQ(h.t.loa.sets[0].hydro->nodes, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(stop_of([&] { delete_node(h, 3); }),
            "UPDLON_LO: A NODE OF THE HYDROFORMING SURFACE OF LOAD SET fluid WAS DELETED");
}

TEST(LoadsFollower, HydroformingInputErrorsStop) {
  const std::string head = "LOAD_DATA\nLOAD_SET 'fluid'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\nHYDROFORMING\nPRESS=1\n";
  struct Case {
    const char* name;
    std::string data;
    std::string stop;
  };
  const std::vector<Case> cases = {
      {"open sealing line", head + "ENCLOSURE\n 10 11\n 11 12\nEND_ENCLOSURE\n", "Rdhyd:Sealing line should be closed"},
      {"no surface", head + "ELEMENTS\n", "Rdhyd : Surface name expected."},
      {"not closed", head + "SURFACE\nELEMENTS\n 1 2 5 4\nEND_ELEMENTS\nEND_SURFACE\nEND_SET\n",
       "Rdhyd: END_HYDROFORMING expected"},
      {"segments not closed", head + "SURFACE\nELEMENTS\n 1 2 5 4\nEND_ELEMENTS\nEND_SET\n",
       "RDSEGS:END_SURFACE CARD EXPECTED"},
      {"unknown element set", head + "SURFACE 'none'\nEND_HYDROFORMING\n", "Rdhyd: ELEMENT SET NOT FOUND"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    KinModel m(13, 3, 3);
    sheet(m);
    m.data(k.data);
    EXPECT_EQ(stop_of([&] { LOADPL(m.t); }), k.stop);
  }
  // In 2-D the block gives simple two-node segments with the reference pressure.
  KinModel m(3, 2, 2);
  m.data("LOAD_DATA\nLOAD_SET 'fluid'\n c\nCURVE_DATA, LTYPE=1\nFOLLOWER_LOAD\nHYDROFORMING\nPRESS=7\nSURFACE\n"
         "ELEMENTS\n 1 2\n 2 3\nEND_ELEMENTS\nEND_SURFACE\nEND_HYDROFORMING\nEND_SET\nEND_LOAD_DATA\n");
  LOADPL(m.t);
  const LOAD_SET_REC& s = m.t.loa.sets[0];
  EXPECT_EQ(s.kind, "SIMPLE");
  EXPECT_EQ(s.hydro, nullptr);
  ASSERT_EQ(s.foll.size(), 2u);
  EXPECT_EQ(s.foll[1].nodes[0], 2);
  EXPECT_DOUBLE_EQ(s.foll[1].value, 7.0);
}

}  // namespace
}  // namespace tarsk::test::loads_follower_test
