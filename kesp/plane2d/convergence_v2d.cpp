// Reactions, convergence test and acceptance of the state of the 2D family.
#include "plane2d/convergence_v2d.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "elements/convergence.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/update_v2d.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

void conver_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const auto unpack = [&k](int el) { base5o_v2d_(k, el); };
  sum_reactions(k, unpack, [&k](const auto& visit) { for_each_element_dof(k, visit); });
  // The reactions are summed before this call because it books them for the restrained equations.
  updat_v2d_(k, 2);
  e.NCHEK = 0;
  ForceNorms n = force_norms(k, unpack, [&k](const auto& visit) { for_each_element_dof(k, visit); });
  // Negligible forces: the last correction against the displacements decides.
  if (n.total <= e.TOLER) correction_norms(k, n);
  store_element_residuals(k, unpack, [&k](int el) { base5i_v2d_(k, el); });
  std::ostream& listing = k.units.at(2).out();
  // force_ratio stands first so that it runs in every iteration; behind the other two tests,
  // short-circuiting could skip it.
  if (force_ratio(k, n) && e.IPROB == 1 && e.ICOUP == 1) {
    veldran::write_edit(listing, "/, /, 5X, 34('* '), /, /, 25X, 'WARNING: TOTAL FORCES EQUAL            CERO :', /");
  }
  veldran::write_edit(listing, "/, /, 5X, 34('* ')");
  convergence_code(k);
  if (e.NTYPE < 5) {
    e.NUNIT = 2;
    e.NUNLOG = 8;
  }
  // Recorded before any exit, so the history includes the current iteration if the run stops
  // below. It grows across the iterations of an increment and is emptied on convergence.
  m.ITERATIONS.push_back({e.IITER, e.NCHEK, e.RATIO, e.REMAX});
  if (m.NOUTP(4) == 1) write_iteration_block_v3d(k, e.NUNLOG, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  if (e.NCHEK == 0) {
    m.ITERATIONS.clear();
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
    // The record unit is a trace, written (and so made) only when NOUTP(4) asks for traces.
    if (m.NOUTP(4) == 1) veldran::write_edit(k.units.at(24).out(), "2I5", e.IINCS, e.IITER);
    return;
  }
  // Returning with NCHEK not 0 makes the driver iterate again. A ratio that is infinite or NaN
  // falls through to the stop at once, even with iterations left.
  if (e.IITER < e.MITER && std::isfinite(e.RATIO)) return;
  veldran::write_edit(k.units.at(e.NUNIT).out(),
                      "' ---> NO HAY CONVERGENCIA <-- minima norma= ', E14.6, 2X, 'iteracion=', I5", e.VALRA,
                      e.NROIT);
  // With traces on, the whole history is repeated in the listing; otherwise only the last
  // iteration is written.
  if (m.NOUTP(4) == 1) {
    for (const IterationRecord& r : m.ITERATIONS) {
      write_iteration_block_v3d(k, e.NUNIT, r.iter, r.nchek, r.ratio, r.remax);
    }
  } else {
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  }
  stop_v2d(k, " >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA ", "", 0.0, 0.0);
}

void finish_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.KGAUS = 0;
  e.KGSUM = 0;
  const int w1 = e.IB1_M, w2 = e.IB2_M;
  // The records are 47 and 33 words long.
  std::array<double, 64> point{}, layer{};
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    const int lprop = m.MATNO(1);
    // Slot 1 is the point itself and the others are its component layers: 2 components with 3
    // layers give 7 slots.
    const int slots = m.NUCOM(lprop) * m.NULAY(lprop) + 1;
    // The element's own points; the grid slots it has not keep their start values.
    for (int i = 1; i <= e.NGAUX; ++i) {
      for (int j = 1; j <= e.NGAUY; ++j) {
        for (int s = 1; s <= slots; ++s) {
          // The last index picks the record, 1 for the start of the step and 2 for the working
          // state. One row number serves both stores.
          const int saved = m.POS_12(el, i, j, 1, s, 1), working = m.POS_12(el, i, j, 1, s, 2);
          m.BAS1_V2D.load(working, point.data());
          m.BAS2_V2D.load(working, layer.data());
          // The values are checked before they replace the start-of-step state. The point number
          // counts on a grid four wide whatever NGAUX is, so i = 1, j = 2 is point 5 even in a 2
          // by 2 rule.
          check_finite_point(k, point.data(), w1, el, i + 4 * (j - 1), true);
          check_finite_point(k, layer.data(), w2, el, i + 4 * (j - 1), true);
          m.BAS1_V2D.copy(working, saved);
          m.BAS2_V2D.copy(working, saved);
        }
      }
    }
  }
  // Each call adds the current DISID to the running total, so an extra call on the same state
  // would count it twice.
  e.DISIP += e.DISID;
  // With zero volume DAMAGM keeps its earlier value instead of being divided by 0.
  if (e.TTVOL != 0.0) e.DAMAGM = e.DAMAG / e.TTVOL;
}

}  // namespace kesp
