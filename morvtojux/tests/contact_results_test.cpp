// Contact pressures, gaps and wear: the headers of ".fc4" and ".fw4", the area shares of
// their segments, the step's nodal results, and the records passed over in a skipped step.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/contact_files.hpp"
#include "driver/drawbeads.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace contact_results_test {

namespace {

using namespace morvtojux_test;

// The head of a 3-D stage of four nodes (0,0,0), (1,0,0), (0,1,0), (1,1,0); a stage of it
// without element sets and with STEPS static steps without displacement.
void square_head(RecordWriter& w) {
  w.begin().put_int(3).put_int(3).put_int(0).put_int(0).end();
  w.begin().put_int(4).put_int(0).put_text("contact", 99).end();
  const double x[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  for (int n = 0; n < 4; ++n) {
    w.begin().put_int(n + 1);
    for (int k = 0; k < 6; ++k) w.put_real(x[n][k % 3]);
    w.end();
  }
  ints(w, {1});
  ints(w, {0, 0});
}

void contact_stage(const std::filesystem::path& stem, int steps) {
  RecordWriter w(stem.string() + ".f17");
  square_head(w);
  end_sets(w);
  for (int s = 1; s <= steps; ++s) {
    step_header(w, s, double(s), 'T');
    for (int n = 0; n < 4; ++n) reals(w, {0, 0, 0});
  }
  RecordWriter(stem.string() + ".f16");
}

void surface(RecordWriter& w, const std::string& name, bool press, bool wrinkle, bool contact,
             std::vector<int> nodes, std::vector<int> segments) {
  w.begin().put_text(name, 30).put_logical(press).put_logical(wrinkle).put_logical(contact).end();
  ints(w, {static_cast<int>(nodes.size()), static_cast<int>(segments.size() / 3)});
  w.begin().put_ints(nodes).end();
  w.begin().put_ints(segments).end();
}

// A ".fw4" of the blank (side flag true) on triangle 1-2-3 and a tool on 2-4-3, and one
// step of wear values.
void wear_file(const std::filesystem::path& file) {
  RecordWriter w(file);
  w.begin().put_int(1).put_logical(true).end();
  ints(w, {1, 2, 3});
  w.begin().put_int(1).put_logical(false).end();
  ints(w, {2, 4, 3});
  w.begin().put_int(0).put_logical(false).end();
  reals(w, {0.1, 0.2, 0.3, 0.05});
}

std::map<int, std::vector<double>> by_node(const std::vector<PostResult>& all, const std::string& name) {
  std::map<int, std::vector<double>> out;
  const auto found = named(all, name);
  if (!found.empty())
    for (const PostRow& row : found[0]->rows) out[row.id] = row.values;
  return out;
}

class ContactRun : public FolderTest {};

// Surfaces: A binder pressures on triangle 1-2-3, B gaps of nodes 1 and 4, C gaps of node 1,
// D contact pressures on triangle 2-4-3. The first step is passed over (frequency 2).
TEST_F(ContactRun, PressuresAndGapsOfTheSecondStep) {
  contact_stage(dir_ / "ct_s1", 2);
  {
    RecordWriter w(dir_ / "ct_s1.fc4");
    surface(w, "A", true, false, false, {1, 2, 3}, {1, 2, 3});
    surface(w, "B", false, true, false, {1, 4}, {2, 4, 3});
    surface(w, "C", false, true, false, {1}, {1, 2, 3});
    surface(w, "D", true, false, true, {4}, {2, 4, 3});
    w.begin().put_text("NONAME", 30).put_logical(false).put_logical(false).put_logical(false).end();
    // Step 1: eight records of nines; step 2 the values checked.
    reals(w, {9, 9, 9});
    reals(w, {9, 9});
    reals(w, {9, 9});
    reals(w, {9});
    reals(w, {9});
    reals(w, {9});
    reals(w, {0.6, 1.2, 0.3});
    reals(w, {0.4, 0.5});
    reals(w, {0.1, 0.2});
    reals(w, {0.2});
    reals(w, {0.15});
    reals(w, {0.5});
  }
  write("mrv.cfg", "#TOOL A\n#CONTA\nPRESS Y\nGAPS Y\n#END\n");
  write("answers.txt", "");
  const ProgramRun r = run(MORVTOJUX_EXE, "ct 2 < answers.txt");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("ct_s1.post.res"));
  const auto binder = by_node(all, "Binder_Press"), contact = by_node(all, "Contact_Press"), gaps = by_node(all, "Gaps");
  ASSERT_EQ(binder.size(), 3u);
  EXPECT_NEAR(binder.at(1)[0], 3.6, 1e-5);
  EXPECT_NEAR(binder.at(2)[0], 7.2, 1e-5);
  EXPECT_NEAR(binder.at(3)[0], 1.8, 1e-5);
  ASSERT_EQ(contact.size(), 1u);
  EXPECT_NEAR(contact.at(4)[0], 3.0, 1e-5);
  ASSERT_EQ(gaps.size(), 4u);
  EXPECT_NEAR(gaps.at(1)[0], 0.2, 1e-6);  // 0.4 and 0.2: the smaller
  EXPECT_NEAR(gaps.at(1)[1], 0.1, 1e-6);
  EXPECT_NEAR(gaps.at(1)[2], 0.1, 1e-6);
  EXPECT_NEAR(gaps.at(4)[0], 0.5, 1e-6);
  EXPECT_NEAR(gaps.at(4)[2], 0.3, 1e-6);
  EXPECT_EQ(gaps.at(2), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(named(all, "Binder_Press").size(), 1u);  // the passed-over step wrote nothing
}

// Wear of the blank (side flag true) on triangle 1-2-3 and of a tool on 2-4-3: divided by
// the nodal areas (node 2 on both has none) and by the largest value.
TEST_F(ContactRun, WearOfBlankAndTools) {
  contact_stage(dir_ / "wr_s1", 1);
  wear_file(dir_ / "wr_s1.fw4");
  write("mrv.cfg", "#TOOL A\n#CONTA\nWEAR Y\n#END\n");
  write("answers.txt", "");
  const ProgramRun r = run(MORVTOJUX_EXE, "wr 1 < answers.txt");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("wr_s1.post.res"));
  const auto blank = by_node(all, "Blank_Marking"), tool = by_node(all, "Tool Wearing");
  ASSERT_EQ(blank.size(), 1u);
  EXPECT_NEAR(blank.at(1)[0], 1.0, 1e-6);
  ASSERT_EQ(tool.size(), 1u);
  EXPECT_NEAR(tool.at(4)[0], 0.5, 1e-6);
}

// A ".fc4" or ".fw4" cut inside the second step (a killed solver): that step is left out whole,
// not written with its nodal results and without its contact or wear results.
TEST_F(ContactRun, ContactFileCutInsideAStepLeavesTheStepOut) {
  struct Case {
    const char* key;   // of #CONTA
    const char* file;  // the file cut, 12 bytes into its last record
    const char* result;
  } cases[] = {{"PRESS", "cc_s1.fc4", "Binder_Press"}, {"WEAR", "cc_s1.fw4", "Blank_Marking"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    contact_stage(dir_ / "cc_s1", 2);
    {
      RecordWriter w(dir_ / "cc_s1.fc4");
      surface(w, "A", true, false, false, {1, 2, 3}, {1, 2, 3});
      w.begin().put_text("NONAME", 30).put_logical(false).put_logical(false).put_logical(false).end();
      reals(w, {0.6, 1.2, 0.3});
      reals(w, {0.6, 1.2, 0.3});
    }
    wear_file(dir_ / "cc_s1.fw4");
    {
      RecordWriter w(dir_ / "cc_s1.fw4", veldran::WriteMode::append);
      reals(w, {0.1, 0.2, 0.3, 0.05});
    }
    const std::uintmax_t last = std::string(c.key) == "PRESS" ? 8 + 24 : 8 + 32;
    std::filesystem::resize_file(dir_ / c.file, std::filesystem::file_size(dir_ / c.file) - last + 12);
    write("mrv.cfg", std::string("#TOOL A\n#CONTA\n") + c.key + " Y\n#END\n");
    write("answers.txt", "");
    const ProgramRun r = run(MORVTOJUX_EXE, "cc 1 < answers.txt");
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.console.find(std::string("File ") + c.file + " ends inside record"), std::string::npos) << r.console;
    const auto all = text_results(read("cc_s1.post.res"));
    EXPECT_EQ(named(all, "Total_Disp").size(), 1u);
    EXPECT_EQ(named(all, c.result).size(), 1u);
  }
}

// Tool T keeps the step's contact values for its node lines: binder pressures of surface A
// (triangle 1-2-3), gaps of surface B (nodes 1 and 4), wear of the blank (1-2-3) and a tool
// (2-4-3). The stage has no sets: its nodes form one ordered zone.
TEST_F(ContactRun, TecplotNodeLinesCarryWearGapsAndBinderPressure) {
  contact_stage(dir_ / "tc_s1", 1);
  {
    RecordWriter w(dir_ / "tc_s1.fc4");
    surface(w, "A", true, false, false, {1, 2, 3}, {1, 2, 3});
    surface(w, "B", false, true, false, {1, 4}, {2, 4, 3});
    w.begin().put_text("NONAME", 30).put_logical(false).put_logical(false).put_logical(false).end();
    reals(w, {0.6, 1.2, 0.3});
    reals(w, {0.4, 0.5});
    reals(w, {0.1, 0.2});
  }
  wear_file(dir_ / "tc_s1.fw4");
  write("mrv.cfg", "#TOOL T\n#CONTA\nPRESS Y\nGAPS Y\nWEAR Y\n#END\n");
  write("answers.txt", "");
  const ProgramRun r = run(MORVTOJUX_EXE, "tc 1 < answers.txt");
  ASSERT_EQ(r.status, 0) << r.console;
  std::istringstream in(read("tc_s1l001.dat"));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "VARIABLES = \"X\" \"Y\" \"Z\" \"U\" \"V\" \"W\" \"XX\" \"YY\" \"ZZ\" \"WEARW\" \"GAP\" \"MGAP\" \"BPRES\" ");
  EXPECT_EQ(lines[2], "ZONE T=\"Nodes\" I=     4 F=POINT");
  auto values = [&](int node) {
    std::istringstream row(lines[static_cast<std::size_t>(2 + node)]);
    std::vector<double> v;
    for (double x; row >> x;) v.push_back(x);
    return std::vector<double>(v.begin() + 9, v.end());
  };
  EXPECT_EQ(values(1), (std::vector<double>{1.0, 0.4, 0.1, 3.6}));
  EXPECT_EQ(values(4), (std::vector<double>{0.5, 0.5, 0.2, 0.0}));
}

