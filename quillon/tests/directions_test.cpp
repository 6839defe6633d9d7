/*
 * Checks the direction calculation in four stages: reading seeds, carrying a direction over one
 * shared edge, the reported angle, and the spread over a whole mesh. The running helpers build
 * their input through the mesh fixture, call the real routines on a Quillon that writes to a
 * string stream, and return plain results to compare. read_seeds and transfer stop early enough to
 * look into the kernel, while propagate runs GETORIENTATIONS, which empties the kernel, and so
 * reads what happened from the console text. reference_sweeps is a separate, slower model of the
 * same propagation.
 */
#include <cmath>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "kernel.hpp"
#include "mesh_fixture.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace quillon::directions_test {
namespace {

using test::context;
using test::mdf;
using test::Seed;
using test::Tri;
using test::TriMesh;

const double r2 = 1 / std::sqrt(2.0);

void expect_vec(const double* got, const Vec3& want, double tol, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << what << " component " << i;
}

// One triangle (0,0,0), (1,0,0), (0,1,0), normal (0,0,1).
TriMesh unit_triangle() {
  TriMesh m;
  m.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0, 1, 0}}};
  m.tris = {{5, {1, 2, 3}}};
  return m;
}

struct SeedRun {
  bool stopped = false;
  std::string console;
  KERNEL kernel;
};

// Runs the two readers without ASSIGNFIBREDIR, so directions are seen as READELEMDIR left them.
// Console and kernel are copied on the stopped path too, which lets a test look at the message
// after an error.
SeedRun read_seeds(const TriMesh& mesh, const std::string& mdf_text) {
  std::ostringstream out;
  Quillon q = context(out, mesh.tms(), mdf_text);
  SeedRun r;
  try {
    READJUXMESH(q);
    READELEMDIR(q);
  } catch (const veldran::FatalStop&) {
    r.stopped = true;
  }
  r.console = out.str();
  r.kernel = q.kernel;
  return r;
}

TEST(SeedDirections, ProjectedIntoThePlaneAndTurned) {
  struct {
    const char* name;
    Vec3 d;
    double angle;
    Vec3 want;
  } cases[] = {
      {"in plane", {3, 0, 0}, 0, {1, 0, 0}},
      {"quarter turn", {1, 0, 0}, 90, {0, 1, 0}},
      {"quarter turn back", {1, 0, 0}, -90, {0, -1, 0}},
      {"out of plane part dropped", {1, 0, 1}, 0, {1, 0, 0}},
      {"eighth turn of a slanted seed", {0, 2, -5}, 45, {-r2, r2, 0}},
  };
  // The slanted seed (0,2,-5) projects to (0,1,0); a quarter turn from there is (-1,0,0), so 45
  // degrees gives (-r2, r2, 0).
  for (const auto& c : cases) {
    const SeedRun r = read_seeds(unit_triangle(), mdf(1, {{5, c.d, c.angle}}));
    ASSERT_FALSE(r.stopped) << c.name << r.console;
    EXPECT_EQ(r.kernel.DIR_STATE[0], 1);
    expect_vec(r.kernel.ELEMENT_DIRS[0].data(), c.want, 1e-15, c.name);
    EXPECT_EQ(r.kernel.ELEMENT_DIRS[0][3], c.angle);
  }
}

TEST(SeedDirections, SeedLines) {
  TriMesh m = unit_triangle();
  m.nodes.push_back({4, {1, 1, 0}});
  m.tris.push_back({6, {2, 4, 3}});
  // The later of two lines for one element wins; an unseeded element stays without direction.
  SeedRun r = read_seeds(m, mdf(2, {{5, {1, 0, 0}, 0}, {5, {0, 1, 0}, 0}}));
  ASSERT_FALSE(r.stopped) << r.console;
  EXPECT_NE(r.console.find("Total number of elements with assigned direction:     2\n"),
            std::string::npos);
  EXPECT_EQ(r.kernel.ANGLE_KIND, 2);
  EXPECT_EQ(r.kernel.DIR_STATE, (std::vector<std::int32_t>{1, -1}));
  expect_vec(r.kernel.ELEMENT_DIRS[0].data(), {0, 1, 0}, 0, "second line");

  r = read_seeds(m, "7\ntitle\nend\n");
  ASSERT_FALSE(r.stopped);
  EXPECT_EQ(r.kernel.SEED_COUNT, 0);
  EXPECT_EQ(r.kernel.DIR_STATE, (std::vector<std::int32_t>{-1, -1}));
}

