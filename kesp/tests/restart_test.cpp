// The restart record of a 3D run: a run stopped after an increment goes on from its saved state
// in a later run whose first title begins "START2", every output file continued as if the run
// had not been interrupted; records that cannot be used are refused before anything is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "analysis_fixture.hpp"
#include "frame/point_records.hpp"
#include "kesp_fixture.hpp"
#include "output/restart.hpp"
#include "serial_parallel_fixture.hpp"

namespace kesp::test::restart_test {

namespace {

namespace fs = std::filesystem;

// A unit cube on its three symmetry planes, its x = 1 face moved along x by dx.
std::vector<std::string> pulled_along_x(double dx) {
  char d[40];
  std::snprintf(d, sizeof d, "%.17g", dx);
  const std::string s = d;
  return {"1 111 0 0 0", "2 111 " + s + " 0 0", "3 101 0 0 0", "4 101 " + s + " 0 0",
          "5 110 0 0 0", "6 110 " + s + " 0 0", "7 100 0 0 0", "8 100 " + s + " 0 0"};
}

// Two curves: the axial stress and the lateral strain against the axial strain of point 1.
const char* const kCurves =
    "CURV,    2\nAXIAL\nX-STRAI\n1 1 1 0 0\nY-STRES\n1 1 1 0 0\nLATERAL\nX-STRAI\n1 1 1 0 0\nY-STRAI\n1 1 2 0 0\n";

// An increment card of klect increments (0: every increment left) with post results (IPOST 1).
std::string card(double facto, int nalgo, int klect = 1) {
  char line[200];
  std::snprintf(line, sizeof line, "%d %.17g 1.0 1e-8 30 0 0 0 0 %d 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", klect,
                facto, nalgo);
  return line;
}

// The yielding cube of code 1 (NALGO 1: the stiffness of the first iteration serves every
// iteration after it), three increments of one card each, two curves and post results;
// title: TITLE1 as written; nincm: the increment limit; isolver: the solver.
std::string yielding_cube(const std::string& title, int nincm, int isolver, int increments = 3) {
  Model m = Block().model("1 0 1 1 0", nincm);
  m.title1 = title;
  m.sizes = "8 1 1 1 1 1 " + std::to_string(nincm) + " 0 " + std::to_string(isolver) + " 0 0 0 0";
  m.materials = composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0);
  m.curves = kCurves;
  std::string cards;
  for (int i = 0; i < increments; ++i) cards += card(1.0 / increments, 1);
  m.load_cases = "1\n" + load_case(increments, "", pulled_along_x(0.004), cards);
  return m.text();
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::int32_t int_at(const std::string& bytes, std::size_t offset) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

}  // namespace

class Restart : public KespRun {
 protected:
  // The files of problem `base` in the folder, by name.
  std::vector<std::string> outputs(const std::string& base) const {
    return {base + ".post.res", base + ".post.msh", base + ".AA", base + ".AB", base + ".AC"};
  }
  void clear_folder() {
    for (const auto& f : fs::directory_iterator(dir_)) fs::remove_all(f.path());
  }
  // Runs the problem text as name; the run's files closed (as at the program's end) before it
  // returns the message of its stop.
  std::string run_text(const std::string& name, const std::string& text) {
    write(name, text);
    return run_closed(name);
  }
  std::string run_closed(const std::string& name) {
    const std::string stop = run(name);
    k_->units.close_all();
    return stop;
  }
};

TEST(RestartRecordParts, LongRecordsGoInContinuedParts) {
  // Items cut into parts of 24 bytes: every part framed by its length, negative while another
  // follows; read back across the parts. A record cut short or framed wrong is told.
  std::vector<std::int32_t> a = {1, -2, 3, 4, 5};
  std::vector<double> b = {0.5, -1.25, 3e300, 7.0};
  std::vector<kesp::RestartItem> items = {{kesp::RestartItem::int32, a.data(), a.size()},
                                          {kesp::RestartItem::real64, b.data(), b.size()}};
  std::ostringstream out;
  ASSERT_TRUE(write_restart_record(out, items, 24));
  ASSERT_TRUE(write_restart_record(out, {}, 24));
  const std::string bytes = out.str();
  // 52 bytes of data: parts of 24, 24 and 4.
  ASSERT_EQ(bytes.size(), 3 * 8 + 52u + 8);
  EXPECT_EQ(int_at(bytes, 0), -24);
  EXPECT_EQ(int_at(bytes, 28), -24);
  EXPECT_EQ(int_at(bytes, 32), -24);
  EXPECT_EQ(int_at(bytes, 64), 4);
  EXPECT_EQ(int_at(bytes, 72), 4);
  EXPECT_EQ(int_at(bytes, 76), 0);
  std::istringstream in(bytes);
  kesp::RestartRecordReader reader(in);
  std::string why;
  const kesp::RestartSpan first = reader.scan(why);
  EXPECT_EQ(why, "");
  EXPECT_EQ(first.length, 52);
  const kesp::RestartSpan empty = reader.scan(why);
  EXPECT_EQ(empty.length, 0);
  EXPECT_EQ(reader.scan(why).length, -1);
  EXPECT_EQ(why, "");
  std::vector<std::int32_t> a2(5);
  std::vector<double> b2(4);
  reader.begin(first);
  ASSERT_TRUE(reader.read_items({{kesp::RestartItem::int32, a2.data(), a2.size()},
                                 {kesp::RestartItem::real64, b2.data(), b2.size()}}));
  EXPECT_EQ(a2, a);
  EXPECT_EQ(b2, b);
  std::int32_t more = 0;
  EXPECT_FALSE(reader.read(&more, 4));
  // Cut inside the second part; a closing word that differs.
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {{bytes.substr(0, 40), "CORTADO"}, {bytes.substr(0, 60), "CORTADO"}};
  std::string misframed = bytes;
  misframed[28] = 0x10;
  for (const Case& c : {cases[0], cases[1], Case{misframed, "MAL ENMARCADO"}}) {
    std::istringstream cut(c.bytes);
    kesp::RestartRecordReader r(cut);
    r.scan(why);
    EXPECT_EQ(why, c.why);
  }
}

TEST(RestartRecordParts, PointStoresGoAsHeldAndComeBackBitForBit) {
  // Two kinds of 20-word records, written so that kind 0 takes several patterns and widens
  // (signed zeros and NaN payloads among the values): the store as held goes into a record,
  // far smaller than its records in full, and comes back into a table laid out by the model
  // with every word's bits. A record cut short, a store of another table and a store written
  // in full (the earlier layout) are told.
  const int words = 20, records = 200;
  const std::vector<double> zeros(words, 0.0);
  const double* start = zeros.data();
  kesp::PointRecords saved;
  saved.allocate(records, words, 2, start);
  for (int r = 1; r <= records; ++r) saved.set_kind(r, r % 3 == 0 ? 1 : 0);
  std::uint64_t nan_bits = 0x7ff8000000000abcull;
  double nan;
  std::memcpy(&nan, &nan_bits, sizeof nan);
  std::vector<double> v(words);
  for (int r = 1; r <= records; ++r) {
    for (int w = 0; w < words; ++w) v[static_cast<std::size_t>(w)] = w < 3 ? 0.5 * r + w : (w == 5 ? r % 5 : 0.0);
    if (r == 7) v[6] = -0.0;
    if (r == 11) v[7] = nan;
    saved.store(r, v.data());
  }
  std::vector<std::int32_t> counts;
  std::vector<kesp::RestartItem> items;
  kesp::held_point_store_items(saved, counts, items);
  std::ostringstream out;
  ASSERT_TRUE(write_restart_record(out, items));
  const std::string bytes = out.str();
  EXPECT_LT(bytes.size(), static_cast<std::size_t>(records * words * 8) / 2);
  auto read_into = [&](kesp::PointRecords& t, const std::string& record) {
    std::istringstream in(record);
    kesp::RestartRecordReader reader(in);
    std::string why;
    const kesp::RestartSpan span = reader.scan(why);
    reader.begin(span);
    return reader.read_held_point_store(t);
  };
  auto fresh = [&](int count, int w) {
    kesp::PointRecords t;
    t.allocate(count, w, 2, start);
    for (int r = 1; r <= count; ++r) t.set_kind(r, r % 3 == 0 ? 1 : 0);
    return t;
  };
  kesp::PointRecords back = fresh(records, words);
  ASSERT_EQ(read_into(back, bytes), "");
  for (int r = 1; r <= records; ++r) {
    const std::vector<double> a = saved.full(r), b = back.full(r);
    EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(double) * words), 0) << "record " << r;
  }
  EXPECT_EQ(back.row_words(), saved.row_words());
  // Another record count; the record cut inside the rows; the records in full.
  kesp::PointRecords other = fresh(records - 1, words), cut = fresh(records, words), earlier = fresh(records, words);
  EXPECT_EQ(read_into(other, bytes), "OTRO MODELO U OTRA DISPOSICION");
  std::string shorter = bytes.substr(0, bytes.size() - 20);
  const std::int32_t length = static_cast<std::int32_t>(shorter.size() - 4);
  shorter.replace(0, 4, reinterpret_cast<const char*>(&length), 4);
  shorter.append(reinterpret_cast<const char*>(&length), 4);
  EXPECT_EQ(read_into(cut, shorter), "MAS CORTO QUE SUS CONTADORES");
  std::vector<double> full;
  for (int r = 1; r <= records; ++r) {
    const std::vector<double> f = saved.full(r);
    full.insert(full.end(), f.begin(), f.end());
  }
  std::ostringstream in_full;
  ASSERT_TRUE(write_restart_record(in_full, {{kesp::RestartItem::real64, full.data(), full.size()}}));
  EXPECT_EQ(read_into(earlier, in_full.str()), "OTRO MODELO U OTRA DISPOSICION");
}

