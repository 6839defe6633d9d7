// Rotation-free shell sets: output axes, strains and curvature changes, the weighting by
// area, the forming-limit value and zones, the written results of both forms.
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gauss/forming_limits.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace sheet_results_test {

namespace {

using namespace morvtojux_test;
using Point = std::array<double, 3>;

// A forming-limit curve of the head: id, margin, half-angle, low-strain radius, thinning
// and its (minor, major) points.
struct Curve {
  int id;
  std::array<double, 4> limits;
  std::vector<double> points;
};

// One stage of a static 3-D run: node n (label n) at X[n-1], displaced by U[n-1] in each
// step; every material takes the curve id IFLC; SETS writes the set blocks; each step
// writes RECORDS to ".f16".
struct Sheet {
  std::vector<Point> x;
  std::vector<Point> u;
  std::vector<int> iflc = {0};
  std::vector<Curve> curves;
  std::function<void(RecordWriter&)> sets;
  std::vector<std::vector<std::vector<double>>> steps;
};

void write_sheet(const std::filesystem::path& stem, const Sheet& st) {
  RecordWriter w(stem.string() + ".f17");
  w.begin().put_int(3).put_int(3).put_int(0).put_int(0).end();
  w.begin().put_int(static_cast<int>(st.x.size())).put_int(0).put_text("sheet", 99).end();
  for (std::size_t n = 0; n < st.x.size(); ++n) {
    w.begin().put_int(static_cast<int>(n) + 1);
    for (int k = 0; k < 6; ++k) w.put_real(st.x[n][static_cast<std::size_t>(k % 3)]);
    w.end();
  }
  ints(w, {static_cast<int>(st.iflc.size())});
  w.begin();
  for (int id : st.iflc) w.put_int(id);
  w.put_int(static_cast<int>(st.curves.size()));
  w.end();
  for (const Curve& c : st.curves) {
    ints(w, {c.id, 1, static_cast<int>(c.points.size() / 2)});
    reals(w, {c.limits[0], c.limits[1], c.limits[2], c.limits[3]});
    w.begin();
    for (double v : c.points) w.put_real(v);
    w.end();
  }
  st.sets(w);
  end_sets(w);
  RecordWriter g(stem.string() + ".f16");
  for (std::size_t k = 0; k < st.steps.size(); ++k) {
    step_header(w, static_cast<int>(k) + 1, double(k + 1), 'T');
    for (std::size_t n = 0; n < st.x.size(); ++n) {
      const Point u = st.u.empty() ? Point{0, 0, 0} : st.u[n];
      reals(w, {u[0], u[1], u[2]});
    }
    for (const auto& r : st.steps[k]) {
      g.begin();
      for (double v : r) g.put_real(v);
      g.end();
    }
  }
}

// An element record: forces N, moments M, shears Q, thickness ratio, plastic strains,
// von Mises stresses, extra values.
std::vector<double> sheet_record(std::array<double, 3> n, std::array<double, 2> q = {0, 0}, double ratio = 1.0,
                                 std::array<double, 2> eps = {0, 0}, std::vector<double> extra = {}) {
  std::vector<double> r = {n[0], n[1], n[2], 0, 0, 0, q[0], q[1], ratio, eps[0], eps[1], 0, 0};
  r.insert(r.end(), extra.begin(), extra.end());
  return r;
}

// An LBST set: elements as (section, 6 nodes) and their angles in degrees.
void lbst_set(RecordWriter& w, const std::string& name, const std::vector<std::array<int, 6>>& elems,
              const std::vector<double>& angles, int local = 3, int ncomp = 13) {
  set_header(w, 14, static_cast<int>(elems.size()), name);
  ints(w, {3, 1, ncomp, local});
  for (const auto& e : elems) {
    w.begin().put_int(1);
    for (int n : e) w.put_int(n);
    w.end();
  }
  for (double a : angles) reals(w, {a});
}

std::vector<double> values_of(const PostResult* r) {
  std::vector<double> out;
  if (r == nullptr) return out;
  for (const PostRow& row : r->rows) out.insert(out.end(), row.values.begin(), row.values.end());
  return out;
}

class SheetRun : public FolderTest {
 protected:
  ProgramRun convert(const Sheet& st, const std::string& cfg, const std::string& freq = "1") {
    write_sheet(dir_ / "sh_s1", st);
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, "sh " + freq + " < answers.txt");
  }
  std::vector<PostResult> results() const { return text_results(read("sh_s1.post.res")); }
  static const PostResult* one(const std::vector<PostResult>& all, const std::string& name, std::size_t k = 0) {
    const auto found = named(all, name);
    EXPECT_GT(found.size(), k) << name;
    return found.size() > k ? found[k] : nullptr;
  }
};

// Two triangles of a flat XY sheet sharing the side 2-3: the first at angle 0, the second
// at 90 degrees; the first element's forces stay, the second's turn.
Sheet two_triangles() {
  Sheet st;
  st.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  st.sets = [](RecordWriter& w) { lbst_set(w, "BLANK", {{1, 2, 3, 0, 0, 0}, {4, 3, 2, 0, 0, 0}}, {0.0, 90.0}); };
  st.steps = {{sheet_record({1, 2, 3}, {4, 5}), sheet_record({1, 2, 3}, {4, 5})}};
  return st;
}

TEST_F(SheetRun, OutputAxesOfTheElementAngle) {
  Sheet st = two_triangles();
  st.sets = [](RecordWriter& w) { lbst_set(w, "BLANK", {{1, 2, 3, 4, 0, 0}, {4, 3, 2, 1, 0, 0}}, {0.0, 90.0}); };
  const ProgramRun r = convert(st, "#TOOL A\n#BST\nFORCE G\nSHEAR G\nLOGST G\nCURVA G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  EXPECT_EQ(values_of(one(all, "G_BST_Forces")), (std::vector<double>{1, 2, 3, 2, 1, -3}));
  EXPECT_EQ(values_of(one(all, "G_BST_Shears")), (std::vector<double>{4, 5, 0, -5, 4, 0}));
  for (double v : values_of(one(all, "G_BST_Log_St"))) EXPECT_NEAR(v, 0.0, 1e-9);
  for (double v : values_of(one(all, "G_BST_Curvat"))) EXPECT_NEAR(v, 0.0, 1e-9);
}

// Two triangles sharing node 3 with AREA2 1 and 3: the node's value is (f1 + f2/3)/(4/3).
TEST_F(SheetRun, NodalAverageWeightedByInverseArea) {
  Sheet st;
  st.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 1, 0}, {0, 2, 0}};
  st.sets = [](RecordWriter& w) { lbst_set(w, "BLANK", {{1, 2, 3, 0, 0, 0}, {3, 4, 5, 0, 0, 0}}, {0.0, 0.0}); };
  st.steps = {{sheet_record({0, 0, 0}, {0, 0}, 1.0), sheet_record({0, 0, 0}, {0, 0}, 2.0)}};
  const ProgramRun r = convert(st, "#TOOL A\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  const PostResult* ratio = one(all, "N_BST_Th_Rat");
  ASSERT_NE(ratio, nullptr);
  std::map<int, double> by_node;
  for (const PostRow& row : ratio->rows) by_node[row.id] = row.values.at(0);
  EXPECT_NEAR(by_node.at(1), 1.0, 1e-6);
  EXPECT_NEAR(by_node.at(3), (1.0 + 2.0 / 3.0) / (4.0 / 3.0), 1e-6);
  EXPECT_NEAR(by_node.at(5), 2.0, 1e-6);
}

// Without a BST section: six node results in their order, no Gauss-point result; the
// plastic strain -1e-8 is written 0 at the elements only; no forming-limit result without
// curves; a skipped step passes over one record per element.
TEST_F(SheetRun, DefaultResultsAndPlasticStrainBound) {
  Sheet st = two_triangles();
  st.steps.push_back({sheet_record({7, 0, 0}, {0, 0}, 1.0, {-1e-8, 0.5}), sheet_record({7, 0, 0}, {0, 0}, 1.0, {-1e-8, 0.5})});
  ProgramRun r = convert(st, "#TOOL A\n#END\n", "2");
  ASSERT_EQ(r.status, 0) << r.console;
  std::vector<std::string> names;
  for (const PostResult& p : results()) names.push_back(p.header.substr(0, p.header.find("\" ") + 1));
  EXPECT_EQ(names, (std::vector<std::string>{"Result \"Total_Disp\"", "Result \"N_BST_Log_St\"", "Result \"N_BST_Th_Rat\"",
                                             "Result \"N_BST_EPS_1\"", "Result \"N_BST_EPS_N\"", "Result \"N_BST_VMS_1\"",
                                             "Result \"N_BST_VMS_N\""}));
  EXPECT_NEAR(values_of(one(results(), "N_BST_EPS_1")).at(0), -1e-8, 1e-12);
  EXPECT_NEAR(values_of(one(results(), "N_BST_EPS_N")).at(0), 0.5, 1e-9);
  r = convert(st, "#TOOL G\n#BST\nEQPST G\nFLDMA N G\n#END\n", "2");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("sh_s1.post.res");
  EXPECT_NE(res.find("Result \"G_BST_EPS_1\" \"Time Step \"   0.2000E+01 Scalar OnGaussPoints \"GPBLANK\"\n"
                     "ComponentNames \"Eq. Plastic St._1\"\nValues\n       1    0.00000E+00\n       2    0.00000E+00\n"),
            std::string::npos)
      << res;
  EXPECT_EQ(res.find("FLD"), std::string::npos);
  EXPECT_NE(read("sh_s1.post.msh").find("MESH \"BLANK\" dimension = 3 ElemType Triangle      Nnode =  3"),
            std::string::npos);
}

// Zones from a curve: with the curve (-0.5, 0.25), (0.5, 0.25) and margin 10, an element
// stretched along y by exp(0.2) lies at (0, 0.2): value 80, zones 2 and 4.
TEST_F(SheetRun, FormingLimitValueAndZones) {
  Sheet st;
  st.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const double stretch = std::exp(0.2) - 1.0;
  for (const Point& p : st.x) st.u.push_back({0.0, stretch * p[1], 0.0});
  st.iflc = {5};
  st.curves = {{5, {10, 0.1, 0.02, 0.25}, {-0.5, 0.25, 0.5, 0.25}}};
  st.sets = [](RecordWriter& w) { lbst_set(w, "BLANK", {{1, 2, 3, 0, 0, 0}}, {0.0}, 3, 14); };
  st.steps = {{sheet_record({0, 0, 0}, {0, 0}, 1.0, {0, 0}, {0.75})}};
  st.sets = [](RecordWriter& w) {
    set_header(w, 14, 1, "BLANK");
    ints(w, {3, 1, 14, 3});
    ints(w, {1});
    post_names(w, 0, 0, {"Damage", "", "", "", "", "", ""});
    ints(w, {1, 1, 2, 3, 0, 0, 0});
    reals(w, {0.0});
  };
  const ProgramRun r = convert(st, "#TOOL A\n#BST\nFLDMA G\nFORMI Y\nSAFET Y\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  EXPECT_NEAR(values_of(one(all, "G_BST_FLD")).at(0), 80.0, 1e-6);
  EXPECT_EQ(values_of(one(all, "FORMING ZONE")), std::vector<double>{2.0});
  EXPECT_EQ(values_of(one(all, "SAFETY ZONE")), std::vector<double>{4.0});
  EXPECT_EQ(values_of(one(all, "Damage")), std::vector<double>{0.75});
  const std::string res = read("sh_s1.post.res");
  EXPECT_NE(res.find("ResultRangesTable \"FORMING\""), std::string::npos);
  EXPECT_NE(res.find("ResultRangesTable \"SAFETY\""), std::string::npos);
}

// A BSQ quadrilateral stretched by exp(0.1) along x, its angle 90 degrees: strains from the
// centre deformation gradient, no curvature change, nodal sums on its four nodes.
TEST_F(SheetRun, QuadrilateralStrainsAtItsCentre) {
  Sheet st;
  st.x = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
  for (const Point& p : st.x) st.u.push_back({(std::exp(0.1) - 1.0) * p[0], 0.0, 0.0});
  st.sets = [](RecordWriter& w) {
    set_header(w, 25, 1, "BSQ");
    ints(w, {4, 1, 13, 3});
    ints(w, {1, 1, 2, 3, 4});
    reals(w, {90.0});
  };
  st.steps = {{sheet_record({1, 2, 3})}};
  const ProgramRun r = convert(st, "#TOOL A\n#BST\nFORCE G\nLOGST N G\nCURVA G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = results();
  EXPECT_EQ(values_of(one(all, "G_BST_Forces")), (std::vector<double>{2, 1, -3}));
  const std::vector<double> logs = values_of(one(all, "G_BST_Log_St"));
  ASSERT_EQ(logs.size(), 3u);
  EXPECT_NEAR(logs[0], 0.1, 1e-6);
  EXPECT_NEAR(logs[1], 0.0, 1e-6);
  EXPECT_NEAR(logs[2], -0.1, 1e-6);
  EXPECT_EQ(values_of(one(all, "G_BST_Curvat")), (std::vector<double>{0, 0, 0}));
  const auto nodal = one(all, "N_BST_Log_St");
  ASSERT_NE(nodal, nullptr);
  ASSERT_EQ(nodal->rows.size(), 4u);
  for (const PostRow& row : nodal->rows) EXPECT_NEAR(row.values.at(0), 0.1, 1e-6);
}

// A triangle with its three neighbours bent into the cylinder z = a x^2 / 2, the
// neighbours placed so that their planes hold the field's slopes across the shared sides:
// the slope across side 2 (x = 0) is a/2 on each side, so the curvature change is
// (-a / sqrt(1 + a^2/4), 0, 0) in the element axes (x, y).
TEST_F(SheetRun, CurvatureOfABentPatch) {
  const double a = 0.02;
  Sheet st;
  st.x = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {-1, 0.5, 0}, {0, -1, 0}};
  for (const Point& p : st.x) st.u.push_back({0.0, 0.0, a * p[0] * p[0] / 2.0});
  st.sets = [](RecordWriter& w) { lbst_set(w, "BENT", {{1, 2, 3, 4, 5, 6}}, {0.0}); };
  st.steps = {{sheet_record({0, 0, 0})}};
  const ProgramRun r = convert(st, "#TOOL A\n#BST\nCURVA G\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::vector<double> c = values_of(one(results(), "G_BST_Curvat"));
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NEAR(c[0], -a / std::sqrt(1.0 + a * a / 4.0), 1e-8);
  EXPECT_NEAR(c[1], 0.0, 1e-9);
  EXPECT_NEAR(c[2], 0.0, 1e-9);
}

TEST_F(SheetRun, LocalAxesOptionOutsideTheRangeIsRefused) {
  Sheet st = two_triangles();
  st.sets = [](RecordWriter& w) { lbst_set(w, "BLANK", {{1, 2, 3, 0, 0, 0}, {4, 3, 2, 0, 0, 0}}, {0.0, 0.0}, 5); };
  const ProgramRun r = convert(st, "#TOOL A\n#END\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find("set BLANK: local-axes option 5 outside 1..3"), std::string::npos) << r.console;
}

// The forming-limit value and the zones of strain points against one flat curve.
struct FldCase {
  const char* name;
  double x, y;
  double value;
  double form, safe;
};

class FormingLimits : public ::testing::TestWithParam<FldCase> {};

TEST_P(FormingLimits, ValueAndZones) {
  const FldCase& c = GetParam();
  Converter conv;
  morvtojux::FLC_REC curve;
  curve.IDFLC = 5;
  curve.NPFLC = 2;
  curve.PFLC = {-0.5, 0.25, 0.5, 0.25};
  curve.FMARG = 10;
  curve.FBETA = 0.1;
  curve.FLOWS = 0.02;
  curve.FTHIN = 0.25;
  const double v = morvtojux::CALDISFLD(conv.m, curve, c.x, c.y);
  EXPECT_NEAR(v, c.value, 1e-9);
  double safe = 0.0, form = 0.0;
  morvtojux::FLDDG(curve, c.x, c.y, v, safe, form);
  EXPECT_EQ(form, c.form);
  EXPECT_EQ(safe, c.safe);
}

INSTANTIATE_TEST_SUITE_P(Points, FormingLimits,
                         ::testing::Values(FldCase{"PlaneStrainSafe", 0, 0.2, 80, 2, 4},
                                           FldCase{"Marginal", 0, 0.24, 96, 2, 5},
                                           FldCase{"Fail", 0, 0.3, 120, 2, 7},
                                           FldCase{"AngleLimitA4", -0.1, 0.2, 80, 4, 4},
                                           FldCase{"ThreeQuartersPi", -0.1, 0.1, 40, 6, 2},
                                           FldCase{"Thinning", 0.1, 0.2, 80, 1, 6},
                                           FldCase{"LowStrain", 0.0, 0.0, 0, 5, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormingLimitCurves, ThroughTheOriginOrWithClosePointsStop) {
  for (const auto& [points, message] :
       {std::pair{std::vector<double>{-0.5, -0.5, 0.5, 0.5}, "forming-limit curve 9 passes through the origin"},
        std::pair{std::vector<double>{-0.5, 0.25, -0.5, 0.25, 0.5, 0.3}, " ERROR: FLD CURVE WRONG DESCRIBED: 2 POINTS CLOSE     1    2"}}) {
    Converter conv;
    morvtojux::FLC_REC curve;
    curve.IDFLC = 9;
    curve.NPFLC = static_cast<int>(points.size() / 2);
    curve.PFLC = points;
    expect_stop(conv, [&] { morvtojux::CALDISFLD(conv.m, curve, 0.0, 0.1); }, message);
  }
}

}  // namespace

}  // namespace sheet_results_test