TEST(SeedDirections, BadSeedsStop) {
  struct {
    const char* name;
    std::string mdf;
    std::string message;
  } cases[] = {
      {"unknown element", mdf(1, {{9, {1, 0, 0}, 0}}),
       "t.mdf, line 3: element 9 is not an element of the mesh"},
      {"zero direction", mdf(1, {{5, {0, 0, 0}, 0}}),
       "t.mdf, line 3: the direction of element 5 has no component in the element's plane"},
      {"direction along the normal", mdf(1, {{5, {0, 0, -2}, 0}}),
       "t.mdf, line 3: the direction of element 5 has no component in the element's plane"},
      {"no closing line", "1\ntitle\n5 1 0 0 0\n",
       "t.mdf, line 4: unexpected end of file, the closing line is missing"},
      {"angle kind not an integer", "one\ntitle\nend\n", "t.mdf, line 1: cannot read the angle kind 'one'"},
      {"missing angle", "1\ntitle\n5 1 0 0\nend\n", "t.mdf, line 3: 5 values expected, 4 found"},
  };
  for (const auto& c : cases) {
    const SeedRun r = read_seeds(unit_triangle(), c.mdf);
    EXPECT_TRUE(r.stopped) << c.name;
    EXPECT_NE(r.console.find(c.message), std::string::npos) << c.name << "\n" << r.console;
  }
}

// Source (0,0,0), (1,0,0), (0.5,1,0); destination across the first edge either folded up by
// 90 degrees or in the same plane.
struct Transfer {
  Vec3 result;
  std::string console;
};

// Puts a direction straight into entry 0, passing by the seed checks, and reads entry 1 after one
// FIBERSDIR call. The second triangle lists the shared edge as 2, 1 against 1, 2 in the first, the
// opposite order that makes them neighbours. Node 4 folded gives the second normal (0,1,0); flat
// gives (0,0,1).
Transfer transfer(const Vec3& source_dir, bool folded) {
  TriMesh m;
  m.nodes = {{1, {0, 0, 0}}, {2, {1, 0, 0}}, {3, {0.5, 1, 0}},
             {4, folded ? Vec3{0.5, 0, 1} : Vec3{0.5, -1, 0}}};
  m.tris = {{1, {1, 2, 3}}, {2, {2, 1, 4}}};
  std::ostringstream out;
  Quillon q = context(out, m.tms(), mdf(1, {}));
  READJUXMESH(q);
  for (int i = 0; i < 3; ++i) q.kernel.ELEMENT_DIRS[0][i] = source_dir[i];
  FIBERSDIR(q, 0, 1, 0, 1);
  Transfer t;
  for (int i = 0; i < 3; ++i) t.result[i] = q.kernel.ELEMENT_DIRS[1][i];
  t.console = out.str();
  return t;
}