TEST_F(Restart, ResumesInsideALoadCase) {
  // Run A (NINCM 1) saves its first increment and stops at the second; run B, the same problem
  // with room for three increments and its first title "START2", goes on from there: its post
  // results and curves are those of one uninterrupted run, its listing A's up to the save, the
  // restart line and the output of increments 2 and 3; the mesh file is A's.
  for (const int isolver : {5, 1}) {
    SCOPED_TRACE(isolver);
    clear_folder();
    ASSERT_EQ(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 3, isolver)), "");
    std::vector<std::string> whole;
    for (const std::string& f : outputs("t")) whole.push_back(slurp(dir_ / f));
    const std::string whole_listing = slurp(dir_ / "t.mec.sal");
    clear_folder();
    EXPECT_NE(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 1, isolver)).find("NUMERO DE INCREMENTOS MAYOR QUE NINCM"),
              std::string::npos);
    const std::string mesh = slurp(dir_ / "t.post.msh"), stopped = slurp(dir_ / "t.mec.sal");
    const std::string record = slurp(dir_ / "t.rst");
    ASSERT_GE(record.size(), 48u);
    const std::size_t saved = static_cast<std::size_t>(int_at(record, 8));
    ASSERT_EQ(run_text("t.dts", yielding_cube("'START2 PRUEBA'", 3, isolver)), "");
    const std::vector<std::string> names = outputs("t");
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == "t.post.msh") {
        EXPECT_EQ(slurp(dir_ / names[i]), mesh);
      } else {
        EXPECT_EQ(slurp(dir_ / names[i]), whole[i]) << names[i];
      }
    }
    const std::string listing = slurp(dir_ / "t.mec.sal");
    ASSERT_GT(listing.size(), saved);
    EXPECT_EQ(listing.substr(0, saved), stopped.substr(0, saved));
    const std::string line = std::string(80, '=') + "\n####---> RESTART   Nro.:    3\n";
    EXPECT_EQ(listing.substr(saved, line.size()), line);
    // The rest is the uninterrupted run's from the same place on, but for the clock lines.
    auto without_clock = [](const std::string& text) {
      std::istringstream in(text);
      std::string out;
      for (std::string l; std::getline(in, l);) {
        if (l.find("TIEMPO") == std::string::npos && l.find("TIME") == std::string::npos) out += l + "\n";
      }
      return out;
    };
    EXPECT_EQ(without_clock(listing.substr(saved + line.size())), without_clock(whole_listing.substr(saved)));
  }
}

