// Reading ".f17" (and ".f18") as tarsk lays them out: the head, the step layouts, the set
// blocks of the spot-weld, truss, beam and rigid-body groups, node maps, and the refusals.
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/converter.hpp"
#include "driver/model_head.hpp"
#include "result_fixture.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/little_endian.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace readers_test {

namespace {

using namespace morvtojux_test;
using morvtojux::POST_SET;

class ReaderTest : public FolderTest {
 protected:
  std::filesystem::path f17() const { return dir_ / "job.f17"; }
  // Opens the fixture and reads its head and sets.
  void read_head(Converter& c) {
    c.m.f17.open(f17());
    morvtojux::read_model_head(c.m, (dir_ / "job").string());
  }
};

// One step layout: a dynamic 3-D stage of 2 nodes, NDOFN 3, with or without a ground
// record after the step header and rotation records after the displacements. Every value
// of the second step is read back as written.
struct LayoutCase {
  const char* name;
  bool ground;
  bool rotations;
};

class StepLayoutTest : public ReaderTest, public ::testing::WithParamInterface<LayoutCase> {};

// Value written for step s, record kind k (0 displacement, 1 rotation, 2 velocity,
// 3 acceleration), node i, component j.
double layout_value(int s, int k, int i, int j) { return 1000.0 * s + 100.0 * k + 10.0 * i + j + 0.25; }

TEST_P(StepLayoutTest, SecondStepValuesAreTheOnesWritten) {
  const LayoutCase& lc = GetParam();
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 2, 1, "layout");
    truss_set(w);
    end_sets(w);
    for (int s = 1; s <= 2; ++s) {
      step_header(w, s, 0.5 * s, 'T');
      if (lc.ground) reals(w, {-7.0, -8.0, -9.0});
      for (int k = 0; k < 4; ++k) {
        if (k == 1 && !lc.rotations) continue;
        for (int i = 1; i <= 2; ++i) reals(w, {layout_value(s, k, i, 1), layout_value(s, k, i, 2), layout_value(s, k, i, 3)});
      }
    }
  }
  Converter c;
  for (const char* k : {"VELOC", "ACCEL", "EULER"}) c.m.config.NODAL.set(k, 1);
  read_head(c);
  int step = 0;
  ASSERT_TRUE(morvtojux::read_step_header(c.m, step));
  EXPECT_EQ(c.m.model.GROUND, lc.ground);
  EXPECT_EQ(c.m.model.NROT, lc.rotations ? 3 : 0);
  EXPECT_EQ(c.m.config.NODAL.on("EULER"), lc.rotations);
  morvtojux::READVA(c.m);
  ASSERT_TRUE(morvtojux::read_step_header(c.m, step));
  EXPECT_EQ(step, 2);
  EXPECT_EQ(c.m.model.VSTEP, 1.0);
  morvtojux::READVA(c.m);
  EXPECT_FALSE(c.m.model.LEOF);
  const auto& d = c.m.model;
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(d.DISPL(j, i), layout_value(2, 0, i, j));
      EXPECT_EQ(d.COORC(j, i), double(i * j) + layout_value(2, 0, i, j));
      if (lc.rotations) {
        EXPECT_EQ(d.EULEN(j, i), layout_value(2, 1, i, j));
      }
      EXPECT_EQ(d.VELON(j, i), layout_value(2, 2, i, j));
      EXPECT_EQ(d.ACCEN(j, i), layout_value(2, 3, i, j));
    }
  }
  EXPECT_FALSE(morvtojux::read_step_header(c.m, step));
}

