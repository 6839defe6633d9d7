// Banded LDLt solver and the global assembly over the element access.
#include "solvers/band_ldlt.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "solvers/band_factor.hpp"
#include "solvers/pivot_report.hpp"

namespace kesp {

// Finds the dof by searching IPERM in reverse, node by node, for the 1-based equation number. If
// no dof carries that equation, node and dof stay 0.
void stop_band_pivot(Kesp& k, int equation, int b) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& a = k.access;
  // The node and dof whose equation this is.
  int node = 0, dof = 0, count = 0;
  for (int p = 1; p <= e.NPOIN && node == 0; ++p) {
    int last = 0;
    a.node_record(k, p, count, last);
    // A node's dofs are the last `count` numbers ending at `last`: with last = 12 and count = 3
    // they are 10 to 12, and g = 11 is dof 2.
    for (int g = last - count + 1; g <= last; ++g) {
      if (g >= 1 && g <= static_cast<int>(m.IPERM.extent(1)) && m.IPERM(g) == equation) {
        node = p;
        dof = g - (last - count);
        break;
      }
    }
  }
  const std::string where = pivot_place(k, node, dof, count);
  const bool first = e.IITER <= 1;
  k.units.at(2).out() << pivot_line(k, equation, where) << '\n';
  stop_element_family(k, "  >>>> MATRIZ DEFINIDA NEGATIVA O PIVOT NULO ",
                      "*** " + where + (first ? " SIN RIGIDEZ: FALTAN FIJACIONES?"
                                              : ", ITER. " + std::to_string(e.IITER) + ": INCREMENTO MENOR? VER con"),
                      equation, b);
}

// With NTBANDA = 5 a row takes 9 reals for ISOLVER 2, 1 for ISOLVER 3 and 5 otherwise. Assembly
// and clearing both step by this value, so they must agree on it.
int band_row_stride_v3d(const ENTEROS& e) {
  if (e.ISOLVER == 2) return 2 * e.NTBANDA - 1;
  if (e.ISOLVER == 3) return 1;
  return e.NTBANDA;
}

void size_band_store_v3d(Kesp& k, int width) {
  const std::size_t rows = static_cast<std::size_t>(k.ent.I_DOF > 0 ? k.ent.I_DOF : 0);
  const std::size_t n = rows * static_cast<std::size_t>(width > 0 ? width : 0);
  MATRICES& m = k.mat;
  // An early return leaves band_zero as it was, so a reused store is still cleared by the caller.
  if (m.STIFFG.size() >= n) return;
  // A larger band is taken fresh (its contents are cleared before every assembly anyway), so
  // that its pages are first written by the assembly itself.
  ZeroPageVector<double>().swap(m.STIFFG);
  grow_or_stop(k, m.STIFFG, n, "STIFFG");
  m.band_zero = true;
}

void kglob_v3d_(Kesp& k, int selector) { assemble_global_v3d(k, selector, 2); }

void assemble_global_v3d(Kesp& k, int selector, int kind) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int stride = band_row_stride_v3d(e);
  // ensamb_v3d_ repeats this condition; the two must match, or terms would be added to a band that
  // was not cleared.
  const bool reform = e.KRESL < 2 || e.ICOUP == 2;
  double t0 = k.clock.read();
  for (int i = 1; i <= e.NTOTV; ++i) {
    m.ELOADG(i) = 0.0;
    if (selector == 1) {
      m.ASDIS(i) = 0.0;
    } else {
      m.DISPM(i, 1) = 0.0;
    }
  }
  if (reform) {
    // Sizing comes before the test of band_zero because a fresh store sets that flag and makes the
    // fill unnecessary.
    size_band_store_v3d(k, stride);
    if (!m.band_zero) {
      std::fill(m.STIFFG.begin(), m.STIFFG.begin() + static_cast<std::ptrdiff_t>(e.I_DOF > 0 ? e.I_DOF : 0) * stride,
                0.0);
    }
    // The elements are about to write into the band, so the next re-forming has to clear it.
    m.band_zero = false;
  }
  double t1 = k.clock.read();
  e.TOCPU += t1 - t0;
  e.CPUID += t1 - t0;
  e.KGAUS = 0;
  e.KGSUM = 0;
  const ElementAccess& a = k.access;
  const int nelem = a.elements(k);
  // The loop counter is the shared e.IELEM itself, which therefore names the current element
  // during the calls and ends at nelem + 1.
  for (e.IELEM = 1; e.IELEM <= nelem; ++e.IELEM) {
    const int el = e.IELEM;
    a.form(k, el);
    ensamb_v3d_(k, el, selector, kind);
  }
  t0 = k.clock.read();
  e.TOCPU += t0 - t1;
  e.CPUID += t0 - t1;
}