TEST_F(Restart, ResumesInsideACardsRepetition) {
  // Four increments of a quarter under cards that serve several increments. The saving run
  // stops after increment 1 (its save) with the card still in force: its problem file ends
  // after the first card (which stops the run naming the missing card), or NINCM stops it.
  // The continued run, on the whole problem file, goes on with that card and ends with the
  // post results and curves of the uninterrupted run.
  struct Case {
    const char* name;
    std::string cards;
    std::size_t saving_cards;  // cards the saving run's problem file keeps; 0: all, NINCM 1
    const char* stop;
  };
  const std::string quarter2 = card(0.25, 1, 2), quarter0 = card(0.25, 1, 0), newton2 = card(0.25, 2, 2);
  const Case cases[] = {
      {"two cards of two, the file ends after the first", quarter2 + quarter2, 1, "FALTAN TARJETAS DE INCREMENTO"},
      {"two cards of two, NINCM 1", quarter2 + quarter2, 0, "NUMERO DE INCREMENTOS MAYOR QUE NINCM"},
      {"one card for every increment, NINCM 1", quarter0, 0, "NUMERO DE INCREMENTOS MAYOR QUE NINCM"},
      // The card in force forms the stiffness at every iteration: the record has no factor.
      {"two Newton cards of two, NINCM 1", newton2 + newton2, 0, "NUMERO DE INCREMENTOS MAYOR QUE NINCM"},
  };
  auto problem = [](const std::string& title, int nincm, const std::string& cards) {
    Model m = Block().model("1 0 1 1 0", nincm);
    m.title1 = title;
    m.materials = composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0);
    m.curves = kCurves;
    m.load_cases = "1\n" + load_case(4, "", pulled_along_x(0.004), cards);
    return m.text();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_folder();
    ASSERT_EQ(run_text("t.dts", problem("'XXXXXX PRUEBA'", 4, c.cards)), "");
    std::vector<std::string> whole;
    for (const std::string& f : outputs("t")) whole.push_back(slurp(dir_ / f));
    clear_folder();
    const std::string saving = c.saving_cards == 0 ? problem("'XXXXXX PRUEBA'", 1, c.cards)
                                                   : problem("'XXXXXX PRUEBA'", 4, c.cards.substr(0, quarter2.size()));
    EXPECT_NE(run_text("t.dts", saving).find(c.stop), std::string::npos);
    ASSERT_EQ(run_text("t.dts", problem("'START2 PRUEBA'", 4, c.cards)), "");
    const std::vector<std::string> names = outputs("t");
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] != "t.post.msh") {
        EXPECT_EQ(slurp(dir_ / names[i]), whole[i]) << names[i];
      }
    }
  }
}

