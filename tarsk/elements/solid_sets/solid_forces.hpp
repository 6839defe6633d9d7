#pragma once
// The internal-force pass of the solid families, total Lagrangian on the reference
// configuration. Per element the deformation gradient of every point comes from the current
// coordinates and the stored reference derivatives; the material point gives the stress in the
// local axes, which is integrated as the second Piola-Kirchhoff stress against the
// Green-Lagrange strain. A set type gives kNodes and kMaxGauss and the element fields LNODS,
// CARTD(kNodes, 3, NGAUS), DVOLU, STRES, VARON; a SOLAG set may be a solid-shell, whose
// transverse shear strains are replaced by assumed strains sampled at four mid-surface points.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "elements/solid_sets/solag_lanes.hpp"
#include "elements/solid_sets/solid_elements.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "numerics/solag_kernels.hpp"

namespace tarsk {

// Gives the set's VARIN pool room for STRIDE internal variables per point (keeping what it
// holds) when it has none yet or fewer per point.
template <class Set>
void solid_varin_stride(Set& set, int stride) {
  if (!set.VARIN.empty() && stride <= set.NVARP) return;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  std::vector<double> pool(set.elems.size() * ng * static_cast<std::size_t>(stride), 0.0);
  if (!set.VARIN.empty()) {
    const std::size_t points = std::min(set.VARIN.size() / static_cast<std::size_t>(set.NVARP), set.elems.size() * ng);
    for (std::size_t p = 0; p < points; ++p)
      for (int k = 0; k < set.NVARP; ++k)
        pool[p * static_cast<std::size_t>(stride) + static_cast<std::size_t>(k)] = set.VARIN[p * static_cast<std::size_t>(set.NVARP) + static_cast<std::size_t>(k)];
  }
  set.VARIN = std::move(pool);
  set.NVARP = stride;
}

// Largest number of internal variables per point among the sections of the set.
template <class Set>
int solid_largest_nvar(const Set& set, const MAT_DBA& db) {
  int n = 0, last = -1;
  for (const auto& e : set.elems) {
    if (e.ISEC == last) continue;
    last = e.ISEC;
    const SECT_RECORD& s = db.section_at(e.ISEC);
    if (s.IPROP.size() >= 2) n = std::max(n, s.IPROP(2));
  }
  return n;
}

namespace solid_force_pass {

// The report of an element whose strain measure failed.
template <class Elem, std::size_t N>
void report_element(std::ostream& log, const Elem& e, const Solag18Point& p, const double (&x)[N]) {
  std::string line;
  for (int n : e.LNODS) line += fixfmt::I(5, n);
  log << line << '\n';
  line.clear();
  for (int i = 0; i < 6; ++i) line += fixfmt::E(12, 4, i < 3 ? p.c[static_cast<std::size_t>(i)] - 1.0 : p.c[static_cast<std::size_t>(i)]);
  log << line << '\n';
  constexpr std::size_t nn = N / 3;  // x by component: x[k * nn + a]
  for (std::size_t a = 0; a < nn; ++a) log << fixfmt::E(15, 4, x[a]) << fixfmt::E(15, 4, x[nn + a]) << fixfmt::E(15, 4, x[2 * nn + a]) << '\n';
}

}  // namespace solid_force_pass

// Adds the set's internal forces to FORCES (ldf, npoin) from the current coordinates COORD
// (3, npoin); stores the stresses and, with STATE_UPDATE, the changed internal variables.
template <class Set>
void solid_forces(Set& set, const MAT_DBA& db, Solag18Work& w, const double* coord, double* forces, int ldf,
            double time, bool state_update, Solag18Pass& pass, C_INPUT& c, std::ostream& log) {
  const int ngaus = set.NGAUS;
  constexpr bool kShell = requires { set.SHELL; };
  bool shell = false;
  if constexpr (kShell) shell = set.SHELL;
  const bool small = set.SMALL;
  constexpr int nn = Set::kNodes;
  constexpr int nd = nn * 3;
  static_assert(nn % 2 == 0, "the node loops go by pairs");
  int isec = -1, nvar = 0;
  bool single_type1 = false, small_sec = small;
  // Eight-point hexahedra of a type-1 section with the log strain take the lane pass.
  const SolagLaneKernel lanes = nn == 8 && ngaus == 8 && !shell ? solag_lane_kernel() : nullptr;
  SolagLaneSection lane_sec;
  SolagLaneElement lane;
  lane.coord = coord, lane.forces = forces, lane.ldf = ldf;
  bool lane_ok = false;
  // Node coordinates and forces of the element by component (x[k * nn + a]), so that the loops
  // over the nodes walk contiguous rows.
  double x[3 * nn], f[3 * nn], fg[Set::kMaxGauss][9];
  double t[12], d[12], gamma[4], bs[3 * 8 * 4];
  Solag18Point pts[Set::kMaxGauss];
  for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
    auto& e = set.elems[ie];
    if (e.ISEC != isec) {
      isec = e.ISEC;
      const char* why = solag_section_setup(w.sec, db.section_at(isec), db);
      if (why != nullptr) {
        pass.refused = why;
        pass.refused_secno = db.section_at(isec).SECNO;
        pass.istop = 1;
        return;
      }
      nvar = w.sec.nvar;
      single_type1 = w.sec.type == 1;
      small_sec = small || (w.green_orthotropic && w.sec.type == 5);
      const Solag18Section& ws = w.sec;
      lane_ok = lanes != nullptr && single_type1 && !small_sec &&
                (!ws.plastic || ((ws.law == 1 || ws.law == 2) && nvar >= 7));
      if (lane_ok) {
        lane_sec.G = ws.G, lane_sec.inv_G = 1.0 / ws.G, lane_sec.K3 = ws.K3, lane_sec.c0 = ws.hard[0], lane_sec.c1 = ws.hard[1];
        lane_sec.hill = ws.hill;
        lane_sec.law = ws.law;
        lane_sec.plastic = ws.plastic;
        lane_sec.correct = ws.plastic && time < ws.deatht;
      }
      const std::size_t need = static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ngaus);
      if (w.var.size() < need) w.var.resize(need);
    }
    const int stride = set.NVARP;
    // The element's internal variables into the work copy (zeros before the first change).
    auto load_var = [&] {
      if (nvar <= 0) return;
      if (e.VARON) {
        const double* src = set.VARIN.data() + ie * static_cast<std::size_t>(ngaus * stride);
        for (int g = 0; g < ngaus; ++g)
          for (int k = 0; k < nvar; ++k) w.var[static_cast<std::size_t>(g * nvar + k)] = src[g * stride + k];
      } else {
        std::fill(w.var.begin(), w.var.begin() + nvar * ngaus, 0.0);
      }
    };
    // The lane pass reads and updates a stored state where it lies in the pool.
    const bool direct = lane_ok && nvar > 0 && e.VARON;
    if (!direct) load_var();
    bool in_lanes = false;
    Solag18Flags flags;
    if constexpr (nn == 8) {
      if (lane_ok) {
        // The kernel fetches the next element's record and state while it computes (each record
        // spans a new page, where the hardware prefetcher stops).
        lane.ahead[0] = lane.ahead[1] = nullptr;
        if (ie + 1 < set.elems.size()) {
          static_assert(sizeof(e) + 63 <= 64 * SolagLaneElement::kAheadLines[0], "the record is fetched whole");
          lane.ahead[0] = reinterpret_cast<const char*>(&set.elems[ie + 1]);
          const std::size_t block = static_cast<std::size_t>(ngaus * stride);
          if (direct && (ie + 2) * block <= set.VARIN.size()) {
            lane.ahead[1] = reinterpret_cast<const char*>(set.VARIN.data() + (ie + 1) * block);
          }
        }
        lane.nodes = e.LNODS.data(), lane.cartd = e.CARTD.data(), lane.dvolu = e.DVOLU.data();
        lane.var = direct ? set.VARIN.data() + ie * static_cast<std::size_t>(ngaus * stride)
                   : nvar > 0 ? w.var.data()
                              : nullptr;
        lane.stres = e.STRES.data();
        lanes(lane_sec, &lane, direct ? stride : nvar, state_update);
        in_lanes = lane.done;
        if (direct && !in_lanes) load_var();
        if (in_lanes) {
          flags.pending = lane.flags.pending;
          flags.changed = lane.flags.changed;
          ++pass.lane_elements;
        }
      }
    }
    if (!in_lanes) {  // (the lane pass added the element's forces itself)
      for (int a = 0; a < nn; ++a) {
        const double* xa = coord + 3 * static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(a)] - 1);
        x[a] = xa[0];
        x[nn + a] = xa[1];
        x[2 * nn + a] = xa[2];
      }
      std::fill(f, f + 3 * nn, 0.0);
    }
    const double* carts = nullptr;
    const double* jacin = nullptr;
    if constexpr (kShell) {
      if (shell) {
        carts = set.carts(ie);
        jacin = set.jacin(ie);
        for (int j = 0; j < 4; ++j)
          for (int k = 0; k < 3; ++k) {
            double s = 0.0;
            for (int a = 0; a < 8; ++a) s += x[k * nn + a] * carts[a + 8 * j];
            d[k + 3 * j] = s;
          }
        auto X = [&x](int a, int k) { return x[k * nn + a - 1]; };
        for (int k = 0; k < 3; ++k) {
          t[k] = (X(4, k) - X(1, k) - X(5, k) + X(8, k)) / 4.0;
          t[k + 3] = (X(2, k) - X(1, k) - X(5, k) + X(6, k)) / 4.0;
          t[k + 6] = (X(3, k) - X(2, k) - X(6, k) + X(7, k)) / 4.0;
          t[k + 9] = (X(3, k) - X(4, k) - X(8, k) + X(7, k)) / 4.0;
        }
        for (int j = 0; j < 4; ++j) gamma[j] = t[3 * j] * d[3 * j] + t[3 * j + 1] * d[3 * j + 1] + t[3 * j + 2] * d[3 * j + 2];
        BSMA18(t, d, carts, bs);
      }
    }
    double sumv = 0.0, sumdv = 0.0;
    for (int g = 0; g < ngaus && !in_lanes; ++g) {
      const double* cd = e.CARTD.data() + nd * g;
      double* F = fg[g];
      // F(k, J) = sum_a x_ak dN_a/dX_J: nine sums over the node rows, each split into the even
      // and the odd nodes; the pairs of independent sums fill the vector registers.
      const double* c1 = cd;
      const double* c2 = cd + nn;
      const double* c3 = cd + 2 * nn;
      const double* x1 = x;
      const double* x2 = x + nn;
      const double* x3 = x + 2 * nn;
      double a11[2] = {}, a21[2] = {}, a31[2] = {}, a12[2] = {}, a22[2] = {}, a32[2] = {}, a13[2] = {}, a23[2] = {},
             a33[2] = {};
      for (int a = 0; a < nn; a += 2)
        for (int h = 0; h < 2; ++h) {
          const double n1 = c1[a + h], n2 = c2[a + h], n3 = c3[a + h];
          const double y1 = x1[a + h], y2 = x2[a + h], y3 = x3[a + h];
          a11[h] += y1 * n1, a21[h] += y2 * n1, a31[h] += y3 * n1;
          a12[h] += y1 * n2, a22[h] += y2 * n2, a32[h] += y3 * n2;
          a13[h] += y1 * n3, a23[h] += y2 * n3, a33[h] += y3 * n3;
        }
      F[0] = a11[0] + a11[1], F[1] = a21[0] + a21[1], F[2] = a31[0] + a31[1];
      F[3] = a12[0] + a12[1], F[4] = a22[0] + a22[1], F[5] = a32[0] + a32[1];
      F[6] = a13[0] + a13[1], F[7] = a23[0] + a23[1], F[8] = a33[0] + a33[1];
      Solag18Point& p = pts[g];
      auto col = [F](int i, int j) { return F[3 * i] * F[3 * j] + F[3 * i + 1] * F[3 * j + 1] + F[3 * i + 2] * F[3 * j + 2]; };
      p.c = {col(0, 0), col(1, 1), col(2, 2), col(0, 1), col(0, 2), col(1, 2)};
      if (shell) {
        double xi = 0.0, eta = 0.0;
        if constexpr (kShell) xi = set.POSGP[static_cast<std::size_t>(3 * g)], eta = set.POSGP[static_cast<std::size_t>(3 * g + 1)];
        const double gx = ((1.0 + eta) * gamma[3] + (1.0 - eta) * gamma[1]) / 2.0;
        const double ge = ((1.0 + xi) * gamma[2] + (1.0 - xi) * gamma[0]) / 2.0;
        const double* ji = jacin + 4 * g;
        p.c[4] = ji[0] * gx + ji[1] * ge;
        p.c[5] = ji[2] * gx + ji[3] * ge;
      }
      const double dv = e.DVOLU[static_cast<std::size_t>(g)];
      double* var = nvar > 0 ? w.var.data() + g * nvar : nullptr;
      if (!solag_point_update(w.sec, p, var, dv, time, small_sec, state_update, flags, w.corr, c, log)) {
        if (flags.measure) {
          solid_force_pass::report_element(log, e, p, x);
          pass.measure = true;
        }
        pass.pending = pass.pending || flags.pending;
        pass.istop = 1;
        return;
      }
      sumv += p.vol * dv;
      sumdv += dv;
    }
    if (single_type1 && sumdv != 0.0 && !in_lanes) {
      const double pm = w.sec.K3 * sumv / sumdv;
      for (int g = 0; g < ngaus; ++g)
        for (int i = 0; i < 3; ++i) pts[g].stress[static_cast<std::size_t>(i)] += pm;
    }
    if (flags.pending) pass.pending = true;
    if (state_update && flags.changed && nvar > 0 && !(direct && in_lanes)) {
      if (set.VARIN.empty() || set.NVARP < nvar) solid_varin_stride(set, std::max(nvar, solid_largest_nvar(set, db)));
      const int st = set.NVARP;
      double* dst = set.VARIN.data() + ie * static_cast<std::size_t>(ngaus * st);
      for (int g = 0; g < ngaus; ++g)
        for (int k = 0; k < nvar; ++k) dst[g * st + k] = w.var[static_cast<std::size_t>(g * nvar + k)];
      e.VARON = true;
    }
    for (int g = 0; g < ngaus && !in_lanes; ++g) {
      const Solag18Point& p = pts[g];
      for (int i = 0; i < 6; ++i) e.STRES[static_cast<std::size_t>(6 * g + i)] = p.stress[static_cast<std::size_t>(i)];
      double s[6];
      solag_pk2(p, s);
      const double dv = e.DVOLU[static_cast<std::size_t>(g)];
      for (double& v : s) v *= dv;
      // f_ak = sum_J P_kJ dN_a/dX_J with P = F S, the transpose of the Green-Lagrange B
      // applied to S; the solid-shell's transverse shears act through their assumed rows.
      const double s11 = s[0], s22 = s[1], s33 = s[2], s12 = s[3];
      const double s13 = shell ? 0.0 : s[4], s23 = shell ? 0.0 : s[5];
      const double* F = fg[g];
      // P(k, J) = sum_L F(k, L) S(L, J), row k of F times column J of S.
      double P[3][3];
      for (int k = 0; k < 3; ++k) {
        const double a1 = F[k], a2 = F[k + 3], a3 = F[k + 6];
        P[k][0] = a1 * s11 + a2 * s12 + a3 * s13;
        P[k][1] = a1 * s12 + a2 * s22 + a3 * s23;
        P[k][2] = a1 * s13 + a2 * s23 + a3 * s33;
      }
      const double* cd = e.CARTD.data() + nd * g;
      const double* c1 = cd;
      const double* c2 = cd + nn;
      const double* c3 = cd + 2 * nn;
      double* f1 = f;
      double* f2 = f + nn;
      double* f3 = f + 2 * nn;
      for (int a = 0; a < nn; a += 2)
        for (int h = 0; h < 2; ++h) {
          const double n1 = c1[a + h], n2 = c2[a + h], n3 = c3[a + h];
          f1[a + h] += P[0][0] * n1 + P[0][1] * n2 + P[0][2] * n3;
          f2[a + h] += P[1][0] * n1 + P[1][1] * n2 + P[1][2] * n3;
          f3[a + h] += P[2][0] * n1 + P[2][1] * n2 + P[2][2] * n3;
        }
      if (shell) {
        double xi = 0.0, eta = 0.0;
        if constexpr (kShell) xi = set.POSGP[static_cast<std::size_t>(3 * g)], eta = set.POSGP[static_cast<std::size_t>(3 * g + 1)];
        const double* ji = jacin + 4 * g;
        for (int r = 0; r < 24; ++r) {
          const double bx = ((1.0 + eta) * bs[r + 72] + (1.0 - eta) * bs[r + 24]) / 2.0;
          const double be = ((1.0 + xi) * bs[r + 48] + (1.0 - xi) * bs[r]) / 2.0;
          f[(r % 3) * nn + r / 3] += (ji[0] * bx + ji[1] * be) * s[4] + (ji[2] * bx + ji[3] * be) * s[5];
        }
      }
    }
    for (int a = 0; a < nn && !in_lanes; ++a) {
      double* fa = forces + static_cast<std::ptrdiff_t>(e.LNODS[static_cast<std::size_t>(a)] - 1) * ldf;
      fa[0] += f[a];
      fa[1] += f[nn + a];
      fa[2] += f[2 * nn + a];
    }
  }
}

}  // namespace tarsk
