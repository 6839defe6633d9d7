#pragma once
// Problem files of small 3D analyses: hexahedral blocks, load cases and increment cards.
#include <functional>
#include <string>
#include <vector>

#include "kesp_fixture.hpp"

namespace kesp::test {

struct Point3 {
  double x, y, z;
};

// A block of nx x ny x nz hexahedra on a grid of spacing h; node (i, j, k) is number
// 1 + i + (nx + 1) (j + (ny + 1) k). place may move the grid points.
struct Block {
  int nx = 1, ny = 1, nz = 1;
  double h = 1.0;
  std::function<Point3(int, int, int)> place;

  int node(int i, int j, int k) const { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }
  int nodes() const { return (nx + 1) * (ny + 1) * (nz + 1); }
  int elements() const { return nx * ny * nz; }
  Point3 at(int i, int j, int k) const { return place ? place(i, j, k) : Point3{i * h, j * h, k * h}; }

  std::string element_text(const std::string& rule = "2 1") const {
    std::string s;
    int el = 0;
    for (int k = 0; k < nz; ++k) {
      for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
          s += std::to_string(++el) + " 1 1 10.0 6 1 8 " + rule + " ";
          const int n[8] = {node(i, j, k),     node(i + 1, j, k),     node(i + 1, j + 1, k),     node(i, j + 1, k),
                            node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1)};
          for (int a : n) s += " " + std::to_string(a);
          s += "\n";
        }
      }
    }
    return s;
  }
  std::string coordinate_text() const {
    std::string s;
    char line[160];
    for (int k = 0; k <= nz; ++k) {
      for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
          const Point3 p = at(i, j, k);
          std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g\n", node(i, j, k), p.x, p.y, p.z);
          s += line;
        }
      }
    }
    return s;
  }
  // A model of the block; switches: KINDP LARGE ISIME NCONST NLAG; nincm: the increment limit.
  Model model(const std::string& switches = "1 0 1 1 0", int nincm = 10) const {
    Model m;
    m.switches = switches;
    m.sizes = std::to_string(nodes()) + " " + std::to_string(elements()) + " 1 1 1 1 " + std::to_string(nincm) +
              " 0 5 0 0 0 0";
    m.elements = element_text();
    m.coordinates = coordinate_text();
    return m;
  }
};

// 2 x 2 x 2 hexahedra of a unit cube with the inner node and the face centres moved (the face
// centres within their faces, so that the outer surface stays the cube's).
inline Block distorted_unit_cube() {
  Block b;
  b.nx = b.ny = b.nz = 2;
  b.h = 0.5;
  b.place = [](int i, int j, int k) {
    Point3 p{0.5 * i, 0.5 * j, 0.5 * k};
    if (i == 1 && j == 1 && k == 1) return Point3{0.56, 0.43, 0.52};
    if (i == 1 && j == 1) p.x += 0.07, p.y -= 0.04;
    if (i == 1 && k == 1) p.x -= 0.05, p.z += 0.06;
    if (j == 1 && k == 1) p.y += 0.03, p.z -= 0.05;
    return p;
  };
  return b;
}

// An increment card: KLECT FACTO DTIME TOLER MITER NOUTP(1..4) NALGO KARCL ARCLN NODIS LGRAD IPOST
// and the 14 flags.
inline std::string increment_card(int klect, double facto, int miter = 10, int nalgo = 2, double toler = 1.0e-6,
                                  int noutp4 = 0, int karcl = 0, double dtime = 1.0) {
  char line[200];
  std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %d 0 0 0 %d %d %d 0 0 0 0", klect, facto, dtime, toler, miter,
                noutp4, nalgo, karcl);
  return std::string(line) + " 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// A static load case: NINCS increments, optional point loads (pairs ending with node NPOIN),
// fixity records, no thermal restraints, then the cards.
inline std::string load_case(int nincs, const std::string& point_loads, const std::vector<std::string>& fixities,
                             const std::string& cards, int kcarg = 0) {
  std::string s = "LOAD CASE\n1 1\n" + std::to_string(kcarg) + " " + std::to_string(nincs) + " " +
                  (point_loads.empty() ? "0" : "1") + " 0 0 0 0\n" + point_loads + "END OF LOADS\n";
  s += std::to_string(fixities.size()) + " 0\n";
  for (const std::string& f : fixities) s += f + "\n";
  return s + "0\n0\n" + cards;
}

// One hexahedron of unit side in large strains, held on its three symmetry planes and pressed
// along x by loads of 0.25 at the four corners of its x = 1 face. Its uniaxial Green strain
// law gives the load factor F = E s (1 - s^2) / 2 at the stretch s = 1 + u: F peaks at
// s = 1 / sqrt(3), a limit point after which it falls. The curve gives u of node 2 and F.
inline Model compressed_cube(int increments, const std::string& card) {
  Model m = Block().model("1 1 1 1 0", increments + 1);
  m.curves = "CURV,    1\nAXIAL\nX-DISPL\n2 1 1\nY-RCTOT\n1\n";
  m.load_cases = "1\n" + load_case(increments, "2\n-0.25 0 0\n4\n-0.25 0 0\n6\n-0.25 0 0\n8\n-0.25 0 0\n",
                                   {"1 111 0 0 0", "2 011 0 0 0", "3 101 0 0 0", "4 001 0 0 0", "5 110 0 0 0",
                                    "6 010 0 0 0", "7 100 0 0 0"},
                                   card);
  return m;
}

}  // namespace kesp::test