TEST_F(Restart, ResumesAnArcLengthPath) {
  // The compressed cube under spherical arc-length control, whose root is the one ahead of the
  // last increment: on the whole increment (KARCL 3), or on the point pairs of problem.arc
  // (KARCL 6), a card for three increments and then a second card with pairs of its own.
  // Stopped after increment 1 and continued, it follows the path of the uninterrupted run.
  struct Case {
    const char* name;
    std::string cards, pairs;
  };
  const Case cases[] = {
      {"whole increment", "6 5000 1.0 1e-8 20 0 0 0 0 2 3 0.03 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n", ""},
      {"point pairs",
       "3 5000 1.0 1e-8 20 0 0 0 0 2 6 0.05 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
       "3 5000 1.0 1e-8 20 0 0 0 0 2 6 0.04 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       "1 2\n3 4\n5 6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto cube = [&c](const std::string& title, int nincm) {
      Model m = compressed_cube(6, c.cards);
      m.title1 = title;
      m.sizes = "8 1 1 1 1 1 " + std::to_string(nincm) + " 0 5 0 0 0 0";
      return m.text();
    };
    clear_folder();
    write("t.arc", c.pairs);
    ASSERT_EQ(run_text("t.dts", cube("'XXXXXX PRUEBA'", 7)), "");
    const std::string whole = slurp(dir_ / "t.AA");
    clear_folder();
    write("t.arc", c.pairs);
    EXPECT_NE(run_text("t.dts", cube("'XXXXXX PRUEBA'", 1)).find("NINCM"), std::string::npos);
    ASSERT_EQ(run_text("t.dts", cube("'START2 PRUEBA'", 7)), "");
    EXPECT_EQ(slurp(dir_ / "t.AA"), whole);
  }
}

TEST_F(Restart, TheSolversFactorIsKeptOnlyWhereTheContinuedRunMayUseIt) {
  // Saved after increment 1 of 3 under the initial stiffness (NALGO 1), the record holds the
  // band solver's factor; saved after the last increment, whose successor forms the matrix
  // anew, it holds an empty store: its record 2 is shorter by the band exactly.
  auto record2_length = [&](int nincm, int increments) {
    clear_folder();
    run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", nincm, 5, increments));
    const std::string record = slurp(dir_ / "t.rst");
    const std::size_t second = static_cast<std::size_t>(int_at(record, 0)) + 8;
    return static_cast<std::size_t>(int_at(record, second));
  };
  const std::size_t inside = record2_length(1, 3);
  const std::size_t band = k_->mat.STIFFG.size();
  ASSERT_GT(band, 0u);
  const std::size_t last = record2_length(1, 1);
  EXPECT_EQ(inside - last, 8 * band);
}

TEST_F(Restart, ReadErrorsAfterARestoreNameTheirRecord) {
  // The continued run reads on from the saved position: an unreadable next card is named by its
  // record number in the whole problem file.
  EXPECT_NE(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 1, 5)).find("NINCM"), std::string::npos);
  std::string text = yielding_cube("'START2 PRUEBA'", 3, 5);
  const std::string third = card(1.0 / 3, 1);
  const std::size_t second_card = text.find(third, text.find(third) + 1);
  text.replace(second_card, 1, "x");
  const std::string expected =
      "RECORD " + std::to_string(std::count(text.begin(), text.begin() + static_cast<long>(second_card), '\n') + 1) + ":";
  const std::string stop = run_text("t.dts", text);
  EXPECT_NE(stop.find(" ERROR READING 't.dts', " + expected), std::string::npos) << stop;
}

