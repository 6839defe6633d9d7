// The convergence test of the beam family.
#include "beam3d/beam_convergence.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/beam_update.hpp"
#include "elements/convergence.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// visit(element dof, global dof) over every dof of the current element; a node beyond the mesh
// stops the run.
template <class Visit>
void element_dofs_b3d(Kesp& k, const Visit& visit) {
  ENTEROS& e = k.ent;
  // Checks all nodes before the first visit, so a bad number stops the run with no dof of this
  // element visited. The sign of LNODS is dropped for the comparison.
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = std::abs(k.mat.LNODS(n));
    if (p > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", p, e.NPOIN);
  }
  for_each_element_dof_b3d(k, visit);
}

}  // namespace

void conver2_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const auto unpack = [&k](int el) { base5o_b3d_(k, el); };
  sum_reactions(k, unpack, [&k](const auto& visit) { element_dofs_b3d(k, visit); });
  updat_b3d_(k, 2);
  e.NCHEK = 0;
  const ForceNorms n = force_norms(k, unpack, [&k](const auto& visit) { element_dofs_b3d(k, visit); });
  store_element_residuals(k, unpack, [&k](int el) { base5i_b3d_(k, el); });
  std::ostream& listing = k.units.at(2).out();
  // A true result marks total forces of zero. The warning text needs IPROB and ICOUP both 1 or
  // both 2, and take_over_b3d sets both to 1; the row of asterisks is written either way.
  if (force_ratio(k, n)) {
    if ((e.IPROB == 1 && e.ICOUP == 1) || (e.IPROB == 2 && e.ICOUP == 2)) {
      veldran::write_edit(listing, "/, /, 5X, 34('* '), /, /, 25X, 'WARNING: TOTAL FORCES EQUAL            CERO :', /");
    }
    veldran::write_edit(listing, "/, /, 5X, 34('* ')");
  }
  convergence_code(k);
  // Types 40 and above keep the units they had; their increment record goes to the log too.
  if (e.NTYPE < 40) {
    e.NUNIT = 2;
    e.NUNLOG = e.LARGE == 1 ? 27 : 26;
  }
  // Recorded even when NOUTP(4) prints nothing, because the failure report below may replay the
  // list.
  m.ITERATIONS.push_back({e.IITER, e.NCHEK, e.RATIO, e.REMAX});
  if (m.NOUTP(4) == 1) {
    veldran::write_list(listing, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
    // Called for its effect alone: it connects the unit to its own fort.N file before the block is
    // written there.
    if (e.NUNLOG == 26 || e.NUNLOG == 27) side_unit_b3d(k, e.NUNLOG);
    write_iteration_block_v3d(k, e.NUNLOG, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  }
  // Converged: the list is emptied so that the next increment does not inherit these iterations.
  if (e.NCHEK == 0) {
    m.ITERATIONS.clear();
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, 0, e.RATIO, e.REMAX);
    veldran::write_edit(k.units.at(8).out(), "2I5", e.IINCS, e.IITER);
    return;
  }
  // A return with NCHEK not 0 makes the driver iterate again. With MITER 20, a finite ratio at
  // iteration 3 returns, while a NaN there stops the run at once, as does iteration 20
  // unconverged.
  if (e.IITER < e.MITER && std::isfinite(e.RATIO)) return;
  veldran::write_edit(k.units.at(e.NUNIT).out(),
                      "' ---> NO HAY CONVERGENCIA <-- minima norma= ', E14.6, 2X, 'iteracion=', I5", e.VALRA,
                      e.NROIT);
  // With NOUTP(4) at 1 the whole increment is replayed; otherwise only the last iteration is
  // reported.
  if (m.NOUTP(4) == 1) {
    for (const IterationRecord& r : m.ITERATIONS) write_iteration_block_v3d(k, e.NUNIT, r.iter, r.nchek, r.ratio, r.remax);
  } else {
    write_iteration_block_v3d(k, e.NUNIT, e.IITER, e.NCHEK, e.RATIO, e.REMAX);
  }
  stop_b3d(k, " >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA ", "", 0.0, 0.0);
}

}  // namespace kesp
