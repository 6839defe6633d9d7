// Bad input of whole runs: every stop names itself on the console and in the listing, records
// read only in part are warned about, and a count run into the next record stops.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "beam_fixture.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test::input_refusal_test {

std::string data_file(const std::string& name) {
  std::ifstream in(std::string(KESP_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// text with the first `from` replaced by `to` (from must be there).
std::string changed(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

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
  BeamModel beam;
  beam.load_cases += "1 1.0 0 0.01 5 0 0 0 0 0 0 0 0 0 0\n";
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

}  // namespace kesp::test::input_refusal_test