TEST_F(Restart, PositionsPastTheRecordsRangeSkipTheSave) {
  // A listing already longer than 2147483647 bytes (a sparse file here) cannot be positioned by
  // the record: no record is written, and the listing and the log say so.
  std::ofstream(dir_ / "t.mec.sal").close();
  fs::resize_file(dir_ / "t.mec.sal", std::uintmax_t(1) << 31);
  ASSERT_EQ(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 3, 5)), "");
  EXPECT_FALSE(fs::exists(dir_ / "t.rst"));
  const std::string warning = " *** WARNING: RESTART RECORD NOT SAVED: A FILE IS LONGER THAN 2147483647 BYTES";
  std::ifstream listing(dir_ / "t.mec.sal", std::ios::binary);
  listing.seekg(std::streamoff(1) << 31);
  const std::string tail(std::istreambuf_iterator<char>(listing), {});
  EXPECT_NE(tail.find(warning), std::string::npos);
  EXPECT_NE(slurp(dir_ / "t.mec.log").find(warning), std::string::npos);
  fs::remove(dir_ / "t.mec.sal");
}

TEST_F(Restart, RecordOfTheSavedIncrement) {
  // Record 1 of a save with two curves: ten integers framed by 40; the positions are where the
  // problem file stood (at the second increment card) and the lengths the files had. A save
  // after the last increment of the last load case restarts to the restart line alone.
  const std::string problem = yielding_cube("'XXXXXX PRUEBA'", 1, 5);
  EXPECT_NE(run_text("t.dts", problem).find("NUMERO DE INCREMENTOS MAYOR QUE NINCM"), std::string::npos);
  const std::string record = slurp(dir_ / "t.rst");
  ASSERT_GE(record.size(), 48u);
  EXPECT_EQ(int_at(record, 0), 40);
  EXPECT_EQ(int_at(record, 44), 40);
  const std::string third = card(1.0 / 3, 1);
  const std::size_t second_card = problem.find(third, problem.find(third) + 1);
  EXPECT_EQ(int_at(record, 4), static_cast<std::int32_t>(second_card));
  EXPECT_EQ(int_at(record, 12), static_cast<std::int32_t>(fs::file_size(dir_ / "t.post.res")));
  EXPECT_EQ(int_at(record, 24), static_cast<std::int32_t>(fs::file_size(dir_ / "t.AA")));
  EXPECT_EQ(int_at(record, 28), static_cast<std::int32_t>(fs::file_size(dir_ / "t.AB")));
  EXPECT_EQ(int_at(record, 32), static_cast<std::int32_t>(fs::file_size(dir_ / "t.AC")));

  clear_folder();
  ASSERT_EQ(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 3, 5)), "");
  const std::string results = slurp(dir_ / "t.post.res"), curve = slurp(dir_ / "t.AA");
  ASSERT_EQ(run_text("t.dts", yielding_cube("'START2 PRUEBA'", 3, 5)), "");
  EXPECT_EQ(slurp(dir_ / "t.post.res"), results);
  EXPECT_EQ(slurp(dir_ / "t.AA"), curve);
  const std::string listing = slurp(dir_ / "t.mec.sal");
  const std::string line = std::string(80, '=') + "\n####---> RESTART   Nro.:    3\n";
  ASSERT_GE(listing.size(), line.size());
  EXPECT_EQ(listing.substr(listing.size() - line.size()), line);
}

TEST_F(Restart, TheChecksumClosesTheRecord) {
  // The record ends with "CHKSUM" and the crc32 of every byte before it, framed by 10.
  ASSERT_EQ(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 3, 5)), "");
  const std::string results = slurp(dir_ / "t.post.res"), curve = slurp(dir_ / "t.AA");
  clear_folder();
  EXPECT_NE(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 1, 5)).find("NINCM"), std::string::npos);
  const std::string record = slurp(dir_ / "t.rst");
  ASSERT_GT(record.size(), 18u);
  const std::string tail = record.substr(record.size() - 18);
  EXPECT_EQ(int_at(tail, 0), 10);
  EXPECT_EQ(tail.substr(4, 6), "CHKSUM");
  EXPECT_EQ(int_at(tail, 14), 10);
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(record.data()), record.size() - 18));
  EXPECT_EQ(static_cast<std::uint32_t>(int_at(tail, 10)), crc);
  ASSERT_EQ(run_text("t.dts", yielding_cube("'START2 PRUEBA'", 3, 5)), "");
  EXPECT_EQ(slurp(dir_ / "t.post.res"), results);
  EXPECT_EQ(slurp(dir_ / "t.AA"), curve);
}

