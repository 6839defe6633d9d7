#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input_fixture.hpp"

namespace tarsk::input_keyword_access_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

ReaderFixture& read(ReaderFixture& f) {
  LISTEN(f.c, "NOECHO");
  return f;
}

TEST(KeywordAccess, MatchesOnSixCharactersOfAnySlot) {
  ReaderFixture f("CURVE_DATA 3, DTSCALE = 0.5, END_STRATEGY");
  read(f);
  struct Case {
    const char* key;
    bool found;
    int pos;
    double value;
  };
  const std::vector<Case> cases = {
      {"CURV", true, 1, 3.0},   {"CURVED", true, 1, 3.0}, {"DTSCAL", true, 2, 0.5},
      {"DTSCALE_X", true, 2, 0.5}, {"ENDSTR", true, 3, 0.0}, {"END", true, 3, 0.0},
      {"NCDLT", false, 3, 0.0}, {"DTSCB", false, 3, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    int pos = -1;
    double value = -1;
    EXPECT_EQ(EXISTS(f.c, k.key, &pos, &value), k.found);
    EXPECT_EQ(pos, k.pos);
    EXPECT_DOUBLE_EQ(value, k.value);
  }
}

TEST(KeywordAccess, GetintAndGetreaValuesAndEchoLines) {
  struct Case {
    std::string data, key, text;
    bool real;
    double deflt, value;
    std::string listing;
  };
  const std::vector<Case> cases = {
      {"NDIME = 3", "NDIME ", "!Number of coordinate Dimension ...", false, 0, 3,
       "         Number of coordinate Dimension ........ NDIME   =            3\n"},
      {"N = 10.7", "N", " Count", false, 0, 10,
       "         Count" + std::string(34, '.') + " N       =           10\n"},
      {"N = -2.5", "N", " -Count", false, 0, -2, ""},
      {"OTHER 1", "NSTEP", " Steps ..............................", false, 25, 25,
       "         Steps ................................. NSTEP   =           25\n"},
      {"OTHER 1", "NSTEP", " -Steps", false, 25, 25, ""},
      {"DTSCALE = 2.5", "DTSCAL", " Time step scale ..................", true, 0, 2.5,
       "         Time step scale ....................... DTSCAL  =     2.5000    \n"},
      {"X 1234.5", "X", " x .................................", true, 0, 1234.5,
       "         x ..................................... X       =     1234.5    \n"},
      {"X 1.0E-6", "X", " x .................................", true, 0, 1.0e-6,
       "         x ..................................... X       =    0.10000E-05\n"},
      {"OTHER", "X", " x .................................", true, 1e-20, 0.0,
       "         x ..................................... X       =    0.00000E+00\n"},
      {"X 1e-20", "X", "!-x", true, 0, 1e-20, ""},
      {"X -123456.", "X", " x .................................", true, 0, -123456.0,
       "         x ..................................... X       =   -0.12346E+06\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data + " / " + k.key);
    ReaderFixture f(k.data);
    read(f);
    if (k.real)
      EXPECT_DOUBLE_EQ(GETREA(f.c, k.key, k.deflt, k.text), k.value);
    else
      EXPECT_EQ(GETINT(f.c, k.key, static_cast<int>(k.deflt), k.text), static_cast<int>(k.value));
    EXPECT_EQ(f.listing.str(), k.listing);
  }
}

TEST(KeywordAccess, MissingCompulsoryValueStops) {
  const std::string lines =
      "\n    *** ERROR: NDIME = Number of coordinate Dimension ...\n"
      "               IS A COMPULSORY PARAMETER. SPECIFY IT !\n";
  struct Case {
    int routine;
    std::string message;
  };
  const std::vector<Case> cases = {
      {0, "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {1, "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {2, "GET_NAME: COMPULSORY PARAM. NOT FOUND"},
      {3, "GETCHAR: COMPULSORY PARAM. NOT FOUND"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.message);
    ReaderFixture f("OTHER 1");
    read(f);
    const char* text = "!Number of coordinate Dimension ...";
    EXPECT_EQ(stop_message([&] {
                switch (k.routine) {
                  case 0: GETINT(f.c, "NDIME ", 0, text); break;
                  case 1: GETREA(f.c, "NDIME ", 0.0, text); break;
                  case 2: GET_NAME(f.c, {.key = "NDIME ", .text = text}); break;
                  default: GETCHAR(f.c, "NDIME ", "", text); break;
                }
              }),
              k.message);
    EXPECT_EQ(f.listing.str(), lines);
    EXPECT_EQ(f.console.str().substr(0, lines.size()), lines);
    EXPECT_NE(f.log.str().find("\n " + k.message + "\n"), std::string::npos);
  }
}

TEST(KeywordAccess, GetNameFromLabelWordNumberOrDefault) {
  struct Case {
    std::string data;
    GetNameArgs args;
    std::string name;
    bool found;
  };
  const std::vector<Case> cases = {
      {"SET_NAME = 'Die 2'", {.key = "SETNAM"}, "Die 2", true},
      {"SET_NAME = die_2", {.key = "SETNAM"}, "DIE2", true},
      {"SET = 7", {.key = "SET", .stype = "SET"}, "SET07", true},
      {"SET = 12", {.key = "SET", .stype = "LOAD"}, "LOAD12", true},
      {"SET = 3", {.key = "SET"}, "03", true},
      {"A 1 NAME", {.key = "NAME"}, "NAME", true},
      {"'Blank holder' KEY", {.pos = 1}, "Blank holder", true},
      {"OTHER 1", {.key = "SETNAM"}, "", false},
      {"OTHER 1", {.key = "SETNAM", .text = " Set ....", .deflt = "DEFAULT"}, "DEFAULT", false},
      {"A 'one' B 'two'", {.key = "B"}, "two", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    read(f);
    bool found = !k.found;
    GetNameArgs a = k.args;
    a.found = &found;
    EXPECT_EQ(GET_NAME(f.c, a), k.name);
    EXPECT_EQ(found, k.found);
  }
}

TEST(KeywordAccess, GetNameEchoAndNegativeNumber) {
  ReaderFixture f("SET_NAME = 'Die 2'\nSET = -3");
  read(f);
  GET_NAME(f.c, {.key = "SETNAM", .text = " Set name"});
  GET_NAME(f.c, {.text = " Set name", .pos = 1});
  EXPECT_EQ(f.listing.str(), "         Set name.... SETNAM = Die 2\n         Set name........... = Die 2\n");
  read(f);
  EXPECT_EQ(stop_message([&] { GET_NAME(f.c, {.key = "SET"}); }), "GET_NAME: A NEGATIVE NUMBER IS NOT A NAME");
  // The most negative int has no positive counterpart: it is refused like any other.
  ReaderFixture g("NAME = 'Die 2', SET = -2147483648");
  read(g);
  EXPECT_EQ(stop_message([&] { GET_NAME(g.c, {.key = "SET"}); }), "GET_NAME: A NEGATIVE NUMBER IS NOT A NAME");
}

TEST(KeywordAccess, GetcharWordOrNumber) {
  struct Case {
    std::string data, result, listing;
  };
  const std::vector<Case> cases = {
      {"TYPE = shell_quad", "SHELLQ", "         -Kind.... TYPE = SHELLQ\n"},
      {"TYPE = 7", "    07", "         -Kind.... TYPE =     07\n"},
      {"OTHER", "DEF   ", "         -Kind.... TYPE = DEF   \n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    read(f);
    EXPECT_EQ(GETCHAR(f.c, "TYPE", "DEF", " -Kind"), k.result);
    EXPECT_EQ(f.listing.str(), k.listing);
  }
}

TEST(KeywordAccess, IntegerValueOutOfRangeStops) {
  ReaderFixture f("N = 1e12");
  read(f);
  EXPECT_EQ(stop_message([&] { GETINT(f.c, "N", 0, "-n"); }), "GETINT: VALUE OUT OF THE INTEGER RANGE");
}

TEST(FreeLists, RdfrinAndRdfrre) {
  struct Case {
    std::string data;
    bool real;
    int nmax;
    std::vector<double> values;
    int nread;
    std::string listing;
    std::string next;  // first word of the command after the list
  };
  const std::vector<Case> cases = {
      {"1 2 3 /\n4 5 ! last\nNEXT", false, 5, {1, 2, 3, 4, 5}, 5, "", "NEXT"},
      {"1 2 3 /\n4 5 ! last\nNEXT", false, 4, {1, 2, 3, 4}, 5,
       "   Warning !!! More INTEGERS than Expected.\n 4 5 ! last\n", "NEXT"},
      {"\n$ skipped\n! skipped too\n  7\\\n/\n8\nNEXT", false, 3, {7, 8, 0}, 2, "", "NEXT"},
      {"1.5 2.5 $ x\nNEXT", true, 2, {1.5, 2.5}, 2, "", "NEXT"},
      {"1.5-3 -2d1 +4.\r\nNEXT", true, 3, {0.0015, -20.0, 4.0}, 3, "", "NEXT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    int nread = -1;
    if (k.real) {
      std::vector<double> a(static_cast<std::size_t>(k.nmax), -9.0);
      RDFRRE(f.c, "TEST", a, nread);
      for (int i = 0; i < k.nmax; ++i) EXPECT_DOUBLE_EQ(a[i], k.values[i]);
    } else {
      std::vector<int> a(static_cast<std::size_t>(k.nmax), -9);
      RDFRIN(f.c, "TEST", a, nread);
      for (int i = 0; i < k.nmax; ++i) EXPECT_EQ(a[i], static_cast<int>(k.values[i]));
    }
    EXPECT_EQ(nread, k.nread);
    EXPECT_EQ(f.listing.str(), k.listing);
    LISTEN(f.c, "NOECHO");
    EXPECT_EQ(f.c.WORDS[1], k.next);
  }
}

TEST(FreeLists, FailuresStop) {
  struct Case {
    std::string data;
    bool real;
    std::string message, listing;
  };
  const std::vector<Case> cases = {
      {"1.5 2.5 ! x", true, "RDFRRE: A REAL NUMBER WAS EXPECTED: !", " TEST\n 1.5 2.5 ! x\n"},
      {"1 2.5", false, "RDFRIN: AN INTEGER WAS EXPECTED: 2.5", " TEST\n 1 2.5\n"},
      {"1 99999999999", false, "RDFRIN: AN INTEGER WAS EXPECTED: 99999999999", " TEST\n 1 99999999999\n"},
      {"1 2 /", false, "RDFRIN: END OF FILE DETECTED", ""},
      {"", true, "RDFRRE: END OF FILE DETECTED", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    ReaderFixture f(k.data);
    int nread = 0;
    std::vector<int> ia(4);
    std::vector<double> ra(4);
    EXPECT_EQ(stop_message([&] {
                if (k.real) RDFRRE(f.c, "TEST", ra, nread);
                else RDFRIN(f.c, "TEST", ia, nread);
              }),
              k.message);
    EXPECT_EQ(f.listing.str(), k.listing);
  }
}

TEST(FreeLists, ProbeStepsBackOverEveryRecordRead) {
  ReaderFixture f("\n$ c\n1 2 /\nWORD 3");
  std::vector<double> a(40);
  int nread = 0;
  bool probe = true;
  RDFRRE(f.c, "P", a, nread, &probe);
  EXPECT_FALSE(probe);
  EXPECT_EQ(f.c.input_pos, 0u);
  EXPECT_TRUE(f.listing.str().empty());
}

TEST(FreeLists, RdfrinTakesAKeptNumbersOnlyCommand) {
  ReaderFixture f("10 20 30\n40");
  read(f);
  f.c.KEEP_COMMAND = true;
  std::vector<int> a(5, -1);
  int nread = 0;
  RDFRIN(f.c, "TEST", a, nread);
  EXPECT_EQ(nread, 3);
  EXPECT_EQ(a, (std::vector<int>{10, 20, 30, 0, 0}));
  EXPECT_FALSE(f.c.KEEP_COMMAND);
  RDFRIN(f.c, "TEST", a, nread);
  EXPECT_EQ(a[0], 40);
}

TEST(FreeLists, RdreqsPrintsElementAndPoint) {
  ReaderFixture f("GAUSS_POINTS\n1 5 9");
  std::vector<int> req;
  RDREQS(f.c, 3, 3, req, 1);
  EXPECT_EQ(req, (std::vector<int>{1, 5, 9}));
  EXPECT_EQ(f.listing.str(),
            "\n\n  REQUESTED GAUSS POINTS FOR OUTPUT\n    ELEMENT      POINT \n\n"
            "         1         1\n\n         2         2\n\n         3         3\n\n");
  ReaderFixture g("OTHER\n1");
  EXPECT_EQ(stop_message([&] { RDREQS(g.c, 3, 1, req, 0); }), "RDREQS: GAUSS_POINTS card expected");
  ReaderFixture big("GAUSS_POINTS\n1 5 9");  // a count that no list in the file can hold
  EXPECT_EQ(stop_message([&] { RDREQS(big.c, 3, 2147483647, req, 0); }),
            "RDREQS: NREQS EXCEEDS THE POINTS THE DATA FILE LISTS");
  // Point numbers at the ends of the int range are listed as read (they are refused later).
  ReaderFixture ends("GAUSS_POINTS\n-2147483648 2147483647");
  RDREQS(ends.c, 4, 2, req, 1);
  EXPECT_NE(ends.listing.str().find("\n-536870911         0\n\n 536870912         3\n"),
            std::string::npos)
      << ends.listing.str();
  ReaderFixture h("");
  RDREQS(h.c, 3, 0, req, 1);  // nothing requested: no card read
  EXPECT_TRUE(h.listing.str().empty());
}

}  // namespace
}  // namespace tarsk::input_keyword_access_test
