// The place of a user's law at a point of a 2D solid.
#include "constitutive/fibre_user_laws_v2d.hpp"

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"

namespace kesp {

void ecuaj_v2d_(Kesp& k, double* deepp) {
  for (int i = 0; i < k.ent.NSTR1; ++i) deepp[i] = 0.0;
  stop_v2d(k, "  >>>>  >>>>  DETENIDO EN -ECUAJ- ", "", k.ent.IELEM, static_cast<double>(k.ent.KGAUS));
}

}  // namespace kesp
