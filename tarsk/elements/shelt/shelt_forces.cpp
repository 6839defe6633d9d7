// Internal forces of SHELT one-point elements: membrane measures from the vertex metric (or
// the QUAD patches), curvatures from the mid-side directors, one transverse shear measure per
// side with its stabilisation, resultants from the section, and the nodal forces.
#include <algorithm>
#include <ostream>

#include "elements/shell_kernels/shell_faces.hpp"
#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

constexpr int kMaxLayers = 5;

// Adds the membrane forces of one (patch) metric: coefficients P(m, 2) of the nodes m with
// force positions OUT(m) in F, tangent vectors G1, G2, resultants R(3) already weighted.
inline void add_membrane(const double* p, int ldp, const int* out, int nn, const double* g1, const double* g2,
                         const double* r, double* f) {
  for (int m = 0; m < nn; ++m) {
    const double d1 = p[m], d2 = p[ldp + m];
    double* fm = f + out[m];
    for (int i = 0; i < 3; ++i) fm[i] += r[0] * d1 * g1[i] + r[1] * d2 * g2[i] + r[2] * (d2 * g1[i] + d1 * g2[i]);
  }
}

}  // namespace

void INTR07(const SheltSection& sec, ELE07_SET& set, const ELE07_ELM& e, double* plas, double* f, const double* x,
            const double* v, const bool* side, double* nbar, double& h, int& ierr, C_INPUT& c,
            const SheltStateMode& mode) {
  const SheltLayout& L = set.L;
  const bool quad = set.NNODE == 9;
  double* re = set.real(e);
  const double* cd = re + L.cartd;
  const double* pd = quad ? re + L.patch : nullptr;
  const double* jac = re + L.jacin;
  double d[9];
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) d[3 * k + i] = v[9 * k + 6 + i];
  for (int i = 0; i < 3; ++i) nbar[i] = d[i] + d[3 + i] + d[6 + i];
  double len = 0.0;
  VECUNI(3, nbar, len);
  double es[6], g[6], phi[6], gam[3], pg[18];
  STRA07(cd, d, x, es, g, phi, gam, quad, side, pg, pd);
  const double* gam0 = re + L.gamm0;
  for (int k = 0; k < 3; ++k) gam[k] -= gam0[k];

  double* thick = re + L.thick;
  double nn[3];
  VECPRO(g, g + 3, nn);
  const double nd = shelt_dot(nbar, nn);
  if (nd > 0.0) {
    thick[1] = thick[0] / nd;
  } else {
    // The element normal lies in or beyond the tangent plane: the thickness ratio keeps its value.
    ierr = 1;
    if (c.log) {
      veldran::write_edit(*c.log, "' INTR07: director in or through the tangent plane, element', I8", e.NUMEL);
      if (!*c.log) RUNEN2(c, "");
    }
  }
  const double lam = thick[1];

  const bool layered = sec.nlayr > 1;
  const double* e0 = re + L.stra0;
  double str[8];
  shell_point_strains(layered, es, e0, str);
  const double* S = set.SHEAR.data();
  const double gx = S[0] * gam[0] + S[2] * gam[1] + S[4] * gam[2];
  const double ge = S[1] * gam[0] + S[3] * gam[1] + S[5] * gam[2];
  str[6] = jac[0] * gx + jac[2] * ge;
  str[7] = jac[1] * gx + jac[3] * ge;

  double* res = re + L.strsg;
  if (!sec.plastic) {
    if (!layered) {
      ISTGP6(1, 8, res, str, sec.d, thick, sec.form, sec.s);
    } else {
      double lst[6 * kMaxLayers] = {}, lsig[5 * kMaxLayers], sum[5] = {};
      SLAYER(1, 8, res, str, sec.d, sec.s, lst, lsig, thick, sec.nlayr, h, ierr, sum, e.NUMEL, false, c);
    }
  } else {
    shell_plastic_points(sec, 1, plas, str, res, g, nbar, thick, h, ierr, e.NUMEL, c, mode);
  }

  const double area = re[L.dvolu];
  double r[8];
  for (int i = 0; i < 8; ++i) r[i] = area * res[i];
  const int nf = quad ? 24 : 15;
  std::fill(f, f + nf, 0.0);
  // Membrane: the element's own metric, or the average of the three side patches.
  static constexpr int kVertex[3] = {0, 3, 6};
  if (!quad) {
    add_membrane(cd, 3, kVertex, 3, g, g + 3, r, f);
  } else {
    const double r3[3] = {r[0] / 3.0, r[1] / 3.0, r[2] / 3.0};
    for (int k = 0; k < 3; ++k) {
      if (!side[k]) {
        add_membrane(cd, 3, kVertex, 3, g, g + 3, r3, f);
        continue;
      }
      const int out[4] = {0, 3, 6, 15 + 3 * k};
      add_membrane(pd + 8 * k, 4, out, 4, pg + 6 * k, pg + 6 * k + 3, r3, f);
    }
  }
  // Bending: translations of the vertices and the two rotations of the mid-side nodes.
  for (int n = 0; n < 3; ++n) {
    const double d1 = cd[n], d2 = cd[3 + n];
    for (int i = 0; i < 3; ++i)
      f[3 * n + i] += r[3] * phi[i] * d1 + r[4] * phi[3 + i] * d2 + r[5] * (phi[i] * d2 + phi[3 + i] * d1);
    const double* t1 = v + 9 * n;
    const double* t2 = t1 + 3;
    const double g1t1 = shelt_dot(g, t1), g1t2 = shelt_dot(g, t2), g2t1 = shelt_dot(g + 3, t1), g2t2 = shelt_dot(g + 3, t2);
    f[9 + 2 * n] += 2.0 * (r[3] * d1 * g1t2 + r[4] * d2 * g2t2 + r[5] * (d1 * g2t2 + d2 * g1t2));
    f[10 + 2 * n] -= 2.0 * (r[3] * d1 * g1t1 + r[4] * d2 * g2t1 + r[5] * (d1 * g2t1 + d2 * g1t1));
  }
  // Side shear forces: transpose of the shear interpolation, plus the stabilisation of the
  // mean side shear, which the interpolation does not see.
  const double qx = jac[0] * r[6] + jac[1] * r[7];
  const double qe = jac[2] * r[6] + jac[3] * r[7];
  const double c1 = jac[0] * jac[0] + jac[1] * jac[1];
  const double c2 = jac[0] * jac[2] + jac[1] * jac[3];
  const double c3 = jac[2] * jac[2] + jac[3] * jac[3];
  const double stab = sec.gs * (c1 + c2 + c3) * area * set.STABQ / 18.0 * (gam[0] + gam[1] + gam[2]);
  double* fs = re + L.fshear;
  static constexpr int ends[3][2] = {{1, 2}, {2, 0}, {0, 1}};
  for (int k = 0; k < 3; ++k) {
    fs[k] = S[2 * k] * qx + S[2 * k + 1] * qe + stab;
    const int a = ends[k][0], b = ends[k][1];
    const double* dk = d + 3 * k;
    const double* t1 = v + 9 * k;
    const double* t2 = t1 + 3;
    double s[3];
    for (int i = 0; i < 3; ++i) {
      s[i] = x[3 * b + i] - x[3 * a + i];
      f[3 * b + i] += dk[i] * fs[k];
      f[3 * a + i] -= dk[i] * fs[k];
    }
    f[9 + 2 * k] -= shelt_dot(s, t2) * fs[k];
    f[10 + 2 * k] += shelt_dot(s, t1) * fs[k];
  }
  h *= lam;
}

