// The console lines a user meets, program by program: the answer to --help (never taken for a
// run or a file name), the files a normal end names, and the warnings and errors of arguments
// and configuration lines. Each case runs the built program in a folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace messages_test {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = VELDRAN_EXAMPLES;

class ProgramMessages : public FolderTest {
 protected:
  void copy(const fs::path& from) const {
    fs::copy_file(from, dir_ / from.filename(), fs::copy_options::overwrite_existing);
  }
  // Runs a shell command in the folder (the set-up of a case); its output is dropped.
  int shell(const std::string& command) const {
    return std::system(("cd '" + dir_.string() + "' && { " + command + " ; } > /dev/null 2>&1").c_str());
  }
};

TEST_F(ProgramMessages, HelpGivesTheUsageAndTheFilesAndRunsNothing) {
  struct Case {
    const char* exe;
    const char* usage;  // the first line begins so
  };
  const Case cases[] = {
      {TARSK_EXE, "Usage: tarsk "},         {KESP_EXE, "Usage: kesp "},
      {MORVTOJUX_EXE, "Usage: morvtojux "}, {HISTORY_EXE, "Usage: history "},
      {BRAIDLE_EXE, "Usage: braidle "},     {LOCAXES_EXE, "Usage: locaxes "},
      {QUILLON_EXE, "Usage: quillon "},
  };
  for (const Case& k : cases) {
    for (const char* option : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(k.usage) + option);
      const ProgramRun r = run(k.exe, option);
      EXPECT_EQ(r.status, 0) << r.console;
      EXPECT_EQ(r.console.rfind(k.usage, 0), 0u) << r.console;
      EXPECT_NE(r.console.find("Reads:"), std::string::npos) << r.console;
      EXPECT_NE(r.console.find("Writes:"), std::string::npos) << r.console;
      EXPECT_NE(r.console.find("docs/"), std::string::npos) << r.console;
      EXPECT_EQ(file_count(), 0u) << "--help wrote a file";
    }
  }
  // Among other arguments too: tarsk does not take it for a data file.
  const ProgramRun r = run(TARSK_EXE, "NEW INP=model.dat --help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(file_count(), 0u);
}

