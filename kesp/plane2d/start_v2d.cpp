// The start of a 2D run: control data, the model, the load-history arrays and NCARG.
#include "plane2d/start_v2d.hpp"

#include <string>

#include "plane2d/model_input_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_file.hpp"
#include "shell/program_shell.hpp"
#include "solid3d/model_input.hpp"
#include "solid3d/solid_driver.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

void start_v2d(Kesp& k) {
  ENTEROS& e = k.ent;
  copy_hand_over_blocks(k);
  e.IEFLAG = 0;
  e.MDOFN = 3;
  e.IPROB = 1;
  e.TOCPU = 0.0;
  e.CPUDA = 0.0;
  e.ICOUP = 1;  // a coupled class runs as one mechanical problem
  e.IINCS = e.NIND1;
  makina_(k, 4);
  const double t0 = k.clock.read();
  inpuv2d_(k);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  allocauno_v2d_(k);
  read_free(k, "the number of load cases (NCARG)", e.NCARG);
  const std::string type(veldran::trim_right(e.TYPEP));
  if (is_restart_run(k) && (type == "VIGAS2D" || type == "ACOP2D")) chkcon_v2d_(k);
  stop_v2d(k, "** ANALISIS 2D NO DISPONIBLE TODAVIA **",
           "*** " + type + ": MODELO LEIDO; EL ANALISIS 2D NO EXISTE AUN", 0.0, 0.0);
}

}  // namespace kesp
