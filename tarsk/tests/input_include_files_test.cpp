#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "input/include_files.hpp"
#include "input/old_files.hpp"
#include "input_fixture.hpp"

namespace tarsk::input_include_files_test {
namespace {

using test::ReaderFixture;
using test::stop_message;
using test::TempDir;

TEST(IncludeFiles, ExpansionInPlace) {
  struct Case {
    const char* title;
    std::map<std::string, std::string> files;  // run.dat is the data file
    std::string copy;
  };
  const std::string long_title = "TITLE " + std::string(93, 'x') + "Z";  // 100 characters
  const std::string full = "N 1 " + std::string(84, ' ');                  // data up to column 88
  const std::vector<Case> cases = {
      {"include in place", {{"run.dat", "TITLE t\n@mesh.inc\nEND_STRATEGY\n"}, {"mesh.inc", "N 1\nN 2\n"}},
       "TITLE t\nN 1\nN 2\nEND_STRATEGY\n"},
      {"nested includes", {{"run.dat", "@a.inc\nEND\n"}, {"a.inc", "A\n@b.inc\nA2\n"}, {"b.inc", "B\n"}},
       "A \nB \nA2\nEND\n"},
      {"text after the name ignored", {{"run.dat", "@mesh.inc  ! nodes\n"}, {"mesh.inc", "N 1\n"}}, "N 1\n"},
      {"same file twice is no cycle", {{"run.dat", "@m.inc\n@m.inc\n"}, {"m.inc", "M1\n"}}, "M1\nM1\n"},
      {"long title cut to 89", {{"run.dat", long_title + "\n"}}, long_title.substr(0, 89) + "\n"},
      {"blanks and comments past column 88",
       {{"run.dat", full + "   \n" + full + "  $ note\n" + full + "! note\nN 2 $ a long comment" +
                        std::string(80, 'c') + "\n"}},
       "N 1\nN 1\n" + full + "!\nN 2 $ a long comment" + std::string(69, 'c') + "\n"},
      {"blank record kept, trailing blanks dropped, CRLF", {{"run.dat", "A = 1   \r\n\r\n   \nB\n"}},
       "A = 1\n  \n  \nB \n"},
      {"empty data file", {{"run.dat", ""}}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    TempDir d;
    for (const auto& [name, text] : k.files) d.write(name, text);
    ReaderFixture f;
    std::ostringstream copy;
    GENFIL(f.c, d.dir / "run.dat", copy, d.prefix());
    EXPECT_EQ(copy.str(), k.copy);
  }
}

TEST(IncludeFiles, MissingIncludeAndCyclesStop) {
  struct Case {
    const char* title;
    std::map<std::string, std::string> files;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", {{"run.dat", "A\n@none.inc\n"}}, "RANDWR: CANNOT OPEN INCLUDE FILE: none.inc"},
      {"no name", {{"run.dat", "@ x\n"}}, "RANDWR: INCLUDE RECORD WITHOUT A FILE NAME"},
      {"self", {{"run.dat", "@a.inc\n"}, {"a.inc", "@a.inc\n"}}, "RANDWR: INCLUDE CYCLE, FILE INCLUDES ITSELF: a.inc"},
      {"indirect", {{"run.dat", "@a.inc\n"}, {"a.inc", "@b.inc\n"}, {"b.inc", "@./a.inc\n"}},
       "RANDWR: INCLUDE CYCLE, FILE INCLUDES ITSELF: ./a.inc"},
      {"data file", {{"run.dat", "@a.inc\n"}, {"a.inc", "@run.dat\n"}},
       "RANDWR: INCLUDE CYCLE, FILE INCLUDES ITSELF: run.dat"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    TempDir d;
    for (const auto& [name, text] : k.files) d.write(name, text);
    ReaderFixture f;
    std::ostringstream copy;
    EXPECT_EQ(stop_message([&] { GENFIL(f.c, d.dir / "run.dat", copy, d.prefix()); }), k.message);
    EXPECT_NE(f.log.str().find("LAST CARD READ : \n@"), std::string::npos);
  }
}

// The readers see 88 characters of a record: values past them would be dropped without a word.
TEST(IncludeFiles, DataPastColumn88Stops) {
  const std::string values = "1.0, 2.0, 3.0, 4.0" + std::string(70, ' ');  // 88 characters
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"value starting past column 88", values + " 5.0"},
      {"value across column 88", values.substr(0, 86) + "5.0"},
      {"value past blanks only", std::string(88, ' ') + "7"},
  };
  for (const auto& [title, record] : cases) {
    SCOPED_TRACE(title);
    TempDir d;
    d.write("run.dat", "A\n@mesh.inc\n");
    d.write("mesh.inc", record + "\n");
    ReaderFixture f;
    std::ostringstream copy;
    EXPECT_EQ(stop_message([&] { GENFIL(f.c, d.dir / "run.dat", copy, d.prefix()); }),
              "RANDWR: DATA BEYOND COLUMN 88 OF A RECORD");
    const std::string card = record.substr(0, record.find_last_not_of(' ', 87) + 1);  // as logged
    EXPECT_NE(f.log.str().find("LAST CARD READ : \n" + card + "\n"), std::string::npos);
  }
}

TEST(IncludeFiles, Lfile) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"run_s3", 3}, {"run", 3}, {"my_sheet_s12", 8}, {"my_sheet", 2}, {"run   ", 3}, {"", 0}, {"run_s1.003", 3}};
  for (const auto& [name, n] : cases) EXPECT_EQ(LFILE(name), n) << name;
}

