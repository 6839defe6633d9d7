// Tangent and flow-derivative kernels of the 2D plasticity schemes.
#include "constitutive/plastic_kernels_v2d.hpp"

#include <cmath>

#include "constitutive/law_dispatch_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/yield_criteria_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// Same criterion for yield and potential, friction and dilatancy angles within 0.001.
bool kernel_associated_v2d(const Kesp& k, const double* state) {
  const MATRICES& m = k.mat;
  const int mat = k.ent.KPROP;
  return m.NCRIT(mat) == m.NCRIP(mat) && std::fabs(state[1] - state[2]) <= 0.0010000000474974513;
}

// out = M v over the leading n x n block of the 4x4 column-major M.
void kernel_matvec_v2d(const double* mtx, const double* v, double* out, int n) {
  // The array out must not be v itself, since row 0 is written before row 1 reads v[0]. Entries
  // past n are left untouched, so callers that need them zero clear them.
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += mtx[i + 4 * j] * v[j];
    out[i] = s;
  }
}

// The slopes of sqrt(3 J) of the reference deviator of sigma, J taken with the right
// Cauchy-Green tensor C of f, by forward steps of the stored components (C11, C22, C12, C33),
// less phi0, over the step.
void reference_slopes_v2d(Kesp& k, const double* f, const double* sigma, double phi0, double* phi) {
  const int n = k.ent.NSTR1;
  // This builds C = F^T F, with f stored by columns.
  double c[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int l = 0; l < 3; ++l) s += f[l + 3 * i] * f[l + 3 * j];
      c[i + 3 * j] = s;
    }
  }
  const double cv[4] = {c[0], c[4], c[3], c[8]};
  const double delta = 1.0000000116860974e-07;
  for (int q = 0; q < n; ++q) {
    double cva[4] = {cv[0], cv[1], cv[2], cv[3]};
    // For the shear component the step enters both off-diagonal entries of cm below, so C stays
    // symmetric.
    cva[q] += delta;
    double cm[9] = {cva[0], cva[2], 0.0, cva[2], cva[1], 0.0, 0.0, 0.0, cva[3]};
    double work[9], cinv[9], aux[9];
    for (int i = 0; i < 9; ++i) work[i] = cm[i];
    invert_v2d_(k, 3, work, cinv, aux);
    const double p =
        (cm[0] * sigma[0] + cm[4] * sigma[1] + cm[8] * sigma[3] + 2.0 * cm[3] * sigma[2]) * 0.3333333333333333;
    // The reference deviator is S - p C^-1 with p = (C : S) / 3, so its product with C vanishes.
    // Both p and the inverse follow the stepped C, while sigma is held fixed.
    const double dev[9] = {sigma[0] - cinv[0] * p, sigma[2] - cinv[1] * p, 0.0,
                           sigma[2] - cinv[3] * p, sigma[1] - cinv[4] * p, 0.0,
                           0.0, 0.0, sigma[3] - cinv[8] * p};
    double dc[9];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        double s = 0.0;
        for (int l = 0; l < 3; ++l) s += dev[i + 3 * l] * cm[l + 3 * j];
        dc[i + 3 * j] = s;
      }
    }
    double trace = 0.0;
    for (int i = 0; i < 3; ++i) {
      for (int l = 0; l < 3; ++l) trace += dc[i + 3 * l] * dc[l + 3 * i];
    }
    // J is half the trace of (dev C)^2. With C the identity and sigma = (s, 0, 0, 0), dev is (2/3,
    // -1/3, -1/3) s on the diagonal, the trace 2/3 s^2, and sqrt(3 J) comes back as s.
    const double j2 = 0.5 * trace;
    // The factor is the reciprocal of delta, so the two change together. It also multiplies any
    // gap between phi0 and the unstepped value: a gap of 0.001 adds about 10000 to the slope.
    phi[q] = (std::sqrt(3.0) * std::sqrt(j2) - phi0) * 9999999.883139027;
  }
}

}  // namespace

