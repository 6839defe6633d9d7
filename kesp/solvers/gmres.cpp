// Element-by-element GMRES solver over the element access.
#include "solvers/gmres.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "solvers/band_ldlt.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Adds the seconds since t0 to the run's computing time.
void charge(Kesp& k, double t0) {
  const double dt = k.clock.read() - t0;
  k.ent.TOCPU += dt;
  k.ent.CPUID += dt;
}

double norm2(const double* v, int n) { return std::sqrt(band_dot(v, v, n)); }

}  // namespace

// The assembly must come first: it supplies the right-hand side in ELOADG and the diagonal in
// STIFFG by which the solver scales.
void gmres_v3d_(Kesp& k, int selector) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  assemble_global_v3d(k, selector, 1);
  const double t0 = k.clock.read();
  solv_gmr_v3d_(k, e.I_DOF, m.ELOADG.data(), e.NITER, e.NKRYLO);
  // The scatter reads the solution from ELOADG.
  for (int i = 1; i <= e.I_DOF; ++i) m.ELOADG(i) = m.X[static_cast<std::size_t>(i - 1)];
  scatter_solution_v3d(k, selector);
  charge(k, t0);
}

// Each call forms every element matrix again, gathers the element's part of x, multiplies, and
// adds the result into y.
void ax_(Kesp& k, const double* x, int n, double* y, const double* b, int mode) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::fill(y, y + n, 0.0);
  e.KGAUS = 0;
  e.KGSUM = 0;
  double* values = k.solid.AXVEC.data();
  // AXVEC is shared in two halves of MEVAB entries, gathered values then products; solv_gmr_v3d_
  // sizes it, so it must have done so before this runs.
  double* product = values + static_cast<std::size_t>(e.MEVAB);
  int* eq = k.solid.AXEQN.data();
  const ElementAccess& a = k.access;
  const int nelem = a.elements(k);
  int gdof[kMaxElementDofs];
  for (e.IELEM = 1; e.IELEM <= nelem; ++e.IELEM) {
    const int el = e.IELEM;
    const double t0 = k.clock.read();
    // ESTIF holds one element at a time, so its product is finished before the next element is
    // formed.
    a.form(k, el);
    charge(k, t0);
    const int nevab = a.dofs(k, gdof);
    for (int r = 0; r < nevab; ++r) {
      eq[r] = m.IPERM(gdof[r]);
      // A dof with an equation number below 1 is outside the system: it enters as zero here and
      // its product is dropped below.
      values[r] = eq[r] >= 1 ? x[eq[r] - 1] : 0.0;
    }
    for (int r = 0; r < nevab; ++r) {
      double s = 0.0;
      for (int c = 0; c < nevab; ++c) s += m.ESTIF(r + 1, c + 1) * values[c];
      product[r] = s;
    }
    for (int r = 0; r < nevab; ++r) {
      if (eq[r] >= 1) y[eq[r] - 1] += product[r];
    }
  }
  const double* diagonal = m.STIFFG.data();
  for (int i = 0; i < n; ++i) y[i] /= diagonal[i];
  // b is already divided by the diagonal, so both terms of the residual are in the same scaling.
  if (mode == 1) {
    for (int i = 0; i < n; ++i) y[i] = b[i] - y[i];
  }
}

