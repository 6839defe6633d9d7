// Gauss-point values of beam sets and their extrapolation to the nodes, weighted by the
// inverse element length.
#include <cmath>
#include <string>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/numerics.hpp"

namespace morvtojux {

void GAUSS8(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g8 = m.sets.groups[8];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.BEAME;
  const int codes[4] = {sec.code("FORCE"), sec.code("MOMEN"), sec.code("EQPST"), sec.code("ARRAT")};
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
      // Slots: forces 1-3, moments 4-6, plastic strain 7, area ratio the last value.
      const int first[4] = {0, 3, 6, s.NCOMP - 1};
      const int width[4] = {3, 3, 1, 1};
      int slot = 0, row = 0;
      for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < width[k]; ++c) {
          const double v = rec[first[k] + c];
          if (codes[k] > 1) s.STRSG(slot + c + 1, p, e) = v;
          if (codes[k] % 2 == 1) buf[(p - 1) * nnc + row + c] = v;
        }
        if (codes[k] > 1) slot += width[k];
        if (codes[k] % 2 == 1) row += width[k];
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

}  // namespace morvtojux
