#pragma once
// The routines the 2D driver calls that live beside it: the constitutive start-up, the element
// matrices, the solvers, the Newmark forces, update, residual, convergence, energies and
// output. They are bound once per run in plane_calls.cpp; a call that nothing is bound to
// stops the run naming it.

namespace kesp {

struct Kesp;

struct PlaneCalls {
  // The constant constitutive matrices of the load case's first increment.
  void (*calcin_v2d_)(Kesp&) = nullptr;
  // The mass matrix EMASA of element ielem (unpacked by the call).
  void (*masmat_v2d_)(Kesp&, int ielem) = nullptr;
  // The mass matrices of the whole mesh in turn (its Jacobians checked, KGAUS its point count),
  // at the first increment of a dynamic load case with IRFLAG 1; the load-case input refuses
  // that combination (the solvers would take static element matrices), so no run reaches it.
  void (*masmat1_v2d_)(Kesp&) = nullptr;
  // The element matrices of element ielem into ESTIF, EMASA, EDAMP (code 1: stiffness, and
  // mass and damping in a dynamic load case).
  void (*rigi_v2d_)(Kesp&, int ielem, int code) = nullptr;

  // An iteration: Newmark forces of its first iteration, the solver of ISOLVER (1 frontal,
  // 2 banded LU, 3 GMRES, 4 Cholesky, 5 LDLt), arc length, update, residual, the dynamic
  // terms, convergence, finishing pass.
  void (*eqfor0_v2d_)(Kesp&) = nullptr;
  void (*front_v2d_)(Kesp&, int code) = nullptr;
  void (*solv_lu_v2d_)(Kesp&, int code) = nullptr;
  void (*gmres_v2d_)(Kesp&, int code) = nullptr;
  void (*solv_cho_v2d_)(Kesp&, int code) = nullptr;
  void (*solv_ldl_v2d_)(Kesp&, int code) = nullptr;
  void (*arcle_v2d_)(Kesp&) = nullptr;
  void (*updat_v2d_)(Kesp&, int code) = nullptr;
  void (*residu_v2d_)(Kesp&) = nullptr;
  void (*eqfor1_v2d_)(Kesp&) = nullptr;
  void (*conver_v2d_)(Kesp&) = nullptr;
  void (*finish_v2d_)(Kesp&) = nullptr;

  // A converged increment: energies, damage, the results listing (code 1 after convergence,
  // 2 after an iteration), the post-processor results and the restart record (optional: a run
  // without it writes none).
  void (*menerg_v2d_)(Kesp&) = nullptr;
  void (*damage_v2d_)(Kesp&) = nullptr;
  void (*output_v2d_)(Kesp&, int code) = nullptr;
  void (*pospro_v2d_)(Kesp&, int code) = nullptr;
  void (*save_start_v2d_)(Kesp&, int counter) = nullptr;
};

// The calls as the family binds them.
PlaneCalls bound_plane_calls();

// Stops the run through the 2D error stop: the routine `name` is not available.
[[noreturn]] void stop_unbound_v2d(Kesp& k, const char* name);

// Calls f with the arguments, or stops naming it when nothing is bound to it.
template <class R, class... P, class... A>
R call_v2d(Kesp& k, R (*f)(Kesp&, P...), const char* name, A&&... args) {
  if (f == nullptr) stop_unbound_v2d(k, name);
  return f(k, static_cast<A&&>(args)...);
}

}  // namespace kesp
