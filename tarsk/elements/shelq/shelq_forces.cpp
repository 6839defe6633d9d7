// Internal forces of SHELQ elements: membrane and bending measures from the mid-surface metric
// and the director field, transverse shear assumed from the four mid-sides, resultants from the
// section (elastic, one-layer resultant plasticity or layered), and the nodal forces and moments.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "elements/shell_kernels/shell_faces.hpp"
#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "elements/shelq/shelq_lanes.hpp"
#include "input/fatal_stops.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

constexpr int kMaxLayers = 5;

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Adds B^T S of the membrane and bending measures of one point to the element forces F(5, 4).
inline void add_membrane_bending(const double* cd, const double* phi, const double* dd, const double* v,
                                 const double* s, double* f) {
  const double* p1 = phi;
  const double* p2 = phi + 3;
  const double* d1 = dd;
  const double* d2 = dd + 3;
  for (int a = 0; a < 4; ++a) {
    const double da1 = cd[a], da2 = cd[4 + a];
    double* fa = f + 5 * a;
    for (int i = 0; i < 3; ++i) {
      fa[i] += s[0] * (da1 * p1[i]) + s[1] * (da2 * p2[i]) + s[2] * (da2 * p1[i] + da1 * p2[i]) +
               s[3] * (da1 * d1[i]) + s[4] * (da2 * d2[i]) + s[5] * (da2 * d1[i] + da1 * d2[i]);
    }
    const double* v1 = v + 9 * a;
    const double* v2 = v1 + 3;
    const double p1v1 = dot3(p1, v1), p1v2 = dot3(p1, v2), p2v1 = dot3(p2, v1), p2v2 = dot3(p2, v2);
    fa[3] += s[3] * (-da1 * p1v2) + s[4] * (-da2 * p2v2) + s[5] * (-(da1 * p2v2 + da2 * p1v2));
    fa[4] += s[3] * (da1 * p1v1) + s[4] * (da2 * p2v1) + s[5] * (da1 * p2v1 + da2 * p1v1);
  }
}

// Adds the mid-side shear forces FS, in the order of the sides (1,4), (1,2), (2,3), (4,3).
inline void add_shear(const double* x, const double* v, const double* fs, double* f) {
  static constexpr int side[4][2] = {{0, 3}, {0, 1}, {1, 2}, {3, 2}};
  for (int k = 0; k < 4; ++k) {
    const int i = side[k][0], j = side[k][1];
    const double* di = v + 9 * i + 6;
    const double* dj = v + 9 * j + 6;
    double s[3], m[3];
    for (int c = 0; c < 3; ++c) {
      s[c] = x[3 * j + c] - x[3 * i + c];
      m[c] = di[c] + dj[c];
    }
    const double q = fs[k];
    for (int c = 0; c < 3; ++c) {
      f[5 * i + c] += -0.25 * m[c] * q;
      f[5 * j + c] += 0.25 * m[c] * q;
    }
    for (int n : {i, j}) {
      const double* v1 = v + 9 * n;
      const double* v2 = v1 + 3;
      f[5 * n + 3] += -0.25 * dot3(s, v2) * q;
      f[5 * n + 4] += 0.25 * dot3(s, v1) * q;
    }
  }
}


}  // namespace