// Each cycle of the outer loop starts from the residual of the current X, builds up to m
// orthonormal vectors, keeps the small least-squares problem triangular by rotations, and adds the
// best combination of the vectors to X. The cycles share one iteration count and one reference
// residual.
void solv_gmr_v3d_(Kesp& k, int n, double* b, int maxit, int m) {
  ENTEROS& e = k.ent;
  MATRICES& mat = k.mat;
  if (e.NTYPE < 20) {
    e.NUNIT = 2;
    e.NUNLOG = 8;
  } else {
    e.NUNIT = 29;
    e.NUNLOG = 31;
  }
  std::ostream& log = k.units.at(e.NUNLOG).out();
  veldran::write_list(log, std::string(61, '='));
  if (e.IPRINT > 0) {
    veldran::write_list(log, "WELCOME IN GMRES SUBROUTINE....");
    veldran::write_list(log, "EQUATIONS", n, "  KRYLOV DIM:", m);
  }
  // n equations never need more than n Krylov vectors: a larger dimension would only size
  // (and clear) a workspace that grows with its square.
  if (n >= 1 && m > n) m = n;
  const std::size_t nn = static_cast<std::size_t>(n > 0 ? n : 0);
  const std::size_t mm = static_cast<std::size_t>(m > 0 ? m : 1);
  grow_or_stop(k, mat.X, nn > 0 ? nn : 1, "X");
  // The size matches the layout below: n = 100 and m = 10 give 1100 + 55 + 40 + 2 = 1197 entries.
  grow_or_stop(k, mat.WORK, nn * (mm + 1) + mm * (mm + 1) / 2 + 4 * mm + 2, "WORK");
  // Work for the element products: values, products and equations of one element.
  grow_or_stop(k, k.solid.AXVEC, 2 * static_cast<std::size_t>(e.MEVAB), "AXVEC");
  grow_or_stop(k, k.solid.AXEQN, static_cast<std::size_t>(e.MEVAB), "AXEQN");
  double* x = mat.X.data();
  // Starting from zero makes the first residual equal to the scaled right-hand side.
  std::fill(x, x + nn, 0.0);
  const double* diagonal = mat.STIFFG.data();
  for (int i = 0; i < n; ++i) {
    if (diagonal[i] == 0.0 || !std::isfinite(diagonal[i])) {
      stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA GMRES",
               "*** COEFICIENTE DIAGONAL NULO EN LA ECUACION " + std::to_string(i + 1), i + 1, diagonal[i]);
    }
    b[i] = b[i] * (1.0 / diagonal[i]);
  }
  // Layout of the workspace: Krylov vectors, the packed triangle R (with the subdiagonal entry
  // after each column), cosines, sines, the rotated right-hand side and the solution y.
  double* w = mat.WORK.data();
  auto v = [&](int j) { return w + static_cast<std::size_t>(j - 1) * nn; };
  const std::size_t p = nn * (mm + 1);
  // Columns are packed one after another: r(2, 3) lies 3 + 1 = 4 entries after the start of the
  // triangle.
  auto r = [&](int i, int j) -> double& { return w[p + static_cast<std::size_t>(j) * (j - 1) / 2 + (i - 1)]; };
  const std::size_t q = p + mm * (mm + 1) / 2 + 1;
  double* cs = w + q;
  double* sn = cs + mm;
  double* g = sn + mm;
  double* y = g + mm + 1;
  double beta0 = 0.0, eps = 0.0;
  int count = 0;
  for (;;) {
    ax_(k, x, n, v(1), b, 1);
    const double beta = norm2(v(1), n);
    if (count == 0) {
      // Fixed in the first cycle, so the relative residual keeps the same measure across restarts.
      beta0 = beta;
      if (e.IPRINT > 0) veldran::write_list(log, "INITIAL RESIDUAL :              ", beta);
      if (beta0 == 0.0) break;  // a zero right-hand side: X = 0
    }
    if (beta == 0.0) break;
    for (int i = 0; i < n; ++i) v(1)[i] *= 1.0 / beta;
    g[0] = beta;
    for (int i = 1; i <= m; ++i) g[i] = 0.0;
    int last = 0;
    for (int j = 1; j <= m; ++j) {
      double* vn = v(j + 1);
      ax_(k, v(j), n, vn, b, 0);
      for (int i = 1; i <= j; ++i) {
        // Each coefficient is taken from vn as already reduced by the earlier vectors, which holds
        // orthogonality better under round-off than projecting the original product.
        const double h = band_dot(vn, v(i), n);
        r(i, j) = h;
        const double* vi = v(i);
        for (int t = 0; t < n; ++t) vn[t] -= h * vi[t];
      }
      double sub = norm2(vn, n);
      // A vanishing new vector: the current iterate solves the system.
      if (sub != 0.0) {
        for (int t = 0; t < n; ++t) vn[t] *= 1.0 / sub;
      }
      // The new column first goes through the rotations of the earlier columns, in their order, to
      // match the triangle built so far.
      for (int i = 1; i < j; ++i) {
        const double a = r(i, j), c = r(i + 1, j);
        r(i, j) = cs[i - 1] * a + sn[i - 1] * c;
        r(i + 1, j) = cs[i - 1] * c - sn[i - 1] * a;
      }
      // The new rotation removes the subdiagonal entry: r(j, j) = 3 and sub = 4 give rho = 5,
      // cosine 0.6 and sine 0.8.
      const double rho = std::sqrt(r(j, j) * r(j, j) + sub * sub);
      cs[j - 1] = r(j, j) / rho;
      sn[j - 1] = sub / rho;
      r(j, j) = rho;
      // g[j] is computed first because the next line overwrites the g[j - 1] it needs.
      g[j] = -sn[j - 1] * g[j - 1];
      g[j - 1] = cs[j - 1] * g[j - 1];
      ++count;
      last = j;
      // The magnitude of g[j] is the residual norm of the least-squares solution, so convergence
      // is tested without forming X.
      eps = std::abs(g[j]) / beta0;
      if (e.IPRINT > 0) veldran::write_list(log, "RELATIVE RESIDUAL NUMBER", count, "=", eps);
      if (!(eps > e.TOLER) || count >= maxit || sub == 0.0) break;
    }
    // Solves the triangle for y over the columns built in this cycle, which may be fewer than m.
    for (int kk = last; kk >= 1; --kk) {
      double s = g[kk - 1];
      for (int i = kk + 1; i <= last; ++i) s -= r(kk, i) * y[i - 1];
      y[kk - 1] = s / r(kk, kk);
    }
    for (int kk = 1; kk <= last; ++kk) {
      const double* vk = v(kk);
      for (int t = 0; t < n; ++t) x[t] += y[kk - 1] * vk[t];
    }
    // Otherwise the cycle restarts: the vectors are discarded and the residual is formed again
    // from the updated X.
    if (!(eps > e.TOLER) || count >= maxit) break;
  }
  if (e.IPRINT > 0) veldran::write_list(log, "FINAL RELATIVE RESIDUAL =", eps);
  // Reaching the limit stops the run only if the tolerance is still exceeded; converging on the
  // last allowed iteration is accepted.
  if (eps > e.TOLER && count >= maxit) {
    veldran::write_list(log, "EXITED OF GMRES SOLVER. MAXIMUM ITERATION NUMBER REACHED");
    veldran::write_list(log, "LAST REL. ERROR OBTAINED WAS:", eps, " ITER:", count);
    veldran::write_list(log, "MAXIMUM ITERATION NUMBER OR KRYLOV DIMENSION SHOULD BE INCREASED");
    gmerr_(k);
  }
}

void gmerr_(Kesp& k) {
  stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA GMRES", "*** MAXIMO NUMERO DE ITERACIONES ALCANZADO VER ARCHIVO .LOG ",
           0.0, 0.0);
}

}  // namespace kesp