INSTANTIATE_TEST_SUITE_P(Layouts, StepLayoutTest,
                         ::testing::Values(LayoutCase{"Plain", false, false}, LayoutCase{"Rotations", false, true},
                                           LayoutCase{"Ground", true, false}, LayoutCase{"GroundAndRotations", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, HeadValuesAndInitialDisplacement) {
  {
    RecordWriter w(f17());
    write_head(w, 2, 3, 3, 0, std::string(99, 'x').replace(0, 24, "A title longer than 20 c"), 0.5, 2);
    end_sets(w);
    step_header(w, 4, 2.0, 'T');
    for (int i = 1; i <= 3; ++i) reals(w, {i == 1 ? 1e120 : (i == 2 ? -3e-120 : 0.0), 1.0});
  }
  Converter c;
  c.m.config.NODAL.set("IDISP", 1);
  c.m.config.NODAL.set("VELOC", 1);
  read_head(c);
  const auto& d = c.m.model;
  EXPECT_EQ(d.TITLE, "A title longer than ");
  EXPECT_EQ(d.full_title, std::string(99, 'x').replace(0, 24, "A title longer than 20 c"));
  EXPECT_EQ(d.KANAL, 2);
  EXPECT_EQ(d.NMATS, 2);
  EXPECT_EQ(d.LABEL, (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(d.COORD(2, 3), 6.0);
  EXPECT_EQ(d.COORO(2, 3), 6.5);
  EXPECT_EQ(d.DISPI(1, 2), 0.5);  // stage start minus reference
  EXPECT_FALSE(c.m.config.NODAL.on("VELOC"));  // a static stage has no velocities
  EXPECT_FALSE(c.m.config.NODAL.on("TEMPE"));
  int step = 0;
  ASSERT_TRUE(morvtojux::read_step_header(c.m, step));
  morvtojux::READVA(c.m);
  EXPECT_EQ(d.DISPL(1, 1), 9.99e98);
  EXPECT_EQ(d.DISPL(1, 2), -9.99e-100);
  EXPECT_EQ(d.DISPL(1, 3), 0.0);
}

TEST_F(ReaderTest, StepCutShortByTheEndOfTheFileEndsTheStage) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 2, 1, "cut");
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int k = 0; k < 3; ++k) reals(w, {1.0, 2.0, 3.0});  // displacements, one velocity
  }
  Converter c;
  read_head(c);
  int step = 0;
  ASSERT_TRUE(morvtojux::read_step_header(c.m, step));
  morvtojux::READVA(c.m);
  EXPECT_TRUE(c.m.model.LEOF);
}

TEST_F(ReaderTest, EmptyTrussSetIsPassedOverWithItsDimensionRecord) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 2, 0, "sets");
    set_header(w, 2, 0, "EMPTY");
    ints(w, {2, 3});
    truss_set(w, "FULL");
    end_sets(w);
  }
  Converter c;
  read_head(c);
  const auto& st = c.m.sets;
  EXPECT_EQ(st.NSETS, 1);
  EXPECT_EQ(st.SETTYP, (std::vector<int>{2}));
  ASSERT_EQ(st.groups[2].sets.size(), 1u);
  const POST_SET& s = st.groups[2].sets[0];
  EXPECT_EQ(veldran::trim_right(s.SNAME), "FULL");
  EXPECT_EQ(s.ISEQ, 1);
  EXPECT_EQ(st.groups[2].NGC, 0);  // truss codes 1, 0, 1: nodes only
  EXPECT_EQ(st.groups[2].NNC, 2);
  EXPECT_EQ(st.groups[2].NUSED, 2);
  EXPECT_EQ(st.groups[2].VNODE.rows, 2);
}

TEST_F(ReaderTest, TwoNodeWeldsWithoutSecondNodes) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 7, 0, "welds");
    set_header(w, 1, 3, "WELDS");
    ints(w, {2, 3});
    ints(w, {4, 1, 0});
    ints(w, {4, 2, 7});
    ints(w, {4, 3, 0});
    end_sets(w);
  }
  Converter c;
  read_head(c);
  const auto& g = c.m.sets.groups[1];
  const POST_SET& s = g.sets.at(0);
  EXPECT_EQ(s.LNODS(2, 1), -1);
  EXPECT_EQ(s.LNODS(2, 2), 7);
  EXPECT_EQ(s.LNODS(2, 3), -2);
  EXPECT_EQ(s.LBASE, 70);
  EXPECT_EQ(g.NEXTRA, 2);
  EXPECT_EQ(s.XEXTR(1, 1, 1), 1.0);  // at the first node of weld 1
  EXPECT_EQ(s.XEXTR(3, 2, 1), 9.0);  // at the first node of weld 3
  EXPECT_EQ(s.MATNO, 4);
  EXPECT_EQ(g.NGC, 0);  // spot codes 1, 0, 1 at the start: nothing at the points
  EXPECT_EQ(g.NUSED, 4);
  EXPECT_EQ(g.NODMAP(7, 1), 4);
}