// At a kink node the element's director is its unit normal d = n / |n| there, n = u x w (u, w its
// sides to the next and the previous corner): the node's moments, the force conjugate to d across
// it (f5 t1 - f4 t2), go to the three corners through the variation of d,
// (I - d d^T)(du x w + u x dw) / |n|, and the node's rotations get nothing.
void shelq_kink_moments(unsigned kink, const double* x, const double* v, double* f) {
  for (int a = 0; a < 4; ++a) {
    if ((kink >> a & 1u) == 0) continue;
    const int an = (a + 1) % 4, ap = (a + 3) % 4;
    const double* t1 = v + 9 * a;
    const double* t2 = t1 + 3;
    double* fa = f + 5 * a;
    double n[3];
    shelq_node_normal(x, a, n);
    const double len = std::sqrt(dot3(n, n));
    if (len == 0.0) continue;  // sides in line: the node's director and rotations (shelq_kink_axes)
    double p[3], u[3], w[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = (fa[4] * t1[i] - fa[3] * t2[i]) / len;
      u[i] = x[3 * an + i] - x[3 * a + i];
      w[i] = x[3 * ap + i] - x[3 * a + i];
    }
    double wp[3], pu[3];
    VECPRO(w, p, wp);
    VECPRO(p, u, pu);
    for (int i = 0; i < 3; ++i) {
      f[5 * an + i] += wp[i];
      f[5 * ap + i] += pu[i];
      fa[i] -= wp[i] + pu[i];
    }
    fa[3] = fa[4] = 0.0;
  }
}


void INTRF6(const ShelqSection& sec, ELE06_ELM& e, double* plas, double* f, const double* x, const double* v,
            double& h, int& ierr, C_INPUT& c, const ShelqStateMode& mode, bool* director_fault) {
  const ShelqRule& r = shelq_rule();
  double dn[12], dg[12], es[24], phi[24], dd[24], gam[4], str[32], lam[4];
  for (int a = 0; a < 4; ++a)
    for (int i = 0; i < 3; ++i) dn[3 * a + i] = v[9 * a + 6 + i];
  for (int g = 0; g < 4; ++g)
    for (int i = 0; i < 3; ++i) {
      double s = 0.0;
      for (int a = 0; a < 4; ++a) s += r.shape[4 * g + a] * dn[3 * a + i];
      dg[3 * g + i] = s;
    }
  STRAN6(4, x, e.CARTD.data(), dn, es, phi, dd);
  ASSTR6(x, dn, gam);
  for (int k = 0; k < 4; ++k) gam[k] -= e.GAMM0[static_cast<std::size_t>(k)];
  const bool layered = sec.nlayr > 1;
  for (int g = 0; g < 4; ++g) {
    double* d = dg + 3 * g;
    double len = 0.0;
    VECUNI(3, d, len);
    double n[3];
    VECPRO(phi + 6 * g, phi + 6 * g + 3, n);
    const double nd = dot3(n, d);
    double& ratio = e.THICK[static_cast<std::size_t>(2 * g + 1)];
    if (nd > 0.0) {
      ratio = e.THICK[static_cast<std::size_t>(2 * g)] / nd;
    } else {
      // The director lies in or beyond the tangent plane: the thickness ratio keeps its value.
      ierr = 1;
      if (director_fault) *director_fault = true;
      if (c.log) {
        veldran::write_edit(*c.log, "' INTRF6: director in or through the tangent plane, element', I8, ' point', I2",
                            e.NUMEL, g + 1);
        if (!*c.log) RUNEN2(c, "");
      }
    }
    lam[g] = ratio;
    const double* eg = es + 6 * g;
    const double* e0 = e.STRA0.data() + 6 * g;
    double* sg = str + 8 * g;
    shell_point_strains(layered, eg, e0, sg);
    const double xi = r.posgp[0][g], eta = r.posgp[1][g];
    const double gx = 0.5 * ((1.0 - eta) * gam[0] + (1.0 + eta) * gam[2]);
    const double ge = 0.5 * ((1.0 + xi) * gam[1] + (1.0 - xi) * gam[3]);
    const double* jac = e.JACIN.data() + 4 * g;
    sg[6] = jac[0] * gx + jac[2] * ge;
    sg[7] = jac[1] * gx + jac[3] * ge;
  }

  double* res = e.STRSG.data();
  if (!sec.plastic) {
    if (!layered) {
      ISTGP6(4, 8, res, str, sec.d, e.THICK.data(), sec.form, sec.s);
    } else {
      double lst[6 * kMaxLayers * 4] = {}, lsig[5 * kMaxLayers * 4], sum[20] = {};
      SLAYER(4, 8, res, str, sec.d, sec.s, lst, lsig, e.THICK.data(), sec.nlayr, h, ierr, sum, e.NUMEL, false, c);
    }
  } else {
    shell_plastic_points(sec, 4, plas, str, res, phi, dg, e.THICK.data(), h, ierr, e.NUMEL, c, mode);
  }

  for (int k = 0; k < 20; ++k) f[k] = 0.0;
  double fs[4] = {0.0, 0.0, 0.0, 0.0};
  for (int g = 0; g < 4; ++g) {
    const double w = e.DVOLU[static_cast<std::size_t>(g)];
    double s[8];
    for (int i = 0; i < 8; ++i) s[i] = w * res[8 * g + i];
    add_membrane_bending(e.CARTD.data() + 8 * g, phi + 6 * g, dd + 6 * g, v, s, f);
    const double* jac = e.JACIN.data() + 4 * g;
    const double qx = jac[0] * s[6] + jac[1] * s[7];
    const double qe = jac[2] * s[6] + jac[3] * s[7];
    const double xi = r.posgp[0][g], eta = r.posgp[1][g];
    fs[0] += 0.5 * (1.0 - xi) * qe;
    fs[1] += 0.5 * (1.0 - eta) * qx;
    fs[2] += 0.5 * (1.0 + xi) * qe;
    fs[3] += 0.5 * (1.0 + eta) * qx;
  }
  add_shear(x, v, fs, f);
  if (e.KINK != 0) shelq_kink_moments(e.KINK, x, v, f);
  h = h * (lam[0] + lam[1] + lam[2] + lam[3]) / 4.0;
}

