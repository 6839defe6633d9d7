#pragma once
// NBST sets on a fresh run context: the materials and sections of the LBST tests (section 12
// with transverse shear, 13 of type SHELL4), nodes 1..n at given positions, sets read by the
// set input.
#include <array>
#include <string>
#include <vector>

#include "elements/nbst/nbst_io.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test {

inline std::string nbst_data() {
  std::string d = kData;
  const std::string end = "END_SECTION\n";
  d.replace(d.find(end), end.size(),
            "DEFINITION SECNO 12 SECTYP SHELL2\nNUMAT 1 NLAYR 3 THICK 0.1 TSHEAR\n"
            "DEFINITION SECNO 13 SECTYP SHELL4\nNUMAT 1 THICK 0.1\n" +
                end);
  return d;
}

struct NbstModel {
  KinModel m;
  explicit NbstModel(const std::vector<std::array<double, 3>>& xyz, const std::string& data = nbst_data())
      : m(static_cast<int>(xyz.size()), 3, 3) {
    Tarsk& t = m.t;
    open_input_text(t.c_input, data);
    MAT_INP(t.c_input, t.mat, 3);
    for (int n = 1; n <= t.ctrl.NPOIN; ++n)
      for (int d = 1; d <= 3; ++d)
        t.npo.COORIN(d, n) = t.npo.COORCU(d, n) = xyz[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
  }
  Tarsk& t() { return m.t; }
  // Reads BLOCK (the set command, element cards, END_ELEMENTS, requests) as set NAME.
  ELE13_SET& read(const std::string& block, const std::string& name = "SHEET", int iwrit = 0) {
    open_input_text(t().c_input, block);
    int nelem = 0, nsets = static_cast<int>(t().ele13.sets.size());
    INPD13(t(), "INPUT ", iwrit, name, nelem, nsets);
    return t().ele13.sets.at(static_cast<std::size_t>(find_set(t().ele13, name)));
  }
  // A set of the triangles TRIS on section 1, its side table built.
  ELE13_SET& triangles(const std::vector<std::array<int, 3>>& tris, const std::string& name = "SHEET") {
    std::string block = "NREQS 0\n";
    int label = 0;
    for (const auto& q : tris)
      block += std::to_string(++label) + " 1 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " +
               std::to_string(q[2]) + "\n";
    ELE13_SET& s = read(block + "END_ELEMENTS\n", name);
    TOAR13(t().c_input, s);
    return s;
  }
};

}  // namespace tarsk::test