// The source normal is (0,0,1) and the edge runs along x, so the x part is kept and a step in -y
// out of the source becomes a step in +z up the destination: (r2,-r2,0) goes to (r2,0,r2).
TEST(EdgeTransfer, AcrossANinetyDegreeFold) {
  struct {
    const char* name;
    Vec3 source;
    Vec3 want;
  } cases[] = {
      {"general", {r2, -r2, 0}, {r2, 0, r2}},
      {"general, other side", {-r2, -r2, 0}, {-r2, 0, r2}},
      {"along the edge", {1, 0, 0}, {1, 0, 0}},
      {"against the edge", {-1, 0, 0}, {-1, 0, 0}},
      // Straight across the edge the direction continues in the destination's plane.
      {"across the edge", {0, -1, 0}, {0, 0, 1}},
      {"across the edge, backwards", {0, 1, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    const Transfer t = transfer(c.source, true);
    expect_vec(t.result.data(), c.want, 1e-12, c.name);
  }
  // 1e-11 along the edge counts as straight across, 1e-9 does not.
  const double tiny = 1e-11;
  // The exact 0.0 shows that the small part along the edge is dropped, not just lost within a
  // tolerance.
  EXPECT_EQ(transfer({tiny, -1, 0}, true).result[0], 0.0);
  EXPECT_GT(transfer({1e-9, -1, 0}, true).result[0], 0.0);
}

// Unfolded, the transfer must change nothing. The 48 steps of 7.5 degrees are exact in binary and
// take in the directions along and straight across the edge, where the cosine is a tiny number
// instead of 0.
TEST(EdgeTransfer, SamePlanePassesTheDirectionOn) {
  for (double deg = -180; deg < 180; deg += 7.5) {
    const double t = deg * 3.141592653589793 / 180;
    const Vec3 d{std::cos(t), std::sin(t), 0};
    const Transfer r = transfer(d, false);
    expect_vec(r.result.data(), d, 1e-12, std::to_string(deg));
  }
}

// Across any fold, on a mesh turned in space: the direction stays a unit vector in the
// destination's plane, keeps its component along the shared edge and turns its component
// across the edge from the source's plane into the destination's (the fold unrolled).
TEST(EdgeTransfer, AnyFoldOnATurnedMeshKeepsTheAngleToTheEdge) {
  // A rotation about (1, 2, 2)/3 by 0.9 rad.
  const double c = std::cos(0.9), sn = std::sin(0.9), a[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  double rot[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot[i][j] = (i == j ? c : 0.0) + (1 - c) * a[i] * a[j];
  // Adds the sine part, with opposite signs across the diagonal; without it rot would not be a
  // rotation and lengths would change.
  rot[0][1] -= sn * a[2], rot[1][0] += sn * a[2], rot[0][2] += sn * a[1];
  rot[2][0] -= sn * a[1], rot[1][2] -= sn * a[0], rot[2][1] += sn * a[0];
  auto turn = [&](const Vec3& x) {
    Vec3 y{};
    for (int i = 0; i < 3; ++i) y[i] = rot[i][0] * x[0] + rot[i][1] * x[1] + rot[i][2] * x[2];
    return y;
  };
  auto dot = [](const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; };
  auto cross = [](const Vec3& u, const Vec3& v) {
    return Vec3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  };
  for (const double fold_deg : {30.0, 100.0, 170.0}) {
    for (const double dir_deg : {20.0, 75.0, 130.0, 250.0}) {
      SCOPED_TRACE("fold " + std::to_string(fold_deg) + ", direction " + std::to_string(dir_deg));
      const double f = fold_deg * 3.141592653589793 / 180, t = dir_deg * 3.141592653589793 / 180;
      TriMesh m;
      // Node 4 swings about the edge: a fold of 0 would put it at y = -1 in the source's plane, 90
      // at z = 1, and 170 lays it almost back over the source.
      m.nodes = {{1, turn({0, 0, 0})},
                 {2, turn({1, 0, 0})},
                 {3, turn({0.4, 1, 0})},
                 {4, turn({0.7, -std::cos(f), std::sin(f)})}};
      m.tris = {{1, {1, 2, 3}}, {2, {2, 1, 4}}};
      std::ostringstream out;
      Quillon q = context(out, m.tms(), mdf(1, {}));
      READJUXMESH(q);
      const Vec3 d = turn({std::cos(t), std::sin(t), 0});
      for (int i = 0; i < 3; ++i) q.kernel.ELEMENT_DIRS[0][i] = d[i];
      FIBERSDIR(q, 0, 1, 0, 1);
      const Vec3 r{q.kernel.ELEMENT_DIRS[1][0], q.kernel.ELEMENT_DIRS[1][1], q.kernel.ELEMENT_DIRS[1][2]};
      const Vec3 edge = turn({1, 0, 0});
      const Vec3& ni = q.kernel.ELEMENT_NORMALS[0];
      const Vec3& nj = q.kernel.ELEMENT_NORMALS[1];
      EXPECT_NEAR(dot(r, r), 1.0, 1e-12);
      EXPECT_NEAR(dot(r, nj), 0.0, 1e-12);
      EXPECT_NEAR(dot(r, edge), dot(d, edge), 1e-12);
      // Both cross products point from the destination's side to the source's, at right angles to
      // the edge and within their own planes, so this also fixes the sign of the part across the
      // edge.
      EXPECT_NEAR(dot(r, cross(nj, edge)), dot(d, cross(ni, edge)), 1e-12);
    }
  }
}

// The destination prints zeros although the call yields (r2, 0, r2): the trace shows its entry
// before the new direction is stored. The two count lines come from reading the mesh.
TEST(EdgeTransfer, ConsoleTrace) {
  const Transfer t = transfer({r2, -r2, 0}, true);
  EXPECT_EQ(t.console,
            "Total number of nodes:    4\nTotal number of elements:     2\n"
            " \n"
            "  FUENTE     1    N = [    0.0000      0.0000      1.0000  ]\n"
            "  CON DIRECCION Fiber = [    0.7071     -0.7071      0.0000  ]\n"
            " \n"
            " DESTINO     2    N = [    0.0000      1.0000      0.0000  ]\n"
            "  CON DIRECCION Fiber = [    0.0000      0.0000      0.0000  ]\n"
            " \n");
}

// On this triangle the angle is 0 along +y and grows towards +x: (1,0,0) gives 90 and (-1,0,0)
// gives -90. Straight back along -y is the end of the range and comes out as -179.99999.
TEST(ReportedAngle, SignedInPlaneAngle) {
  const std::array<Vec3, 3> X{Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}};
  struct {
    Vec3 d;
    const char* want;
  } cases[] = {
      {{1, 0, 0}, "  90.00000\n"},
      {{-1, 0, 0}, " -90.00000\n"},
      {{0.7071067812, 0.7071067812, 0}, "  45.00000\n"},
      {{0.7071067812, -0.7071067812, 0}, " 135.00000\n"},
      {{0, -1, 0}, "-179.99999\n"},
      {{0, 1, 0}, "   0.00000\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(veldran::format_edit("F10.5", ANGLX_S15(X, c.d) * 57.29577791868204), c.want);
  }
  // An argument just above 1, as rounding can produce, must give 0 and not NaN.
  EXPECT_EQ(veldran::format_edit("F10.5", ARC_COSINE(1 + 1e-15) * 57.29577791868204), "   0.00000\n");
  // At -1 the result stays just under a half turn, so it prints as 179.99999 and not 180.
  EXPECT_EQ(veldran::format_edit("F10.5", ARC_COSINE(-1) * 57.29577791868204), " 179.99999\n");
  EXPECT_EQ(DOT_3D(1, 2, 3, 4, 5, 6), 32.0);
}

// ---- Propagation --------------------------------------------------------------------------

struct Propagated {
  bool stopped = false;
  int status = 0;  // exit status the program would give
  std::string console;
  std::string edr;
  std::vector<std::pair<int, int>> assignments;  // (source, destination) positions from 1
  int pass = 0;
};

// Runs the whole calculation but not write_edr, so no output file is touched and the result is
// checked as text. Status follows edr_written the way run_quillon does.
Propagated propagate(const TriMesh& mesh, const std::string& mdf_text) {
  std::ostringstream out;
  Quillon q = context(out, mesh.tms(), mdf_text);
  Propagated p;
  try {
    GETORIENTATIONS(q);
  } catch (const veldran::FatalStop&) {
    p.stopped = true;
  }
  p.console = out.str();
  p.edr = q.edr_text;
  p.status = q.edr_written ? 0 : 1;
  std::istringstream lines(p.console);
  std::string line;
  const std::string tag = " Assign direction from element";
  while (std::getline(lines, line)) {
    if (line.compare(0, tag.size(), tag) == 0) {
      // The source number fills the five columns after the tag, then come 14 columns of text and
      // the five-column destination number.
      p.assignments.emplace_back(std::stoi(line.substr(tag.size(), 5)),
                                 std::stoi(line.substr(tag.size() + 5 + 14, 5)));
    } else if (line.size() == 25 && line[0] == ' ' && line.find_first_not_of(" 0123456789") ==
                                                          std::string::npos) {
      // A sweep line is 25 characters of blanks and digits, 13 for the first number and 12 for the
      // pass. Each later one overwrites it, so the last pass remains.
      p.pass = std::stoi(line.substr(13));
    }
  }
  return p;
}

// The sweeps as a full scan performs them: source ascending, its edge, destination ascending,
// the destination's edge; returns the assignments and the last pass number.
std::pair<std::vector<std::pair<int, int>>, int> reference_sweeps(const TriMesh& m,
                                                                  std::vector<int> state) {
  const int n = static_cast<int>(m.tris.size());
  std::vector<std::pair<int, int>> order;
  // The count is raised before each sweep, so the first sweep is pass 2.
  int pass = 1;
  auto node = [&](int e, int k) { return m.tris[e].nodes[k % 3]; };
  while (true) {
    ++pass;
    for (int ie = 0; ie < n; ++ie) {
      // State is read as the sweep goes on, so a triangle reached earlier in this sweep can
      // already serve as a source if its position is higher.
      if (state[ie] <= 0) continue;
      for (int k = 0; k < 3; ++k) {
        const int A = node(ie, k), B = node(ie, k + 1);
        for (int je = 0; je < n; ++je) {
          if (state[je] >= 0) continue;
          for (int l = 0; l < 3; ++l) {
            if (node(je, l) == B && node(je, l + 1) == A &&
                m.tris[je].material == m.tris[ie].material) {
              order.emplace_back(ie + 1, je + 1);
              state[je] = 1;
            }
          }
        }
      }
    }
    bool done = true;
    for (int s : state) done = done && s > 0;
    // The limit ends the loop when some triangles cannot be reached; with 9 triangles and no seed
    // it stops after pass 9, that is 8 sweeps.
    if (done || pass >= n) break;
  }
  return {order, pass};
}

// A strip of n triangles along x; triangle i shares an edge with triangle i - 1.
TriMesh strip(int n, bool reversed) {
  TriMesh m;
  // Each column has an odd label at y = 0 and an even one at y = 1. For n = 9 the last triangle
  // uses columns 4 and 5, which is where the loop ends.
  for (int i = 0; i <= n / 2 + 1; ++i) {
    m.nodes.push_back({2 * i + 1, {double(i), 0, 0}});
    m.nodes.push_back({2 * i + 2, {double(i), 1, 0}});
  }
  for (int t = 0; t < n; ++t) {
    const int i = t / 2;
    // Triangle 0 is 1, 3, 2 and triangle 1 is 2, 3, 4, so the shared nodes appear as 3, 2 and then
    // as 2, 3, the opposite order a transfer needs.
    const std::int32_t a = 2 * i + 1, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 4;
    Tri tri{t + 1, t % 2 == 0 ? std::array<std::int32_t, 3>{a, c, b}
                              : std::array<std::int32_t, 3>{b, c, d}};
    m.tris.push_back(tri);
  }
  if (reversed) {
    std::reverse(m.tris.begin(), m.tris.end());
    for (int t = 0; t < n; ++t) m.tris[t].label = t + 1;
  }
  return m;
}

TEST(Propagation, SweepsAlongAndAgainstTheNumbering) {
  const int n = 9;
  // Numbered along the propagation, seed first: one sweep reaches everything.
  Propagated p = propagate(strip(n, false), mdf(1, {{1, {1, 0, 0}, 0}}));
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(p.assignments.size(), std::size_t(n - 1));
  EXPECT_EQ(p.pass, 2);
  // Numbered against it, seed last: one triangle per sweep, the last in sweep n - 1.
  p = propagate(strip(n, true), mdf(1, {{n, {1, 0, 0}, 0}}));
  ASSERT_EQ(p.status, 0) << p.console;
  EXPECT_EQ(p.assignments.size(), std::size_t(n - 1));
  // Each sweep passes the lower positions before it reaches the source, so only one triangle gains
  // a direction: 9 to 8 first, then 8 to 7.
  EXPECT_EQ(p.pass, n);
  for (int t = 0; t < n - 1; ++t) EXPECT_EQ(p.assignments[t], std::make_pair(n - t, n - t - 1));
  // One triangle with its seed: one sweep.
  TriMesh one = unit_triangle();
  p = propagate(one, mdf(1, {{5, {1, 0, 0}, 0}}));
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.pass, 2);
  EXPECT_EQ(p.edr,
            "BEGIN_ELEMENT_DIRECTIONS\n"
            "    5          1.0000000000         0.0000000000         0.0000000000      0.00000\n"
            "END_ELEMENT_DIRECTIONS\n");
}

// On random meshes the edge index must give the same assignments in the same order, and end
// on the same pass, as the full scan: shuffled positions, some triangles listed against the
// orientation of their neighbours, two materials, an edge shared by three triangles.
TEST(Propagation, SameOrderAsAFullScan) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 40; ++trial) {
    const int nx = 2 + trial % 5, ny = 2 + trial % 3;
    TriMesh m;
    auto id = [&](int i, int j) { return 1 + i * (ny + 1) + j; };
    for (int i = 0; i <= nx; ++i) {
      for (int j = 0; j <= ny; ++j) {
        m.nodes.push_back({id(i, j), {double(i), double(j), 0.1 * ((i * 7 + j * 3) % 5)}});
      }
    }
    std::uniform_int_distribution<int> coin(0, 9);
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        std::array<std::int32_t, 3> t1{id(i, j), id(i + 1, j), id(i + 1, j + 1)};
        std::array<std::int32_t, 3> t2{id(i, j), id(i + 1, j + 1), id(i, j + 1)};
        // Swapping two nodes turns the triangle over, so its edges run the same way as those of
        // its unturned neighbours and nothing passes between them.
        if (coin(rng) == 0) std::swap(t1[0], t1[1]);
        if (coin(rng) == 0) std::swap(t2[1], t2[2]);
        // Rotating changes only which node comes first, so a shared edge can turn up at any of the
        // three edge positions.
        std::rotate(t1.begin(), t1.begin() + coin(rng) % 3, t1.end());
        m.tris.push_back({0, t1, coin(rng) == 0 ? 2 : 1});
        m.tris.push_back({0, t2, 1});
      }
    }
    // A fin on the first diagonal: a third triangle on an edge.
    m.nodes.push_back({9999, {0.5, 0.5, 2.0}});
    // The fin lists the diagonal as (1,1) to (0,0), like an unswapped t1 and against t2, so t2 can
    // hand its direction to two triangles over one edge, which tests the order of destinations.
    m.tris.push_back({0, {id(1, 1), id(0, 0), 9999}, 1});
    std::shuffle(m.tris.begin(), m.tris.end(), rng);
    for (std::size_t t = 0; t < m.tris.size(); ++t) m.tris[t].label = 100 + int(t);

    std::vector<Seed> seeds;
    std::vector<int> state(m.tris.size(), -1);
    const int seed_count = 1 + trial % 3;
    for (int s = 0; s < seed_count; ++s) {
      const int p = std::uniform_int_distribution<int>(0, int(m.tris.size()) - 1)(rng);
      seeds.push_back({m.tris[p].label, {1, 0.3, 0}, 10.0 * s});
      state[p] = 1;
    }
    const auto [order, pass] = reference_sweeps(m, state);
    const Propagated p = propagate(m, mdf(2, seeds));
    // Turned triangles or those of the other material may stay unreached; that ends with status 1
    // but without a FatalStop, so it is no failure here.
    ASSERT_FALSE(p.stopped) << p.console;
    EXPECT_EQ(p.assignments, order) << "trial " << trial;
    EXPECT_EQ(p.pass, pass) << "trial " << trial;
  }
}

