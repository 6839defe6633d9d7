// Runs the program on SOLAG models: a check run of two distorted hexahedra (a frustum of
// volume 7/12 and a sheared box of volume 2, density 2.5) and the input it refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "input_fixture.hpp"

namespace tarsk::e2e_solag_test {
namespace {

#ifdef TARSK_EXE

// Returns the whole model text with its @NGAUS@ placeholder still in it, so a caller fills that in
// before running. A file that cannot be opened gives an empty string, which then fails the check
// in replaced.
std::string solag_data() {
  std::ifstream in(std::string(TARSK_TEST_DATA) + "/solag/two_blocks.dat", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces every FROM by TO (FROM must occur).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // A missing FROM is reported but not fatal: the loop is skipped and the text comes back
  // unchanged.
  const std::size_t first = text.find(from);
  EXPECT_NE(first, std::string::npos) << from;
  // The search goes on behind the inserted text, so TO may contain FROM: "SHELL SMALL" becomes
  // "SHELL SMALL BTSCAL = 0" once instead of growing without end.
  for (std::size_t p = first; p != std::string::npos; p = text.find(from, p + to.size())) text.replace(p, from.size(), to);
  return text;
}

// The constructor does all the work: when it returns, the program has ended and its output files
// can be read through d.
struct SolagRun {
  test::TempDir d;
  int status = -1;
  SolagRun(const std::string& data, const std::string& args) {
    d.write("blocks.dat", data);
    // The cd puts console.txt and the program's relative output names into the test's own
    // directory; input from /dev/null gives end of file instead of a wait at a prompt.
    const std::string cmd = "cd '" + d.dir.string() + "' && '" + TARSK_EXE + "' blocks.dat OUT=blocks " + args +
                            " > console.txt 2>&1 < /dev/null";
    const int rc = std::system(cmd.c_str());
    // -1 stands for a shell that did not exit normally, so it cannot be confused with 0 (success)
    // or 1 (refused input).
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
};

// Compared as exact text, column widths included; the heading must stand directly above element 1.
const char* const kSolagEcho =
    "  ELEMENT MAT           NODE NUMBERS           angles\n"
    "         1  4      1      2      3      4      5      6      7      8    0.0000    0.0000    0.0000\n";
const char* const kSolagEchoAngles =
    "         2  4      9     10     11     12     13     14     15     16   30.0000    0.0000    0.0000\n";
// 2.5 x 31/12 = 6.458333, printed with a mantissa below one; both NGAUS values must reach it to
// seven digits.
const char* const kSolagMass = "Total Mass of the System (Without Point Masses):  0.6458333E+01";  // 2.5 x (7/12 + 2)

TEST(E2eSolag, CheckRunMassAndNotes) {
  for (const char* ngaus : {"8", "4"}) {
    SCOPED_TRACE(ngaus);
    SolagRun r(replaced(solag_data(), "@NGAUS@", ngaus), "CHK");
    ASSERT_EQ(r.status, 0) << r.d.read("console.txt") << r.d.read("blocks.deb");
    const std::string rsn = r.d.read("blocks.rsn");
    EXPECT_NE(rsn.find(kSolagMass), std::string::npos) << rsn;
    // The notes are written whatever the print-out code; a check run echoes no elements.
    for (const char* text : {" Asumed transverse shear strains will be used\n", " Green strains will be used if possible\n"})
      EXPECT_NE(rsn.find(text), std::string::npos) << text;
    // These words belong to the heading in kSolagEcho, so their absence shows that no element
    // table was written.
    EXPECT_EQ(rsn.find("NODE NUMBERS"), std::string::npos);
  }
}

// A normal run echoes the elements (print-out code 1) and builds the same masses.
TEST(E2eSolag, RunEchoesElements) {
  // Without CHK in the arguments the program goes beyond the check.
  SolagRun r(replaced(solag_data(), "@NGAUS@", "8"), "");
  ASSERT_EQ(r.status, 0) << r.d.read("console.txt") << r.d.read("blocks.deb");
  const std::string rsn = r.d.read("blocks.rsn");
  for (const char* text : {kSolagEcho, kSolagEchoAngles, kSolagMass}) EXPECT_NE(rsn.find(text), std::string::npos) << text;
}

TEST(E2eSolag, RefusedInput) {
  const std::string data = replaced(solag_data(), "@NGAUS@", "8");
  // Must match the data file character for character, once NGAUS is filled in, as the cases below
  // replace it whole.
  const std::string first = "  NGAUS = 8\n    1 4 1 2 3 4 5 6 7 8\n";
  struct Case {
    const char* name;
    // Built by replaced before the loop starts, so an edit that finds no match is reported without
    // the case's name.
    std::string data;
    std::string message;  // in the log, or on the console
  } cases[] = {
      {"NNODE 6", replaced(data, first, "  NNODE = 6\n    1 4 1 2 3 4 5 6 7 8\n"), "SOLAG: NNODE must be 8"},
      {"NGAUS 6", replaced(solag_data(), "@NGAUS@", "6"), "SOLAG: NGAUS must be 4 or 8"},
      {"unknown section", replaced(data, "1 4 1 2 3", "1 7 1 2 3"), "ELMD18: Invalid Section Number used"},
      {"TRUSS section",
       replaced(replaced(data, "1 4 1 2 3", "1 5 1 2 3"), "END_SECTION",
                "DEFINITION: SECNO = 5, SECTYP = TRUSS\n NUMAT = 1, AREA = 1.0\nEND_SECTION"),
       "ELMD18: Invalid sect. type for SOLID"},
      {"unknown node label", replaced(data, "5 6 7 8\n", "5 6 7 80\n"), "ELMD18: element 1: node label not found: 80"},
      {"BTSCAL 0", replaced(data, "SHELL SMALL", "SHELL SMALL BTSCAL = 0"), "SOLAG: BTSCAL must be positive"},
      {"request of no element",
       replaced(replaced(data, first, "  NGAUS = 8 NREQS = 1\n    1 4 1 2 3 4 5 6 7 8\n"),
                "  END_ELEMENTS\n  ELM_TYPE: SOLAG, ELSNAM = SHEARED",
                "  END_ELEMENTS\n  GAUSS_POINTS\n  9\n  ELM_TYPE: SOLAG, ELSNAM = SHEARED"),
       "INPD18: requested point 9 names no element of the set"},
      {"inverted element", replaced(data, "1 4 1 2 3 4 5 6 7 8", "1 4 5 6 7 8 1 2 3 4"),
       " PROGRAM STOPPED DUE TO A DETECTED ERROR"},
      {"inverted solid-shell", replaced(data, "2 4 9 10 11 12 13 14 15 16", "2 4 13 14 15 16 9 10 11 12"),
       "null or negative jacobian"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SolagRun r(k.data, "CHK");
    // Exactly 1 is asked for, so a crash does not pass as a refusal.
    EXPECT_EQ(r.status, 1);
    const std::string out = r.d.read("console.txt") + r.d.read("blocks.deb");
    EXPECT_NE(out.find(k.message), std::string::npos) << out;
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_solag_test
