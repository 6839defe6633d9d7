// NGHB25, the patch of a BSQ element and GAUS25: neighbours across the sides, branching
// sides, and the reference geometry of every element ("GAUSSC").
#include <algorithm>
#include <cmath>
#include <utility>

#include "elements/bsq/bsq_io.hpp"
#include "elements/bsq/bsq_kinematics.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"
#include "elements/shell_sets/shell_sides.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Links the four-node elements of a set across their sides and derives the start state that
// depends on those links. NGHB25 fills the patch slots of lnods, the side tables and the branch
// records; bsq_patch turns the slots into coordinates and side flags; GAUS25 uses both for
// stiffness shares, reference angles and start curvatures. NGHB25 has to run before GAUS25, which
// finds branch records through e.branch. The flags patch_done and start_done make a repeated call
// return at once, and bsq_clear_patch resets only the first.
void bsq_clear_patch(ELE25_SET& set) {
  bsq_lane_drop(set);  // the blocks copy the patch nodes
  for (ELE25_ELM& e : set.elems) {
    for (int k = 4; k < 12; ++k) e.lnods[static_cast<std::size_t>(k)] = 0;
    e.lside = {0, 0, 0, 0};
    e.branch = {-1, -1, -1, -1};
  }
  set.branches.clear();
  set.nbranch = 0;
  set.patch_done = false;
}

// Sorts sides by member count: one member keeps the zeros of bsq_clear_patch, two become
// neighbours, three or more get a branch record. Side k owns lnods[2k+2] and lnods[2k+3], so side
// 1 has slots 4 and 5, side 4 slots 10 and 11.
void NGHB25(ELE25_SET& set) {
  if (set.patch_done) return;
  bsq_clear_patch(set);
  // Side k runs from own node k to node k + 1 (cyclic).
  const ShellSides sides = shell_sides(set.elems, 4, [](const ELE25_ELM& e, int k) {
    return std::pair{e.lnods[static_cast<std::size_t>(k - 1)], e.lnods[static_cast<std::size_t>(k % 4)]};
  });
  // A side code is ten times the one-based element number plus the side number, signed by sense:
  // -123 is side 3 of element 12, at index 11.
  auto element = [&](int code) -> ELE25_ELM& { return set.elems[static_cast<std::size_t>(std::abs(code) / 10 - 1)]; };
  // The two nodes opposite the side, in the element's own cyclic order: side 3 runs from index 2
  // to 3, so its far nodes are at 0 and 1.
  auto far = [&](int code, int j) {
    const ELE25_ELM& e = element(code);
    const int s = std::abs(code) % 10 - 1;
    return e.lnods[static_cast<std::size_t>((s + 2 + j) % 4)];
  };
  for (std::size_t s = 0; s < sides.size(); ++s) {
    const int m = sides.members(s);
    const int* c = sides.of(s);
    if (m == 2) {
      ELE25_ELM& ea = element(c[0]);
      ELE25_ELM& eb = element(c[1]);
      const int ka = std::abs(c[0]) % 10, kb = std::abs(c[1]) % 10;
      ea.lnods[static_cast<std::size_t>(2 * ka + 2)] = far(c[1], 0);
      ea.lnods[static_cast<std::size_t>(2 * ka + 3)] = far(c[1], 1);
      eb.lnods[static_cast<std::size_t>(2 * kb + 2)] = far(c[0], 0);
      eb.lnods[static_cast<std::size_t>(2 * kb + 3)] = far(c[0], 1);
      // One-based element numbers leave 0 to mean no neighbour and negative values to mean a
      // branch.
      ea.lside[static_cast<std::size_t>(ka - 1)] = std::abs(c[1]) / 10;
      eb.lside[static_cast<std::size_t>(kb - 1)] = std::abs(c[0]) / 10;
    } else if (m >= 3) {
      ELE25_BRANCH br;
      br.nmemb = m;
      const ELE25_ELM& e0 = element(c[0]);
      const int k0 = std::abs(c[0]) % 10;
      const int n1 = e0.lnods[static_cast<std::size_t>(k0 - 1)], n2 = e0.lnods[static_cast<std::size_t>(k0 % 4)];
      br.size_for(m);
      // Storing the lower node first gives the junction a direction that does not depend on which
      // member comes first.
      br.lnods[0] = std::min(n1, n2);
      br.lnods[1] = std::max(n1, n2);
      const int b = ++set.nbranch;
      for (int j = 1; j <= m; ++j) {
        ELE25_ELM& e = element(c[j - 1]);
        const int k = std::abs(c[j - 1]) % 10;
        // The first record gives branch 0 but lside -1, because lside needs a nonzero value. Both
        // patch slots hold -j, the member's place in the record.
        e.branch[static_cast<std::size_t>(k - 1)] = b - 1;
        e.lnods[static_cast<std::size_t>(2 * k + 2)] = e.lnods[static_cast<std::size_t>(2 * k + 3)] = -j;
        e.lside[static_cast<std::size_t>(k - 1)] = -b;
        const int sign = c[j - 1] < 0 ? -1 : 1;
        // The sign on the far nodes keeps the member's sense along the junction.
        br.lnods[static_cast<std::size_t>(2 * j)] = sign * far(c[j - 1], 0);
        br.lnods[static_cast<std::size_t>(2 * j + 1)] = sign * far(c[j - 1], 1);
        // Column m holds element numbers only until GAUS25 overwrites it with stiffnesses.
        br.bm(j, m) = std::abs(c[j - 1]) / 10;
      }
      set.branches.push_back(std::move(br));
    }
  }
  set.patch_done = true;
}

