// Patch and objectivity checks of the solid families: a distorted mesh with an inner node
// under a homogeneous deformation carries the same stress at every point and leaves the inner
// node without force; the same deformation followed by a rotation gives the same stresses and
// the forces turned.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "elements/prism/prism_io.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "solag_fixture.hpp"

namespace tarsk::solid_patch_test {
namespace {

using Point = std::array<double, 3>;
using Nodes = std::vector<Point>;

// Node of the 3 x 3 x 3 grid at (i, j, k), labelled from 1.
int grid(int i, int j, int k) { return 1 + i + 3 * j + 9 * k; }

// The grid over [0, 2]^3 with every node but the corners moved, the inner one most; a prismatic
// grid moves its nodes in x and y only, alike in every layer, so every edge along z stays
// straight and parallel to z.
Nodes distorted_grid(bool prismatic) {
  Nodes n;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        const int l = prismatic ? 1 : k;
        const double s = 0.07 * ((i % 2) + (j % 2) + (l % 2));
        n.push_back({i + s * std::sin(1.0 + i + 2 * j + 3 * l), j + s * std::cos(2.0 + 3 * i + j + l),
                     prismatic ? k : k + s * std::sin(0.5 + i + j + 2 * l)});
      }
  return n;
}

// The eight corners of cell (a, b, c) in the hexahedron's node order.
std::array<int, 8> cell(int a, int b, int c) {
  return {grid(a, b, c),         grid(a + 1, b, c),         grid(a + 1, b + 1, c),         grid(a, b + 1, c),
          grid(a, b, c + 1), grid(a + 1, b, c + 1), grid(a + 1, b + 1, c + 1), grid(a, b + 1, c + 1)};
}

// Element lines of section SECNO: eight hexahedra, sixteen wedges (each cell cut along its diagonal
// face 2-4-8-6) or forty-eight tetrahedra (six per cell around the diagonal 1-7).
std::string element_lines(int nodes_per_element, int secno = 1) {
  std::ostringstream s;
  int label = 0;
  auto line = [&](std::initializer_list<int> n) {
    s << ++label << ' ' << secno;
    for (int v : n) s << ' ' << v;
    s << '\n';
  };
  for (int c = 0; c < 2; ++c)
    for (int b = 0; b < 2; ++b)
      for (int a = 0; a < 2; ++a) {
        const auto h = cell(a, b, c);
        if (nodes_per_element == 8) {
          line({h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7]});
        } else if (nodes_per_element == 6) {
          line({h[0], h[1], h[3], h[4], h[5], h[7]});
          line({h[1], h[2], h[3], h[5], h[6], h[7]});
        } else {
          line({h[0], h[1], h[2], h[6]});
          line({h[0], h[2], h[3], h[6]});
          line({h[0], h[3], h[7], h[6]});
          line({h[0], h[7], h[4], h[6]});
          line({h[0], h[4], h[5], h[6]});
          line({h[0], h[5], h[1], h[6]});
        }
      }
  s << "END_ELEMENTS\n";
  return s.str();
}

// The homogeneous deformation x = F X + c.
Point deform(const Point& x) {
  static constexpr double F[3][3] = {{1.06, 0.03, -0.02}, {0.04, 0.95, 0.05}, {-0.03, 0.02, 1.04}};
  Point y{};
  for (int i = 0; i < 3; ++i) y[i] = F[i][0] * x[0] + F[i][1] * x[1] + F[i][2] * x[2];
  return {y[0] + 0.3, y[1] - 0.2, y[2] + 0.1};
}

// A general rotation Q.
Point turn(const Point& x) {
  const double a = 0.8, b = -1.1, g = 0.5;
  const Point y{std::cos(a) * x[0] - std::sin(a) * x[1], std::sin(a) * x[0] + std::cos(a) * x[1], x[2]};
  const Point z{y[0], std::cos(b) * y[1] - std::sin(b) * y[2], std::sin(b) * y[1] + std::cos(b) * y[2]};
  return {std::cos(g) * z[0] + std::sin(g) * z[2], z[1], -std::sin(g) * z[0] + std::cos(g) * z[2]};
}

