// Internal forces of the beams: incremental resultants with the section's stiffness,
// the resultant plasticity and the nodal forces and moments with the gyroscopic terms.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/beam/beam_io.hpp"
#include "materials/mat_db.hpp"
#include "numerics/vector_matrix.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

constexpr double kGamma0 = 0.288675134;  // cross-term coefficient of the interaction function
constexpr int kMaxPasses = 101;

// The sign choices (c_i, c_j, c_k, c_l) of combination icomb (1-based), i outermost.
void choices(const int* nch, int icomb, double* c) {
  // Decodes the combination number as mixed-radix digits, the last choice varying fastest. With
  // nch = {2, 1, 1, 2} and icomb = 3, k starts at 2 and the digits become {1, 0, 0, 0}, so only
  // c[0] is negative.
  int k = icomb - 1;
  int idx[4];
  for (int p = 3; p >= 0; --p) {
    idx[p] = k % nch[p];
    k /= nch[p];
  }
  for (int p = 0; p < 4; ++p) c[p] = idx[p] == 0 ? kGamma0 : -kGamma0;
}

}  // namespace

// Positive outside the yield surface and zero on it. The signs in c couple the two bending moments
// (c[0]), torsion with shear 2 (c[1]), axial force with bending (c[2]) and torsion with shear 3
// (c[3]).
double beam_yield(const int* nch, int icomb, const double* s, double rad) {
  double c[4];
  choices(nch, icomb, c);
  const double n = s[0], q2 = s[1], q3 = s[2], t = s[3], m2 = s[4], m3 = s[5];
  // Cannot be negative, because the size of c[0] is far below 2; the square root below is
  // therefore defined for all finite moments.
  const double g2 = m2 * m2 + m3 * m3 + c[0] * m2 * m3;
  return n * n + q2 * q2 + q3 * q3 + t * t + m2 * m2 + m3 * m3 + c[0] * m2 * m3 + c[1] * t * q2 + c[3] * t * q3 +
         c[2] * n * std::sqrt(g2) - rad * rad;
}

void FLUX18(const int* nch, int icomb, const double* s, double* a, double thresh) {
  double c[4];
  choices(nch, icomb, c);
  const double n = s[0], q2 = s[1], q3 = s[2], t = s[3], m2 = s[4], m3 = s[5];
  const double g = std::sqrt(m2 * m2 + m3 * m3 + c[0] * m2 * m3);
  // Without bending moments g is zero. The substitute 1.0 avoids the division and has no effect on
  // the result, since hp is only multiplied by m2 and m3.
  const double h = g > 0.0 ? 0.5 / g : 1.0;
  const double hp = 1.0 + c[2] * n * h;
  a[0] = 2.0 * n;
  // Here and below, a coupling term enters a component only when that component's own resultant
  // exceeds thresh.
  if (std::fabs(n) > thresh) a[0] += c[2] * g;
  a[1] = 2.0 * q2;
  if (std::fabs(q2) > thresh) a[1] += c[1] * t;
  a[2] = 2.0 * q3;
  if (std::fabs(q3) > thresh) a[2] += c[3] * t;
  a[3] = 2.0 * t;
  if (std::fabs(t) > thresh) a[3] += c[1] * q2 + c[3] * q3;
  a[4] = 2.0 * m2 * hp;
  if (std::fabs(m2) > thresh) a[4] += c[0] * m3;
  a[5] = 2.0 * m3 * hp;
  if (std::fabs(m3) > thresh) a[5] += c[0] * m2;
}