TEST_F(ReaderTest, SixNodeWeldWeightsAndPoints) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 6, 0, "welds", 1.0);
    set_header(w, 1, 1, "W6");
    ints(w, {6, 3});
    ints(w, {1, 1, 2, 3, 4, 5, 6});
    reals(w, {0.2, 0.3, 1.0, 0.0});
    end_sets(w);
  }
  Converter c;
  read_head(c);
  const auto& g = c.m.sets.groups[1];
  const POST_SET& s = g.sets.at(0);
  EXPECT_DOUBLE_EQ(s.WAREA(3, 1, 1), 0.5);
  EXPECT_DOUBLE_EQ(s.WAREA(3, 2, 1), 0.0);
  EXPECT_DOUBLE_EQ(s.XEXTR(1, 1, 1), 0.2 * 1 + 0.3 * 2 + 0.5 * 3);
  EXPECT_DOUBLE_EQ(s.XEXTR(1, 1, 2), 0.2 * 2 + 0.3 * 3 + 0.5 * 4);  // stage-start copy
  EXPECT_DOUBLE_EQ(s.XEXTR(2, 2, 1), 8.0);                          // upper point at node 4
  EXPECT_EQ(g.NEXTRA, 2);
  EXPECT_EQ(g.NUSED, 0);  // six-node welds take no part in the node map
}

TEST_F(ReaderTest, RigidBodiesAndSurfacesOfTheContact) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 9, 0, "rigid");
    set_header(w, 10, 1, "NODES");
    ints(w, {5, 0, 0});
    ints(w, {3, 1, 2, 3, 4, 5});
    set_header(w, 10, 1, "PLATE");
    ints(w, {4, 5, 9});
    ints(w, {1, 5, 6, 7, 8});
    end_sets(w);
    RecordWriter s(dir_ / "job.f18");
    s.begin().put_int(1).put_text("DIE", 30).end();
    ints(s, {2});
    ints(s, {1, 9});
    s.begin().put_int(2).put_text("PUNCH", 30).end();
    ints(s, {2});
    ints(s, {6, 7, 7, 8});
    s.begin().put_int(1).put_text("CUT", 30).end();  // its records are missing
  }
  Converter c;
  read_head(c);
  const auto& g = c.m.sets.groups[10];
  ASSERT_EQ(g.sets.size(), 4u);
  const POST_SET& body = g.sets[0];
  EXPECT_EQ(body.NELEM, 5);
  EXPECT_EQ(body.NNODE, 1);
  EXPECT_EQ(body.KSHAP, 1);
  EXPECT_EQ(body.MATNO, 3);
  EXPECT_EQ(g.sets[1].KSHAP, 2);
  EXPECT_EQ(g.sets[1].MASTR, 9);
  EXPECT_EQ(g.NODMAP(9, 2), 10002);  // master of the second body, outside its elements
  EXPECT_EQ(g.NODMAP(5, 2), 1);
  EXPECT_EQ(g.sets[2].ISEQ, 103);
  EXPECT_EQ(g.sets[3].ISEQ, 104);
  EXPECT_EQ(g.sets[3].MATNO, 204);
  EXPECT_EQ(g.NUSED, 9);
  EXPECT_EQ(c.m.sets.NSETS, 2);
}

TEST_F(ReaderTest, SurfacesAloneAreNumberedFrom101) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 4, 0, "surf");
    end_sets(w);
    RecordWriter s(dir_ / "job.f18");
    for (int k = 0; k < 2; ++k) {
      s.begin().put_int(1).put_text("S", 30).end();
      ints(s, {2});
      ints(s, {1 + k, 2 + k});
    }
  }
  Converter c;
  read_head(c);
  const auto& g = c.m.sets.groups[10];
  ASSERT_EQ(g.sets.size(), 2u);
  EXPECT_EQ(g.sets[0].ISEQ, 101);
  EXPECT_EQ(g.sets[1].ISEQ, 102);
  EXPECT_EQ(g.NODMAP(4, 1), 0);

  Converter hidden;
  hidden.m.config.RIGID.set("SHOW", 0);
  read_head(hidden);
  EXPECT_TRUE(hidden.m.sets.groups[10].sets.empty());
}

TEST_F(ReaderTest, MasterOutsideTheFirstBody) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 4, 0, "master");
    set_header(w, 10, 1, "BODY");
    ints(w, {2, 4, 4});
    ints(w, {1, 1, 2});
    end_sets(w);
  }
  Converter c;
  read_head(c);
  EXPECT_EQ(c.m.sets.groups[10].NODMAP(4, 2), 10001);
  EXPECT_EQ(c.m.sets.groups[10].NODMAP(4, 1), 3);
}