TEST_F(Restart, ResumesWithTheNextLoadCase) {
  // A save after the last increment of the first load case: the run that read no further stops
  // there; the continued run reads the second load case from the saved position on and ends as
  // the uninterrupted run did.
  Model m = Block().model("1 0 1 1 0", 3);
  m.title1 = "'XXXXXX PRUEBA'";
  m.materials = composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0);
  m.curves = kCurves;
  const std::string first = load_case(1, "", pulled_along_x(0.002), card(1.0, 1));
  m.load_cases = "2\n" + first + load_case(2, "", pulled_along_x(0.004), card(0.5, 1) + card(0.5, 1));
  const std::string whole = m.text();
  ASSERT_EQ(run_text("t.dts", whole), "");
  std::vector<std::string> kept;
  for (const std::string& f : outputs("t")) kept.push_back(slurp(dir_ / f));
  clear_folder();
  const std::string cut = whole.substr(0, whole.find(first) + first.size());
  EXPECT_NE(run_text("t.dts", cut), "");
  std::string continued = whole;
  continued.replace(continued.find("XXXXXX"), 6, "START2");
  ASSERT_EQ(run_text("t.dts", continued), "");
  const std::vector<std::string> names = outputs("t");
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(slurp(dir_ / names[i]), kept[i]) << names[i];
}

