// The binding of the 2D driver's calls: the one place where the driver's callees are named.
#include "plane2d/plane_calls.hpp"

#include <string>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "output/restart.hpp"
#include "plane2d/convergence_v2d.hpp"
#include "plane2d/energy_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/listing_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/post_files_v2d.hpp"
#include "plane2d/residual_v2d.hpp"
#include "plane2d/solvers_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "plane2d/update_v2d.hpp"

namespace kesp {

// The members of PlaneCalls start as null and each of them is assigned here. A member added to the
// struct needs its own line, otherwise it stays null and call_v2d ends in stop_unbound_v2d.
PlaneCalls bound_plane_calls() {
  PlaneCalls c;
  c.calcin_v2d_ = calcin_v2d_;
  c.masmat_v2d_ = masmat_v2d_;
  c.masmat1_v2d_ = masmat1_v2d_;
  c.rigi_v2d_ = rigi_v2d_;
  c.front_v2d_ = front_v2d_;
  c.solv_lu_v2d_ = solv_lu_v2d_;
  c.gmres_v2d_ = gmres_v2d_;
  c.solv_cho_v2d_ = solv_cho_v2d_;
  c.solv_ldl_v2d_ = solv_ldl_v2d_;
  c.arcle_v2d_ = arcle_v2d_;
  c.eqfor0_v2d_ = eqfor0_v2d_;
  c.updat_v2d_ = updat_v2d_;
  c.residu_v2d_ = residu_v2d_;
  c.eqfor1_v2d_ = eqfor1_v2d_;
  c.conver_v2d_ = conver_v2d_;
  c.finish_v2d_ = finish_v2d_;
  c.menerg_v2d_ = menerg_v2d_;
  c.damage_v2d_ = damage_v2d_;
  c.output_v2d_ = output_v2d_;
  c.pospro_v2d_ = pospro_v2d_;
  c.save_start_v2d_ = save_start_v2d_;
  return c;
}

// The name is joined into the second text, so front_v2d_ gives "*** front_v2d_ SIN CONSTRUIR"; it
// must not be null. Control must not come back from here, because call_v2d would go on to call the
// null pointer.
void stop_unbound_v2d(Kesp& k, const char* name) {
  stop_v2d(k, "** RUTINA 2D NO DISPONIBLE TODAVIA **", std::string("*** ") + name + " SIN CONSTRUIR", 0.0, 0.0);
}

// The new table holds only null pointers; the bindings come from bound_plane_calls.
void make_family_state(FamilyState<PlaneCalls>& held) { held.reset(new PlaneCalls()); }
// Matches the new in make_family_state; a null p is harmless.
void drop_family_state(PlaneCalls* p) { delete p; }

}  // namespace kesp