// Strain-dependent part of the large-strain stiffness, linear in the strain s (engineering shear)
// and zero with it. Callers add the elastic matrix to it. With G = lambda = 80 and only s1 = 0.01,
// c(1,1) = -(640 + 160) 0.01 - 160 * 0.01 = -9.6.
void plrigil_v2d_(const Kesp& k, double* g, const double* s) {
  const int mat = k.ent.KPROP;
  auto p = [&k, mat](int c) { return k.mat.PROPS(mat, c); };
  double young = 0.0, nu = 0.0;
  // The larger of the two moduli is taken with its own Poisson ratio; a ratio of zero counts as
  // not given and the other column's is used. The ratio may not reach 0.5, where lambda divides by
  // zero.
  if (p(1) >= p(37)) {
    young = p(1);
    nu = p(2) != 0.0 ? p(2) : p(36);
  } else {
    young = p(37);
    nu = p(36) != 0.0 ? p(36) : p(2);
  }
  const double gm = young / (2.0 * (1.0 + nu));
  const double lambda = young * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const double s1 = s[0], s2 = s[1], s3 = s[2], s4 = s[3];
  const double t = s1 + s2 + s4;
  for (int i = 0; i < 16; ++i) g[i] = 0.0;
  auto c = [g](int i, int j) -> double& { return g[(i - 1) + 4 * (j - 1)]; };
  c(1, 1) = -(8.0 * gm + 2.0 * lambda) * s1 - 2.0 * lambda * t;
  // The matrix is not symmetric: row 1 takes s2 here, while c(2,1) takes s1. Swapping the indices
  // changes the result.
  c(1, 2) = -2.0 * lambda * s2;
  c(1, 3) = -(2.0 * gm + lambda) * s3;
  c(1, 4) = -2.0 * lambda * s4;
  c(2, 1) = -2.0 * lambda * s1;
  c(2, 2) = -(8.0 * gm + 2.0 * lambda) * s2 - 2.0 * lambda * t;
  c(2, 3) = -(2.0 * gm + lambda) * s3;
  c(2, 4) = -2.0 * lambda * s4;
  c(3, 1) = -2.0 * gm * s3;
  c(3, 2) = -2.0 * gm * s3;
  c(3, 3) = -2.0 * gm * (s1 + s2) - lambda * t;
  c(4, 1) = -2.0 * lambda * s1;
  c(4, 2) = -2.0 * lambda * s2;
  c(4, 3) = -lambda * s3;
  c(4, 4) = -(8.0 * gm + 2.0 * lambda) * s4 - 2.0 * lambda * t;
}

