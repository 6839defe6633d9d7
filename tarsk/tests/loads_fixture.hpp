#pragma once
// Helpers of the load tests: a model of the kinematic fixture that reads its load-data
// block, numbers its equations, lumps its mass and builds its load vectors, and a driver of
// the explicit steps as the time loop makes them.
#include <string>
#include <string_view>

#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "loads/loads.hpp"
#include "run/central_difference.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"

namespace tarsk::test {

// Reads the kinematic groups and the load-data block of TEXT, then numbers the equations,
// lumps the mass and forms the load vectors, as the start of a strategy does.
inline void start_strategy(KinModel& m, std::string_view text) {
  Tarsk& t = m.t;
  m.data(text);
  std::string code = "NEW   ";
  for (;;) {
    LISTEN(t.c_input, "TEST");
    if (EXISTS(t.c_input, "BOUNDA")) {
      FIXVA0(t, code);
    } else {
      t.c_input.KEEP_COMMAND = true;
      break;
    }
  }
  LOADPL(t);
  EQNUMS(t, code);
  LUMASS(t);
  LOAINI(t);
  t.npo.RESNOD.fill(0.0);
  double dt = t.ctrl.DTIME, time = t.ctrl.TTIME;
  int istop = 0;
  t.calls.elemnt(t, "RESVPL", dt, time, istop);
}

// One step of the time loop: follower loads at the end of the step, the central-difference
// update, the time, and the internal forces of the new configuration.
inline void step(KinModel& m, bool& first) {
  Tarsk& t = m.t;
  int istop = 0;
  LOADFL(t, t.ctrl.TTIME + t.ctrl.DTIME, istop);
  EXPLIT(t, first);
  t.ctrl.TTIME += t.ctrl.DTIME;
  t.npo.RESNOD.fill(0.0);
  double dt = t.ctrl.DTIME, time = t.ctrl.TTIME;
  t.calls.elemnt(t, "RESVPL", dt, time, istop);
}

}  // namespace tarsk::test