// Works on resultants divided by their limits. It picks the sign combination most violated by the
// trial point, then repeatedly linearises that yield function and corrects the trial point until
// the value is within tol. On success s and eplas are updated; on failure ierr is set and eplas
// keeps its old value.
void RARE18(double* s, const double* d, const double* y, double& eplas, double h, double tol, double e,
            double sigy, int& ierr, int numel, std::ostream& listing) {
  double str[6], cur[6], snew[6], a[6];
  for (int j = 0; j < 6; ++j) str[j] = s[j] / y[j];
  // The radius uses the plastic strain on entry and stays fixed during the passes. With h = 2 and
  // eplas = 0.05 it is 1.1.
  const double rad = 1.0 + h * eplas;
  const double n = str[0], q2 = str[1], q3 = str[2], t = str[3], m2 = str[4], m3 = str[5];
  // Both signs are tried only for a product that reaches tol, so there are between 1 and 16
  // combinations. If only m2 and m3 are significant, nch is {2, 1, 1, 1} and two are tried.
  const int nch[4] = {std::fabs(m2 * m3) >= tol ? 2 : 1, std::fabs(t * q2) >= tol ? 2 : 1,
                      std::fabs(n) * (std::fabs(m2) + std::fabs(m3)) >= tol ? 2 : 1, std::fabs(t * q3) >= tol ? 2 : 1};
  const int ncomb = nch[0] * nch[1] * nch[2] * nch[3];
  int active = 0;
  double fmax = 0.0;
  for (int k = 1; k <= ncomb; ++k) {
    const double f = beam_yield(nch, k, str, rad);
    if (f > fmax) {
      fmax = f;
      active = k;
    }
  }
  // No combination is violated: the step is elastic and the trial resultants stand.
  if (active == 0) return;
  for (int j = 0; j < 6; ++j) cur[j] = str[j];
  const double thresh = std::sqrt(tol);
  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    FLUX18(nch, active, cur, a, thresh);
    // num becomes the yield function linearised at cur and evaluated at the trial point. den is
    // the flow vector's product with the stiffness; dividing by y squared expresses it in
    // normalised resultants.
    double num = beam_yield(nch, active, cur, rad), den = 0.0;
    for (int j = 0; j < 6; ++j) {
      num += a[j] * (str[j] - cur[j]);
      den += a[j] * a[j] * d[j] / (y[j] * y[j]);
    }
    // A flow vector without stiffness cannot bring the point back: stop as for no convergence.
    if (!(den > 0.0)) break;
    const double dg = num / den;
    // Each pass corrects the trial point str, not the last iterate, so corrections do not add up.
    // For a pure axial trial value of 1.2 with rad = 1, the iterates are 1.0167 and then 1.0001.
    for (int j = 0; j < 6; ++j) snew[j] = str[j] - dg * a[j] * d[j] / (y[j] * y[j]);
    if (beam_yield(nch, active, snew, rad) <= tol) {
      double work = 0.0;
      for (int j = 0; j < 6; ++j) {
        s[j] = snew[j] * y[j];
        // The resultant removed by the return, divided by the stiffness, is the plastic strain
        // increment, so the sum is plastic work.
        work += s[j] * (y[j] * (str[j] - snew[j]) / d[j]);
      }
      eplas += work * e / d[0] / (rad * sigy);
      return;
    }
    for (int j = 0; j < 6; ++j) cur[j] = snew[j];
  }
  // Without convergence the last iterate is stored, while the message shows the trial values.
  for (int j = 0; j < 6; ++j) s[j] = cur[j] * y[j];
  veldran::write_edit(listing,
                      "' PROGRAM halted in radial return algorithm for beams ', 'model 1', /, '  Element number ', "
                      "I5, /, ' input DATA is as follows: sigy =', F10.6, /, ' and the normalized stresses are ', "
                      "6(T40, E12.4, /)",
                      numel, rad, str[0], str[1], str[2], str[3], str[4], str[5]);
  ierr = 1;
}