TEST_F(ReaderTest, BeamSetCounts) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 6, 3, 1, "beam");
    set_header(w, 8, 2, "FRAME");
    ints(w, {2, 8, 2});
    ints(w, {1, 1, 2});
    ints(w, {1, 2, 3});
    end_sets(w);
  }
  Converter c;
  c.m.config.BEAME.set("EQPST", 3);
  read_head(c);
  const auto& g = c.m.sets.groups[8];
  EXPECT_EQ(g.NGC, 1);
  EXPECT_EQ(g.NNC, 7);
  EXPECT_EQ(g.sets[0].STRSG.n2, 2);
  EXPECT_EQ(g.sets[0].STRSG.n3, 2);
  EXPECT_EQ(g.NUSED, 3);
}

// A damaged head or set block: the message names what is wrong; the run stops with 1.
// CONFIGURE, when given, asks for more results than the defaults before reading.
struct RefusalCase {
  const char* name;
  std::function<void(RecordWriter&)> write;
  const char* message;
  std::function<void(morvtojux::POST_CONFIG&)> configure = {};
};

class RefusalTest : public ReaderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, StopsWithItsMessage) {
  {
    RecordWriter w(f17());
    GetParam().write(w);
  }
  Converter c;
  if (GetParam().configure) GetParam().configure(c.m.config);
  expect_stop(c, [&] { read_head(c); }, GetParam().message);
}

// Head of a stage of NDIME dimensions whose nodes carry LABELS, with one material.
void labelled_head(RecordWriter& w, int ndime, std::initializer_list<int> labels) {
  ints(w, {ndime, ndime, 0, 0});
  w.begin().put_int(static_cast<int>(labels.size())).put_int(0).put_text("t", 99).end();
  for (int label : labels) w.begin().put_int(label).put_reals(std::vector<double>(2 * ndime, 0.0)).end();
  ints(w, {1});
  ints(w, {0, 0});
}

// Head of a 2D stage of one node whose only set is forming-limit curve 7 of one point: its four
// parameters and its point as given.
void forming_limit_head(RecordWriter& w, const std::vector<double>& parameters, const std::vector<double>& point) {
  ints(w, {2, 2, 0, 0});
  w.begin().put_int(1).put_int(0).put_text("flc", 99).end();
  w.begin().put_int(1).put_reals(std::vector<double>(4, 0.0)).end();
  ints(w, {1});
  ints(w, {7, 1});
  ints(w, {7, 1, 1});
  w.begin().put_reals(parameters).end();
  w.begin().put_reals(point).end();
}

// Values at the points of every element of a group, so that a set's element count sizes a
// table before its element records are read.
void all_at_points(morvtojux::CONFIG_SECTION& sec, std::initializer_list<const char*> keys) {
  for (const char* k : keys) sec.set(k, 2);
}

