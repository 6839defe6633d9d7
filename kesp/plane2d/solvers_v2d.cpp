// The solvers of a 2D run over the 2D element access.
#include "plane2d/solvers_v2d.hpp"

#include "elements/solid_access.hpp"
#include "frame/kesp.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "solvers/arc_length.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gmres.hpp"

namespace kesp {

void form_element_matrices_v2d(Kesp& k, int el) {
  // The mass moves the point count, which the stiffness counts on from where it stood. An
  // element without matrices (a beam, a bar, the thermal kind) gets no mass, so that its stop
  // is the stiffness's.
  const int type = static_cast<int>(k.mat.VBAS5(k.ent.IB5[8] + 2, el));
  if ((type >= 3 && type <= 5) || type >= 30) {
    const auto kgaus = k.ent.KGAUS;
    masmat_v2d_(k, el);
    k.ent.KGAUS = kgaus;
  }
  rigi_v2d_(k, el, 1);
  k.ent.IELEM = el;
  fade_inactive_element(k, el);
}

void front_v2d_(Kesp& k, int selector) { front_v3d_(k, selector); }

void solv_lu_v2d_(Kesp& k, int selector) { solv_lu_v3d_(k, selector); }

void gmres_v2d_(Kesp& k, int selector) { gmres_v3d_(k, selector); }

void solv_cho_v2d_(Kesp& k, int selector) { solv_cho_v3d_(k, selector); }

void solv_ldl_v2d_(Kesp& k, int selector) { solv_ldl_v3d_(k, selector); }

void kglob_v2d_(Kesp& k, int selector) { kglob_v3d_(k, selector); }

void ensamb_v2d_(Kesp& k, int ielem, int selector, int kind) { ensamb_v3d_(k, ielem, selector, kind); }

void ax_v2d_(Kesp& k, const double* x, int n, double* y, const double* b, int mode) { ax_(k, x, n, y, b, mode); }

void arcle_v2d_(Kesp& k) { arcle_v3d_(k); }

}  // namespace kesp
