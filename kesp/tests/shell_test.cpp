// Program shell: file names, banners and clock lines, the progress line, the error stops
// and the computing-time summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "kesp_fixture.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::shell_test {

// Runs the program's start-up, its stops and its time summary in a scratch directory, then
// compares the text left on the console and in the files. Most tests put a problem name into
// CPROB1 and call inicia_, which derives the file names, opens files and writes the banners; two
// enter through PMATRIX instead, to cover the prompt and the argument check. The stop tests start
// from files that are already open and expect a FatalStop exception, so the test can go on to read
// what was written. Units are closed before a file's contents are compared, because the checks
// read from disk what the run wrote through its units.
class Shell : public KespRun {};

TEST_F(Shell, FileNamesFromTheProblemName) {
  struct Case {
    std::string name, base, short_base;
  };
  // The base ends at the last dot and the short base at the first, so "a.b.dts" gives "a.b" and
  // "a". The third name loses its extension to the cut at 25 characters, ending at "y"; with no
  // dot left, all 25 characters become the base.
  const std::vector<Case> cases = {
      {"bridge.dts", "bridge", "bridge"},
      {"a.b.dts", "a.b", "a"},
      {"abcdefghijklmnopqrstuvwxyz0123.dts", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"},
      {"bare", "bare", "bare"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = fresh();
    k.ent.CPROB1 = c.name.substr(0, 25);
    inicia_(k);
    EXPECT_EQ(k.mat.CAP[1], c.base + ".dts");
    EXPECT_EQ(k.mat.CAP[2], c.base + ".mec.sal");
    EXPECT_EQ(k.mat.CAP[5], c.base + ".din");
    EXPECT_EQ(k.mat.CAP[6], c.base + ".arc");
    EXPECT_EQ(k.mat.CAP[7], c.base + ".sec");
    EXPECT_EQ(k.mat.CAP[8], c.base + ".mec.log");
    EXPECT_EQ(k.mat.CAP[9], c.base + ".mec.sec");
    EXPECT_EQ(k.mat.CAP[10], c.base + ".post.msh");
    EXPECT_EQ(k.mat.CAP[11], c.base + ".post.res");
    EXPECT_TRUE(k.mat.CAP[12].empty());
    EXPECT_EQ(k.datos.DATOS4[21], c.base + ".mec.sal");
    EXPECT_EQ(k.datos.DATOS4[10], k.mat.CAP[10]);
    // DATOS1[14] holds the length of the short base, so only that many characters of CB are
    // compared.
    EXPECT_EQ(k.ent.CB.substr(0, static_cast<std::size_t>(k.datos.DATOS1[14])), c.short_base);
    EXPECT_EQ(k.datos.DATOS1[1], 1);
    EXPECT_EQ(k.datos.DATOS1[3], 1);
    EXPECT_EQ(k.datos.DATOS1[4], 0);
    EXPECT_EQ(k.datos.DATOS1[7], 2);
    EXPECT_EQ(k.datos.DATOS1[8], 8);
    for (const char* ext : {".dts", ".mec.sal", ".mec.log", ".post.msh", ".post.res"}) {
      EXPECT_TRUE(exists(c.base + ext)) << ext;
    }
    EXPECT_FALSE(exists(c.base + ".arc"));  // read only, when present
    EXPECT_FALSE(exists(c.base + ".din"));
    EXPECT_FALSE(exists(c.base + ".rst"));
  }
}

TEST_F(Shell, BannersStartTimeAndFirstProgressLine) {
  Kesp& k = fresh();
  k.ent.CPROB1 = "job.dts";
  inicia_(k);
  k.units.close_all();
  EXPECT_EQ(read("con"),
            "+ C.P.U:   0:   0:   0  PASO :    0  ITER :   0   RATIO:0.00E+00  REMAX:0.00E+00\n");
  const std::string banner = listing_banner();
  const std::string listing = read("job.mec.sal");
  // The listing must begin with the banner; comparing the whole remainder then proves that nothing
  // else follows the two clock lines. The log gets only the second of them.
  EXPECT_EQ(listing.substr(0, banner.size()), banner);
  EXPECT_EQ(listing.substr(banner.size()),
            " -->>> TIEMPO       0: 0: 0\n\n"
            " -->>> TIEMPO   0.0000000E+00                    HORA:   0: 0: 0\n");
  EXPECT_EQ(read("job.mec.log"),
            banner + " -->>> TIEMPO   0.0000000E+00                    HORA:   0: 0: 0\n");
  // Equality, not a search: the progress line goes to the file "con" and must not show up on the
  // console stream.
  EXPECT_EQ(console_.str(), screen_banner());

  // Banner geometry: boxes of 56 (screen) and 54 (listing) columns after 13 blanks.
  const std::string screen = screen_banner();
  EXPECT_EQ(screen.substr(0, 10), std::string(10, '\n'));
  EXPECT_NE(screen.find("\n" + std::string(13, ' ') + std::string(56, '-') + " \n\n\n"), std::string::npos);
  // The width adds up as 1 for the left mark, 35 for the text, 19 blanks and 1 for the right mark,
  // 56 in all.
  EXPECT_NE(screen.find(std::string(13, ' ') + "!PLEASE WAIT WHILE THE PROGRAM WORKS" + std::string(19, ' ') + "!\n"),
            std::string::npos);
  EXPECT_NE(banner.find(std::string(13, ' ') + "!      teoria se mapeo de espacios." +
                        std::string(18, ' ') + "! \n"),
            std::string::npos);
  EXPECT_NE(banner.find(std::string(13, ' ') + std::string(53, '-') + " \n\n\n"), std::string::npos);
}

TEST_F(Shell, PromptTakesTheNameFromTheKeyboard) {
  Kesp& k = fresh();
  keyboard_.str("job.dts\n");
  // The file has to exist but hold nothing, so that the run gets through start-up and fails at its
  // first read, reported as record 0.
  write("job.dts", "");
  try {
    // An empty argument list is what makes PMATRIX ask for the name.
    PMATRIX(k, {});
    FAIL() << "an empty problem file must stop";
  } catch (const veldran::FatalStop&) {
  }
  EXPECT_EQ(console_.str().substr(0, 38), "\n\n  NOMBRE PROBLEMA (con extension): \n");
  EXPECT_TRUE(exists("job.mec.sal"));
  EXPECT_NE(console_.str().find(" ERROR READING 'job.dts', RECORD 0: end of file; EXPECTED the problem type"),
            std::string::npos);
}

TEST_F(Shell, WrongArgumentCountStopsBeforeAnyFile) {
  Kesp& k = fresh();
  EXPECT_THROW(PMATRIX(k, {"a.dts", "b.dts"}), veldran::FatalStop);
  EXPECT_EQ(console_.str(), " ERROR : WRONG ARGUMENT FOUNDED!!\n");
  // The count must be checked before any unit is opened, or a mistyped command would leave files
  // behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// Opens the run's files and stops through the 3D error stop with a message pair.
class ErrorStop : public KespRun {
 protected:
  // CPROB1 must be set before inicia_, which builds the file names from it; the stops then have an
  // open listing and log to write to.
  Kesp& started() {
    Kesp& k = fresh();
    k.ent.CPROB1 = "job.dts";
    inicia_(k);
    return k;
  }
};

TEST_F(ErrorStop, ReportSummaryAndEndLine) {
  Kesp& k = started();
  // The clock reads zero in these runs, so the elapsed time is 0 - (-10) = 10. With no timer
  // booked, all of it falls under other operations, at 100 %.
  k.ent.TIME1 = -10.0;  // ten seconds of run, no timer booked
  EXPECT_THROW(stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA PRUEBA ", "*** DIAG. DE PRUEBA, UN MENSAJE", 12.0, -0.5),
               veldran::FatalStop);
  // The stop itself must close these units; close_all comes only afterwards, so it cannot hide one
  // left open.
  EXPECT_FALSE(k.units.is_open(1));
  EXPECT_FALSE(k.units.is_open(2));
  EXPECT_FALSE(k.units.is_open(8));
  k.units.close_all();
  // The second message is printed first, above the error box, and the routine's message inside it
  // with the two numbers below.
  const std::vector<std::string> report = lines_from("job.mec.sal", "*** DIAG. DE PRUEBA");
  const std::vector<std::string> expected = {
      " -->      *** DIAG. DE PRUEBA, UN MENSAJE                                 ",
      "",
      "",
      "     " + std::string("* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * "),
      "",
      "                         AN ERROR HAS BEEN DETECTED :",
      "",
      " -->        >>>> DETENIDO EN LA RUTINA PRUEBA                             ",
      "               0.1200E+02    -0.5000E+00",
      "",
      "",
      "                         ==============================",
      "                                 STOP CARD FOUND",
      "                         ==============================",
      "",
      "",
      " KESP: * * * END OF ANALYSIS * * *",
  };
  EXPECT_EQ(report, expected);

  const std::string log = read("job.mec.log");
  EXPECT_NE(log.find("STOP CARD FOUND"), std::string::npos);
  EXPECT_NE(log.find("               TOTAL CPU TIME             :     10.00\n"), std::string::npos);
  EXPECT_NE(log.find("               COMPUTING MATRICES         :      0.00 (  0.00 % )\n"), std::string::npos);
  EXPECT_NE(log.find("               OTHER OPERATIONS           :     10.00 (100.00 % )\n"), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 35), " KESP: * * * END OF ANALYSIS * * *\n");
  // The error box belongs to the listing alone; the log gets the stop card, the summary and the
  // end line.
  EXPECT_EQ(log.find("AN ERROR HAS BEEN DETECTED"), std::string::npos);
  // The summary goes to the log once, and to no side file.
  const std::string summary = "          SUMMARY OF COMPUTING TIMES :\n          ==========================\n";
  EXPECT_NE(log.find(summary), std::string::npos);
  // Searching again from one character past the first hit finds any second copy.
  EXPECT_EQ(log.find(summary, log.find(summary) + 1), std::string::npos);
  EXPECT_FALSE(exists("fort.31"));
}

TEST_F(ErrorStop, SummaryGroupsAndShares) {
  Kesp& k = started();
  ENTEROS& e = k.ent;
  // Total 20. Matrices take 1 + 3 = 4 and solving 2 + 1 + 1 = 4, each 20 %, as does input with 4;
  // the remainder is 20 - 12 = 8, or 40 %. Indented lines are shares of their own group, so the
  // stiffness matrix shows 3 / 4 = 75 %.
  e.TIME1 = -20.0;
  e.CPUST = 1.0;
  e.CPUSF = 3.0;
  e.CPUDE = 2.0;
  e.CPUSL = 1.0;
  e.CPUSU = 1.0;
  e.CPUDA = 4.0;
  summar_(k);
  k.units.close_all();
  const std::string log = read("job.mec.log");
  for (const char* line : {
           "               COMPUTING MATRICES         :      4.00 ( 20.00 % )\n",
           "                    INITIAL COMPUTATIONS       :      1.00 ( 25.00 % )\n",
           "                    STIFFNESS MATRIX           :      3.00 ( 75.00 % )\n",
           "               SOLVING EQUATIONS          :      4.00 ( 20.00 % )\n",
           "                    COMPUTING DECOMPOSITION    :      2.00 ( 50.00 % )\n",
           "               I/O   OPERATIONS           :      4.00 ( 20.00 % )\n",
           "                    INPUT OPERATIONS           :      4.00 (100.00 % )\n",
           "                    OUTPUT TO EXTERNAL FILES   :      0.00 (  0.00 % )\n",
           "               OTHER OPERATIONS           :      8.00 ( 40.00 % )\n",
       }) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
  // summar_ also writes to the run context, not just to the log.
  EXPECT_EQ(e.CPUSO, 4.0);
}

TEST_F(ErrorStop, ShortStopOfTheHeadWritesNoSummary) {
  Kesp& k = started();
  // runend_ takes its message from CPARA, so this must be filled first; message_text pads it to
  // the 64 characters seen in the expected line.
  k.ent.CPARA = message_text("  >>>> DETENIDO EN LA RUTINA CHKCON ");
  EXPECT_THROW(runend_(k, 0.0, 0.0), veldran::FatalStop);
  k.units.close_all();
  const std::string listing = read("job.mec.sal");
  EXPECT_NE(listing.find(" -->        >>>> DETENIDO EN LA RUTINA CHKCON                             \n"
                         "               0.0000E+00     0.0000E+00\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("STOP CARD FOUND"), std::string::npos);
  EXPECT_EQ(listing.find("END OF ANALYSIS"), std::string::npos);
  EXPECT_FALSE(exists("fort.31"));
}

TEST_F(ErrorStop, MessagesAreCutToSixtyFourCharacters) {
  const std::string longer(70, 'x');
  EXPECT_EQ(message_text(longer), std::string(64, 'x'));
  EXPECT_EQ(message_text("AB"), "AB" + std::string(62, ' '));
  Kesp& k = started();
  // The raw 68 characters are passed without message_text, to show that write_mensa makes the cut
  // itself.
  write_mensa(k, std::string(64, 'm') + "TAIL");
  k.units.close_all();
  const std::string listing = read("job.mec.sal");
  EXPECT_NE(listing.find(" -->      " + std::string(64, 'm') + "\n"), std::string::npos);
  EXPECT_EQ(listing.find("TAIL"), std::string::npos);
}

}  // namespace kesp::test::shell_test