void ISTG18(int ngaus, double* stres, const double* de, double* eplas, double* strch, const double* sc,
            int& ierr, int numel, std::ostream& listing) {
  for (int g = 0; g < ngaus; ++g) {
    double* s = stres + 6 * g;
    const double* e = de + 6 * g;
    // The stretch is the running sum of axial strain increments, so each increment must be passed
    // exactly once.
    strch[g] += e[0];
    // Written as a negated test so that a NaN stretch is stopped too. The limits below divide by
    // the stretch and need it positive.
    if (!(strch[g] > 0.0)) {
      veldran::write_edit(listing, "' Beam element ', I5, ' gauss point ', I2, ': axial stretch not positive'", numel,
                          g + 1);
      ierr = 1;
      return;
    }
    // The elastic stiffnesses are the section's, whatever the stretch: an increment scaled by
    // the current stretch made the resultants depend on the path, so that oscillations drove
    // the elements into stretched states without axial force. The stretch still scales the
    // limits of the yield function.
    const double* d = sc;
    for (int j = 0; j < 6; ++j) s[j] += d[j] * e[j];
    // A section whose first limit is not positive stays elastic.
    if (sc[6] > 0.0) {
      const double r = 1.0 / strch[g];
      const double r15 = std::pow(r, 1.5);
      // Force limits fall with the stretch and moment limits with its power 1.5. At a stretch of
      // 1.21 the factors are about 0.826 and 0.751.
      const double y[6] = {sc[6] * r, sc[7] * r, sc[8] * r, sc[9] * r15, sc[10] * r15, sc[11] * r15};
      RARE18(s, d, y, eplas[g], sc[12], sc[13], sc[15], sc[16], ierr, numel, listing);
      if (ierr == 1) return;
    }
  }
}

// Advances the element's strains, resultants, plastic strain and stretch, then integrates the
// nodal forces over the points. If ierr is set, f has not been filled and must not be assembled.
void INTRF8(const ELE08_SET& set, const double* sc, ELE08_ELM& e, double* f, const double* x, const double* w,
            const double* ns, int& ierr, std::ostream& listing) {
  const int nnode = set.NNODE, ngaus = set.NGAUS, code = set.AXESCO;
  double rn[27], wn[9];
  for (int i = 0; i < nnode; ++i) {
    if (code == 0) {
      for (int k = 0; k < 9; ++k) rn[9 * i + k] = ns[9 * i + k];
      for (int k = 0; k < 3; ++k) wn[3 * i + k] = w[3 * i + k];
    } else {
      // Nodes beyond the number of stored systems use the last one: with code 1 every node shares
      // system 1.
      const double* l = e.LOCSY.data() + 9 * (std::min(i + 1, code) - 1);
      MATAB(rn + 9 * i, ns + 9 * i, l, 3, 3, 3);
      MATATB(wn + 3 * i, l, w + 3 * i, 3, 1, 3);
    }
  }
  double prev[18], de[18], tang[9], rg[27];
  // STRAN8 overwrites the stored strains with the new totals, so the old ones are kept first to
  // form the increment.
  for (int k = 0; k < 6 * ngaus; ++k) prev[k] = e.STRAN[static_cast<std::size_t>(k)];
  STRAN8(nnode, ngaus, x, tang, rn, e.STRAN.data(), set.SHAPE.data(), set.DERIV.data(), e.JACOB.data(), rg);
  for (int k = 0; k < 6 * ngaus; ++k) de[k] = e.STRAN[static_cast<std::size_t>(k)] - prev[k];
  ISTG18(ngaus, e.STRES.data(), de, e.EPLAS.data(), e.STRCH.data(), sc, ierr, e.NUMEL, listing);
  if (ierr == 1) return;
  const double rho_e = sc[14] / sc[15];
  const double ri2 = sc[4] * rho_e, ri3 = sc[5] * rho_e;
  for (int k = 0; k < 6 * nnode; ++k) f[k] = 0.0;
  for (int g = 0; g < ngaus; ++g) {
    const double* sh = set.SHAPE.data() + nnode * g;
    const double* dr = set.DERIV.data() + nnode * g;
    const double jac = e.JACOB[static_cast<std::size_t>(g)];
    double om[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < nnode; ++k)
      for (int i = 0; i < 3; ++i) om[i] += sh[k] * wn[3 * k + i];
    const double dv = set.WEIGP[static_cast<std::size_t>(g)] * jac;
    const double* s = e.STRES.data() + 6 * g;
    const double* st = e.STRAN.data() + 6 * g;
    // The integration weight and Jacobian are already included in n and m; only the gyroscopic
    // terms below still need dv.
    const double n[3] = {dv * s[0], dv * s[1], dv * s[2]};
    const double m[3] = {dv * s[3], dv * s[4], dv * s[5]};
    const double* r = rg + 9 * g;
    double rn_force[3];
    for (int i = 0; i < 3; ++i) rn_force[i] = r[i] * n[0] + r[i + 3] * n[1] + r[i + 6] * n[2];
    // This is om x (J om) in local axes for the inertias J = (ri2 + ri3, ri2, ri3); ri3 cancels in
    // the second component and ri2 in the third.
    const double gy[3] = {(ri3 - ri2) * om[1] * om[2], ri2 * om[0] * om[2], -ri3 * om[0] * om[1]};
    const double g1 = st[0], g2 = st[1], g3 = st[2], k1 = st[3], k2 = st[4], k3 = st[5];
    // c4 to c6 are the components of n x g + m x k in the point's triad, plus the gyroscopic
    // moment.
    const double c4 = g3 * n[1] - g2 * n[2] + k3 * m[1] - k2 * m[2] + dv * gy[0];
    const double c5 = g1 * n[2] - g3 * n[0] + k1 * m[2] - k3 * m[0] + dv * gy[1];
    const double c6 = g2 * n[0] - g1 * n[1] + k2 * m[0] - k1 * m[1] + dv * gy[2];
    for (int k = 0; k < nnode; ++k) {
      const double nk = sh[k], dk = dr[k] / jac;
      double* fk = f + 6 * k;
      for (int i = 0; i < 3; ++i) fk[i] += dk * rn_force[i];
      fk[3] += dk * m[0] + nk * c4;
      fk[4] += dk * m[1] + nk * c5;
      fk[5] += dk * m[2] + nk * c6;
    }
  }
  // Turns the moments back to the nodes' axes with the same system choice as on entry. The copy in
  // tmp is needed because the product is written over its source; the forces are already global.
  if (code > 0) {
    for (int k = 0; k < nnode; ++k) {
      const double* l = e.LOCSY.data() + 9 * (std::min(k + 1, code) - 1);
      double tmp[3] = {f[6 * k + 3], f[6 * k + 4], f[6 * k + 5]};
      MATVEC(f + 6 * k + 3, l, tmp, 3, 3, true);
    }
  }
}

