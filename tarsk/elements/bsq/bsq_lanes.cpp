// The BSQ lane pass: the blocks of element data, and the kernel built for two, four and eight
// lanes (base instruction set, AVX2, AVX-512), the wider ones chosen when the processor runs them.
#include "elements/bsq/bsq_lanes.hpp"

#include <immintrin.h>

#include <cmath>

#include "elements/bsq/bsq_db.hpp"
#include "elements/shell_kernels/shell_lane_section.hpp"
#include "elements/shell_kernels/shell_strains.hpp"

namespace tarsk {

// Derivatives of the bilinear shape functions along xi and eta at the centre (point 0) and at
// the mid-points of sides 1 to 4.
constexpr double kBsqDn[5][2][4] = {
    {{-0.25, 0.25, 0.25, -0.25}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.5, 0.5, 0.0, 0.0}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.25, 0.25, 0.25, -0.25}, {0.0, -0.5, 0.5, 0.0}},
    {{0.0, 0.0, 0.5, -0.5}, {-0.25, -0.25, 0.25, 0.25}},
    {{-0.25, 0.25, 0.25, -0.25}, {-0.5, 0.0, 0.0, 0.5}},
};

namespace {

// The inverse Jacobian (a, b, c, d) of point P whose derivatives along the two axes of every node
// D(a, c) are given: each pair (a, b), (c, d) fitted to the parent derivatives of the point.
template <class D>
void inverse_jacobian(int p, D d, double (*out)[kLaneMax], int i) {
  const double* xi = kBsqDn[p][0];
  const double* eta = kBsqDn[p][1];
  double g11 = 0.0, g12 = 0.0, g22 = 0.0;
  for (int a = 0; a < 4; ++a) g11 += xi[a] * xi[a], g12 += xi[a] * eta[a], g22 += eta[a] * eta[a];
  const double det = g11 * g22 - g12 * g12;
  for (int c = 0; c < 2; ++c) {
    double r1 = 0.0, r2 = 0.0;
    for (int a = 0; a < 4; ++a) r1 += xi[a] * d(a, c), r2 += eta[a] * d(a, c);
    out[2 * c][i] = (g22 * r1 - g12 * r2) / det;
    out[2 * c + 1][i] = (g11 * r2 - g12 * r1) / det;
  }
}

// Lane I of block B from element E. Elements on a branching side stay with the element pass.
void block_lane(BsqLaneBlock& b, int i, const ELE25_ELM& e) {
  bool branched = false;
  for (int k = 0; k < 12; ++k) {
    b.nodes[k][i] = e.lnods[static_cast<std::size_t>(k)];
    branched = branched || e.lnods[static_cast<std::size_t>(k)] < 0;
  }
  b.isec[i] = branched ? -1 : e.isec;
  if (branched) return;
  for (int p = 0; p < 5; ++p) inverse_jacobian(p, [&](int a, int c) { return e.cdv(a, c, p); }, b.jc[p], i);
  for (int s = 0; s < 4; ++s) {
    inverse_jacobian(s + 1, [&](int a, int c) { return e.csv(a, c, s); }, b.js[s], i);
    inverse_jacobian(1, [&](int a, int c) { return e.csv(a, c, 4 + s); }, b.jn[s], i);
  }
  b.area[i] = e.area[0];
  for (int s = 0; s < 4; ++s) {
    const std::size_t su = static_cast<std::size_t>(s);
    const bool nb = e.lnods[2 * su + 4] > 0;
    const double sn1 = e.side_normal[2 * su], sn2 = e.side_normal[2 * su + 1];
    const double l = std::hypot(sn1, sn2), ci = sn1 / l, si = sn2 / l;
    b.side[s][0][i] = l, b.side[s][1][i] = ci, b.side[s][2][i] = si;
    b.weight[s][i] = e.area[su + 1];
    b.angle0[s][i] = e.angle0[su];
    b.factor[s][i] = nb ? e.side_factor[su] : 0.0;
    b.lside[s][i] = e.lside[su];
  }
  for (int q = 0; q < 3; ++q) b.curv0[q][i] = e.curv0[static_cast<std::size_t>(q)];
}

}  // namespace

void bsq_lane_blocks(const std::vector<ELE25_ELM>& elems, BsqLaneBlocks& lb) {
  const std::size_t nelem = elems.size();
  lb.blocks.assign((nelem + kLaneMax - 1) / kLaneMax, BsqLaneBlock{});
  for (std::size_t k = 0; k < lb.blocks.size() * kLaneMax; ++k) {
    BsqLaneBlock& b = lb.blocks[k / kLaneMax];
    const int i = static_cast<int>(k % kLaneMax);
    if (k < nelem) {
      block_lane(b, i, elems[k]);
    } else {
      // Past the end: the first lane's first node keeps the gathers within the mesh; no
      // neighbours.
      b.isec[i] = -1;
      for (int m = 0; m < 12; ++m) b.nodes[m][i] = m < 4 ? b.nodes[0][0] : 0;
    }
  }
  lb.from = elems.data();
  lb.nelem = nelem;
}

#define BSQ_UNROLL _Pragma("GCC unroll 12")

#define LANE_KERNEL "elements/bsq/bsq_lane_kernel.inc"
#define LANE_NS2 bsq_lanes2
#define LANE_NS4 bsq_lanes4
#define LANE_NS8 bsq_lanes8
#include "elements/shell_kernels/lane_widths.inc"
#undef LANE_KERNEL
#undef LANE_NS2
#undef LANE_NS4
#undef LANE_NS8
#undef BSQ_UNROLL

bool bsq_lane_width_supported(int width) { return lbst_lane_width_supported(width); }
int bsq_lane_width_best() { return lbst_lane_width_best(); }

void bsq_lane_atan2(int width, const double* y, const double* x, double* out) {
  for (int o = 0; o < kLaneMax; o += width)
    width == 8 ? bsq_lanes8::atan2_rows(y, x, out, o)
    : width == 4 ? bsq_lanes4::atan2_rows(y, x, out, o)
                 : bsq_lanes2::atan2_rows(y, x, out, o);
}

bool bsq_lane_group(int width, const BsqLaneSection& s, const BsqLaneBlock& b, const double* rows, int o,
                    const double* coord, BsqLaneGroup& g) {
  switch (width) {
    case 8: return bsq_lanes8::run(s, b, rows, o, coord, g);
    case 4: return bsq_lanes4::run(s, b, rows, o, coord, g);
    default: return bsq_lanes2::run(s, b, rows, o, coord, g);
  }
}

}  // namespace tarsk
