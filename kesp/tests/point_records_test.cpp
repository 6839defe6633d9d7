// The compact point records: whatever is written reads back bit for bit (through new patterns,
// new layouts, copies and single words), and a kind keeps per row only words that varied.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "frame/point_records.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::point_records_test {

namespace {

std::uint64_t bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

double from_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// A small deterministic generator.
struct Lcg {
  std::uint64_t s;
  std::uint64_t next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return s >> 33;
  }
};

// Every record of the table equals its twin in the plain copy, bit for bit, by whole records
// and by single words.
void expect_same(const PointRecords& t, const std::vector<std::vector<double>>& plain, const std::string& when) {
  std::vector<double> full(static_cast<std::size_t>(t.words()));
  for (std::size_t r = 0; r < plain.size(); ++r) {
    t.load(static_cast<std::int64_t>(r + 1), full.data());
    for (int w = 0; w < t.words(); ++w) {
      const std::size_t i = static_cast<std::size_t>(w);
      ASSERT_EQ(bits(full[i]), bits(plain[r][i])) << when << ": record " << r + 1 << " word " << w + 1;
      ASSERT_EQ(bits(t.word(static_cast<std::int64_t>(r + 1), w + 1)), bits(plain[r][i]))
          << when << ": record " << r + 1 << " word " << w + 1;
    }
  }
}

}  // namespace

TEST(PointRecords, WhatIsWrittenReadsBackAndOnlyVaryingWordsAreKept) {
  const double nan_a = from_bits(0x7ff8000000000001ull), nan_b = from_bits(0x7ff8000000000002ull);
  struct Case {
    const char* name;
    int words, kinds, records;
    std::vector<std::vector<int>> varying;  // per kind: the words its writes change (from 0)
    std::vector<double> values;             // the values written; empty: any value
    int writes;
  };
  const std::vector<Case> cases = {
      {"writes that change nothing", 65, 1, 40, {{}}, {}, 300},
      {"stresses and strains of one kind", 65, 1, 64, {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {}, 2000},
      {"a few values: shared patterns, then a new layout", 50, 1, 60, {{3, 5, 40}}, {1.0, 2.0, 3.0, 4.0}, 1500},
      {"signed zeros and NaN payloads", 20, 2, 50, {{0, 7}, {19}}, {0.0, -0.0, nan_a, nan_b}, 1500},
      {"kinds that vary different words", 30, 3, 90, {{0, 1}, {}, {2, 10, 29}}, {}, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lcg g{12345};
    std::vector<double> start(static_cast<std::size_t>(c.words));
    for (int w = 0; w < c.words; ++w) start[static_cast<std::size_t>(w)] = w % 3 == 0 ? 0.0 : 0.5 * w;
    PointRecords t;
    t.allocate(c.records, c.words, c.kinds, start.data());
    for (int r = 1; r <= c.records; ++r) t.set_kind(r, r % c.kinds);
    std::vector<std::vector<double>> plain(static_cast<std::size_t>(c.records), start);
    expect_same(t, plain, "start");
    for (int i = 0; i < c.writes; ++i) {
      const int r = 1 + static_cast<int>(g.next() % static_cast<std::uint64_t>(c.records));
      std::vector<double>& rec = plain[static_cast<std::size_t>(r - 1)];
      const std::uint64_t op = g.next() % 10;
      if (op == 0) {
        // A copy from another record of the same kind, as the converged copy takes the current.
        int from = 1 + static_cast<int>(g.next() % static_cast<std::uint64_t>(c.records));
        from -= (from % c.kinds - r % c.kinds);
        if (from < 1) from += c.kinds;
        if (from > c.records) from -= c.kinds;
        t.copy(from, r);
        rec = plain[static_cast<std::size_t>(from - 1)];
      } else {
        const std::vector<int>& varying = c.varying[static_cast<std::size_t>(r % c.kinds)];
        auto value = [&]() {
          return c.values.empty() ? static_cast<double>(g.next() % 100000) * 1.0e-3 : c.values[g.next() % c.values.size()];
        };
        if (op == 1 && !varying.empty()) {
          // A single word.
          const int w = varying[g.next() % varying.size()];
          rec[static_cast<std::size_t>(w)] = value();
          t.set_word(r, w + 1, rec[static_cast<std::size_t>(w)]);
        } else {
          for (int w : varying) rec[static_cast<std::size_t>(w)] = value();
          t.store(r, rec.data());
        }
      }
      if (i % 97 == 0) expect_same(t, plain, "write " + std::to_string(i));
    }
    expect_same(t, plain, "end");
    int most = 0;
    for (int kind = 0; kind < c.kinds; ++kind) {
      EXPECT_LE(t.kept_words(kind), static_cast<int>(c.varying[static_cast<std::size_t>(kind)].size())) << kind;
      most = std::max(most, t.kept_words(kind));
    }
    EXPECT_EQ(t.row_words(), most);
  }
}

TEST(PointRecords, CopyAcrossKindsAndFill) {
  const double start[4] = {0.0, 1.0, 2.0, 3.0};
  PointRecords t;
  t.allocate(40, 4, 2, start);
  for (int r = 1; r <= 40; ++r) t.set_kind(r, r > 20 ? 1 : 0);
  for (int r = 1; r <= 20; ++r) {
    const double rec[4] = {static_cast<double>(r), 1.0, 2.0, -static_cast<double>(r)};
    t.store(r, rec);
  }
  // Record 30 (kind 1, nothing written yet) takes record 7 of kind 0 word for word.
  t.copy(7, 30);
  EXPECT_EQ(t.full(30), (std::vector<double>{7.0, 1.0, 2.0, -7.0}));
  EXPECT_EQ(t.full(31), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
  t.fill(-0.0);
  for (int r = 1; r <= 40; ++r) {
    for (int w = 1; w <= 4; ++w) EXPECT_EQ(bits(t.word(r, w)), bits(-0.0)) << r << " " << w;
  }
  EXPECT_EQ(t.row_words(), 0);
}

// Whole analyses held in memory: an elastic model's point records keep their stresses and
// strains per point and share the rest; the layer records, equal at every point, share all.
class PointRecordRun : public KespRun {};

TEST_F(PointRecordRun, AnElasticModelKeepsStressesAndStrainsPerPoint) {
  Block b;
  b.nx = 2;
  b.ny = 2;
  b.nz = 2;
  Model m = b.model();
  std::vector<std::string> fix;
  for (int k = 0; k <= b.nz; ++k) {
    for (int j = 0; j <= b.ny; ++j) fix.push_back(std::to_string(b.node(0, j, k)) + " 111 0 0 0");
  }
  const std::string tip = std::to_string(b.node(b.nx, b.ny, b.nz));
  m.load_cases = "1\n" + load_case(2, tip + "\n0 0 -100\n", fix, increment_card(2, 0.5));
  ASSERT_EQ(run_model(m.text()), "");
  const MATRICES& mt = k_->mat;
  // The stresses and strains of the point records.
  EXPECT_EQ(mt.BAS1_V3D.row_words(), 12);
  EXPECT_EQ(mt.BAS2_V3D.row_words(), 0);
  // And they are the point's own: two points of one element differ.
  EXPECT_NE(mt.BAS1_V3D.word(mt.POS_12(1, 1, 1, 1, 1, 1), 1), mt.BAS1_V3D.word(mt.POS_12(1, 2, 2, 2, 1, 1), 1));
}

}  // namespace kesp::test::point_records_test