TEST(IncludeFiles, WildcardMatch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"run_s1.???", "run_s1.f16", true},   {"run_s1.???", "run_s1.f1", false},
      {"run_s1.???", "run_s1.f16x", false}, {"run*", "run", true},
      {"run_s1-PAIR-*.???", "run_s1-PAIR-1.res", true}, {"run_s1-PAIR-*.???", "run_s1-PAIR-.res", true},
      {"*.post.*", "a.post.res", true},     {"*.post.*", "a.post", false},
      {"RUN*", "run.deb", false},           {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},           {"", "", true}, {"?", "", false},
  };
  for (const Case& k : cases) EXPECT_EQ(wildcard_match(k.pattern, k.name), k.match) << k.pattern << " " << k.name;
}

TEST(IncludeFiles, CopyAndRemoveByPattern) {
  TempDir d;
  const std::string p = d.prefix();
  d.write("a", "A");
  d.write("b", "old");
  EXPECT_EQ(COPY_FILE(p + "a", p + "b"), 0);
  EXPECT_EQ(d.read("b"), "A");
  EXPECT_NE(COPY_FILE(p + "none", p + "c"), 0);
  EXPECT_FALSE(d.exists("c"));
  EXPECT_EQ(IF_EXIST_COPY_FILE(p + "none", p + "c"), 0);
  EXPECT_FALSE(d.exists("c"));
  EXPECT_EQ(IF_EXIST_COPY_FILE(p + "a", p + "c"), 0);
  EXPECT_EQ(d.read("c"), "A");

  d.write("run_s1.001.f17", "");
  d.write("run_s1.0010", "");
  EXPECT_EQ(IF_EXIST_REMOVE_FILE(p + "run_s1.001", p + "run_s1.001*"), 0);  // name absent: nothing
  EXPECT_TRUE(d.exists("run_s1.001.f17"));
  d.write("run_s1.001", "");
  d.write("run_s1.002", "");
  EXPECT_EQ(IF_EXIST_REMOVE_FILE(p + "run_s1.001", p + "run_s1.001*"), 0);
  EXPECT_FALSE(d.exists("run_s1.001"));
  EXPECT_FALSE(d.exists("run_s1.001.f17"));
  EXPECT_FALSE(d.exists("run_s1.0010"));
  EXPECT_TRUE(d.exists("run_s1.002"));
}

struct CleanCase {
  const char* title;
  int task;
  std::string base;
  std::string name;
  std::vector<std::string> deleted, kept;
};

