// The solvers of a beam run.
#include "beam3d/beam_solvers.hpp"

#include <string>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gauss_elimination.hpp"
#include "solvers/gmres.hpp"

namespace kesp {

// Solves the equations of a beam run with the solver that ISOLVER selects. solve_b3d hands most
// choices to the shared solvers together with the selector, while the Gauss choice assembles its
// own dense system here and ignores the selector. That path needs MATRIK and ASLOD allocated
// beforehand, which zero_b3d_ does for ISOLVER 10 only.
void solv_lu_b3d_(Kesp& k, int selector) { solv_lu_v3d_(k, selector); }

void solv_cho_b3d_(Kesp& k, int selector) { solv_cho_v3d_(k, selector); }

void solv_gaus_(Kesp& k, int /*selector*/) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& a = k.access;
  // A node without dofs leaves an empty row in the system: the zero pivot it would give, named
  // by the first node without MDOFN dofs.
  if (e.NTOTV != e.NPOIN * e.MDOFN) {
    std::string detail;
    for (int p = 1; p <= e.NPOIN && detail.empty(); ++p) {
      int count = 0, last = 0;
      a.node_record(k, p, count, last);
      if (count == e.MDOFN) continue;
      // LPNINV turns the working number back into the input number, so the message names the node
      // as the user knows it.
      const int node = p <= static_cast<int>(m.LPNINV.extent(1)) ? m.LPNINV(p) : p;
      const std::string dofs =
          count == 0 ? std::string(" SIN GDL (NINGUN ELEMENTO LO USA)") : " CON " + std::to_string(count) + " GDL";
      detail = " *** NODO " + std::to_string(node) + dofs + ": EL SOLVER DE GAUSS (ISOLVER 10) PIDE " +
               std::to_string(e.MDOFN) + " GDL EN CADA NODO";
    }
    stop_with_console_line(k, "     INCORRECT PIVOT", false, detail);
  }
  // Assembly below only adds, so anything left from an earlier solve would enter the new system.
  m.MATRIK.fill(0.0);
  m.ASLOD.fill(0.0);
  int dof[kMaxElementDofs];
  const int nelem = a.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    a.form(k, el);
    // dofs takes no element number: it follows form, which has just been given el. Dofs shared by
    // several elements sum their contributions.
    const int n = a.dofs(k, dof);
    for (int j = 0; j < n; ++j) {
      m.ASLOD(dof[j]) += m.ELOAD(j + 1, 1);
      for (int i = 0; i < n; ++i) m.MATRIK(dof[i], dof[j]) += m.ESTIF(i + 1, j + 1);
    }
  }
  solv_gaus_elimination(k);
}

void solve_b3d(Kesp& k, int selector) {
  switch (k.ent.ISOLVER) {
    case 1:
      front_v3d_(k, selector);
      break;
    case 2:
      solv_lu_b3d_(k, selector);
      break;
    case 3:
      gmres_v3d_(k, selector);
      break;
    case 4:
      solv_cho_b3d_(k, selector);
      break;
    case 5:
      solv_ldl_v3d_(k, selector);
      break;
    case 10:
      solv_gaus_(k, selector);
      break;
    default:
      break;
  }
}

}  // namespace kesp
