// Results of the beam sets: forces and moments (vectors), plastic strain and area ratio
// per set at the Gauss points, and once for the group at the nodes.
#include <algorithm>
#include <string>

#include "driver/morvtojux.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

// The beam keys in slot order with their widths.
struct BeamKey {
  const char* key;
  int width;
};
constexpr BeamKey beam_result_keys[4] = {{"FORCE", 3}, {"MOMEN", 3}, {"EQPST", 1}, {"ARRAT", 1}};

void PRJUB08(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.BEAME;
  const GROUP_STORE& g = m.sets.groups[8];
  for (const POST_SET& s : g.sets) {
    const std::string gp = "GP" + std::string(veldran::trim_right(s.SNAME));
    // Output order of the points: 1; 1, 2; 1, 3, 2.
    const int order[3] = {1, s.NGAUS == 3 ? 3 : 2, 2};
    int slot = 0;
    for (const BeamKey& bk : beam_result_keys) {
      const CONFIG_KEY& k = sec.key(bk.key);
      if (k.value < 2) continue;
      result_header(m, bk.width == 3 ? 2 : 1, 2, k.names.result(1), &k.names.comp(1, 1), bk.width, gp);
      for (int e = 1; e <= s.NELEM; ++e) {
        for (int j = 1; j <= s.NGAUS; ++j) {
          const int p = order[j - 1];
          if (bk.width == 3) {
            const double v[3] = {s.STRSG(slot + 1, p, e), s.STRSG(slot + 2, p, e), s.STRSG(slot + 3, p, e)};
            result_point3(m, e, j, v);
          } else {
            const double v = s.STRSG(slot + 1, p, e);
            result_point(m, e, j, bk.key[0] == 'E' ? std::max(v, 0.0) : v);
          }
        }
      }
      result_end(m);
      slot += bk.width;
    }
  }
  if (g.NNC < 1) return;
  int row = 0;
  for (const BeamKey& bk : beam_result_keys) {
    const CONFIG_KEY& k = sec.key(bk.key);
    if (k.value % 2 != 1) continue;
    result_header(m, bk.width == 3 ? 2 : 1, 1, k.names.result(0), &k.names.comp(1, 0), bk.width);
    for (int n = 1; n <= d.NPOIN; ++n) {
      const int j = g.NODMAP(n, 1);
      if (j == 0) continue;
      const int label = d.LABEL[static_cast<std::size_t>(n - 1)];
      if (bk.width == 3) {
        const double v[3] = {g.VNODE(row + 1, j), g.VNODE(row + 2, j), g.VNODE(row + 3, j)};
        result_point3(m, label, 1, v);
      } else {
        result_point(m, label, 1, g.VNODE(row + 1, j));
      }
    }
    result_end(m);
    row += bk.width;
  }
}

}  // namespace morvtojux
