// The increment card and the bandwidths of the 2D family.
#include "plane2d/increment_v2d.hpp"

#include <string>

#include "elements/bandwidth.hpp"
#include "elements/increment.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "plane2d/plane_calls.hpp"

namespace kesp {

namespace {

void plane_mass(Kesp& k, int el) { call_v2d(k, k.plane_calls->masmat_v2d_, "masmat_v2d_", el); }

// Thermal element types write to the second pair of side units.
void plane_units(Kesp& k, int& listing, int& log) {
  ENTEROS& e = k.ent;
  e.NUNIT = e.NTYPE < 6 ? 2 : 29;
  e.NUNLOG = e.NTYPE < 6 ? 26 : 31;
  listing = e.NUNIT;
  log = e.NUNLOG;
}

// The stiffness rule of the card must be one the iterations know.
void check_plane_card(Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.NALGO < 1 || e.NALGO > 4) {
    stop_v2d(k, "  >>>> ALGORITMO DE SOLUCION NO VALIDO", "*** NALGO " + std::to_string(e.NALGO) + " FUERA DE 1..4",
             e.NALGO, 4.0);
  }
}

void plane_report_unit(ENTEROS& e) { e.NUNIT = e.NTYPE < 6 ? 2 : 29; }

}  // namespace

bool increm_v2d_(Kesp& k) {
  const IncrementRules plane{17, plane_mass, plane_units, check_plane_card, false, true};
  return prepare_increment(k, plane);
}

void calc_nba_v2d_(Kesp& k) {
  const BandReport plane{5, "(CON RESTRICCIONES):", 100, plane_report_unit};
  measure_bandwidths(k, plane);
}

}  // namespace kesp