// Gathers nodal data for each element, updates it through INTRF8 and adds its forces to the global
// array, which has ldf rows per node.
void RESVP8(ELE08_SET& set, const MAT_DBA& db, const int* dofcod, const double* coord, const double* nodsys,
            const double* eqvel, double* forces, int ldf, int& ierr, std::ostream& listing) {
  const int nnode = set.NNODE;
  int isec_prev = -1;
  const double* sc = nullptr;
  double x[9], w[9], ns[27], f[18];
  for (ELE08_ELM& e : set.elems) {
    // The section is looked up again only when its position changes from one element to the next.
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sc = db.section_at(e.ISEC).RPROP.data();
    }
    for (int k = 0; k < nnode; ++k) {
      const std::ptrdiff_t n = e.LNODS[static_cast<std::size_t>(k)] - 1;
      for (int i = 0; i < 3; ++i) x[3 * k + i] = coord[3 * n + i];
      for (int i = 0; i < 9; ++i) ns[9 * k + i] = nodsys[9 * n + i];
      // A code of 1 or more is a one-based equation number into eqvel; other codes give zero
      // angular velocity.
      const int* code = dofcod + n * ldf;
      for (int i = 0; i < 3; ++i) w[3 * k + i] = code[3 + i] >= 1 ? eqvel[code[3 + i] - 1] : 0.0;
    }
    INTRF8(set, sc, e, f, x, w, ns, ierr, listing);
    // Elements before the failing one have already been updated and assembled; the later ones are
    // left untouched.
    if (ierr == 1) return;
    for (int k = 0; k < nnode; ++k) {
      double* r = forces + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(k)] - 1) * ldf;
      for (int i = 0; i < 6; ++i) r[i] += f[6 * k + i];
    }
  }
}

}  // namespace tarsk
