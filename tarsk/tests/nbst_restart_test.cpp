// NBST restart records: a set comes back as written, and a header whose counts or options
// cannot be meant is refused before any element record is read.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "nbst_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::nbst_restart_test {
namespace {

// Runs one round trip per case: a four-triangle strip is started, one header value is spoiled, and
// the set is dumped into a string that a second model on the same nodes reads back. The stop
// message decides the rest of the case: a refusal must leave no set behind, while the unspoiled
// set is compared element by element.
const std::vector<std::array<double, 3>> kStrip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}};
const std::vector<std::array<int, 3>> kStripTris = {{1, 2, 4}, {2, 5, 4}, {2, 3, 5}, {3, 6, 5}};

TEST(NbstRestart, HeaderCountsAndOptionsAreChecked) {
  const struct {
    const char* what;
    std::function<void(ELE13_SET&, int&)> spoil;  // the set before it is dumped, the count given back
    const char* message;
  } cases[] = {
      {"as written", [](ELE13_SET&, int&) {}, ""},
      {"negative element count", [](ELE13_SET& s, int& n) { s.NELEM = n = -1; }, "REST13: bad set header in record 4 of restart"},
      {"count unlike the set marker's", [](ELE13_SET& s, int&) { s.NELEM = 5; }, "REST13: bad set header in record 4 of restart"},
      {"more branching sides than elements", [](ELE13_SET& s, int&) { s.nbranch = 5; }, "REST13: bad set header in record 4 of restart"},
      {"negative requests", [](ELE13_SET& s, int&) { s.NREQS = -2; }, "REST13: bad set header in record 4 of restart"},
      {"shear option", [](ELE13_SET& s, int&) { s.shear = 2; }, "REST13: bad set header in record 4 of restart"},
      {"local axis", [](ELE13_SET& s, int&) { s.local_axis = 0; }, "REST13: bad set header in record 4 of restart"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    NbstModel md(kStrip);
    ELE13_SET& s = md.triangles(kStripTris);
    GAUS13(md.t(), s);
    // Taken before the spoiling, so that NELEM = 5 in the dumped header meets a count of 4 here;
    // the negative case sets both to -1, so the two agree and only the sign is wrong.
    int nelem = s.NELEM;
    k.spoil(s, nelem);
    std::ostringstream os;
    {
      veldran::RecordWriter w(os, "restart");
      DUMP13(md.t().c_input, s, md.t().mat, w);
      w.flush();
    }
    NbstModel back(kStrip);
    std::istringstream is(os.str());
    veldran::RecordReader r(is, "restart");
    // Steps over three records, leaving the set header, record 4 in the messages, as the next to
    // be read.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next_record());
    int nsets = 0;
    const std::string stop = stop_message([&] { INPD13(back.t(), "RESTAR", 0, "SHEET", nelem, nsets, &r); });
    EXPECT_EQ(stop, k.message);
    // A refused header leaves sets empty, so the comparisons below would have no sets[0] to look
    // at.
    if (*k.message != '\0') {
      EXPECT_TRUE(back.t().ele13.sets.empty());
      continue;
    }
    ASSERT_EQ(back.t().ele13.sets.size(), 1u);
    const ELE13_SET& b = back.t().ele13.sets[0];
    EXPECT_EQ(b.NELEM, 4);
    EXPECT_TRUE(b.start_done);
    for (std::size_t p = 0; p < 4; ++p) {
      // Exact equality, without a tolerance: the doubles must survive the records unrounded.
      EXPECT_EQ(b.elems[p].lnods, s.elems[p].lnods) << p;
      EXPECT_EQ(b.elems[p].side_weight, s.elems[p].side_weight) << p;
      EXPECT_EQ(b.elems[p].strain0, s.elems[p].strain0) << p;
    }
  }
}

}  // namespace
}  // namespace tarsk::test::nbst_restart_test
