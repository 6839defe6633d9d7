// Frontal solver over the element access.
#include "solvers/frontal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "solvers/band_ldlt.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp {

namespace {

// Marks the last appearance of every node in element order by a negative entry (all entries
// made positive first).
void mark_last_appearances(Kesp& k) {
  const ENTEROS& e = k.ent;
  const ElementAccess& a = k.access;
  const int nelem = a.elements(k);
  // The slot is kept as well as the element, so a node listed twice in one element gets a single
  // negative entry.
  std::vector<int> last_element(static_cast<std::size_t>(e.NPOIN) + 1, 0), last_slot(last_element);
  int node[kMaxElementNodes];
  for (int el = 1; el <= nelem; ++el) {
    a.unpack(k, el);
    const int nnode = a.nodes(k, node);
    for (int s = 1; s <= nnode; ++s) {
      const int p = std::abs(node[s - 1]);
      // Taking the magnitude clears marks left by an earlier call, which could otherwise eliminate
      // a dof too early.
      a.set_node(k, s, p);
      if (p < 1 || p > e.NPOIN) continue;
      last_element[static_cast<std::size_t>(p)] = el;
      last_slot[static_cast<std::size_t>(p)] = s;
    }
    a.pack(k, el);
  }
  // A second pass is needed because the last element of a node is known only after all elements
  // have been read.
  for (int el = 1; el <= nelem; ++el) {
    a.unpack(k, el);
    const int nnode = a.nodes(k, node);
    bool changed = false;
    for (int s = 1; s <= nnode; ++s) {
      const int p = node[s - 1];
      if (p >= 1 && p <= e.NPOIN && last_element[static_cast<std::size_t>(p)] == el &&
          last_slot[static_cast<std::size_t>(p)] == s) {
        a.set_node(k, s, -p);
        changed = true;
      }
    }
    if (changed) a.pack(k, el);
  }
}

[[noreturn]] void stop_zero_pivot(Kesp& k, int dof, double pivot) {
  veldran::write_edit(k.units.at(2).out(), "'0', 3X, 'PIVOTE CERO O NEGATIVO ENCONTRADO PARA LA VARIABLE. ', I4, "
                                           "' DE VALOR ', E17.6",
                      dof, pivot);
  stop_element_family(k, "PIVOTE CERO O NEGATIVO ENCONTRADO",
                      "*** VARIABLE " + std::to_string(dof) + " SIN RIGIDEZ: FALTAN FIJACIONES?",
                      dof, pivot);
}

}  // namespace

