// The element access of the solvers: the stops of unbound calls.
#include "frame/element_access.hpp"

#include <string>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp {

namespace {

// Gives every entry of the element call table a starting value: the family calls stop the run
// naming the missing call, and the stop entry leads to the common error stop. Solver errors go
// through stop_element_family, which uses whichever stop is bound.
[[noreturn]] void stop_unbound(Kesp& k, const char* call) {
  stop_element_family(k, "** LLAMADA DE ELEMENTO SIN ENLAZAR **",
                      std::string("*** FAMILIA ") + k.access.family + ": " + call + " SIN ENLAZAR", 0.0, 0.0);
}

}  // namespace

// The lambdas capture nothing and so convert to plain function pointers. The family name is read
// when a stub runs, not when the table is built.
ElementAccess::ElementAccess()
    : elements([](Kesp& k) -> int { stop_unbound(k, "elements"); }),
      unpack([](Kesp& k, int) { stop_unbound(k, "unpack"); }),
      pack([](Kesp& k, int) { stop_unbound(k, "pack"); }),
      nodes([](Kesp& k, int*) -> int { stop_unbound(k, "nodes"); }),
      set_node([](Kesp& k, int, int) { stop_unbound(k, "set_node"); }),
      dofs([](Kesp& k, int*) -> int { stop_unbound(k, "dofs"); }),
      form([](Kesp& k, int) { stop_unbound(k, "form"); }),
      node_record([](Kesp& k, int, int&, int&) { stop_unbound(k, "node_record"); }),
      stop([](Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
        stop_v3d(k, cpara, mensa, a, b);
      }) {}

void stop_element_family(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  k.access.stop(k, cpara, mensa, a, b);
  // Reached only if the bound stop returns; the throw keeps the [[noreturn]] promise.
  throw veldran::FatalStop(std::string(cpara));
}

}  // namespace kesp
