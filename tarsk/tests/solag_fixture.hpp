#pragma once
// A run context with hexahedron nodes and the materials and sections of the SOLAG tests read.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "elements/solag/solag_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

// Materials: 1 isotropic (E 4, rho 1); 2 isotropic (E 1, nu 0.25, rho 1) as the one layer of
// section 3, which then carries its own matrix; 4 a joint material; 7 without density.
// Sections: 1 and 2 SOLID of material 1, 3 layered, 5 TRUSS, 8 of material 7, 9 layered of 7.
inline const char* const kSolagMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 4 POISS 0 DENS 1\n"
    "DEFINITION MATNO 2 MATYPE 1\nYOUNG 1 POISS 0.25 DENS 1\n"
    "DEFINITION MATNO 4 MATYPE 20\nYOUNG 1\n"
    "DEFINITION MATNO 7 MATYPE 1\nYOUNG 1 POISS 0 DENS 0\n"
    "DEFINITION MATNO 3 MATYPE 1 MISES IHLINE\nYOUNG 4 POISS 0 DENS 1\nUNIAX 0.01 HARDS 0.1\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION SECNO 1 SECTYP SOLID\nNUMAT 1\n"
    "DEFINITION SECNO 2 SECTYP SOLID\nNUMAT 1\n"
    "DEFINITION SECNO 3 SECTYP SOLID\nNLAYR 1\nNUMAT 2\n"
    "DEFINITION SECNO 5 SECTYP TRUSS\nNUMAT 1 AREA 1\n"
    "DEFINITION SECNO 8 SECTYP SOLID\nNUMAT 7\n"
    "DEFINITION SECNO 6 SECTYP SOLID\nNUMAT 3\n"
    "DEFINITION SECNO 9 SECTYP SOLID\nNLAYR 1\nNUMAT 7\n"
    "END_SECTION\n";

// The unit cube [0, 1]^3 in the standard node order.
inline std::vector<std::array<double, 3>> unit_cube(double sx = 1.0, double sy = 1.0, double sz = 1.0) {
  return {{0, 0, 0}, {sx, 0, 0}, {sx, sy, 0}, {0, sy, 0}, {0, 0, sz}, {sx, 0, sz}, {sx, sy, sz}, {0, sy, sz}};
}

// Nodes labelled 1, 2, ... at the given points; the data text follows the materials.
struct SolagModel {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  SolagModel(const std::vector<std::array<double, 3>>& nodes, const std::string& data) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    const int n = static_cast<int>(nodes.size());
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 3;
    t.ctrl.NPOIN = n;
    t.ctrl.MSCALE = 1.0;
    t.ctrl.DTSCAL = 1.0;
    t.npo.LABEL.allocate(n);
    t.npo.COORIN.allocate(3, n);
    t.npo.COORCU.allocate(3, n);
    t.npo.DOFCOD.allocate(3, n);
    t.npo.MASNOD.allocate(3, n);
    t.npo.DOFCOD.fill(1);
    for (int i = 1; i <= n; ++i) {
      t.npo.LABEL(i) = i;
      for (int d = 1; d <= 3; ++d)
        t.npo.COORIN(d, i) = t.npo.COORCU(d, i) = nodes[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(d - 1)];
    }
    open_input_text(t.c_input, std::string(kSolagMaterials) + data);
    MAT_INP(t.c_input, t.mat, 3);
  }
  // Reads the next set block as set NAME; returns the stop message ("" when none).
  std::string read(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPD18(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  ELE18_SET& set(std::size_t i = 0) { return t.ele18.sets[i]; }
  // Sends a task to the family; returns the stop message.
  std::string task(const char* code, const FamilyTaskArgs& a = {}, const std::string& name = "") {
    return stop_message([&] { ELEM18(t, code, name, a); });
  }
};

}  // namespace tarsk::test
