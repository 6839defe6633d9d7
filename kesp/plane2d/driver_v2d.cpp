// The 2D driver: start of the run, set-up and the load cases.
#include "plane2d/driver_v2d.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "plane2d/element_store_v2d.hpp"
#include "plane2d/model_input_v2d.hpp"
#include "plane2d/plane_access.hpp"
#include "plane2d/post_mesh_v2d.hpp"
#include "plane2d/renumbering_v2d.hpp"
#include "plane2d/state_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_file.hpp"
#include "shell/program_shell.hpp"
#include "solid3d/fixities.hpp"
#include "solid3d/model_input.hpp"
#include "solid3d/renumbering.hpp"
#include "solid3d/solid_driver.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

void setcon_v2d_(Kesp& k) {
  NodeLists lists;
  const int spread = build_node_lists(k, lists, true);
  number_by_neighbour_lists(k, lists, spread);
  write_renumbering_table(k, "2(5X, I5), 10X, 2(5X, I5)");
}

void renumn_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.KRENU == 1) {
    setcon_v2d_(k);
  } else if (e.KRENU == 2) {
    NodeLists lists;
    build_node_lists(k, lists, false);
    const std::vector<int> number = level_structure_numbering(lists);
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNTN(i) = number[static_cast<std::size_t>(i - 1)];
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNINV(m.LPNTN(i)) = i;
  } else {
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNTN(i) = i;
  }
  number_node_store(k);
}

void termec_v2d_(Kesp& k, int mode) { termecv3d_(k, mode); }

void ver2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  copy_hand_over_blocks(k);
  e.IEFLAG = 0;
  e.INDRIG = 1;
  e.MDOFN = 3;
  e.IPROB = 1;
  e.TOCPU = 0.0;
  e.CPUDA = 0.0;
  e.ICOUP = 1;  // a coupled class runs as one mechanical problem
  e.KLECT = 0;
  e.IINCS = e.NIND1;
  makina_(k, 4);
  const double t0 = k.clock.read();
  inpuv2d_(k);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  allocauno_v2d_(k);
  read_free(k, "the number of load cases (NCARG)", e.NCARG);
  if (is_restart_run(k)) {
    const std::string type(veldran::trim_right(e.TYPEP));
    if (type == "VIGAS2D" || type == "ACOP2D") chkcon_v2d_(k);
    stop_v2d(k, "** REINICIO NO DISPONIBLE TODAVIA **", "*** START2: LA CONTINUACION DE UN CALCULO NO EXISTE AUN",
             0.0, 0.0);
  }
  geopost_v2d_(k);
  zero_v2d_(k);
  bind_plane_access_v2d(k);
  if (e.ISOLVER != 1) {
    const double t1 = k.clock.read();
    renumn_v2d_(k);
    charge_time(k, t1, e.CPURN);
  }
  e.TFACT = 0.0;
  if (e.NCARG >= e.NIND3) {
    stop_v2d(k, "** CARGAS 2D NO DISPONIBLES TODAVIA **",
             "*** CASO DE CARGA " + std::to_string(e.NIND3) + ": LA LECTURA DE CARGAS 2D NO EXISTE AUN", e.NIND3,
             e.NCARG);
  }
}

}  // namespace kesp
