#pragma once
// A run context for the beam family: nodes with labels 10, 20, ... at given positions, nodal
// arrays of a 3-D model with six dofs and nodal systems, and the materials and sections below.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "elements/beam/beam_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

// Sections: 1 elastic 0.1 x 0.2 rectangle (E 1000, G 400, rho 2); 2 the same, plastic with
// yield 10 and no hardening; 3 a truss; 4 plastic with yield 10 and hardening 0.5; 5 elastic
// 2 x 2 square.
inline const char* const kBeamMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 1000 POISS 0.25 DENS 2\n"
    "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.25 DENS 2\nUNIAX 10 HARDS 0.5\n"
    "DEFINITION MATNO 3 MATYPE 1 MISES IHNONE\nYOUNG 1000 POISS 0.25 DENS 2\nUNIAX 10\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION SECNO 1 SECTYP BEAM\nNUMAT 1 B 0.1 H 0.2\n"
    "DEFINITION SECNO 2 SECTYP BEAM\nNUMAT 3 B 0.1 H 0.2\n"
    "DEFINITION SECNO 3 SECTYP TRUSS\nNUMAT 1 AREA 1\n"
    "DEFINITION SECNO 4 SECTYP BEAM\nNUMAT 2 B 0.1 H 0.2\n"
    "DEFINITION SECNO 5 SECTYP BEAM\nNUMAT 1 B 2 H 2\n"
    "END_SECTION\n";

struct BeamRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  BeamRun(const std::vector<std::array<double, 3>>& xyz, const std::string& sets) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 6;
    t.ctrl.NEULR = 9;
    const int n = static_cast<int>(xyz.size());
    t.ctrl.NPOIN = n;
    NPO_DB& p = t.npo;
    p.LABEL.allocate(n);
    p.COORIN.allocate(3, n);
    p.COORCU.allocate(3, n);
    p.COORPR.allocate(3, n);
    p.EULANG.allocate(3, n);
    p.NODSYS.allocate(9, n);
    p.ROTFLG.allocate(n);
    p.DOFCOD.allocate(6, n);
    p.RESNOD.allocate(6, n);
    p.MASNOD.allocate(6, n);
    for (int i = 1; i <= n; ++i) {
      p.LABEL(i) = 10 * i;
      for (int d = 1; d <= 3; ++d)
        p.COORIN(d, i) = p.COORCU(d, i) = p.COORPR(d, i) = xyz[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(d - 1)];
    }
    open_input_text(t.c_input, std::string(kBeamMaterials) + sets + "END_DATA\n");
    MAT_INP(t.c_input, t.mat, 3);
  }
  std::string read_set(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA8(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  const double* sc(int isec) const { return t.mat.section_at(isec).RPROP.data(); }
};

}  // namespace tarsk::test
