#pragma once
// Problem file of a hexahedron cantilever for the implicit solver: nx x ny elements in the
// section, nz along the length (z), nodes numbered section by section along the length, the
// section at z = 0 clamped and the tip section loaded in shear (y).
#include <cstdio>
#include <string>

namespace kesp::bench {

inline std::string cantilever_problem(int nx, int ny, int nz, bool with_card, int isolver = 5) {
  const int npoin = (nx + 1) * (ny + 1) * (nz + 1), nelem = nx * ny * nz;
  auto node = [=](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::string s = "MEC3D\n1 0 1 1 0\n'CANTILEVER'\n'HEXAHEDRA'\n";
  s += std::to_string(npoin) + " " + std::to_string(nelem) + " 1 1 1 1 10 0 " + std::to_string(isolver) +
       " 0 0 0 0\n";
  if (isolver == 3) s += "10 200 1.0E-6 0\n";
  char line[200];
  int el = 0;
  for (int k = 0; k < nz; ++k) {
    for (int j = 0; j < ny; ++j) {
      for (int i = 0; i < nx; ++i) {
        std::snprintf(line, sizeof line, "%d 1 1 10.0 6 1 8 2 1 %d %d %d %d %d %d %d %d\n", ++el, node(i, j, k),
                      node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k), node(i, j, k + 1),
                      node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1));
        s += line;
      }
    }
  }
  s += "1 CL 1\n1 1.0\n";
  for (int k = 0; k <= nz; ++k) {
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        std::snprintf(line, sizeof line, "%d %d %d %d\n", node(i, j, k), i, j, k);
        s += line;
      }
    }
  }
  s += "'STEEL'\n1\n2 2 0 1 1 1\n"
       "210000.0 0.3 0.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 "
       "0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0\n"
       "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\nEND_MATERIALS\nCURV,    0\n";
  // One load case: shear on the tip section, the foot section clamped.
  s += "1\nTIP SHEAR\n1 1\n0 1 1 0 0 0 0\n";
  const double share = 1000.0 / ((nx + 1) * (ny + 1));
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) {
      std::snprintf(line, sizeof line, "%d\n0 %.17g 0\n", node(i, j, nz), share);
      s += line;
    }
  }
  s += "END OF LOADS\n" + std::to_string((nx + 1) * (ny + 1)) + " 0\n";
  for (int j = 0; j <= ny; ++j) {
    for (int i = 0; i <= nx; ++i) s += std::to_string(node(i, j, 0)) + " 111 0 0 0\n";
  }
  s += "0\n0\n";
  if (with_card) s += "1 1.0 1.0 0.001 5 0 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  return s;
}

}  // namespace kesp::bench
