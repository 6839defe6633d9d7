// The console lines a user meets, program by program: the answer to --help (never taken for a
// run or a file name), the files a normal end names, and the warnings and errors of arguments
// and configuration lines, and the messages docs/ quotes, which must be the programs' own texts.
// Each case runs the built program in a folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  // Runs the program in the emptied folder, the files copied into it and the set-up run first (a
  // set-up that fails fails the case).
  ProgramRun run_afresh(const std::vector<fs::path>& files, const std::string& setup, const char* exe,
                        const std::string& args) const {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    for (const fs::path& f : files) copy(f);
    if (!setup.empty() && shell(setup) != 0) ADD_FAILURE() << "the set-up failed: " << setup;
    return run(exe, args);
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
    const ProgramRun r = run_afresh(k.files, k.setup, k.exe, k.args);
    EXPECT_EQ(r.status, k.status) << r.console;
    EXPECT_NE(("\n" + r.console).find("\n" + k.line + "\n"), std::string::npos) << r.console;
  }
}

// The text with every run of blanks and line ends made one blank: a page wraps its quotations
// across lines, a listing pads its fields.
std::string one_line(const std::string& text) {
  std::string out;
  bool blank = false;
  for (const char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (space) {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every message docs/ quotes here is the program's own text: the run that gives it writes it
// (to the console or to the file named) as the page quotes it.
TEST_F(ProgramMessages, TheDocsQuoteTheMessagesAsTheProgramsWriteThem) {
  struct Quote {
    const char* what;
    std::vector<fs::path> files;  // copied into the folder
    std::string setup;            // shell commands run first ("" none)
    const char* exe;
    std::string args;
    int status;
    std::string written;  // the file of the run that holds the text ("" the console)
    const char* page;     // the page of docs/ that quotes it
    std::string text;     // as the page quotes it
  };
  const fs::path strip = kExamples / "kesp/strip.dts", column = kExamples / "kesp/column.dts";
  const fs::path portal = kExamples / "kesp/portal.dts", section = kExamples / "kesp/portal.sec";
  const std::string extra_value = "sed -i '18s/^1 0.0 0.0$/1 0.0 0.0 0.0/' strip.dts";
  const std::vector<Quote> quotes = {
      {"a value left on a record's line", {strip}, extra_value, KESP_EXE, "strip.dts", 0, "strip.mec.sal", "kesp.md",
       "*** WARNING: RECORD 18 OF 'strip.dts' HOLDS MORE THAN a coordinate record (IPOIN, X, Y): '0.0' NOT READ"},
      {"the console counts the warnings", {strip}, extra_value, KESP_EXE, "strip.dts", 0, "", "kesp.md",
       " kesp: 1 warning about the input, see strip.mec.sal"},
      {"two counts on one line", {strip}, "sed -i '/^22 10 0.5 0.0$/{n;N;s/0\\n0/0 0/}' strip.dts", KESP_EXE,
       "strip.dts", 1, "", "kesp.md",
       "'0' follows on the same line (each record takes a line of its own); EXPECTED the number of prescribed "
       "temperatures (NVFIXT)"},
      {"a 2D element numbered clockwise", {strip},
       "sed -i 's/^1 1 0 0.0 3 1 4 2 1  1 2 13 12$/1 1 0 0.0 3 1 4 2 1  1 12 13 2/' strip.dts", KESP_EXE, "strip.dts",
       1, "", "kesp.md",
       "ERROR : >>>> DETENIDO EN LA RUTINA JACOB2D *** ELEMENTO 1: AREA NULA O NEGATIVA (ORDEN DE LOS NODOS?)"},
      {"a hexahedron turned inside out", {column},
       "sed -i 's/^1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8$/1 1 1 10.0 6 1 8 2 1  5 6 7 8 1 2 3 4/' column.dts",
       KESP_EXE, "column.dts", 1, "", "kesp.md",
       "JACOB3D *** ELEMENTO 1: VOLUMEN NULO O NEGATIVO (ORDEN DE LOS NODOS?)"},
      {"the frontal solver's lost pivot", {column},
       "sed -i 's/^12 2 1 1 1 1 1 0 5 0 0 0 0$/12 2 1 1 1 1 1 0 1 0 0 0 0/; s/^4 0$/1 0/; /^[234] 111 0 0 0$/d' "
       "column.dts",
       KESP_EXE, "column.dts", 1, "", "kesp.md",
       "PIVOTE CERO O NEGATIVO ENCONTRADO *** VARIABLE 33 SIN RIGIDEZ: FALTAN FIJACIONES?"},
      {"a band solver's pivot lost at the first iteration", {portal, section},
       "sed -i 's/^1 111111/1 111/; s/^31 111111/31 111/' portal.dts", KESP_EXE, "portal.dts", 1, "", "kesp.md",
       "MATRIZ DEFINIDA NEGATIVA O PIVOT NULO *** NODO 31, GDL 1 (X) SIN RIGIDEZ: FALTAN FIJACIONES?"},
      {"a band solver's pivot lost after iterations that went astray", {portal, section},
       "sed -i '2s/^1 0 0$/1 1 0/; 5s/ 5 0 0$/ 2 0 0/; s/^10000.0 0 0 0 0 0$/1.0e9 0 0 0 0 0/; "
       "s/^1 1.0 0 1e-8 5 /1 1.0 0 1e-8 40 /' portal.dts",
       KESP_EXE, "portal.dts", 1, "", "kesp.md", "*** NODO 13, GDL 6 (GIRO Z), ITER. 11: INCREMENTO MENOR? VER con"},
      {"a point-load list without the record of node NPOIN", {column}, "sed -i 's/^12$/9/' column.dts", KESP_EXE,
       "column.dts", 1, "", "kesp.md",
       "'FIN' is not an integer; EXPECTED the node number of a point load of load case 1 (the list ends with the "
       "record of node NPOIN = 12, zero loads if it carries none)"},
      {"the materials without their closing record", {column}, "sed -i '/^FIN_MATERIALES$/d' column.dts", KESP_EXE,
       "column.dts", 1, "", "kesp.md", "No encuentro: FIN_MATERIALES"},
      {"a class misspelt", {column}, "sed -i '1s/MEC3D/VIGA3D/' column.dts", KESP_EXE, "column.dts", 1, "", "kesp.md",
       " ERROR : >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): 'VIGA3D' *** CLASES:"},
  };
  for (const Quote& q : quotes) {
    SCOPED_TRACE(q.what);
    const ProgramRun r = run_afresh(q.files, q.setup, q.exe, q.args);
    EXPECT_EQ(r.status, q.status) << r.console;
    const std::string text = one_line(q.text);
    const std::string written = q.written.empty() ? r.console : file_text(dir_ / q.written);
    EXPECT_NE(one_line(written).find(text), std::string::npos) << "the program writes:\n" << written;
    EXPECT_NE(one_line(file_text(fs::path(VELDRAN_DOCS) / q.page)).find(text), std::string::npos)
        << "docs/" << q.page << " does not quote: " << q.text;
  }
}

}  // namespace
}  // namespace messages_test
