#pragma once
// The start shared by the shell plates the benchmarks time: every output to one sink, a 3-D model
// of npoin nodes with ndofn dofs per node (with rotations: nodal systems, Euler angles and the
// previous coordinates and velocities as the rotation shells need them), labels and coordinates.
#include <ostream>

#include "run/tarsk.hpp"

inline void start_shell_plate(tarsk::Tarsk& t, int npoin, int ndofn, std::ostream& sink) {
  t.c_input.listing = &sink;
  t.c_input.log = &sink;
  t.c_input.console = &sink;
  t.ctrl.NDIME = 3;
  t.ctrl.NDOFN = ndofn;
  if (ndofn >= 5) t.ctrl.NEULR = 9;
  t.ctrl.NPOIN = npoin;
  t.ctrl.MSCALE = 1.0;
  t.outp.IWRIT = 0;
  tarsk::NPO_DB& p = t.npo;
  p.LABEL.allocate(npoin);
  p.COORIN.allocate(3, npoin);
  p.COORCU.allocate(3, npoin);
  if (ndofn >= 5) {
    p.COORPR.allocate(3, npoin);
    p.VELNOD.allocate(5, npoin);
    p.EULANG.allocate(3, npoin);
    p.NODSYS.allocate(9, npoin);
  }
}
