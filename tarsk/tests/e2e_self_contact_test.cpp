// Runs the program on a short square tube of BSQ shells crushed by a rigid wall until its walls
// have folded onto each other: with a pair of the tube against itself, no two elements that
// share no node end with their mid-surfaces crossing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_self_contact_test {
namespace {

#ifdef TARSK_EXE

using Point = std::array<double, 3>;

// A 20 x 20 mm tube, 1 mm thick, 40 mm long, of 5 mm shells numbered with their normals into
// the tube, its walls dented 0.5 mm 10 mm from the crushed end, clamped at z = 0 and crushed
// 20 mm at 20 m/s; the history holds every tube node's displacement at the end.
constexpr int kAround = 16, kRows = 8;
constexpr double kSide = 20.0, kLength = 40.0;

Point initial(int k, int j) {
  const int w = k / 4;
  const double u = (k % 4) * 5.0, h = kSide / 2.0, z = kLength * j / kRows;
  const Point c[4] = {{h, -h + u, z}, {h - u, h, z}, {-h, h - u, z}, {-h + u, -h, z}};
  Point p = c[w];
  if (j == kRows - 2) {  // the dent: walls 0 and 2 in, 1 and 3 out
    const double d = 0.5 * std::sin(M_PI * u / kSide) * (w % 2 == 0 ? 1 : -1);
    const double n[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    p[0] -= d * n[w][0];
    p[1] -= d * n[w][1];
  }
  return p;
}

int label(int k, int j) { return j * kAround + (k % kAround) + 1; }

std::string tube_data() {
  std::ostringstream d;
  d << "TITLE: short tube crushed by a wall\nCONTROL NDIME=3 NDOFN=3\nTIME ENDTM=0.001\n"
       "OUTPUT TOUTD=0.001 TOUTP=0.001\nEND_CONTROL\nGEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = TUBEN\n";
  for (int j = 0; j <= kRows; ++j)
    for (int k = 0; k < kAround; ++k) {
      const Point p = initial(k, j);
      d << "    " << label(k, j) << ' ' << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
  const double g = kLength + 0.2;
  d << "  END_SET\n  SET NSET = WALLN\n    9101 -20 -20 " << g << "\n    9102 -20 20 " << g << "\n    9103 20 20 " << g
    << "\n    9104 20 -20 " << g << "\n  END_SET\n  SET NSET = HANDLE\n    9001 0 0 " << g + 10
    << "\n  END_SET\nEND_GEOMETRY\n"
       "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1, MISES, IHLINE\n    YOUNG = 210000, POISS = 0.3, DENS = 7.85E-9\n"
       "    UNIAX = 250, HARDS = 500\nEND_MATERIAL\nSECTION\n  DEFINITION: SECNO = 1, SECTYP = SHELL2\n"
       "    NUMAT = 1, NLAYR = 5, THICK = 1\nEND_SECTION\nSET_DEFINITION\n  ELM_TYPE: BSQ, ELSNAM = TUBE\n  NREQS 0\n";
  int e = 0;
  for (int j = 0; j < kRows; ++j)
    for (int k = 0; k < kAround; ++k)
      d << "    " << ++e << " 1 " << label(k, j) << ' ' << label(k, j + 1) << ' ' << label(k + 1, j + 1) << ' '
        << label(k + 1, j) << '\n';
  d << "  END_ELEMENTS\n  ELM_TYPE: RIGID, ELSNAM = WALL, NELEM = 1\n  NNODE 4 RBNODE 9001 TMASS 1.0\n"
       "    1 1 9101 9102 9103 9104\n  END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\n  BOUNDARY_CONDITIONS\n";
  for (int k = 0; k < kAround; ++k) d << "    " << label(k, 0) << " 1 1 1 1\n";
  d << "    9001 1 1 0 0\n  END_BOUNDARY_CONDITIONS\n  PRESCRIBED_VELOCITIES\n    VEL_SET = CRUSH\n"
       "    CURVE_DATA, LTYPE = 1, CONST = 1.0\n    9001 0.0 0.0 -20000\n    END_VELOCITY_SET\n"
       "  END_PRESCRIBED_VELOCITIES\nEND_KINEMATIC_CONDITIONS\nHISTORY_OUTPUT\n  DISPLACEMENTS\n";
  const int nodes = kAround * (kRows + 1);
  for (int n = 1; n <= nodes; ++n) d << (n % 8 == 1 ? "   " : "") << ' ' << n << (n % 8 == 0 && n < nodes ? " \\\n" : "");
  d << '\n';
  d << "  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\nCONTACT_DATA\n  NCONT = 4\n  PAIR_INFO\n"
       "    IPAIR = CRUSH, SLAVE = TUBE BOTTOM, MASTER = WALL, INDCON = 0, \\\n"
       "    NPENAL = 1.0, TPENAL = 0.5, STATIC = 0.1\n"
       "    IPAIR = FOLDS, SLAVE = TUBE, MASTER = TUBE, INDCON = 0, \\\n"
         "    NPENAL = 0.25, TPENAL = 0.5, STATIC = 0.1, CUTOFF = 1.0, FREQ = 1\n"
       "  END_PAIR_INFO\n  ISURF = TUBE\n    NCNOD = 0, NSEGM = 1\n  END_SURFACE\n  ISURF = WALL\n    WRITE = 1\n"
       "  END_SURFACE\nEND_CONTACT_DATA\nEND_STRATEGY\nEND_DATA\n";
  return d.str();
}

// The tube's nodes at the last history time.
std::vector<Point> final_nodes(const test::TempDir& d) {
  veldran::RecordReader r(d.dir / "tube_s1.p11");
  const int n = kAround * (kRows + 1);
  std::vector<Point> u(static_cast<std::size_t>(n));
  EXPECT_TRUE(r.next_record());
  while (r.next_record()) {
    r.get_real();
    for (Point& p : u)
      for (double& c : p) c = r.get_real();
  }
  std::vector<Point> x(static_cast<std::size_t>(n));
  for (int j = 0; j <= kRows; ++j)
    for (int k = 0; k < kAround; ++k) {
      const std::size_t i = static_cast<std::size_t>(label(k, j) - 1);
      const Point p = initial(k, j);
      for (int c = 0; c < 3; ++c) x[i][static_cast<std::size_t>(c)] = p[static_cast<std::size_t>(c)] + u[i][static_cast<std::size_t>(c)];
    }
  return x;
}

Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Does the segment P Q pass through the triangle A B C?
bool segment_through(const Point& p, const Point& q, const Point& a, const Point& b, const Point& c) {
  const Point d = minus(q, p), e1 = minus(b, a), e2 = minus(c, a), h = cross(d, e2);
  const double det = dot(e1, h);
  if (std::fabs(det) < 1e-12) return false;
  const Point s = minus(p, a), r = cross(s, e1);
  const double u = dot(s, h) / det, v = dot(d, r) / det, t = dot(e2, r) / det;
  return u >= 0.0 && v >= 0.0 && u + v <= 1.0 && t > 0.0 && t < 1.0;
}

// Pairs of mid-surface triangles (each element cut in two) of elements that share no node
// and cross.
int crossings(const std::vector<Point>& x) {
  std::vector<std::array<int, 4>> quads;
  for (int j = 0; j < kRows; ++j)
    for (int k = 0; k < kAround; ++k) quads.push_back({label(k, j), label(k, j + 1), label(k + 1, j + 1), label(k + 1, j)});
  auto pt = [&](int n) { return x[static_cast<std::size_t>(n - 1)]; };
  int count = 0;
  for (std::size_t a = 0; a < quads.size(); ++a)
    for (std::size_t b = a + 1; b < quads.size(); ++b) {
      const auto& qa = quads[a];
      const auto& qb = quads[b];
      bool shared = false;
      for (const int n : qa)
        for (const int m : qb) shared = shared || n == m;
      if (shared) continue;
      for (const auto& ta : {std::array<int, 3>{qa[0], qa[1], qa[2]}, std::array<int, 3>{qa[0], qa[2], qa[3]}})
        for (const auto& tb : {std::array<int, 3>{qb[0], qb[1], qb[2]}, std::array<int, 3>{qb[0], qb[2], qb[3]}}) {
          bool through = false;
          for (int i = 0; i < 3 && !through; ++i)
            through = segment_through(pt(ta[static_cast<std::size_t>(i)]), pt(ta[static_cast<std::size_t>((i + 1) % 3)]),
                                      pt(tb[0]), pt(tb[1]), pt(tb[2])) ||
                      segment_through(pt(tb[static_cast<std::size_t>(i)]), pt(tb[static_cast<std::size_t>((i + 1) % 3)]),
                                      pt(ta[0]), pt(ta[1]), pt(ta[2]));
          if (through) ++count;
        }
    }
  return count;
}

TEST(E2eSelfContact, CrushedTubeEndsWithNoFoldThroughAnother) {
  test::TempDir d;
  d.write("tube.dat", tube_data());
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=tube.dat OUT=tube"), 0) << d.read("console.txt") << d.read("tube.deb");
  const std::vector<Point> x = final_nodes(d);
  double zmax = 0.0;
  for (const Point& p : x) zmax = std::max(zmax, p[2]);
  EXPECT_LT(zmax, kLength - 15.0);  // crushed by half, its walls folded onto each other
  EXPECT_EQ(crossings(x), 0);
}

TEST(E2eSelfContact, ResumedCrushEndsAsTheRunThatWasNeverStopped) {
  // Dumps at steps 1200 and 2400 of about 2,940, while the walls fold onto each other: the
  // resumed run keeps the pair's lists and the side each node and edge was taken on, and ends
  // with the same results. With the lists built afresh at the resume, the results parted.
  test::TempDir d, r;
  for (const test::TempDir* x : {&d, &r}) x->write("tube.dat", tube_data());
  ASSERT_EQ(test::run_tarsk(d, "NEW INP=tube.dat OUT=tube FRQ=-1200"), 0) << d.read("console.txt");
  ASSERT_EQ(test::run_tarsk(r, "NEW INP=tube.dat OUT=tube FRQ=-1200"), 0);
  std::filesystem::remove(r.dir / "tube_s1.003");
  ASSERT_EQ(test::run_tarsk(r, "RES INP=tube.dat OUT=tube FRQ=-1200 RSF=tube_s1.002"), 0) << r.read("console.txt");
  for (const char* f : {"tube_s1.f16", "tube_s1.p11", "tube_s1.ctc"}) EXPECT_TRUE(d.read(f) == r.read(f)) << f;
}

#endif

}  // namespace
}  // namespace tarsk::e2e_self_contact_test