const RefusalCase refusal_cases[] = {
    {"HeadCutShort",
     [](RecordWriter& w) {
       ints(w, {3, 3, 0, 0});
       w.begin().put_int(2).put_int(0).put_text("t", 99).end();
       for (int i = 0; i < 2; ++i) w.begin().put_int(i).put_reals(std::vector<double>(6, 0.0)).end();
     },
     "ends before record 5 (material count)"},
    {"NodeAboveNpoin",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 2, 1, "BAR");
       ints(w, {2, 3});
       ints(w, {1, 1, 3});
     },
     "record 9: node 3 of element 1 of set BAR outside 1..2"},
    {"NdofnSeven", [](RecordWriter& w) { ints(w, {3, 7, 0, 0}); }, "record 1: NDOFN 7 outside 3..6"},
    {"SetCodeOfNoGroup",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 4, 1, "TETS");
     },
     "set TETS: element type code 4 belongs to no element group"},
    {"ParticleOnNoNode",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 19, 1, "BALLS");
       w.begin().put_int(1).put_int(3).put_real(0.5).end();
     },
     "node 3 of particle 1 of set BALLS outside 1..2"},
    {"TrussOfTwoValues",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 2, 1, "BAR");
       ints(w, {2, 2});
     },
     "set BAR: 2 values per truss announced (at least 3 expected)"},
    {"ThreePointsOnTwoNodeBeams",
     [](RecordWriter& w) {
       write_head(w, 3, 6, 2, 0, "t");
       set_header(w, 8, 1, "FRAME");
       ints(w, {2, 8, 3});
     },
     "set FRAME: 3 points on beams of 2 nodes have no extrapolation to the nodes"},
    {"NegativeNodeCount", [](RecordWriter& w) { write_head(w, 3, 3, -1, 0, "t"); }, "node count -1 is negative"},
    {"HugeNodeCount",
     [](RecordWriter& w) {
       ints(w, {2, 2, 0, 0});
       w.begin().put_int(2000000000).put_int(0).put_text("t", 99).end();
     },
     "node count 2000000000 is more than the file holds"},
    {"RigidMasterAboveNpoin",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 10, 1, "RB");
       ints(w, {2, 1, 3});
     },
     "set RB: master node 3 outside 0..2"},
    // A huge element count is refused before it sizes anything (it used to size the table
    // of point values first: tens of gigabytes).
    {"HugeTrussCount",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 2, 2000000000, "BAR");
       ints(w, {2, 3});
       ints(w, {1, 1, 2});
     },
     "record 8: element count 2000000000 is more than the file holds",
     [](morvtojux::POST_CONFIG& cfg) { all_at_points(cfg.TRUSS, {"FORCE", "STRES", "EQPST"}); }},
    {"HugeWeldCount",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 1, 2000000000, "WELDS");
       ints(w, {2, 3});
       ints(w, {1, 1, 2});
     },
     "record 8: element count 2000000000 is more than the file holds",
     [](morvtojux::POST_CONFIG& cfg) { all_at_points(cfg.SPOT, {"FORCE", "SHEAR", "EQPST"}); }},
    {"HugeParticleCount",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 19, 2000000000, "BALLS");
       w.begin().put_int(1).put_int(1).put_real(0.5).end();
     },
     "record 7: element count 2000000000 is more than the file holds",
     [](morvtojux::POST_CONFIG& cfg) { all_at_points(cfg.SPHER, {"STRES"}); }},
    // Weld points are labelled after the last node label: an int32 label must be left.
    {"WeldPointLabelsPastInt32",
     [](RecordWriter& w) {
       labelled_head(w, 3, {1, 2147483647});
       set_header(w, 1, 1, "WELDS");
       ints(w, {2, 3});
       ints(w, {1, 1, 0});
     },
     "set WELDS: labels of its 1 weld points after label 2147483647 pass 2147483647"},
    // Sets of problem type 4 generate NGAUS points per element, labelled after the largest
    // node label, each with one record of NCOMP values.
    {"GeneratedPointLabelsPastInt32",
     [](RecordWriter& w) {
       labelled_head(w, 2, {2147483000, 1});
       set_header(w, 11, 1, "FRAME");
       ints(w, {2, 5, 1000, 4});
       ints(w, {7, 1, 2});
     },
     "set FRAME: labels of its 1000 generated points after label 2147483000 pass 2147483647"},
    {"GeneratedPointValuesPastARecord",
     [](RecordWriter& w) {
       labelled_head(w, 2, {1, 2});
       set_header(w, 11, 1, "FRAME");
       ints(w, {2, 2147483647, 3, 4});
       ints(w, {7, 1, 2});
     },
     "set FRAME: 2147483647 values per point announced, more than a record holds"},
    {"ShortNodeRecord",
     [](RecordWriter& w) {
       ints(w, {2, 2, 0, 0});
       w.begin().put_int(1).put_int(0).put_text("t", 99).end();
       w.begin().put_int(1).put_real(0.0).put_real(0.0).put_real(0.0).end();
       ints(w, {1});
       ints(w, {0, 0});
       end_sets(w);
     },
     "node record of 36 bytes expected, the record holds 28"},
    // Reals of the head and of the set blocks that are not finite numbers.
    {"NaNFormingLimitParameter",
     [](RecordWriter& w) {
       forming_limit_head(w, {10.0, std::numeric_limits<double>::quiet_NaN(), 0.05, 0.3}, {-0.2, 0.4});
     },
     "the head of the results: a parameter of forming-limit curve 7 is NaN, not a finite number "
     "(file '"},
    {"InfiniteFormingLimitPoint",
     [](RecordWriter& w) {
       forming_limit_head(w, {10.0, 0.1, 0.05, 0.3}, {-0.2, -std::numeric_limits<double>::infinity()});
     },
     "a point of forming-limit curve 7 is -Infinity, not a finite number"},
    {"InfiniteParticleRadius",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 2, 0, "t");
       set_header(w, 19, 1, "BALLS");
       w.begin().put_int(1).put_int(2).put_real(std::numeric_limits<double>::infinity()).end();
     },
     "the radius of particle 1 of set BALLS is Infinity, not a finite number (file '"},
    {"NaNWeldAreaCoordinate",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 6, 0, "welds", 1.0);
       set_header(w, 1, 1, "W6");
       ints(w, {6, 3});
       ints(w, {1, 1, 2, 3, 4, 5, 6});
       reals(w, {0.2, 0.3, 1.0, std::numeric_limits<double>::quiet_NaN()});
     },
     "an area coordinate of weld 1 of set W6 is NaN, not a finite number"},
    {"InfiniteShellAngle",
     [](RecordWriter& w) {
       write_head(w, 3, 3, 3, 0, "sheet");
       set_header(w, 12, 1, "SHEET");
       ints(w, {3, 1, 13, 1});
       ints(w, {1, 1, 2, 3, 0, 0, 0});
       reals(w, {-std::numeric_limits<double>::infinity()});
     },
     "the angle of element 1 of set SHEET is -Infinity, not a finite number"},
};

