// Runs the built program on a data file whose last command is cut off by the end of the file,
// and on data and include files that cannot be opened.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "input_fixture.hpp"

namespace tarsk::input_end_to_end_test {
namespace {

TEST(EndToEnd, DataFileEndingInAContinuationStopsTheRun) {
#ifndef TARSK_EXE
  GTEST_SKIP() << "the tarsk program is not built";
#else
  test::TempDir d;
  // The line ends in CR LF, yet the messages below show the record without the CR.
  d.write("run.dat", "CONTROL_DATA /\r\n");
  // Running inside the temporary folder keeps the output files there, and input from /dev/null
  // means the program cannot wait for a keyboard.
  const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE +
                          "' NEW INP=run.dat OUT=run > console.txt 2>&1 < /dev/null";
  const int rc = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked first. Code 1 is
  // an orderly stop; a program killed by a signal would come back from the shell as a code above
  // 128.
  ASSERT_TRUE(WIFEXITED(rc));
  EXPECT_EQ(WEXITSTATUS(rc), 1);
  const std::string console = d.read("console.txt");
  EXPECT_NE(console.find("* * * AN ERROR HAS BEEN DETECTED * * *\n LISTEN: END OF FILE DETECTED\n"
                         " LAST RECORD READ: run.dat, line 1: CONTROL_DATA /\n* * * See detailes in *.deb file * * *\n"),
            std::string::npos)
      << console;
  const std::string log = d.read("run.deb");
  EXPECT_NE(log.find(std::string(25, ' ') + "AN ERROR HAS BEEN DETECTED:\n\n LISTEN: END OF FILE DETECTED\n"
                                            "     LAST CARD READ : \nCONTROL_DATA /\n"),
            std::string::npos)
      << log;
  // The unfinished command is already in its slot when the run stops, with its underscore dropped
  // as in any word.
  EXPECT_NE(log.find("     Number of words:  1  Number of pars : 0\n     CONTROLDATA =     0.0000000000E+00\n"),
            std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(d.dir))  // no working copy left
    EXPECT_EQ(e.path().filename().string().find("VELDRAN.dat"), std::string::npos) << e.path();
  EXPECT_TRUE(d.exists("run.dat"));
#endif
}

// Both rows must stop with the name of the missing file, on the console and in the log.
TEST(EndToEnd, DataOrIncludeFileThatCannotBeOpenedStopsNamingIt) {
#ifndef TARSK_EXE
  GTEST_SKIP() << "the tarsk program is not built";
#else
  struct Case {
    const char* title;
    const char* data;  // run.dat, or nothing
    // The log's name follows OUT when it is given, otherwise the data file's name: nofile.dat
    // leads to nofile.deb.
    std::string args, log, message;
  };
  const Case cases[] = {
      {"no data file", nullptr, "nofile.dat", "nofile.deb", "GENFIL: CANNOT OPEN DATA FILE: nofile.dat"},
      {"no include file", "TITLE: T\n@mesh.inc\nEND_DATA\n", "NEW INP=run.dat OUT=run", "run.deb",
       "RANDWR: CANNOT OPEN INCLUDE FILE: mesh.inc"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.title);
    test::TempDir d;
    if (k.data != nullptr) d.write("run.dat", k.data);
    const std::string cmd =
        "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' " + k.args + " > console.txt 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string console = d.read("console.txt"), log = d.read(k.log);
    EXPECT_NE(console.find(" " + k.message + "\n"), std::string::npos) << console;
    EXPECT_NE(log.find("\n " + k.message + "\n"), std::string::npos) << log;
    // A file that cannot be opened must not pass for an empty one, which would end in this
    // message.
    EXPECT_EQ(log.find("END OF FILE DETECTED"), std::string::npos) << log;
  }
#endif
}

}  // namespace
}  // namespace tarsk::input_end_to_end_test
