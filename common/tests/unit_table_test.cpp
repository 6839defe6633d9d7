/*
 * Exercises a table of numbered file units against real files in a folder that is made anew for
 * each test. A test builds a table on that folder, opens units by number, writes or reads through
 * them, then compares positions, lines or the bytes left on disk. The units buffer their output,
 * so the bytes are compared after a flush, a close, a reopening or the end of the table's scope.
 * Reading and writing share one position per unit, and most tests turn on what moves it or what a
 * write there discards.
 */
#include "veldran/unit_table.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "veldran/edit_format.hpp"

namespace veldran::unit_table_test {
namespace {

namespace fs = std::filesystem;

class UnitTableTest : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so tests running in parallel
  // processes do not share files. The folder is removed first because an interrupted run may have
  // left one under the same name.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veldran-units-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Builds the path only; the file need not exist, which the tests for missing files rely on.
  fs::path file(const std::string& name) const { return dir_ / name; }
  // Reads in binary so that carriage returns and line ends are compared as stored. A file that
  // cannot be opened gives an empty string, not an error.
  static std::string content(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The stream closes on return, so the whole text is in the file before a unit opens it.
  static void put(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
  }

  fs::path dir_;
};

TEST_F(UnitTableTest, TextLinesRewindAndBackspace) {
  UnitTable units(dir_);
  Unit& u = units.open(3, file("run.rsn"), FileForm::text, OpenMode::replace);
  write_edit(u.out(), "'line', I2", 1);
  u.out() << "second\r\n";
  write_edit(u.out(), "'third'");
  EXPECT_EQ(u.position(), 7u + 8 + 6);
  u.rewind();
  std::string line;
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "line 1");
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "second");  // carriage return dropped
  u.backspace();
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "second");
  u.backspace();
  u.backspace();
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "line 1");
  u.backspace();
  u.backspace();  // at the start: stays there
  EXPECT_EQ(u.position(), 0u);
  ASSERT_TRUE(u.read_line(line));
  ASSERT_TRUE(u.read_line(line));
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "third");
  EXPECT_FALSE(u.read_line(line));
  u.backspace();  // after the end of file: back before the last line
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "third");
}

TEST_F(UnitTableTest, LastLineWithoutLineEndAndLongLines) {
  const std::string long_line(10000, 'x');
  // The last line has no line end, yet it must be returned as a full line before the end of file
  // is reported.
  put(file("in.dat"), "a\n" + long_line + "\nlast");
  UnitTable units(dir_);
  Unit& u = units.open(4, file("in.dat"), FileForm::text, OpenMode::must_exist);
  std::string line;
  ASSERT_TRUE(u.read_line(line));
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, long_line);
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "last");
  EXPECT_FALSE(u.read_line(line));
  // After the failed read the first step returns to the start of "last", the second to the start
  // of the 10000-character line.
  u.backspace();
  u.backspace();
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, long_line);
}

TEST_F(UnitTableTest, WritingAfterReadingCutsTheRest) {
  put(file("w.txt"), "a\nb\nc\n");
  UnitTable units(dir_);
  Unit& u = units.open(10, file("w.txt"), FileForm::text, OpenMode::open_or_create);
  std::string line;
  ASSERT_TRUE(u.read_line(line));
  // The read left the position after "a\n", at byte 2. Writing there drops "b" and "c" as well as
  // adding "X".
  u.out() << "X\n";
  u.close();
  EXPECT_EQ(content(file("w.txt")), "a\nX\n");
}

