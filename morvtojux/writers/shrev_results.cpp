// Results of the sets of shells of revolution and 2-D beams: scalars per component, at the
// Gauss points per set and at the nodes once for the group.
#include <algorithm>
#include <string>

#include "driver/morvtojux.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

// One scalar result of the group: the key, the component (from 1) and, for the library
// form, a fixed name (empty: the key's names).
struct ShrevResult {
  const char* key;
  int comp;
  const char* gauss_name;
  const char* node_name;
};

// Place (from 0) of component COMP of KEY among the located keys of the layout FORCE m,
// MOMEN m, SHEAR, EQPST, VMISE, THRAT; -1 when the key is not located there.
int shrev_place(const CONFIG_SECTION& sec, int m2, const char* key, int comp, bool gauss) {
  static constexpr const char* order[6] = {"FORCE", "MOMEN", "SHEAR", "EQPST", "VMISE", "THRAT"};
  int place = 0;
  for (const char* k : order) {
    const int code = sec.code(k);
    const bool located = gauss ? code > 1 : code % 2 == 1;
    const int width = k[0] == 'F' || k[0] == 'M' ? m2 : 1;
    if (std::string_view(k) == key) return located && comp <= width ? place + comp - 1 : -1;
    if (located) place += width;
  }
  return -1;
}

void write_shrev_results(Morvtojux& m, const ShrevResult* results, int count) {
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SHREV;
  const GROUP_STORE& g = m.sets.groups[9];
  const int m2 = m.sets.NTYP2D == 1 || m.sets.NTYP2D == 5 ? 1 : 2;
  for (const POST_SET& s : g.sets) {
    const std::string gp = "GP" + std::string(veldran::trim_right(s.SNAME));
    const int order[3] = {1, s.NGAUS == 3 ? 3 : 2, 2};
    for (int r = 0; r < count; ++r) {
      const ShrevResult& res = results[r];
      const int place = shrev_place(sec, m2, res.key, res.comp, true);
      if (place < 0) continue;
      const CONFIG_KEY& k = sec.key(res.key);
      if (res.gauss_name != nullptr) result_header(m, 1, 2, res.gauss_name, nullptr, 0, gp);
      else result_header(m, 1, 2, k.names.result(1), &k.names.comp(res.comp, 1), 1, gp);
      for (int e = 1; e <= s.NELEM; ++e) {
        for (int j = 1; j <= s.NGAUS; ++j) {
          const double v = s.STRSG(place + 1, order[j - 1], e);
          result_point(m, e, j, res.key[0] == 'E' ? std::max(v, 0.0) : v);
        }
      }
      result_end(m);
    }
  }
  if (g.NNC < 1) return;
  for (int r = 0; r < count; ++r) {
    const ShrevResult& res = results[r];
    const int place = shrev_place(sec, m2, res.key, res.comp, false);
    if (place < 0) continue;
    const CONFIG_KEY& k = sec.key(res.key);
    if (res.node_name != nullptr) result_header(m, 1, 1, res.node_name, nullptr, 0);
    else result_header(m, 1, 1, k.names.result(0), &k.names.comp(res.comp, 0), 1);
    for (int n = 1; n <= d.NPOIN; ++n) {
      const int j = g.NODMAP(n, 1);
      if (j != 0) result_point(m, d.LABEL[static_cast<std::size_t>(n - 1)], 1, g.VNODE(place + 1, j));
    }
    result_end(m);
  }
}

void PRJU09(Morvtojux& m) {
  static constexpr ShrevResult results[8] = {
      {"FORCE", 1, nullptr, nullptr}, {"FORCE", 2, nullptr, nullptr}, {"MOMEN", 1, nullptr, nullptr},
      {"MOMEN", 2, nullptr, nullptr}, {"SHEAR", 1, nullptr, nullptr}, {"EQPST", 1, nullptr, nullptr},
      {"VMISE", 1, nullptr, nullptr}, {"THRAT", 1, nullptr, nullptr}};
  write_shrev_results(m, results, 8);
}

void PRJUB09(Morvtojux& m, int itype) {
  static constexpr ShrevResult with_shear[8] = {
      {"FORCE", 1, "G_Sh_N11", "N_Sh_N11"}, {"FORCE", 2, "G_Sh_N22", "N_Sh_N22"}, {"SHEAR", 1, nullptr, "N_Sh_Q"},
      {"MOMEN", 1, "G_Sh_M11", "N_Sh_M11"}, {"MOMEN", 2, "G_Sh_M22", "N_Sh_M22"}, {"EQPST", 1, nullptr, nullptr},
      {"VMISE", 1, nullptr, nullptr},       {"THRAT", 1, nullptr, nullptr}};
  static constexpr ShrevResult without_shear[7] = {
      {"FORCE", 1, "G_Sh_N11", "N_Sh_N11"}, {"FORCE", 2, "G_Sh_N22", "N_Sh_N22"}, {"MOMEN", 1, "G_Sh_M11", "N_Sh_M11"},
      {"MOMEN", 2, "G_Sh_M22", "N_Sh_M22"}, {"EQPST", 1, nullptr, nullptr},       {"VMISE", 1, nullptr, nullptr},
      {"THRAT", 1, nullptr, nullptr}};
  if (itype == 9) write_shrev_results(m, with_shear, 8);
  else write_shrev_results(m, without_shear, 7);
}

}  // namespace morvtojux