// One set of a solid family on the distorted grid, with its task entry.
struct Patch : test::SolagModel {
  using Task = std::function<std::string(Patch&, const char*, const FamilyTaskArgs&)>;
  Task task_of;
  Patch(const std::string& data, Task task, bool prismatic)
      : SolagModel(distorted_grid(prismatic), data), task_of(std::move(task)) {
    t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
  }
  std::string setup() {
    int istop = 0;
    return task_of(*this, "GAUSSC", {.istop = &istop});
  }
  void move(const std::function<Point(const Point&)>& map) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const Point y = map({t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)});
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = y[static_cast<std::size_t>(d - 1)];
    }
  }
  std::string pass() {
    t.npo.RESNOD.fill(0.0);
    int istop = 0;
    double dt = 0.01;
    const std::string stop = task_of(*this, "RESVPL", {.dt = &dt, .istop = &istop});
    EXPECT_EQ(istop, 0);
    return stop;
  }
};

// The families and options checked; STRESSES gives the stresses of every point of the set.
struct Family {
  const char* name;
  std::string data;
  Patch::Task task;
  std::function<std::string(Patch&)> read;
  std::function<std::vector<std::array<double, 6>>(Patch&)> stresses;
  bool uniform = true;  // every point has the same stress (false: element-wise local axes)
  // The forces of a general distorted mesh balance at its inner node. The four-point rule of the
  // hexahedron does not integrate them exactly, and the assumed shears of the solid-shell are
  // exact only when the edges through the thickness are straight and parallel: these pass on
  // the prismatic grid.
  bool exact = true;
  double tol = 1e-12;  // relative; the node-averaged tetrahedron keeps its node tables in single precision
};

template <class Set>
std::vector<std::array<double, 6>> point_stresses(const Set& set, int ngaus) {
  std::vector<std::array<double, 6>> s;
  for (const auto& e : set.elems)
    for (int g = 0; g < ngaus; ++g) {
      std::array<double, 6> p{};
      for (int i = 0; i < 6; ++i) p[static_cast<std::size_t>(i)] = e.STRES[static_cast<std::size_t>(6 * g + i)];
      s.push_back(p);
    }
  return s;
}

using ElemFn = void (*)(Tarsk&, std::string_view, const std::string&, const FamilyTaskArgs&);
using InpdFn = void (*)(Tarsk&, std::string_view, int&, int, const std::string&, int&, veldran::RecordReader*);

// A family case: the set "P" of the family entries ELEM and INPD read from DATA.
Family family(const char* name, const std::string& data, ElemFn elem, InpdFn inpd,
              std::function<std::vector<std::array<double, 6>>(Patch&)> stresses, bool uniform = true, bool exact = true,
              double tol = 1e-12) {
  return Family{name,
                data,
                [elem](Patch& p, const char* code, const FamilyTaskArgs& a) {
                  return test::stop_message([&] { elem(p.t, code, "P", a); });
                },
                [inpd](Patch& p) {
                  return test::stop_message([&] {
                    int nelem = 0;
                    inpd(p.t, "INPUT ", nelem, 0, "P", p.nsets, nullptr);
                  });
                },
                std::move(stresses),
                uniform,
                exact,
                tol};
}

