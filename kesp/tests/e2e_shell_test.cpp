// The built program on small problem files: the files a run leaves, repeated runs, the
// command line and the exit status of every kind of stop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace kesp::test::e2e_shell_test {

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty text, on
// which the replacements of the later tests would throw, since find() returns npos.
std::string e2e_bridge_text() {
  std::ifstream in(std::string(KESP_TEST_DATA) + "/bridge.dts", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The search resumes one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t e2e_count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

class E2eKesp : public FolderTest {};

TEST_F(E2eKesp, RunOfAProblemLeavesItsFiles) {
  write("bridge.dts", e2e_bridge_text());
  const ProgramRun r = run(KESP_EXE, "bridge.dts");
  EXPECT_EQ(r.status, 0) << r.console;
  for (const char* f : {"bridge.mec.sal", "bridge.mec.log", "bridge.post.msh", "bridge.post.res", "con", "bridge.AA",
                        "bridge.AB", "bridge.rst"}) {
    EXPECT_TRUE(exists(f)) << f;
  }
  // The arc-length pairs file is read only, when it exists: no empty one is left.
  EXPECT_FALSE(exists("bridge.arc"));
  // The eight outputs above and the input itself; a stray extra file fails here.
  EXPECT_EQ(file_count(), 9u);
  EXPECT_NE(r.console.find("PLEASE WAIT WHILE THE PROGRAM WORKS"), std::string::npos);
  // "con": the start line, then one line per iteration (one here: a linear model).
  const std::string con = read("con");
  // The comparison takes the whole first line with its newline. Without a newline, npos + 1 wraps
  // to 0, the substring is empty and the check fails.
  EXPECT_EQ(con.substr(0, con.find('\n') + 1),
            "+ C.P.U:   0:   0:   0  PASO :    0  ITER :   0   RATIO:0.00E+00  REMAX:0.00E+00\n");
  EXPECT_EQ(e2e_count_of(con, "\n"), 2u);
  EXPECT_NE(con.find("  PASO :    1  ITER :   1   RATIO:"), std::string::npos);
  const std::string listing = read("bridge.mec.sal");
  EXPECT_NE(listing.find("MESH DATA"), std::string::npos);
  EXPECT_NE(listing.find("MATERIAL NUMBER:    1"), std::string::npos);
  EXPECT_EQ(listing.find("AN ERROR HAS BEEN DETECTED"), std::string::npos);
  EXPECT_NE(listing.find("COD. DE CONVERG.=   0"), std::string::npos);
}

TEST_F(E2eKesp, SecondRunAppendsListingLogAndCurves) {
  write("bridge.dts", e2e_bridge_text());
  // Planted leftovers: if the program appended to these files, or overwrote only their beginning,
  // the old text would still show. The line of 300 characters is longer than the start line that
  // replaces it.
  write("bridge.post.res", "RESULTS OF AN EARLIER RUN\n");
  write("bridge.post.msh", "MESH OF AN EARLIER RUN\n");
  write("con", std::string(300, 'x') + "\n");
  ASSERT_EQ(run(KESP_EXE, "bridge.dts").status, 0);
  const std::string first = read("bridge.mec.sal");
  const std::string mesh = read("bridge.post.msh"), results = read("bridge.post.res");
  ASSERT_EQ(run(KESP_EXE, "bridge.dts").status, 0);
  const std::string listing = read("bridge.mec.sal");
  // Exact doubling also requires a listing with nothing in it that changes from run to run, such
  // as a clock time.
  EXPECT_EQ(listing, first + first);
  EXPECT_EQ(e2e_count_of(read("bridge.mec.log"), "Programa de ELEMENTOS FINITOS"), 2u);
  EXPECT_EQ(e2e_count_of(read("con"), "\n"), 2u);  // rewritten: start line and one iteration
  // A new run writes the mesh and starts the results anew: one head, whatever was there.
  EXPECT_EQ(mesh.find("EARLIER"), std::string::npos);
  EXPECT_EQ(results.find("EARLIER"), std::string::npos);
  // Compared with the first run's copy, so neither a doubled head nor a leftover can pass.
  EXPECT_EQ(read("bridge.post.msh"), mesh);
  EXPECT_EQ(read("bridge.post.res"), results);
  // Curve files keep appending: a second header and point.
  EXPECT_EQ(e2e_count_of(read("bridge.AA"), "(2E20.8)"), 2u);
}

TEST_F(E2eKesp, NamesFromTheCommandLineAndThePrompt) {
  // Two dots in the name: only the last extension is dropped, so the outputs start with "a.b".
  write("a.b.dts", e2e_bridge_text());
  EXPECT_EQ(run(KESP_EXE, "a.b.dts").status, 0);
  EXPECT_TRUE(exists("a.b.mec.sal"));
  EXPECT_TRUE(exists("a.b.post.msh"));
  write("bridge.dts", e2e_bridge_text());
  // With no argument the program asks for the name, and the pipe answers on standard input. The
  // inner single quotes keep a program path with spaces in one piece.
  const ProgramRun r = run("/bin/sh", "-c \"echo bridge.dts | '" + std::string(KESP_EXE) + "'\"");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_NE(r.console.find("  NOMBRE PROBLEMA (con extension): "), std::string::npos);
  EXPECT_TRUE(exists("bridge.mec.sal"));
}

TEST_F(E2eKesp, EveryStopExitsWithStatusOne) {
  struct Case {
    // An empty text means no input file is written; an empty console or listing means that output
    // is not compared. The console text must be the very end of the output, while the listing text
    // may stand anywhere in p.mec.sal.
    std::string name, args, text, console, listing;
  };
  std::string bad_points = e2e_bridge_text();
  // The counts given to replace() are the lengths of the texts searched for, here 20 characters;
  // they must change with those texts.
  bad_points.replace(bad_points.find("1 1 1 10.0 6 1 8 2 1"), 20, "1 1 1 10.0 6 1 8 3 1");
  std::string no_points = e2e_bridge_text();
  no_points.replace(no_points.find("12 2 1 1"), 8, "0 2 1 1");
  std::ifstream plate(std::string(KESP_TEST_DATA) + "/plate2d.dts", std::ios::binary);
  std::ostringstream plane;
  plane << plate.rdbuf();
  // A continued 2D run without a saved state: no restart record to read.
  std::string continued = plane.str();
  continued.replace(continued.find("'CASO NUEVO'"), 12, "'START2'");
  std::string lower = e2e_bridge_text();
  // Only the case of the letters differs from a known class, so class names are matched
  // case-sensitively.
  lower.replace(0, 5, "mec3d");
  // A serial-parallel composite of the steel and a copy of it, its layer without fibre.
  std::string serial_parallel = e2e_bridge_text();
  const std::string classic = "1 CL 1\n1 1.0\n", sizes = "12 2 1 1 1 ";
  // The layer names materials 1 and 2, so the last size goes from 1 to 2 and a second material has
  // to follow in the text.
  serial_parallel.replace(serial_parallel.find(classic), classic.size(), "1 SP 1\n1.0 1 1.0 2 0.0 0 0 0\n");
  serial_parallel.replace(serial_parallel.find(sizes), sizes.size(), "12 2 1 1 2 ");
  // Looked up after the two replacements above, which change the length of the text and would
  // shift earlier positions.
  const std::size_t steel = serial_parallel.find("'ACERO ESTRUCTURAL'\n1\n"), end = serial_parallel.find("FIN_MATERIALES");
  std::string second = serial_parallel.substr(steel, end - steel);
  // The copy gets number 2, then goes in just before FIN_MATERIALES, behind the original.
  second.replace(second.find("'\n1\n"), 4, "'\n2\n");
  serial_parallel.insert(end, second);
  std::string no_law = e2e_bridge_text();
  no_law.replace(no_law.find("2 2 0 1 1 1"), 11, "2 2 17 1 1 1");
  std::string cut = e2e_bridge_text();
  // The text ends just before the composite record, so the reader meets the end of the file where
  // it expects that record.
  cut.resize(cut.find("1 CL 1"));
  const std::vector<Case> cases = {
      {"two arguments", "x.dts y.dts", "", " ERROR : WRONG ARGUMENT FOUNDED!!\n", ""},
      {"size check", "p.dts", no_points, "", "*** DIAGNOSTICO DE CHKCON, NUMERO DE PUNTOS MENOR O IGUAL 0"},
      {"refused element", "p.dts", bad_points, "", "*** DIAG. DE CHECK1, MAXIMO CUADRATURA SUPERADA"},
      {"layer without fibre", "p.dts", serial_parallel, "", "*** COMPUESTO 1, CAPA 1: FRACCION DE FIBRA NO POSITIVA"},
      {"2D continued run", "p.dts", continued,
       " ERROR : ** REGISTRO DE REINICIO NO UTILIZABLE ** *** p.rst: NO EXISTE\n", ""},
      {"model code without a law", "p.dts", no_law, "", "*** MATERIAL 1: NTINT 17 SIN LEY DEFINIDA"},
      {"unknown class", "p.dts", lower,
       " ERROR : >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): 'mec3d' *** CLASES: MEC2D ACOP2D VIGAS2D MEC3D "
       "ACOP3D VIGAS3D SUBPROG -- SEE p.mec.sal\n",
       "AN ERROR HAS BEEN DETECTED"},
      {"early end of file", "p.dts", cut,
       " ERROR READING 'p.dts', RECORD 7: end of file; EXPECTED a composite record (ICOMP, TYCOM, NUCOM)\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The listing is appended to by each run, so a p.mec.sal left by the previous case could
    // satisfy this case's search with an old message.
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    if (!c.text.empty()) write("p.dts", c.text);
    const ProgramRun r = run(KESP_EXE, c.args);
    EXPECT_EQ(r.status, 1);
    if (!c.console.empty()) {
      // Stops the case before the subtraction below can wrap around on a console shorter than the
      // expected ending.
      ASSERT_GE(r.console.size(), c.console.size());
      EXPECT_EQ(r.console.substr(r.console.size() - c.console.size()), c.console);
    }
    if (!c.listing.empty()) {
      EXPECT_NE(read("p.mec.sal").find(c.listing), std::string::npos);
    }
    if (c.text.empty()) {
      // Wrong arguments must stop the run before it creates a file.
      EXPECT_EQ(file_count(), 0u);
    }
  }
}

}  // namespace kesp::test::e2e_shell_test
