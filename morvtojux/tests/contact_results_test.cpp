// Contact pressures, gaps and wear: the headers of ".fc4" and ".fw4", the area shares of
// their segments, the step's nodal results, and the records passed over in a skipped step.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/contact_files.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace {

using namespace morvtojux_test;

// A 3-D stage of four nodes (0,0,0), (1,0,0), (0,1,0), (1,1,0) without element sets and
// with STEPS static steps without displacement.
void contact_stage(const std::filesystem::path& stem, int steps) {
  RecordWriter w(stem.string() + ".f17");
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
  {
    RecordWriter w(dir_ / "wr_s1.fw4");
    w.begin().put_int(1).put_logical(true).end();
    ints(w, {1, 2, 3});
    w.begin().put_int(1).put_logical(false).end();
    ints(w, {2, 4, 3});
    w.begin().put_int(0).put_logical(false).end();
    reals(w, {0.1, 0.2, 0.3, 0.05});
  }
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

}  // namespace
