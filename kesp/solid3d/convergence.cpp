// Reactions, convergence test and commit of the 3D solid family.
#include "solid3d/convergence.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "elements/convergence.hpp"
#include "elements/update.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// Words of the longest point record of the family (65 state, 50 layer words).
constexpr int kMostPointWords = 128;

}  // namespace

void react_v3d_(Kesp& k) {
  sum_reactions(k, [&k](int el) { base5o_v3d_(k, el); },
                [&k](const auto& visit) { for_each_element_dof(k, visit); });
  updat_v3d_(k, 0);
}

// An iteration ends in one of three ways: NCHEK 0 returns as converged, a finite ratio below the
// iteration limit returns for another iteration, and anything else stops the run. Reactions are
// booked first, before the norms are taken.
void conver_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  react_v3d_(k);
  e.NCHEK = 0;
  const auto unpack = [&k](int el) { base5o_v3d_(k, el); };
  ForceNorms n = force_norms(k, unpack, [&k](const auto& visit) { for_each_element_dof(k, visit); });
  if (n.total <= e.TOLER) correction_norms(k, n);
  // This replaces ELOAD(., 1) by TLOAD minus itself, so it may run only once per iteration; a
  // second pass would bring the old values back.
  store_element_residuals(k, unpack, [&k](int el) { base5i_v3d_(k, el); });
  std::ostream& listing = k.units.at(2).out();
  if (force_ratio(k, n)) {
    veldran::write_edit(listing, "/, /, 5X, 34('* '), /, /, 25X, 'WARNING: TOTAL FORCES EQUAL            CERO :', /");
  }
  veldran::write_edit(listing, "/, /, 5X, 34('* ')");
  convergence_code(k);
  int step_unit = 2;
  // NUNIT gets the iteration blocks that close a step and NUNLOG those of each iteration. Both
  // stay set in the shared block after the return.
  if (e.NTYPE < 20) {
    e.NUNIT = 2;
    e.NUNLOG = 26;
  } else {
    e.NUNIT = 29;
    e.NUNLOG = 31;
    step_unit = 32;
  }
  // Stored before the outcome is known, so that a failed step can replay its last iteration too.
  // The list is emptied on convergence, and the next step starts with no history.
  m.ITERATIONS.push_back({e.IITER, e.NCHEK, e.RATIO, e.REMAX});
  if (m.NOUTP(4) == 1) write_iteration_block_v3d(k, e.NUNLOG, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  if (e.NCHEK == 0) {
    m.ITERATIONS.clear();
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
    veldran::write_edit(k.units.at(step_unit).out(), "2I5", e.IINCS, e.IITER);
    return;
  }
  // A NaN or infinite ratio stops the run at once, even at iteration 3 of 20, since further
  // iterations could not recover from it.
  if (e.IITER < e.MITER && std::isfinite(e.RATIO)) return;
  veldran::write_edit(k.units.at(e.NUNIT).out(),
                      "' ---> NO HAY CONVERGENCIA <-- minima norma= ', E14.6, 2X, 'iteracion=', I5", e.VALRA,
                      e.NROIT);
  if (m.NOUTP(4) == 1) {
    for (const IterationRecord& r : m.ITERATIONS) write_iteration_block_v3d(k, e.NUNIT, r.iter, r.nchek, r.ratio, r.remax);
  } else {
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  }
  stop_v3d(k, " >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA ", "", 0.0, 0.0);
}

void finish_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.KGAUS = 0;
  e.KGSUM = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    const int lprop = m.MATNO(1);
    // The material number comes from the element just unpacked. Three layers of two components
    // give 3 * 2 + 1 = 7 records per integration point.
    const int positions = m.NULAY(lprop) * m.NUCOM(lprop) + 1;
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        for (int l = 1; l <= 2; ++l) {
          for (int p = 1; p <= positions; ++p) {
            const int working = m.POS_12(el, i, j, l, p, 2), saved = m.POS_12(el, i, j, l, p, 1);
            // Numbers the eight points 1 to 8 with i running fastest: i 2, j 1, l 2 gives 2 + 0 +
            // 4 = 6.
            const int point = i + 2 * (j - 1) + 4 * (l - 1);
            for (const PointRecords* table : {&m.BAS1_V3D, &m.BAS2_V3D}) {
              // A record wider than the local buffer would overrun it, so it skips the check; the
              // copy below still takes it.
              if (table->words() > kMostPointWords) continue;
              double full[kMostPointWords];
              table->load(working, full);
              check_finite_point(k, full, table->words(), el, point, false);
            }
            // The check comes before the copy, so the saved record still holds the last committed
            // state while the working one is examined.
            m.BAS1_V3D.copy(working, saved);
            m.BAS2_V3D.copy(working, saved);
          }
        }
      }
    }
  }
  // This adds the step's share to a running total, so the routine must run once per accepted step.
  e.DISIP += e.DISID;
  if (e.TTVOL != 0.0) e.DAMAGM = e.DAMAG / e.TTVOL;
}

}  // namespace kesp
