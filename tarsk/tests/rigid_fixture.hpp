/*
 * Builds in memory the run state that the rigid element reader works on and feeds it input as
 * text. The constructor points the input record at three string streams, fills the node tables and
 * then the material and section database. After that read() passes one block of cards to INPD10,
 * and set() gives the sets in the order they were read. Sets and their count add up over several
 * reads on one object.
 */
#pragma once
// A run context for rigid-body tests: nodes given by label and coordinates, a material of
// density 2 and the sections 1 SOLID, 2 SHELL2 (thickness 0.1), 3 SHELL3, 4 TRUSS, 5 SOLID
// (thickness 0.1), 6 SHELL4 (thickness 0.2) made directly in the database.
#include <sstream>
#include <string>
#include <vector>

#include "elements/rigid/rigid_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

struct RigidNode {
  int label;
  double x, y, z;
};

struct RigidRun {
  // t.c_input keeps pointers to the streams below, so the object has to stay where it was built.
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;

  RigidRun(int ndime, const std::vector<RigidNode>& nodes, int ndofn = 0, int neulr = 0) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    const int npoin = static_cast<int>(nodes.size());
    t.ctrl.NDIME = ndime;
    t.ctrl.NDOFN = ndofn > 0 ? ndofn : ndime;
    t.ctrl.NEULR = neulr;
    t.ctrl.NPOIN = npoin;
    t.outp.IWRIT = 0;
    t.npo.LABEL.allocate(npoin);
    t.npo.COORIN.allocate(ndime, npoin);
    t.npo.COORCU.allocate(ndime, npoin);
    t.npo.MASNOD.allocate(t.ctrl.NDOFN, npoin);
    t.npo.DOFCOD.allocate(t.ctrl.NDOFN, npoin);
    if (neulr > 0) {
      t.npo.NODSYS.allocate(neulr, npoin);
      t.npo.ROTFLG.allocate(npoin);
      // Nine values per node are a 3 x 3 matrix stored by columns; i + 3 * (i - 1) gives entries
      // 1, 5 and 9, its diagonal, so the axes start as the global ones.
      if (neulr == 9)
        for (int n = 1; n <= npoin; ++n)
          for (int i = 1; i <= 3; ++i) t.npo.NODSYS(i + 3 * (i - 1), n) = 1.0;
    } else {
      t.npo.NODSYS.allocate(1, 1);
    }
    for (int n = 1; n <= npoin; ++n) {
      const RigidNode& p = nodes[static_cast<std::size_t>(n - 1)];
      t.npo.LABEL(n) = p.label;
      const double x[3] = {p.x, p.y, p.z};
      for (int i = 1; i <= ndime; ++i) t.npo.COORIN(i, n) = t.npo.COORCU(i, n) = x[i - 1];
    }
    auto m = INI_MAT();
    m->MATNO = 1;
    m->MATYPE = 1;
    m->PROPE.alloc(10);
    m->PROPE(5) = 2.0;
    MAT_RECORD& mat = ADD_MAT(t.mat, std::move(m));
    const int types[6] = {SECTYP_SOLID, SECTYP_SHELL2, SECTYP_SHELL3, SECTYP_TRUSS, SECTYP_SOLID, SECTYP_SHELL4};
    const double thick[6] = {1.0, 0.1, 0.1, 1.0, 0.1, 0.2};
    for (int k = 0; k < 6; ++k) {
      auto s = INI_SECT();
      s->SECNO = k + 1;
      s->SECTYP = types[k];
      s->MATNO = 1;
      s->MAT = &mat;
      s->RPROP.alloc(3);
      s->RPROP(1) = thick[k];
      ADD_SECT(t.mat, std::move(s));
    }
    rebuild_mat_index(t.mat);
    rebuild_sect_index(t.mat);
  }

  // Reads one set of NELEM elements from DATA; returns the stop message ("" when none).
  std::string read(const std::string& data, int nelem = 0, const std::string& name = "BODY", int iwrit = 0) {
    open_input_text(t.c_input, data);
    return stop_message([&] {
      // The reader works on a copy of NELEM, while nsets is the member itself and counts on from
      // one read to the next.
      int n = nelem;
      INPD10(t, "INPUT ", t.ctrl.NDIME, n, iwrit, name, nsets);
    });
  }
  ELE10_SET& set(int k = 0) { return t.ele10.sets[static_cast<std::size_t>(k)]; }
};

}  // namespace tarsk::test