// The forward pass goes through the elements: it adds each one to the front, then eliminates the
// dofs whose node appears there for the last time, saving each equation with its front position
// and dof. The backward pass recovers the values from those saved equations. When not re-forming,
// the forward pass replays the stored destinations and reduces only the loads.
void front_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  FrontalStores& f = m.FRONT;
  const bool reform = e.KRESL < 2;
  const bool symmetric = e.ISIME == 0;
  const int nf = e.NFRON > 0 ? e.NFRON : 1;
  const std::size_t nfs = static_cast<std::size_t>(nf);
  const int mevab = e.MEVAB;
  // The marks are written into the element records, so marking at the first iteration of the first
  // increment serves the later solves.
  if (e.IINCS <= 1 && e.IITER <= 1 && selector == 1) mark_last_appearances(k);
  // dest_kfron gets one entry per element in a re-forming solve; a shorter one means there are no
  // saved equations to reuse.
  if (!reform && f.dest_kfron.size() < static_cast<std::size_t>(k.access.elements(k))) {
    stop_element_family(k, "  >>>> RESOLUCION SIN FACTORIZACION PREVIA EN EL SOLVER FRONTAL", "", e.KRESL, 0.0);
  }
  // The symmetric front keeps one triangle: a width of 4 takes 10 entries instead of 16.
  grow_or_stop(k, f.GSTIF, symmetric ? nfs * (nfs + 1) / 2 : nfs * nfs, "GSTIF");
  grow_or_stop(k, f.GLOAD, nfs, "GLOAD");
  grow_or_stop(k, f.VECRV, nfs, "VECRV");
  grow_or_stop(k, f.NACVA, nfs, "NACVA");
  grow_or_stop(k, f.LOCEL, static_cast<std::size_t>(mevab), "LOCEL");
  grow_or_stop(k, f.NDEST, static_cast<std::size_t>(mevab), "NDEST");
  std::fill(f.GSTIF.begin(), f.GSTIF.end(), 0.0);
  std::fill(f.GLOAD.begin(), f.GLOAD.end(), 0.0);
  std::fill(f.VECRV.begin(), f.VECRV.end(), 0.0);
  // A zero in NACVA marks a free front position; otherwise it holds the dof occupying it.
  std::fill(f.NACVA.begin(), f.NACVA.end(), 0);
  if (reform) {
    const std::size_t ne = static_cast<std::size_t>(k.access.elements(k));
    grow_or_stop(k, f.dest_locel, ne * static_cast<std::size_t>(mevab), "LOCEL");
    grow_or_stop(k, f.dest_ndest, ne * static_cast<std::size_t>(mevab), "NDEST");
    grow_or_stop(k, f.dest_nacva, ne * nfs, "NACVA");
    grow_or_stop(k, f.dest_kfron, ne, "KFRON");
    // At most every dof is eliminated once.
    const std::size_t neq = static_cast<std::size_t>(e.NTOTV > 0 ? e.NTOTV : 1);
    grow_or_stop(k, f.equat, neq * nfs, "EQUAT");
    if (!symmetric) grow_or_stop(k, f.eqcol, neq * nfs, "EQCOL");
    grow_or_stop(k, f.npivo, neq, "NPIVO");
    grow_or_stop(k, f.namev, neq, "NAMEV");
    // One entry more than the dofs, because it is indexed directly by dof number from 1.
    grow_or_stop(k, f.diagonal, neq + 1, "DIAGONAL");
    std::fill(f.diagonal.begin(), f.diagonal.end(), 0.0);
  }
  grow_or_stop(k, f.eqrhs, static_cast<std::size_t>(e.NTOTV > 0 ? e.NTOTV : 1), "EQRHS");
  // Held by reference because the back substitution writes the reactions into the same array.
  FArray<double, 1>& prescribed = selector == 1 ? m.FIXED : m.FIXWO;
  double* gstif = f.GSTIF.data();
  double* gload = f.GLOAD.data();
  int* nacva = f.NACVA.data();
  int* locel = f.LOCEL.data();
  int* ndest = f.NDEST.data();
  // Front matrix entry (i, j), positions from 1.
  auto entry = [gstif, nf, symmetric](int i, int j) -> double& {
    if (symmetric) {
      const int lo = std::min(i, j), hi = std::max(i, j);
      // Packed by columns of the upper triangle: (2, 3) and (3, 2) both give 3 * 2 / 2 + 1 =
      // offset 4.
      return gstif[static_cast<std::size_t>(hi) * (hi - 1) / 2 + (lo - 1)];
    }
    return gstif[static_cast<std::size_t>(i - 1) * nf + (j - 1)];
  };
  int count = 0;
  int kfron = 0;
  e.KGAUS = 0;
  e.KGSUM = 0;
  double t0 = k.clock.read();
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  int node[kMaxElementNodes], gdof[kMaxElementDofs];
  for (e.IELEM = 1; e.IELEM <= nelem; ++e.IELEM) {
    const int el = e.IELEM;
    const std::size_t er = static_cast<std::size_t>(el - 1);
    if (reform) {
      access.form(k, el);
    } else {
      access.unpack(k, el);
    }
    const int nevab = e.NEVAB;
    if (reform) {
      // Signed dof of every element dof: negative at the last appearance of its node.
      const int nnode = access.nodes(k, node);
      const int ndof = access.dofs(k, gdof);
      const int per_node = nnode > 0 ? ndof / nnode : 0;
      // Dofs are grouped by node: with 8 nodes and 24 dofs per_node is 3, so d = 7 takes its sign
      // from node[2].
      for (int d = 0; d < ndof; ++d) locel[d] = node[d / per_node] < 0 ? -gdof[d] : gdof[d];
      for (int d = 0; d < nevab; ++d) {
        const int dof = std::abs(locel[d]);
        int at = 0;
        // The dof is looked for among the occupied positions before a free one is taken; otherwise
        // a dof shared with an earlier element would get two positions and its stiffness would be
        // split.
        for (int j = 1; j <= kfron && at == 0; ++j) {
          if (nacva[j - 1] == dof) at = j;
        }
        for (int j = 1; j <= nf && at == 0; ++j) {
          if (nacva[j - 1] == 0) {
            at = j;
            nacva[j - 1] = dof;
          }
        }
        if (at == 0) stop_element_family(k, "  >>>> FRENTE INSUFICIENTE EN EL SOLVER FRONTAL", "", dof, nf);
        ndest[d] = at;
        kfron = std::max(kfron, at);
      }
      std::copy(locel, locel + nevab, f.dest_locel.begin() + static_cast<std::ptrdiff_t>(er * mevab));
      std::copy(ndest, ndest + nevab, f.dest_ndest.begin() + static_cast<std::ptrdiff_t>(er * mevab));
      // Saved after the new dofs have their places and before the eliminations free any, so a
      // resolution finds each dof at the position its stored equation uses.
      std::copy(nacva, nacva + nf, f.dest_nacva.begin() + static_cast<std::ptrdiff_t>(er * nfs));
      f.dest_kfron[er] = kfron;
    } else {
      std::copy_n(f.dest_locel.begin() + static_cast<std::ptrdiff_t>(er * mevab), nevab, locel);
      std::copy_n(f.dest_ndest.begin() + static_cast<std::ptrdiff_t>(er * mevab), nevab, ndest);
      std::copy_n(f.dest_nacva.begin() + static_cast<std::ptrdiff_t>(er * nfs), nf, nacva);
      kfron = f.dest_kfron[er];
    }
    for (int d = 0; d < nevab; ++d) gload[ndest[d] - 1] += selector == 1 ? m.ELOAD(d + 1, 1) : m.RLOAD(d + 1, 1);
    if (reform) {
      for (int a = 0; a < nevab; ++a) {
        for (int b = 0; b < nevab; ++b) {
          // In the packed front (i, j) and (j, i) are one cell; adding both halves of ESTIF would
          // double the off-diagonal terms.
          if (symmetric && b > a) continue;
          entry(ndest[a], ndest[b]) += m.ESTIF(a + 1, b + 1);
          // Sums the assembled diagonal by dof, untouched by the eliminations, as the measure for
          // the pivot test below.
          if (ndest[a] == ndest[b]) f.diagonal[static_cast<std::size_t>(std::abs(locel[a]))] += m.ESTIF(a + 1, b + 1);
        }
      }
    }
    for (int d = 0; d < nevab; ++d) {
      // Only a negative entry, the last appearance of its node, is eliminated; later elements add
      // nothing more to that equation.
      if (locel[d] >= 0) continue;
      const int dof = -locel[d];
      int p = 0;
      for (int j = 1; j <= kfron && p == 0; ++j) {
        if (nacva[j - 1] == dof) p = j;
      }
      if (p == 0) continue;
      const std::size_t n = static_cast<std::size_t>(count);
      double* equat = f.equat.data() + n * nfs;
      double* eqcol = symmetric ? nullptr : f.eqcol.data() + n * nfs;
      if (reform) {
        for (int j = 1; j <= nf; ++j) {
          equat[j - 1] = entry(p, j);
          // The row, and the column when unsymmetric, are cleared as they are copied out, so the
          // next dof given this position starts from zero.
          entry(p, j) = 0.0;
          if (!symmetric) {
            eqcol[j - 1] = entry(j, p);
            entry(j, p) = 0.0;
          }
        }
        f.npivo[n] = p;
        f.namev[n] = dof;
      }
      f.eqrhs[n] = gload[p - 1];
      gload[p - 1] = 0.0;
      ++count;
      // On a resolution this reads the pivot stored by the re-forming solve, which is why it is
      // put back after the updates.
      const double pivot = equat[p - 1];
      if (pivot == 0.0) stop_zero_pivot(k, dof, pivot);
      // A free dof whose pivot is its diagonal cancelled to round-off (a mechanism: a body
      // not held against a rigid motion) would take any value; that is a zero pivot too.
      if (reform && m.IFFIX(dof, 1) == 0 &&
          !(std::abs(pivot) > 1.0e-12 * std::abs(f.diagonal[static_cast<std::size_t>(dof)]))) {
        stop_zero_pivot(k, dof, pivot);
      }
      if (!symmetric) eqcol[p - 1] = 0.0;
      // With the pivot entry zeroed, the updates below leave position p alone: its multiplier is
      // zero and so is its term in every row.
      equat[p - 1] = 0.0;
      const double* w = symmetric ? equat : eqcol;
      if (m.IFFIX(dof, 1) == 0) {
        const double r = f.eqrhs[n];
        for (int j = 1; j <= kfron; ++j) {
          // With a pivot of 4, a coefficient of 2 and a right-hand side of 8, the multiplier is
          // 0.5 and the load at j drops by 4.
          const double mult = w[j - 1] * (1.0 / pivot);
          gload[j - 1] -= mult * r;
          if (!reform || mult == 0.0) continue;
          if (symmetric) {
            // Stopping at l = j updates each packed cell of column j once.
            for (int l = 1; l <= j; ++l) entry(l, j) -= mult * equat[l - 1];
          } else {
            for (int l = 1; l <= kfron; ++l) entry(j, l) -= mult * equat[l - 1];
          }
        }
      } else {
        // The value is already known, so its column times the value moves to the loads and the
        // front matrix needs no reduction.
        const double v = prescribed(dof);
        for (int j = 1; j <= kfron; ++j) gload[j - 1] -= w[j - 1] * v;
      }
      // The back substitution and later resolutions need the pivot in its place again.
      equat[p - 1] = pivot;
      if (!symmetric) eqcol[p - 1] = pivot;
      // The position becomes free for a later dof, and the loop after it shortens the active front
      // past trailing free positions.
      nacva[p - 1] = 0;
      while (kfron > 0 && nacva[kfron - 1] == 0) --kfron;
    }
  }
  e.INDRIG = 2;
  if (reform) f.equations = count;
  double* vecrv = f.VECRV.data();
  // An equation holds only its own dof and dofs eliminated later, so going backwards every needed
  // value is already in vecrv. Positions get reused, and writing vecrv at p replaces the value of
  // the later dof that sat there. Positions that were free at the elimination have zero
  // coefficients, so whatever vecrv holds there does not count.
  for (int n = count - 1; n >= 0; --n) {
    const std::size_t nn = static_cast<std::size_t>(n);
    const double* equat = f.equat.data() + nn * nfs;
    const int p = f.npivo[nn], dof = f.namev[nn];
    const double pivot = equat[p - 1];
    const bool free_dof = m.IFFIX(dof, 1) == 0;
    // The known value goes in before the sum so that the pivot term is included in the reaction.
    if (!free_dof) vecrv[p - 1] = prescribed(dof);
    double rhs = f.eqrhs[nn];
    for (int j = 1; j <= nf; ++j) {
      if (free_dof && j == p) continue;
      rhs -= vecrv[j - 1] * equat[j - 1];
    }
    if (free_dof) {
      vecrv[p - 1] = rhs / pivot;
    } else {
      // The reaction is stiffness times displacement less the load: with a stiffness of 4, a value
      // of 0.5 and a load of 1, rhs is -1 and the reaction 1. It replaces the prescribed value in
      // the array.
      prescribed(dof) = -rhs;
    }
    if (selector == 1) {
      m.ASDIS(dof) = vecrv[p - 1];
    } else {
      m.DISPM(dof, 1) = vecrv[p - 1];
    }
  }
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
}

}  // namespace kesp
