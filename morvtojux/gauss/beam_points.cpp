// Gauss-point values of beam sets and their extrapolation to the nodes, weighted by the
// inverse element length.
#include <cmath>
#include <string>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/numerics.hpp"

namespace morvtojux {

// One result of a line group: its key's code, its first record position (from 0) and width.
struct LineSlot {
  int code;
  int first;
  int width;
};

// Points of a line set: the keys' Gauss slots and, extrapolated to the nodes, their nodal
// slots, added with the inverse element length as weight.
void line_gauss_points(Morvtojux& m, POST_SET& s, GROUP_STORE& g8, bool first_of_step, const LineSlot* slots,
                       int nslots) {
  const POST_MODEL& d = m.model;
  const int nn = s.NNODE, ng = s.NGAUS, nnc = g8.NNC;
  if (first_of_step && nnc > 0) {
    std::fill(g8.WNODE.begin(), g8.WNODE.end(), 0.0);
    std::fill(g8.VNODE.v.begin(), g8.VNODE.v.end(), 0.0);
  }
  // One work buffer for the record, the point values to smooth (NNC, NGAUS) and the
  // element's nodal values (NNC, NNODE), sized once per set.
  std::vector<double>& work = m.gauss_values;
  work.resize(static_cast<std::size_t>(s.NCOMP + nnc * (ng + nn)));
  double* rec = work.data();
  double* buf = rec + s.NCOMP;
  double* valn = buf + nnc * ng;
  double lengths[3];  // length weight of each point
  for (int e = 1; e <= s.NELEM; ++e) {
    for (int p = 1; p <= ng; ++p) {
      double t2 = 0.0;
      for (int i = 1; i <= d.NDIME; ++i) {
        double t = 0.0;
        for (int j = 1; j <= nn; ++j) t += s.DERIV[static_cast<std::size_t>((p - 1) * nn + j - 1)] * d.COORD(i, s.LNODS(j, e));
        t2 += t * t;
      }
      lengths[p - 1] = std::sqrt(t2) * s.WEIGP[static_cast<std::size_t>(p - 1)];
      if (!read_point_record(m, s, rec)) return;
      int slot = 0, row = 0;
      for (int k = 0; k < nslots; ++k) {
        const LineSlot& ls = slots[k];
        for (int c = 0; c < ls.width; ++c) {
          const double v = rec[ls.first + c];
          if (ls.code > 1) s.STRSG(slot + c + 1, p, e) = v;
          if (ls.code % 2 == 1) buf[(p - 1) * nnc + row + c] = v;
        }
        if (ls.code > 1) slot += ls.width;
        if (ls.code % 2 == 1) row += ls.width;
      }
    }
    // Nodal values by the extrapolation table; an element of no length adds nothing.
    double w = 0.0;
    if (nnc < 1 || !SMOT08(ng, nnc, nn, lengths, buf, valn, s.EXTRP.data(), w)) continue;
    for (int j = 1; j <= nn; ++j) {
      const int col = g8.NODMAP(s.LNODS(j, e), 1);
      g8.WNODE[static_cast<std::size_t>(col - 1)] += w;
      for (int l = 0; l < nnc; ++l) g8.VNODE(l + 1, col) += w * valn[(j - 1) * nnc + l];
    }
  }
}

void GAUSS8(Morvtojux& m, POST_SET& s, bool first_of_step) {
  const CONFIG_SECTION& sec = m.config.BEAME;
  // Forces 1-3, moments 4-6, plastic strain 7, area ratio the last value.
  const LineSlot slots[4] = {
      {sec.code("FORCE"), 0, 3}, {sec.code("MOMEN"), 3, 3}, {sec.code("EQPST"), 6, 1}, {sec.code("ARRAT"), s.NCOMP - 1, 1}};
  line_gauss_points(m, s, m.sets.groups[8], first_of_step, slots, 4);
}

void GAUSS9(Morvtojux& m, POST_SET& s, bool first_of_step) {
  const CONFIG_SECTION& sec = m.config.SHREV;
  const int t = m.sets.NTYP2D;
  const int k = t == 1 || t == 5 ? 1 : 2;
  // Forces 1..k, moments k+1..2k, shear 2k+1, plastic strain 2k+1, von Mises 2k+2,
  // thickness ratio the last value.
  const LineSlot slots[6] = {{sec.code("FORCE"), 0, k},       {sec.code("MOMEN"), k, k},
                             {sec.code("SHEAR"), 2 * k, 1},   {sec.code("EQPST"), 2 * k, 1},
                             {sec.code("VMISE"), 2 * k + 1, 1}, {sec.code("THRAT"), s.NCOMP - 1, 1}};
  line_gauss_points(m, s, m.sets.groups[9], first_of_step, slots, 6);
}

void GAUSS9C(Morvtojux& m, POST_SET& s) {
  SET_STORE& st = m.sets;
  const POST_MODEL& d = m.model;
  std::vector<double>& rec = m.gauss_values;
  rec.resize(static_cast<std::size_t>(s.NCOMP));
  for (int e = 1; e <= s.NELEM; ++e) {
    const int a = s.LNODS(1, e), b = s.LNODS(2, e);
    const double dx = d.COORD(1, b) - d.COORD(1, a), dy = d.COORD(2, b) - d.COORD(2, a);
    const double length = std::sqrt(dx * dx + dy * dy);
    // An element whose end nodes coincide has no direction: its vectors are (0, 0).
    const double c1 = length > 0.0 ? dx / length : 0.0, c2 = length > 0.0 ? dy / length : 0.0;
    for (int j = 1; j <= s.NGAUS; ++j) {
      if (!read_point_record(m, s, rec.data())) return;
      for (int k = 1; k <= s.NCOMP && k <= s.STRSG.n1; ++k) s.STRSG(k, j, e) = rec[static_cast<std::size_t>(k - 1)];
      const int p = s.LNODS(3, e) + j - 1;
      if (p >= 1 && p <= st.DPEXT9.cols) {
        st.DPEXT9(1, p) = c1 * rec[3] - c2 * rec[4];
        st.DPEXT9(2, p) = c2 * rec[3] + c1 * rec[4];
      }
    }
  }
}

}  // namespace morvtojux
