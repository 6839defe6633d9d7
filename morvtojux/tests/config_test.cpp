// The configuration file: sections, keys, value letters, names, continuation lines, the
// end of the file and where the file is found.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/post_config.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace config_test {

namespace {

using morvtojux::POST_CONFIG;

// Names are stored blank-padded to 15 characters, so most checks compare them after a right trim.
// Leading blanks survive it, and the copy into a string lets the result outlive the argument.
std::string trimmed(const std::string& s) { return std::string(veldran::trim_right(s)); }

POST_CONFIG read_text(const std::string& text, std::string* console = nullptr) {
  POST_CONFIG cfg;
  // The lines only override what they mention, so the start values must be in place before the
  // reader runs. After "#TOOL T" alone, FORCE of SPOT is still 1.
  morvtojux::set_config_defaults(cfg);
  std::istringstream in(text);
  std::ostringstream out;
  morvtojux::read_config_lines(cfg, in, out);
  if (console != nullptr) *console = out.str();
  return cfg;
}

// One configuration text with the checks on what it leaves behind. The name becomes part of the
// test's name, so it must be unique and hold only characters that googletest accepts there.
struct ConfigCase {
  const char* name;
  const char* text;
  std::function<void(POST_CONFIG&)> check;
};

class ConfigLinesTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigLinesTest, SetsWhatTheLinesSay) {
  POST_CONFIG cfg = read_text(GetParam().text);
  GetParam().check(cfg);
}

