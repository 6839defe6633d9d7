// GAUS13 and INIG13: start values of NBST sets (reference geometry, side shares, branching
// coefficients, reference strains, NSHEAR nodal tables) and their initial internal values.
#include <cmath>
#include <string>

#include "elements/nbst/nbst_io.hpp"
#include "elements/nbst/nbst_kinematics.hpp"
#include "elements/shell_kernels/shell_strains.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"
#include "elements/shell_sets/shell_sides.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Prepares an NBST set for its first evaluation. GAUS13 runs the start values once per set,
// guarded by start_done, and then turns pending initial stresses into plastic strains. The start
// values take three passes whose order matters: raw side stiffnesses per element, then the
// branching sides that collect them, then the shares between neighbours and the reference strains.
// Passes 1 and 3 rebuild the six-point patch of the element with nbst_patch, which also classifies
// its sides. INIG13 hands the set's point data to the shared shell routine that reads initial
// values.
double unit3(double* v) {
  const double l = std::sqrt(dot3(v, v));
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) v[d] /= l;
  return l;
}

// Bending stiffness D11, D12, D16, D22, D26, D66 of a section.
void bending_terms(const SECT_RECORD& s, double* d) {
  if (s.SECTYP == SECTYP_SHELL2) {
    // This section type gives no D16 or D26, so those two slots are zero and the terms stay in the
    // order D11, D12, D16, D22, D26, D66.
    d[0] = s.RPROP(9), d[1] = s.RPROP(10), d[2] = 0.0, d[3] = s.RPROP(11), d[4] = 0.0, d[5] = s.RPROP(12);
  } else {
    for (int k = 0; k < 6; ++k) d[k] = s.RPROP(12 + k);
  }
}

// Tied side: the four points of the side's thickness projected onto the master edges' surface
// (their natural coordinates into cd_patch), and the orientation check of the masters.
void tie_points(Tarsk& t, ELE13_ELM& e, int i, const double* x, const double* coord, double h) {
  C_INPUT& c = t.c_input;
  const int na = e.lnods[static_cast<std::size_t>(kNbstA[i])], nb = e.lnods[static_cast<std::size_t>(kNbstB[i])];
  // Both codes are negative here, because nbst_patch marks a side as tied only then; the sign
  // change gives the NODTAB columns.
  const int ca = -t.npo.RFSFIX(na), cb = -t.npo.RFSFIX(nb);
  auto at = [coord](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  const double* A = x + 3 * kNbstA[i];
  const double* B = x + 3 * kNbstB[i];
  const double* tie = x + 3 * (3 + i);
  double ev[3], v[3];
  for (int d = 0; d < 3; ++d) ev[d] = B[d] - A[d];
  cross3(ev, tie, v);
  unit3(v);
  for (double& q : v) q *= 0.5 * h;
  double corners[12];
  // The masters run round the quadrilateral, up the edge of A and back down the edge of B, to
  // match the corner signs in kXi and kEta and the order Q1 to Q4. Changing one order alone would
  // pair points with the wrong corners.
  const int masters[4] = {t.kinc.NODTAB(2, ca), t.kinc.NODTAB(3, ca), t.kinc.NODTAB(3, cb), t.kinc.NODTAB(2, cb)};
  for (int k = 0; k < 4; ++k)
    for (int d = 0; d < 3; ++d) corners[3 * k + d] = at(masters[k])[d];
  // Eight values per side: four xi, then four eta.
  double* xi = e.cd_patch.data() + 8 * i;
  double* eta = xi + 4;
  static constexpr double kXi[4] = {-1, 1, 1, -1}, kEta[4] = {-1, -1, 1, 1};
  // Q1 = A - v, Q2 = A + v, Q3 = B + v, Q4 = B - v.
  const double* base[4] = {A, A, B, B};
  static constexpr double kSign[4] = {-1, 1, 1, -1};
  for (int k = 0; k < 4; ++k) {
    double q[3];
    for (int d = 0; d < 3; ++d) q[d] = base[k][d] + kSign[k] * v[d];
    // Each projection starts from the corner that belongs to its point.
    xi[k] = kXi[k];
    eta[k] = kEta[k];
    double n[4];
    PROJQ4(q, corners, xi[k], eta[k], n, false);
  }
  double w[3], qn[3];
  const double* opp = x + 3 * i;
  for (int d = 0; d < 3; ++d) w[d] = opp[d] - A[d];
  cross3(ev, w, qn);
  unit3(qn);
  // v must point to the same side as the element normal; a negative product means the master nodes
  // are listed in the opposite sense. The message goes to three units and the function then
  // returns normally, with the coordinates kept.
  if (dot3(v, qn) < 0.0) {
    const int* lab = t.npo.LABEL.data();
    const std::string lines[4] = {
        " There is an error in the definition of NARIS nodes",
        " Check element = " + fixfmt::I(8, e.NUMEL) + fixfmt::blanks(5) + fixfmt::I(7, lab[e.lnods[0] - 1]) +
            fixfmt::I(7, lab[e.lnods[1] - 1]) + fixfmt::I(7, lab[e.lnods[2] - 1]),
        " nodes :" + fixfmt::I(8, lab[na - 1]) + fixfmt::blanks(5) + fixfmt::I(7, lab[masters[0] - 1]) +
            fixfmt::I(7, lab[masters[1] - 1]),
        " nodes :" + fixfmt::I(8, lab[nb - 1]) + fixfmt::blanks(5) + fixfmt::I(7, lab[masters[3] - 1]) +
            fixfmt::I(7, lab[masters[2] - 1])};
    for (std::ostream* unit : {c.log, c.console, c.listing})
      for (const std::string& l : lines) put_line(c, unit, l);
  }
}

}  // namespace

