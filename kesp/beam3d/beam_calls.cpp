// The binding of the beam family's calls: the one place where the driver's callees are named.
#include "beam3d/beam_calls.hpp"

#include <string>

#include "beam3d/beam_convergence.hpp"
#include "beam3d/beam_curves.hpp"
#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_dynamic_forces.hpp"
#include "beam3d/beam_increment.hpp"
#include "beam3d/beam_increment_end.hpp"
#include "beam3d/beam_load_case.hpp"
#include "beam3d/beam_model_input.hpp"
#include "beam3d/beam_output.hpp"
#include "beam3d/beam_post_files.hpp"
#include "beam3d/beam_residual.hpp"
#include "beam3d/beam_solvers.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_update.hpp"
#include "beam3d/cross_sections.hpp"
#include "beam3d/local_axes.hpp"
#include "beam3d/section_geometry.hpp"
#include "beam3d/section_law.hpp"
#include "frame/kesp.hpp"
#include "solvers/arc_length.hpp"

namespace kesp {

// Slots start null in BeamCalls, so a routine left out here still compiles; call_b3d stops the run
// at the first call of that slot. beam3d_ must store this table in k.compb3d->calls before
// run_beam3d, which reads every callee from there.
BeamCalls bound_beam_calls() {
  BeamCalls c;
  c.secciv3d_ = secciv3d_;
  c.inpub3d_ = inpub3d_;
  c.geocgme_ = geocgme_;
  c.geojour_ = geojour_;
  c.geodist_ = geodist_;
  c.locvert_ = locvert_;
  c.geopost_ = geopost_;
  c.density_ = density_;
  c.geotime_ = geotime_;
  c.loadpsb3d_ = loadpsb3d_;
  c.inpu3_b3d_ = inpu3_b3d_;
  c.calcin_b3d_ = calcin_b3d_;
  c.increm_b3d_ = increm_b3d_;
  c.termecb3d_ = termecb3d_;
  c.finish_b3d_ = finish_b3d_;
  c.menerg_b3d_ = menerg_b3d_;
  c.damage_b3d_ = damage_b3d_;
  // Also reached through beam_form with code 1. eqfor0_b3d_ and eqfor1_b3d_ call rigib3d_ directly
  // with code 2, so binding another routine here leaves those calls unchanged.
  c.rigib3d_ = rigib3d_;
  c.eqfor0_b3d_ = eqfor0_b3d_;
  c.eqfor0l_b3d_ = eqfor0l_b3d_;
  c.eqfor1_b3d_ = eqfor1_b3d_;
  c.eqfor1l_b3d_ = eqfor1l_b3d_;
  c.updat_b3d_ = updat_b3d_;
  c.residu_b3d_ = residu_b3d_;
  c.conver2_b3d_ = conver2_b3d_;
  c.solve_b3d = solve_b3d;
  c.output_b3d_ = output_b3d_;
  c.pospro_b3d_ = pospro_b3d_;
  c.outcu_b3d_ = outcu_b3d_;
  // Called only when KARCL is not 0, between the solve and the update.
  c.arcle_b3d = arcle_v3d_;
  return c;
}

// Must not return: call_b3d would go on to call through the null pointer.
void stop_unbound_b3d(Kesp& k, const char* name) {
  stop_b3d(k, "** RUTINA DE VIGAS NO DISPONIBLE TODAVIA **", std::string("*** ") + name + " SIN CONSTRUIR", 0.0,
           0.0);
}

}  // namespace kesp
