// Stress updates of the mixtures (type 9) and of the fibre/matrix composites (types 91, 92) at
// one shell layer or solid point, and the incremental update of a rotated orthotropic layer.
#include <cmath>
#include <iostream>

#include "input/fatal_stops.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/fibre_buckling.hpp"
#include "materials/orthotropic_plasticity.hpp"
#include "materials/plane_stress_plasticity.hpp"
#include "materials/plastic.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// Turns the strain of a layered or fibre-reinforced point into stress by updating its components
// separately and adding their stresses by weight. STRE09 loops over blocks of component constants,
// while STRE91 and STRE92 pass matrix and fibre to COMP_STRE, which picks the law from the
// material type and the number of strain terms. The state array holds component strains, stresses,
// internal variables and the buckling array, so every offset depends on the sizes before it. The
// matrix is updated first, and the fibre then sees what that left in the shared buckling array.
// STRE15 stands apart and adds a stress increment.
double mises_plane(const double* s) { return std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3.0 * s[2] * s[2]); }

// Expects the three normal stresses first and the shears last. The damage kernel keeps zz in
// fourth place, so its arrays must be reordered before they come here.
double mises_solid(const double* s) {
  const double a = s[0] - s[1], b = s[1] - s[2], d = s[2] - s[0];
  return std::sqrt((a * a + b * b + d * d) / 2.0 + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

// The point's buckling array, refilled from the material while it carries no fibre data.
double* point_fib(const MAT_RECORD& mat, double* state, int first) {
  double* fib = state + first;
  // Entry 0 doubles as the mark of a filled array. Once it is non-zero the copy is skipped, which
  // preserves the misalignment and softening stored by earlier steps.
  if (fib[0] == 0.0) {
    const int nb = mat.MTYPE(10);
    for (int i = 0; i < nb && i < mat.PROPP.size(); ++i) fib[i] = mat.PROPP(i + 1);
  }
  return fib;
}

double prop_or_zero(const List1<double>& p, int i) { return p.size() >= i ? p(i) : 0.0; }

// Type-1 component in plane stress, by the layer update of the elasto-plastic shells.
void plastic_component(C_INPUT& c, const double* strain, double* stress, const MAT_RECORD& m, double* ivar, int& ierr,
                       int& iflag, int ibuck, double* fib) {
  static constexpr double kNoCoefficients[12] = {};
  const bool elastic = m.MTYPE(3) == YIELD_ELASTI;
  double hard[5];
  for (int i = 0; i < 4; ++i) hard[i] = prop_or_zero(m.PROPP, i + 1);
  hard[4] = m.MTYPE(4);
  // Twelve coefficients are read from place 16 on, hence the test for 27 entries; a shorter list
  // gets zeros instead of a read past its end.
  const double* yc = m.PROPP.size() >= 27 ? m.PROPP.data() + 15 : kNoCoefficients;
  const double* curve = nullptr;
  int numpts = 0;
  if (m.MTYPE(4) == 5 && !m.curves.empty()) {
    curve = m.curves.front().POINTS.data();
    numpts = m.curves.front().NUMPTS;
  }
  // The component's stress slice holds its last stress, not transverse shears.
  stress[0] = stress[1] = 0.0;
  // The two components alternate: the derived constants are rebuilt at every call.
  Stre14State st;
  bool newmat = true, flow = false;
  double eq = 0.0;
  const bool plastic = prop_or_zero(m.PROPP, 1) > 0.0 && !elastic;
  STRE14(st, strain, stress, m.PROPE.data() + 6, hard, yc, ivar, ierr, 3, newmat, plastic, elastic, curve, numpts, eq,
         m.MTYPE(3), flow, *c.console);
  if (flow) iflag = -1;
  // The flag is local and starts at zero on each call, so an elastic fibre is either reduced by
  // the stored misalignment or found to buckle in this call.
  if (ibuck == 2 && elastic && fib[0] != 0.0 && strain[0] < 0.0) {
    double flag = 0.0;
    FREDUX(c, flag, stress, strain[0], fib, iflag, ierr);
  }
}

// Type-5 component in plane stress: elastic trial from the plastic strains, then the
// orthotropic corrector when the material has a yield stress.
void orthotropic_component(C_INPUT& c, const double* e, double* s, const MAT_RECORD& m, double* ivar, int& ierr,
                           int& iflag) {
  const double* d = m.PROPE.data() + 15;
  const double e1 = e[0] - ivar[0], e2 = e[1] - ivar[1], g = e[2] - ivar[2];
  s[0] = d[0] * e1 + d[1] * e2;
  s[1] = d[1] * e1 + d[2] * e2;
  s[2] = d[3] * g;
  // The corrector's list runs from place 17 to 29. Without a positive first entry or the full
  // length, the elastic trial stands as the final stress.
  if (!(prop_or_zero(m.PROPP, 17) > 0.0) || m.PROPP.size() < 29) return;
  double eqp = ivar[3], dep[3] = {0.0, 0.0, 0.0}, eq = 0.0;
  // eqp goes in as the accumulated plastic strain and is used afterwards as an increment, so it is
  // added to ivar[3] and must not replace it.
  CORR05(s[0], s[1], s[2], eqp, d, m.PROPP.data() + 16, ierr, dep, eq, *c.console);
  if (eqp > 0.0) {
    for (int i = 0; i < 3; ++i) ivar[i] += dep[i];
    ivar[3] += eqp;
    iflag = -1;
  }
}

}  // namespace

// All components share the same strain, and fract weights their stresses. Two components at 100
// and 200 with fractions 0.6 and 0.4 give 140.
void STRE09(C_INPUT& c, int nucom, const double* strain, double* stress, const double* cc, const double* h,
            const double* fract, double* state, int& ierr, int nvar, double& vms, int& iflag) {
  stress[0] = stress[1] = stress[2] = 0.0;
  for (int k = 0; k < nucom; ++k) {
    const double* ck = cc + 5 * k;
    const double* hk = h + 13 * k;
    // Only a component with a yield stress keeps plastic strains: the others read none.
    const bool plastic = hk[0] > 0.0;
    // Each component owns nvar consecutive values, of which a plastic one uses four: three plastic
    // strains and the equivalent one. nvar must therefore be at least 4 when a yield stress is
    // present.
    double* st = state + nvar * k;
    double e[3] = {strain[0], strain[1], strain[2]};
    if (plastic)
      for (int i = 0; i < 3; ++i) e[i] -= st[i];
    double t[3] = {ck[0] * e[0] + ck[1] * e[1], ck[1] * e[0] + ck[2] * e[1], ck[3] * e[2]};
    if (plastic) {
      double eqp = st[3], dep[3] = {0.0, 0.0, 0.0}, eq = 0.0;
      CORR05(t[0], t[1], t[2], eqp, ck, hk, ierr, dep, eq, *c.console);
      if (eqp > 0.0) {
        for (int i = 0; i < 3; ++i) st[i] += dep[i];
        st[3] += eqp;
        iflag = -1;
      }
    }
    for (int i = 0; i < 3; ++i) stress[i] += fract[k] * t[i];
  }
  vms = mises_plane(stress);
}

// Matrix and fibre both feel the full in-plane strain. State holds their strains at 0 and 3, their
// stresses at 6 and 9, then nm matrix variables, nf fibre variables and the buckling array.
void STRE91(C_INPUT& c, const double* strain, double* stress, double* state, const MAT_RECORD& mat,
            const MAT_RECORD& matrix, const MAT_RECORD& fibre, int& ierr, double ellen, double& vms, int& iflag) {
  const int nm = mat.MTYPE(6), nf = mat.MTYPE(7);
  for (int i = 0; i < 3; ++i) state[i] = state[3 + i] = strain[i];
  double* fib = point_fib(mat, state, 12 + nm + nf);
  COMP_STRE(c, state, state + 6, matrix, state + 12, ierr, ellen, iflag, 3, 1, fib);
  COMP_STRE(c, state + 3, state + 9, fibre, state + 12 + nm, ierr, ellen, iflag, 3, 2, fib);
  const double fm = mat.PROPE(6), ff = mat.PROPE(7);
  for (int k = 0; k < 3; ++k) stress[k] = ff * state[9 + k] + fm * state[6 + k];
  vms = mises_plane(stress);
}

// The matrix carries the full strain and the fibre just the axial part. The internal variables
// start at 24, four blocks of six, even when n is 3 and the blocks fill the first twelve places.
void STRE92(C_INPUT& c, const double* strain, double* stress, double* state, const MAT_RECORD& mat,
            const MAT_RECORD& matrix, const MAT_RECORD& fibre, int& ierr, double ellen, double& vms, int& iflag,
            int n) {
  const int nm = mat.MTYPE(6), nf = mat.MTYPE(7);
  double* em = state;
  double* ef = state + n;
  double* sm = state + 2 * n;
  double* sf = state + 3 * n;
  for (int i = 0; i < n; ++i) {
    em[i] = strain[i];
    ef[i] = 0.0;
  }
  ef[0] = strain[0];
  double* fib = point_fib(mat, state, 24 + nm + nf);
  COMP_STRE(c, em, sm, matrix, state + 24, ierr, ellen, iflag, n, 1, fib);
  for (int i = 0; i < n; ++i) sf[i] = 0.0;
  if (fibre.MTYPE(3) == YIELD_ELASTI) {
    const double e11 = strain[0], e = fibre.PROPE(1);
    // Compression loses the fraction fib[7] to misalignment: with a modulus of 200000, e11 =
    // -0.001 and fib[7] = 0.1 the fibre gives -180, not -200. Tension keeps the full modulus.
    sf[0] = e11 > 0.0 || fib[0] == 0.0 ? e * e11 : (1.0 - fib[7]) * e * e11;
  } else {
    COMP_STRE(c, ef, sf, fibre, state + 24 + nm, ierr, ellen, iflag, 1, 2, fib);
    for (int i = 1; i < n; ++i) sf[i] = 0.0;
  }
  stress[0] = mat.PROPE(6) * sm[0] + mat.PROPE(7) * sf[0];
  // Outside the fibre direction the matrix stress is taken whole, without its volume weight,
  // because the fibre adds nothing there.
  for (int i = 1; i < n; ++i) stress[i] = sm[i];
  vms = n == 6 ? mises_solid(stress) : mises_plane(stress);
}

// ndim selects the stress state: 1 for an axial fibre, 3 for a plane layer, 6 for a solid. Another
// value falls through and leaves stress untouched. Results reach the caller through stress, ivar
// and fib, while ierr and iflag report failure and nonlinearity.
void COMP_STRE(C_INPUT& c, const double* strain, double* stress, const MAT_RECORD& m, double* ivar, int& ierr,
               double ellen, int& iflag, int ndim, int ibuck, double* fib) {
  const int type = m.MATYPE;
  if (ndim == 1) {
    if (type != 7) RUNEN3(c, "STRE09 - Fibre: Right now fibres can only be elastic or simulated with damage");
    STRE07_1D(c, strain, stress, 1, ivar, m, ierr, ellen, iflag, ibuck, fib);
  } else if (ndim == 3) {
    if (type == 1) {
      plastic_component(c, strain, stress, m, ivar, ierr, iflag, ibuck, fib);
    } else if (type == 5) {
      orthotropic_component(c, strain, stress, m, ivar, ierr, iflag);
    } else if (type == 7) {
      // STRE07_SH reads the first two entries as transverse shears on entry. This slice still
      // holds the last in-plane stress, which would otherwise enter the damage criterion as shear.
      stress[0] = stress[1] = 0.0;
      STRE07_SH(c, strain, stress, 3, ivar, m, ierr, ellen, iflag, ibuck, fib);
    } else {
      RUNEN3(c, "STRE09_2D: Wrong component material type");
    }
  } else if (ndim == 6) {
    if (type == 1) {
      RUNEN3(c, "STRE09_3D: mtype=1 not acepted for SOLID composite");
    } else if (type == 5) {
      // The 6x6 stiffness sits by columns from place 45. This branch is purely elastic: ivar is
      // neither read nor changed.
      auto M = [&m](int i, int j) { return m.PROPE(45 + (i - 1) + 6 * (j - 1)); };
      const double* e = strain;
      stress[0] = M(1, 1) * e[0] + M(2, 1) * e[1] + M(3, 1) * e[2];
      stress[1] = M(2, 1) * e[0] + M(2, 2) * e[1] + M(3, 2) * e[2];
      stress[2] = M(3, 1) * e[0] + M(3, 2) * e[1] + M(3, 3) * e[2];
      stress[3] = M(4, 4) * e[3];
      stress[4] = M(5, 5) * e[4];
      stress[5] = M(6, 6) * e[5];
    } else if (type == 7) {
      STRE07_3D(c, m, strain, stress, ivar, ellen, ierr, iflag, ibuck, fib);
    } else {
      RUNEN3(c, "STRE09_3D: Wrong component material type");
    }
  }
}

// Adds the stress increment of a layer turned by angle, in radians, to the stress s kept in the
// element axes.
void STRE15(C_INPUT& c, int matype, const double* de, double* s, const double* d, double angle) {
  if (matype != 5) {
    if (c.console != nullptr) *c.console << veldran::format_list(" matyp ", matype);
    RUNEN3(c, "Stre15: Bad material type for multi-layered composite");
  }
  const double u = std::cos(angle), w = std::sin(angle);
  const double u2 = u * u, w2 = w * w, uw = u * w;
  // Rotates the strain increment into the layer axes. The shear is the engineering one, hence the
  // factor 2 here and its absence on the uw terms of the normal strains.
  const double e[3] = {u2 * de[0] + w2 * de[1] + uw * de[2], w2 * de[0] + u2 * de[1] - uw * de[2],
                       (u2 - w2) * de[2] + 2.0 * uw * (de[1] - de[0])};
  double ds[3];
  for (int i = 0; i < 3; ++i) ds[i] = d[i] * e[0] + d[i + 3] * e[1] + d[i + 6] * e[2];
  // Rotates back with the transpose of the strain rotation, which keeps the work equal in both
  // axes. At 90 degrees a strain along the first element axis meets d[4], the layer's
  // second-direction stiffness.
  s[0] += u2 * ds[0] + w2 * ds[1] - 2.0 * uw * ds[2];
  s[1] += w2 * ds[0] + u2 * ds[1] + 2.0 * uw * ds[2];
  s[2] += (u2 - w2) * ds[2] + uw * (ds[0] - ds[1]);
}

}  // namespace tarsk