INSTANTIATE_TEST_SUITE_P(Files, RefusalTest, ::testing::ValuesIn(refusal_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, UnreadableFirstRecordInterrupts) {
  // A first record too short, cut inside, or framed by a flipped length word: the
  // interruption, then the file and what is wrong with it.
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;  // the bytes of a whole head
    std::string reason;
  } cases[] = {
      {"too short", [](std::string& b) { b = std::string("\x08\0\0\0\x03\0\0\0\x03\0\0\0\x08\0\0\0", 16); },
       "record 1 holds 8 bytes, 16 expected"},
      {"cut inside", [](std::string& b) { b.resize(10); }, "record 1: truncated record"},
      {"flipped length word", [](std::string& b) { b[1] = static_cast<char>(0x7f); }, "record 1: "},
      {"flipped closing length", [](std::string& b) { b[20] = static_cast<char>(0x11); }, "record 1: "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    {
      RecordWriter w(f17());
      write_head(w, 3, 3, 2, 0, "t");
      end_sets(w);
    }
    std::string bytes;
    {
      std::ifstream in(f17(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    k.spoil(bytes);
    std::ofstream(f17(), std::ios::binary | std::ios::trunc) << bytes;
    Converter c;
    expect_stop(c, [&] { read_head(c); }, "\n\n                *** Post Processing interrupted!!!\n\n");
    const std::string out = c.console.str();
    EXPECT_NE(out.find(" ERROR: file '" + f17().string() + "', " + k.reason), std::string::npos) << out;
    EXPECT_NE(out.find("the results file is cut or damaged"), std::string::npos) << out;
  }
}

TEST_F(ReaderTest, StepGroupNotMatchingTheHeadStops) {
  {
    RecordWriter w(f17());
    write_head(w, 3, 3, 2, 0, "t");
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    reals(w, {1.0, 2.0});
    step_header(w, 2, 2.0, 'T');
  }
  Converter c;
  read_head(c);
  int step = 0;
  expect_stop(c, [&] { morvtojux::read_step_header(c.m, step); }, "do not match the head of the file");
}

TEST_F(ReaderTest, FormingLimitCurvesAccumulateOverStages) {
  {
    RecordWriter w(f17());
    ints(w, {2, 2, 0, 0});
    w.begin().put_int(1).put_int(0).put_text("flc", 99).end();
    w.begin().put_int(1).put_reals(std::vector<double>(4, 0.0)).end();
    ints(w, {1});
    ints(w, {7, 2});
    ints(w, {7, 1, 2});
    reals(w, {10.0, 0.1, 0.05, 0.3});
    reals(w, {-0.2, 0.4, 0.0, 0.3});
    ints(w, {3, 1, 0});
    reals(w, {0.0, 0.0, 0.0, 0.0});
    reals(w, {});
    end_sets(w);
  }
  // Two stages with the same curves: the curves of the first stay the ones found.
  Converter c;
  read_head(c);
  c.m.f17.close();
  read_head(c);
  ASSERT_EQ(c.m.flc.curves.size(), 4u);
  const auto* seven = c.m.flc.SRCH_FLC(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven, &c.m.flc.curves[0]);
  EXPECT_EQ(seven->FMARG, 10.0);
  EXPECT_EQ(seven->NPFLC, 2);
  EXPECT_EQ(seven->PFLC, (std::vector<double>{-0.2, 0.4, 0.0, 0.3}));
  EXPECT_EQ(c.m.flc.SRCH_FLC(3)->NPFLC, 0);
  EXPECT_EQ(c.m.flc.SRCH_FLC(5), nullptr);
  EXPECT_EQ(c.m.model.IFLC, (std::vector<int>{7}));
}

// A stage of eight nodes with a truss, a weld, a beam, a shell and a solid with a post
// variable, every result asked for at the points, and one step of results.
void mixed_stage(const std::filesystem::path& stem) {
  {
    RecordWriter w(stem.string() + ".f17");
    labelled_head(w, 3, {1, 2, 3, 4, 5, 6, 7, 8});
    truss_set(w);
    set_header(w, 1, 1, "WELD");
    ints(w, {2, 3});
    ints(w, {1, 1, 2});
    set_header(w, 8, 1, "BEAM");
    ints(w, {2, 8, 1});
    ints(w, {1, 1, 2});
    set_header(w, 6, 1, "SHELL");
    ints(w, {4, 1, 11});
    ints(w, {1, 1, 2, 3, 4});
    reals(w, {0});
    set_header(w, 18, 1, "BRICK");
    ints(w, {1, 8, 9, 0});
    ints(w, {1});
    post_names(w, 0, 0, {"Damage", "", "", "", "", "", ""});
    ints(w, {1, 1, 2, 3, 4, 5, 6, 7, 8});
    reals(w, {0, 0, 0});
    reals(w, {0, 0, 0});
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < 8; ++n) reals(w, {0.1, 0.0, 0.0});
  }
  RecordWriter g(stem.string() + ".f16");
  for (std::size_t values : {3, 3, 8, 11, 9}) g.begin().put_reals(std::vector<double>(values, 0.5)).end();
}

// Every int of the small records before the first step of that stage set in turn to 0, -1,
// 2^31-1, 2^28, 2^16 and one off: each conversion ends normally or with a stop (a crash, a
// sanitizer report or a table sized beyond the files fails the test).
TEST_F(ReaderTest, DamagedCountsOfAStageEndNormallyOrInAStop) {
  const std::filesystem::path stem = dir_ / "mx_s1";
  mixed_stage(stem);
  write("mrv.cfg",
        "#TOOL A\n#SPOT\nFORCE G\n#TRUSS\nFORCE N G\n#BEAME\nFORCE N G\n#SHL3D\nFORCE N G\n"
        "#SOL3D\nSTRES N G\nEQPST N G\n#END\n");
  std::string f17;
  {
    std::ifstream in(stem.string() + ".f17", std::ios::binary);
    f17.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto convert = [&](const std::string& bytes) {
    std::ofstream(stem.string() + ".f17", std::ios::binary) << bytes;
    Converter c;
    c.m.exe_dir = dir_;  // the configuration above, wherever the test runs
    try {
      return morvtojux::MAIN__(c.m, {"morvtojux", stem.string(), "1"});
    } catch (const veldran::FatalStop& e) {
      return e.exit_status;
    }
  };
  ASSERT_EQ(convert(f17), 0);
  int stops = 0;
  for (std::size_t p = 0; p + 4 <= f17.size();) {
    const std::int32_t len = veldran::load_int32_le(f17.data() + p);
    if (len == 13) break;  // the first step header
    for (std::size_t q = p + 4; len <= 40 && q + 4 <= p + 4 + static_cast<std::size_t>(len); q += 4) {
      const std::int32_t was = veldran::load_int32_le(f17.data() + q);
      for (std::int32_t v : {0, -1, 2147483647, 1 << 28, 1 << 16, was - 1, was + 1}) {
        std::string bad = f17.substr(0, q);
        veldran::append_int32_le(bad, v);
        bad += f17.substr(q + 4);
        const int status = convert(bad);
        EXPECT_TRUE(status == 0 || status == 1) << "byte " << q << ": " << was << " -> " << v;
        stops += status == 1;
      }
    }
    p += 8 + static_cast<std::size_t>(len);
  }
  EXPECT_GT(stops, 0);
}

}  // namespace

}  // namespace readers_test