// Elasto-plastic matrix D - h (D g)(D f)^T, with h the inverse of the plastic denominator and
// dvect = D f from the caller, then mapped to the real space. For G = lambda = 80 and a uniaxial
// Von Mises flow (1, -0.5, 0, -0.5), D g is (160, -80, 0, -80) and without hardening h = 1/240:
// entry (1,1) falls from 240 to 240 - 106.7 = 133.3, the bulk modulus.
void plrigi_v2d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* /*asmt*/, const double* /*aemxi*/, const double* asmti, const double* strat,
                 const double* strap, double phi0, const double* f, const double* sigma) {
  const ENTEROS& e = k.ent;
  const int n = e.NSTR1, ns = e.NSTRE;
  double auxi[16] = {};
  double dgvec[4] = {};
  // In the associated case dvect serves as the flow product too, which keeps the correction
  // symmetric as long as dvlarge equals dvect and phi is zero.
  if (kernel_associated_v2d(k, state)) {
    for (int i = 0; i < n; ++i) dgvec[i] = dvect[i];
  } else {
    kernel_matvec_v2d(d, vectg, dgvec, n);
  }
  double dlarge[16], dvlarge[4] = {};
  if (e.LARGE != 0 && e.NLAG == 2 && e.NCONST == 2 && e.NTYPE >= 3 && e.NTYPE <= 5) {
    double de[4] = {};
    // Only the elastic strain, total less plastic, enters the strain-dependent stiffness.
    for (int i = 0; i < n; ++i) de[i] = strat[i] - strap[i];
    plrigil_v2d_(k, dlarge, de);
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) dlarge[i + 4 * j] += d[i + 4 * j];
    }
    kernel_matvec_v2d(dlarge, vectf, dvlarge, n);
  } else {
    for (int i = 0; i < 16; ++i) dlarge[i] = d[i];
    for (int i = 0; i < n; ++i) dvlarge[i] = dvect[i];
  }
  double phi[4] = {};
  if (e.LARGE != 0 && e.NLAG == 3 && e.NTYPE < 6) reference_slopes_v2d(k, f, sigma, phi0, phi);
  // Row m follows the flow and column l the yield gradient. Entries past NSTRE keep the zeros auxi
  // started with.
  for (int l = 0; l < ns; ++l) {
    for (int m = 0; m < ns; ++m) {
      dplas[m + 4 * l] = h * dgvec[m] * (dvlarge[l] + 2.0 * phi[l]);
      auxi[m + 4 * l] = dlarge[m + 4 * l] - dplas[m + 4 * l];
    }
  }
  if (e.NTYPE >= 3 && e.NTYPE <= 5) {
    // The flag elrigi_v2d_ may clear is a local one, dropped here. For other element types tangent
    // is not written.
    double flag = 0.0;
    elrigi_v2d_(k, auxi, tangent, aemx, asmti, flag, f);
  }
  // One trace line per call of the law at the first point, when NOUTP(4) asks for traces; a
  // numerical tangent's perturbed calls write none.
  if (e.KGAUS == 1 && !e.probing && k.mat.NOUTP.size() >= 4 && k.mat.NOUTP(4) == 1) {
    // The entries written are (1,1), (1,2) and (2,2) of the matrix in the law's space, not of the
    // mapped tangent.
    veldran::write_edit(k.units.at(401).out(), "I2, 2X, I2, 2X, 3X, E20.10, 3X, E20.10, 3X, E20.10", e.IINCS,
                        e.IITER, auxi[0], auxi[4], auxi[5]);
  }
}

// Inverse of Q = I + lambda D A, with A the second derivatives of the flow potential. D A is in
// general not symmetric even when both factors are, so a product with the transpose of qinv
// differs from one with qinv.
void calcq_v2d_(Kesp& k, const double* a, const double* d, double lambda, double* qinv) {
  const int ns = k.ent.NSTRE;
  double cq[16] = {};
  for (int c = 0; c < ns; ++c) {
    for (int r = 0; r < ns; ++r) {
      double s = 0.0;
      for (int q = 0; q < ns; ++q) s += d[r + 4 * q] * a[q + 4 * c];
      cq[r + 4 * c] = s * lambda;
    }
  }
  // The unit diagonal covers all four rows, so a component beyond NSTRE passes through unchanged
  // and the 4x4 elimination has no empty row.
  for (int i = 0; i < 4; ++i) cq[i + 4 * i] += 1.0;
  // Elimination without exchanges; tiny diagonal entries are lifted before it starts.
  double aux[16], pivot = 0.0;
  if (!gauss_jordan_inverse(4, cq, qinv, aux, pivot)) {
    stop_v2d(k, "  >>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES", "", pivot, 1.0000000031710769e-30);
  }
}