// Fills x with the three corners followed by one point per side, side i lying opposite corner i.
// That last point is the neighbour's node on an interior side, the tie direction on a tied side,
// and zero on a branching or boundary side.
void nbst_patch(Tarsk& t, const ELE13_ELM& e, const double* coord, double* x, NbstSides& sd) {
  const NPO_DB& npo = t.npo;
  // If the code table is shorter than the node count, the codes count as 0, so sides without a
  // neighbour become free boundaries.
  const bool coded = npo.RFSFIX.size() >= static_cast<std::size_t>(t.ctrl.NPOIN);
  auto at = [coord](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  for (int a = 0; a < 3; ++a)
    for (int d = 0; d < 3; ++d) x[3 * a + d] = at(e.lnods[static_cast<std::size_t>(a)])[d];
  for (int i = 0; i < 3; ++i) {
    double* xo = x + 3 * (3 + i);
    const int o = e.lnods[static_cast<std::size_t>(3 + i)];
    xo[0] = xo[1] = xo[2] = 0.0;
    sd.fixed[i] = false;
    if (o > 0) {
      sd.kind[i] = kNbstInterior;
      for (int d = 0; d < 3; ++d) xo[d] = at(o)[d];
      continue;
    }
    if (o < 0) {
      sd.kind[i] = kNbstBranching;
      continue;
    }
    const int na = e.lnods[static_cast<std::size_t>(kNbstA[i])], nb = e.lnods[static_cast<std::size_t>(kNbstB[i])];
    const int ca = coded ? npo.RFSFIX(na) : 0, cb = coded ? npo.RFSFIX(nb) : 0;
    // Both end nodes must carry a code: with codes -2 and 0 the side is neither fixed nor tied and
    // stays a free boundary.
    sd.fixed[i] = ca != 0 && cb != 0;
    sd.kind[i] = ca < 0 && cb < 0 && bsq_tie_direction(t, coord, na, nb, xo) ? kNbstTied : kNbstBoundary;
  }
}

// Reference geometry, side shares, branching coefficients, reference measures and the NSHEAR
// nodal tables of a set.
static void nbst_start_values(Tarsk& t, ELE13_SET& set) {
  set.lanes.valid = false;
  C_INPUT& c = t.c_input;
  const double* x0 = t.npo.COORIN.data();
  double x[18], area2[4], D[6] = {}, h = 0.0;
  NbstSides sd;
  int isec = -1;
  // Pass 1: reference geometry and the raw stiffness weights of the sides.
  for (ELE13_ELM& e : set.elems) {
    // Section data are reloaded only when the section changes from one element to the next.
    if (e.isec != isec) {
      isec = e.isec;
      const SECT_RECORD& s = t.mat.section_at(isec);
      bending_terms(s, D);
      h = s.RPROP(1);
    }
    nbst_patch(t, e, x0, x, sd);
    for (int i = 0; i < 3; ++i) {
      const std::size_t iz = static_cast<std::size_t>(i);
      if (sd.kind[i] == kNbstTied) {
        tie_points(t, e, i, x, x0, h);
      } else if (sd.kind[i] == kNbstBoundary) {
        for (int d = 0; d < 3; ++d) e.cd_side[static_cast<std::size_t>(9 + 3 * i + d)] = 0.0;
        for (int r = 0; r < 8; ++r) e.cd_patch[static_cast<std::size_t>(8 * i + r)] = 0.0;
      }
      if (sd.kind[i] != kNbstInterior) e.angle0[iz] = 0.0;
    }
    // Set and element angles add up in degrees and are converted to radians: 30 + 15 gives 0.7854.
    const double theta = (set.angle + e.angle) * 0.017453292519943295;
    AXEP13(c, x, e, sd, theta, set.local_axis, area2);
    e.area = 0.5 * area2[0];
    for (int i = 0; i < 3; ++i) {
      const std::size_t iz = static_cast<std::size_t>(i);
      double cn = e.cd[3 + iz], sn = -e.cd[iz];
      const double l = std::sqrt(cn * cn + sn * sn);
      cn /= l, sn /= l;
      const double c2 = cn * cn, s2 = sn * sn, cs = cn * sn;
      // Bending stiffness across the side, from the section terms rotated to the side's normal. A
      // normal along the first axis (cn = 1, sn = 0) leaves D11, one along the second leaves D22.
      const double dnn = D[0] * c2 * c2 + 2.0 * (D[1] + 2.0 * D[5]) * c2 * s2 + D[3] * s2 * s2 -
                         4.0 * (D[2] * c2 + D[4] * s2) * cs;
      if (sd.kind[i] == kNbstInterior) {
        e.side_weight[iz] = dnn / (2.0 * e.area);
      } else if (sd.kind[i] == kNbstBranching) {
        ELE13_BRANCH& br = set.branches[static_cast<std::size_t>(e.branch[iz])];
        // The negated side entry is the member number within the branch. The raw stiffness is
        // parked in the last column of bm until pass 2 turns it into a fraction.
        br.bm(-e.lnods[3 + iz], br.nmemb) = dnn / (2.0 * e.area);
        e.side_weight[iz] = 1.0;
      } else if (sd.kind[i] == kNbstBoundary && !sd.fixed[i]) {
        // Ratio of the coupling stiffness to the stiffness across a free side. For an isotropic
        // section it reduces to Poisson's ratio in every direction, for example 0.3.
        e.side_weight[iz] = (D[1] * (c2 * c2 + s2 * s2) + (D[0] + D[3] - 4.0 * D[5]) * c2 * s2 +
                             4.0 * (c2 - s2) * (D[2] - D[4]) * cs) /
                            dnn;
      } else {
        e.side_weight[iz] = 1.0;
      }
    }
  }
  // Pass 2: the branching sides' stiffness fractions, angle distribution and normal derivatives.
  for (ELE13_BRANCH& br : set.branches) {
    const int m = br.nmemb;
    auto at = [x0](int n) { return x0 + 3 * static_cast<std::ptrdiff_t>(n - 1); };
    const double* A = at(br.lnod(-1));
    const double* B = at(br.lnod(0));
    double ev[3];
    for (int d = 0; d < 3; ++d) ev[d] = B[d] - A[d];
    // unit3 returns the length from before scaling, so ev is a unit vector from here on and L the
    // side length.
    const double L = unit3(ev);
    // The last slot of wa holds 1 / L; the slots before it take the m - 1 reference angles below.
    br.wa[static_cast<std::size_t>(m - 1)] = 1.0 / L;
    std::vector<double> u(3 * static_cast<std::size_t>(m)), v(3 * static_cast<std::size_t>(m));
    double S = 0.0;
    for (int j = 1; j <= m; ++j) {
      const double* F = at(std::abs(br.lnod(j)));
      double r[3];
      for (int d = 0; d < 3; ++d) r[d] = F[d] - A[d];
      const double proj = dot3(r, ev);
      double* uj = u.data() + 3 * (j - 1);
      cross3(ev, r, uj);
      const double hj = unit3(uj);
      cross3(ev, uj, v.data() + 3 * (j - 1));
      br.bm(j, m) *= L;
      S += br.bm(j, m);
      double* bv = br.bvec.data() + 3 * (j - 1);
      bv[2] = -1.0 / hj;
      bv[1] = proj / (hj * L);
      // The three coefficients sum to zero, so a uniform displacement gives no derivative. With L
      // = 2, proj = 0.5 and hj = 1 they are 0.75, 0.25 and -1; a field linear along the side also
      // cancels, as 0.25 * 2 - 1 * 0.5 = 0.
      bv[0] = -bv[1] - bv[2];
    }
    for (int j = 1; j <= m; ++j) br.bm(j, m) /= S;
    double cum = 0.0;
    for (int j = 1; j < m; ++j) {
      cum += br.bm(j, m);
      // Fractions 0.5, 0.25, 0.25 give column 1 as 0.5, -0.5, -0.5 and column 2 as 0.25, 0.25,
      // -0.75; weighted by the fractions, each column sums to zero. The loop stops before column m
      // because the fractions are still read from there.
      for (int k = 1; k <= m; ++k) br.bm(k, j) = k <= j ? 1.0 - cum : -cum;
      const double* uj = u.data() + 3 * (j - 1);
      const double* un = u.data() + 3 * j;
      // Measured as BRAN13 measures the current angle (normal N = -u, gradient w = v), so that
      // the reference shape gives zero member shares.
      br.wa[static_cast<std::size_t>(j - 1)] = -std::atan2(dot3(v.data() + 3 * (j - 1), un), dot3(uj, un));
    }
    std::fill(br.wb.begin(), br.wb.end(), 0.0);
    std::fill(br.bnod.begin(), br.bnod.end(), 0.0);
  }
  // Pass 3: each interior side's shares (each element takes the other's stiffness fraction),
  // then the reference measures.
  const int nelem = static_cast<int>(set.elems.size());
  for (int n = 1; n <= nelem; ++n) {
    ELE13_ELM& e = set.elems[static_cast<std::size_t>(n - 1)];
    nbst_patch(t, e, x0, x, sd);
    for (int i = 0; i < 3; ++i) {
      const std::size_t iz = static_cast<std::size_t>(i);
      if (sd.kind[i] == kNbstTied) e.same_sec[iz] = false;
      // Each pair is handled once, from the element with the lower number, while both weights are
      // still raw. A second visit would take the shares for stiffnesses and swap them.
      if (sd.kind[i] != kNbstInterior || e.lside[iz] <= n) continue;
      ELE13_ELM& nb = set.elems[static_cast<std::size_t>(e.lside[iz] - 1)];
      for (std::size_t k = 0; k < 3; ++k) {
        if (nb.lside[k] != n) continue;
        // Raw weights 3 here and 1 in the neighbour give shares 0.25 and 0.75.
        const double share = nb.side_weight[k] / (e.side_weight[iz] + nb.side_weight[k]);
        e.side_weight[iz] = share;
        nb.side_weight[k] = 1.0 - share;
        e.same_sec[iz] = nb.same_sec[k] = e.isec == nb.isec;
        break;
      }
    }
    e.side_factor = {0.0, 0.0, 0.0};
    NbstKin k;
    // By now the shares of element n are final: pairs with lower-numbered neighbours were settled
    // in earlier turns, the others just above.
    STRA13(x, e, sd, true, k);
    for (int j = 0; j < 6; ++j) e.strain0[static_cast<std::size_t>(j)] = k.E[j];
  }
  // Set before the early return, so that sets without nodal tables are not started again either.
  set.start_done = true;
  if (set.shear != -1) return;
  // "NSHEAR": the set's nodes numbered in ascending order, their weights 1 / sum(1 / area).
  const int npoin = t.ctrl.NPOIN;
  set.node_index.assign(static_cast<std::size_t>(npoin), 0);
  for (const ELE13_ELM& e : set.elems)
    for (int a = 0; a < 3; ++a) set.node_index[static_cast<std::size_t>(e.lnods[static_cast<std::size_t>(a)] - 1)] = 1;
  int ns = 0;
  for (int& v : set.node_index)
    if (v != 0) v = ++ns;
  set.node_vec.assign(3 * static_cast<std::size_t>(ns), 0.0);
  set.node_weight.assign(static_cast<std::size_t>(ns), 0.0);
  for (const ELE13_ELM& e : set.elems)
    for (int a = 0; a < 3; ++a)
      set.node_weight[static_cast<std::size_t>(set.node_index[static_cast<std::size_t>(e.lnods[static_cast<std::size_t>(a)] - 1)] - 1)] +=
          1.0 / e.area;
  // Areas 2 and 4 around a node sum to 0.75 and give the weight 1.333.
  for (double& w : set.node_weight) w = 1.0 / w;
  // End nodes of branching sides get weight zero. This has to follow the reciprocal, which would
  // otherwise divide by zero.
  for (const ELE13_BRANCH& br : set.branches)
    for (int j : {-1, 0}) set.node_weight[static_cast<std::size_t>(set.node_index[static_cast<std::size_t>(br.lnod(j) - 1)] - 1)] = 0.0;
}

void GAUS13(Tarsk& t, ELE13_SET& set) {
  if (!set.start_done) nbst_start_values(t, set);
  if (set.init_pending != 1) return;
  // Given stresses become the plastic strains that reproduce them at the measures of the last
  // evaluation (the reference ones before the first step); after "ZEROAL" no table is left.
  for (ELE13_ELM& e : set.elems)
    if (e.gauss >= 0)
      shell_stresses_to_strains(t, e.isec, e.nvar, e.strain0.data(), e.thick_ratio, set.gauss_pool.data() + e.gauss);
  // Cleared so that the next call does not convert the same point values again.
  set.init_pending = 0;
}

void INIG13(Tarsk& t, ELE13_SET& set, int echo) {
  const ShellInitSet view{set.gauss_pool, static_cast<int>(set.elems.size()), set.init_pending,
                          [&set](int p) { return set.elems[static_cast<std::size_t>(p)].NUMEL; },
                          [&set](int p) {
                            ELE13_ELM& e = set.elems[static_cast<std::size_t>(p)];
                            // Passes pointers into the element itself, the same gauss and nvar
                            // that GAUS13 reads when it converts the stresses.
                            return ShellInitElement{e.isec, &e.gauss, &e.nvar};
                          },
                          true};
  shell_initial_values(t, view, echo, "INIG13");
}

}  // namespace tarsk