TEST(Propagation, TrianglesLeftWithoutDirection) {
  TriMesh two = unit_triangle();
  two.nodes.push_back({4, {1, 1, 0}});
  two.tris.push_back({6, {2, 4, 3}, 2});
  const std::string report =
      "  \n"
      "  ************************************************ \n"
      "  ***** ERROR IN THE CALCULATIONS OF FIBER  ****** \n"
      "  *** SOME ELEMENTS WITHOUT DIRECTION ************ \n"
      "  **************** CHECK DATA ******************** \n"
      "  ************************************************ \n"
      "  \n"
      "  \n";
  // Neighbours of different material: the report lists both, the unseeded one at zero.
  Propagated p = propagate(two, mdf(1, {{5, {0, 1, 0}, 0}}));
  EXPECT_EQ(p.status, 1);
  // The report numbers the triangles 1 and 2 by position, not by their labels 5 and 6.
  EXPECT_NE(p.console.find(report +
                           "    1 0 3         0.0000000000         1.0000000000         0.0000000000\n"
                           "    2 0 3         0.0000000000         0.0000000000         0.0000000000\n"),
            std::string::npos)
      << p.console;
  EXPECT_TRUE(p.edr.empty());
  // Same material, but listing the shared nodes in the same order: not a neighbour.
  two.tris[1] = {6, {2, 3, 4}, 1};
  p = propagate(two, mdf(1, {{5, {0, 1, 0}, 0}}));
  EXPECT_EQ(p.status, 1);
  EXPECT_TRUE(p.assignments.empty());
  // No seeds at all: n - 1 sweeps, nothing assigned.
  TriMesh nine = strip(9, false);
  p = propagate(nine, "1\ntitle\nend\n");
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.pass, 9);
  EXPECT_NE(p.console.find("            9           9\n"), std::string::npos);
}