TEST(OldFiles, DeletesResultPatternsOnly) {
  const std::vector<CleanCase> cases = {
      {"new run", 1, "run", "",
       {"run.deb", "run.rsn", "run.rsf", "run_s1.f16", "run_s1.003", "run_s1.003.f16", "run_s1_f.msh",
        "run_s1-PAIR-1.res", "run_s1.003.ctc"},
       {"run_s2.f16", "run.rpt", "run_s1.f16x", "run_s12.f16", "run.dat", "other.deb"}},
      {"further stage", 2, "run_s2", "",
       {"run_s2.p11", "run_s2.002.ctc", "run_s2.002", "run_s2-PAIR-3.res"},
       {"run_s21.f16", "run_s2.f16x", "run_s1.f16", "run_s3.p11"}},
      {"older dump", 3, "run_s1", ".001", {"run_s1.001", "run_s1.001.f17"}, {"run_s1.002", "run_s1.f17"}},
      {"older dump absent", 3, "run_s1", ".001", {}, {"run_s1.001.f17", "run_s1.002"}},
      {"converted results", 0, "run_s1", "",
       {"run_s1.juxarc.1", "run_s1_f.msh", "run_s1.post.res", "run_s1x.post.msh", "run_s1.post"},
       {"run_s1.f17", "run_s1.postx"}},
  };
  for (const CleanCase& k : cases) {
    SCOPED_TRACE(k.title);
    TempDir d;
    for (const auto& n : k.deleted) d.write(n, "x");
    for (const auto& n : k.kept) d.write(n, "x");
    ReaderFixture f;
    f.c.FILE_PREFIX = d.prefix();
    f.c.BASE_NAME = k.base;
    DEL_OLD_FILES(f.c, k.task, k.name);
    for (const auto& n : k.deleted) EXPECT_FALSE(d.exists(n)) << n;
    for (const auto& n : k.kept) EXPECT_TRUE(d.exists(n)) << n;
  }
}

TEST(OldFiles, DataAndIncludeFilesAreNeverDeleted) {
  TempDir d;
  // A data file and include files whose names match result patterns of the run "run".
  d.write("run_s1.dat", "@run_s1.inc\n");
  d.write("run_s1.inc", "@run_s1_f.inc\n");
  d.write("run_s1_f.inc", "N 1\n");
  d.write("run_s1.f16", "x");
  ReaderFixture f;
  f.c.FILE_PREFIX = d.prefix();
  f.c.BASE_NAME = "run";
  f.c.DATA_FILE_NAME = "run_s1.dat";
  DEL_OLD_FILES(f.c, 1);
  EXPECT_TRUE(d.exists("run_s1.dat"));
  EXPECT_TRUE(d.exists("run_s1.inc"));
  EXPECT_TRUE(d.exists("run_s1_f.inc"));
  EXPECT_FALSE(d.exists("run_s1.f16"));
}

TEST(OldFiles, InvalidTaskStops) {
  ReaderFixture f;
  EXPECT_EQ(stop_message([&] { DEL_OLD_FILES(f.c, 4); }), "del_old_files: non valid task, programming error");
}

TEST(OldFiles, RestartListsNameTheLastDump) {
  TempDir d;
  ReaderFixture f;
  f.c.FILE_PREFIX = d.prefix();
  f.c.ROOT_NAME = "run";
  f.c.STAGE_SUFFIX = "_s2";
  f.c.BASE_NAME = "run_s2";
  f.c.RESTART_NAME = "run_s2.005";
  d.write("run.rsf", "run_s1.003\nstale second line\n");
  MANAGE_LAST_FILE_NAMES(f.c, 1);
  EXPECT_EQ(d.read("run_s2.rsf"), "run_s2.005\n");
  EXPECT_EQ(d.read("run.rsf"), "run_s2.005\n");
  f.c.BASE_NAME = "new_s2";
  f.c.RSF_NAME = "run_s2.005";
  MANAGE_LAST_FILE_NAMES(f.c, 2);
  EXPECT_EQ(d.read("new_s2.rsf"), "run_s2.005\n");
  MANAGE_LAST_FILE_NAMES(f.c, 7);  // nothing
}

}  // namespace
}  // namespace tarsk::input_include_files_test
