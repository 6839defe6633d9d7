#pragma once
// A run context for spot weld tests: nodes 10, 20, 30 at (0,0,0), (1,0,0), (0,2,0) (only the
// first two coordinates in 2-D), the spot sections below read, and a data text after them.
#include <sstream>
#include <string>

#include "elements/spot/spot_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

// Section 1: axial spring and damper; 2: with a rotational spring and masses; 3: ASTIFF by a curve
// (k = 5 at x = 0 rising to 7 at x = 1); 4: rotational damping only; 5: a truss section;
// 6: a sheet weld with AREA 2 on E = 1, G = 1/2 (EA = 2, GA = 1); 7: a shell section.
inline const char* const kSpotMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 20 MATYPE 20\nYOUNG 1\nCURVE_DATA\n"
    "DEFINITION 'ka' NUMPTS 2\nVALUEX 0 VALUEY 5\nVALUEX 1 VALUEY 7\nEND_CURVE\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION SECNO 1 SECTYP SPOT\nNUMAT 20 ASTIFF 100 ADAMPI 3 TMASS 2\n"
    "DEFINITION SECNO 2 SECTYP SPOT\nNUMAT 20 ASTIFF 100 RSTIFF 5 TMASS 4 RMASS 0.5\n"
    "DEFINITION SECNO 3 SECTYP SPOT\nNUMAT 20 ASTIFF 'ka'\n"
    "DEFINITION SECNO 4 SECTYP SPOT\nNUMAT 20 ASTIFF 100 RDAMPI 2\n"
    "DEFINITION SECNO 5 SECTYP TRUSS\nNUMAT 1 AREA 0.5\n"
    "DEFINITION SECNO 6 SECTYP SPOT\nNUMAT 20 AREA 2\n"
    "DEFINITION SECNO 7 SECTYP SHELL2\nNUMAT 1 NLAYR 1 THICK 0.1\n"
    "END_SECTION\n";

struct SpotRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  // ndime 2 or 3; neulr 0 (no rotations), 1 (2-D) or 9 (3-D).
  SpotRun(const std::string& sets, int ndime = 3, int neulr = 0) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = ndime;
    t.ctrl.NEULR = neulr;
    t.ctrl.NDOFN = neulr == 0 ? ndime : (ndime == 2 ? 3 : 6);
    t.ctrl.NPOIN = 3;
    const int ndofn = t.ctrl.NDOFN;
    t.npo.LABEL.allocate(3);
    t.npo.COORIN.allocate(ndime, 3);
    t.npo.COORCU.allocate(ndime, 3);
    t.npo.DOFCOD.allocate(ndofn, 3);
    t.npo.MASNOD.allocate(ndofn, 3);
    t.npo.RESNOD.allocate(ndofn, 3);
    t.npo.EQVEL.allocate(ndofn * 3);
    if (neulr > 0) {
      t.npo.EULANG.allocate(2 * ndime - 3, 3);
      t.npo.NODSYS.allocate(neulr, 3);
      t.npo.ROTFLG.allocate(3);
    }
    const double x[3][2] = {{0.0, 0.0}, {1.0, 0.0}, {0.0, 2.0}};
    for (int n = 1; n <= 3; ++n) {
      t.npo.LABEL(n) = 10 * n;
      for (int i = 1; i <= 2; ++i) t.npo.COORIN(i, n) = t.npo.COORCU(i, n) = x[n - 1][i - 1];
      // Equations numbered node by node, every dof free.
      for (int i = 1; i <= ndofn; ++i) t.npo.DOFCOD(i, n) = (n - 1) * ndofn + i;
    }
    open_input_text(t.c_input, std::string(kSpotMaterials) + sets);
    MAT_INP(t.c_input, t.mat, ndime);
  }
  // Reads one data-file block into the set NAME; returns the stop message ("" when none).
  std::string read_set(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA1(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  ELE01_SET& set(int k = 0) { return t.ele01.sets[static_cast<std::size_t>(k)]; }
};

}  // namespace tarsk::test
