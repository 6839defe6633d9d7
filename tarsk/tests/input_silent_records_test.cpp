// Records that used to be read in silence: a decimal comma that split a number in two, a
// command no reader took, numbers no reader read. The first stops the run naming the record
// and the value; the others warn when the next command is read, as a misspelled keyword does.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "input_fixture.hpp"

namespace tarsk::input_silent_records_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

TEST(SilentRecords, ACommaInsideANumberStops) {
  struct Case {
    std::string data;
    std::string message;          // "" when the command is read
    std::vector<double> numbers;  // then PARAM(1..n)
  } cases[] = {
      {"POISS = 0,3", "LISTEN: A COMMA INSIDE THE NUMBER 0,3 (A DECIMAL POINT IS WRITTEN \".\")", {}},
      {"3 1,5 0.0 0.0", "LISTEN: A COMMA INSIDE THE NUMBER 1,5 (A DECIMAL POINT IS WRITTEN \".\")", {}},
      {"A = -12,75 B", "LISTEN: A COMMA INSIDE THE NUMBER -12,75 (A DECIMAL POINT IS WRITTEN \".\")", {}},
      {"YOUNG 2,1E5", "LISTEN: A COMMA INSIDE THE NUMBER 2,1 (A DECIMAL POINT IS WRITTEN \".\")", {}},
      // Commas as separators.
      {"NCDLT,10", "", {10.0}},
      {"1, 5", "", {1.0, 5.0}},
      {"1 ,5", "", {1.0, 5.0}},
      {"1,2,3", "", {1.0, 2.0, 3.0}},
      {"1.5,2", "", {1.5, 2.0}},
      {"7,A", "", {7.0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data + "\n");
    EXPECT_EQ(stop_message([&] { LISTEN(f.c, "TEST"); }), k.message);
    if (!k.message.empty()) {
      EXPECT_NE(f.console.str().find(" LAST RECORD READ: record 1: " + k.data + "\n"), std::string::npos)
          << f.console.str();
      continue;
    }
    for (std::size_t i = 0; i < k.numbers.size(); ++i) EXPECT_EQ(f.c.PARAM.v[i + 1], k.numbers[i]) << i + 1;
  }
}

// What a reader does with the command in hand.
using Reader = std::function<void(C_INPUT&)>;

// A block reader that looks for its keywords and passes anything else over.
void control_like(C_INPUT& c) {
  for (const char* key : {"ENDCON", "CONTRO", "STATIC", "TIME", "OUTPUT"})
    if (EXISTS(c, key) && std::string(key) == "TIME") GETREA(c, "ENDTM", 0.0, " Final Time .......................");
}

// A reader of node cards: a label and three coordinates.
void node_card(C_INPUT& c) {
  for (std::size_t k = 1; k <= 4; ++k) (void)c.PARAM[k];
}

TEST(SilentRecords, ItemsNoReaderReadWarnWhenTheNextCommandIsRead) {
  struct Case {
    std::string data;
    Reader reader;
    std::string warning;  // "" when none
  } cases[] = {
      {"FOO", control_like, " WARNING: the word FOO was not read (record 1); check its spelling\n"},
      {"END", control_like, " WARNING: the word END was not read (record 1); check its spelling\n"},
      {"1.5x", control_like, " WARNING: the word 1.5X was not read (record 1); check its spelling\n"},
      {"12345 7 7 7", control_like, " WARNING: the numbers 12345 7 7 7 were not read (record 1); check the record\n"},
      {"TIME ENDTM=0.002 5", control_like, " WARNING: the number 5 was not read (record 1); check the record\n"},
      {"1 0.0 0.0 0.0 9 1.5E3", node_card,
       " WARNING: the numbers 9 1.5E3 were not read (record 1); check the record\n"},
      // Read in full: nothing to say.
      {"TIME ENDTM=0.002", control_like, ""},
      {"1 0.0 0.0 0.0", node_card, ""},
      {"CONTROL", control_like, ""},
      {"TITLE: a run", [](C_INPUT& c) { first_word_matches(c, "TITLE"); }, ""},
      // A command no reader looked at (records passed over on a resume) is not judged.
      {"FOO 1 2", [](C_INPUT&) {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data + "\nNEXT\n");
    LISTEN(f.c, "TEST");
    k.reader(f.c);
    EXPECT_EQ(f.console.str(), "");
    LISTEN(f.c, "TEST");
    EXPECT_EQ(f.console.str(), k.warning);
    EXPECT_EQ(f.log.str(), k.warning);
  }
  // A command kept for the next reader is judged after the last reader that had it.
  ReaderFixture f("5 0.0 0.0 0.0\nNEXT\n");
  LISTEN(f.c, "TEST");
  control_like(f.c);
  f.c.KEEP_COMMAND = true;
  LISTEN(f.c, "TEST");
  EXPECT_EQ(f.console.str(), "");
  node_card(f.c);
  LISTEN(f.c, "TEST");
  EXPECT_EQ(f.console.str(), "");
}

#ifdef TARSK_EXE

// The bar of the example in a run: what it says about each changed record.
TEST(SilentRecords, RunsSayWhatTheyDidNotRead) {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/driver/bar.dat", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string bar = ss.str();
  struct Case {
    const char* what;
    std::string from, to;
    int status;
    std::vector<std::string> said;
  } cases[] = {
      {"decimal comma of a keyword", "POISS = 0.3", "POISS = 0,3", 1,
       {"LISTEN: A COMMA INSIDE THE NUMBER 0,3", "LAST RECORD READ: bar.dat, line "}},
      {"decimal comma of a data record", "\n    3 1000.0\n", "\n    3 1000,5 0.0 0.0\n", 1,
       {"LISTEN: A COMMA INSIDE THE NUMBER 1000,5"}},
      {"stray records in the control block", "TIME ENDTM=0.002\n", "TIME ENDTM=0.002 5\nFOO\nEND\n1.5x\n12345 7 7 7\n", 0,
       {" WARNING: the number 5 was not read (bar.dat, line 3); check the record\n",
        " WARNING: the word FOO was not read (bar.dat, line 4); check its spelling\n",
        " WARNING: the word END was not read (bar.dat, line 5); check its spelling\n",
        " WARNING: the word 1.5X was not read (bar.dat, line 6); check its spelling\n",
        " WARNING: the numbers 12345 7 7 7 were not read (bar.dat, line 7); check the record\n"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir d;
    d.write("bar.dat", test::replaced_once(bar, k.from, k.to));
    EXPECT_EQ(test::run_tarsk(d, "NEW INP=bar.dat OUT=bar"), k.status);
    const std::string console = d.read("console.txt");
    for (const std::string& s : k.said) EXPECT_NE(console.find(s), std::string::npos) << s << "\n" << console;
    if (k.status == 0) {
      for (const std::string& s : k.said) EXPECT_NE(d.read("bar.deb").find(s), std::string::npos) << s;
    }
  }
  // Every data file of the end-to-end tests is read without a warning.
  for (const char* name : {"driver/bar.dat", "e2e/steel_bars.dat", "lbst/pulled_plate.dat", "e2e/welded_sheets.dat",
                           "solag/oscillator.dat"}) {
    SCOPED_TRACE(name);
    std::ifstream f(std::string(TARSK_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    if (s.str().find('@') != std::string::npos) continue;
    test::TempDir d;
    d.write("run.dat", s.str());
    test::run_tarsk(d, "NEW INP=run.dat OUT=run");
    EXPECT_EQ(d.read("console.txt").find("WARNING: the"), std::string::npos) << d.read("console.txt");
  }
}

#endif

}  // namespace
}  // namespace tarsk::input_silent_records_test