// Area shares of the wear header: a third of a triangle in 3-D; axisymmetric, half the
// length times 2 pi times the mean radius.
TEST(ContactAreas, ThirdOfATriangleAndAxisymmetricShare) {
  const auto dir = std::filesystem::temp_directory_path() / ("veldran_contact_areas_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const bool plane : {false, true}) {
    Converter c;
    morvtojux::POST_MODEL& d = c.m.model;
    d.NDIME = plane ? 2 : 3;
    d.NPOIN = 3;
    d.COORD.assign(d.NDIME, 3, 0.0);
    if (plane) {
      d.COORD(1, 1) = 1.0;
      d.COORD(1, 2) = 3.0;
      c.m.sets.NTYP2D = 3;
    } else {
      d.COORD(1, 2) = 1.0;
      d.COORD(2, 3) = 1.0;
    }
    {
      RecordWriter w(dir / "a.fw4");
      w.begin().put_int(1).put_logical(false).end();
      ints(w, {1, 2, plane ? 0 : 3});
      w.begin().put_int(0).put_logical(false).end();
    }
    c.m.fw4.open(dir / "a.fw4");
    morvtojux::READCW(c.m);
    const double share = plane ? 12.566370616 : 1.0 / 6.0;
    EXPECT_NEAR(c.m.contact.AWEAR[0], share, 1e-12);
    EXPECT_NEAR(c.m.contact.AWEAR[1], share, 1e-12);
    EXPECT_NEAR(c.m.contact.AWEAR[2], plane ? 0.0 : share, 1e-12);
  }
  std::filesystem::remove_all(dir);
}

