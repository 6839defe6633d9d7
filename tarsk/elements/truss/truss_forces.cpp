/*
 * Computes what truss bars contribute to the run: internal forces, reference lengths, released
 * dofs, renumbered nodes, lumped masses and the critical time increment. GAUSS2 has to fill the
 * reference length in STATE[0] first, since RESVP2 divides by it and LUMAS2 takes the bar's volume
 * from it. RESVP2 turns current length into stretch and strain, lets the stress update refresh
 * STATE, and spreads the resulting axial force over the end nodes. Section data is reloaded only
 * when the section position changes from one bar to the next.
 */
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/truss/truss_db.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

namespace {
// Vector from node 1 to node 2 of a bar and its length.
inline double bar_vector(int ndime, const double* coord, const ELE02_ELM& e, double* x) {
  // Node numbers start at 1 and each node takes ndime consecutive values; x must have room for
  // ndime entries.
  const double* a = coord + static_cast<std::ptrdiff_t>(e.LNODS[0] - 1) * ndime;
  const double* b = coord + static_cast<std::ptrdiff_t>(e.LNODS[1] - 1) * ndime;
  double l2 = 0.0;
  for (int i = 0; i < ndime; ++i) {
    x[i] = b[i] - a[i];
    l2 += x[i] * x[i];
  }
  return std::sqrt(l2);
}
}  // namespace

void RESVP2(int ndime, ELE02_SET& set, const MAT_DBA& db, Stre02Cache& cache, const double* coord,
            double* forces, int ldf, int& istop, C_INPUT& c, std::ostream& log) {
  int isec_prev = -1;
  const SECT_RECORD* sec = nullptr;
  bool newsec = true;
  int stype = 2;
  double x[3];
  for (ELE02_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = &db.section_at(e.ISEC);
      stype = sec->IPROP(1);
      // Tells the stress update to reload its cached constants; the update clears the flag, so
      // following bars of the same section reuse them.
      newsec = true;
    }
    const double len = bar_vector(ndime, coord, e, x);
    const double l0 = e.STATE[0];
    // The negated tests also catch NaN. Skipping the bar avoids dividing by l0 or len, and it then
    // adds no force.
    if (!(len > 0.0) || !(l0 > 0.0)) {
      log << " TRUSS element " << e.NUMEL << ": null length, strain cannot be evaluated\n";
      istop = 1;
      continue;
    }
    const double lambda = len / l0;
    const double eps = STRA02(stype, lambda);
    if (!STRE02(cache, *sec, eps, e.STATE.data(), newsec, lambda, c)) {
      log << " TRUSS element " << e.NUMEL << ": no convergence in the stress update\n";
      // A failed update only raises the flag; the force held in STATE is still assembled and the
      // loop goes on.
      istop = 1;
    }
    // Multiplying by x gives the force along the bar. With x = (3, 4), len = 5 and N = 10, fac is
    // 2, so node 2 gets (6, 8) and node 1 gets (-6, -8).
    const double fac = e.STATE[3] / len;  // N / (L0 * lambda)
    double* f1 = forces + static_cast<std::ptrdiff_t>(e.LNODS[0] - 1) * ldf;
    double* f2 = forces + static_cast<std::ptrdiff_t>(e.LNODS[1] - 1) * ldf;
    for (int i = 0; i < ndime; ++i) {
      const double f = fac * x[i];
      f2[i] += f;
      f1[i] -= f;
    }
  }
}

void GAUSS2(int ndime, ELE02_SET& set, const double* coord0, int& ierr, std::ostream& listing) {
  double x[3];
  for (ELE02_ELM& e : set.elems) {
    const double len = bar_vector(ndime, coord0, e, x);
    // Only a length still at zero is filled, so values set earlier or read from a restart are kept
    // and repeated calls change nothing.
    if (e.STATE[0] == 0.0) {
      e.STATE[0] = len;
      if (len <= 0.0) {
        listing << " null length for truss element (1) " << fixfmt::I(5, e.NUMEL) << " jacobian = "
                << fixfmt::E(12, 4, e.STATE[0]) << '\n';
        ierr = 1;
        // Leaves at the first null length, so the bars after it have not been processed.
        return;
      }
    }
  }
}

void ACVDF2(int ndime, ELE02_SET& set, int* ifpre, int ldi) {
  // The smaller of the stored count and the real list size bounds the loop, which keeps the
  // indexing inside the list.
  const int n = std::min<int>(set.NELEM, static_cast<int>(set.elems.size()));
  for (int k = 0; k < n; ++k)
    for (int node : set.elems[static_cast<std::size_t>(k)].LNODS) {
      if (node < 1) continue;
      int* code = ifpre + static_cast<std::ptrdiff_t>(node - 1) * ldi;
      for (int i = 0; i < ndime; ++i) code[i] = 0;
    }
}

void UPDLO2(ELE02_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode) {
  // Each node goes from old internal number to label to new number: node 3 with oldlab[2] = 105
  // becomes chnode(105). Numbers outside oldlab are left as they are.
  const int n = std::min<int>(set.NELEM, static_cast<int>(set.elems.size()));
  for (int k = 0; k < n; ++k)
    for (int& node : set.elems[static_cast<std::size_t>(k)].LNODS)
      if (node >= 1 && node <= static_cast<int>(oldlab.size()))
        node = chnode(oldlab[static_cast<std::size_t>(node - 1)]);
}

void LUMAS2(int ndime, const ELE02_SET& set, const MAT_DBA& db, double* emass, int ldm, int iwrit,
            double& totmas, std::ostream& listing) {
  int isec_prev = -1;
  double rho = 0.0, area = 0.0;
  double total = 0.0;
  for (const ELE02_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const SECT_RECORD& s = db.section_at(e.ISEC);
      rho = s.MAT->PROPE(5);
      area = s.RPROP(1);
    }
    // Uses the reference length, so the mass does not change as the bar stretches. With rho = 8,
    // area = 0.5 and L0 = 2, each end gets 4 and the total grows by 8.
    const double m = rho * area * e.STATE[0] / 2.0;
    for (int node : e.LNODS) {
      double* em = emass + static_cast<std::ptrdiff_t>(node - 1) * ldm;
      for (int i = 0; i < ndime; ++i) em[i] += m;
    }
    total += 2.0 * m;
  }
  if (iwrit == 1) listing << "\n\n  total mass for TRUSS element :" << fixfmt::E(15, 7, total) << '\n';
  totmas += total;
}

int DELTC2(int ndime, const ELE02_SET& set, const MAT_DBA& db, double& dtmin, const double* coord,
           double mscale) {
  int isec_prev = -1;
  double rho = 0.0, young = 0.0;
  double x[3];
  for (const ELE02_ELM& e : set.elems) {
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      const MAT_RECORD& m = *db.section_at(e.ISEC).MAT;
      young = m.PROPE(1);
      rho = m.PROPE(5);
    }
    const double len = bar_vector(ndime, coord, e, x);
    const double dt = len * std::sqrt(mscale * rho / young);
    // Gives the position in the list, not the label. Earlier bars may already have lowered dtmin
    // by then.
    if (!(dt > 0.0)) return static_cast<int>(&e - set.elems.data());
    if (dt < dtmin) dtmin = dt;
  }
  return -1;
}

}  // namespace tarsk