TEST_F(ProgramMessages, ConsoleLinesOfRunsArgumentsAndConfigurations) {
  struct Case {
    const char* what;
    std::vector<fs::path> files;  // copied into the folder
    std::string setup;            // shell commands run first ("" none)
    const char* exe;
    std::string args;
    int status;
    std::string line;  // a whole line the console must hold
  };
  const std::string tarsk = std::string("'") + TARSK_EXE + "'";
  const std::string fixture = std::string("'") + HISTORY_FIXTURE_EXE + "' demo";
  const std::string history = std::string("'") + HISTORY_EXE + "'";
  const fs::path bar = kExamples / "tarsk/bar.dat", mrv = kExamples / "morvtojux/mrv.cfg";
  const fs::path dome = kExamples / "forming/dome.dat";
  const std::vector<Case> cases = {
      {"an unknown argument warns and the run goes on", {bar}, "", TARSK_EXE, "NEW INP=bar.dat BOGUS=1", 0,
       " WARNING: unknown argument \"BOGUS=1\" is ignored (tarsk --help lists the arguments)"},
      {"a value that is no number", {bar}, "", TARSK_EXE, "NEW INP=bar.dat FRQ=abc", 1,
       " ERROR: the value of FRQ= is not a number: \"abc\" (FRQ= takes an integer)"},
      {"kesp names its listing and post files", {kExamples / "kesp/column.dts"}, "", KESP_EXE, "column.dts", 0,
       " kesp: normal end; listing column.mec.sal, post-processor files column.post.msh and column.post.res"},
      {"morvtojux names the files it wrote", {bar, mrv}, tarsk + " bar.dat", MORVTOJUX_EXE, "bar 1", 0,
       " Written: bar_s1.post.res"},
      {"morvtojux's default tool writes one binary file", {bar}, tarsk + " bar.dat", MORVTOJUX_EXE, "bar 1", 0,
       " Written: bar_s1.post.bin"},
      {"an unknown section of mrv.cfg names its line", {bar}, tarsk + " bar.dat && printf '$ x\\n#TOOOL A\\n#END\\n' > mrv.cfg",
       MORVTOJUX_EXE, "bar 1", 0, " WARNING: mrv.cfg line 2: unknown section \"#TOOOL A\" is ignored with its lines"},
      {"an unknown tool of mrv.cfg names its line", {bar}, tarsk + " bar.dat && printf '#TOOL X\\n#END\\n' > mrv.cfg",
       MORVTOJUX_EXE, "bar 1", 0,
       " WARNING: mrv.cfg line 1: unknown tool in \"#TOOL X\" is ignored (the tools are B, A, G, T and F)"},
      {"a set block without END_ELEMENTS stops where the next block begins", {dome},
       "sed -i '0,/END_ELEMENTS/{/END_ELEMENTS/d}' dome.dat", TARSK_EXE, "NEW INP=dome.dat", 1,
       " ELMD14: END_ELEMENTS MISSING AFTER 200 ELEMENT CARDS OF THE SET"},
      {"a stop in a set block names the set", {dome}, "sed -i '0,/END_ELEMENTS/{/END_ELEMENTS/d}' dome.dat",
       TARSK_EXE, "NEW INP=dome.dat", 1, " IN THE BLOCK OF ELEMENT SET SHEET (ELM_TYPE LBST)"},
      {"a body's NELEM above its cards names both", {dome}, "sed -i 's/NELEM = 176/NELEM = 180/' dome.dat",
       TARSK_EXE, "NEW INP=dome.dat", 1, " ELMD10: END_ELEMENTS AFTER 176 ELEMENT CARDS, BUT NELEM = 180 ON THE ELM_TYPE LINE"},
      {"a stop in a body's block names the set and its NELEM", {dome}, "sed -i 's/NELEM = 176/NELEM = 180/' dome.dat",
       TARSK_EXE, "NEW INP=dome.dat", 1, " IN THE BLOCK OF ELEMENT SET PUNCH (ELM_TYPE RIGID, NELEM = 180)"},
      {"a SHELQ sheet not flat in xy without EULER says what to add", {kExamples / "forming/shelq_dome.dat"},
       "awk '/^GEOMETRY_DEFINITION/{g=1} /^END_GEOMETRY/{g=0} {if (g && NF==4 && $1 ~ /^[0-9]+$/) print $1, $2, $4, "
       "$3; else print}' shelq_dome.dat > upright.dat",
       TARSK_EXE, "NEW INP=upright.dat", 1,
       " SHELQ set SHEET: with INTRF6 lines in the .deb file (a director in or through the tangent plane) add EULER "
       "to the set's options line"},
      {"history names its table", {}, fixture, HISTORY_EXE, "demo 1 1 D 15 3", 0, " Written: demo_D_15_3.hsy"},
      {"history names its status file", {}, fixture, HISTORY_EXE, "demo 0", 0, " Written: demo.inf"},
      {"braidle names its table",
       {},
       fixture + " && " + history + " demo 1 1 D 15 3 && " + history + " demo 1 1 C 15 3",
       BRAIDLE_EXE,
       "IFX=demo_D_15_3.hsy IFY=demo_C_15_3.hsy OUT=fd.mix",
       0,
       " Written: fd.mix (11 points)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    for (const fs::path& f : k.files) copy(f);
    if (!k.setup.empty()) {
      ASSERT_EQ(shell(k.setup), 0) << k.setup;
    }
    const ProgramRun r = run(k.exe, k.args);
    EXPECT_EQ(r.status, k.status) << r.console;
    EXPECT_NE(("\n" + r.console).find("\n" + k.line + "\n"), std::string::npos) << r.console;
  }
}

}  // namespace
}  // namespace messages_test