TEST_F(UnitTableTest, OpenModes) {
  put(file("log.deb"), "old\n");
  put(file("rep.rpt"), "old\n");
  {
    // The inner scope destroys the table before the contents are compared, so this also checks
    // that destruction writes out what is buffered.
    UnitTable units(dir_);
    units.open(55, file("log.deb"), FileForm::text, OpenMode::append).out() << "new\n";
    units.open(62, file("rep.rpt"), FileForm::text, OpenMode::replace).out() << "new\n";
    // Append creates a file that does not exist yet.
    units.open(57, file("created.pai"), FileForm::text, OpenMode::append).out() << "c\n";
    try {
      units.open(71, file("absent.exp"), FileForm::record, OpenMode::must_exist);
      ADD_FAILURE() << "opened a missing file";
    } catch (const UnitError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("unit 71"), std::string::npos) << m;
      EXPECT_NE(m.find("absent.exp"), std::string::npos) << m;
    }
    // A failed open must not leave the unit registered as open.
    EXPECT_FALSE(units.is_open(71));
    // Replace creates a file but not the folder above it.
    EXPECT_THROW(units.open(72, dir_ / "no-folder" / "x", FileForm::text, OpenMode::replace), UnitError);
  }
  EXPECT_EQ(content(file("log.deb")), "old\nnew\n");
  EXPECT_EQ(content(file("rep.rpt")), "new\n");
  EXPECT_EQ(content(file("created.pai")), "c\n");
}

TEST_F(UnitTableTest, TemporaryAndRemovedFiles) {
  UnitTable units(dir_);
  // The last argument marks the file as temporary: a plain close deletes it, though it has a name.
  Unit& named = units.open(16, file("run_s1.f16"), FileForm::record, OpenMode::replace, true);
  named.records_out().begin().put_int(1).end();
  EXPECT_TRUE(fs::exists(file("run_s1.f16")));
  // With an empty path the table picks the file itself. Its path is copied before the close so
  // that the deletion can be checked afterwards.
  Unit& scratch = units.open(47, {}, FileForm::record, OpenMode::replace, true);
  fs::path scratch_path = scratch.path();
  scratch.records_out().begin().put_real(2.5).end();
  scratch.rewind();
  RecordReader& r = scratch.records_in();
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_real(), 2.5);
  EXPECT_TRUE(fs::exists(scratch_path));
  units.close(16);
  units.close(47);
  EXPECT_FALSE(fs::exists(file("run_s1.f16")));
  EXPECT_FALSE(fs::exists(scratch_path));

  units.open(2, file("run.tim"), FileForm::text, OpenMode::replace).out() << "t\n";
  // The action given to close decides over the flag from open: here an ordinary file is removed,
  // and below a temporary one is kept.
  units.close(2, CloseAction::remove);
  EXPECT_FALSE(fs::exists(file("run.tim")));
  units.open(20, file("kept.tmp"), FileForm::text, OpenMode::replace, true).out() << "k\n";
  units.close(20, CloseAction::keep);
  EXPECT_TRUE(fs::exists(file("kept.tmp")));
}

TEST_F(UnitTableTest, UnnamedUnitGoesToFortN) {
  {
    UnitTable units(dir_);
    // Looking a unit up with find does not open it, whereas at opens an unknown number on fort.N
    // in the table's folder.
    EXPECT_EQ(units.find(33), nullptr);
    write_edit(units.at(33).out(), "I3", 5);
    EXPECT_TRUE(units.is_open(33));
    EXPECT_EQ(units.at(33).path(), file("fort.33"));
  }
  EXPECT_EQ(content(file("fort.33")), "  5\n");
}

TEST_F(UnitTableTest, ReopeningAUnitClosesItsFile) {
  UnitTable units(dir_);
  units.open(7, file("a.txt"), FileForm::text, OpenMode::replace).out() << "a\n";
  units.open(7, file("b.txt"), FileForm::text, OpenMode::replace).out() << "b\n";
  // The table is still alive here, so it is the second open that must have written out a.txt.
  EXPECT_EQ(content(file("a.txt")), "a\n");  // flushed and closed
  units.close_all();
  EXPECT_EQ(content(file("b.txt")), "b\n");
  EXPECT_FALSE(units.is_open(7));
}