// Second derivatives of the flow by forward differences: each stress component is stepped in turn,
// the flow is formed again and vectg subtracted. Hence vectg must be the flow at sigma itself. On
// return f holds the equivalent stress of the last stepped point.
void ply2denu_v2d_(Kesp& k, double& f, const double* vectg, double* dervectf, const double* sigma,
                   const double* state) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const PlaneLawWork& w = k.plane_law;
  const int mat = e.KPROP;
  const int n = e.NSTR1, ns = e.NSTRE;
  const int ncrit = m.NCRIT(mat), ncrip = m.NCRIP(mat);
  auto col = [&m, mat](int c) { return m.PROPS(mat, c); };
  // Without renewal the flow stays that of the unperturbed stress and the derivative is 0;
  // plane stress renews it always, as its Newton passes do.
  const bool renew = m.NFLUG(mat) == 2 || e.IITER == 1 || e.NTYPE == 3;
  const bool associated = kernel_associated_v2d(k, state);
  const double scale = m.VB2_V2D[10];
  double derv[16] = {};
  for (int j = 0; j < 4; ++j) {
    double aux[4] = {sigma[0], sigma[1], sigma[2], sigma[3]};
    // The step is relative with a floor: a component of 250 moves by 0.05, a zero one by 0.000002,
    // so the division below never meets a zero step.
    const double step = 0.0002 * std::fmax(std::fabs(sigma[j]), 0.01);
    aux[j] = sigma[j] + step;
    StressInvariants inv;
    plane_invariants_v2d(k, aux, w.LAW_FGRAD, inv);
    if (ncrit == 5 || ncrip == 5) inv.sigma_max = largest_principal_v3d(inv);
    equivalent_stress_v3d(ncrit, state[1], col(20), col(23), col(24), inv, f);
    // FREDUC is shared through the context and the two calls below are conditional, so it restarts
    // from 1 at each stepped point; otherwise an earlier factor would divide f.
    e.FREDUC = 1.0;
    if (e.PERIOD != 0.0) strfat_v2d_(k, state[3], f, col(7), inv.smean);
    if (static_cast<int>(col(66)) != 0 && e.ICOUP == 2) mattemp1_v2d_(k, w.LAW_T, w.LAW_S, 7);
    f /= e.FREDUC;
    if (scale < 1.0) f /= scale;
    // Starting from vectg makes the difference exactly zero for entries that are not renewed.
    double flow[4] = {vectg[0], vectg[1], vectg[2], vectg[3]};
    if (renew) {
      double vf[4] = {vectg[0], vectg[1], vectg[2], vectg[3]}, sum = 0.0;
      plyiel_v2d_(k, vf, state[1], ncrit, col(20), col(23), col(24), col(25), inv, sum, w.LAW_FGRAD);
      if (associated) {
        for (int i = 0; i < n; ++i) flow[i] = vf[i];
      } else {
        // The potential has its own angle, state[2], and its own columns 26 to 29; its flow
        // replaces the criterion's.
        plyiel_v2d_(k, flow, state[2], ncrip, col(26), col(27), col(28), col(29), inv, sum, w.LAW_FGRAD);
      }
    }
    for (int i = 0; i < ns; ++i) derv[i + 4 * j] = (flow[i] - vectg[i]) / step;
  }
  // Second derivatives of a potential are symmetric but forward differences are not quite, so each
  // pair is averaged. This needs every column of derv first, hence the separate loop.
  for (int i = 0; i < 16; ++i) dervectf[i] = 0.0;
  for (int j = 0; j < ns; ++j) {
    for (int i = 0; i < ns; ++i) dervectf[i + 4 * j] = 0.5 * (derv[i + 4 * j] + derv[j + 4 * i]);
  }
}

// Product r = M v, with the vector before the matrix in the argument list. Plane strain and
// axisymmetry (types 4 and 5) use all four components; other types use three and clear the zz
// entry. The result must not overwrite v.
void plpdxv_1_v2d_(const Kesp& k, const double* v, const double* m, double* r) {
  const int type = k.ent.NTYPE;
  if (type == 4 || type == 5) {
    kernel_matvec_v2d(m, v, r, 4);
  } else {
    kernel_matvec_v2d(m, v, r, 3);
    r[3] = 0.0;
  }
}

}  // namespace kesp