void RESVP6(Tarsk& t, ELE06_SET& set, int& ierr, bool* director_fault) {
  NPO_DB& npo = t.npo;
  const CTRL_DB& ctrl = t.ctrl;
  const int ndofn = ctrl.NDOFN;
  const double* coord = npo.COORCU.data();
  const double* nodsys = npo.NODSYS.data();
  double* forces = npo.RESNOD.data();
  // The shell faces: the thickness along each node's director.
  const bool faces = ctrl.shell_face[0] || ctrl.shell_face[1];
  const ShellFaceSums faces_at = shell_face_sums(npo, ctrl);
  const ShelqStateMode mode{t.stat.STATE_UPDATE, &t.stat.STATE_PENDING};
  // Sets restored from a restart file make their lists of kinks again. Folds turn the elements
  // apart over many steps: every eighth step, at the first set, looks for new kinks in all.
  if (shelq_kinks_stale(t.ele06)) shelq_find_kinks(t.ele06, npo.COORIN, npo.EULANG);
  if (ctrl.ISTEP % 8 == 0 && &set == &t.ele06.sets.front()) shelq_fold_kinks(t.ele06, coord, npo.COORIN, npo.EULANG);
  int isec_prev = -1;
  ShelqSection sec;
  ShelqLaneSection ls;
  double x[12], v[36], f[20];
  auto element = [&](ELE06_ELM& e) {
    for (int a = 0; a < 4; ++a) {
      const std::ptrdiff_t n = e.LNODS[static_cast<std::size_t>(a)] - 1;
      for (int i = 0; i < 3; ++i) x[3 * a + i] = coord[3 * n + i];
      for (int i = 0; i < 9; ++i) v[9 * a + i] = nodsys[9 * n + i];
    }
    if (e.KINK != 0) shelq_kink_axes(e, x, v);
    double h = sec.h0;
    double* plas = e.PLOFF >= 0 ? set.POOL.data() + e.PLOFF : nullptr;
    INTRF6(sec, e, plas, f, x, v, h, ierr, t.c_input, mode, director_fault);
    for (int a = 0; a < 4; ++a) {
      double* r = forces + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(a)] - 1) * ndofn;
      for (int i = 0; i < 5; ++i) r[i] += f[5 * a + i];
    }
    if (faces)
      for (int a = 0; a < 4; ++a) {
        const double* d = v + 9 * a + 6;
        add_face_offset(faces_at, e.LNODS[static_cast<std::size_t>(a)], h * d[0], h * d[1], h * d[2]);
      }
  };
  auto load = [&](int isec) {
    if (isec == isec_prev) return;
    isec_prev = isec;
    sec = shelq_section(t.mat.section_at(isec));
    ls = shelq_lane_section(sec);
  };
  // Groups of WIDTH consecutive elements of one section the lanes cover go through the lanes;
  // the rest, and a group in which a point fails, element by element. Nodal forces are added
  // in the list order either way.
  const int width = t.ele06.lane_width < 0 ? shelq_lane_width_best()
                    : shelq_lane_width_supported(t.ele06.lane_width) ? t.ele06.lane_width
                                                                      : 0;
  ShelqLaneBlocks& lb = set.lanes;
  const std::size_t nelem = set.elems.size();
  if (width == 0) {
    shelq_lane_drop(set);  // the element pass keeps the state in the elements
  } else if (!lb.valid || lb.from != set.elems.data() || lb.nelem != nelem || lb.nsetup != set.NSETUP) {
    shelq_lane_sync(set);  // elements appended since keep their places
    shelq_lane_build(set, t.mat);
  }
  // An element whose state the rows hold goes through the element pass with it.
  auto held_element = [&](std::size_t k) {
    shelq_lane_to_element(set, k);
    ELE06_ELM& e = set.elems[k];
    load(e.ISEC);
    element(e);
    shelq_lane_from_element(set, k);
  };
  t.ele06.lane_elements = 0;
  // On a step whose results may be left to be worked out when read, elastic groups in lanes
  // leave their resultant rows as they are (see shelq_lane_results).
  const bool on_demand = t.dyn.results_on_demand && lb.valid;
  lb.unwritten = false;
  lb.pass_step = ctrl.ISTEP;
  lb.pass_width = width;
  // A group's nodal forces are added once the next group has run, or before the element pass
  // adds any: read back right after the lanes stored them, they would wait for the stores.
  ShelqLaneGroup groups[2];
  int cur = 0;
  const ShelqLaneBlock* pend_b = nullptr;
  int pend_o = 0;
  auto flush = [&]() {
    if (pend_b == nullptr) return;
    const ShelqLaneGroup& g = groups[cur ^ 1];
    shelq_lane_add_forces(width, g, *pend_b, pend_o, forces, ndofn);
    if (faces && g.kinked) {
      // At kink nodes the director the lane took, element after element.
      for (int i = 0; i < width; ++i)
        for (int a = 0; a < 4; ++a) {
          const int node = pend_b->nodes[a][pend_o + i];
          const double* d =
              (pend_b->kink[pend_o + i] >> a & 1u) ? g.kd[i][a] : nodsys + 9 * static_cast<std::ptrdiff_t>(node - 1) + 6;
          add_face_offset(faces_at, node, g.h[i] * d[0], g.h[i] * d[1], g.h[i] * d[2]);
        }
    } else if (faces) {
      add_face_directors(faces_at, pend_b->nodes, 4, pend_o, width, g.h, 0, nodsys);
    }
    pend_b = nullptr;
  };
  // Four lanes: the first state rows of a block's group at lane 0 wait in HALF for the group at
  // lane 4, which writes whole lines of the rows (see ShelqLaneGroup::half); whatever else comes
  // first puts them in the rows.
  alignas(64) double half[kShelqStateRows * 4];
  double* half_rows = nullptr;  // the rows whose lanes 0 .. 3 wait in HALF
  int half_from = 0;            // from this row on (the ratios only when the resultants wait)
  auto put_half = [&]() {
    if (half_rows == nullptr) return;
    for (int r = half_from; r < kShelqStateRows; ++r)
      for (int i = 0; i < 4; ++i) half_rows[r * kShelqLanes + i] = half[4 * r + i];
    half_rows = nullptr;
  };
  std::size_t k = 0;
  while (k < nelem) {
    if (!lb.valid) {
      put_half();
      ELE06_ELM& e = set.elems[k++];
      load(e.ISEC);
      element(e);
      continue;
    }
    const ShelqLaneBlock& b = lb.blocks[k / kShelqLanes];
    const int o = static_cast<int>(k % kShelqLanes);
    if (b.isec[o] < 0) {
      put_half();
      flush();
      ELE06_ELM& e = set.elems[k++];
      load(e.ISEC);
      element(e);
      continue;
    }
    if (k % static_cast<std::size_t>(width) == 0 && k + static_cast<std::size_t>(width) <= nelem) {
      const int isec = b.isec[o];
      load(isec);
      bool take = !ls.plastic || mode.store;
      for (int i = 1; i < width && take; ++i) take = b.isec[o + i] == isec;
      lb.dirty = true;
      const std::size_t nb = k / kShelqLanes + 1;
      ShelqLaneGroup& g = groups[cur];
      double* const rows = lb.state[static_cast<std::size_t>(b.state_at)].v;
      // Four lanes: the group at lane 0 keeps its rows in HALF when the one at lane 4 is to
      // follow in lanes; that one takes them.
      bool halves = false;
      if (width == 4 && take && o == 0 && k + kShelqLanes <= nelem) {
        halves = true;
        for (int i = 4; i < kShelqLanes; ++i) halves = halves && b.isec[i] == isec;
      }
      const bool second = width == 4 && take && o == 4 && half_rows == rows;
      if (!second) put_half();
      g.half = halves || second ? half : nullptr;
      g.resultants = !on_demand || ls.plastic;
      g.faces = faces;
      const bool ahead = o + width == kShelqLanes && nb < lb.blocks.size();
      // The next block's rows follow this block's.
      const double* const next_rows = rows + (b.plastic ? kShelqRows : kShelqStateRows) * kShelqLanes;
      g.next = ahead ? next_rows : nullptr;
      g.next_yielded = ahead ? lb.blocks[nb].yielded : 0;
      // The group that starts a block reads the next one's constants and first rows ahead.
      const bool first = o == 0 && nb < lb.blocks.size();
      g.ahead = first ? reinterpret_cast<const char*>(&lb.blocks[nb]) : nullptr;
      g.ahead_rows = first ? reinterpret_cast<const char*>(next_rows) : nullptr;
      // The head of the block after the next, read above when its turn comes.
      if (first && nb + 1 < lb.blocks.size()) __builtin_prefetch(&lb.blocks[nb + 1].yielded, 0, 3);
      if (take && shelq_lane_group(width, ls, b, rows, o, coord, nodsys, g)) {
        if (ls.plastic) {
          // The rows hold these elements' measures, and the plastic strains of the layers that flowed.
          ShelqLaneBlock& bw = lb.blocks[k / kShelqLanes];
          bw.measured |= ((1u << width) - 1u) << o;
          bw.yielded |= g.flowed;
        }
        half_rows = halves ? rows : nullptr;
        half_from = g.resultants ? 0 : kShelqRatioRow;
        lb.unwritten = lb.unwritten || !g.resultants;
        flush();
        pend_b = &b, pend_o = o;
        cur ^= 1;
        t.ele06.lane_elements += width;
        k += static_cast<std::size_t>(width);
        continue;
      }
      // The group element by element, those the rows do not hold as well.
      put_half();
      flush();
      for (int i = 0; i < width; ++i, ++k) {
        if (b.isec[o + i] >= 0) {
          held_element(k);
        } else {
          load(set.elems[k].ISEC);
          element(set.elems[k]);
        }
      }
      continue;
    }
    lb.dirty = true;
    put_half();
    flush();
    held_element(k++);
  }
  put_half();
  flush();
}

}  // namespace tarsk
