// The LBST lane pass: the section constants, and the kernel built for two, four and eight lanes
// (base instruction set, AVX2, AVX-512), the wider ones chosen when the processor runs them.
#include "elements/lbst/lbst_lanes.hpp"

#include <immintrin.h>

#include <algorithm>
#include <cmath>

#include "elements/shell_kernels/shell_strains.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"

namespace tarsk {

void lbst_lane_section(const LbstSectionWork& w, bool large, bool irregular, LbstLaneSection& ls) {
  ls = LbstLaneSection{};
  const int nl = static_cast<int>(w.layers.size());
  if (w.shell3 || !w.layered || w.tshear || w.log_material || nl == 0 || nl > kLaneLayers) return;
  const LbstLayer& l0 = w.layers.front();
  if (l0.type != 1 || l0.turn) return;
  const MAT_RECORD& m = *l0.mat;
  ls.plastic = l0.can_change;
  ls.subtract = !l0.elastic_only;
  if ((ls.plastic || ls.subtract) && w.nvar < 4) return;
  if (ls.plastic) {
    const int yield = m.MTYPE(3);
    ls.law = static_cast<int>(l0.hard[4]);
    if (yield < YIELD_MISES || yield > YIELD_BBC03 || ls.law < 1 || ls.law > 7 || m.PROPP.size() < 27) return;
    // The yield function of the point return, with the constants the element pass derives.
    const double* yc = m.PROPP.data() + 15;
    if (yield == YIELD_MISES || yield == YIELD_HILL48) {
      const double p[6] = {yc[1] + yc[2], -yc[2], yc[0] + yc[2], 2.0 * yc[5], 2.0 * yc[4], 2.0 * yc[3]};
      const double q[4] = {yc[7] + yc[8], -yc[8], yc[6] + yc[8], 2.0 * yc[11]};
      for (int i = 0; i < 4; ++i) {
        if (q[i] != p[i]) ls.yield = LaneYield::potential;
        ls.p[i] = p[i];
        ls.q[i] = q[i];
      }
      const double t1 = 0.0, t2 = 0.0;
      ls.tt = p[4] * t1 * t1 + p[5] * t2 * t2;
      if (ls.tt != 0.0) return;
    } else if (yield == YIELD_BBC03) {
      ls.yield = LaneYield::none;  // no corrector: the trial stress stands
    } else {
      // The lanes scale the stress out of the powers: Hill 90's exponents must be those the
      // material derives from m.
      const double m = yc[0];
      if (!(m > 0.0) || (yield == YIELD_HILL90 && (yc[5] != m / 2.0 - 1.0 || yc[7] != m - 2.0))) return;
      ls.yield = yield == YIELD_HILL79 ? LaneYield::hill79 : LaneYield::hill90;
      for (int i = 0; i < 8; ++i) ls.hy[i] = yc[i];
      // A quadratic bound of the equivalent stress (see power_return): the m-norm of two values
      // is at most max(1, 2^(1/m - 1/2)) times their 2-norm; for Hill 90 psi <= 2^(m/2) (1 + |h2|)
      // + 2 (|h3| + |h4|), since S^2 + X = 2 K and |B| <= 2 K (|h3| + |h4|).
      const double band = 0.9895 * (1.0 + 1e-9);
      if (yield == YIELD_HILL79 && yc[1] >= 0.0 && yc[2] >= 0.0) {
        const double kb = std::max(1.0, std::pow(2.0, 1.0 / m - 0.5));
        ls.bound[0] = std::pow(yc[2], 2.0 / m);
        ls.bound[1] = std::pow(yc[1], 2.0 / m);
        ls.bound[2] = (band * kb) * (band * kb);
      } else if (yield == YIELD_HILL90 && yc[4] > 0.0) {
        const double c = std::pow(2.0, m / 2.0) * (1.0 + std::fabs(yc[1])) + 2.0 * (std::fabs(yc[2]) + std::fabs(yc[3]));
        const double b = band * std::pow(c, 1.0 / m) / yc[4];
        ls.bound[2] = b * b;
      }
    }
    ls.c0 = l0.hard[0];
    ls.c1 = l0.hard[1];
    ls.c2 = l0.hard[2];
    ls.c3 = l0.hard[3];
    ls.curve = l0.curve;
    ls.numpts = l0.numpts;
    hardening_at(ls.law, ls.curve, ls.numpts, 0.0, ls.c0, ls.c1, ls.c2, ls.c3, ls.yield0, ls.slope0);
  }
  for (int l = 0; l < nl; ++l) {
    const LbstLayer& L = w.layers[static_cast<std::size_t>(l)];
    if (L.mat != l0.mat || L.turn || L.row != 0) return;
    ls.z[l] = L.z;
    ls.w[l] = L.w;
  }
  const double* d = m.PROPE.data() + 6;
  for (int i = 0; i < 4; ++i) {
    ls.d[i] = d[i];
    ls.dm[i] = w.dm[i];
    ls.db[i] = w.db[i];
  }
  ls.nl = nl;
  ls.h0 = w.h0;
  ls.minstr = w.minstr;
  ls.bending = w.bending;
  ls.large = large;
  ls.irregular = irregular;
  ls.check_size = w.can_change || large;
  ls.ok = true;
}

// The kernel's small fixed loops are unrolled, so that their arrays stay in registers.
#define LBST_UNROLL _Pragma("GCC unroll 18")

#define LANE_KERNEL "elements/lbst/lbst_lane_kernel.inc"
#define LANE_NS2 lanes2
#define LANE_NS4 lanes4
#define LANE_NS8 lanes8
#include "elements/shell_kernels/lane_widths.inc"
#undef LANE_KERNEL
#undef LANE_NS2
#undef LANE_NS4
#undef LANE_NS8
#undef LBST_UNROLL

bool lbst_lane_width_supported(int width) {
  static const bool fma = __builtin_cpu_supports("fma");
  static const bool avx2 = fma && __builtin_cpu_supports("avx2");
  static const bool avx512 = avx2 && __builtin_cpu_supports("avx512f");
  return (width == 2 && fma) || (width == 4 && avx2) || (width == 8 && avx512);
}

int lbst_lane_width_best() {
  return lbst_lane_width_supported(8) ? 8 : lbst_lane_width_supported(4) ? 4 : lbst_lane_width_supported(2) ? 2 : 0;
}

void lbst_lane_curvature(const LbstLaneCoefInput& in, bool irregular, double (*out)[3][kLaneMax]) {
  for (int o = 0; o < kLaneMax; o += lanes2::W) lanes2::curvature_coefficients(in, o, irregular, out);
}

bool lbst_lane_log_strain(int width, const double (*u)[kLaneMax], double (*e)[kLaneMax]) {
  bool ok = true;
  for (int o = 0; o < kLaneMax; o += width)
    ok = ok && (width == 8   ? lanes8::log_strain_rows(u, e, o)
                : width == 4 ? lanes4::log_strain_rows(u, e, o)
                             : lanes2::log_strain_rows(u, e, o));
  return ok;
}

bool lbst_lane_point_return(int width, const LbstLaneSection& ls, double (*sig)[kLaneMax], const double* sy,
                            const double* hs, double (*state)[kLaneMax], double* eq, bool wanted) {
  bool ok = true;
  for (int o = 0; o < kLaneMax; o += width)
    ok = ok && (width == 8   ? lanes8::point_return_rows(ls, sig, sy, hs, state, eq, wanted, o)
                : width == 4 ? lanes4::point_return_rows(ls, sig, sy, hs, state, eq, wanted, o)
                             : lanes2::point_return_rows(ls, sig, sy, hs, state, eq, wanted, o));
  return ok;
}

void lbst_lane_log_exp(int width, const double* x, double* ln, double* ex) {
  for (int o = 0; o < kLaneMax; o += width)
    width == 8   ? lanes8::log_exp_rows(x, ln, ex, o)
    : width == 4 ? lanes4::log_exp_rows(x, ln, ex, o)
                 : lanes2::log_exp_rows(x, ln, ex, o);
}

void lbst_lane_hardening(int width, const LbstLaneSection& ls, const double* e, double* yield, double* slope) {
  for (int o = 0; o < kLaneMax; o += width)
    width == 8   ? lanes8::hardening_rows(ls, e, yield, slope, o)
    : width == 4 ? lanes4::hardening_rows(ls, e, yield, slope, o)
                 : lanes2::hardening_rows(ls, e, yield, slope, o);
}

bool lbst_lane_group(int width, const LbstLaneSection& ls, const LbstLaneBlock& b, const double* rows, int o,
                     const double* coord, LbstLaneGroup& g) {
  switch (width) {
    case 8: return lanes8::run(ls, b, rows, o, coord, g);
    case 4: return lanes4::run(ls, b, rows, o, coord, g);
    default: return lanes2::run(ls, b, rows, o, coord, g);
  }
}

}  // namespace tarsk
