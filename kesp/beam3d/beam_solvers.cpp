// The solvers of a beam run.
#include "beam3d/beam_solvers.hpp"

#include "beam3d/beam_calls.hpp"
#include "beam3d/beam_store.hpp"
#include "shell/error_stops.hpp"
#include "beam3d/beam_setup.hpp"
#include "shell/kesp.hpp"
#include "solvers/gauss_elimination.hpp"

namespace kesp {

void solv_gaus_(Kesp& k, int /*selector*/) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const BeamCalls& c = k.compb3d.calls;
  // A node without dofs leaves an empty row in the system: the zero pivot it gives.
  if (e.NTOTV != e.NPOIN * e.MDOFN) stop_with_console_line(k, "     INCORRECT PIVOT", false);
  m.MATRIK.fill(0.0);
  m.ASLOD.fill(0.0);
  int edof[36], gdof[36];
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    call_b3d(k, c.rigib3d_, "rigib3d_", el, 1);
    int n = 0;
    for_each_element_dof_b3d(k, [&](int i, int g) {
      if (n == 36) return;
      edof[n] = i;
      gdof[n++] = g;
      m.ASLOD(g) += m.ELOAD(i, 1);
    });
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) m.MATRIK(gdof[i], gdof[j]) += m.ESTIF(edof[i], edof[j]);
    }
  }
  solv_gaus_elimination(k);
}

// Until the solvers take the beam elements, the search is not available.
void setcon_b3d(Kesp& k) { stop_unbound_b3d(k, "setcon_b3d"); }

void solve_b3d(Kesp& k, int selector) {
  switch (k.ent.ISOLVER) {
    case 10:
      solv_gaus_(k, selector);
      break;
    default:
      stop_unbound_b3d(k, "solve_b3d");
  }
}

}  // namespace kesp