// For the keys with value letters, N counts 1 and G counts 2, and the code is their sum: "G" gives
// 2, "N G" gives 3, neither gives 0. A heading resets its own section before its keys are read,
// and sections without a heading keep their start values.
const ConfigCase config_cases[] = {
    {"ToolOnlyKeepsEveryStartValue", "#TOOL T\n#END\n",
     [](POST_CONFIG& c) {
       EXPECT_EQ(c.TOOL, 3);
       EXPECT_EQ(c.SPOT.code("FORCE"), 1);
       EXPECT_EQ(c.SPOT.code("EQPST"), 1);
       EXPECT_TRUE(c.NODAL.on("TDISP"));
       EXPECT_TRUE(c.RIGID.on("SHOW"));
       EXPECT_EQ(c.SOL3D.code("VMISE"), 1);
     }},
    {"LowerCaseToolWord", "#tool g\n#END\n", [](POST_CONFIG& c) { EXPECT_EQ(c.TOOL, 2); }},
    {"UnknownToolLetter", "#TOOL X\n#END\n", [](POST_CONFIG& c) { EXPECT_EQ(c.TOOL, 4); }},
    {"CrlfLineEnds", "#TOOL A\r\n#TRUSS\r\nSTRES N G\r\n#END\r\n",
     [](POST_CONFIG& c) {
       EXPECT_EQ(c.TOOL, 5);
       EXPECT_EQ(c.TRUSS.code("STRES"), 3);
     }},
    {"NodalHeading", "#NODAL\n#END\n",
     [](POST_CONFIG& c) {
       // A bare heading does not switch everything off: these two nodal keys stay on, and the rest
       // must be asked for.
       EXPECT_TRUE(c.NODAL.on("TDISP"));
       EXPECT_TRUE(c.NODAL.on("TEMPE"));
       for (const char* k : {"SDISP", "IDISP", "VELOC", "ACCEL", "EULER", "ANGVE", "ANGAC", "PRESS"})
         EXPECT_FALSE(c.NODAL.on(k)) << k;
     }},
    {"SpotHeadingClearsItsCodes", "#SPOT\n#END\n",
     [](POST_CONFIG& c) {
       for (const char* k : {"FORCE", "SHEAR", "EQPST"}) EXPECT_EQ(c.SPOT.code(k), 0) << k;
     }},
    {"SwitchWithNameAndComponents", "#NODAL\nT_DISP=Yes {Disp} [dx, dy,dz]\n#END\n",
     [](POST_CONFIG& c) {
       // The underscore in "T_DISP" is dropped and "=" separates like a blank, so the line reaches
       // key TDISP. "Yes" counts through its first letter.
       auto& k = c.NODAL.key("TDISP");
       EXPECT_EQ(k.value, 1);
       EXPECT_EQ(k.names.result(0), veldran::pad_text("Disp", 15));
       EXPECT_EQ(k.names.comp(1, 0), veldran::pad_text("dx", 15));
       // The blank after a comma belongs to the name: "dx, dy,dz" gives " dy" with its blank but
       // "dz" without one.
       EXPECT_EQ(k.names.comp(2, 0), veldran::pad_text(" dy", 15));
       EXPECT_EQ(k.names.comp(3, 0), veldran::pad_text("dz", 15));
     }},
    {"NamesPerLetter", "#SOL2D\nSTRES N {NS} [a,b,c,d] G {GS}\n#END\n",
     [](POST_CONFIG& c) {
       // In comp(i, j), i counts components from 1, while j picks the letter: 0 for N, 1 for G.
       // result(j) uses the same j. G has a name here but no list, so its components keep their
       // default names, such as "S_xx".
       auto& k = c.SOL2D.key("STRES");
       EXPECT_EQ(k.value, 3);
       EXPECT_EQ(trimmed(k.names.result(0)), "NS");
       EXPECT_EQ(trimmed(k.names.comp(4, 0)), "d");
       EXPECT_EQ(trimmed(k.names.result(1)), "GS");
       EXPECT_EQ(trimmed(k.names.comp(1, 1)), "S_xx");
     }},
    {"OnlyTheFirstLetterOfAWordCounts",
     "#SOL2D\nSTRES NG\nLOGST N,G\nSHTST N G\nTHRAT Y\nEQPST\n#END\n",
     [](POST_CONFIG& c) {
       // "NG" and "N,G" are each a single word, so only their N counts and the code is 1. "N G" is
       // two words and gives 1 + 2 = 3. Y is no value letter for THRAT and adds nothing.
       EXPECT_EQ(c.SOL2D.code("STRES"), 1);
       EXPECT_EQ(c.SOL2D.code("LOGST"), 1);
       EXPECT_EQ(c.SOL2D.code("SHTST"), 3);
       EXPECT_EQ(c.SOL2D.code("THRAT"), 0);
       EXPECT_EQ(c.SOL2D.code("EQPST"), 0);
     }},
    {"NamesBelongToTheirWord", "#SOL2D\nSTRES G N {x} [1,2]\n#END\n",
     [](POST_CONFIG& c) {
       auto& k = c.SOL2D.key("STRES");
       // The order of the letters is free, and the names go to the letter they follow: "x" lands
       // at index 0 although N comes second. The list has two entries, so the third component
       // keeps its default.
       EXPECT_EQ(k.value, 3);
       EXPECT_EQ(trimmed(k.names.result(0)), "x");
       EXPECT_EQ(trimmed(k.names.comp(1, 0)), "1");
       EXPECT_EQ(trimmed(k.names.comp(2, 0)), "2");
       EXPECT_EQ(trimmed(k.names.comp(3, 0)), "S_xy");
       EXPECT_EQ(trimmed(k.names.result(1)), "G_Stress");
     }},
    {"GOnlyNamesNeedTheFirstWord", "#SPOT\nFORCE N G {x}\n#END\n",
     [](POST_CONFIG& c) {
       auto& k = c.SPOT.key("FORCE");
       // Both letters still count towards the code, but the name after the second word is passed
       // over, so the default name stays.
       EXPECT_EQ(k.value, 3);
       EXPECT_EQ(trimmed(k.names.result(0)), "Spot_Force");
     }},
    {"ContinuedList", "#SOL2D\nSTRES N {x} /\n  [a,b]\n#END\n",
     [](POST_CONFIG& c) {
       auto& k = c.SOL2D.key("STRES");
       // The "/" joins the next line to this one, so the bracketed list still belongs to the N
       // before it.
       EXPECT_EQ(k.value, 1);
       EXPECT_EQ(trimmed(k.names.result(0)), "x");
       EXPECT_EQ(trimmed(k.names.comp(1, 0)), "a");
       EXPECT_EQ(trimmed(k.names.comp(2, 0)), "b");
     }},
    {"SectionTwiceKeepsItsNames", "#TRUSS\nSTRES N {T1}\n#TRUSS\nFORCE G\n#END\n",
     [](POST_CONFIG& c) {
       // The second #TRUSS heading clears the code that the first one's line had set, but names
       // already read are not put back to their defaults.
       EXPECT_EQ(c.TRUSS.code("STRES"), 0);
       EXPECT_EQ(c.TRUSS.code("FORCE"), 2);
       EXPECT_EQ(trimmed(c.TRUSS.key("STRES").names.result(0)), "T1");
     }},
    {"TemperatureTakesOneComponent", "#NODAL\nTEMPE Y {T} [a,b]\n#END\n",
     [](POST_CONFIG& c) {
       auto& k = c.NODAL.key("TEMPE");
       EXPECT_EQ(trimmed(k.names.result(0)), "T");
       EXPECT_EQ(trimmed(k.names.comp(1, 0)), "a");
       // Two entries are one result name and one component, so the surplus "b" is dropped and not
       // stored.
       EXPECT_EQ(k.names.names.size(), 2u);
     }},
    {"SameKeyInTwoSections", "#CONTA\nPRESS Y\n#END\n",
     [](POST_CONFIG& c) {
       // PRESS exists in both sections; the heading last read decides which one a line changes.
       EXPECT_TRUE(c.CONTA.on("PRESS"));
       EXPECT_FALSE(c.NODAL.on("PRESS"));
       EXPECT_TRUE(c.CONTA.on("DBAFZ"));
     }},
    {"RigidHeadingAndKey", "#RIGID\n#CONTA\n#RIGID\nSHOW Y\n#END\n",
     [](POST_CONFIG& c) { EXPECT_TRUE(c.RIGID.on("SHOW")); }},
    {"RigidHeadingAlone", "#RIGID\n#END\n", [](POST_CONFIG& c) { EXPECT_FALSE(c.RIGID.on("SHOW")); }},
    {"BeamVonMisesHasNoKey", "#BEAME\nVMISE N\n#END\n",
     [](POST_CONFIG& c) { EXPECT_EQ(c.BEAME.code("VMISE"), 0); }},
    {"KeysOutsideTheirSectionAreIgnored", "STRES N\n#TOOL F\nFORCE G\n#OTHER\nFORCE G\n#END\n",
     [](POST_CONFIG& c) {
       // The key lines stand before any heading, after #TOOL and after an unknown section. Had a
       // "FORCE G" been applied, its code would be 2 and not the start value 1.
       EXPECT_EQ(c.TOOL, 1);
       EXPECT_EQ(c.TRUSS.code("FORCE"), 1);
       EXPECT_EQ(c.SPOT.code("FORCE"), 1);
     }},
    {"CommentsAndSol3dHeading", "$ a comment\n#SOL3D\n#BST\n#END\n",
     [](POST_CONFIG& c) {
       EXPECT_EQ(c.SOL3D.code("EQPST"), 1);
       EXPECT_EQ(c.SOL3D.code("VMISE"), 0);
       for (const auto& k : c.BST.keys) EXPECT_EQ(k.value, 0) << k.KEY;
     }},
    {"LongKeyIsCut", "#SOL3D\nSTRESSES N G\n#END\n", [](POST_CONFIG& c) { EXPECT_EQ(c.SOL3D.code("STRES"), 3); }},
};