TEST_F(Restart, UnusableRecordsAreRefusedBeforeAnythingIsTouched) {
  // Each refusal stops naming the record file (or the problem or output file) and what is
  // wrong, before the run writes anything: every file of the folder keeps its bytes, none is
  // made, the reason is on the console. Refused: a record damaged, cut or without its checksum
  // or identity, one of another model (even when its stores have the same lengths), one of an
  // edited model, one whose problem file was edited before the saved position (a longer title
  // included), and output files shorter than at the save.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* what;
    // The continued problem file from the saving run's (the first title made "START2" and
    // NINCM raised already).
    std::function<void(std::string&)> edit = nullptr;
  };
  // Cuts a file to 10 bytes short of its length saved at `offset` of the record.
  auto cut = [&](const char* name, std::size_t offset) {
    const std::int32_t saved = int_at(slurp(dir_ / "t.rst"), offset);
    ASSERT_GT(saved, 10);
    fs::resize_file(dir_ / name, static_cast<std::uintmax_t>(saved - 10));
  };
  auto replace = [](std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  // The record without its last `drop` bytes before the checksum, closed by a checksum of its own.
  auto rechecked = [](std::string record, std::size_t drop) {
    record.resize(record.size() - 18 - drop);
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(record.data()), record.size()));
    const std::int32_t words[2] = {10, static_cast<std::int32_t>(crc)};
    record.append(reinterpret_cast<const char*>(&words[0]), 4);
    record += "CHKSUM";
    record.append(reinterpret_cast<const char*>(&words[1]), 4);
    record.append(reinterpret_cast<const char*>(&words[0]), 4);
    return record;
  };
  const std::string saving = yielding_cube("'XXXXXX PRUEBA'", 1, 5);
  auto save_a = [&] { EXPECT_NE(run_text("t.dts", saving).find("NINCM"), std::string::npos); };
  const std::vector<Case> cases = {
      {"no record", [&] { save_a(); fs::remove(dir_ / "t.rst"); }, "*** t.rst: NO EXISTE"},
      {"cut inside record 2",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.rst", 48 + 200);
       },
       "*** t.rst, REGISTRO 2: CORTADO"},
      {"another model",
       [&] {
         Block column;
         column.nz = 2;
         Model m = column.model("1 0 1 1 0", 1);
         m.title1 = "'XXXXXX PRUEBA'";
         m.materials = composite_material(1, "2 2 1 2 3 1", 200000.0, 0.3, 250.0, "0 0 0", 2000.0);
         m.curves = kCurves;
         const std::string cards = card(0.5, 1) + card(0.5, 1);
         m.load_cases = "1\n" + load_case(2, "", pulled_along_x(0.004), cards);
         EXPECT_NE(run_text("t.dts", m.text()).find("NINCM"), std::string::npos);
       },
       "*** t.rst: OTRO MODELO: NPOIN 8, AL GUARDAR 12",
       [&](std::string& text) { text = yielding_cube("'START2 PRUEBA'", 3, 5); }},
      {"a record of a 2D problem",
       [&] {
         // Its problem file longer than the cube's, so that the class is named before the
         // problem file shorter than at the save.
         std::ifstream plate(std::string(KESP_TEST_DATA) + "/plate2d.dts", std::ios::binary);
         std::string text(std::istreambuf_iterator<char>(plate), {});
         replace(text, "'PLACA CON UN CUADRILATERO Y UN TRIANGULO'", "'PLACA" + std::string(4000, ' ') + "'");
         ASSERT_EQ(run_text("t.dts", text), "");
         ASSERT_TRUE(fs::exists(dir_ / "t.rst"));
         write("t.dts", saving);
       },
       "*** t.rst: OTRO MODELO: CLASE MEC3D, AL GUARDAR MEC2D"},
      {"another model of the same lengths: finite strains",
       [&] { save_a(); }, "*** t.rst: OTRO MODELO: LARGE 1, AL GUARDAR 0",
       [&](std::string& text) { replace(text, "\n1 0 1 1 0\n", "\n1 1 1 1 0\n"); }},
      {"an edited model: a node moved", [&] { save_a(); }, "*** t.rst: OTRO MODELO: NUDOS DISTINTOS",
       [&](std::string& text) { replace(text, "\n8 1 1 1\n", "\n8 1 1 1.25\n"); }},
      {"an edited model: another yield stress", [&] { save_a(); },
       "*** t.rst: OTRO MODELO: MATERIALES DISTINTOS", [&](std::string& text) { replace(text, " 250 ", " 260 "); }},
      {"the first increment card edited", [&] { save_a(); }, "*** t.dts: EDITADO ANTES DEL BYTE GUARDADO",
       [&](std::string& text) { replace(text, " 1e-8 30 ", " 1e-7 30 "); }},
      {"a first title two characters longer", [&] { save_a(); }, "*** t.dts: CABECERA HASTA EL BYTE",
       [&](std::string& text) { replace(text, "'START2 PRUEBA'", "'START2 PRUEBA 2'"); }},
      {"the pairs file edited before its saved position",
       [&] {
         write("t.arc", "1 2\n3 4\n5 6\n");
         Model m = compressed_cube(6,
                                   "3 5000 1.0 1e-8 20 0 0 0 0 2 6 0.05 2 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                                   "3 5000 1.0 1e-8 20 0 0 0 0 2 6 0.04 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
         m.title1 = "'XXXXXX PRUEBA'";
         m.sizes = "8 1 1 1 1 1 1 0 5 0 0 0 0";
         EXPECT_NE(run_text("t.dts", m.text()).find("NINCM"), std::string::npos);
       },
       "*** t.arc: EDITADO ANTES DEL BYTE GUARDADO 8", [&](std::string&) { write("t.arc", "1 2\n3 5\n5 6\n"); }},
      {"curve file cut",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.AB", fs::file_size(dir_ / "t.AB") - 10);
       },
       "*** t.AB MAS CORTO QUE AL GUARDAR"},
      {"a double changed inside record 2",
       [&] {
         save_a();
         std::string record = slurp(dir_ / "t.rst");
         record[48 + 4 + 44 + 8 * 100 + 3] ^= 0x10;
         write("t.rst", record);
       },
       "*** t.rst: SUMA DE CONTROL ERRONEA"},
      {"bytes after the checksum",
       [&] {
         save_a();
         std::ofstream(dir_ / "t.rst", std::ios::binary | std::ios::app) << "more";
       },
       "*** t.rst: DATOS TRAS LA SUMA DE CONTROL"},
      {"no checksum",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.rst", fs::file_size(dir_ / "t.rst") - 18);
       },
       "*** t.rst: SIN SUMA DE CONTROL"},
      {"bytes in place of the checksum",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.rst", fs::file_size(dir_ / "t.rst") - 18);
         std::ofstream(dir_ / "t.rst", std::ios::binary | std::ios::app) << std::string(18, '\0');
       },
       "*** t.rst: DATOS EN LUGAR DE LA SUMA DE CONTROL"},
      {"no identity of the model (a record of an earlier build)",
       [&] {
         save_a();
         const std::string record = slurp(dir_ / "t.rst");
         const std::size_t identity = static_cast<std::size_t>(int_at(record, record.size() - 22)) + 8;
         write("t.rst", rechecked(record, identity));
       },
       "*** t.rst: SIN IDENTIDAD DEL MODELO"},
      {"mesh cut",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.post.msh", 0);
       },
       "*** t.post.msh MAS CORTO QUE AL GUARDAR ("},
      {"listing cut",
       [&] {
         save_a();
         cut("t.mec.sal", 8);
       },
       "*** t.mec.sal MAS CORTO QUE AL GUARDAR"},
      {"log cut",
       [&] {
         save_a();
         cut("t.mec.log", 16);
       },
       "*** t.mec.log MAS CORTO QUE AL GUARDAR"},
      {"dynamic load case",
       [&] {
         Model m = Block().model("1 0 1 1 0", 1);
         m.title1 = "'XXXXXX PRUEBA'";
         m.materials = composite_material(1, "2 2 0 1 1 1", 200000.0, 0.3);
         m.curves = kCurves;
         std::string fix;
         for (int n = 1; n <= 4; ++n) fix += std::to_string(n) + " 111 0 0 0\n";
         m.load_cases = "1\nSUDDEN LOAD\n1 1\n0 3 1 0 0 1 1\n8\n0 0 -100\nEND OF LOADS\n4 0\n" + fix + "0\n0\n" +
                        increment_card(1, 1.0, 10, 2, 1.0e-6, 0, 0, 1.0e-7);
         write("t.din", "0 1.0e-7 1 3 1 0 0 0.25 0.5 0 0 0 0 1 0\n1.0 0 1\n");
         EXPECT_NE(run_text("t.dts", m.text()).find("NINCM"), std::string::npos);
       },
       "*** t.rst, REGISTRO 2: DENTRO DE UN CASO DINAMICO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_folder();
    c.prepare();
    std::string text = slurp(dir_ / "t.dts");
    text.replace(text.find("XXXXXX"), 6, "START2");
    text.replace(text.find(" 1 0 5 0 0 0 0"), 2, " 3");
    if (c.edit) c.edit(text);
    write("t.dts", text);
    const std::map<std::string, std::string> before = folder_files();
    EXPECT_EQ(run_closed("t.dts"), "STOP: ** REGISTRO DE REINICIO NO UTILIZABLE **");
    expect_refused_restart(before, c.what);
  }
}

