// Start-up from the command line and "coman.dat", and the small text routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "input/c_input.hpp"
#include "run/startup.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::start_startup_test {
namespace {

namespace fs = std::filesystem;

// Gives a test its own working directory holding a small model.dat, so that relative names such as
// coman.dat or model.rpt resolve there. Declare it before a Start: the start-up reads and writes
// in the current directory, and locals are destroyed in reverse order, so the Start is gone before
// the directory is removed.
struct Folder {
  fs::path old = fs::current_path();
  fs::path dir;
  Folder() {
    dir = fs::temp_directory_path() /
          (std::string("tarsk_startup_") + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A test looping over cases builds the same path again and again, so whatever a former run
    // left is cleared before the directory is made.
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    std::ofstream("model.dat") << "TITLE start-up test\n"
                                  "CONTROL NDIME=3 NDOFN=3\nTIME ENDTM=0.01\n"
                                  "OUTPUT TOUTD=0.001 TOUTP=0.002\nEND_CONTROL\n";
  }
  ~Folder() {
    // Leave the directory before deleting it; otherwise the process would stand in a removed
    // directory and the next Folder could not read its current path.
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

// A file that cannot be opened gives an empty string, so a search for text in a missing file fails
// as an ordinary expectation.
std::string slurp(const std::string& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs BEGINP inside the test process, with console text captured and a FatalStop turned into
// message. Other exceptions pass through and fail the test.
struct Start {
  std::unique_ptr<Tarsk> t = std::make_unique<Tarsk>();
  std::ostringstream console;
  std::string message;  // of the stop, "" when the start-up went through
  explicit Start(std::vector<std::string> args) {
    // Set before BEGINP, so that the banner and any refusal land in the string.
    t->c_input.console = &console;
    // Puts a program name first, as in argv; the cases then list just the user's arguments.
    args.insert(args.begin(), "tarsk");
    try {
      BEGINP(*t, args);
    } catch (const veldran::FatalStop& e) {
      message = e.what();
      // The tests read "" as success, so a stop without text needs a marker of its own.
      if (message.empty()) message = "(stop)";
    }
  }
};

TEST(StartStartup, SingleDataFileTakesTheDefaults) {
  Folder f;
  Start s({"model.dat"});
  ASSERT_EQ(s.message, "");
  // The strategy code is blank-padded to six characters; comparing with a bare "NEW" would fail.
  EXPECT_EQ(s.t->start.STRATEGY_CODE, "NEW   ");
  EXPECT_EQ(s.t->c_input.BASE_NAME, "model");
  EXPECT_EQ(s.t->c_input.DATA_FILE_NAME, "model.dat");
  EXPECT_EQ(s.t->start.FRQ, 1800);
  EXPECT_EQ(s.t->start.FRS, 1250);
  EXPECT_EQ(s.t->ctrl.MEM, 13000000);
  EXPECT_FALSE(s.t->c_input.CHECK_RUN);
  EXPECT_NE(s.console.str().find("\n" + std::string(35, ' ') + "V E L D R A N \n"), std::string::npos);
  EXPECT_NE(s.console.str().find("*** PLEASE WAIT FOR THE PRELIMINARY CALCULATIONS TO BE COMPLETED ...\n\n"),
            std::string::npos);
  EXPECT_TRUE(fs::exists("model.deb"));
  EXPECT_TRUE(fs::exists("model.rsn"));
  EXPECT_NE(slurp("model.rpt").find("  COMMAND LINE: model.dat \n"), std::string::npos);
}

// A positive FRQ is stored times 60 (5 gives 300), while 0 and -100 stay as given. A small MEM is
// multiplied by 262144 (4 gives 1048576, and 999 is still scaled), while 2000 is taken as it
// stands. Keys work in lower case too, and OUT= replaces the base name taken from the data file.
TEST(StartStartup, KeywordValuesAndConversions) {
  struct Case {
    std::vector<std::string> args;
    // FRQ=40000000 becomes 2400000000, which is beyond a 32-bit int.
    long long frq, mem;
    int frs;
    std::string base;
  };
  const Case cases[] = {
      {{"model.dat", "FRQ=5", "MEM=4", "FRS=10"}, 300, 1048576, 10, "model"},
      {{"frq=0", "inp=model.dat", "mem=2000"}, 0, 2000, 1250, "model"},
      {{"model.dat", "FRQ=-100", "OUT=other", "MEM=999"}, -100, 999LL * 262144, 1250, "other"},
      {{"NEW", "model.dat", "XYZ=5"}, 1800, 13000000, 1250, "model"},
      {{"model.dat", "FRQ=40000000"}, 2400000000LL, 13000000, 1250, "model"},
  };
  for (const auto& cs : cases) {
    // A fresh directory for each case keeps the output of one from being seen by the next.
    Folder f;
    Start s(cs.args);
    ASSERT_EQ(s.message, "") << cs.args[0];
    EXPECT_EQ(s.t->start.FRQ, cs.frq);
    EXPECT_EQ(s.t->ctrl.MEM, cs.mem);
    EXPECT_EQ(s.t->start.FRS, cs.frs);
    EXPECT_EQ(s.t->c_input.BASE_NAME, cs.base);
  }
}

TEST(StartStartup, RunModesAndRestartNames) {
  {
    Folder f;
    Start s({"RES", "model.dat", "RSF=model_s2.007"});
    EXPECT_EQ(s.t->start.STRATEGY_CODE, "RESTAR");
    EXPECT_EQ(s.t->c_input.RSF_NAME, "model_s2.007");
    EXPECT_NE(s.console.str().find("RE-Started at  "), std::string::npos);
  }
  {
    Folder f;
    Start s({"nst", "model.dat", "rsf=x.rsf"});
    EXPECT_EQ(s.t->start.STRATEGY_CODE, "NSTRA0");
  }
  {
    Folder f;
    // LST takes the restart file name from the .rsf file of the base name, here model_s2.005, and
    // the run becomes a restart.
    std::ofstream("model.rsf") << "model_s2.005\n";
    Start s({"lst", "model.dat"});
    EXPECT_EQ(s.t->start.STRATEGY_CODE, "RESTAR");
    EXPECT_EQ(s.t->c_input.RSF_NAME, "model_s2.005");
  }
  {
    Folder f;
    // Without model.rsf, LST falls back to a new start instead of stopping.
    Start s({"lst", "model.dat"});
    EXPECT_EQ(s.t->start.STRATEGY_CODE, "NEW   ");
  }
  {
    Folder f;
    // One argument per line; the blank line and the carriage return must not reach the argument
    // list checked below.
    std::ofstream("coman.dat") << "NEW\n\nmodel.dat\r\nCHK\n";
    Start s({});
    ASSERT_EQ(s.message, "");
    EXPECT_EQ(s.t->start.args, (std::vector<std::string>{"NEW", "model.dat", "CHK"}));
    EXPECT_TRUE(s.t->c_input.CHECK_RUN);
    EXPECT_NE(s.console.str().find("*** CHECKING DATA INPUT FILE FOR FATAL ERRORS. PLEASE WAIT ...\n\n"),
              std::string::npos);
  }
}

// Each case must stop, and its console text must begin as listed. The "_s" check covers a base
// name from OUT= as well as one derived from the data file, and FRS=99999999999 is refused as no
// number because it exceeds the integer range.
TEST(StartStartup, Refusals) {
  const std::string usage_head = " \n The PROGRAM should be executed with the following statement:\n";
  struct Case {
    std::vector<std::string> args;
    std::string console_start;  // expected beginning of the console text
  };
  const Case cases[] = {
      {{}, usage_head},                          // no argument and no coman.dat
      {{"model"}, usage_head},                   // a single argument without ".dat"
      {{"model.dat", "junk"}, usage_head},       // neither mode, keyword nor file name
      {{"RES", "model.dat"}, " ERROR: no restart file name has been given\n" + usage_head},
      {{"CHK", "FRS=5"}, " ERROR: no input file name has been given\n" + usage_head},
      {{"model.dat", "OUT=run_s"},
       " \n\n OUTput base filename must not include substring  _s  please modify\n"
       " (the base name run_s is the one OUT= gives)\n"},
      {{"my_sheet.dat"},
       " \n\n OUTput base filename must not include substring  _s  please modify\n"
       " (the base name my_sheet is the data file's name: OUT=name gives the run another)\n"},
      {{"INP=my_sheet.dat", "NEW"},
       " \n\n OUTput base filename must not include substring  _s  please modify\n"
       " (the base name my_sheet is the data file's name: OUT=name gives the run another)\n"},
      {{"LST", "RES", "model.dat"}, "ERROR: \"RES\" and \"LST\" can't be defined simultaneously.\n"},
      {{"model.dat", "FRS=0"}, " ERROR: the step-line interval must be a positive integer (FRS=0)\n"},
      {{"model.dat", "MEM=-3"}, " ERROR: the MEMory option must be a positive integer (MEM=-3)\n"},
      // A value that is no integer is named as such (the log is not open yet).
      {{"model.dat", "FRQ=4x"}, " ERROR: the value of FRQ= is not a number: \"4x\" (FRQ= takes an integer)\n"},
      {{"model.dat", "frq=abc"}, " ERROR: the value of FRQ= is not a number: \"abc\" (FRQ= takes an integer)\n"},
      {{"model.dat", "MEM=1.5"}, " ERROR: the value of MEM= is not a number: \"1.5\" (MEM= takes an integer)\n"},
      {{"model.dat", "FRS=99999999999"},
       " ERROR: the value of FRS= is not a number: \"99999999999\" (FRS= takes an integer)\n"},
      {{"model.dat", "FRQ=-"}, " ERROR: the value of FRQ= is not a number: \"-\" (FRQ= takes an integer)\n"},
      {{"a.dat", "b.dat", "c.dat", "d.dat", "e.dat", "f.dat", "g.dat", "h.dat", "i.dat", "j.dat"},
       usage_head},
  };
  for (const auto& cs : cases) {
    Folder f;
    Start s(cs.args);
    // back() on an empty vector is undefined, and the first case has no arguments.
    EXPECT_NE(s.message, "") << (cs.args.empty() ? "" : cs.args.back());
    // Compares just the beginning, so text after it may change; output shorter than expected
    // compares unequal.
    EXPECT_EQ(s.console.str().substr(0, cs.console_start.size()), cs.console_start)
        << s.console.str();
    EXPECT_FALSE(fs::exists("VELDRAN.dat"));
  }
}

// An argument of the KEY=value form that names no argument of the program goes on with a
// warning naming it, so that a misspelt key never passes unnoticed; known keys give none.
TEST(StartStartup, UnknownArgumentsWarn) {
  // Ends at the opening quote, so its absence shows that no argument at all was warned about.
  const std::string warning = " WARNING: unknown argument \"";
  struct Case {
    std::vector<std::string> args;
    std::string warned;  // the argument named, "" when none is
  };
  // FRQUENCY=5 shows that a key merely beginning with a known one is not accepted as that key.
  const Case cases[] = {
      {{"model.dat", "BOGUS=1"}, "BOGUS=1"},
      {{"NEW", "INP=model.dat", "FRQUENCY=5"}, "FRQUENCY=5"},
      {{"NEW", "INP=model.dat", "OUT=job", "FRQ=-5", "FRS=10", "MEM=4", "CHK"}, ""},
  };
  for (const auto& cs : cases) {
    SCOPED_TRACE(cs.args.back());
    Folder f;
    Start s(cs.args);
    EXPECT_EQ(s.message, "");
    const std::string con = s.console.str();
    if (cs.warned.empty()) {
      EXPECT_EQ(con.find(warning), std::string::npos) << con;
    } else {
      EXPECT_NE(con.find(warning + cs.warned + "\" is ignored (tarsk --help lists the arguments)\n"),
                std::string::npos)
          << con;
    }
  }
}

TEST(StartStartup, TextRoutines) {
  C_INPUT c;
  std::ostringstream con;
  c.console = &con;
  // Leading blanks and a sign are accepted, and reading ends at the blank after the first number,
  // so "12 34" gives 12.
  EXPECT_EQ(NUMBER(c, "   -42"), -42);
  EXPECT_EQ(NUMBER(c, "+7"), 7);
  EXPECT_EQ(NUMBER(c, "12 34"), 12);
  // Returns the text of the stop, or "" when NUMBER accepts the string.
  auto stop = [&](const char* text) {
    try {
      NUMBER(c, text);
    } catch (const veldran::FatalStop& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(stop("4x"), "String cannot be converted into an integer.");
  EXPECT_EQ(stop("99999999999"), "String cannot be converted into an integer.");
  EXPECT_EQ(stop("   "), "Empty number string.");
  struct Case {
    int n, width;
    const char* text;
  };
  // The width is a minimum that counts the sign: -5 in width 4 gives "-005", while 123 in width 2
  // keeps its three digits.
  const Case cases[] = {{0, 2, "00"}, {123, 2, "123"}, {5, 3, "005"}, {-5, 4, "-005"}, {-12, 0, "-12"}, {7, 0, "7"}};
  for (const auto& cs : cases) EXPECT_EQ(INTTOCH(cs.n, cs.width), cs.text);
  // The string has 6 + 26 + 3 = 35 characters. The short gaps are closed, the text after the long
  // run of blanks is dropped, and blanks restore the length: 3 + 32 = 35.
  std::string t = "a b  c" + std::string(26, ' ') + "xyz";
  REMBLN(t);
  EXPECT_EQ(t, "abc" + std::string(32, ' '));
}

#ifdef TARSK_EXE
// Runs the program through the shell and returns its exit status, or -1 if the shell did not exit
// normally. Both output streams go to out.txt, which the next call overwrites, so read it before
// running again.
int run_program(const std::string& exe, const std::string& args) {
  const int rc = std::system((exe + " " + args + " > out.txt 2>&1").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// TARSK_EXE has to be an absolute path, since Folder changes the working directory before the
// program is started or linked.
TEST(StartProgram, ExitStatusFilesAndBanner) {
  Folder f;
  EXPECT_EQ(run_program(TARSK_EXE, ""), 1);
  // Position 0 means that nothing is printed ahead of the usage text.
  EXPECT_EQ(slurp("out.txt").find(" \n The PROGRAM should be executed"), 0u);
  EXPECT_EQ(run_program(TARSK_EXE, "model.dat OUT=run_s"), 1);
  EXPECT_NE(slurp("out.txt").find("must not include substring  _s"), std::string::npos);

  // The run reads its title and control block, then stops at the end of the file, where
  // the geometry should come.
  EXPECT_EQ(run_program(TARSK_EXE, "model.dat"), 1);
  const std::string out = slurp("out.txt");
  EXPECT_NE(out.find(std::string(35, ' ') + "V E L D R A N \n"), std::string::npos);
  EXPECT_NE(out.find("* * * AN ERROR HAS BEEN DETECTED * * *"), std::string::npos);
  EXPECT_TRUE(fs::exists("model.rpt"));
  EXPECT_NE(slurp("model.rsn").find("start-up test"), std::string::npos);
  EXPECT_FALSE(fs::exists("VELDRAN.dat"));

  // A check run from coman.dat leaves no report and no timing table.
  fs::remove("model.rpt");
  // Clears what the earlier run may have left, so the absence checks below speak for the check run
  // alone; removing a missing file is no error.
  fs::remove("model_s1.tim");
  std::ofstream("coman.dat") << "NEW\n\nmodel.dat\nCHK\n";
  EXPECT_EQ(run_program(TARSK_EXE, ""), 1);
  EXPECT_NE(slurp("out.txt").find("*** CHECKING DATA INPUT FILE FOR FATAL ERRORS."), std::string::npos);
  EXPECT_FALSE(fs::exists("model.rpt"));
  EXPECT_FALSE(fs::exists("model_s1.tim"));

  // Started under a name holding QUENDAR, the banner shows that word.
  fs::create_symlink(TARSK_EXE, "my_quendar");
  // The link changes the name the program is started under, and the lower-case spelling shows that
  // the match ignores case.
  EXPECT_EQ(run_program("./my_quendar", "model.dat"), 1);
  EXPECT_NE(slurp("out.txt").find(std::string(33, ' ') + "Q u e n d a r \n"), std::string::npos);
}
#endif

}  // namespace
}  // namespace tarsk::start_startup_test