TEST(Propagation, EmptyMeshAndAngleKinds) {
  TriMesh none;
  none.nodes = {{1, {0, 0, 0}}};
  Propagated p = propagate(none, "1\ntitle\nend\n");
  // With no triangles none is left without direction, so the run succeeds and writes just the two
  // frame lines.
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.edr, "BEGIN_ELEMENT_DIRECTIONS\nEND_ELEMENT_DIRECTIONS\n");

  // Kind 1 is the unsigned angle to the first edge; kinds 0 and 3 report zero.
  struct {
    int kind;
    Vec3 d;
    const char* angle;
  } cases[] = {
      {1, {1, 0, 0}, "   0.00000"}, {1, {0, 1, 0}, "  90.00000"}, {1, {-1, 0, 0}, " 179.99999"},
      {2, {1, 0, 0}, "  90.00000"}, {0, {0, 1, 0}, "   0.00000"}, {3, {0, 1, 0}, "   0.00000"},
  };
  for (const auto& c : cases) {
    p = propagate(unit_triangle(), mdf(c.kind, {{5, c.d, 0}}));
    ASSERT_EQ(p.status, 0);
    // The first element line has 82 characters and its line end; the angle is the last ten of
    // those, from column index 72.
    const std::string line = p.edr.substr(p.edr.find('\n') + 1, 83);
    EXPECT_EQ(line.size(), 83u);
    EXPECT_EQ(line.substr(72, 10), c.angle) << c.kind;
  }
}

TEST(Propagation, WideLabelsAreWrittenWhole) {
  TriMesh m = unit_triangle();
  m.tris[0].label = 1234567;
  const Propagated p = propagate(m, mdf(1, {{1234567, {1, 0, 0}, 0}}));
  ASSERT_EQ(p.status, 0);
  // Seven digits do not fit the usual five columns; the field grows here, whereas the console
  // shows asterisks as a fixed-width Fortran field does.
  EXPECT_EQ(p.edr.substr(p.edr.find('\n') + 1, 9), "1234567  ");
  // The console line keeps its five columns.
  EXPECT_NE(p.console.find("***** 0 3"), std::string::npos);
}

}  // namespace
}  // namespace quillon::directions_test