TEST_F(UnitTableTest, TruncateAtASavedPosition) {
  UnitTable units(dir_);
  Unit& u = units.open(4, file("x.post.res"), FileForm::text, OpenMode::append);
  u.out() << "head\n";
  std::uint64_t saved = u.position();
  u.out() << "block 1\nblock 2\n";
  // Cuts the file back to byte 5, after "head\n". The 9 bytes of "block 1b\n" then follow
  // directly, which gives position 14.
  u.truncate(saved);
  u.out() << "block 1b\n";
  u.flush();
  EXPECT_EQ(content(file("x.post.res")), "head\nblock 1b\n");
  EXPECT_EQ(u.position(), 14u);
}

TEST_F(UnitTableTest, ReadingFromASavedPosition) {
  // A text file read on from a byte offset taken earlier, also after reading past it and after
  // writing elsewhere; a write after it cuts the rest. A record file the same, at a record start.
  UnitTable units(dir_);
  put(file("p.dts"), "head\r\ncard 1\ncard 2\n");
  Unit& u = units.open(1, file("p.dts"), FileForm::text, OpenMode::must_exist);
  std::string line;
  ASSERT_TRUE(u.read_line(line));
  const std::uint64_t saved = u.position();
  // The carriage return is missing from the line returned but still counts in the position: 4 + 2
  // = 6.
  EXPECT_EQ(saved, 6u);
  // Runs into the end of file on purpose, so that set_position must also clear that state before
  // the next read.
  while (u.read_line(line)) {
  }
  u.set_position(saved);
  EXPECT_EQ(u.position(), saved);
  ASSERT_TRUE(u.read_line(line));
  EXPECT_EQ(line, "card 1");
  u.set_position(saved);
  u.out() << "card 9\n";
  u.flush();
  EXPECT_EQ(content(file("p.dts")), "head\r\ncard 9\n");

  Unit& r = units.open(7, file("p.rst"), FileForm::record, OpenMode::replace);
  r.records_out().begin().put_int(1).end();
  // Taken between two complete records, so it is the start of the second one.
  const std::uint64_t second = r.position();
  r.records_out().begin().put_int(2).put_real(0.5).end();
  r.set_position(second);
  ASSERT_TRUE(r.records_in().next_record());
  EXPECT_EQ(r.records_in().get_int(), 2);
  EXPECT_EQ(r.records_in().get_real(), 0.5);
  EXPECT_FALSE(r.records_in().next_record());
}

TEST_F(UnitTableTest, RecordUnitBackspaceAndRewind) {
  UnitTable units(dir_);
  Unit& u = units.open(50, file("run_s1.001"), FileForm::record, OpenMode::replace);
  for (int i = 1; i <= 3; ++i) u.records_out().begin().put_int(i).put_real(i * 0.5).end();
  u.backspace();
  // This reference is used again after rewind and backspace, so the unit must keep the same reader
  // through both.
  RecordReader& r = u.records_in();
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 3);
  EXPECT_FALSE(r.next_record());
  u.rewind();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(r.next_record());
  // From after record 3, two steps back lead to the start of record 2.
  u.backspace();
  u.backspace();
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.record_number(), 2);  // messages keep naming the right record
  EXPECT_EQ(r.get_int(), 2);
  u.rewind();
  ASSERT_TRUE(u.records_in().next_record());
  EXPECT_EQ(u.records_in().get_int(), 1);
  EXPECT_EQ(u.records_in().record_number(), 1);
  // Writing now replaces the records after the first.
  u.records_out().begin().put_int(9).end();
  u.rewind();
  int seen = 0;
  while (u.records_in().next_record()) ++seen;
  // The write came after record 1 was read, so it took the place of record 2 and record 3 was cut
  // off: two remain.
  EXPECT_EQ(seen, 2);
}


