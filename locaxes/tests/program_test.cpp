// End-to-end runs of the built locaxes program in a fresh folder.
#include <cmath>
#include <iostream>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace program_test {

namespace {

const std::string kExe = LOCAXES_EXE;
const std::string kStart = "  ###   INICI DEL PROGRAMA   ###  \n\n";
const std::string kHeader = "MESH    dimension 3 ElemType Hexahedra  Nnode 8\n";

// A mesh whose node block holds node 1 at the origin and then `line`, up to the element block's
// keyword.
std::string second_node(const std::string& line) {
  return kHeader + "Coordinates\n1 0 0 0\n" + line + "\nend coordinates\nElements\n";
}

// A mesh of one hexahedron with nodes 1..8 around the centre (cx, cy, cz), half-size 0.5.
std::string one_hex_mesh(double cx, double cy, double cz) {
  std::ostringstream s;
  s << std::setprecision(17) << kHeader << "Coordinates\n";
  int id = 1;
  for (int iz : {-1, 1}) {
    for (int iy : {-1, 1}) {
      for (int ix : {-1, 1}) {
        s << "  " << id++ << "  " << cx + 0.5 * ix << " " << cy + 0.5 * iy << " "
          << cz + 0.5 * iz << "\n";
      }
    }
  }
  s << "end coordinates\n\nElements\n  1  1 2 3 4 5 6 7 8  1\nend elements\n";
  return s.str();
}

const std::string kCylinder = "1\nA 0 0 0\nB 0 0 5\n";
const std::string kCylinderLine =
    "1   1   2   3   4   5   6   7   8   90.000000   90.000000   90.000000   1.000000   "
    "0.000000   0.500000   1.000000   0.000000   1.500000   2.000000   0.000000   0.500000\n";

std::vector<double> numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

class LocaxesRun : public FolderTest {};

// One line per surface kind, at the documented frames; every value after the id follows three
// blanks, reals with six decimals, and a negative zero prints as zero.
TEST_F(LocaxesRun, OneHexahedronPerSurfaceKind) {
  struct Kind {
    const char* name;
    std::string mdf;
    double cx, cy, cz;
    std::string line;
  } kinds[] = {
      {"cylinder", kCylinder, 1, 0, 0.5, kCylinderLine},
      {"cylinder, centroid a hair below zero", kCylinder, 1, -1e-9, 0.5, kCylinderLine},
      {"sphere", "0\nA 0 0 0\nB 0 0 1\n", 1, 0, 0,
       "1   1   2   3   4   5   6   7   8   90.000000   90.000000   90.000000   1.000000   "
       "0.000000   0.000000   1.000000   0.000000   1.000000   2.000000   0.000000   0.000000\n"},
      {"cone", "2\nA 0 0 0\nB 0 0 1\n30\n", 1, 0, 0.5,
       "1   1   2   3   4   5   6   7   8   90.000000   60.000000   90.000000   1.000000   "
       "0.000000   0.500000   0.500000   0.000000   1.366025   1.866025   0.000000   1.000000\n"},
      {"elbow", "3\nA 0 0 0\nB 0 0 1\n2\n", 3, 0, 0.5,
       "1   1   2   3   4   5   6   7   8   90.000000   63.434949   0.000000   3.000000   "
       "0.000000   0.500000   3.000000   1.000000   0.500000   3.894427   0.000000   0.947214\n"},
  };
  for (const Kind& k : kinds) {
    write("m.tms", one_hex_mesh(k.cx, k.cy, k.cz));
    write("m.mdf", k.mdf);
    const ProgramRun r = run(kExe, "m");
    EXPECT_EQ(r.status, 0) << k.name;
    EXPECT_EQ(r.console, kStart + "NORMAL END OF EXECUTION\n") << k.name;
    EXPECT_EQ(read("m.edr"), k.line) << k.name;
    EXPECT_EQ(file_count(), 3u) << k.name;
  }
}

// Every failure ends with its message and status 1 and leaves no ".edr" (nor anything else).
TEST_F(LocaxesRun, FailuresStopWithStatusOneAndNoFile) {
  const std::string nodes124 =
      kHeader + "Coordinates\n1 0 0 0\n2 1 0 0\n4 1 1 0\nend coordinates\n\nElements\n"
                "1 1 2 3 4 1 2 3 4\nend elements\n";
  struct Case {
    const char* name;
    std::string tms;  // empty: no file
    std::string mdf;  // empty: no file
    std::string args;
    std::string message;
  } cases[] = {
      {"missing node", nodes124, kCylinder, "m", "ERROR: Node 3 missing\n"},
      {"nodes out of order",
       kHeader + "Coordinates\n2 0 0 0\n1 1 0 0\nend coordinates\nElements\nend elements\n",
       kCylinder, "m", "ERROR: Nodes not in increasing order\n"},
      {"capitalised end line read as a node",
       kHeader + "Coordinates\n1 0 0 0\nEnd Coordinates\nElements\nEnd Elements\n", kCylinder,
       "m", "ERROR: Nodes not in increasing order\n"},
      {"node id zero", kHeader + "Coordinates\n0 0 0 0\n1 0 0 0\nend coordinates\nElements\n",
       kCylinder, "m", "ERROR: Node id 0 out of range in file m.tms, line 3\n"},
      {"node short of a coordinate",
       second_node("2 1 0"), kCylinder, "m",
       "ERROR: Cannot read the coordinates of node 2 in file m.tms, line 4: the line ends before it\n"},
      {"node with a malformed coordinate",
       second_node("2 1 O 0"), kCylinder, "m",
       "ERROR: Cannot read the coordinates of node 2 in file m.tms, line 4: 'O'\n"},
      {"node coordinate beyond the doubles",
       second_node("2 1 1e400 0"), kCylinder, "m",
       "ERROR: Cannot read the coordinates of node 2 in file m.tms, line 4: '1e400'\n"},
      {"node id run into its first coordinate",
       second_node("2x 1 0 0"), kCylinder, "m",
       "ERROR: Cannot read the coordinates of node 2 in file m.tms, line 4: '2x'\n"},
      {"node id beyond 64 bits",
       second_node("99999999999999999999 1 0 0"), kCylinder,
       "m", "ERROR: Cannot read the id of a node in file m.tms, line 4: '99999999999999999999'\n"},
      {"no mesh file", "", kCylinder, "m", "ERROR: Cannot open file m.tms: No such file or directory\n"},
      {"no description file", one_hex_mesh(1, 0, 0.5), "", "m",
       "ERROR: Cannot open file m.mdf: No such file or directory\n"},
      {"no node block", "nothing here\n", kCylinder, "m",
       "ERROR: No Coordinates line in file m.tms\n"},
      {"no element block", kHeader + "Coordinates\n1 0 0 0\nend coordinates\n", kCylinder, "m",
       "ERROR: No Elements line in file m.tms\n"},
      {"unknown kind", one_hex_mesh(1, 0, 0.5), "4\nA 0 0 0\nB 0 0 1\n", "m",
       "ERROR: Unknown surface kind 4 in file m.mdf\n"},
      {"points coincide", one_hex_mesh(1, 0, 0.5), "1\nA 1 2 3\nB 1 2 3\n", "m",
       "ERROR: The two points coincide in file m.mdf\n"},
      {"cone without angle", one_hex_mesh(1, 0, 0.5), "2\nA 0 0 0\nB 0 0 1\n", "m",
       "ERROR: Cannot read the cone angle in file m.mdf\n"},
      {"point short of a value", one_hex_mesh(1, 0, 0.5), "1\nA 0 0 0\nB 0 0\n", "m",
       "ERROR: Cannot read the second point in file m.mdf\n"},
      {"empty description", one_hex_mesh(1, 0, 0.5), "\n", "m",
       "ERROR: Cannot read the surface kind in file m.mdf\n"},
      {"centroid on the axis", one_hex_mesh(0, 0, 0.5), kCylinder, "m",
       "ERROR: Element 1: the surface gives no local axes at its centroid\n"},
      // An element value that cannot be read is named at its line, not reported later as a
      // missing node 0.
      {"element line short of node ids",
       kHeader + "Coordinates\n1 0 0 0\nend coordinates\nElements\n1 1 1 1 1 1 1 1\n",
       kCylinder, "m", "ERROR: Cannot read node 8 of element 1 in file m.tms, line 6: the line ends before it\n"},
      {"element id that is no integer",
       kHeader + "Coordinates\n1 0 0 0\nend coordinates\nElements\n3x 1 1 1 1 1 1 1 1\n",
       kCylinder, "m", "ERROR: Cannot read the id of an element in file m.tms, line 6: '3x'\n"},
      {"element node id that is no integer",
       kHeader + "Coordinates\n1 0 0 0\nend coordinates\nElements\n\n3 1 1 1 1.5 1 1 1 1\n",
       kCylinder, "m", "ERROR: Cannot read node 4 of element 3 in file m.tms, line 7: '1.5'\n"},
      {"points too far apart", one_hex_mesh(1, 0, 0.5), "1\nA 0 0 0\nB 0 0 1e200\n", "m",
       "ERROR: The two points are too far apart for their distance in file m.mdf\n"},
      {"no argument", "", "", "", "Usage: locaxes stem   (reads stem.tms and stem.mdf, writes stem.edr)\n"},
  };
  for (const Case& c : cases) {
    clear();
    std::size_t inputs = 0;
    if (!c.tms.empty()) write("m.tms", c.tms), ++inputs;
    if (!c.mdf.empty()) write("m.mdf", c.mdf), ++inputs;
    const ProgramRun r = run(kExe, c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    // The reason is the console's last line.
    EXPECT_TRUE(r.console.ends_with(c.message)) << c.name << ":\n" << r.console;
    EXPECT_EQ(r.console.find("NORMAL END"), std::string::npos) << c.name;
    EXPECT_EQ(file_count(), inputs) << c.name << ": inputs are never created, no output left";
  }
}

// After the first element with a missing node no line is written, later elements still report
// their own first missing node, and a file from an earlier run is left as it was.
TEST_F(LocaxesRun, LaterMissingNodesStillReported) {
  std::string tms = one_hex_mesh(1, 0, 0.5);
  tms.replace(tms.find("end elements"), 12,
              "2  1 2 3 4 5 6 7 9\n3  1 2 3 4 5 6 7 8\n4  11 2 3 4 5 6 7 8\nend elements");
  write("m.tms", tms);
  write("m.mdf", kCylinder);
  write("m.edr", "from an earlier run\n");
  const ProgramRun r = run(kExe, "m");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.console, kStart + "ERROR: Node 9 missing\nERROR: Node 11 missing\n");
  EXPECT_EQ(read("m.edr"), "from an earlier run\n");
  EXPECT_EQ(file_count(), 3u);
}

// The stem is used as given, whatever its length; the later of two equal node ids counts;
// extra values, blank lines and CRLF line ends do no harm.
TEST_F(LocaxesRun, NamesAndTolerantReading) {
  const std::string long_stem(80, 'p');
  write(long_stem + ".tms", one_hex_mesh(1, 0, 0.5));
  write(long_stem + ".mdf", kCylinder);
  ProgramRun r = run(kExe, long_stem);
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(read(long_stem + ".edr"), kCylinderLine);

  write("plate.tms.tms", one_hex_mesh(1, 0, 0.5));
  write("plate.tms.mdf", kCylinder);
  r = run(kExe, "plate.tms");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(read("plate.tms.edr"), kCylinderLine);

  // Node 8 given twice: the second one (which keeps the centroid) counts.
  std::string tms = one_hex_mesh(1, 0, 0.5);
  const std::size_t eight = tms.find("  8  ");
  tms.insert(eight, "  8  100 100 100\n");
  tms.replace(tms.find("1 2 3 4 5 6 7 8  1"), 18, "1 2 3 4 5 6 7 8 99 98 97");
  tms.insert(tms.find("end elements"), "\n   \n");
  std::string crlf;
  for (char ch : tms) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  write("d.tms", crlf);
  write("d.mdf", "1   kind\r\nA 0 0 0 extra\r\nB 0 0 5\r\n");
  r = run(kExe, "d");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(read("d.edr"), kCylinderLine);
}

// A structured spherical shell: each line's first axis runs along the meridian, its third is
// the outward normal through the centroid, both of unit length, and the angles rebuild them.
TEST_F(LocaxesRun, SphereShellAxes) {
  const double pi = 3.141592653589793;
  const int nt = 6, np = 12;
  std::ostringstream s;
  s << std::setprecision(17) << kHeader << "Coordinates\n";
  auto id = [&](int k, int i, int j) { return 1 + k * (nt + 1) * np + i * np + (j % np); };
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i <= nt; ++i) {
      for (int j = 0; j < np; ++j) {
        const double r = 2.0 + 0.2 * k, t = 0.3 + 2.5 * i / nt, p = 2 * pi * j / np;
        s << id(k, i, j) << " " << 1 + r * std::sin(t) * std::cos(p) << " "
          << 2 + r * std::sin(t) * std::sin(p) << " " << 3 + r * std::cos(t) << "\n";
      }
    }
  }
  s << "end coordinates\n\nElements\n";
  int e = 0;
  for (int i = 0; i < nt; ++i) {
    for (int j = 0; j < np; ++j) {
      s << ++e;
      for (int k = 0; k < 2; ++k) {
        s << " " << id(k, i, j) << " " << id(k, i, j + 1) << " " << id(k, i + 1, j + 1) << " "
          << id(k, i + 1, j);
      }
      s << "\n";
    }
  }
  s << "end elements\n";
  write("s.tms", s.str());
  write("s.mdf", "0\nCENTRE 1 2 3\nPOLE 1 2 13\n");
  const ProgramRun r = run(kExe, "s");
  ASSERT_EQ(r.status, 0) << r.console;
  std::istringstream edr(read("s.edr"));
  std::string line;
  int lines = 0;
  while (std::getline(edr, line)) {
    const std::vector<double> v = numbers(line);
    ASSERT_EQ(v.size(), 21u);
    const double m[3] = {v[12] - 1, v[13] - 2, v[14] - 3};
    double f[3], t[3];
    for (int i = 0; i < 3; ++i) {
      f[i] = v[15 + i] - v[12 + i];
      t[i] = v[18 + i] - v[12 + i];
    }
    const double lm = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    EXPECT_NEAR(std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]), 1.0, 2e-6);
    EXPECT_NEAR(std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]), 1.0, 2e-6);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(t[i], m[i] / lm, 2e-6) << line;
    // The meridian lies in the plane of the pole axis and the centroid.
    EXPECT_NEAR(f[0] * m[1] - f[1] * m[0], 0.0, 5e-6) << line;
    // Euler angles in degrees rebuild the third axis: (sin phi sin theta, -cos phi sin theta,
    // cos theta).
    const double ph = v[9] * pi / 180, th = v[10] * pi / 180;
    EXPECT_NEAR(std::sin(ph) * std::sin(th), t[0], 2e-6) << line;
    EXPECT_NEAR(-std::cos(ph) * std::sin(th), t[1], 2e-6) << line;
    EXPECT_NEAR(std::cos(th), t[2], 2e-6) << line;
    ++lines;
  }
  EXPECT_EQ(lines, nt * np);
}


