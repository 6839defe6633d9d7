// braidle: names, reading of history tables, pairing by time, the combined table and failures.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "braidle.hpp"

namespace braidle_tests {

namespace fs = std::filesystem;

namespace {

// A scratch folder that lives as long as the object. The process id keeps parallel test programs
// apart, and the static counter does the same for several folders within one process.
struct TempDir {
  fs::path path;
  TempDir() {
    static std::atomic<int> counter{0};
    path = fs::temp_directory_path() /
           ("braidle_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // A leftover folder can bear the same name when the system reuses a process id, so it is
    // emptied before use.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    // The error code overload keeps a failed removal from throwing, since an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string operator/(const std::string& n) const { return (path / n).string(); }
  void write(const std::string& n, const std::string& text) const {
    // The temporary stream is closed at the end of the statement, so the text is on file before
    // the program under test opens it.
    std::ofstream(path / n, std::ios::binary) << text;
  }
};

// Returns the bytes unchanged. A file that can't be opened gives an empty string, so a comparison
// with non-empty text also proves that the file exists.
std::string slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct Outcome {
  int status;
  std::string console;
};

// Runs braidle in-process with the folder as working folder (names are relative there).
Outcome run_in(const TempDir& dir, const std::vector<std::string>& args) {
  // The working folder belongs to the whole process, so runs must not overlap in threads. It has
  // to be put back before the caller's TempDir is removed; otherwise the next call would start in
  // a deleted folder and current_path() would fail.
  const fs::path here = fs::current_path();
  fs::current_path(dir.path);
  std::ostringstream out;
  int status = braidle::braidle_main(args, out);
  fs::current_path(here);
  return {status, out.str()};
}

// Tables as history writes them with GnuPlot titles.
const char* const X_TABLE =
    "#    number of points     3\n"
    "# node[   15] Dir [ Z ]\n"
    "# Time          Displacement\n"
    "  0.0000000E+00  0.0000000E+00\n"
    "  0.5000000E+00 -0.5000000E-03\n"
    "  0.1000000E+01 -0.2000000E-02\n";
// Three columns, of which only the first two are read. The times are 0 and 1, so the row of
// X_TABLE at 0.5 has no partner and brings the warning.
const char* const Y_TABLE =
    "# Contact Forces , number of points    2\n"
    "# node[ 15] Dir [ Z ]\n"
    "# Value         Contact_Forces\n"
    "  0.0000000E+00  0.0000000E+00  0.1000000E+01\n"
    "  0.1000000E+01  0.1000000E+02  0.2000000E+01\n";

// The split falls on the "_" before the last part that isn't purely digits. For "./run_D_15_1" and
// "./run_C_15_2" that is index 5 in both; the common start "./run_" loses its "_", then "_D_15_1"
// and "_C_15_2" are appended. With "a" and "bb" only "./" is common. A name with no such "_", like
// "./run_1_2", gives UNKNOWN.mix.
TEST(BraidleNames, DefaultOutputName) {
  struct Case {
    const char* x;
    const char* y;
    const char* out;
  } cases[] = {
      {"./run_D_15_1.hsy", "./run_C_15_2.hsy", "./run_D_15_1_C_15_2.mix"},
      {"./a_D_1.hsy", "./bb_C_2.hsy", "./_D_1_C_2.mix"},
      {"./a.hsy", "./b.hsy", "UNKNOWN.mix"},
      {"./run_1_2.hsy", "./run_D_2.hsy", "UNKNOWN.mix"},
      {"", "./run_D_2.hsy", "UNKNOWN.mix"},
      {"/tmp/job_D_7_1.hsy", "/tmp/job_S_7_0.hsy", "/tmp/job_D_7_1_S_7_0.mix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    EXPECT_EQ(braidle::DEFNAME(c.x, c.y), c.out);
  }
  // A name with a colon or a leading slash stays as it is; others get "./", which is why the names
  // in the table above already carry it.
  EXPECT_EQ(braidle::prepare_name("a.hsy"), "./a.hsy");
  EXPECT_EQ(braidle::prepare_name("C:a.hsy"), "C:a.hsy");
  EXPECT_EQ(braidle::prepare_name("/abs/a.hsy"), "/abs/a.hsy");
}

// Both numbers must come from the one line: "7" fails because the reader is refused a second
// record. A repeat count may supply both, as in "2*1.5", an exponent may lack its letter, so
// 0.15+101 is 1.5e100, and a slash ends the list before the second number.
TEST(BraidleReading, FreeFormatPairs) {
  struct Case {
    const char* line;
    bool ok;
    double a, b;
  } cases[] = {
      {"  0.1500000E+01 -0.2500000E+00", true, 1.5, -0.25},
      {"1,2", true, 1, 2},
      {" 3 , 4 5", true, 3, 4},
      {"  0.1500000+101  0.2", true, 1.5e100, 0.2},
      {"1d0 -.5", true, 1.0, -0.5},
      {"2*1.5", true, 1.5, 1.5},
      {"7", false, 0, 0},
      {"", false, 0, 0},
      {"title = \"Plot for node     15\"", false, 0, 0},
      {"ZONE T= \"ONE\"  I=     3  F=POINT", false, 0, 0},
      {"1 x", false, 0, 0},
      {"1 / 2", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    double a = 0, b = 0;
    ASSERT_EQ(braidle::read_two_reals(c.line, a, b), c.ok);
    // The outputs are assigned only on success, so there is nothing to compare for a refused line.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(a, c.a);
      EXPECT_DOUBLE_EQ(b, c.b);
    }
  }
}

// The input has the title layout that braidle itself writes. The first title is only counted, the
// second gives the information text with its leading blank, and the third gives the name after
// "Y:", from the opening quote through the closing one.
TEST(BraidleReading, TitleLinesGiveInformationAndName) {
  std::istringstream in(
      "#    Number of points     2\n# X_Inf: first\n#  X:\"ab\"  Y:\"xyz\"\n1 2\n");
  std::vector<braidle::HDATA> list;
  braidle::TableTexts t;
  std::ostringstream out;
  ASSERT_TRUE(braidle::RDDATA(in, list, t, out));
  EXPECT_EQ(t.info, " X_Inf: first");
  EXPECT_EQ(t.name, "\"xyz\"");
  ASSERT_EQ(list.size(), 1u);
}

// Also covers a key in lower case, the default output name, and the final message, which drops the
// "./" that was put before the name.
TEST(BraidleCombine, GnuPlotTablesGiveTheXYTable) {
  TempDir dir;
  dir.write("run_D_15_3.hsy", X_TABLE);
  dir.write("run_C_15_3.hsy", Y_TABLE);
  Outcome r = run_in(dir, {"ifx=run_D_15_3.hsy", "IFY=run_C_15_3.hsy"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(r.console,
            "WARNING: Data in different times has been despised.\n"
            " Written: run_D_15_3_C_15_3.mix (2 points)\n");
  // The third title of these tables has no "Y:" and no quote, so the name comes out as a single
  // blank, which is trimmed away and leaves "X:" and "Y:" bare. Each row holds the second column
  // of both tables; the time itself is not written.
  EXPECT_EQ(slurp(dir / "run_D_15_3_C_15_3.mix"),
            "#    Number of points     2\n"
            "# X_Inf: node[   15] Dir [ Z ]\n"
            "# Y_Inf: node[ 15] Dir [ Z ]\n"
            "#  X:  Y:\n"
            "  0.00000000E+00  0.00000000E+00\n"
            " -0.20000000E-02  0.10000000E+02\n");
}

// Typed numbers pair only below a relative difference of 1e-10: 1 and 1.00000000001 give 5e-12,
// but 1 and 1.000000001 give 5e-10. In exponent form half a unit of the coarser last digit is
// allowed: 0.4285714E-03 and 0.42857143E-03 differ by 3e-11, within 5e-11, while 0.1000000E+01 and
// 0.1000001E+01 differ by 1e-6, beyond 5e-7.
TEST(BraidleCombine, PairingByTime) {
  struct Case {
    const char* name;
    const char* x;
    const char* y;
    const char* rows;
    bool warning;
  } cases[] = {
      {"both zero", "0 1\n", "0 2\n", "  0.10000000E+01  0.20000000E+01\n", false},
      {"within 1e-10", "1 5\n", "1.00000000001 6\n", "  0.50000000E+01  0.60000000E+01\n", false},
      {"beyond 1e-10", "1 5\n2 7\n", "1.000000001 6\n2 8\n", "  0.70000000E+01  0.80000000E+01\n",
       true},
      {"rest of the longer list ignored", "0 1\n1 2\n", "0 3\n", "  0.10000000E+01  0.30000000E+01\n",
       false},
      // history prints displacements with 7 digits (E15.7) and internal forces, energies and
      // stresses with 8 (E16.8) or 5 (11E13.5): the same output times of a run whose increment
      // is not a round number must still pair, and distinct outputs must not.
      {"7 and 8 digits",
       "  0.0000000E+00  0.0000000E+00\n  0.4285714E-03  0.4285714E+00\n  0.1428571E-02  0.1428571E+01\n",
       "  0.00000000E+00  0.00000000E+00\n  0.42857143E-03 -0.44156799E+03\n  0.14285714E-02 -0.15857564E+04\n",
       "  0.00000000E+00  0.00000000E+00\n  0.42857140E+00 -0.44156799E+03\n  0.14285710E+01 -0.15857564E+04\n",
       false},
      {"8 digits rounded up to the next 7-digit value", "  0.1000000E+01  1\n", "  0.99999995E+00  2\n",
       "  0.10000000E+01  0.20000000E+01\n", false},
      {"5 and 7 digits", "  0.4285714E-03  1\n", "  0.42857E-03  2\n", "  0.10000000E+01  0.20000000E+01\n",
       false},
      {"three-digit exponent", "  0.4285714-100  1\n", "  0.42857143-100  2\n",
       "  0.10000000E+01  0.20000000E+01\n", false},
      {"neighbouring outputs of one precision", "  0.1000000E+01  1\n  0.1000001E+01  3\n",
       "  0.1000001E+01  2\n", "  0.30000000E+01  0.20000000E+01\n", true},
      {"8 digits between two 7-digit outputs", "  0.9999995E+00  1\n  0.9999999E+00  3\n",
       "  0.99999990E+00  2\n", "  0.30000000E+01  0.20000000E+01\n", true},
      {"numbers as typed stay exact", "1 5\n", "1.0000001E+00 6\n", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("x.hsy", c.x);
    dir.write("y.hsy", c.y);
    Outcome r = run_in(dir, {"x.hsy", "y.hsy", "xy.mix"});
    // Status 0 is expected even when nothing pairs, as in the last case: the table is then written
    // with its titles and no rows.
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("WARNING") != std::string::npos, c.warning);
    std::string out = slurp(dir / "xy.mix");
    // The 16 is the length of the searched title line with its newline, so the two must change
    // together. The dashes are the defaults of TableTexts, kept because these tables have no
    // titles.
    EXPECT_EQ(out.substr(out.find("#  X:---  Y:---\n") + 16), c.rows);
  }
}

// A single argument is taken as the name of a parameter file. Blank lines there are skipped, and
// keys count in either case.
TEST(BraidleCombine, ParameterFile) {
  TempDir dir;
  dir.write("x.hsy", "0 1\n");
  dir.write("y.hsy", "0 2\n");
  dir.write("good.par", "\n  \nifx=x.hsy\nIFY=y.hsy\nOut=r.mix\n");
  Outcome r = run_in(dir, {"good.par"});
  ASSERT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(slurp(dir / "r.mix"),
            "#    Number of points     1\n# X_Inf:---\n# Y_Inf:---\n#  X:---  Y:---\n"
            "  0.10000000E+01  0.20000000E+01\n");
}

TEST(BraidleFailures, StopWithTheirMessageAndLeaveTheOutputAlone) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"no parameter", {}, " The PROGRAM must be executed after the history program and \n"},
      {"four parameters", {"a", "b", "c", "d"}, "   *** INCORRECT INPUT PARAMETERS ***\n\n\n \n"},
      {"no Y table", {"IFX=x.hsy", "OUT=old.mix"}, "   *** INCORRECT INPUT PARAMETERS ***"},
      {"missing X", {"IFX=none.hsy", "IFY=y.hsy", "OUT=old.mix"},
       "\nERROR: Input file X-axis not found!\nInput file name: ./none.hsy\n"},
      {"missing Y", {"IFX=x.hsy", "IFY=none.hsy", "OUT=old.mix"},
       "\nERROR: Input file Y-axis not found!\nInput file name: ./none.hsy\n"},
      {"tecplot table", {"IFX=tec.hsy", "IFY=y.hsy", "OUT=old.mix"},
       "\nERROR: Invalid data has been found.\n\nOnly lines that begin with \"#\" are read as titles: write the "
       "table without titles or with\nGnuPlot titles (history's title style 0 or 1).\n"
       "File ./tec.hsy, line 1: title = \"Plot for node     15\"\n"},
      {"trailing empty line", {"IFX=x.hsy", "IFY=blank.hsy", "OUT=old.mix"},
       "\nERROR: Invalid data has been found.\n\nFile ./blank.hsy, line 2: \n"},
      // A value that is no finite number is invalid data, with no word of titles.
      {"value that is not a number", {"IFX=x.hsy", "IFY=nan.hsy", "OUT=old.mix"},
       "\nERROR: Invalid data has been found.\n\nFile ./nan.hsy, line 2: 1.0 NaN\n"},
      {"infinite time", {"IFX=inf.hsy", "IFY=y.hsy", "OUT=old.mix"},
       "\nERROR: Invalid data has been found.\n\nFile ./inf.hsy, line 1: -Infinity 1.0\n"},
      {"value beyond the doubles", {"IFX=x.hsy", "IFY=big.hsy", "OUT=old.mix"},
       "\nERROR: Invalid data has been found.\n\nFile ./big.hsy, line 1: 0.0 1.0E+999\n"},
      {"titles only", {"IFX=x.hsy", "IFY=titles.hsy", "OUT=old.mix"},
       "\nERROR: File without data.\n\nFile ./titles.hsy holds no line of data\n"},
      {"output folder missing", {"IFX=x.hsy", "IFY=y.hsy", "OUT=nodir/r.mix"},
       "\nERROR: Path of output file not found!\nOutput file name: ./nodir/r.mix\n"},
      {"parameter file without keys", {"nokey.par"}, " ERROR: Empty parameter file!!!\n"},
      {"parameter file with a stray line", {"stray.par"},
       "\n     *****************************************************\n"
       "     * Incorrect input file parameters has been detected *\n"},
      {"parameter file missing", {"none.par"}, " Files names must include extension.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write("x.hsy", "0 1\n1 2\n");
    dir.write("y.hsy", "0 1\n1 2\n");
    dir.write("tec.hsy", "title = \"Plot for node     15\"\nVARIABLES = \"Time\", \"D\"\n0 1\n");
    dir.write("blank.hsy", "0 1\n\n");
    dir.write("titles.hsy", "# a\n# b\n");
    dir.write("nan.hsy", "0.0 1.0\n1.0 NaN\n");
    dir.write("inf.hsy", "-Infinity 1.0\n1.0 2.0\n");
    dir.write("big.hsy", "0.0 1.0E+999\n");
    // The first line that isn't blank has no key, so reading stops there and the file counts as
    // empty despite the key below it.
    dir.write("nokey.par", "\nx.hsy\nIFX=x.hsy\n");
    dir.write("stray.par", "IFX=x.hsy\nIFY=y.hsy\nmore\n");
    // Stands in for an earlier result. The output path is probed before the tables are read, so
    // the cases with bad data also show that the probe leaves the content alone.
    dir.write("old.mix", "older result\n");
    Outcome r = run_in(dir, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.find(c.message), std::string::npos) << r.console;
    // A stop that names a file ends with that line.
    if (std::string(c.message).find("ERROR: ") != std::string::npos) {
      // Usage texts are exempt because their expected message is only an excerpt; an error message
      // must match through to the end of the console.
      EXPECT_TRUE(r.console.ends_with(c.message)) << r.console;
    }
    EXPECT_EQ(slurp(dir / "old.mix"), "older result\n");
    // A missing output folder is reported, not created.
    EXPECT_FALSE(fs::exists(dir / "nodir"));
  }
}

// Runs the built program through the shell, unlike the tests above, and expects the older result
// to be replaced by a successful run.
TEST(BraidleProgram, RunsInAFreshFolder) {
  TempDir dir;
  dir.write("job_D_15_3.hsy", X_TABLE);
  dir.write("job_C_15_3.hsy", Y_TABLE);
  dir.write("job_D_15_3_C_15_3.mix", "older result\n");
  auto run = [&](const std::string& args) {
    // The redirection follows the cd, so console.txt lands in the scratch folder and is
    // overwritten by each run.
    std::string cmd = "cd '" + dir.path.string() + "' && '" BRAIDLE_EXE "' " + args +
                      " > console.txt 2>&1";
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked; -1 can't be
    // mistaken for either expected status.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(run("IFX=job_D_15_3.hsy IFY=job_C_15_3.hsy"), 0);
  // The first 27 characters are the title up to and including the count, which is right-aligned in
  // five columns.
  EXPECT_EQ(slurp(dir / "job_D_15_3_C_15_3.mix").substr(0, 27), "#    Number of points     2");
  EXPECT_EQ(run(""), 1);
  EXPECT_NE(slurp(dir / "console.txt").find("   exe_name IFX=input_file_1 IFY=input_file_2 [OUT=output_file]"),
            std::string::npos);
}

}  // namespace

}  // namespace braidle_tests
