// Dynamic equivalent forces of the 3D solid family.
#include "solid3d/dynamic_forces.hpp"

#include <cmath>
#include <cstdint>

#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "solid3d/element_stiffness.hpp"

namespace kesp {

// Scales a whole element matrix by 1.0e-29 (single precision) times its largest entry.
void fade_inactive_matrix_v3d(FArray<double, 2>& a) {
  // The largest entry must be found before any scaling, because the second loop overwrites the
  // matrix. With a largest entry of 2e6, that entry itself becomes about 4e-17. An empty matrix
  // passes through untouched.
  double largest = a.size() > 0 ? a.data()[0] : 0.0;
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a.data()[i] > largest) largest = a.data()[i];
  }
  const double factor = 1.0000000031710769e-29 * largest;
  for (std::size_t i = 0; i < a.size(); ++i) a.data()[i] *= factor;
}

// The preamble of both routines for element ielem: its matrices, faded when its phase is
// inactive, and its displacements, velocities and accelerations in EDISP.
void form_dynamic_element_v3d(Kesp& k, int ielem, std::int64_t& kgaus, std::int64_t& kgsum) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.IELEM = ielem;
  base5o_v3d_(k, ielem);
  // The point counters travel through the caller's variables: they are put back after the
  // unpacking, rigiv3d_ advances KGAUS by one per point, and the new values are returned below.
  // With 2 x 2 x 2 points the second element therefore starts from 8.
  e.KGAUS = kgaus;
  e.KGSUM = kgsum;
  const double t0 = k.clock.read();
  // Flag 2 keeps stiffness, damping and mass apart. With flag 1 mass and damping would already be
  // folded into ESTIF.
  rigiv3d_(k, ielem, 2);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  kgaus = e.KGAUS;
  kgsum = e.KGSUM;
  if (m.ACTIV(m.FELEM(ielem)) != 1) {
    fade_inactive_matrix_v3d(m.ESTIF);
    fade_inactive_matrix_v3d(m.EDAMP);
    fade_inactive_matrix_v3d(m.EMASA);
  }
  for (int n = 1; n <= e.NNODE; ++n) {
    // A node number may carry a sign, so its absolute value is used as the index. With three dofs
    // per node, dof 1 of node 2 goes to row 4 of EDISP.
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    for (int d = 1; d <= e.NDOFN; ++d) {
      for (int c = 1; c <= 3; ++c) m.EDISP(e.NDOFN * (n - 1) + d, c) = m.TDISP(e.NGLIBA - e.NGLIBL + d, c);
    }
  }
}

// Builds TLOAD - ELOAD(., 2) + M (a1 v + a2 a) - C (a3 v + a4 a), where v and a are the velocities
// and accelerations in TDISP. These are the parts of the Newmark formulas that do not depend on
// the new displacement, moved to the right-hand side.
void eqfor0_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::int64_t kgaus = 0, kgsum = 0;
  const double beta = e.VNEWB, gamma = e.VNEWG, dt = e.DTIME;
  // With beta 0.25, gamma 0.5 and a step of 0.1: a1 = 40, a2 = 1, a3 = -1 and a4 = 0. Beta and the
  // step must not be zero.
  const double a1 = 1.0 / (beta * dt), a2 = 1.0 / (2.0 * beta) - 1.0;
  const double a3 = 1.0 - gamma / beta, a4 = dt * (1.0 - gamma / (2.0 * beta));
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    form_dynamic_element_v3d(k, el, kgaus, kgsum);
    const int nevab = e.NEVAB;
    for (int i = 1; i <= nevab; ++i) m.ELOAD(i, 1) = m.TLOAD(i) - m.ELOAD(i, 2);
    if (e.IINTE == 1 && e.NTYPE < 7) {
      for (int j = 1; j <= nevab; ++j) {
        const double v = m.EDISP(j, 2), a = m.EDISP(j, 3);
        const double inertia = a1 * v + a2 * a, viscous = a3 * v + a4 * a;
        for (int i = 1; i <= nevab; ++i) {
          m.ELOAD(i, 1) += m.EMASA(i, j) * inertia;
          if (damping) m.ELOAD(i, 1) -= m.EDAMP(i, j) * viscous;
        }
      }
    }
    // Writes the new ELOAD back to the element store; the next element's unpacking reuses the same
    // working arrays.
    base5i_v3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

void eqfor1_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::int64_t kgaus = 0, kgsum = 0;
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    form_dynamic_element_v3d(k, el, kgaus, kgsum);
    const int nevab = e.NEVAB;
    const bool newmark = e.IINTE == 1 && e.NTYPE < 7;
    // Newmark adds inertia, plus damping if a Rayleigh factor is set; any other integration adds
    // the damping force alone, whatever those factors are. With IINTE 1 and NTYPE 7 or more
    // nothing is added, but the element is still stored.
    if (newmark || e.IINTE != 1) {
      for (int i = 1; i <= nevab; ++i) {
        double inertia = 0.0, viscous = 0.0;
        for (int j = 1; j <= nevab; ++j) {
          inertia += m.EMASA(i, j) * m.EDISP(j, 3);
          viscous += m.EDAMP(i, j) * m.EDISP(j, 2);
        }
        if (!newmark) {
          m.ELOAD(i, 1) += viscous;
        } else if (damping) {
          m.ELOAD(i, 1) = m.ELOAD(i, 1) + inertia + viscous;
        } else {
          m.ELOAD(i, 1) += inertia;
        }
      }
    }
    base5i_v3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

}  // namespace kesp