// Bad files: status 1, a line naming the file and the cause or the value, and
// no file left behind, not even a partial one.
TEST_F(LocaxesRun, FileErrorsNameTheFileAndLeaveNothing) {
  using Setup = FolderSetup;
  struct Case {
    const char* name;
    Setup setup;
    std::string tms, mdf;  // "" = no file
    bool tms_folder;
    std::string line;
  };
  const std::string mesh = one_hex_mesh(1, 0, 0.5);
  const std::vector<Case> cases = {
      {"missing mesh", Setup::plain, "", kCylinder, false, "ERROR: Cannot open file m.tms: No such file or directory"},
      {"mesh is a folder", Setup::plain, "", kCylinder, true, "ERROR: Cannot open file m.tms: Is a directory"},
      {"read-only folder", Setup::read_only, mesh, kCylinder, false,
       "ERROR: Cannot create file m.edr: Read-only file system"},
      {"full disk", Setup::full, mesh, kCylinder, false, "m.edr: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (!c.tms.empty()) write("m.tms", c.tms);
    if (c.tms_folder) std::filesystem::create_directory(dir_ / "m.tms");
    if (!c.mdf.empty()) write("m.mdf", c.mdf);
    const std::size_t before = file_count();
    const ProgramRun r = run_set(c.setup, kExe, "m");
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.files.size(), before);
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("NORMAL END"), std::string::npos) << r.console;
    EXPECT_EQ(file_count(), before);
  }
}

}  // namespace

}  // namespace program_test
