// End-to-end runs of the built quillon program in a fresh folder.
#include <algorithm>
#include <cmath>
#include <vector>
#include <iostream>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>

#include "mesh_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace program_test {

namespace {

using quillon::Vec3;
using quillon::test::mdf;
using quillon::test::Seed;
using quillon::test::Tri;
using quillon::test::TriMesh;

const std::string kExe = QUILLON_EXE;
const std::string kSuccess = " The file with fibers directions was generated successfully!!!\n";

// A unit square cut along its diagonal 1-3. Both triangles list their nodes counter-clockwise seen
// from +z and share that diagonal, across which the seed's direction has to travel.
const std::string kStripTms =
    "MESH    dimension 3 ElemType Triangle  Nnode 3\nCoordinates\n    1  0.0 0.0 0.0\n"
    "    2  1.0 0.0 0.0\n    3  1.0 1.0 0.0\n    4  0.0 1.0 0.0\nend coordinates\n\nElements\n"
    "    1  1 2 3  1\n    2  1 3 4  1\nend elements\n";
// Angle kind 1, a title line, then one seed on element 1 along x. Element 2 gets no seed, so its
// direction can come only from its neighbour.
const std::string kStripMdf = "1\nstrip seed\n1  1.0 0.0 0.0  0.0\nend\n";
// The last column relates the direction to the triangle's first edge. Edge 1-2 of element 1 runs
// along x, hence 0; edge 1-3 of element 2 is the diagonal, hence 45, although both directions are
// the same.
const std::string kStripEdr =
    "BEGIN_ELEMENT_DIRECTIONS\n"
    "    1          1.0000000000         0.0000000000         0.0000000000      0.00000\n"
    "    2          1.0000000000         0.0000000000         0.0000000000     45.00000\n"
    "END_ELEMENT_DIRECTIONS\n";

class QuillonRun : public FolderTest {
 protected:
  struct Line {
    Vec3 d;
    double angle;
  };
  // The ".edr" lines by element label.
  std::map<int, Line> edr_lines(const std::string& name) const {
    // Checks the layout while it parses: the opening mark, the fixed line width, unit length and
    // the closing mark. These are EXPECTs, so a bad line is reported and the rest is still read.
    std::istringstream in(read(name));
    std::string line;
    std::map<int, Line> lines;
    std::getline(in, line);
    EXPECT_EQ(line, "BEGIN_ELEMENT_DIRECTIONS");
    // If the file ends before the closing mark, the loop stops on the failed read with some other
    // text in line, and the comparison after the loop reports it.
    while (std::getline(in, line) && line != "END_ELEMENT_DIRECTIONS") {
      EXPECT_EQ(line.size(), 82u) << line;
      std::istringstream v(line);
      int label;
      Line l;
      v >> label >> l.d[0] >> l.d[1] >> l.d[2] >> l.angle;
      // Ten decimals leave at most 5e-11 of rounding in each component, about 9e-11 in the length,
      // so 1e-9 passes rounding but no real loss of unit length.
      EXPECT_NEAR(std::sqrt(l.d[0] * l.d[0] + l.d[1] * l.d[1] + l.d[2] * l.d[2]), 1.0, 1e-9)
          << "unit length: " << line;
      // A label written twice overwrites its first entry. The map is then smaller than the number
      // of lines, which callers notice by comparing its size with the triangle count.
      lines[label] = l;
    }
    EXPECT_EQ(line, "END_ELEMENT_DIRECTIONS");
    return lines;
  }
};

TEST_F(QuillonRun, TwoTriangleStrip) {
  write("strip.tms", kStripTms);
  write("strip.mdf", kStripMdf);
  const ProgramRun r = run(kExe, "strip");
  EXPECT_EQ(r.status, 0) << r.console;
  EXPECT_EQ(read("strip.edr"), kStripEdr);
  EXPECT_EQ(r.console,
            "Total number of nodes:    4\n"
            "Total number of elements:     2\n"
            "Total number of elements with assigned direction:     1\n"
            " Assign direction from element    1   to element     2\n"
            " \n"
            "  FUENTE     1    N = [    0.0000      0.0000      1.0000  ]\n"
            "  CON DIRECCION Fiber = [    1.0000      0.0000      0.0000  ]\n"
            " \n"
            " DESTINO     2    N = [    0.0000      0.0000      1.0000  ]\n"
            "  CON DIRECCION Fiber = [    0.0000      0.0000      0.0000  ]\n"
            " \n"
            "  Being ** Fiber = [    1.0000      0.0000      0.0000  ]\n"
            "            2           2\n"
            "  \n"
            "  \n"
            "    1 0 3         1.0000000000         0.0000000000         0.0000000000\n"
            "    2 0 3         1.0000000000         0.0000000000         0.0000000000\n" +
                kSuccess);
  // The two inputs and the \".edr\"; a scratch file left by the program would make it four.
  EXPECT_EQ(file_count(), 3u);
}

// The stem: up to the first blank, a lower-case ".tms" dropped; any length.
TEST_F(QuillonRun, ArgumentNamesTheFiles) {
  // With \".tms\" added the name has 244 characters, still below the 255 bytes that common Linux
  // file systems allow for one name.
  const std::string long_stem(240, 's');
  struct {
    std::string arg;  // as passed to the shell
    // Spelled out by hand, not computed by the rule under test. The bare \".tms\" is kept whole,
    // so its mesh is \".tms.tms\"; the quoted blank reaches the program inside one argument, which
    // is cut to \"my\"; the empty argument gives an empty stem and the files \".tms\", \".mdf\"
    // and \".edr\".
    std::string stem;
  } cases[] = {
      {"plate", "plate"},
      {"plate.tms", "plate"},
      {"a.tms", "a"},
      {".tms", ".tms"},
      {"plate.TMS", "plate.TMS"},
      {"'my plate.tms'", "my"},
      {"''", ""},
      {long_stem + ".tms", long_stem},
  };
  for (const auto& c : cases) {
    // Several cases share the stem \"plate\" or differ only in case. Without a fresh folder an
    // \".edr\" of the case before could satisfy the comparison, and the file count would grow.
    clear();
    write(c.stem + ".tms", kStripTms);
    write(c.stem + ".mdf", kStripMdf);
    const ProgramRun r = run(kExe, c.arg);
    EXPECT_EQ(r.status, 0) << c.arg << "\n" << r.console;
    EXPECT_EQ(read(c.stem + ".edr"), kStripEdr) << c.arg;
    EXPECT_EQ(file_count(), 3u) << c.arg;
  }
}

// Every failure: its message, status 1, no success line, no ".edr", no input created; an
// ".edr" of an earlier run is left as it was.
TEST_F(QuillonRun, FailuresStopWithStatusOne) {
  const std::string usage =
      " \n The program should be executed with the following statement:\n exec_name file1\n"
      "   file1  is the data input filename (no default)\n"
      "          it should be composed of generic_name.tms\n   \n";
  // Material 2 on the second triangle: the shared edge then no longer joins elements of one
  // material, so the seed on element 1 cannot reach element 2. The text replaced and its
  // replacement are both 8 characters long.
  std::string unreached = kStripTms;
  unreached.replace(unreached.find("1 3 4  1"), 8, "1 3 4  2");
  // A strip of 24 triangles whose third element label is "3x".
  std::string twenty_four = "MESH    dimension 3 ElemType Triangle  Nnode 3\nCoordinates\n";
  for (int i = 0; i <= 12; ++i)
    twenty_four += std::to_string(2 * i + 1) + " " + std::to_string(i) + " 0 0\n" + std::to_string(2 * i + 2) +
                   " " + std::to_string(i) + " 1 0\n";
  twenty_four += "end coordinates\n\nElements\n";
  for (int e = 1; e <= 24; ++e) {
    // Two triangles per square, a being its lower left node. Elements 3 and 4 both have i = 1 and
    // a = 3, which gives the nodes 3 5 6 and 3 6 4.
    const int i = (e - 1) / 2, a = 2 * i + 1;
    twenty_four += (e == 3 ? std::string("3x") : std::to_string(e)) + " " +
                   (e % 2 ? std::to_string(a) + " " + std::to_string(a + 2) + " " + std::to_string(a + 3)
                          : std::to_string(a) + " " + std::to_string(a + 3) + " " + std::to_string(a + 1)) +
                   " 1\n";
  }
  twenty_four += "end elements\n";
  struct {
    const char* name;
    std::string tms, mdf;  // empty: no file
    std::string args;
    // Looked for anywhere in the console. Texts that start with \"ERROR\" and the usage text must
    // also be its very end, so the last case joins the final report line to the reason to pin
    // their order.
    std::string message;
  } cases[] = {
      {"no argument", kStripTms, kStripMdf, "", usage},
      {"two arguments", kStripTms, kStripMdf, "m m", usage},
      {"no mesh", "", kStripMdf, "m", "ERROR: Cannot open file m.tms: No such file or directory\n"},
      {"no description", kStripTms, "", "m", "ERROR: Cannot open file m.mdf: No such file or directory\n"},
      {"wrong header", "MESH dimension 3\n" + kStripTms, kStripMdf, "m",
       "\n\n>>>> Error in the file format: please check your mesh file and try again\n Bye !\n\n\n"},
      {"unknown seed label", kStripTms, "1\nt\n7 1 0 0 0\nend\n", "m",
       "ERROR: Input error in file m.mdf, line 3: element 7 is not an element of the mesh\n"},
      {"malformed number", kStripTms, "1\nt\n1 1 O 0 0\nend\n", "m",
       "ERROR: Input error in file m.mdf, line 3: cannot read the direction 'O'\n"},
      {"seed label that is no integer", kStripTms, "1\nt\n1 1 0 0 0\n2x 1 0 0 0\nend\n", "m",
       "ERROR: Input error in file m.mdf, line 4: cannot read the element label '2x'\n"},
      {"seed direction too large", kStripTms, "1\nt\n1 1e200 1e200 0 0\nend\n", "m",
       "ERROR: Input error in file m.mdf, line 3: the direction of element 1 is too large for its length\n"},
      {"element label that is no integer", twenty_four, kStripMdf, "m",
       "ERROR: Input error in file m.tms, line 34: cannot read the element label '3x'\n"},
      // The report lists every triangle; the reason follows it.
      {"triangles left without direction", unreached, kStripMdf, "m",
       " *** SOME ELEMENTS WITHOUT DIRECTION ************ \n"},
      {"triangles left without direction", unreached, kStripMdf, "m",
       "    2 0 3         0.0000000000         0.0000000000         0.0000000000\n"
       "ERROR: 1 of 2 elements of m.tms have no direction (elements 2): no seed reaches them across edges of "
       "their material\n"},
  };
  for (const auto& c : cases) {
    clear();
    // Counts the inputs actually written. The same count after the run shows both that no \".edr\"
    // appeared and that an input that was absent was not created by trying to open it.
    std::size_t files = 0;
    if (!c.tms.empty()) write("m.tms", c.tms), ++files;
    if (!c.mdf.empty()) write("m.mdf", c.mdf), ++files;
    const ProgramRun r = run(kExe, c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.name << "\n" << r.console;
    // Every stop ends with its reason (or the usage text).
    if (c.message.starts_with("ERROR") || c.message == usage) {
      EXPECT_TRUE(r.console.ends_with(c.message)) << c.name << "\n" << r.console;
    }
    EXPECT_EQ(r.console.find("successfully"), std::string::npos) << c.name;
    EXPECT_EQ(file_count(), files) << c.name;
  }
  // The folder still holds the inputs of the last case, so only the old \".edr\" is new. It
  // survives only if the program leaves the output alone until it knows that each triangle has a
  // direction.
  write("m.tms", unreached);
  write("m.mdf", kStripMdf);
  write("m.edr", "earlier\n");
  EXPECT_EQ(run(kExe, "m").status, 1);
  EXPECT_EQ(read("m.edr"), "earlier\n");
  EXPECT_EQ(file_count(), 3u);
}

// A structured cylinder of radius 2 about z, triangles listed in shuffled order: a seed along
// the axis stays along the axis everywhere; a seed turned by 90 degrees runs around it,
// tangent to every triangle, with one sense throughout.
TEST_F(QuillonRun, CylinderKeepsAxialAndCircumferentialDirections) {
  const double pi = 3.141592653589793;
  const int nt = 16, nz = 6;
  TriMesh m;
  // The remainder joins the last column to the first: id(0, 16) is id(0, 0), node 1. Without it
  // the cylinder would have an open seam that no direction could cross.
  auto id = [&](int i, int j) { return 1 + i * nt + (j % nt); };
  for (int i = 0; i <= nz; ++i) {
    for (int j = 0; j < nt; ++j) {
      const double p = 2 * pi * j / nt;
      m.nodes.push_back({id(i, j), {2 * std::cos(p), 2 * std::sin(p), 0.7 * i}});
    }
  }
  for (int i = 0; i < nz; ++i) {
    for (int j = 0; j < nt; ++j) {
      // Both triangles of a square list their nodes so that the normal points away from the axis;
      // the expected sense of rotation and the sign of the angles rest on this. The label 0 is
      // filled in after the shuffle.
      m.tris.push_back({0, {id(i, j), id(i, j + 1), id(i + 1, j + 1)}});
      m.tris.push_back({0, {id(i, j), id(i + 1, j + 1), id(i + 1, j)}});
    }
  }
  std::mt19937 rng(7);
  std::shuffle(m.tris.begin(), m.tris.end(), rng);
  // Numbered after the shuffle, so labels follow the file order while neighbours lie far apart in
  // it. Where element 40, the seed, ends up depends on the library's shuffle, but the checks hold
  // for any place.
  for (std::size_t t = 0; t < m.tris.size(); ++t) m.tris[t].label = 1 + int(t);
  std::map<int, Vec3> normal, centroid, first_edge;
  std::map<int, Vec3> xyz;
  for (const auto& [label, x] : m.nodes) xyz[label] = x;
  for (const Tri& t : m.tris) {
    const Vec3 a = xyz[t.nodes[0]], b = xyz[t.nodes[1]], c = xyz[t.nodes[2]];
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    Vec3 n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    normal[t.label] = {n[0] / l, n[1] / l, n[2] / l};
    // The height is left at 0 because only x and y enter the check of the sense of rotation.
    centroid[t.label] = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, 0};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    first_edge[t.label] = {u[0] / lu, u[1] / lu, u[2] / lu};
  }
  write("cyl.tms", m.tms());

  write("cyl.mdf", mdf(1, {{40, {0, 0, 1}, 0}}));
  ProgramRun r = run(kExe, "cyl");
  ASSERT_EQ(r.status, 0) << r.console;
  auto lines = edr_lines("cyl.edr");
  // Must stop the test here: the loop below would pass without a single check on an empty map, and
  // a partial one would hide the triangles left out.
  ASSERT_EQ(lines.size(), m.tris.size());
  for (const auto& [label, l] : lines) {
    EXPECT_NEAR(l.d[0], 0.0, 1e-9) << label;
    EXPECT_NEAR(l.d[1], 0.0, 1e-9) << label;
    EXPECT_NEAR(l.d[2], 1.0, 1e-9) << label;
  }

  // Turning (0, 0, 1) by 90 degrees counter-clockwise about the outward normal (1, 0, 0) gives (0,
  // -1, 0): clockwise seen from +z, the sense expected below. The second run must also replace the
  // \".edr\" of the first.
  write("cyl.mdf", mdf(2, {{40, {0, 0, 1}, 90}}));
  r = run(kExe, "cyl");
  ASSERT_EQ(r.status, 0) << r.console;
  lines = edr_lines("cyl.edr");
  ASSERT_EQ(lines.size(), m.tris.size());
  for (const auto& [label, l] : lines) {
    const Vec3& n = normal[label];
    const Vec3& c = centroid[label];
    EXPECT_NEAR(l.d[2], 0.0, 1e-9) << label;
    EXPECT_NEAR(l.d[0] * n[0] + l.d[1] * n[1] + l.d[2] * n[2], 0.0, 1e-9) << "in plane " << label;
    // Clockwise seen from +z: against the direction z x r.
    EXPECT_LT(-c[1] * l.d[0] + c[0] * l.d[1], 0.0) << label;
    // Angle kind 2: 90 degrees less the angle from the first edge to the direction,
    // counter-clockwise about the normal, brought into [-180, 180).
    const Vec3& t = first_edge[label];
    // The sine is the triple product of first edge, direction and normal, so its sign tells the
    // side; with the cosine, atan2 gives the full angle and not just its size.
    const double sin_part = (t[1] * l.d[2] - t[2] * l.d[1]) * n[0] +
                            (t[2] * l.d[0] - t[0] * l.d[2]) * n[1] +
                            (t[0] * l.d[1] - t[1] * l.d[0]) * n[2];
    const double cos_part = t[0] * l.d[0] + t[1] * l.d[1] + t[2] * l.d[2];
    double want = 90.0 - std::atan2(sin_part, cos_part) * 180 / pi;
    // atan2 stays within -180 and 180, so want lies between -90 and 270 and only the upper end
    // needs folding. Where the direction runs against the first edge, rounding may give +180 or
    // -180, but 90 - 180 and 90 + 180 - 360 are both -90.
    if (want >= 180.0) want -= 360.0;
    // The angle is written with five decimals, so up to 5e-6 of the difference is rounding alone.
    EXPECT_NEAR(l.angle, want, 2e-5) << label;
  }
}

// An angle bracket folded by 90 degrees along x: a fibre running across the fold comes down
// one flange and goes up the other, in the plane of every triangle; one along the fold stays
// along it.
TEST_F(QuillonRun, FibresAcrossAFold) {
  TriMesh m;
  const int nx = 4, nv = 6;  // v = 0..3 on the flat flange, 3..6 up the standing one
  auto id = [&](int i, int j) { return 1 + i * (nv + 1) + j; };
  for (int i = 0; i <= nx; ++i) {
    for (int j = 0; j <= nv; ++j) {
      // At j = 3 the value is exactly 1 and the node lies on the fold, where both formulas below
      // give (0.5 i, 0, 0). The flanges therefore share these nodes and are joined by edges.
      const double v = j / 3.0;
      m.nodes.push_back(
          {id(i, j), v <= 1 ? Vec3{0.5 * i, 1 - v, 0} : Vec3{0.5 * i, 0, v - 1}});
    }
  }
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < nv; ++j) {
      m.tris.push_back({0, {id(i, j), id(i + 1, j), id(i + 1, j + 1)}});
      m.tris.push_back({0, {id(i, j), id(i + 1, j + 1), id(i, j + 1)}});
    }
  }
  for (std::size_t t = 0; t < m.tris.size(); ++t) m.tris[t].label = 1 + int(t);
  write("l.tms", m.tms());
  struct {
    const char* name;
    Vec3 seed;
    Vec3 flat, standing;
  } cases[] = {
      {"across the fold", {0, -1, 0}, {0, -1, 0}, {0, 0, 1}},
      {"along the fold", {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    // Element 1 lies on the flat flange, at the edge farthest from the fold, so the direction must
    // cross the fold to reach the standing one. Angle kind 0 goes with the zero angle column
    // checked below.
    write("l.mdf", mdf(0, {{1, c.seed, 0}}));
    const ProgramRun r = run(kExe, "l");
    ASSERT_EQ(r.status, 0) << r.console;
    const auto lines = edr_lines("l.edr");
    ASSERT_EQ(lines.size(), m.tris.size());
    for (const auto& [label, l] : lines) {
      // Labels run through 12 triangles per step in x, two for each j. Label 6 gives 5 / 2 = 2,
      // still flat; label 7 gives 3, the first standing one; label 13 starts again at 0.
      const int j = ((label - 1) % (2 * nv)) / 2;
      const Vec3& want = j < 3 ? c.flat : c.standing;
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(l.d[k], want[k], 1e-9) << c.name << " " << label;
      EXPECT_EQ(l.angle, 0.0);
    }
  }
}


// Bad files: status 1, a line naming the file and the cause, and no file left behind.
TEST_F(QuillonRun, FileErrorsNameTheFileAndLeaveNothing) {
  using Setup = FolderSetup;
  struct Case {
    const char* name;
    Setup setup;
    bool mesh_folder;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"mesh is a folder", Setup::plain, true, "ERROR: Cannot open file m.tms: Is a directory"},
      {"read-only folder", Setup::read_only, false, "ERROR: Cannot write file m.edr: Read-only file system"},
      {"full disk", Setup::full, false, "ERROR: Cannot write file m.edr: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    if (c.mesh_folder) {
      // Linux lets a folder be opened for reading and fails only at the read, so a check of the
      // open alone would miss this case.
      std::filesystem::create_directory(dir_ / "m.tms");
    } else {
      write("m.tms", kStripTms);
    }
    write("m.mdf", kStripMdf);
    // Measured, not assumed to be 2, so the comparison holds however the counter treats a folder
    // named \"m.tms\".
    const std::size_t before = file_count();
    const ProgramRun r = run_set(c.setup, kExe, "m");
    // A machine that cannot set up the mounts skips the case with a note instead of failing; the
    // remaining cases still run.
    if (r.status == -2) {
      std::cout << "[  SKIPPED ] " << c.name << ": no private mount namespace on this machine\n";
      continue;
    }
    EXPECT_EQ(r.files.size(), before);
    EXPECT_EQ(r.status, 1) << r.console;
    EXPECT_NE(r.console.find(c.line), std::string::npos) << r.console;
    EXPECT_EQ(r.console.find("successfully"), std::string::npos) << r.console;
    EXPECT_EQ(file_count(), before);
  }
}

}  // namespace

}  // namespace program_test