// A drawbead line of ".dbl": name, set name, segments of two nodes, tie code.
void bead(RecordWriter& w, const std::string& name, const std::string& set, std::vector<int> nodes, int tie = 1) {
  w.begin().put_text(name, 30).put_text(set, 30).put_int(2).put_int(static_cast<int>(nodes.size() / 2)).put_int(tie).end();
  w.begin().put_ints(nodes).end();
}

void marks(RecordWriter& w, std::vector<bool> m) {
  w.begin();
  for (bool b : m) w.put_logical(b);
  w.end();
}

// Lines on no set share one negative code per set name.
TEST(DrawbeadLines, UntiedLinesShareACodePerSetName) {
  const auto dir = std::filesystem::temp_directory_path() / ("veldran_drawbead_codes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    RecordWriter w(dir / "d.dbl");
    ints(w, {3});
    bead(w, "B1", "X", {1, 2}, 0);
    bead(w, "B2", "Y", {2, 3}, 0);
    bead(w, "B3", "X", {3, 4}, 1);  // tied to a set the stage does not have
  }
  Converter c;
  c.m.model.NPOIN = 4;
  morvtojux::open_drawbeads(c.m, (dir / "d").string());
  const morvtojux::DBEAD_DB& db = c.m.drawbeads;
  ASSERT_EQ(db.NDBEAD, 3);
  EXPECT_EQ(db.lines[0].KASSG, -1);
  EXPECT_EQ(db.lines[1].KASSG, -2);
  EXPECT_EQ(db.lines[2].KASSG, -1);
  EXPECT_EQ(db.NDBFRE, 2);
  EXPECT_EQ(db.NDBSET, 0);
  // A file whose count cannot be read: no drawbeads, said on the console.
  { RecordWriter w(dir / "e.dbl"); reals(w, {1.0}); }
  morvtojux::open_drawbeads(c.m, (dir / "e").string());
  EXPECT_EQ(c.m.drawbeads.NDBEAD, 0);
  EXPECT_NE(c.console.str().find("has no line count: no drawbeads"), std::string::npos) << c.console.str();
  std::filesystem::remove_all(dir);
}

