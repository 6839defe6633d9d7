#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "elements/nbst/nbst_io.hpp"
#include "spot_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::spot_sheets_test {
namespace {

using test::stop_message;

constexpr double kGap = 0.2;

// Two parallel sheets kGap apart: lower triangle nodes 1, 2, 3 on z = 0, upper triangle 4, 5,
// 6 above them, node 7 midway at the lower centroid, then the EXTRA nodes. Section 6 of the
// spot fixture: EA = 2, GA = 1.
struct SheetRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  explicit SheetRun(const std::string& sets, const std::vector<std::array<double, 3>>& extra = {}) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    const int npoin = 7 + static_cast<int>(extra.size());
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 3;
    t.ctrl.NPOIN = npoin;
    NPO_DB& p = t.npo;
    p.LABEL.allocate(npoin);
    p.COORIN.allocate(3, npoin);
    p.COORCU.allocate(3, npoin);
    p.DOFCOD.allocate(3, npoin);
    p.MASNOD.allocate(3, npoin);
    p.RESNOD.allocate(3, npoin);
    p.EQVEL.allocate(3 * npoin);
    const double xy[3][2] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}};
    for (int n = 1; n <= npoin; ++n) {
      p.LABEL(n) = n;
      if (n <= 6) {
        p.COORIN(1, n) = xy[(n - 1) % 3][0];
        p.COORIN(2, n) = xy[(n - 1) % 3][1];
        p.COORIN(3, n) = n > 3 ? kGap : 0.0;
      } else if (n == 7) {
        p.COORIN(1, n) = p.COORIN(2, n) = 1.0 / 3.0;
        p.COORIN(3, n) = kGap / 2.0;
      } else {
        for (int i = 1; i <= 3; ++i) p.COORIN(i, n) = extra[static_cast<std::size_t>(n - 8)][static_cast<std::size_t>(i - 1)];
      }
      for (int i = 1; i <= 3; ++i) p.COORCU(i, n) = p.COORIN(i, n);
    }
    open_input_text(t.c_input, std::string(test::kSpotMaterials) + sets);
    MAT_INP(t.c_input, t.mat, 3);
  }
  std::string read_set(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA1(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  ELE01_SET& set() { return t.ele01.sets[0]; }
  std::string setup(const SpotSheetSearch& search = {}) {
    return stop_message([&] { GAUSS1(t.c_input, 3, set(), t.npo.COORIN.data(), nullptr, search); });
  }
  int forces(double dt) {
    t.npo.RESNOD.fill(0.0);
    return RESVP1(3, 3, 0, set(), t.mat, t.npo.DOFCOD.data(), t.npo.COORCU.data(), t.npo.NODSYS.data(),
                  t.npo.EQVEL.data(), t.npo.MASNOD.data(), dt, t.npo.RESNOD.data());
  }
  double res(int i, int n) const { return t.npo.RESNOD(i, n); }
};

TEST(SpotSheets, ReferenceGeometryOfParallelSheets) {
  // Nine values (weld point 7) in both orders of the lower triangle, then eight values.
  for (const char* weld : {"40 6 1 2 3 4 5 6 7", "40 6 2 1 3 4 5 6 7", "40 6 1 2 3 4 5 6"}) {
    SCOPED_TRACE(weld);
    SheetRun r(std::string("NNODE 6 NREQS 1\n") + weld + "\nEND_ELEMENTS\nGAUSS_POINTS\n1\n");
    ASSERT_EQ(r.read_set("SHEETS"), "");
    ASSERT_EQ(r.setup(), "");
    const ELE01_ELM& e = r.set().elems[0];
    // Nine values: the label becomes the ordinal, which the request names.
    EXPECT_EQ(e.NUMEL, std::string(weld).size() > 17 ? 1 : 40);
    EXPECT_EQ(e.NSTATE, 22);
    // The lower triangle is turned towards the upper sheet.
    EXPECT_EQ(e.LNODS[0], 1);
    EXPECT_EQ(e.LNODS[1], 2);
    for (int k : {0, 1, 2, 3}) EXPECT_NEAR(e.STATE[static_cast<std::size_t>(k)], 1.0 / 3.0, 1e-14) << k;
    EXPECT_NEAR(e.STATE[10], kGap, 1e-15);
    EXPECT_NEAR(e.STATE[11], 0.0, 1e-15);
    EXPECT_NEAR(e.STATE[12], 0.0, 1e-15);
    for (int k : {13, 14, 15}) EXPECT_NEAR(e.STATE[static_cast<std::size_t>(k)], kGap, 1e-15) << k;
    // Upper nodes over lower nodes: weights (1, 0), (0, 1), (0, 0).
    const double v[6] = {1, 0, 0, 1, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(e.STATE[static_cast<std::size_t>(4 + k)], v[k], 1e-14) << k;
    // Undeformed: no force; a positive increment for masses on the nodes.
    EXPECT_EQ(r.forces(0.0), -1);
    for (int k = 16; k < 22; ++k) EXPECT_NEAR(e.STATE[static_cast<std::size_t>(k)], 0.0, 1e-14) << k;
    for (int n = 1; n <= 6; ++n)
      for (int i = 1; i <= 3; ++i) EXPECT_NEAR(r.res(i, n), 0.0, 1e-14);
    r.t.npo.MASNOD.fill(0.5);
    double dt = 1.0;
    DELTC1(r.set(), r.t.mat, dt, r.t.npo.MASNOD.data(), 3);
    EXPECT_NEAR(dt, std::sqrt(kGap * 0.5 / 2.0), 1e-15);
  }
}

TEST(SpotSheets, SeparationShearAndPenalty) {
  SheetRun r("NNODE 6 NREQS 0\n1 6 1 2 3 4 5 6 7\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("SHEETS"), "");
  ASSERT_EQ(r.setup(), "");
  Tarsk& t = r.t;
  const ELE01_ELM& e = r.set().elems[0];
  // Separation by delta: N = delta EA / d0 and no couple: each lower node -N/3, upper +N/3.
  const double delta = 0.01;
  for (int n = 4; n <= 6; ++n) t.npo.COORCU(3, n) = kGap + delta;
  ASSERT_EQ(r.forces(0.0), -1);
  const double n_sep = delta * 2.0 / kGap;
  EXPECT_NEAR(e.STATE[16], n_sep, 1e-12);
  EXPECT_NEAR(e.STATE[17], 0.0, 1e-14);
  for (int n = 1; n <= 6; ++n) {
    EXPECT_NEAR(r.res(3, n), (n <= 3 ? -1.0 : 1.0) * n_sep / 3.0, 1e-12) << n;
    EXPECT_NEAR(r.res(1, n), 0.0, 1e-14) << n;
  }

  // Shear: the upper sheet moved by s along x, which is t2 (t1 runs along x1 - x3 = -y).
  // T2 = s GA / d0; forces balance and the moment left is that of N on the lever s.
  const double s = 0.02;
  for (int n = 4; n <= 6; ++n) {
    t.npo.COORCU(3, n) = kGap;
    t.npo.COORCU(1, n) = t.npo.COORIN(1, n) + s;
  }
  ASSERT_EQ(r.forces(0.0), -1);
  EXPECT_NEAR(e.STATE[17], 0.0, 1e-14);
  EXPECT_NEAR(e.STATE[18], s * 1.0 / kGap, 1e-12);
  double fsum[3] = {0, 0, 0}, my = 0.0;
  for (int n = 1; n <= 6; ++n) {
    for (int i = 1; i <= 3; ++i) fsum[i - 1] += r.res(i, n);
    my += t.npo.COORCU(3, n) * r.res(1, n) - t.npo.COORCU(1, n) * r.res(3, n);
  }
  for (double f : fsum) EXPECT_NEAR(f, 0.0, 1e-12);
  EXPECT_NEAR(my, -s * e.STATE[16], 1e-12);

  // Upper node 4 pushed towards the lower sheet by delta: p = -delta PK m in its entry;
  // PK = AREA EA / 3 without an increment, AREA / dt^2 with one.
  for (int n = 4; n <= 6; ++n) t.npo.COORCU(1, n) = t.npo.COORIN(1, n);
  t.npo.COORCU(3, 4) = kGap - delta;
  t.npo.MASNOD(1, 4) = 3.0;
  ASSERT_EQ(r.forces(0.0), -1);
  EXPECT_NEAR(e.STATE[19], -delta * (2.0 * 2.0 / 3.0) * 3.0, 1e-12);
  EXPECT_EQ(e.STATE[20], 0.0);
  ASSERT_EQ(r.forces(0.1), -1);
  EXPECT_NEAR(e.STATE[19], -delta * (2.0 / 0.01) * 3.0, 1e-9);
  // The penalty drives node 4 away from the lower sheet (negative internal force along z
  // beyond the weld's own pull).
  EXPECT_LT(r.res(3, 4), -delta * 100.0);

  // A lower triangle collapsed in the run is reported, never turned into NaN forces.
  t.npo.COORCU(1, 2) = 0.0;
  t.npo.COORCU(2, 2) = 0.0;
  EXPECT_EQ(r.forces(0.0), 0);
  for (int n = 1; n <= 6; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(std::isnan(r.res(i, n)));
}

TEST(SpotSheets, RefusedAtSetUp) {
  struct Case {
    const char* name;
    std::string sets;
    void (*move)(Tarsk&);
    std::string message;
  } cases[] = {
      {"degenerate lower triangle", "NNODE 6 NREQS 0\n8 6 1 2 2 4 5 6\nEND_ELEMENTS\n", [](Tarsk&) {},
       "GAUSS1: spot weld 1 (label 8) of set SHEETS: degenerate lower triangle"},
      {"upper triangle on edge", "NNODE 6 NREQS 0\n8 6 1 2 3 4 5 6\nEND_ELEMENTS\n",
       [](Tarsk& t) { t.npo.COORIN(2, 6) = 0.0; },
       "GAUSS1: spot weld 1 (label 8) of set SHEETS: upper triangle of zero area across the lower normal"},
      {"no gap", "NNODE 6 NREQS 0\n8 6 1 2 3 4 5 6\nEND_ELEMENTS\n",
       [](Tarsk& t) {
         for (int n = 4; n <= 6; ++n) t.npo.COORIN(3, n) = 0.0;
       },
       "GAUSS1: spot weld 1 (label 8) of set SHEETS: no gap between the sheets"},
      {"request naming no weld", "NNODE 6 NREQS 1\n8 6 1 2 3 4 5 6 7\nEND_ELEMENTS\nGAUSS_POINTS\n8\n",
       [](Tarsk&) {}, "INPDA1: requested element not in the set"},
      {"searched sheets", "NNODE 6 NREQS 0 LOWERS 'LOW' UPPERS 'UP'\n8 6 7\nEND_ELEMENTS\n", [](Tarsk&) {},
       "lower surface not found: invalid data"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SheetRun r(k.sets);
    ASSERT_EQ(r.read_set("SHEETS"), "");
    k.move(r.t);
    const std::string msg = stop_message([&] {
      int istop = 0;
      ELEMT1(r.t, "GAUSSC", "", {.istop = &istop});
    });
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
}

// A stand-in for the shell search: the lower set LOW holds the triangle 2-3-1, the upper set
// UP the triangle 5-6-4 (element order); other names are no shell set. POINTS records the
// weld points asked for.
struct FakeSheets {
  std::vector<int> points;
  SpotSearch lower = SpotSearch::found, upper = SpotSearch::found;
  SpotSheetSearch search() {
    return [this](const std::string& sheet, int point, int* nodes) {
      points.push_back(point);
      const bool low = sheet == "LOW";
      if (!low && sheet != "UP") return SpotSearch::no_set;
      const SpotSearch r = low ? lower : upper;
      if (r != SpotSearch::found) return r;
      const int tri[2][3] = {{2, 3, 1}, {5, 6, 4}};
      for (int k = 0; k < 3; ++k) nodes[k] = tri[low ? 0 : 1][k];
      return SpotSearch::found;
    };
  }
};

TEST(SpotSheets, TrianglesFoundUnderTheWeldPoint) {
  // Point 7 given alone, as the first of eight values, and as the first of nine (whose ninth
  // node 1, at a lower corner, is not the point); the nodes given are replaced.
  SheetRun r(
      "NNODE 6 NREQS 1 LOWERS 'LOW' UPPERS 'UP'\n11 6 7\n12 6 7 1 2 3 4 5\n13 6 7 4 5 6 2 3 1\n"
      "END_ELEMENTS\nGAUSS_POINTS\n3\n");
  ASSERT_EQ(r.read_set("SHEETS"), "");
  FakeSheets sheets;
  ASSERT_EQ(r.setup(sheets.search()), "");
  EXPECT_EQ(sheets.points, std::vector<int>(6, 7));
  const ELE01_SET& s = r.set();
  for (const ELE01_ELM& e : s.elems) {
    SCOPED_TRACE(e.NUMEL);
    // Both triangles in their element order; the weld point over the lower centroid.
    EXPECT_EQ(e.LNODS, (std::array<int, 6>{2, 3, 1, 5, 6, 4}));
    for (int k : {0, 1, 2, 3}) EXPECT_NEAR(e.STATE[static_cast<std::size_t>(k)], 1.0 / 3.0, 1e-14) << k;
    EXPECT_NEAR(e.STATE[10], kGap, 1e-15);
  }
  EXPECT_EQ(s.elems[0].NUMEL, 11);
  EXPECT_EQ(s.elems[1].NUMEL, 12);
  EXPECT_EQ(s.elems[2].NUMEL, 3) << "a nine-value weld is named by its place in the set";
  EXPECT_TRUE(s.LOWER_SET.empty());
  EXPECT_TRUE(s.UPPER_SET.empty());

  // A later block adds welds of given nodes only; those set up before keep their triangles.
  open_input_text(r.t.c_input, "14 6 1 2 3 4 5 6\nEND_ELEMENTS\n");
  ASSERT_EQ(r.read_set("SHEETS"), "");
  ASSERT_EQ(r.setup(sheets.search()), "");
  EXPECT_EQ(sheets.points.size(), 6u);
  EXPECT_EQ(s.elems[0].LNODS, (std::array<int, 6>{2, 3, 1, 5, 6, 4}));
  EXPECT_EQ(s.elems[3].LNODS, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(SpotSheets, SheetSearchFailures) {
  struct Case {
    const char* name;
    const char* header;
    SpotSearch lower, upper;
    const char* line;
    const char* message;
  } cases[] = {
      {"no lower set", "LOWERS 'LOST' UPPERS 'UP'", SpotSearch::found, SpotSearch::found, " Element set not found ",
       "lower surface not found: invalid data"},
      {"no upper set", "LOWERS 'LOW' UPPERS 'LOST'", SpotSearch::found, SpotSearch::found, " Element set not found ",
       "upper surface not found: invalid data"},
      {"nothing under the point on the lower sheet", "LOWERS 'LOW' UPPERS 'UP'", SpotSearch::no_triangle,
       SpotSearch::found, " Element not found in the set ", "no proyection on lower surface"},
      {"nothing under the point on the upper sheet", "LOWERS 'LOW' UPPERS 'UP'", SpotSearch::found,
       SpotSearch::no_triangle, " Element not found in the set ", "no proyection on upper surface"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SheetRun r(std::string("NNODE 6 NREQS 0 ") + k.header + "\n8 6 7\nEND_ELEMENTS\n");
    ASSERT_EQ(r.read_set("SHEETS"), "");
    FakeSheets sheets;
    sheets.lower = k.lower;
    sheets.upper = k.upper;
    const std::string msg = r.setup(sheets.search());
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
    EXPECT_NE(r.listing.str().find(std::string(k.line) + "\n"), std::string::npos) << r.listing.str();
  }
}

// Reads the shell sets (name, element lines on section 7) and then the weld set SHEETS of
// WELDS, and sends the start values; the stop message ("" when none).
std::string search_run(SheetRun& r, const std::vector<std::pair<std::string, std::string>>& shells,
                       const std::string& welds) {
  for (const auto& [name, elements] : shells) {
    open_input_text(r.t.c_input, "NREQS 0\n" + elements + "END_ELEMENTS\n");
    int nelem = 0, nsets = static_cast<int>(r.t.ele13.sets.size());
    INPD13(r.t, "INPUT ", 0, name, nelem, nsets);
  }
  open_input_text(r.t.c_input, welds);
  const std::string msg = r.read_set("SHEETS");
  if (!msg.empty()) return msg;
  int istop = 0;
  return stop_message([&] { ELEMT1(r.t, "GAUSSC", "", {.istop = &istop}); });
}

TEST(SpotSheets, TrianglesOfTheShellSetsUnderTheWeldPoints) {
  // Lower shell set LOW: triangles 2-3-1 and 8-3-2 of the unit square; upper set UP the same
  // kGap above (5-6-4, 9-6-5). Weld 11 at node 7 over the first pair, weld 12 at node 10 at
  // (3/4, 3/4) over the second.
  const std::vector<std::pair<std::string, std::string>> shells = {{"LOW", "1 7 2 3 1\n2 7 8 3 2\n"},
                                                                    {"UP", "3 7 5 6 4\n4 7 9 6 5\n"}};
  const std::string welds = "NNODE 6 NREQS 0 LOWERS 'LOW' UPPERS 'UP'\n11 6 7\n12 6 10\nEND_ELEMENTS\n";
  const std::vector<std::array<double, 3>> corners = {{1.0, 1.0, 0.0}, {1.0, 1.0, kGap}, {0.75, 0.75, kGap / 2.0}};
  SheetRun r("", corners);
  ASSERT_EQ(search_run(r, shells, welds), "");
  const ELE01_SET& s = r.set();
  EXPECT_EQ(s.elems[0].LNODS, (std::array<int, 6>{2, 3, 1, 5, 6, 4}));
  EXPECT_EQ(s.elems[1].LNODS, (std::array<int, 6>{8, 3, 2, 9, 6, 5}));
  const double w[2][4] = {{1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0}, {0.5, 0.25, 0.5, 0.25}};
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t j = 0; j < 4; ++j) EXPECT_NEAR(s.elems[k].STATE[j], w[k][j], 1e-14) << k << " " << j;

  // A weld point beside the sheets finds no triangle; a sheet name no shell set has, no set.
  struct Case {
    const char* name;
    std::string welds;
    double x10;
    const char* line;
    const char* message;
  } cases[] = {
      {"point beside the sheets", welds, 2.5, " Element not found in the set ", "no proyection on lower surface"},
      {"no such upper set", "NNODE 6 NREQS 0 LOWERS 'LOW' UPPERS 'LOST'\n12 6 10\nEND_ELEMENTS\n", 0.75,
       " Element set not found ", "upper surface not found: invalid data"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SheetRun bad("", corners);
    bad.t.npo.COORIN(1, 10) = k.x10;
    EXPECT_EQ(search_run(bad, shells, k.welds), k.message);
    EXPECT_NE(bad.listing.str().find(std::string(k.line) + "\n"), std::string::npos) << bad.listing.str();
  }
}

TEST(SpotSheets, RecordsAndRestart) {
  SheetRun r("NNODE 6 NREQS 1\n8 6 1 2 3 4 5 6 7\n9 6 1 2 3 4 5 6\nEND_ELEMENTS\nGAUSS_POINTS\n1\n");
  ASSERT_EQ(r.read_set("SHEETS"), "");
  ASSERT_EQ(r.setup(), "");
  ELE01_SET& s = r.set();
  for (int n = 4; n <= 6; ++n) {
    r.t.npo.COORCU(1, n) = 0.03;
    r.t.npo.COORCU(2, n) = 0.04;
  }
  ASSERT_EQ(r.forces(0.0), -1);
  const double t1 = s.elems[0].STATE[17], t2 = s.elems[0].STATE[18];
  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  MASEL1(r.t.c_input, s, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 22;
    return hw;
  });
  OUTDY1(r.t.c_input, s, 3, true, true, 1, 0.5, f16, &hw);
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 6);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.record_size(), 28u);
    ASSERT_TRUE(rd.next_record());
    ASSERT_EQ(rd.record_size(), 32u);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(rd.get_real(), 1.0 / 3.0, 1e-14);
  }
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), s.elems[0].STATE[16]);
    EXPECT_NEAR(rd.get_real(), std::sqrt(t1 * t1 + t2 * t2), 1e-15);
    EXPECT_EQ(rd.get_real(), 0.0);
  }
  {
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 1);
    EXPECT_EQ(rd.get_int(), 6);
    ASSERT_TRUE(rd.next_record());
    rd.get_int();
    rd.get_text(30);
    EXPECT_EQ(rd.get_text(30), "N    T_1  T_2  R_1  R_2  R_3  ");
    ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.record_size(), 48u);
  }
  EXPECT_NE(r.listing.str().find("     element No.    2  N ="), std::string::npos) << r.listing.str();

  // Restart: the set comes back set up, with the ordinal label, and dumps the same.
  std::ostringstream os;
  veldran::RecordWriter w(os, "rst");
  DUMPI1(r.t.c_input, s, w);
  w.flush();
  std::istringstream is(os.str());
  veldran::RecordReader rd(is, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(rd.next_record());
  int nelem = 0, nsets = 0;
  ASSERT_EQ(stop_message([&] { INPDA1(r.t, "RESTAR", nelem, 0, "SHEETS", nsets, &rd); }), "");
  // (the set list has grown: the first set is reached again through the list)
  const ELE01_SET& back = r.t.ele01.sets[1];
  EXPECT_EQ(back.NSETUP, 2);
  EXPECT_EQ(back.elems[0].NUMEL, 1);
  EXPECT_EQ(back.elems[1].STATE[10], r.t.ele01.sets[0].elems[1].STATE[10]);
  std::ostringstream again;
  veldran::RecordWriter w2(again, "rst");
  DUMPI1(r.t.c_input, back, w2);
  w2.flush();
  EXPECT_EQ(again.str(), os.str());
}

}  // namespace
}  // namespace tarsk::spot_sheets_test
