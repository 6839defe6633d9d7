// Reaction sums, convergence test and the check of a point's results.
#include "elements/convergence.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "elements/update.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// Measures how far an iteration is from equilibrium and turns that into the code that judges it.
// The norms come from the forces or, through correction_norms, from the last correction and the
// displacements. force_ratio makes RATIO of them, and convergence_code, which must run after it,
// compares RATIO with TOLER and with the previous ratio in PVALU. Apart from that chain,
// check_finite_point stops the run on a state value that is not finite.
void write_iteration_block_v3d(Kesp& k, int unit, int iter, int nchek, double ratio, double remax) {
  std::ostream& out = k.units.at(unit).out();
  veldran::write_edit(out, "' ---------'");
  veldran::write_edit(out, "'0', 1X, 'IITER.=', I3, 2X, 'COD. DE CONVERG.=', I4, 4X, 'RELAC. DE NORM. RESIDUAL=', E14.6",
                      iter, nchek, ratio);
  veldran::write_edit(out, "25X, 'RESIDUO MAXIMO  =', E14.6", remax);
}

void correction_norms(Kesp& k, ForceNorms& n) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  n.residual = n.total = e.REMAX = 0.0;
  for (int j = 1; j <= e.NTOTV; ++j) {
    n.residual += m.ASDIS(j) * m.ASDIS(j);
    n.total += m.TDISP(j, 1) * m.TDISP(j, 1);
    e.REMAX = std::max(e.REMAX, std::abs(m.ASDIS(j)));
  }
  n.residual = std::sqrt(n.residual);
  n.total = std::sqrt(n.total);
}

bool force_ratio(Kesp& k, const ForceNorms& n) {
  ENTEROS& e = k.ent;
  const double tiny = 9.999999960041972e-13;
  // A NaN total fails the first comparison, so the second test keeps it out of the small-force
  // branch, where it would pass as a tiny ratio.
  if (n.total > tiny || !std::isfinite(n.total)) {
    e.RATIO = std::isfinite(n.total) ? 100.0 * n.residual / n.total : std::numeric_limits<double>::quiet_NaN();
    return false;
  }
  e.RATIO = tiny;
  return true;
}

void convergence_code(Kesp& k) {
  ENTEROS& e = k.ent;
  const bool finite = std::isfinite(e.RATIO);
  // A ratio within TOLER leaves NCHEK as the caller set it.
  if (!finite || e.RATIO > e.TOLER) e.NCHEK = 1;
  // This overrides the 1 above and applies below TOLER too: with TOLER 1, a ratio of 0.5 after 0.2
  // gives 999.
  if (e.IITER != 1 && (!finite || e.RATIO > e.PVALU)) e.NCHEK = 999;
  // A NaN ratio fails this comparison, so it is not recorded as the smallest.
  if (e.RATIO < e.VALRA) {
    e.VALRA = e.RATIO;
    e.NROIT = e.IITER;
  }
  e.PVALU = e.RATIO;
}

void check_finite_point(Kesp& k, const double* record, int words, int element, int point, bool twod) {
  for (int w = 0; w < words; ++w) {
    if (std::isfinite(record[w])) continue;
    const char* cpara = "  >>>> RESULTADO NO FINITO EN UN PUNTO DE GAUSS";
    const std::string mensa = "*** ELEMENTO " + std::to_string(element) + ", PUNTO " + std::to_string(point) +
                              ": PALABRA " + std::to_string(w + 1) + " NO FINITA";
    if (twod) stop_v2d(k, cpara, mensa, element, point);
    stop_v3d(k, cpara, mensa, element, point);
  }
}

}  // namespace kesp