TEST_F(Restart, AHeadTheInputRefusesLeavesEveryFileAsItWas) {
  // A continued problem file whose switches' record cannot be read, or holds a switch out of its
  // values, stops at that record before the restore: every file keeps its bytes, none is made.
  const struct {
    const char* switches;
    const char* what;
  } cases[] = {
      {"1.5 0 1 1 0", "RECORD 2: '1.5' is not an integer"},
      {"1 0 1 1 7", "ISIME 7 FUERA DE 0..1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    clear_folder();
    EXPECT_NE(run_text("t.dts", yielding_cube("'XXXXXX PRUEBA'", 1, 5)).find("NINCM"), std::string::npos);
    std::string text = yielding_cube("'START2 PRUEBA'", 3, 5);
    text.replace(text.find("\n1 0 1 1 0\n") + 1, 9, c.switches);
    write("t.dts", text);
    const std::map<std::string, std::string> before = folder_files();
    EXPECT_NE(run_closed("t.dts"), "");
    expect_refused_restart(before, c.what);
  }
}

TEST_F(Restart, ProblemsOfOneFolderKeepTheirOwnRecords) {
  // P saves and stops, Q runs and saves in the same folder, P goes on from its own state to
  // the results of its uninterrupted run.
  ASSERT_EQ(run_text("p.dts", yielding_cube("'XXXXXX PRUEBA'", 3, 5)), "");
  const std::string results = slurp(dir_ / "p.post.res"), curve = slurp(dir_ / "p.AA");
  clear_folder();
  EXPECT_NE(run_text("p.dts", yielding_cube("'XXXXXX PRUEBA'", 1, 5)).find("NINCM"), std::string::npos);
  std::string other = yielding_cube("'OTRO PROBLEMA'", 3, 5);
  other.replace(other.find("2 111 0.004"), 11, "2 111 0.001");
  ASSERT_EQ(run_text("q.dts", other), "");
  ASSERT_TRUE(fs::exists(dir_ / "q.rst"));
  ASSERT_EQ(run_text("p.dts", yielding_cube("'START2 PRUEBA'", 3, 5)), "");
  EXPECT_EQ(slurp(dir_ / "p.post.res"), results);
  EXPECT_EQ(slurp(dir_ / "p.AA"), curve);
}

}  // namespace kesp::test::restart_test
