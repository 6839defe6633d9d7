// Bad input of whole runs: every stop names itself on the console and in the listing, records
// read only in part are warned about, and a count run into the next record stops.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "beam_fixture.hpp"
#include "kesp_fixture.hpp"
#include "output/post_numbers.hpp"

namespace kesp::test::input_refusal_test {

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

const std::string kBridge = data_file("bridge.dts");
const std::string kPlate = data_file("plate2d.dts");

class InputRefusal : public BeamStores {
 protected:
  // Runs text (and, when given, the cross-section file) in an emptied folder; the stop's
  // message, "" for a normal end.
  std::string run_text(const std::string& text, const std::string& sections = "") {
    k_.reset();
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    if (!sections.empty()) write("t.sec", sections);
    return run_model(text);
  }
  // The console after the banner.
  std::string console() const {
    const std::string all = console_.str();
    const std::size_t at = all.find("PLEASE WAIT");
    return at == std::string::npos ? all : all.substr(all.find('\n', at) + 1);
  }
};

// A record that holds more values than are read: the run goes on, the listing and the log name
// the record and the values, and the normal end counts the warnings.
TEST_F(InputRefusal, ValuesBeyondARecordAreWarnedAbout) {
  struct Case {
    std::string name, text, record, unread;
  };
  BeamModel beam;
  beam.load_cases += "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0\n";
  const std::vector<Case> cases = {
      {"ninth node of an 8-node solid", changed(kBridge, "6 7 8\n", "6 7 8 9\n"), "RECORD 6 OF 't.dts' HOLDS MORE THAN an element record", "'9' NOT READ"},
      {"fourth coordinate of a solid node", changed(kBridge, "\n2 1.0 0.0 0.0\n", "\n2 1.0 0.0 0.0 4.0\n"),
       "RECORD 11 OF 't.dts' HOLDS MORE THAN a coordinate record", "'4.0' NOT READ"},
      {"extra fixity value of a solid", changed(kBridge, "2 111 0 0 0\n", "2 111 0 0 0 0\n"),
       "RECORD 49 OF 't.dts' HOLDS MORE THAN a fixity record", "'0' NOT READ"},
      {"fifth node of a 4-node quadrilateral", changed(kPlate, "1 2 3 4\n", "1 2 3 4 5\n"),
       "RECORD 6 OF 't.dts' HOLDS MORE THAN an element record", "'5' NOT READ"},
      {"third coordinate in 2D", changed(kPlate, "\n3 1 1\n", "\n3 1 1 0\n"),
       "RECORD 12 OF 't.dts' HOLDS MORE THAN a coordinate record", "'0' NOT READ"},
      {"extra fixity value in 2D", changed(kPlate, "1 11 0.0 0.0\n", "1 11 0.0 0.0 0.0\n"),
       "RECORD 40 OF 't.dts' HOLDS MORE THAN a fixity record", "'0.0' NOT READ"},
      {"third node of a 2-node beam", changed(beam.text(), "1 2\n2 1 0", "1 2 3\n2 1 0"),
       "RECORD 6 OF 't.dts' HOLDS MORE THAN an element record", "'3' NOT READ"},
      {"a section's fourth corner value", beam.text(), "RECORD 4 OF 't.sec' HOLDS MORE THAN", "'7' NOT READ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string sections =
        c.name.find("section") == std::string::npos ? beam.sections : changed(beam.sections, "1 -0.05 -0.1\n", "1 -0.05 -0.1 7\n");
    EXPECT_EQ(run_text(c.text, sections), "");
    const std::string listing = read("t.mec.sal");
    const std::size_t at = listing.find(" *** WARNING: RECORD ");
    ASSERT_NE(at, std::string::npos);
    const std::string line = listing.substr(at, listing.find('\n', at) - at);
    EXPECT_EQ(line.find(" *** WARNING: " + c.record), 0u) << line;
    EXPECT_EQ(line.substr(line.size() - c.unread.size()), c.unread) << line;
    EXPECT_EQ(count_of(listing, " *** WARNING: RECORD "), 1u);
    EXPECT_NE(read("t.mec.log").find(line), std::string::npos);
    EXPECT_NE(console().find(" kesp: 1 warning about the input, see t.mec.sal\n kesp: normal end;"),
              std::string::npos)
        << console();
  }
  // A run without such records says nothing of warnings.
  EXPECT_EQ(run_text(kBridge), "");
  EXPECT_EQ(console().find("warning"), std::string::npos);
  EXPECT_EQ(read("t.mec.sal").find("WARNING"), std::string::npos);
}

// A count record that holds a second value is two records run into one line: the records after
// it would be read one late (the increment card taken as the convection count), so it stops.
TEST_F(InputRefusal, ACountRunIntoTheNextRecordStops) {
  struct Case {
    std::string name, text, console;
  };
  BeamModel beam;
  beam.load_cases = changed(beam.load_cases, "\n0\n0\n", "\n0 0\n") + "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0\n";
  const std::string follows = "'0' follows on the same line (each record takes a line of its own); EXPECTED ";
  const std::vector<Case> cases = {
      {"3D NVFIXT NVFIXC", changed(kBridge, "0\n0\n1 1.0", "0 0\n1 1.0"),
       " ERROR READING 't.dts', RECORD 52: " + follows + "the number of prescribed temperatures (NVFIXT)\n"},
      {"2D NVFIXT NVFIXC", changed(kPlate, "0\n0\n1 1.0", "0 0\n1 1.0"),
       " ERROR READING 't.dts', RECORD 42: " + follows + "the number of prescribed temperatures (NVFIXT)\n"},
      {"beam NVFIXT NVFIXC", beam.text(),
       " ERROR READING 't.dts', RECORD 32: " + follows + "the number of prescribed temperatures (NVFIXT)\n"},
      {"3D NCARG", changed(kBridge, "\n1\nCARGA EN LA CABEZA", "\n1 0\nCARGA EN LA CABEZA"),
       " ERROR READING 't.dts', RECORD 40: " + follows + "the number of load cases (NCARG)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run_text(c.text, beam.sections), "");
    EXPECT_NE(console().find(c.console), std::string::npos) << console();
    EXPECT_NE(read("t.mec.sal").find(c.console), std::string::npos);
  }
}

// A load case that solves no increment ends the run normally, saying so on the console and in
// the listing; one that solves its increments says nothing.
TEST_F(InputRefusal, ALoadCaseWithoutIncrementsIsWarnedAbout) {
  struct Case {
    std::string name, text, warning;
  };
  const std::string card_3d = "1 1.0 1.0 0.001 5 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  const std::string card_2d = "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  BeamModel beam;
  const std::vector<Case> cases = {
      {"3D without its card", changed(kBridge, card_3d, ""),
       "LOAD CASE 1 SOLVED NO INCREMENT: the problem file ends after record 53, where its increment card was due"},
      {"2D without its card", changed(kPlate, card_2d, ""),
       "LOAD CASE 1 SOLVED NO INCREMENT: the problem file ends after record 43, where its increment card was due"},
      {"beam without its card", beam.text(),
       "LOAD CASE 1 SOLVED NO INCREMENT: the problem file ends after record 33, where its increment card was due"},
      {"3D with no increment asked", changed(kBridge, "0 1 1 0 0 0 0\n12", "0 0 1 0 0 0 0\n12"),
       "LOAD CASE 1 SOLVED NO INCREMENT: its NINCS is 0"},
      {"3D solved", kBridge, ""},
      {"2D solved", kPlate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_text(c.text, beam.sections), "");
    if (c.warning.empty()) {
      EXPECT_EQ(console().find("WARNING"), std::string::npos) << console();
      continue;
    }
    EXPECT_NE(console().find(" *** WARNING: " + c.warning + "\n kesp: 1 warning about the input"), std::string::npos)
        << console();
    EXPECT_NE(read("t.mec.sal").find(" *** WARNING: " + c.warning + "\n"), std::string::npos);
  }
}

// Stops that wrote only to the listing, or nothing: each ends with one console line naming the
// stop and its cause and pointing at the listing, which holds the error report.
TEST_F(InputRefusal, EveryStopNamesItselfOnTheConsole) {
  struct Case {
    std::string name, text, console;
  };
  const std::string card_3d = "1 1.0 1.0 0.001 5 0 0 0 0 2 0";
  const std::string card_2d = "1 1.0 0.0 0.001 10 0 0 0 0 2 0";
  BeamModel beam, sound_beam;
  beam.load_cases += "1 1.0 0 0.01 5 0 0 0 0 0 0 0 0 0 0\n";
  sound_beam.load_cases += "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0\n";
  const std::string frontal = changed(changed(kBridge, "1 1 1 0 5 0 0 0 0\n", "1 1 1 0 1 0 0 0 0\n"),
                                      "4 0\n1 111 0 0 0\n2 111 0 0 0\n3 111 0 0 0\n4 111 0 0 0\n",
                                      "4 0\n1 001 0 0 0\n2 001 0 0 0\n3 001 0 0 0\n4 001 0 0 0\n");
  const std::vector<Case> cases = {
      {"solid numbered inside out", changed(kBridge, "1 2 3 4 5 6 7 8\n", "1 4 3 2 5 8 7 6\n"),
       " ERROR : >>>> DETENIDO EN LA RUTINA JACOB3D *** ELEMENTO 1: VOLUMEN NULO O NEGATIVO (ORDEN DE LOS NODOS?)"},
      {"quadrilateral numbered clockwise", changed(kPlate, "1 2 3 4\n", "1 4 3 2\n"),
       " ERROR : >>>> DETENIDO EN LA RUTINA JACOB2D *** ELEMENTO 1: AREA NULA O NEGATIVA (ORDEN DE LOS NODOS?)"},
      {"frontal solver, a column free to slide", frontal,
       " ERROR : PIVOTE CERO O NEGATIVO ENCONTRADO *** VARIABLE "},
      {"frontal solver, a plate free to slide", changed(changed(kPlate, "1 11 0.0 0.0\n", "1 01 0.0 0.0\n"), "4 10 0.0 0.0\n", "4 00 0.0 0.0\n"),
       " ERROR : PIVOTE CERO O NEGATIVO ENCONTRADO *** VARIABLE "},
      {"frontal solver, a beam free to turn",
       changed(changed(sound_beam.text(), "3 2 1 1 5 0 4 0 0", "3 2 1 1 5 0 1 0 0"), "1 111111 0", "1 111000 0"),
       " ERROR : PIVOTE CERO O NEGATIVO ENCONTRADO *** VARIABLE "},
      {"3D NALGO 0", changed(kBridge, card_3d, "1 1.0 1.0 0.001 5 0 0 0 0 0 0"),
       " ERROR : VARIABLE KRESL IS NOT WELL DEFINED. *** NALGO 0 DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4"},
      {"2D NALGO -1", changed(kPlate, card_2d, "1 1.0 0.0 0.001 10 0 0 0 0 -1 0"),
       " ERROR : >>>> ALGORITMO DE SOLUCION NO VALIDO *** NALGO -1 FUERA DE 1..4"},
      {"beam NALGO 0", beam.text(),
       " ERROR : VARIABLE KRESL IS NOT WELL DEFINED. *** NALGO 0 DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4"},
      {"misspelt class", changed(beam.text(), "VIGAS3D", "VIGA3D"),
       " ERROR : >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): 'VIGA3D' *** CLASES: MEC2D ACOP2D VIGAS2D "
       "MEC3D ACOP3D VIGAS3D SUBPROG"},
      {"class in lower case", changed(kBridge, "MEC3D", "mec3d"),
       " ERROR : >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): 'mec3d' *** CLASES: MEC2D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run_text(c.text, beam.sections), "");
    const std::string shown = console();
    EXPECT_EQ(count_of(shown, " ERROR"), 1u) << shown;
    const std::string line = shown.substr(shown.find(" ERROR"));
    EXPECT_EQ(line.find(c.console), 0u) << shown;
    EXPECT_EQ(line.substr(line.find('\n')), "\n") << shown;
    EXPECT_NE(line.find(" -- SEE t.mec.sal\n"), std::string::npos) << shown;
    const std::string listing = read("t.mec.sal");
    EXPECT_NE(listing.find("AN ERROR HAS BEEN DETECTED :"), std::string::npos);
  }
}

// A switch of the head or of an increment card outside its documented values stops naming the
// switch and its record; so does a negative characteristic length; a value that is no finite
// number stops naming the value and the record. Each family alike.
TEST_F(InputRefusal, SwitchesAndNumbersOutsideTheirValuesStop) {
  struct Case {
    std::string name, text, console;
  };
  const std::string card_3d = "1 1.0 1.0 0.001 5 0 0 0 0 2 0 0 0 0 0 ";
  const std::string card_2d = "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 0 ";
  const std::string card_beam = "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0";
  BeamModel beam;
  beam.load_cases += card_beam + "\n";
  const std::string head = " ERROR : >>>> DETENIDO EN LA RUTINA CHKCON *** REGISTRO 2: ";
  const std::string card = " ERROR : >>>> TARJETA DE INCREMENTO NO VALIDA *** REGISTRO ";
  const std::string check1 = " ERROR : >>>> DETENIDO EN LA RUTINA CHECK1 *** DIAG. DE CHECK1, REGISTRO ";
  const std::string read_error = " ERROR READING 't.dts', RECORD ";
  const std::vector<Case> cases = {
      {"3D ISIME", changed(kBridge, "\n1 0 1 1 0\n", "\n1 0 1 1 -99999\n"), head + "ISIME -99999 FUERA DE 0..1"},
      {"2D LARGE", changed(kPlate, "\n1 0 1 1 0\n", "\n1 2 1 1 0\n"), head + "LARGE 2 FUERA DE 0..1"},
      {"beam ISIME", changed(beam.text(), "\n1 0 0\n", "\n1 0 3\n"), head + "ISIME 3 FUERA DE 0..1"},
      {"3D KLECT", changed(kBridge, card_3d, "-99999 1.0 1.0 0.001 5 0 0 0 0 2 0 0 0 0 0 "),
       card + "54: KLECT -99999 NEGATIVO"},
      {"3D NOUTP2", changed(kBridge, card_3d, "1 1.0 1.0 0.001 5 0 -99999 0 0 2 0 0 0 0 0 "),
       card + "54: NOUTP2 -99999 FUERA DE 0..3"},
      {"3D KARCL", changed(kBridge, card_3d, "1 1.0 1.0 0.001 5 0 0 0 0 2 -99999 0 0 0 0 "),
       card + "54: KARCL -99999 FUERA DE 0..6"},
      {"3D IPOST", changed(kBridge, card_3d, "1 1.0 1.0 0.001 5 0 0 0 0 2 0 0 0 0 -99999 "),
       card + "54: IPOST -99999 FUERA DE 0..7"},
      {"2D NOUTP1", changed(kPlate, card_2d, "1 1.0 0.0 0.001 10 -2 0 0 0 2 0 0.0 0 0 0 "),
       card + "44: NOUTP1 -2 FUERA DE -1..3"},
      {"2D NOUTP4", changed(kPlate, card_2d, "1 1.0 0.0 0.001 10 0 0 0 2 2 0 0.0 0 0 0 "),
       card + "44: NOUTP4 2 FUERA DE 0..1"},
      {"2D IPOST", changed(kPlate, card_2d, "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 8 "),
       card + "44: IPOST 8 FUERA DE 0..7"},
      {"beam NOUTP3", changed(beam.text(), card_beam, "1 1.0 0 0.01 5 0 0 9 0 2 0 0 0 0 0"),
       card + "34: NOUTP3 9 FUERA DE 0..1"},
      {"3D negative characteristic length", changed(kBridge, "1 1 1 10.0 6", "1 1 1 -10.0 6"),
       check1 + "6, FRACL -10 NEGATIVA"},
      {"2D negative characteristic length", changed(kPlate, "1 1 0 1.0 4", "1 1 0 -0.5 4"),
       check1 + "6, FRACL -0.5 NEGATIVA"},
      {"beam negative characteristic length", changed(beam.text(), "1 1 0 0.0 1 2", "1 1 0 -1e-3 1 2"),
       check1 + "6, FRACL -0.001 NEGATIVA"},
      {"3D coordinate NaN", changed(kBridge, "\n2 1.0 0.0 0.0\n", "\n2 nan 0.0 0.0\n"),
       read_error + "11: 'nan' is not a real number"},
      {"3D elastic modulus infinite", changed(kBridge, "\n210000.0 0.3", "\ninf 0.3"),
       read_error + "25: 'inf' is not a real number"},
      {"3D load factor past the largest real", changed(kBridge, card_3d, "1 1e999 1.0 0.001 5 0 0 0 0 2 0 0 0 0 0 "),
       read_error + "54: '1e999' is not a real number"},
      {"2D point load infinite", changed(kPlate, "\n50.0 0.0\n", "\n-Infinity 0.0\n"),
       read_error + "37: '-Infinity' is not a real number"},
      {"beam coordinate NaN", changed(beam.text(), "\n2 1 0 0\n", "\n2 1 NaN 0\n"),
       read_error + "10: 'NaN' is not a real number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run_text(c.text, beam.sections), "");
    const std::string shown = console();
    EXPECT_NE(shown.find(c.console), std::string::npos) << shown;
  }
}

// A fixity code holds one digit, 0 or 1, per dof of the family; any other stops naming the
// load case, the record and the node, and codes with leading zeros left out still hold.
TEST_F(InputRefusal, FixityCodesAreDigitsZeroOrOnePerDof) {
  struct Case {
    std::string name, text, console;  // console empty: the run ends normally
  };
  const std::string held_3d = "2 111 0 0 0\n";
  const std::string held_2d = "1 11 0.0 0.0\n";
  auto solid = [&](const std::string& code) { return changed(kBridge, held_3d, "2 " + code + " 0 0 0\n"); };
  auto plane = [&](const std::string& code) { return changed(kPlate, held_2d, "1 " + code + " 0.0 0.0\n"); };
  const std::string bad_3d = " ERROR IN LOAD CASE 1, RECORD 49: FIXITY CODE ";
  const std::string bad_2d = " ERROR IN LOAD CASE 1, RECORD 40: FIXITY CODE ";
  const std::vector<Case> cases = {
      {"3D 211", solid("211"), bad_3d + "211 OF NODE 2: 3 DIGITS AT MOST, EACH 0 OR 1"},
      {"3D 1111", solid("1111"), bad_3d + "1111 OF NODE 2: 3 DIGITS AT MOST, EACH 0 OR 1"},
      {"3D 1000000", solid("1000000"), bad_3d + "1000000 OF NODE 2"},
      {"3D 9", solid("9"), bad_3d + "9 OF NODE 2"},
      {"3D -111", solid("-111"), bad_3d + "-111 OF NODE 2"},
      {"3D 011", solid("011"), ""},
      {"3D release 12", changed(changed(kBridge, "4 0\n", "4 1\n"), "4 111 0 0 0\n", "4 111 0 0 0\n12 12\n"),
       " ERROR IN LOAD CASE 1, RECORD 52: RELEASE CODE 12 OF NODE 12: 3 DIGITS AT MOST, EACH 0 OR 1"},
      {"2D 29", plane("29"), bad_2d + "29 OF NODE 1: 2 DIGITS AT MOST, EACH 0 OR 1"},
      {"2D 111", plane("111"), bad_2d + "111 OF NODE 1: 2 DIGITS AT MOST, EACH 0 OR 1"},
      {"2D 011", plane("011"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string stop = run_text(c.text);
    if (c.console.empty()) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_NE(stop, "");
    EXPECT_NE(console().find(c.console), std::string::npos) << console();
  }
}

// The record closing the materials, the curve head and the quantity of a curve axis: a missing
// record stops naming what was expected, a quantity that names nothing is warned about.
TEST_F(InputRefusal, CurveHeadAndQuantities) {
  struct Case {
    std::string name, text, console;
  };
  BeamModel beam;
  beam.load_cases += "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0\n";
  const std::string closing = " ERROR : >>>>  ERROR !!!. No encuentro: FIN_MATERIALES *** REGISTRO ";
  const std::string closing_tail = " ES 'CURV,': FALTA EL CIERRE DE LOS MATERIALES -- SEE t.mec.sal\n";
  std::string no_head = kBridge;
  no_head.resize(no_head.find("CURV,"));
  const std::vector<Case> cases = {
      {"3D without END_MATERIALS", changed(kBridge, "FIN_MATERIALES\n", ""), closing + "34" + closing_tail},
      {"2D without END_MATERIALS", changed(kPlate, "END_MATERIALS\n", ""), closing + "26" + closing_tail},
      {"beam without END_MATERIALS", changed(beam.text(), "END_MATERIALS\n", ""), closing + "24" + closing_tail},
      {"no curve head", no_head,
       " ERROR : >>>>  ERROR !!!. No encuentro: CURV *** FALTA EL REGISTRO 'CURV,' CON NCURV TRAS LOS MATERIALES "
       "-- SEE t.mec.sal\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(run_text(c.text, beam.sections), "");
    const std::string shown = console();
    EXPECT_EQ(shown.substr(shown.find(" ERROR")), c.console);
  }
  // A quantity whose characters 3 to 7 name nothing: the curve is kept (its values zero) and
  // the listing names it.
  const std::string unknown = changed(kPlate, "Y-IINCS\n", "Y-DISPX\n5 2 1 0 0\n");
  EXPECT_EQ(run_text(unknown), "");
  EXPECT_NE(read("t.mec.sal").find(" *** WARNING: CURVE 1 (DESPLAZAMIENTO), RECORD 31: QUANTITY 'Y-DISPX' NAMES "
                                   "NONE OF IINCS DISPL FORCE TREAC RCTOT TEMPE STRES STRAI STRAP EHIST ANGLE "
                                   "FLUXX (CHARACTERS 3 TO 7): ITS VALUES ARE ZERO\n"),
            std::string::npos);
  EXPECT_NE(console().find(" kesp: 1 warning about the input"), std::string::npos);
  // Every known quantity passes in silence.
  EXPECT_EQ(run_text(kPlate), "");
  EXPECT_EQ(read("t.mec.sal").find("WARNING"), std::string::npos);
}

// The cross-section file: missing, it stops naming it and is not made; a record of its section
// post requests is named by its place in the file, after the sections.
TEST_F(InputRefusal, CrossSectionFile) {
  BeamModel beam;
  beam.load_cases = "0\n";
  EXPECT_NE(run_text(beam.text()), "");
  EXPECT_NE(console().find("t.sec'): the file does not exist\n"), std::string::npos)
      << console();
  EXPECT_FALSE(exists("t.sec"));

  struct Case {
    std::string name, requests, console;
  };
  const std::vector<Case> cases = {
      {"point not an integer", "'PETICIONES'\n     1\n1\n1 x 1\n",
       " ERROR READING 't.sec', RECORD 12: 'x' is not an integer"},
      {"switches cut short", "'PETICIONES'\n     1\n1\n1 1 1\n0 0 0\n",
       " ERROR READING 't.sec', RECORD 13: end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string sections = changed(beam.sections, "1 1 4 0 0\n", "1 1 4 0 1\n") + c.requests;
    EXPECT_NE(run_text(beam.text(), sections), "");
    EXPECT_NE(console().find(c.console), std::string::npos) << console();
  }
}

// The trace units of the 2D runs (convergence records, plastic tangents, return passes) are
// written, and so made, only when NOUTP(4) asks for traces.
TEST_F(InputRefusal, TraceFilesOnlyWhenAskedFor) {
  std::string plastic = kPlate;
  const std::size_t from = plastic.find("'STEEL'"), to = plastic.find("END_MATERIALS");
  plastic.replace(from, to - from,
                  "'PLASTIC'\n1\n2 2 1 2 3 1\n200000.0 0.3 1.0 7.8e-9 0 0 250.0 5 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                  "0 0 0\n0 0 0 0 0 0\n0 0 0\n0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 76923.0 0 1 1 1 1 0 0\n"
                  "0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n0 250\n1 2250\n");
  // The quadrilateral yields: with traces asked for, the tangent's trace is written.
  plastic = changed(plastic, "\n50.0 0.0\n", "\n400.0 0.0\n");
  const std::string card = "1 1.0 0.0 0.001 10 0 0 0 0 2";
  struct Case {
    std::string name, text;
    bool traces;
  };
  const std::vector<Case> cases = {
      {"elastic, NOUTP(4) 0", kPlate, false},
      {"plastic, NOUTP(4) 0", changed(plastic, card, "1 1.0 0.0 0.001 30 0 0 0 0 2"), false},
      {"plastic, NOUTP(4) 1", changed(plastic, card, "1 1.0 0.0 0.001 30 0 0 0 1 2"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_text(c.text), "");
    k_.reset();
    for (const char* trace : {"fort.24", "fort.401"}) EXPECT_EQ(exists(trace), c.traces) << trace;
  }
}

// A value whose exponent needs three digits keeps its exponent letter in the results file, its
// digits cut where the field is narrow; a subnormal value is written as 0; any other value as
// the plain E field writes it.
TEST(PostNumbers, EveryFieldKeepsItsExponentLetter) {
  const struct {
    double x;
    int w, d;
    const char* text;
  } cases[] = {
      {-8.70271591350368e-206, 25, 15, "  -0.870271591350368E-205"},
      {1.5e-101, 25, 15, "   0.150000000000000E-100"},
      {1.5e-100, 25, 15, "    0.150000000000000E-99"},
      {1.234e120, 27, 15, "     0.123400000000000E+121"},
      {-8.70271591350368e-206, 12, 6, " -0.870E-205"},
      {8.70271591350368e-206, 12, 6, " 0.8703E-205"},
      {-1.03136e-220, 14, 6, " -0.10314E-219"},
      {4e-310, 25, 15, "    0.000000000000000E+00"},
      {-4e-310, 12, 6, "0.000000E+00"},
      {2.5, 25, 15, "    0.250000000000000E+01"},
      {1e-99, 25, 15, "    0.100000000000000E-98"},
      {0.0, 12, 6, "0.000000E+00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(post_e_field(c.x, c.w, c.d), c.text);
  }
  const double plain[] = {1.0, -3e-50, 0.0, 1e97};
  const double tiny[] = {1.0, 1e-200};
  EXPECT_TRUE(post_values_plain(plain));
  EXPECT_FALSE(post_values_plain(tiny));
}

// A load of 1e-200 gives displacements near 1e-205: every value of the results file parses whole
// as one number.
TEST_F(InputRefusal, ResultsOfTinyLoadsParseAsNumbers) {
  std::vector<std::pair<std::string, std::string>> cases = {
      {"3D", changed(changed(kBridge, "\n0 0 -100\n", "\n0 0 -1e-200\n"), "5 0 0 0 0 2 0 0 0 0 0", "5 0 0 0 0 2 0 0 0 0 3")},
      {"2D", changed(changed(kPlate, "\n50.0 0.0\n", "\n1e-200 0.0\n"), "10 0 0 0 0 2 0 0.0 0 0 0", "10 0 0 0 0 2 0 0.0 0 0 3")},
  };
  BeamModel beam;  // node 3 loaded along z; IPOST 3
  beam.load_cases = changed(beam.load_cases, "CASO\n1 1 0 0 0 0 0\n", "CASO\n1 1 1 0 0 0 0\n3\n0 0 -1e-200 0 0 0\n") +
                    "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 3\n";
  cases.push_back({"beam", beam.text()});
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    ASSERT_EQ(run_text(text, beam.sections), "");
    k_.reset();
    std::istringstream in(read("t.post.res"));
    bool values = false;
    int tiny = 0;
    for (std::string line; std::getline(in, line);) {
      const std::string_view head = veldran::trim(line);
      if (head == "End Values") values = false;
      if (head == "Values") {
        values = true;
        continue;
      }
      if (!values) continue;
      std::istringstream items(line);
      for (std::string item; items >> item;) {
        errno = 0;
        char* end = nullptr;
        const double v = std::strtod(item.c_str(), &end);
        EXPECT_EQ(*end, '\0') << line;
        EXPECT_EQ(errno, 0) << line;
        if (v != 0.0 && std::fabs(v) < 1e-99) ++tiny;
      }
    }
    EXPECT_GT(tiny, 0);
  }
}

}  // namespace kesp::test::input_refusal_test
