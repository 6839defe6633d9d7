// Problem-file head: echo, hand-over blocks, size checks, unknown classes and read errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/file_service.hpp"
#include "kesp_fixture.hpp"
#include "shell/problem_head.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp::test::head_test {

// Runs only the opening of the files and the reading of the head, never a whole analysis. After
// read_head a test can look at the hand-over blocks in k_->datos, the listing job.mec.sal and the
// console, all of which belong to the latest call.
class Head : public KespRun {
 protected:
  // Opens the run's files on job.dts holding text and reads the head; returns the stop
  // message ("" when the head passed).
  std::string read_head(const std::string& text) {
    // The previous run is dropped before the folder is emptied, so none of its units is still open
    // on a file being deleted. Starting from an empty folder also means that a listing found later
    // was written by this call.
    k_.reset();
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    write("job.dts", text);
    Kesp& k = fresh();
    k.ent.CPROB1 = "job.dts";
    // The problem name must be set before this call, which opens the files that inpu1_ reads and
    // writes. It stands outside the try block, so a stop while opening is not returned as a
    // message but fails the test.
    inicia_(k);
    try {
      inpu1_(k);
    } catch (const veldran::FatalStop& e) {
      // Both ways out close the units, so the tests can read the finished listing from disk.
      k.units.close_all();
      return e.what();
    }
    k.units.close_all();
    return "";
  }
};

TEST_F(Head, EchoLineByLine) {
  Model m;
  m.sizes = "12 2 1 1 1 1 1 0 3 0 0 2 0";
  m.gmres = "10 200 1.0E-6 0";
  // These values give all three solution lines of the echo the opposite wording to the one in
  // OnePathEchoAndTitlesWithoutQuotes.
  m.switches = "2 1 1 1 1";
  ASSERT_EQ(read_head(m.head()), "");
  std::vector<std::string> echo = lines_from("job.mec.sal", "PROBLEM TYPE TO SOLVE");
  const std::vector<std::string> expected = {
      "     PROBLEM TYPE TO SOLVE : MEC3D     ",
      "     ---------------------",
      "",
      "",
      "",
      "                    TITULO DEL PROBLEMA",
      "                    -------------------",
      std::string(16, ' ') + veldran::pad_text("PUENTE DE PRUEBA", 64),
      "",
      "",
      "",
      "      -----------------",
      "      PROBLEMA ACOPLADO",
      "      -----------------",
      "",
      "",
      "",
      "",
      "      GMRES SOLVER PARAMETERS",
      "      -----------------------",
      "",
      "      KRYLOVS SUBSPACE.............................:         10(NKRYLO)",
      "      MAXIMUM NUMBER OF ITERATIONS.................:        200(NITER)",
      "      TOLERANCE....................................:         0.00000(GMTOL)",
      "",
      "",
      "",
      " 1.- PATH DEPENDENT SOLUTION",
      " 2.- FINITE STRAIN",
      " 3.- SKEW-SYMETRIC SOLVER",
      "",
      "",
      "      NUMBER OF NODAL POINTS........................:      12(NPOIN)",
      "      NUMBER OF ELEMENTS............................:       2(NELEM)",
      "      NUMBER OF COMPOSITES MATERIALS................:      1(NMATC)",
      "      NUMBER OF MATERIALS...........................:      1(NMATS)",
      "      NUMBER OF CONSTRUCTION STEPS..................:      1(NFASE)",
      "      NUMBER OF LOAD INCREMENTS.....................:      1(NINCM)",
      "",
      "",
  };
  EXPECT_EQ(echo, expected);
  const HandOverBlocks& d = k_->datos;
  EXPECT_EQ(veldran::trim_right(d.DATOS2[1]), "MEC3D");
  EXPECT_EQ(veldran::trim_right(d.DATOS2[2]), "CASO NUEVO");
  EXPECT_EQ(d.DATOS2[3].size(), 64u);
  // The block counts from 1, so element 0 is skipped. Its order is not that of the size record:
  // ISOLVER, ninth in the record, lands in word 12, MAXLAY moves from fourth place to word 15 and
  // NFASE from sixth to word 26. NKRYLO and NITER follow in words 21 and 22.
  const std::vector<int> words(d.DATOS3.begin() + 1, d.DATOS3.end());
  EXPECT_EQ(words, (std::vector<int>{2, 1, 1, 1, 1, 12, 2, 1, 1, 1, 0, 3, 0, 0, 1, 0, 0, 3, 2, 2, 10,
                                     200, 0, 0, 0, 1, 0}));
  // The echo shows this tolerance with five decimals as 0.00000, so only the handed-over value
  // proves that 1.0E-6 was read correctly.
  EXPECT_DOUBLE_EQ(d.DATOS3_GMTOL, 1.0e-6);
}