void ensamb_v3d_(Kesp& k, int /*ielem*/, int selector, int kind) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Global dof and equation of every element dof, read once per element.
  int gdof[kMaxElementDofs], geq[kMaxElementDofs];
  const int nevab = k.access.dofs(k, gdof);
  for (int c = 0; c < nevab; ++c) geq[c] = m.IPERM(gdof[c]);
  const FArray<double, 1>& prescribed = selector == 1 ? m.FIXED : m.FIXWO;
  const FArray<double, 2>& load = selector == 1 ? m.ELOAD : m.RLOAD;
  const bool reform = e.KRESL < 2 || e.ICOUP == 2;
  const int b = e.NTBANDA, nbanda = e.NBANDA;
  const std::ptrdiff_t stride = band_row_stride_v3d(e);
  // Slots taken: the diagonal only (kind 1), the lower half (the symmetric solvers), or all.
  const int last = kind == 1 ? b : (e.ISOLVER < 4 ? std::numeric_limits<int>::max() : b);
  double pre[kMaxElementDofs];  // prescribed value of every element dof without an equation
  for (int c = 0; c < nevab; ++c) pre[c] = geq[c] == 0 ? prescribed(gdof[c]) : 0.0;
  double* band = m.STIFFG.data();
  double* eloadg = m.ELOADG.data();
  const double* estif = m.ESTIF.data();
  const std::ptrdiff_t ld = static_cast<std::ptrdiff_t>(m.ESTIF.extent(1));
  for (int r = 0; r < nevab; ++r) {
    const int ieq = geq[r];
    // A prescribed dof has no row; its effect reaches the other rows through the column branch
    // below.
    if (ieq <= 0) continue;
    const int ig = gdof[r];
    const bool whole = ig <= nbanda;  // every dof of the element lies within the band of ig
    const double* er = estif + r;     // ESTIF(r + 1, c + 1) at er[ld c]
    double f = eloadg[ieq - 1] + load(r + 1, 1);
    double* row = band + static_cast<std::ptrdiff_t>(ieq - 1) * stride;
    for (int c = 0; c < nevab; ++c) {
      const double a = er[ld * c];
      const int jeq = geq[c];
      // A known value moves to the right-hand side: a = 200 with a prescribed 0.01 takes 2 off f.
      // This comes before the reform test, since the load needs it even when the band is kept.
      if (jeq == 0) {
        f -= a * pre[c];
        continue;
      }
      // This test compares dof numbers, not equations: with ig = 50 and nbanda = 20, columns up to
      // dof 30 are skipped.
      if (!reform || !(whole || gdof[c] > ig - nbanda)) continue;
      // Position counted from 1: ieq = 10, jeq = 8 and b = 5 give pos = 3, stored in row[2]; the
      // diagonal has pos = b.
      const int pos = jeq - ieq + b;
      if (pos > last || (kind == 1 && pos != b)) continue;
      row[kind == 1 ? 0 : pos - 1] += a;
    }
    eloadg[ieq - 1] = f;
  }
}

void factor_band_ldlt(Kesp& k, double* band, int n, int b) { factor_band_blocked(k, band, n, b, BandFactor::Ldlt); }

// On entry x holds the right-hand side, on return the solution. The divisions rely on the nonzero
// pivots that the factorisation enforces.
void solve_band_ldlt(const double* band, int n, int b, double* x) {
  for (int r = 1; r <= n; ++r) {
    const int lo = std::max(1, r - b + 1);
    const double* row = band + static_cast<std::ptrdiff_t>(r - 1) * b;
    // For r = 3 and b = 2, lo is 2 and the offset is 0, so the single stored L(3, 2) multiplies
    // x[1], which is already final.
    x[r - 1] -= band_dot(row + (lo - r + b - 1), x + (lo - 1), r - lo);
  }
  for (int r = 1; r <= n; ++r) x[r - 1] /= band[static_cast<std::ptrdiff_t>(r - 1) * b + b - 1];
  // Row r of L is column r of its transpose, so each finished x[r - 1] is subtracted from the
  // earlier unknowns, and the band is still read along contiguous rows.
  for (int r = n; r >= 1; --r) {
    const int lo = std::max(1, r - b + 1);
    const double* row = band + static_cast<std::ptrdiff_t>(r - 1) * b;
    const double xr = x[r - 1];
    for (int j = lo; j < r; ++j) x[j - 1] -= row[j - r + b - 1] * xr;
  }
}

void scatter_solution_v3d(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& a = k.access;
  for (int p = 1; p <= e.NPOIN; ++p) {
    int count = 0, last = 0;
    a.node_record(k, p, count, last);
    for (int g = last - count + 1; g <= last; ++g) {
      // Equation 0 marks a dof without an unknown: it takes the prescribed value alone, and
      // ELOADG, numbered from 1, is not read.
      const int q = m.IPERM(g);
      if (selector == 1) {
        m.ASDIS(g) = m.FIXED(g) + (q == 0 ? 0.0 : m.ELOADG(q));
      } else {
        m.DISPM(g, 1) = m.FIXWO(g) + (q == 0 ? 0.0 : m.ELOADG(q));
      }
    }
  }
}

void solv_ldl_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  kglob_v3d_(k, selector);
  const int n = e.I_DOF, b = e.NTBANDA;
  // The clock is read after the assembly, which has already added its own time to the totals.
  double t0 = k.clock.read();
  // When this is skipped, STIFFG still holds L and D from an earlier call, and the assembly has
  // left them untouched.
  if ((e.KRESL < 2 || e.ICOUP == 2) && n > 0) factor_band_ldlt(k, m.STIFFG.data(), n, b);
  if (n > 0) solve_band_ldlt(m.STIFFG.data(), n, b, m.ELOADG.data());
  // Runs even with n = 0, so that prescribed values still reach the result; it must follow the
  // solve, which turns ELOADG from loads into the solution.
  scatter_solution_v3d(k, selector);
  const double t1 = k.clock.read();
  e.TOCPU += t1 - t0;
  e.CPUID += t1 - t0;
}

}  // namespace kesp
