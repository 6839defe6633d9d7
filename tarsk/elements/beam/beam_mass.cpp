// Lumped masses, critical time increment, dof release and renumbering of the beam sets.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/beam/beam_io.hpp"
#include "materials/mat_db.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

// Loops over a set's elements to supply nodal masses and inertias, the time increment limit,
// released dof codes and renumbered connectivity. The routines share the 1-based node positions in
// LNODS, shifted by one where they address raw nodal arrays. LUMAS8 needs the Jacobians and local
// systems filled beforehand. It and DELTC8 reuse section data while consecutive elements have the
// same section.
void LUMAS8(int ndime, const ELE08_SET& set, const MAT_DBA& db, double* emass, int ldm, int iwrit, double& totmas,
            std::ostream& listing) {
  const int nnode = set.NNODE, ngaus = set.NGAUS, code = set.AXESCO;
  int isec_prev = -1;
  double rhoa = 0.0, rhoi2 = 0.0, rhoi3 = 0.0;
  double total = 0.0;
  for (const ELE08_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const List1<double>& sc = db.section_at(e.ISEC).RPROP;
      const double f = sc(15) / sc(16);
      rhoa = sc(1) * f;
      rhoi2 = sc(5) * f;
      rhoi3 = sc(6) * f;
    }
    const double j = e.JACOB[0];
    const double tj = rhoa * j * j / 2.0;
    // The bending inertias are never less than tj: with rhoa 2 and j 3, tj is 9, so an rhoi2 of 1
    // is raised to 9. The axial term js[0] is the sum of both.
    const double jc[3] = {0.0, tj >= rhoi2 ? tj : rhoi2, tj >= rhoi3 ? tj : rhoi3};
    const double js[3] = {jc[1] + jc[2], jc[1], jc[2]};
    double len = 0.0;
    double wk[3] = {0.0, 0.0, 0.0};
    for (int g = 0; g < ngaus; ++g) {
      const double dv = set.WEIGP[static_cast<std::size_t>(g)] * e.JACOB[static_cast<std::size_t>(g)];
      len += dv;
      // Each node's weight is its shape function integrated along the beam.
      for (int k = 0; k < nnode; ++k) wk[k] += dv * set.SHAPE[static_cast<std::size_t>(k + nnode * g)];
    }
    for (int k = 0; k < nnode; ++k) {
      double* em = emass + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(k)] - 1) * ldm;
      for (int i = 0; i < ndime; ++i) em[i] += rhoa * wk[k];
      if (code == 0) {
        for (int i = 0; i < 3; ++i) em[ndime + i] += js[i] * wk[k];
        continue;
      }
      const double* l = e.LOCSY.data() + 9 * (std::min(k + 1, code) - 1);
      for (int i = 0; i < 3; ++i) {
        double row = 0.0, diag = 0.0;
        for (int c = 0; c < 3; ++c) {
          // With L equal to the identity both row and diag come to js[i], as in the branch without
          // local systems.
          const double lic = l[i + 3 * c];
          diag += lic * lic * js[c];
          for (int q = 0; q < 3; ++q) row += lic * l[q + 3 * c] * js[c];
        }
        // The row sum of L diag(J) L^T can turn negative for a strongly oblique system of a
        // flat section; the diagonal entry keeps the inertia positive then.
        em[ndime + i] += (row > 0.0 ? row : diag) * wk[k];
      }
    }
    total += rhoa * len;
  }
  if (iwrit == 1) veldran::write_edit(listing, "/, /, '  Total mass for Beam element :', E15.7", total);
  totmas += total;
}

int DELTC8(const ELE08_SET& set, const MAT_DBA& db, double& dtmin, const double* coord, double mscale) {
  const int last = set.NNODE - 1;
  int isec_prev = -1;
  double a = 0.0;
  for (const ELE08_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const MAT_RECORD& m = *db.section_at(e.ISEC).MAT;
      a = std::sqrt(mscale * m.PROPE(5) / m.PROPE(1));
    }
    const double* x1 = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[0] - 1);
    const double* x2 = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(last)] - 1);
    const double dx = x2[0] - x1[0], dy = x2[1] - x1[1], dz = x2[2] - x1[2];
    double dt = a * std::sqrt(dx * dx + dy * dy + dz * dz);
    // A middle node shortens the increment by a factor of about 1.58: 1.0 becomes 0.63.
    if (set.NNODE == 3) dt /= std::sqrt(2.5);
    // Negated so that NaN is caught too; dtmin then keeps the value from the elements before this
    // one.
    if (!(dt > 0.0)) return static_cast<int>(&e - set.elems.data());
    if (dt < dtmin) dtmin = dt;
  }
  return -1;
}

void ACVDF8(const ELE08_SET& set, int* ifpre, int ldi, FArray<bool>& rotflg) {
  for (const ELE08_ELM& e : set.elems)
    for (int k = 0; k < set.NNODE; ++k) {
      const int node = e.LNODS[static_cast<std::size_t>(k)];
      if (node < 1) continue;
      // ifpre holds ldi codes per node, so ldi must be at least 6.
      int* code = ifpre + static_cast<std::ptrdiff_t>(node - 1) * ldi;
      for (int i = 0; i < 6; ++i) code[i] = 0;
      if (node <= static_cast<int>(rotflg.size())) rotflg(node) = true;
    }
}

void UPDLO8(ELE08_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode) {
  for (ELE08_ELM& e : set.elems)
    for (int k = 0; k < set.NNODE; ++k) {
      int& node = e.LNODS[static_cast<std::size_t>(k)];
      // oldlab turns the old position into a label and chnode turns that into the new position:
      // node 3 with oldlab[2] = 30 and chnode(30) = 7 becomes 7. Positions outside oldlab stay as
      // they are.
      if (node >= 1 && node <= static_cast<int>(oldlab.size())) node = chnode(oldlab[static_cast<std::size_t>(node - 1)]);
    }
}

}  // namespace tarsk
