// The binding of the 2D driver's calls: the one place where the driver's callees are named.
#include "plane2d/plane_calls.hpp"

#include <string>

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"

namespace kesp {

PlaneCalls bound_plane_calls() {
  PlaneCalls c;
  return c;
}

void stop_unbound_v2d(Kesp& k, const char* name) {
  stop_v2d(k, "** RUTINA 2D NO DISPONIBLE TODAVIA **", std::string("*** ") + name + " SIN CONSTRUIR", 0.0, 0.0);
}

}  // namespace kesp