std::vector<Family> families() {
  std::vector<Family> f;
  auto solag = [](const char* name, const std::string& options, bool uniform, bool exact = true, int secno = 1) {
    return family(name, options + "\n" + element_lines(8, secno), ELEM18, INPD18,
                  [](Patch& p) { return point_stresses(p.set(), p.set().NGAUS); }, uniform, exact);
  };
  f.push_back(solag("hexahedra, 8 points", "NGAUS 8", true));
  f.push_back(solag("hexahedra, 4 points", "NGAUS 4", true, false));
  f.push_back(solag("hexahedra, small strains", "SMALL", true));
  f.push_back(solag("hexahedra, local axes", "LOCAL 1 ALPHA 30", false));
  f.push_back(solag("hexahedra, solid shell", "SHELL", false, false));
  // Section 6 yields at 0.01: every point flows alike.
  f.push_back(solag("hexahedra, plastic", "NGAUS 8", true, true, 6));
  auto prism = [](const char* name, const std::string& options, bool uniform) {
    return family(name, options + "\n" + element_lines(6), ELEM16, INPD16,
                  [](Patch& p) { return point_stresses(p.t.ele16.sets[0], 2); }, uniform);
  };
  f.push_back(prism("wedges", "NREQS 0", true));
  f.push_back(prism("wedges, small strains", "SMALL", true));
  f.push_back(prism("wedges, local axes", "LOCAL 2 ALPHA 30", false));
  auto tetra = [](const char* name, const std::string& options, double tol) {
    return family(name, options + "\n" + element_lines(4), ELEM04, INPD04,
                  [](Patch& p) { return point_stresses(p.t.ele04.sets[0], 1); }, true, true, tol);
  };
  f.push_back(tetra("tetrahedra", "STANDA", 1e-12));
  f.push_back(tetra("tetrahedra, node-averaged", "NREQS 0", 1e-6));
  return f;
}

// Reads the set, sets it up and gives it the forces of x = F X + c; false after a stop.
bool deformed(Patch& m, const Family& fam) {
  const std::string read = fam.read(m);
  EXPECT_EQ(read, "");
  const std::string setup = read.empty() ? m.setup() : read;
  EXPECT_EQ(setup, "");
  if (!setup.empty()) return false;
  m.move(deform);
  const std::string pass = m.pass();
  EXPECT_EQ(pass, "");
  return pass.empty();
}

TEST(SolidPatch, HomogeneousDeformationOfADistortedMesh) {
  for (const Family& fam : families())
    for (bool prismatic : {false, true}) {
      SCOPED_TRACE(std::string(fam.name) + (prismatic ? ", prismatic grid" : ""));
      Patch m(fam.data, fam.task, prismatic);
      ASSERT_TRUE(deformed(m, fam));
      const auto s = fam.stresses(m);
      ASSERT_FALSE(s.empty());
      double scale = 0.0;
      for (double v : s[0]) scale = std::max(scale, std::fabs(v));
      EXPECT_GT(scale, 0.01);
      const double tol = fam.tol * scale;
      if (fam.uniform) {
        for (std::size_t p = 1; p < s.size(); ++p)
          for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(s[p][i], s[0][i], tol) << "point " << p << " component " << i;
      }
      // The inner node and the whole mesh are in equilibrium.
      for (int d = 1; d <= 3; ++d) {
        if (fam.exact || prismatic) {
          EXPECT_NEAR(m.t.npo.RESNOD(d, grid(1, 1, 1)), 0.0, tol) << d;
        }
        double sum = 0.0;
        for (int n = 1; n <= m.t.ctrl.NPOIN; ++n) sum += m.t.npo.RESNOD(d, n);
        EXPECT_NEAR(sum, 0.0, tol) << d;
      }
    }
}

TEST(SolidPatch, TurnedDeformationTurnsTheForces) {
  for (const Family& fam : families()) {
    SCOPED_TRACE(fam.name);
    Patch m(fam.data, fam.task, false);
    ASSERT_TRUE(deformed(m, fam));
    const auto stress = fam.stresses(m);
    const std::vector<double> force = m.t.npo.RESNOD.storage();
    m.move([](const Point& x) { return turn(deform(x)); });
    ASSERT_EQ(m.pass(), "");
    const auto turned = fam.stresses(m);
    ASSERT_EQ(turned.size(), stress.size());
    for (std::size_t p = 0; p < stress.size(); ++p)
      for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(turned[p][i], stress[p][i], 1e-12) << "point " << p << " component " << i;
    for (int n = 0; n < m.t.ctrl.NPOIN; ++n) {
      const std::size_t o = 3 * static_cast<std::size_t>(n);
      const Point expected = turn({force[o], force[o + 1], force[o + 2]});
      for (int d = 0; d < 3; ++d)
        EXPECT_NEAR(m.t.npo.RESNOD(d + 1, n + 1), expected[static_cast<std::size_t>(d)], 1e-12) << "node " << n + 1;
    }
  }
}

}  // namespace
}  // namespace tarsk::solid_patch_test
