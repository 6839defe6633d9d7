#pragma once
// Closing an iteration, shared by the element families: the reaction sums, the norms and ratio of
// the convergence test, the element residuals, the iteration block and the check of a point's
// results. The 3D family's entries are in solid3d/convergence.hpp.

#include <cmath>
#include <cstdlib>

#include "frame/kesp.hpp"

namespace kesp {

// Stops the run (status 1) when one of the `words` values of a point's state record is not a
// finite number, naming the element and the point: a state that overflowed is no result.
// twod: the 2D family's error stop.
void check_finite_point(Kesp& k, const double* record, int words, int element, int point, bool twod);
// The reactions of an iteration: FIXED(g) sums, over the elements, the internal less the total
// forces of each restrained equation g. UNPACK and EACH_DOF as for force_norms below.
template <class Unpack, class EachDof>
void sum_reactions(Kesp& k, const Unpack& unpack, const EachDof& each_dof) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int g = 1; g <= e.NTOTV; ++g) m.FIXED(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    unpack(el);
    each_dof([&m](int p, int g) {
      if (m.IFFIX(g, 1) > 0) m.FIXED(g) += m.ELOAD(p, 1) - m.TLOAD(p);
    });
  }
}

// Norms of the total (TLOAD) and out-of-balance forces of an iteration.
struct ForceNorms {
  double total = 0.0, residual = 0.0;
};

// The part of the convergence test every family shares: the internal (ELOAD(., 1)) and total
// (TLOAD) element forces summed per equation into STFOR and TOFOR, the norms of the total and
// out-of-balance forces, and REMAX the largest out-of-balance force (a NaN one shows). UNPACK(el)
// makes element el current; EACH_DOF(visit) calls visit(element dof, equation) for it.
template <class Unpack, class EachDof>
ForceNorms force_norms(Kesp& k, const Unpack& unpack, const EachDof& each_dof) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.REMAX = 0.0;
  for (int g = 1; g <= e.NTOTV; ++g) m.STFOR(g) = m.TOFOR(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    unpack(el);
    each_dof([&m](int p, int g) {
      m.STFOR(g) += m.ELOAD(p, 1);
      m.TOFOR(g) += m.TLOAD(p);
    });
  }
  ForceNorms n;
  for (int j = 1; j <= e.NTOTV; ++j) {
    const double r = m.TOFOR(j) - m.STFOR(j);
    n.total += m.TOFOR(j) * m.TOFOR(j);
    n.residual += r * r;
    if (!(std::abs(r) <= e.REMAX)) e.REMAX = std::abs(r);
  }
  n.total = std::sqrt(n.total);
  n.residual = std::sqrt(n.residual);
  return n;
}

// Forces not above TOLER: the norms of the last correction (ASDIS) and of the displacements
// take their place, REMAX the largest correction.
void correction_norms(Kesp& k, ForceNorms& n);

// Each element's residual forces into ELOAD(., 1) = TLOAD - ELOAD(., 1), stored back. UNPACK(el)
// and PACK(el) read and write element el.
template <class Unpack, class Pack>
void store_element_residuals(Kesp& k, const Unpack& unpack, const Pack& pack) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int el = 1; el <= e.NELEM; ++el) {
    unpack(el);
    for (int i = 1; i <= e.NEVAB; ++i) m.ELOAD(i, 1) = m.TLOAD(i) - m.ELOAD(i, 1);
    pack(el);
  }
}

// RATIO = 100 x residual / total; a total that overflowed or became NaN gives a ratio that is not
// finite. Total forces not above 1.0e-12 (in single precision) give that value as the ratio:
// returns true then, the caller writing its warning.
bool force_ratio(Kesp& k, const ForceNorms& n);

// NCHEK of the iteration from RATIO: 1 above TOLER, 999 when it rose after the first iteration
// (a ratio that is not finite never passes); keeps PVALU and the smallest ratio (VALRA, NROIT).
void convergence_code(Kesp& k);

// The iteration block (separator, iteration, code and ratio, largest out-of-balance force) on unit.
void write_iteration_block_v3d(Kesp& k, int unit, int iter, int nchek, double ratio, double remax);

}  // namespace kesp
