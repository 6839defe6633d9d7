/*
 * Calls the three stop routines RUNEND, RUNEN2 and RUNEN3 and checks what they leave behind. The
 * fixture gives them a real working copy on disk and string streams for the log, the console and
 * the report. stop_message catches the stop and returns its message, so a test can go on to
 * compare the streams and see that the working copy is gone. Streams that fail, or that are not
 * open yet, are covered too, since the message must still reach the user.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "input_fixture.hpp"

namespace tarsk::input_fatal_stops_test {
namespace {

namespace fs = std::filesystem;
using test::ReaderFixture;
using test::stop_message;

// A fixture whose working copy exists on disk in a fresh folder.
struct StopFixture : ReaderFixture {
  fs::path dir;
  std::ostringstream report;
  StopFixture() {
    // The test's name keeps the folders of different tests apart. Two fixtures alive in one test
    // share a folder, which works because creating an existing folder and removing a missing one
    // are both accepted.
    dir = fs::temp_directory_path() / ("tarsk_stop_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    c.FILE_PREFIX = dir.string() + "/";
    c.WORK_COPY_NAME = "VELDRAN.dat";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a stop deletes it.
    std::ofstream(dir / c.WORK_COPY_NAME) << "NCDLT = 10\n";
    c.report = &report;
  }
  ~StopFixture() { fs::remove_all(dir); }
  bool work_copy_exists() const { return fs::exists(dir / c.WORK_COPY_NAME); }
};

// Five blanks and 34 pairs make 73 characters, the last one a blank that the comparison includes.
const std::string kStars = "     " + [] {
  std::string s;
  for (int i = 0; i < 34; ++i) s += "* ";
  return s;
}();

// The second row has a number before its word: slot 1 prints an empty name with 5, and slot 2
// prints KEY with 0. Numbers are written with a mantissa below one, so 10 becomes
// 0.1000000000E+02.
TEST(FatalStops, RunendWritesTheErrorBlockAndDeletesTheWorkingCopy) {
  struct Case {
    const char* data;
    std::string slots;
  };
  const Case cases[] = {
      {"NCDLT = 10", "     Number of words:  1  Number of pars : 1\n     NCDLT =     0.1000000000E+02\n"},
      {"5 KEY", "     Number of words:  1  Number of pars : 1\n      =     0.5000000000E+01\n     KEY =     0.0000000000E+00\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    StopFixture f;
    open_input_text(f.c, k.data);
    LISTEN(f.c, "NOECHO");
    std::string msg = "LISTEN: END OF FILE DETECTED";
    // Seven blanks are added to the 28 characters of the message; the stop, the log and the
    // console must all show it without them.
    msg.resize(35, ' ');
    EXPECT_EQ(stop_message([&] { RUNEND(f.c, msg); }), "LISTEN: END OF FILE DETECTED");
    EXPECT_EQ(f.log.str(), "\n\n" + kStars + "\n\n" + std::string(25, ' ') +
                               "AN ERROR HAS BEEN DETECTED:\n\n LISTEN: END OF FILE DETECTED\n"
                               "     LAST CARD READ : \n" + std::string(k.data) + "\n\n" + kStars + "\n" + k.slots);
    // The console names the stop and the record being read (the copy's record: no files).
    EXPECT_EQ(f.console.str(), "* * * AN ERROR HAS BEEN DETECTED * * *\n LISTEN: END OF FILE DETECTED\n"
                               " LAST RECORD READ: record 1: " + std::string(k.data) +
                                   "\n* * * See detailes in *.deb file * * *\n");
    EXPECT_FALSE(f.work_copy_exists());
    EXPECT_FALSE(f.c.input_open);
  }
}

TEST(FatalStops, RunendWithoutSlotsAndBeforeTheLogIsOpen) {
  StopFixture f;
  EXPECT_EQ(stop_message([&] { RUNEND(f.c, "X: BAD"); }), "X: BAD");
  EXPECT_NE(f.log.str().find("     Number of words:  0  Number of pars : 0\n"), std::string::npos);
  // 45 is the length of this line with its line end: with no slot filled, the counts close the
  // log.
  EXPECT_EQ(f.log.str().substr(f.log.str().size() - 45), "     Number of words:  0  Number of pars : 0\n");
  // No log yet: the block goes to the console so that the message is not lost.
  StopFixture g;
  g.c.log = nullptr;
  EXPECT_EQ(stop_message([&] { RUNEND(g.c, "X: BAD"); }), "X: BAD");
  EXPECT_NE(g.console.str().find("\n X: BAD\n"), std::string::npos);
  EXPECT_FALSE(g.work_copy_exists());
}

TEST(FatalStops, FailedLogWriteEndsAsDiskFull) {
  StopFixture f;
  // The stream is broken before the stop starts, so RUNEND finds out when it writes its block. The
  // stop then carries "write failed" in place of the caller's message.
  f.log.setstate(std::ios::badbit);
  EXPECT_EQ(stop_message([&] { RUNEND(f.c, "X: BAD"); }), "write failed");
  // The log is lost: the console says why the run stopped, and what it was stopping for.
  EXPECT_NE(f.console.str().find(" X: BAD\n"), std::string::npos) << f.console.str();
  EXPECT_NE(f.console.str().find("  FAILED WRITTING, THE DISK IS POSSIBLY FULL."), std::string::npos);
  // The usual pointer to the log must be missing, because the log holds nothing to look up.
  EXPECT_EQ(f.console.str().find("See detailes"), std::string::npos);
  EXPECT_NE(f.report.str().find("  FAILED WRITTING, THE DISK IS POSSIBLY FULL."), std::string::npos);
  EXPECT_FALSE(f.work_copy_exists());
}

// A unit of the run that cannot be written is named, with the cause, when the caller has
// no message of its own.
TEST(FatalStops, Runen2NamesTheUnitThatFailed) {
  StopFixture f;
  // On Linux every write to /dev/full fails for lack of space, which gives a real disk error under
  // the name of a run file. Cleaning up removes the link and not the device.
  fs::create_symlink("/dev/full", f.dir / "run.rsn");
  f.c.units.open(C_INPUT::LISTING_UNIT, f.dir / "run.rsn", veldran::FileForm::text, veldran::OpenMode::append)
          .out()
      << std::string(100000, 'x');
  EXPECT_EQ(stop_message([&] { RUNEN2(f.c, ""); }),
            "cannot write unit 3 ('" + (f.dir / "run.rsn").string() + "'): No space left on device");
  EXPECT_NE(f.console.str().find("  FAILED WRITTING, THE DISK IS POSSIBLY FULL.\n"), std::string::npos);
  EXPECT_NE(f.console.str().find("run.rsn'): No space left on device\n"), std::string::npos);
}

TEST(FatalStops, Runen2Lines) {
  const std::string block =
      "\n\n  AN ERROR HAS BEEN DETECTED:\n  FAILED WRITTING, THE DISK IS POSSIBLY FULL.\n\n"
      "  PLEASE, CHECK AND FREE DISK SPACE BEFORE CONTINUING.\n\n";
  struct Case {
    const char* message;
    std::string console;
  };
  // The console always gets the block: the log may be the file that failed.
  const Case cases[] = {{"", block}, {"   ", block}, {"WRTPOS: f17  ", block + "WRTPOS: f17\n"}};
  for (const Case& k : cases) {
    StopFixture f;
    stop_message([&] { RUNEN2(f.c, k.message); });
    EXPECT_EQ(f.console.str(), k.console);
    // The log and the report get a line end after the message even when it is blank, while the
    // console gets no line at all for a blank one.
    const std::string tail = block + std::string(rtrim(k.message)) + "\n";
    EXPECT_EQ(f.report.str(), tail);
    EXPECT_EQ(f.log.str(), tail);
    // The stop detaches the log from the run; the text can still be read because the stream
    // belongs to the fixture.
    EXPECT_EQ(f.c.log, nullptr);
    EXPECT_FALSE(f.work_copy_exists());
  }
}

TEST(FatalStops, Runen3WritesErrorLineThenTheTiming) {
  StopFixture f;
  bool copy_gone_at_timing = false;
  // The hook notes whether the working copy still exists when it is called, which proves the
  // order: the copy is deleted first, then the timing is written.
  f.c.fatal_timing_report = [&] {
    copy_gone_at_timing = !f.work_copy_exists();
    *f.c.console << "TIMING\n";
  };
  EXPECT_EQ(stop_message([&] { RUNEN3(f.c, " SRTIND: 2 nodes have the same labl"); }),
            " SRTIND: 2 nodes have the same labl");
  // The message brings its own leading blank, hence the two blanks after "ERROR:". The log has one
  // more blank in front of the word, and no timing.
  EXPECT_EQ(f.console.str(),
            "\n\n* * * AN ERROR HAS BEEN DETECTED * * *\nERROR:  SRTIND: 2 nodes have the same labl\nTIMING\n");
  EXPECT_EQ(f.log.str(), "\n\n* * * AN ERROR HAS BEEN DETECTED * * *\n ERROR:  SRTIND: 2 nodes have the same labl\n");
  EXPECT_TRUE(copy_gone_at_timing);
  EXPECT_EQ(f.c.listing, nullptr);
  EXPECT_EQ(f.c.log, nullptr);
}

}  // namespace
}  // namespace tarsk::input_fatal_stops_test