TEST_F(Head, OnePathEchoAndTitlesWithoutQuotes) {
  Model m;
  m.title1 = "START2 again";
  // Without quotes a title ends at its first blank, so only PUENTE reaches the listing, padded to
  // 64 characters.
  m.title2 = "PUENTE GRANDE";
  ASSERT_EQ(read_head(m.head()), "");
  const std::string listing = read("job.mec.sal");
  EXPECT_NE(listing.find(" 1.- PATH INDEPENDENT SOLUTION\n 2.- INFINTESIMAL STRAIN\n 3.- SYMETRIC SOLVER\n"),
            std::string::npos);
  EXPECT_NE(listing.find("\n" + std::string(16, ' ') + veldran::pad_text("PUENTE", 64) + "\n"),
            std::string::npos);
  EXPECT_EQ(listing.find("GMRES"), std::string::npos);
  EXPECT_EQ(listing.find("PROBLEMA ACOPLADO"), std::string::npos);
  EXPECT_EQ(k_->datos.DATOS2[2].substr(0, 7), "START2 ");
}

// The beam size record has nine values and no place for MAXLAY or NFASE, so the head must fill
// such words itself. ISOLVER comes from the seventh value here, not the ninth, but still has to
// arrive in word 12.
TEST_F(Head, BeamClassesHandOverTheirFixedValues) {
  Model m;
  m.type = "VIGAS3D";
  m.switches = "1 0 0";
  m.sizes = "5 4 3 2 1 0 10 0 0";  // NPOIN NELEM NMATC NMATS NINCM IRFLAG ISOLVER KRENU ISMOO
  ASSERT_EQ(read_head(m.head()), "");
  const auto& w = k_->datos.DATOS3;
  EXPECT_EQ(w[4], 1);   // NCONST
  EXPECT_EQ(w[5], 1);   // NLAG
  EXPECT_EQ(w[12], 10);  // ISOLVER
  EXPECT_EQ(w[15], 0);  // MAXLAY
  EXPECT_EQ(w[18], 3);  // IFIPO
  EXPECT_EQ(w[19], 1);  // ICOUP
  EXPECT_EQ(w[20], 4);  // MIB5
  EXPECT_EQ(w[26], 0);  // NFASE
  EXPECT_EQ(w[27], 0);  // NORI
}

TEST_F(Head, SizeChecks) {
  // mensa is the message expected in the listing and values the pair of numbers closing the
  // report; both are empty where the sizes must pass.
  struct Case {
    std::string type, sizes, mensa, values;
  };
  // This text is exactly 64 characters long, the full width of the message field, which is why it
  // breaks off inside a word.
  const std::string cut = "NUMBER OF CONSTRUCTION STEP < *** DIAGNOSTICODE CHKCON, NUMERO D";
  const std::string zeros = "0.0000E+00     0.0000E+00";
  // Each failing row spoils one count. Where the report gives numbers, they are the value found
  // and its minimum: NELEM 0 against 1 prints 0.0000E+00 and 0.1000E+01. NMATC and NFASE are also
  // bounded above by NELEM, so 3 fails with two elements.
  const std::vector<Case> cases = {
      {"MEC3D", "0 2 1 1 1 1 1 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, NUMERO DE PUNTOS MENOR O IGUAL 0", zeros},
      {"MEC3D", "12 2 1 1 1 1 0 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, NUMERO DE INCREMENTOS DE CARGA < 1", zeros},
      {"MEC3D", "12 0 1 1 1 1 1 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE ELEMENTOS SUPERADO",
       "0.0000E+00     0.1000E+01"},
      {"MEC3D", "12 2 -1 1 1 1 1 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE MAT.COMP.NO SUPERADO",
       "-0.1000E+01     0.1000E+01"},
      {"MEC3D", "12 2 1 1 0 1 1 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE MATERIALES < 1",
       "0.0000E+00     0.1000E+01"},
      {"MEC3D", "12 2 3 1 1 1 1 0 5 0 0 0 0", "*** DIAGNOSTICO DE CHKCON, NUMERO DE MAT. COMP.< 0 O > NELEM", zeros},
      {"MEC3D", "12 2 1 1 1 0 1 0 5 0 0 0 0", cut, zeros},
      {"ACOP3D", "12 2 1 1 1 3 1 0 5 0 0 0 0", cut, zeros},
      {"MEC2D", "12 2 1 1 1 3 1 0 5 0 0 0", cut, zeros},
      {"MEC3D", "12 2 2 1 1 2 1 0 5 0 0 0 0", "", ""},   // NMATC = NELEM, NFASE = NELEM pass
      {"VIGAS2D", "12 2 1 1 1 0 5 0 0 0 1", "", ""},     // no phase check for beams
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type + " " + c.sizes);
    Model m;
    m.type = c.type;
    m.switches = c.type == "VIGAS2D" ? "1 0 0" : "1 0 1 1 0";
    m.sizes = c.sizes;
    const std::string stop = read_head(m.head());
    if (c.mensa.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    // The stop message is the same for every failed check, so only the report in the listing tells
    // which one fired.
    EXPECT_EQ(veldran::trim(stop), ">>>> DETENIDO EN LA RUTINA CHKCON");
    const std::vector<std::string> report = lines_from("job.mec.sal", " -->  ");
    // The lines are indexed up to 8 below, so a shorter report has to end the test here.
    ASSERT_GE(report.size(), 9u);
    EXPECT_EQ(report[0], " -->      " + veldran::pad_text(c.mensa, 64));
    EXPECT_EQ(report[3].substr(0, 7), "     * ");
    EXPECT_EQ(report[7], " -->        >>>> DETENIDO EN LA RUTINA CHKCON                             ");
    EXPECT_EQ(veldran::trim(report[8]), c.values);
    EXPECT_EQ(read("job.mec.sal").find("STOP CARD FOUND"), std::string::npos);
  }
}