// Applies only when both side nodes carry negative RFSFIX codes that are valid NODTAB positions.
// The direction is the cross product of the two summed NODTAB edge vectors with the side vector,
// so it is perpendicular to both.
bool bsq_tie_direction(const Tarsk& t, const double* coord, int na, int nb, double* dir) {
  const NPO_DB& npo = t.npo;
  if (npo.RFSFIX.size() < static_cast<std::size_t>(t.ctrl.NPOIN) || na < 1 || nb < 1) return false;
  const int ca = npo.RFSFIX(na), cb = npo.RFSFIX(nb);
  const int ntab = t.kinc.NODTAB.extent(2);
  if (!(ca < 0 && cb < 0 && -ca <= ntab && -cb <= ntab)) return false;
  auto point = [&](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  double dd[3], s[3];
  for (int d = 0; d < 3; ++d) {
    dd[d] = point(t.kinc.NODTAB(3, -ca))[d] - point(t.kinc.NODTAB(2, -ca))[d] + point(t.kinc.NODTAB(3, -cb))[d] -
            point(t.kinc.NODTAB(2, -cb))[d];
    s[d] = point(nb)[d] - point(na)[d];
  }
  cross3(dd, s, dir);
  const double l = std::sqrt(dot3(dir, dir));
  // A zero product stays a zero vector, and the result is still true.
  if (l > 0.0)
    for (int d = 0; d < 3; ++d) dir[d] /= l;
  return true;
}

// Fills x with twelve points, the four own nodes and then two per side, and sets flag to 1 for a
// neighbour, -1 for a branch and 0 for neither. With start set it also writes the tie entries of
// e.csv, so it then changes the element.
void bsq_patch(Tarsk& t, ELE25_ELM& e, const double* coord, bool start, double* x, BsqSides& sd) {
  const NPO_DB& npo = t.npo;
  const int npoin = t.ctrl.NPOIN;
  auto point = [&](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  auto code = [&](int n) { return npo.RFSFIX.size() >= static_cast<std::size_t>(npoin) && n >= 1 ? npo.RFSFIX(n) : 0; };
  for (int a = 0; a < 4; ++a)
    for (int d = 0; d < 3; ++d) x[3 * a + d] = point(e.lnods[static_cast<std::size_t>(a)])[d];
  for (int i = 0; i < 4; ++i) {
    const int f1 = e.lnods[static_cast<std::size_t>(2 * i + 4)], f2 = e.lnods[static_cast<std::size_t>(2 * i + 5)];
    double* x1 = x + 3 * (2 * i + 4);
    double* x2 = x + 3 * (2 * i + 5);
    sd.sym[i] = false;
    if (f1 > 0) {
      sd.flag[i] = 1;
      for (int d = 0; d < 3; ++d) x1[d] = point(f1)[d], x2[d] = point(f2)[d];
      continue;
    }
    // Branch and open sides have no single pair of outer nodes, so zeros replace what the previous
    // element left in x.
    for (int d = 0; d < 3; ++d) x1[d] = x2[d] = 0.0;
    if (f1 < 0) {
      sd.flag[i] = -1;
      continue;
    }
    sd.flag[i] = 0;
    const int na = e.lnods[static_cast<std::size_t>(i)], nb = e.lnods[static_cast<std::size_t>((i + 1) % 4)];
    const int ca = code(na), cb = code(nb);
    sd.sym[i] = ca != 0 && cb != 0;
    if (!start) continue;
    double tt[3];
    if (bsq_tie_direction(t, coord, na, nb, tt)) {
      // Side tied to two sliding edges: the clamping direction across the master surface.
      for (int d = 0; d < 3; ++d) {
        x1[d] = tt[d];
        e.csv(d, 1, 4 + i) = -tt[d];
      }
      // This entry tells tied sides (1) from untied ones (0).
      e.csv(3, 1, 4 + i) = 1.0;
    } else {
      e.csv(3, 1, 4 + i) = 0.0;
    }
  }
}

namespace {

// Bending terms D11, D12, D16, D22, D26, D66 of a section.
void bending_terms(const SECT_RECORD& s, double* d) {
  if (s.SECTYP == SECTYP_SHELL2) {
    d[0] = s.RPROP(9), d[1] = s.RPROP(10), d[2] = 0.0, d[3] = s.RPROP(11), d[4] = 0.0, d[5] = s.RPROP(12);
  } else {
    for (int k = 0; k < 6; ++k) d[k] = s.RPROP(12 + k);
  }
}

// Normal bending stiffness of a side whose outward normal is (cn, sn) (any length).
double normal_stiffness(const double* d, double cn, double sn) {
  // Normalising first makes the result independent of the side's length: (0, 2) becomes (0, 1) and
  // returns D22 alone. The vector must not be zero.
  const double l = std::hypot(cn, sn);
  cn /= l, sn /= l;
  const double c2 = cn * cn, s2 = sn * sn;
  return d[0] * c2 * c2 + 2.0 * (d[1] + 2.0 * d[5]) * c2 * s2 + d[3] * s2 * s2 - 4.0 * (d[2] * c2 + d[4] * s2) * cn * sn;
}

}  // namespace

// Works in passes, since a share needs the raw stiffness of the other members: raw values per
// element, then branch records, then interior pairs, then the start strains.
void GAUS25(Tarsk& t, ELE25_SET& set) {
  if (set.start_done) return;
  bsq_lane_drop(set);  // new reference geometry and start values
  C_INPUT& c = t.c_input;
  const double* coord = t.npo.COORIN.data();
  double x[36];
  BsqSides sd;
  BsqKin k;
  double dterm[6] = {};
  int isec = -1;
  for (ELE25_ELM& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      bending_terms(t.mat.section_at(isec), dterm);
    }
    bsq_patch(t, e, coord, true, x, sd);
    const double alpha = (set.angle + e.angle) * 0.017453292519943295;
    AXEP25(c, x, e, sd, alpha, k);
    for (int i = 0; i < 4; ++i) {
      const std::size_t iu = static_cast<std::size_t>(i);
      const double dnn = normal_stiffness(dterm, e.side_normal[2 * iu], e.side_normal[2 * iu + 1]);
      if (sd.flag[i] != -1) {
        // Still a raw stiffness here; the pair pass below turns it into a share where the side has
        // a neighbour.
        e.side_factor[iu] = dnn / (e.area[0] * e.area[iu + 1]);
        continue;
      }
      // A member of a branching side: its raw stiffness, normals and the normal derivatives of
      // its shape functions from the side's start node on.
      ELE25_BRANCH& br = set.branches[static_cast<std::size_t>(e.branch[iu])];
      const int j = -e.lnods[2 * iu + 4], m = br.nmemb;
      br.bm(j, m) = dnn / e.area[0];
      e.side_factor[iu] = 1.0;
      for (int d = 0; d < 3; ++d) {
        br.bvec[static_cast<std::size_t>(3 * (j - 1) + d)] = k.nu0[d];
        br.bvec2[static_cast<std::size_t>(3 * (j - 1) + d)] = k.ns[i][d];
      }
      // Rotating the node index by i puts the side's start node first, whichever side of the
      // element it is.
      for (int a = 1; a <= 4; ++a) br.b4(a, j) = e.csv((i + a - 1) % 4, 0, i);
    }
  }
  // Branching sides: the members' stiffness fractions, the distribution of the relative
  // angles of consecutive members and their reference values.
  for (ELE25_BRANCH& br : set.branches) {
    const int m = br.nmemb;
    const double* xa = coord + 3 * static_cast<std::ptrdiff_t>(br.lnod(-1) - 1);
    const double* xb = coord + 3 * static_cast<std::ptrdiff_t>(br.lnod(0) - 1);
    double ev[3] = {xb[0] - xa[0], xb[1] - xa[1], xb[2] - xa[2]};
    const double l = std::sqrt(dot3(ev, ev));
    for (double& v : ev) v /= l;
    // The last entry of wa holds the inverse junction length; the m - 1 entries before it take the
    // angles.
    br.wa[static_cast<std::size_t>(m - 1)] = 1.0 / l;
    double sum = 0.0;
    for (int j = 1; j <= m; ++j) sum += br.bm(j, m) *= l;
    // Members without bending stiffness share the junction equally.
    for (int j = 1; j <= m; ++j) br.bm(j, m) = sum > 0.0 ? br.bm(j, m) / sum : 1.0 / m;
    double c = 0.0;
    // Column j spreads the angle between members j and j + 1. Fractions 0.5, 0.25, 0.25 give
    // column 1 as 0.5, -0.5, -0.5 and column 2 as 0.25, 0.25, -0.75. Neighbouring rows j and j + 1
    // differ by one, and the column weighted with the fractions sums to zero. Column m keeps the
    // fractions, which later steps of this loop still read.
    for (int j = 1; j < m; ++j) {
      c += br.bm(j, m);
      for (int q = 1; q <= m; ++q) br.bm(q, j) = q <= j ? 1.0 - c : -c;
    }
    double n0[3], u0[3];
    for (int j = 1; j <= m; ++j) {
      double n[3], u[3];
      // The sense factor turns the normals to one common direction before they are compared;
      // otherwise members running opposite ways would add a half turn.
      for (int d = 0; d < 3; ++d) n[d] = br.sense(j) * br.bvec2[static_cast<std::size_t>(3 * (j - 1) + d)];
      cross3(ev, n, u);
      if (j > 1) br.wa[static_cast<std::size_t>(j - 2)] = std::atan2(dot3(n0, u), dot3(u0, u));
      for (int d = 0; d < 3; ++d) n0[d] = n[d], u0[d] = u[d];
    }
    std::fill(br.wb.begin(), br.wb.end(), 0.0);
    std::fill(br.bnod.begin(), br.bnod.end(), 0.0);
    std::fill(br.dmem.begin(), br.dmem.end(), 0.0);
  }
  // Each element of an interior side takes the stiffness fraction of the other.
  const int nelem = static_cast<int>(set.elems.size());
  for (int n = 1; n <= nelem; ++n) {
    ELE25_ELM& e = set.elems[static_cast<std::size_t>(n - 1)];
    for (int i = 0; i < 4; ++i) {
      const int nb = e.lside[static_cast<std::size_t>(i)];
      // Skips open sides (0), branches (negative) and pairs already done from the lower-numbered
      // element. A second visit would take shares for raw stiffnesses.
      if (nb < n || nb > nelem) continue;
      ELE25_ELM& o = set.elems[static_cast<std::size_t>(nb - 1)];
      for (int j = 0; j < 4; ++j) {
        if (o.lside[static_cast<std::size_t>(j)] != n) continue;
        const double wo = e.side_factor[static_cast<std::size_t>(i)], wn = o.side_factor[static_cast<std::size_t>(j)];
        // Raw values 3 here and 1 across give this element 0.25 and the other 0.75. Two zero
        // stiffnesses fall back to one half.
        const double share = wo + wn > 0.0 ? wn / (wo + wn) : 0.5;
        e.side_factor[static_cast<std::size_t>(i)] = share;
        o.side_factor[static_cast<std::size_t>(j)] = 1.0 - share;
        break;
      }
    }
  }
  double strain[9], eb[4], gs[12], ratio = 1.0;
  for (ELE25_ELM& e : set.elems) {
    // x and sd hold one element at a time, so the patch has to be gathered again.
    bsq_patch(t, e, coord, true, x, sd);
    for (int i = 0; i < 4; ++i)
      if (sd.flag[i] == -1) e.side_angle[static_cast<std::size_t>(i)] = 0.0;
    STRA25(x, e, sd, k, &ratio, strain, eb, gs);
    for (int q = 0; q < 3; ++q) {
      // Reference and current curvature start equal, so the change of curvature starts at zero.
      e.curv0[static_cast<std::size_t>(q)] = strain[3 + q];
      e.metric[static_cast<std::size_t>(q)] = strain[q];
      e.curv[static_cast<std::size_t>(q)] = strain[3 + q];
    }
  }
  set.start_done = true;
}

}  // namespace tarsk