INSTANTIATE_TEST_SUITE_P(Lines, ConfigLinesTest, ::testing::ValuesIn(config_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigDefaults, StartValuesAndRangeTables) {
  POST_CONFIG c;
  morvtojux::set_config_defaults(c);
  EXPECT_EQ(c.TOOL, 4);
  for (const char* k : {"LOGST", "THRAT", "EQPST", "VMISE"}) EXPECT_EQ(c.BST.code(k), 1) << k;
  for (const char* k : {"FORCE", "MOMEN", "SHEAR", "CURVA", "FLDMA"}) EXPECT_EQ(c.BST.code(k), 0) << k;
  EXPECT_FALSE(c.BST.on("FORMI"));
  EXPECT_TRUE(c.CONTA.on("DBAFZ"));
  // The leading blank is part of this default name, so the full padded text is compared.
  EXPECT_EQ(c.TRUSS.key("FORCE").names.result(0), veldran::pad_text(" N_Tr_Force", 15));
  EXPECT_EQ(trimmed(c.TRUSS.key("EQPST").names.comp(1, 1)), "Eq_Pl_St");
  EXPECT_EQ(trimmed(c.SHL3D.key("SHEAR").names.comp(2, 0)), "NQ_y");
  EXPECT_EQ(trimmed(c.SHL3D.key("SHEAR").names.comp(2, 1)), "GQ_y");
  EXPECT_EQ(c.SAFETY_RANGES.NZONES, 7);
  EXPECT_EQ(trimmed(c.SAFETY_RANGES.ZONE_NAMES[6]), "FAIL");
  EXPECT_EQ(trimmed(c.DRAWBEAD_RANGES.NAME), "Drawbead Affected Zone");
  // The limits bound two bands, -0.5 to 0.5 and 0.5 to 1.5, so a mark of 0 falls in the first and
  // a mark of 1 in the second.
  EXPECT_EQ(c.DRAWBEAD_RANGES.LIMITS, (std::vector<double>{-0.5, 0.5, 1.5}));
}

TEST(ConfigEnd, MissingEndReportsTheLastLineAndKeepsTheSettings) {
  std::string console;
  POST_CONFIG c = read_text("#TRUSS\nSTRES N\n", &console);
  EXPECT_EQ(c.TRUSS.code("STRES"), 1);
  // The last line is echoed padded to the 90 columns that are read. Comparing the whole console
  // also shows that nothing else was printed.
  EXPECT_EQ(console, "    Error reading configuration file last line read\n" + veldran::pad_text("STRES N", 90) + "\n");
}

// With no line left to join, the entry must still be applied before the missing #END is reported.
TEST(ConfigEnd, ContinuationAtTheEndOfTheFileKeepsTheEntry) {
  std::string console;
  POST_CONFIG c = read_text("#SOL2D\nSTRES N {x} /\n", &console);
  EXPECT_EQ(trimmed(c.SOL2D.key("STRES").names.result(0)), "x");
  EXPECT_NE(console.find("Error reading configuration file"), std::string::npos);
}

// A section, tool or key the converter does not know is ignored with one warning naming the
// line, so that a typo never passes for a default; comments, blank lines and known keys (also
// the accepted ones that change nothing) give none.
TEST(ConfigWarnings, UnknownWordsNameTheirLine) {
  struct Case {
    const char* text;
    std::vector<std::string> warnings;  // in order
  };
  // Line numbers count every line of the text, comments and blanks included. The lines under an
  // unknown section get no warning of their own, whereas a bad key in a known section gets one
  // each, quoted without its leading blanks.
  const Case cases[] = {
      {"$ comment\n#TOOL A\n\n#TRUSS\nFORCE N G\n#BST\nFLDVA 1\n#END\n", {}},
      {"#TOOL X\n#END\n",
       {" WARNING: mrv.cfg line 1: unknown tool in \"#TOOL X\" is ignored (the tools are B, A, G, T and F)"}},
      {"#TOOL\n#END\n",
       {" WARNING: mrv.cfg line 1: unknown tool in \"#TOOL\" is ignored (the tools are B, A, G, T and F)"}},
      {"#TOOOL A\nFORCE N\n#TRUSS\nFORCE N\n#END\n",
       {" WARNING: mrv.cfg line 1: unknown section \"#TOOOL A\" is ignored with its lines"}},
      {"#TOOL A\n#TRUSS\nFORCX N G\nSTRES N\n  HARDENING Y\n#END\n",
       {" WARNING: mrv.cfg line 3: unknown key \"FORCX N G\" of section #TRUSS is ignored",
        " WARNING: mrv.cfg line 5: unknown key \"HARDENING Y\" of section #TRUSS is ignored"}},
      {"#TOOL A\nTDISP Y\n#END\n",
       {" WARNING: mrv.cfg line 2: key \"TDISP Y\" outside a result section is ignored"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    std::string console;
    read_text(k.text, &console);
    std::vector<std::string> lines;
    std::istringstream in(console);
    // Only warning lines are compared, in order, so other console output cannot upset a case; the
    // full console is shown on a mismatch.
    for (std::string l; std::getline(in, l);)
      if (l.find("WARNING") != std::string::npos) lines.push_back(l);
    EXPECT_EQ(lines, k.warnings) << console;
  }
}

TEST(ConfigEnd, UnclosedListOrNameStops) {
  // A short line names the bracket, its column and the line; a line past the 90 columns read
  // may have lost its partner there.
  const std::string long_line = "STRES N {x} [a," + std::string(80, ' ') + "b]\n";
  struct Case {
    std::string line, message;
  } cases[] = {
      {"STRES N {x} [a,b\n", "mrv.cfg line 2: the \"[\" at column 13 is not closed by \"]\" on its line"},
      {"STRES N {x\n", "mrv.cfg line 2: the \"{\" at column 9 is not closed by \"}\" on its line"},
      {"  STRES [a\r\n", "mrv.cfg line 2: the \"[\" at column 9 is not closed by \"]\" on its line"},
      {long_line, "lines in MRV.CFG files must not exceed 90 chars"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    POST_CONFIG cfg;
    morvtojux::set_config_defaults(cfg);
    // The heading goes first, which makes the tested line number 2, as the messages say. Columns
    // count from 1 and include leading blanks: in "  STRES [a" the bracket is at 9.
    std::istringstream in(std::string("#SOL2D\n") + k.line + "#END\n");
    std::ostringstream out;
    try {
      morvtojux::read_config_lines(cfg, in, out);
      // This failure does not end the test, so the console check and the remaining cases still
      // run.
      ADD_FAILURE() << "no stop";
    } catch (const veldran::FatalStop& s) {
      EXPECT_EQ(std::string(s.what()), k.message);
    }
    // The message must reach the console as well as the exception, there with one blank in front.
    EXPECT_NE(out.str().find(" " + k.message + "\n"), std::string::npos) << out.str();
  }
}

class ConfigFileTest : public FolderTest {
 protected:
  // Reads the configuration with the working folder set to the test folder.
  std::string read_in_folder(POST_CONFIG& cfg, const std::filesystem::path& exe_dir) {
    // The working folder belongs to the whole process, so it is remembered here and put back after
    // the read.
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::ostringstream out;
    morvtojux::RDCONF(cfg, out, exe_dir);
    std::filesystem::current_path(here);
    return out.str();
  }
  // The environment outlives a test, so the setting is cleared here even when a test ends early.
  // The base class's own teardown has to be called explicitly, since this override replaces it.
  void TearDown() override {
    unsetenv("MORVTOJUX_CFG");
    FolderTest::TearDown();
  }
};

TEST_F(ConfigFileTest, NoFileAnywhereKeepsTheDefaults) {
  // A value inherited from the shell could name a real file and hide the defaults.
  unsetenv("MORVTOJUX_CFG");
  POST_CONFIG cfg;
  const std::string out = read_in_folder(cfg, dir_ / "nowhere");
  EXPECT_EQ(out, "    No configuration file found in present directory\n    DEFAULT values will be used\n");
  EXPECT_EQ(cfg.TOOL, 4);
  EXPECT_TRUE(cfg.NODAL.on("TDISP"));
}

// Sources are brought in from the weakest to the strongest while the earlier ones stay in place,
// so each new TOOL value proves precedence and not mere presence. The three files use different
// letters: G gives 2, T gives 3 and A gives 5.
TEST_F(ConfigFileTest, FallbackFilesInTheirOrder) {
  std::filesystem::create_directories(dir_ / "bin");
  write("bin/mrv.cfg", "#TOOL G\n#END\n");
  write("other.cfg", "#TOOL T\n#END\n");
  POST_CONFIG cfg;
  unsetenv("MORVTOJUX_CFG");
  read_in_folder(cfg, dir_ / "bin");
  EXPECT_EQ(cfg.TOOL, 2);  // beside the program
  setenv("MORVTOJUX_CFG", (dir_ / "other.cfg").c_str(), 1);
  read_in_folder(cfg, dir_ / "bin");
  EXPECT_EQ(cfg.TOOL, 3);  // the file the setting names
  write("mrv.cfg", "#TOOL A\n#END\n");
  // The setting still names other.cfg and bin/mrv.cfg still exists, so 5 can only come from the
  // file in the working folder.
  read_in_folder(cfg, dir_ / "bin");
  EXPECT_EQ(cfg.TOOL, 5);  // the working folder first
}

}  // namespace

}  // namespace config_test