TEST_F(Head, UnknownClassesEndAtTheClassRecord) {
  for (const std::string type : {"mec3d", " MEC3D", "MEC4D", "VIGA3D"}) {
    SCOPED_TRACE(type);
    // The titles stand where the switches belong, so this text would fail at record 2 with another
    // message. Getting the class message proves that the stop comes before anything further is
    // read.
    EXPECT_EQ(veldran::trim(read_head(type + "\n'T1'\n'T2'\n")),
              ">>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): '" + type + "'");
    EXPECT_EQ(console_.str().substr(screen_banner().size()),
              " ERROR : >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): '" + type +
                  "' *** CLASES: MEC2D ACOP2D VIGAS2D MEC3D ACOP3D VIGAS3D SUBPROG -- SEE job.mec.sal\n");
  }
}

TEST_F(Head, ReadErrorsNameFileRecordAndItem) {
  struct Case {
    std::string text, message;
  };
  // At the end of the file the message names the last record read, not the missing one: three
  // records give RECORD 3 while the title of record 4 is expected. A value such as 2.5 is refused
  // as a count, not cut to 2.
  const std::vector<Case> cases = {
      {"MEC3D\n1 0 1 1 0\n'T1'\n'T2'\n12 2.5 1 1 1 1 1 0 5 0 0 0 0\n",
       " ERROR READING 'job.dts', RECORD 5: '2.5' is not an integer; EXPECTED the size record (record 5)"},
      {"MEC3D\n1 0 1 1 0\n'T1'\n",
       " ERROR READING 'job.dts', RECORD 3: end of file; EXPECTED the problem title (record 4)"},
      {"MEC3D\n1 0 1 1 0\n'T1'\n'T2'\n12 2 1 1 1 1 1 0 3 0 0 0 0\n",
       " ERROR READING 'job.dts', RECORD 5: end of file; EXPECTED NKRYLO NITER GMTOL IPRINT (the GMRES record)"},
      // Damaged counts that would size tables past the memory, or overflow, end at their record.
      {"MEC3D\n1 0 1 1 0\n'T1'\n'T2'\n999999999 2 1 1 1 1 1 0 5 0 0 0 0\n",
       " ERROR READING 'job.dts', RECORD 5: NPOIN = 999999999 is more records than the file holds; EXPECTED the "
       "size record (record 5)"},
      {"MEC3D\n1 0 1 1 0\n'T1'\n'T2'\n12 2147483647 1 1 1 1 1 0 5 0 0 0 0\n",
       " ERROR READING 'job.dts', RECORD 5: NELEM = 2147483647 is more records than the file holds; EXPECTED the "
       "size record (record 5)"},
      {"MEC3D\n1 0 1 1 0\n'T1'\n'T2'\n12 2 1 88888888 1 1 1 0 5 0 0 0 0\n",
       " ERROR READING 'job.dts', RECORD 5: MAXLAY = 88888888 is more records than the file holds; EXPECTED the "
       "size record (record 5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(read_head(c.text), c.message);
    // The newline in the search makes sure that nothing is added after the message, on the console
    // or in the listing.
    EXPECT_NE(console_.str().find(c.message + "\n"), std::string::npos);
    EXPECT_NE(read("job.mec.sal").find(c.message + "\n"), std::string::npos);
  }
}

}  // namespace kesp::test::head_test