// Two rotation-free shell sets A and B of two triangles each; beads DB1 and DB2 on A (found
// by their segments), DB3 on B (one segment per element). The first step is passed over
// with its marks; the second step's marks are written in pass order.
TEST_F(ContactRun, DrawbeadMarksPerLineAndPerSet) {
  {
    RecordWriter w(dir_ / "db_s1.f17");
    square_head(w);
    for (const char* name : {"A", "B"}) {
      set_header(w, 14, 2, name);
      ints(w, {3, 1, 13, 3});
      ints(w, {1, 1, 2, 3, 0, 0, 0});
      ints(w, {1, 4, 3, 2, 0, 0, 0});
      reals(w, {0.0});
      reals(w, {0.0});
    }
    end_sets(w);
    RecordWriter g(dir_ / "db_s1.f16");
    for (int s = 1; s <= 2; ++s) {
      step_header(w, s, double(s), 'T');
      for (int n = 0; n < 4; ++n) reals(w, {0, 0, 0});
      for (int e = 0; e < 4; ++e) g.begin().put_reals(std::vector<double>(13, 0.0)).end();
    }
    RecordWriter d(dir_ / "db_s1.dbl");
    ints(d, {3});
    bead(d, "DB1", "A", {1, 2});
    bead(d, "DB2", "A", {4, 3});
    bead(d, "DB3", "B", {1, 2, 4, 3});
    reals(d, {1.0});
    marks(d, {true});
    marks(d, {true});
    marks(d, {true, true});
    reals(d, {2.0});
    marks(d, {true});
    marks(d, {false});
    marks(d, {false, true});
  }
  write("mrv.cfg", "#TOOL A\n#END\n");
  write("answers.txt", "");
  const ProgramRun r = run(MORVTOJUX_EXE, "db 2 < answers.txt");
  ASSERT_EQ(r.status, 0) << r.console;
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
  for (const PostResult& p : text_results(read("db_s1.post.res"))) {
    if (p.header.find("Drawbead") == std::string::npos) continue;
    names.push_back(p.header.substr(0, p.header.find("\" ") + 1));
    values.emplace_back();
    for (const PostRow& row : p.rows) values.back().push_back(row.values.at(0));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Result \"Drawbead Mark-DB1\"", "Result \"Drawbead Mark-DB2\"",
                                             "Result \"Drawbead Mark-ALL_DB\"", "Result \"Drawbead Mark-DB3\"",
                                             "Result \"Drawbead Mark-ALL_DB\""}));
  EXPECT_EQ(values, (std::vector<std::vector<double>>{{1}, {0}, {1, 0}, {0, 1}, {0, 1}}));
  EXPECT_NE(read("db_s1.post.res").find("Drawbead Affected Zone"), std::string::npos);
}

}  // namespace

}  // namespace contact_results_test
