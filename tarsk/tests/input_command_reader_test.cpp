/*
 * Feeds short command texts to LISTEN through a ReaderFixture and compares the state it leaves in
 * the fixture's command object: words, numbers, labels and their counts. A call reads on from
 * where the one before it stopped, so a test with several commands depends on the order of its
 * calls. Echo lines are read back from the listing stream, and failures from the message that
 * stop_message returns, together with the log and the console. The end of the file covers UPCASE
 * and RDTITLE, which takes a title from a command or from the strategy type.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input_fixture.hpp"

namespace tarsk::input_command_reader_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// One command and the state expected after it. Words and numbers share one row of slots: "A 1 2 B
// 3" puts A and 1 in slot 1, 2 alone in slot 2, and B with 3 in slot 3.
struct ListenCase {
  std::string data;
  std::map<int, std::string> words;  // every non-blank word by slot
  // A quoted label leaves the negative of its index here, so -2.0 points to the second label of
  // the command.
  std::map<int, double> params;      // every non-zero number by slot
  // nitem counts slots, not words plus numbers: "NCDLT 10" fills one slot, while "5 KEY" fills two
  // because the number comes before any word.
  int nword, npara, nitem;
  std::vector<std::string> labels;
};

// n items, ten to a record, the records joined by continuation marks.
std::string repeat(const std::string& item, int n) {
  std::string s;
  // The last item gets no separator, even when it is the tenth of its record: a closing
  // continuation mark would send the reader on to the end of the file and stop it.
  for (int i = 0; i < n; ++i) s += item + (i + 1 == n ? "" : (i % 10 == 9 ? " /\n" : " "));
  return s;
}

// The rows settle texts that could be read in two ways. "1.5-3" is 1.5e-3, but "E5" is a word
// because it starts with a letter; an underscore is dropped, and "1_000" stays a word. A label is
// cut at 30 characters. A record is cut at column 88: A, 86 blanks and "BC" put B in column 88 and
// C in column 89, so just B is read. A title leaves its length in PARAM[1], here 26.
TEST(Listen, CommandStateOfEachSyntax) {
  const std::vector<ListenCase> cases = {
      {"NCDLT = 10", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"NCDLT 10", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"NCDLT:10", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"NCDLT,10", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"ncdlt\t=\t10", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"NCDLT = 10\r", {{1, "NCDLT"}}, {{1, 10.0}}, 1, 1, 1, {}},
      {"5 KEY", {{2, "KEY"}}, {{1, 5.0}}, 1, 1, 2, {}},
      {"A 1 2 B 3", {{1, "A"}, {3, "B"}}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}, 2, 3, 3, {}},
      {"E5 d2 1.0E5 -2.5d-3", {{1, "E5"}, {2, "D2"}}, {{2, 1.0e5}, {3, -2.5e-3}}, 2, 2, 3, {}},
      {"X 1.5-3 Y +.5 Z 7.", {{1, "X"}, {2, "Y"}, {3, "Z"}}, {{1, 0.0015}, {2, 0.5}, {3, 7.0}}, 3, 3, 3, {}},
      {"X - Y .", {{1, "X"}, {2, "-"}, {3, "Y"}, {4, "."}}, {}, 4, 0, 4, {}},
      {"node_set 1_000", {{1, "NODESET"}, {2, "1000"}}, {}, 2, 0, 2, {}},
      {"SET_NAME 'Blank holder'", {{1, "SETNAME"}}, {{1, -1.0}}, 1, 0, 1, {"Blank holder"}},
      {"NAME 'A'", {{1, "NAME"}}, {{1, -1.0}}, 1, 0, 1, {"A"}},
      {"NAME \"it's\" OTHER 'x'", {{1, "NAME"}, {2, "OTHER"}}, {{1, -1.0}, {2, -2.0}}, 2, 0, 2, {"it's", "x"}},
      {"'Blank holder' KEY", {{1, "KEY"}}, {{1, -1.0}}, 2, 1, 1, {"Blank holder"}},
      {"NAME 'a label longer than thirty characters'", {{1, "NAME"}}, {{1, -1.0}}, 1, 0, 1,
       {"a label longer than thirty cha"}},
      {"THICKNESS = 0.8 [mm]", {{1, "THICKNESS"}}, {{1, 0.8}}, 1, 1, 1, {}},
      {"THICKNESS[mm]=0.8", {{1, "THICKNESS"}}, {{1, 0.8}}, 1, 1, 1, {}},
      {"A = 1 /\nB = 2", {{1, "A"}, {2, "B"}}, {{1, 1.0}, {2, 2.0}}, 2, 2, 2, {}},
      {"A = 1\\\nB = 2", {{1, "A"}, {2, "B"}}, {{1, 1.0}, {2, 2.0}}, 2, 2, 2, {}},
      {"A = 1 ! note", {{1, "A"}}, {{1, 1.0}}, 1, 1, 1, {}},
      {"A = 1 $ note B 2", {{1, "A"}}, {{1, 1.0}}, 1, 1, 1, {}},
      {"! note\n\n$ note\n   \nA = 1", {{1, "A"}}, {{1, 1.0}}, 1, 1, 1, {}},
      {"1.0 2.0 3.0", {}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}, 0, 3, 3, {}},
      {"1.0 2.0 /\n\n3.0 $ more", {}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}, 0, 3, 3, {}},
      {"1.5-3", {}, {{1, 0.0015}}, 0, 1, 1, {}},
      {"1 2 /\nA 3", {{3, "A"}}, {{1, 1.0}, {2, 2.0}, {3, 3.0}}, 1, 3, 3, {}},
      {"ECHO OFF\nA 1", {{1, "A"}}, {{1, 1.0}}, 1, 1, 1, {}},
      {"echo on\nA 1", {{1, "A"}}, {{1, 1.0}}, 1, 1, 1, {}},
      {"ECHO", {{1, "ECHO"}}, {}, 1, 0, 1, {}},
      {"ECHO ON 1", {{1, "ECHO"}, {2, "ON"}}, {{2, 1.0}}, 2, 1, 2, {}},
      {"TITLE  Deep drawing: run 2 / test", {{1, "TITLE"}}, {{1, 26.0}}, 1, 0, 1, {}},
      {"A" + std::string(86, ' ') + "BC", {{1, "A"}, {2, "B"}}, {}, 2, 0, 2, {}},
      {"A 1 " + repeat("W", 59), {}, {{1, 1.0}}, 60, 1, 60, {}},  // words checked below
  };
  for (const ListenCase& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    LISTEN(f.c, "CALLER");
    EXPECT_EQ(f.c.NWORD, k.nword);
    EXPECT_EQ(f.c.NPARA, k.npara);
    EXPECT_EQ(f.c.NITEM, k.nitem);
    // Runs over the whole slot range, so a slot that the row does not list must be blank and zero.
    // The row with 60 words lists none of its words and is left out here; its counts are still
    // compared.
    for (int s = 1; s <= C_INPUT::MAX_SLOTS && k.nword < 60; ++s) {
      auto w = k.words.find(s);
      EXPECT_EQ(f.c.WORDS[s], w == k.words.end() ? "" : w->second) << "slot " << s;
      auto p = k.params.find(s);
      EXPECT_DOUBLE_EQ(f.c.PARAM[s], p == k.params.end() ? 0.0 : p->second) << "slot " << s;
    }
    EXPECT_EQ(f.c.NLABEL, static_cast<int>(k.labels.size()));
    // LABELS counts from 1 and the expected list from 0.
    for (std::size_t i = 0; i < k.labels.size(); ++i) EXPECT_EQ(f.c.LABELS[i + 1], k.labels[i]);
  }
}

// A and 59 times W reach the limit of 60 words exactly; the failure table shows that 61 stop the
// run. The number 1 belongs to A and takes no slot of its own.
TEST(Listen, SixtyWordsFillEverySlot) {
  ReaderFixture f("A 1 " + repeat("W", 59));
  LISTEN(f.c, "CALLER");
  EXPECT_EQ(f.c.NWORD, 60);
  EXPECT_EQ(f.c.WORDS[1], "A");
  EXPECT_EQ(f.c.WORDS[60], "W");
  EXPECT_DOUBLE_EQ(f.c.PARAM[1], 1.0);
}

// Inside a title "/" and "!" are plain text, neither a continuation nor a comment. The second
// LISTEN proves it: NEXT is still there as a command of its own.
TEST(Listen, TitleKeepsTextAndCaseInCard) {
  ReaderFixture f("title  Deep drawing: run 2 / test ! not a comment\nNEXT");
  LISTEN(f.c, "RTITLE");
  EXPECT_EQ(f.c.WORDS[1], "TITLE");
  const std::string text = "Deep drawing: run 2 / test ! not a comment";
  // CARD holds the text without its leading blanks, filled up to 88 characters: 42 of text and 46
  // blanks.
  EXPECT_EQ(f.c.CARD, text + std::string(88 - text.size(), ' '));
  EXPECT_DOUBLE_EQ(f.c.PARAM[1], static_cast<double>(text.size()));
  LISTEN(f.c, "X");
  EXPECT_EQ(f.c.WORDS[1], "NEXT");
}

// A command of numbers alone stores the first 40 and counts the rest: 25 and 20 numbers give a
// count of 45, with PARAM[41] left at zero. Above 60 numbers the reader stops instead of warning.
TEST(Listen, NumbersOnlyBeyondFortyAreCountedNotStored) {
  std::string rec1, rec2;
  for (int i = 1; i <= 25; ++i) rec1 += std::to_string(i) + " ";
  // No blank follows the last number, because the listing is compared with this record's exact
  // text.
  for (int i = 26; i <= 45; ++i) rec2 += std::to_string(i) + (i < 45 ? " " : "");
  ReaderFixture f(rec1 + "/\n" + rec2);
  LISTEN(f.c, "CALLER");
  EXPECT_EQ(f.c.NWORD, 0);
  EXPECT_EQ(f.c.NPARA, 45);
  EXPECT_EQ(f.c.NITEM, 45);
  EXPECT_DOUBLE_EQ(f.c.PARAM[40], 40.0);
  EXPECT_DOUBLE_EQ(f.c.PARAM[41], 0.0);
  // The warning quotes the record that holds the 41st number, which is the second one.
  EXPECT_EQ(f.listing.str(), "   Warning !!! More REALS than Expected.\n " + rec2 + "\n");
}

// KEEP_COMMAND lets a caller hand a command back: the next LISTEN leaves the state as it is,
// clears the flag and reads nothing, so the call after that gets NEXT.
TEST(Listen, KeptCommandIsReturnedUnchangedOnce) {
  ReaderFixture f("SET 'Die 2' A 1\nNEXT 2");
  LISTEN(f.c, "R1");
  f.c.KEEP_COMMAND = true;
  LISTEN(f.c, "R2");
  EXPECT_FALSE(f.c.KEEP_COMMAND);
  EXPECT_EQ(f.c.WORDS[1], "SET");
  EXPECT_EQ(f.c.WORDS[2], "A");
  EXPECT_DOUBLE_EQ(f.c.PARAM[1], -1.0);
  EXPECT_DOUBLE_EQ(f.c.PARAM[2], 1.0);
  EXPECT_EQ(f.c.LABELS[1], "Die 2");
  LISTEN(f.c, "R2");
  EXPECT_EQ(f.c.WORDS[1], "NEXT");
  // The new command is shorter than the last one, so this fails if old words or labels are not
  // cleared.
  EXPECT_EQ(f.c.WORDS[2], "");
  EXPECT_EQ(f.c.LABELS[1], "");
}

// Echo is off until ECHO ON. An echoed record has lost its comment, units and outer blanks, and
// its continuation mark is shown as a backslash even where the data has "/". The caller name
// NOECHO silences even the line for ECHO ON itself.
TEST(Listen, EchoLines) {
  struct Case {
    std::string data, name, listing;
  };
  const std::vector<Case> cases = {
      {"ECHO ON\nA = 1 /\nB = 2", "CONTOL", " LISTEN <-- ECHO ON\n CONTOL <-- A = 1 \\\n CONTOL <-- B = 2\n"},
      {"ECHO ON\n  NAME 'x y'  ! c", "CONTOL", " LISTEN <-- ECHO ON\n CONTOL <-- NAME 'x y'\n"},
      {"ECHO ON\nA = 0.8 [mm]", "CONTOL", " LISTEN <-- ECHO ON\n CONTOL <-- A = 0.8\n"},
      {"ECHO ON\n! comment\n\n$ x\nA 1", "RDCOOR", " LISTEN <-- ECHO ON\n RDCOOR <-- A 1\n"},
      {"ECHO ON\nTITLE My run", "RTITLE", " LISTEN <-- ECHO ON\n LISTEN <-- TITLE My run\n RTITLE <-- My run\n"},
      {"ECHO ON\nECHO OFF\nA 1", "CONTOL", " LISTEN <-- ECHO ON\n LISTEN <-- ECHO OFF\n"},
      {"ECHO OFF\nA 1", "CONTOL", " LISTEN <-- ECHO OFF\n"},
      {"ECHO ON\nA 1", "NOECHO", ""},
      {"1 2 3", "CONTOL", ""},
      {"ECHO ON\n1 2 3", "CONTOL", " LISTEN <-- ECHO ON\n CONTOL <-- 1 2 3\n"},
      {"A 1", "CONTOL", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    LISTEN(f.c, k.name);
    EXPECT_EQ(f.listing.str(), k.listing);
  }
}

// Each limit is passed by one: 61 words, 61 numbers, 8 labels. A label must close with the quote
// that opened it. At the end of the file the message depends on what was read: "A = 1 /" stops in
// LISTEN, "1 2 /" and empty data in RDFRRE.
TEST(Listen, FailuresStopWithTheirMessage) {
  struct Case {
    std::string data, message;
  };
  std::string labels8 = "A";
  for (int i = 0; i < 8; ++i) labels8 += " 'l" + std::to_string(i) + "'";
  const std::vector<Case> cases = {
      {"A = 0.8 [mm", "LISTEN: UNITS MUST END WITH \"]\""},
      {"A 'x", "LISTEN: non paired label chars"},
      {"A 'x\"", "LISTEN: non paired label chars"},
      {"A ''", "LISTEN: a null label is not valid"},
      {repeat("W", 61), "LISTEN: TOO MANY WORDS IN COMMAND"},
      {"A " + repeat("1", 61), "LISTEN: TOO MANY PARAM IN COMMAND"},
      {"TITLE", "LISTEN: BLANK IS ILEGAL HEADER"},
      {"TITLE    ", "LISTEN: BLANK IS ILEGAL HEADER"},
      {"! only a comment", "LISTEN: END OF FILE DETECTED"},
      {"A = 1 /", "LISTEN: END OF FILE DETECTED"},
      {"", "RDFRRE: END OF FILE DETECTED"},
      {"\n$ x\n   ", "RDFRRE: END OF FILE DETECTED"},
      {"1 2 /", "RDFRRE: END OF FILE DETECTED"},
      {repeat("1", 61), "LISTEN: MORE THAN 60 NUMBERS IN ONE COMMAND"},
      {repeat("1", 30) + "/\n" + repeat("2", 31), "LISTEN: MORE THAN 60 NUMBERS IN ONE COMMAND"},
      {labels8, "LISTEN: MORE THAN 7 LABELS IN ONE COMMAND"},
      {"'a' " + repeat("W", 60) + " 'b'", "LISTEN: TOO MANY WORDS IN COMMAND"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    EXPECT_EQ(stop_message([&] { LISTEN(f.c, "CALLER"); }), k.message);
    EXPECT_NE(f.log.str().find("\n " + k.message + "\n"), std::string::npos) << f.log.str();
    // The console names the stop and the record being read, when one was.
    const std::string console = f.console.str();
    // Position 0 means that nothing is written to the console before this block.
    EXPECT_EQ(console.find("* * * AN ERROR HAS BEEN DETECTED * * *\n " + k.message + "\n"), 0u) << console;
    // The record line must appear when there is data and be absent when the data is empty.
    EXPECT_EQ(console.find(" LAST RECORD READ: record ") != std::string::npos, !k.data.empty()) << console;
    // 39 is the length of this closing line with its line end, so nothing may follow it.
    EXPECT_EQ(console.substr(console.size() - 39), "* * * See detailes in *.deb file * * *\n");
  }
}

// The brace comes right after z in ASCII and the accented letter lies outside it, so a range test
// that is too wide would change them.
TEST(Listen, UpcaseChangesOnlyAsciiLetters) {
  std::string w = "abz_AZ-09 é{";
  UPCASE(w);
  EXPECT_EQ(w, "ABZ_AZ-09 é{");
}

// If the next command is not TITLE, RDTITLE keeps it for the following LISTEN and builds a title
// from the strategy type and its two-digit number. EXPLIC has no default, so the title passed in
// stays.
TEST(Rdtitle, TitleOrDefaultByStrategyType) {
  struct Case {
    std::string data, strtyp;
    int nstra;
    std::string title_in, title_out;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"TITLE Blank holder test", "EXPLIC", 1, "old", "Blank holder test", false},
      {"CONTROL", "TRAROT", 3, "old", "POSITIONING (STRATEGY 03)", true},
      {"CONTROL", "IMPLSP", 12, "old", "IMPLICIT SPRINGBACK (STRATEGY 12)", true},
      {"CONTROL", "CUTTIN", 1, "old", "CUTTING (STRATEGY 01)", true},
      {"CONTROL", "EXPLIC", 1, "old", "old", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data + " " + k.strtyp);
    ReaderFixture f(k.data);
    std::string title = k.title_in;
    RDTITLE(f.c, k.strtyp, k.nstra, title);
    EXPECT_EQ(title, k.title_out);
    EXPECT_EQ(f.c.KEEP_COMMAND, k.kept);
  }
  // The listing shows 60 of the 70 characters, after ten blanks.
  ReaderFixture f("TITLE " + std::string(70, 'x'));
  std::string title;
  RDTITLE(f.c, "EXPLIC", 1, title);
  EXPECT_EQ(f.listing.str(), "\n\n" + std::string(10, ' ') + std::string(60, 'x') + "\n\n\n");
}

}  // namespace
}  // namespace tarsk::input_command_reader_test
