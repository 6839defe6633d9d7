#pragma once
// The routines of the beam family that the beam driver calls but that live beside it (model
// input, section law, element matrices, loads, update, residual, convergence, output). They
// are bound once per run in beam_calls.cpp; a call that nothing is bound to stops the run
// naming it.
#include <string>

namespace kesp {

struct Kesp;

struct BeamCalls {
  // Steps of the input pipeline, in their order: cross-sections, model, centres, static
  // moments, shear factors, local axes (called with 1), post-file heads, section density; and
  // the progress message after each step.
  void (*secciv3d_)(Kesp&) = nullptr;
  void (*inpub3d_)(Kesp&) = nullptr;
  void (*geocgme_)(Kesp&) = nullptr;
  void (*geojour_)(Kesp&) = nullptr;
  void (*geodist_)(Kesp&) = nullptr;
  void (*locvert_)(Kesp&, int) = nullptr;
  void (*geopost_)(Kesp&) = nullptr;
  void (*density_)(Kesp&) = nullptr;
  void (*geotime_)(Kesp&, int message) = nullptr;

  // A load case: loads, fixities and restraints, section law, working-set swap.
  void (*loadpsb3d_)(Kesp&) = nullptr;
  void (*inpu3_b3d_)(Kesp&) = nullptr;
  void (*calcin_b3d_)(Kesp&) = nullptr;
  void (*termecb3d_)(Kesp&, int code) = nullptr;
  // The increment card; true when the problem file ended where a card was due.
  bool (*increm_b3d_)(Kesp&) = nullptr;

  // An iteration: dynamic forces of the first iteration, the solve and the arc-length
  // correction, update, residual, dynamic terms, convergence, acceptance of the state.
  void (*eqfor0_b3d_)(Kesp&) = nullptr;
  void (*eqfor0l_b3d_)(Kesp&) = nullptr;
  void (*solve_b3d)(Kesp&, int selector) = nullptr;  // the solver of ISOLVER
  void (*arcle_b3d)(Kesp&) = nullptr;               // the arc-length correction
  void (*updat_b3d_)(Kesp&, int code) = nullptr;
  void (*residu_b3d_)(Kesp&) = nullptr;
  void (*eqfor1_b3d_)(Kesp&) = nullptr;
  void (*eqfor1l_b3d_)(Kesp&) = nullptr;
  void (*conver2_b3d_)(Kesp&) = nullptr;
  void (*finish_b3d_)(Kesp&) = nullptr;

  // End of an increment: energies, damage, listing and post-processor results.
  void (*menerg_b3d_)(Kesp&) = nullptr;
  void (*damage_b3d_)(Kesp&) = nullptr;
  void (*output_b3d_)(Kesp&, int code) = nullptr;
  void (*pospro_b3d_)(Kesp&, int code, const std::string& title) = nullptr;
  // The points of the curve files after a listing.
  void (*outcu_b3d_)(Kesp&) = nullptr;

  // The element matrices of element IELEM (code 1: stiffness, and mass and damping in a
  // dynamic load case) into ESTIF, EMASA, EDAMP: the solvers' element-matrix slot.
  void (*rigib3d_)(Kesp&, int ielem, int code) = nullptr;
};

// The calls as the family binds them.
BeamCalls bound_beam_calls();

// Stops the run through the beam error stop: the routine `name` is not available.
[[noreturn]] void stop_unbound_b3d(Kesp& k, const char* name);

// Calls f with the arguments, or stops naming it when nothing is bound to it.
template <class R, class... P, class... A>
R call_b3d(Kesp& k, R (*f)(Kesp&, P...), const char* name, A&&... args) {
  if (f == nullptr) stop_unbound_b3d(k, name);
  return f(k, static_cast<A&&>(args)...);
}

}  // namespace kesp
