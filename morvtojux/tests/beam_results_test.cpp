// Beam sets: Gauss-point results in output order, extrapolation to the nodes weighted by the
// inverse length, guards, and a tarsk run of three-node beams.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/record_file.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

// Head of a static 3-D stage whose node n (label n) stands at (X[n-1], 0, 0).
void line_head(RecordWriter& w, const std::vector<double>& x) {
  w.begin().put_int(3).put_int(6).put_int(0).put_int(0).end();
  w.begin().put_int(static_cast<int>(x.size())).put_int(0).put_text("beams", 99).end();
  for (std::size_t n = 0; n < x.size(); ++n)
    w.begin().put_int(static_cast<int>(n) + 1).put_real(x[n]).put_real(0.0).put_real(0.0).put_real(x[n]).put_real(0.0).put_real(0.0).end();
  ints(w, {1});
  ints(w, {0, 0});
}

// One beam record of eight values: axial force A, plastic strain E, the rest 0.
void beam_record(RecordWriter& g, double axial, double eqpst = 0.0) {
  reals(g, {axial, 0.0, 0.0, 0.0, 0.0, 0.0, eqpst, 1.0});
}

std::map<int, std::vector<double>> rows_by_id(const PostResult* r) {
  std::map<int, std::vector<double>> out;
  for (const PostRow& row : r->rows) out[row.id] = row.values;
  return out;
}

class BeamRun : public FolderTest {
 protected:
  ProgramRun convert(const std::string& cfg, const std::string& stem) {
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, stem + " 1 < answers.txt");
  }
};

// One element of NNODE nodes over [0, 4] with NGAUS point values; axial nodal forces.
struct ExtrapolationCase {
  const char* name;
  int nnode;
  std::vector<double> points;
  std::vector<double> nodes;
};

class BeamExtrapolation : public BeamRun, public ::testing::WithParamInterface<ExtrapolationCase> {};

TEST_P(BeamExtrapolation, NodesTakeTheExtrapolatedValues) {
  const ExtrapolationCase& c = GetParam();
  {
    RecordWriter w(dir_ / "bm_s1.f17");
    line_head(w, c.nnode == 2 ? std::vector<double>{0.0, 4.0} : std::vector<double>{0.0, 2.0, 4.0});
    set_header(w, 8, 1, "BEAM");
    ints(w, {c.nnode, 8, static_cast<int>(c.points.size())});
    if (c.nnode == 2) ints(w, {1, 1, 2});
    else ints(w, {1, 1, 2, 3});
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < c.nnode; ++n) reals(w, {0.0, 0.0, 0.0});
    RecordWriter g(dir_ / "bm_s1.f16");
    for (double v : c.points) beam_record(g, v);
  }
  const ProgramRun r = convert("#TOOL A\n#BEAME\nFORCE N\n#END\n", "bm");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("bm_s1.post.res"));
  const auto forces = named(all, "N_Beam_Forces");
  ASSERT_EQ(forces.size(), 1u);
  ASSERT_EQ(forces[0]->rows.size(), c.nodes.size());
  for (std::size_t n = 0; n < c.nodes.size(); ++n)
    EXPECT_NEAR(forces[0]->rows[n].values[0], c.nodes[n], 1e-5) << "node " << n + 1;
}

// Point values of the moment-like field 2 (4 - x) at the two points x = 2 (1 -+ 1/sqrt 3).
const double field_at_1 = 2.0 * (4.0 - 2.0 * (1.0 - 0.5773502691896258));
const double field_at_2 = 2.0 * (4.0 - 2.0 * (1.0 + 0.5773502691896258));

const ExtrapolationCase extrapolation_cases[] = {
    {"ThreeNodesTwoPointsLinearField", 3, {field_at_1, field_at_2}, {8.0, 4.0, 0.0}},
    {"TwoNodesTwoPointsLinearField", 2, {field_at_1, field_at_2}, {8.0, 0.0}},
    {"OnePointGivesEveryNode", 2, {7.0}, {7.0, 7.0}},
    {"ThreePointsOnThreeNodes", 3, {1.0, 2.0, 3.0}, {1.0, 2.0, 3.0}},
};