void RESVP7(Tarsk& t, ELE07_SET& set, int& ierr) {
  NPO_DB& npo = t.npo;
  const CTRL_DB& ctrl = t.ctrl;
  const int ndofn = ctrl.NDOFN;
  const double* coord = npo.COORCU.data();
  const double* nodsys = npo.NODSYS.data();
  double* forces = npo.RESNOD.data();
  // The shell faces: the thickness along each node's director (the mean normal of three-node sets).
  const bool faces = ctrl.shell_face[0] || ctrl.shell_face[1];
  const ShellFaceSums faces_at = shell_face_sums(npo, ctrl);
  const bool quad = set.NNODE == 9;
  const SheltStateMode mode{t.stat.STATE_UPDATE, &t.stat.STATE_PENDING};
  int isec_prev = -1;
  SheltSection sec;
  ShelqLaneSection ls;
  double x[18], v[54], f[30], nbar[3];
  bool side[3] = {false, false, false};
  auto add = [&](int node, int row, const double* val, int n) {
    double* r = forces + static_cast<std::ptrdiff_t>(node - 1) * ndofn + row;
    for (int i = 0; i < n; ++i) r[i] += val[i];
  };
  auto load = [&](int isec) {
    if (isec == isec_prev) return;
    isec_prev = isec;
    sec = shelt_section(t.mat.section_at(isec));
    ls = shelq_lane_section(sec);
  };
  auto element = [&](const ELE07_ELM& e) {
    load(e.ISEC);
    double* plas = e.PLOFF >= 0 ? set.POOL.data() + e.PLOFF : nullptr;
    double h = sec.h0;
    if (set.NGAUS == 3) {
      for (int a = 0; a < 6; ++a) {
        const std::ptrdiff_t n = e.LNODS[static_cast<std::size_t>(a)] - 1;
        for (int i = 0; i < 3; ++i) x[3 * a + i] = coord[3 * n + i];
        for (int i = 0; i < 9; ++i) v[9 * a + i] = nodsys[9 * n + i];
      }
      std::fill(f, f + 30, 0.0);
      INTRF7(sec, set, e, plas, f, x, v, h, ierr, t.c_input, mode);
      for (int a = 0; a < 6; ++a) add(e.LNODS[static_cast<std::size_t>(a)], 0, f + 5 * a, 5);
      if (faces)
        for (int a = 0; a < 6; ++a) {
          const double* d = v + 9 * a + 6;
          add_face_offset(faces_at, e.LNODS[static_cast<std::size_t>(a)], h * d[0], h * d[1], h * d[2]);
        }
      return;
    }
    for (int a = 0; a < 3; ++a) {
      const std::ptrdiff_t n = e.LNODS[static_cast<std::size_t>(a)] - 1;
      const std::ptrdiff_t m = e.LNODS[static_cast<std::size_t>(3 + a)] - 1;
      for (int i = 0; i < 3; ++i) x[3 * a + i] = coord[3 * n + i];
      for (int i = 0; i < 9; ++i) v[9 * a + i] = nodsys[9 * m + i];
      if (quad) {
        const int q = e.LNODS[static_cast<std::size_t>(6 + a)];
        side[a] = q > 0;
        for (int i = 0; i < 3; ++i) x[9 + 3 * a + i] = side[a] ? coord[3 * (q - 1) + i] : 0.0;
      }
    }
    INTR07(sec, set, e, plas, f, x, v, side, nbar, h, ierr, t.c_input, mode);
    for (int a = 0; a < 3; ++a) {
      add(e.LNODS[static_cast<std::size_t>(a)], 0, f + 3 * a, 3);
      add(e.LNODS[static_cast<std::size_t>(3 + a)], 3, f + 9 + 2 * a, 2);
      if (quad && side[a]) add(e.LNODS[static_cast<std::size_t>(6 + a)], 0, f + 15 + 3 * a, 3);
    }
    if (faces)
      for (int a = 0; a < 3; ++a)
        add_face_offset(faces_at, e.LNODS[static_cast<std::size_t>(a)], h * nbar[0], h * nbar[1], h * nbar[2]);
  };
  // Six-node sets: groups of WIDTH consecutive elements of one section the lanes cover go
  // through the lanes; the rest, and a group in which a point fails, element by element. Nodal
  // forces are added in the list order either way.
  const int width = t.ele07.lane_width < 0 ? shelq_lane_width_best()
                    : shelq_lane_width_supported(t.ele07.lane_width) ? t.ele07.lane_width
                                                                      : 0;
  SheltLaneBlocks& lb = set.lanes;
  const std::size_t nelem = set.elems.size();
  if (width == 0 || !shelt_lane_set_fits(set)) {
    shelt_lane_drop(set);  // the element pass keeps the state in the elements
  } else if (!lb.valid || lb.from != set.elems.data() || lb.nelem != nelem || lb.nsetup != set.NSETUP) {
    shelt_lane_sync(set);  // elements appended since keep their places
    shelt_lane_build(set, t.mat);
  }
  // An element whose state the rows hold goes through the element pass with it.
  auto held_element = [&](std::size_t k) {
    shelt_lane_to_element(set, k);
    element(set.elems[k]);
    shelt_lane_from_element(set, k);
  };
  t.ele07.lane_elements = 0;
  // A group's nodal forces are added once the next group has run, or before the element pass
  // adds any: read back right after the lanes stored them, they would wait for the stores.
  SheltLaneGroup groups[2];
  int cur = 0;
  const SheltLaneBlock* pend_b = nullptr;
  int pend_o = 0;
  auto flush = [&]() {
    if (pend_b == nullptr) return;
    const SheltLaneGroup& gp = groups[cur ^ 1];
    for (int i = 0; i < width; ++i)
      for (int a = 0; a < 6; ++a) {
        double* r = forces + static_cast<std::ptrdiff_t>(pend_b->nodes[a][pend_o + i] - 1) * ndofn;
        for (int j = 0; j < 5; ++j) r[j] += gp.f[5 * a + j][pend_o + i];
      }
    if (faces) add_face_directors(faces_at, pend_b->nodes, 6, pend_o, width, gp.h, pend_o, nodsys);
    pend_b = nullptr;
  };
  std::size_t k = 0;
  while (k < nelem) {
    if (!lb.valid) {
      element(set.elems[k++]);
      continue;
    }
    const SheltLaneBlock& b = lb.blocks[k / kShelqLanes];
    const int o = static_cast<int>(k % kShelqLanes);
    if (b.isec[o] < 0) {
      flush();
      element(set.elems[k++]);
      continue;
    }
    lb.dirty = true;
    if (k % static_cast<std::size_t>(width) == 0 && k + static_cast<std::size_t>(width) <= nelem) {
      const int isec = b.isec[o];
      load(isec);
      bool take = !ls.plastic || mode.store;
      for (int i = 1; i < width && take; ++i) take = b.isec[o + i] == isec;
      const std::size_t nb = k / kShelqLanes + 1;
      SheltLaneGroup& g = groups[cur];
      g.faces = faces;
      const bool ahead = o + width == kShelqLanes && nb < lb.blocks.size();
      // The next block's rows follow this block's.
      double* const rows = lb.state[static_cast<std::size_t>(b.state_at)].v;
      g.next = ahead ? rows + (b.plastic ? kSheltRows : kSheltStateRows) * kShelqLanes : nullptr;
      g.next_yielded = ahead ? lb.blocks[nb].yielded : 0;
      // The group that starts a block reads the next one's constants and first rows ahead, and
      // the head of the block after that, read above when its turn comes.
      const bool first = o == 0 && nb < lb.blocks.size();
      g.ahead = first ? reinterpret_cast<const char*>(&lb.blocks[nb]) : nullptr;
      g.ahead_rows = first ? reinterpret_cast<const char*>(rows + (b.plastic ? kSheltRows : kSheltStateRows) * kShelqLanes)
                           : nullptr;
      if (first && nb + 1 < lb.blocks.size()) __builtin_prefetch(&lb.blocks[nb + 1].yielded, 0, 3);
      if (take && shelt_lane_group(width, ls, lb.set, b, rows, o, coord, nodsys, g)) {
        if (ls.plastic) {
          // The rows hold these elements' measures, and the plastic strains of the layers that flowed.
          SheltLaneBlock& bw = lb.blocks[k / kShelqLanes];
          bw.measured |= ((1u << width) - 1u) << o;
          bw.yielded |= g.flowed;
        }
        flush();
        pend_b = &b, pend_o = o;
        cur ^= 1;
        t.ele07.lane_elements += width;
        k += static_cast<std::size_t>(width);
        continue;
      }
      // The group element by element, those the rows do not hold as well.
      flush();
      for (int i = 0; i < width; ++i, ++k) {
        if (b.isec[o + i] >= 0) {
          held_element(k);
        } else {
          element(set.elems[k]);
        }
      }
      continue;
    }
    flush();
    held_element(k++);
  }
  flush();
}

}  // namespace tarsk