// Every failure names the unit, the file and the system's cause; writes that fail in a
// buffer show at the next flush, at check_writes and at close, never silently.
TEST_F(UnitTableTest, FailuresNameTheFileAndTheCause) {
  fs::create_directory(file("taken"));
  // On Linux /dev/full opens normally but refuses each write with "No space left on device", which
  // imitates a full disk.
  fs::create_symlink("/dev/full", file("full.sal"));
  // One failure: the name labels the trace, act provokes the error on a fresh table, and message
  // is compared in full, not by parts.
  struct Case {
    const char* name;
    std::function<void(UnitTable&)> act;
    std::string message;
  };
  const std::string block(100000, 'x');  // more than the unit's buffer
  const std::vector<Case> cases = {
      {"folder opened to write", [&](UnitTable& u) { u.open(2, file("taken"), FileForm::text, OpenMode::append); },
       "cannot open unit 2 ('" + file("taken").string() + "'): Is a directory"},
      {"folder opened to read", [&](UnitTable& u) { u.open(1, file("taken"), FileForm::text, OpenMode::must_exist); },
       "cannot open unit 1 ('" + file("taken").string() + "'): Is a directory"},
      {"missing folder", [&](UnitTable& u) { u.open(3, file("none") / "x", FileForm::text, OpenMode::replace); },
       "cannot open unit 3 ('" + (file("none") / "x").string() + "'): No such file or directory"},
      {"full disk at a flush",
       [&](UnitTable& u) {
         // This short line stays in the buffer, so the error appears at the flush, not at the
         // write.
         u.open(8, file("full.sal"), FileForm::text, OpenMode::append).out() << "line\n";
         u.at(8).flush();
       },
       "cannot write unit 8 ('" + file("full.sal").string() + "'): No space left on device"},
      {"full disk seen by the table",
       [&](UnitTable& u) {
         u.open(8, file("full.sal"), FileForm::text, OpenMode::append).out() << block;
         u.at(8).rewind();  // repositioning clears the stream, not the failure
         u.check_writes();
       },
       "cannot write unit 8 ('" + file("full.sal").string() + "'): No space left on device"},
      {"full disk at a close",
       [&](UnitTable& u) {
         u.open(8, file("full.sal"), FileForm::text, OpenMode::append).out() << "line\n";
         u.close(8);
       },
       "cannot write unit 8 ('" + file("full.sal").string() + "'): No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UnitTable units(dir_);
    try {
      c.act(units);
      ADD_FAILURE() << "no error";
    } catch (const UnitError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // The counterpart on a good file: the same large block must raise no error.
  UnitTable units(dir_);
  units.open(9, file("good.txt"), FileForm::text, OpenMode::replace).out() << block;
  EXPECT_NO_THROW(units.check_writes());
  EXPECT_NO_THROW(units.flush_all());
  EXPECT_EQ(units.at(9).write_error(), "");
}

TEST_F(UnitTableTest, AliasReachesTheTargetsFile) {
  {
    UnitTable units(dir_);
    units.open(8, file("run.log"), FileForm::text, OpenMode::replace).out() << "log\n";
    // Unit 26 now writes through unit 8's stream. The single order "log", "side", "end" checked
    // below shows that they share one position.
    units.alias(26, 8);
    EXPECT_TRUE(units.is_open(26));
    units.at(26).out() << "side\n";
    units.close(26);  // leaves the log open
    EXPECT_TRUE(units.is_open(8));
    units.at(8).out() << "end\n";
    // Once the alias is closed the number is free again and gets a file of its own, without
    // touching unit 8.
    units.open(26, file("own.txt"), FileForm::text, OpenMode::replace).out() << "own\n";
  }
  EXPECT_EQ(content(file("run.log")), "log\nside\nend\n");
  EXPECT_EQ(content(file("own.txt")), "own\n");
  // Output through the alias must not have fallen back to the default file for an unopened unit.
  EXPECT_FALSE(fs::exists(file("fort.26")));
}

}  // namespace
}  // namespace veldran::unit_table_test