INSTANTIATE_TEST_SUITE_P(Tables, BeamExtrapolation, ::testing::ValuesIn(extrapolation_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Two beams of lengths 1 and 3 meet at node 2; one of no length (nodes 3 and 4 coincide)
// adds nothing to its nodes. Plastic strain -0.5 at the points is written as 0 there.
TEST_F(BeamRun, InverseLengthWeightsGuardsAndOutputOrder) {
  {
    RecordWriter w(dir_ / "bw_s1.f17");
    line_head(w, {0.0, 1.0, 4.0, 4.0});
    set_header(w, 8, 3, "FRAME");
    ints(w, {2, 8, 1});
    ints(w, {1, 1, 2});
    ints(w, {1, 2, 3});
    ints(w, {1, 3, 4});
    set_header(w, 8, 1, "CURVE");
    ints(w, {3, 8, 3});
    ints(w, {2, 1, 2, 3});
    end_sets(w);
    step_header(w, 1, 1.0, 'T');
    for (int n = 0; n < 4; ++n) reals(w, {0.0, 0.0, 0.0});
    RecordWriter g(dir_ / "bw_s1.f16");
    beam_record(g, 10.0, -0.5);
    beam_record(g, 20.0, 0.25);
    beam_record(g, 30.0, 0.0);
    beam_record(g, 1.0);
    beam_record(g, 2.0);
    beam_record(g, 3.0);
  }
  const ProgramRun r = convert("#TOOL A\n#BEAME\nFORCE N G\nEQPST N G\n#END\n", "bw");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("bw_s1.post.res");
  EXPECT_EQ(res.find("nan"), std::string::npos);
  EXPECT_EQ(res.find("inf"), std::string::npos);
  const auto all = text_results(res);
  const auto gforces = named(all, "G_Beam_Forces");
  ASSERT_EQ(gforces.size(), 2u);
  EXPECT_EQ(gforces[0]->rows.size(), 3u);
  EXPECT_EQ(gforces[0]->rows[2].values, (std::vector<double>{30.0, 0.0, 0.0}));
  // Three points are written in the order 1, 3, 2.
  ASSERT_EQ(gforces[1]->rows.size(), 3u);
  EXPECT_EQ(gforces[1]->rows[0].values[0], 1.0);
  EXPECT_EQ(gforces[1]->rows[1].values[0], 3.0);
  EXPECT_EQ(gforces[1]->rows[2].values[0], 2.0);
  const auto geps = named(all, "G_Beam_EPS");
  ASSERT_EQ(geps.size(), 2u);
  EXPECT_EQ(geps[0]->rows[0].values[0], 0.0);
  EXPECT_EQ(geps[0]->rows[1].values[0], 0.25);
  // Nodes (values written with six digits): FRAME gives 10 and 20 (lengths 1 and 3), CURVE (length 4) points 1, 2, 3.
  auto nforces = rows_by_id(named(all, "N_Beam_Forces").at(0));
  const double w1 = 1.0, w2 = 1.0 / 3.0, w4 = 0.25;
  EXPECT_NEAR(nforces[1][0], (w1 * 10.0 + w4 * 1.0) / (w1 + w4), 1e-4);
  EXPECT_NEAR(nforces[2][0], (w1 * 10.0 + w2 * 20.0 + w4 * 2.0) / (w1 + w2 + w4), 1e-4);
  EXPECT_NEAR(nforces[3][0], (w2 * 20.0 + w4 * 3.0) / (w2 + w4), 1e-4);
  EXPECT_EQ(nforces[4][0], 0.0);  // only the element of no length reaches node 4
  auto neps = rows_by_id(named(all, "N_Beam_EPS").at(0));
  EXPECT_NEAR(neps[1][0], -0.5 / 1.25, 1e-6);  // nodal values are written as computed
}

#if defined(TARSK_EXE)
// A cantilever of two three-node beams (nodes 1..5 along x, 0.5 apart) swinging.
TEST_F(BeamRun, TarskRunOfThreeNodeBeams) {
  write("cantilever.dat", slurp(std::string(MORVTOJUX_TEST_DATA) + "/cantilever.dat"));
  ASSERT_EQ(run(TARSK_EXE, "INP=cantilever.dat OUT=cb").status, 0);
  const ProgramRun r = convert("#TOOL A\n#BEAME\nFORCE N G\nMOMEN N G\nEQPST G\n#END\n", "cb");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("cb_s1.post.res"));
  const auto gforces = named(all, "G_Beam_Forces");
  const auto gmoments = named(all, "G_Beam_Moments");
  const auto nmoments = named(all, "N_Beam_Moments");
  ASSERT_FALSE(gforces.empty());
  ASSERT_EQ(gforces.size(), nmoments.size());
  ASSERT_EQ(named(all, "G_Beam_EPS").size(), gforces.size());
  // The records of ".f16": 2 elements x 2 points of 8 values per step.
  veldran::RecordReader f16(dir_ / "cb_s1.f16");
  const double a = (1.0 + std::sqrt(3.0)) / 2.0, b = (1.0 - std::sqrt(3.0)) / 2.0;
  for (std::size_t s = 0; s < gforces.size(); ++s) {
    double rec[2][2][8];
    for (int e = 0; e < 2; ++e)
      for (int p = 0; p < 2; ++p) {
        ASSERT_TRUE(f16.next_record());
        for (double& v : rec[e][p]) v = f16.get_real();
      }
    for (int e = 0; e < 2; ++e)
      for (int p = 0; p < 2; ++p) {
        const PostRow& f = gforces[s]->rows[static_cast<std::size_t>(2 * e + p)];
        const PostRow& mo = gmoments[s]->rows[static_cast<std::size_t>(2 * e + p)];
        EXPECT_EQ(f.id, e + 1);
        for (int c = 0; c < 3; ++c) {
          EXPECT_NEAR(f.values[static_cast<std::size_t>(c)], rec[e][p][c], 1e-5 * std::fabs(rec[e][p][c]) + 1e-12);
          EXPECT_NEAR(mo.values[static_cast<std::size_t>(c)], rec[e][p][3 + c], 1e-5 * std::fabs(rec[e][p][3 + c]) + 1e-12);
        }
      }
    // Nodal moments: ends extrapolated, middles the mean; node 3 shared by both (equal lengths).
    const auto nodes = rows_by_id(nmoments[s]);
    for (int c = 0; c < 3; ++c) {
      auto end1 = [&](int e) { return a * rec[e][0][3 + c] + b * rec[e][1][3 + c]; };
      auto end2 = [&](int e) { return b * rec[e][0][3 + c] + a * rec[e][1][3 + c]; };
      auto mid = [&](int e) { return 0.5 * (rec[e][0][3 + c] + rec[e][1][3 + c]); };
      const double expected[5] = {end1(0), mid(0), 0.5 * (end2(0) + end1(1)), mid(1), end2(1)};
      for (int n = 0; n < 5; ++n) {
        const double got = nodes.at(n + 1)[static_cast<std::size_t>(c)];
        EXPECT_NEAR(got, expected[n], 1e-5 * std::fabs(expected[n]) + 1e-9) << "step " << s << " node " << n + 1;
      }
    }
  }
}
#endif

namespace beam_results_test {

}  // namespace

}  // namespace beam_results_test
