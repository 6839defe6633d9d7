// Results of the 2-D solid, 3-D solid and rotation-shell sets: per set at the Gauss points
// (in the post-processor's point order), once for the group at the nodes, in the form of
// the tool in force.
#include <algorithm>
#include <string>

#include "driver/morvtojux.hpp"
#include "gauss/numerics.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

namespace {

// A key of a group: its places, header kind and the text form's edit of one value at the
// points and at the nodes.
struct CellKey {
  const char* key;
  int width;
  int kind;
  const char* gauss_edit;
  const char* node_edit;
};

constexpr CellKey solid_keys[6] = {{"STRES", 6, 3, "E12.4", "E12.4"}, {"LOGST", 3, 2, "E15.5", "E15.5"},
                                   {"THRAT", 1, 1, "E15.5", "E15.5"}, {"EQPST", 1, 1, "E15.5", "E15.5"},
                                   {"VMISE", 1, 1, "E15.5", "E15.5"}, {"FLDMA", 1, 1, "E15.5", "E15.5"}};
constexpr CellKey plane_keys[7] = {{"STRES", 4, 4, "E15.5", "E15.5"}, {"LOGST", 3, 2, "E15.5", "E15.5"},
                                   {"SHTST", 3, 2, "E15.5", "E15.5"}, {"THRAT", 1, 1, "E15.5", "E15.5"},
                                   {"EQPST", 1, 1, "E15.5", "E15.5"}, {"VMISE", 1, 1, "E15.5", "E15.5"},
                                   {"FLDMA", 1, 1, "E15.5", "E15.5"}};
constexpr CellKey shell_keys[7] = {{"FORCE", 3, 4, "E15.5", "E15.5"}, {"MOMEN", 3, 4, "E15.5", "E15.5"},
                                   {"SHEAR", 2, 1, "E15.5", "E15.5"}, {"LOGST", 3, 2, "E15.5", "E15.5"},
                                   {"EQPST", 1, 1, "E15.5", "E15.5"}, {"VMISE", 1, 1, "E15.5", "E15.5"},
                                   {"THRAT", 1, 1, "E15.5", "E15.5"}};

// Output points of a set: the stored point at each output position, or the eight corner
// values of a four-point hexahedron. Point counts without a table keep the stored order.
struct PointLayout {
  int n = 0;
  int order[27] = {};
  bool corners = false;
};

PointLayout point_layout(int group, const POST_SET& s) {
  PointLayout l;
  l.n = s.NGAUS;
  for (int j = 0; j < s.NGAUS && j < 27; ++j) l.order[j] = j + 1;
  auto take = [&](std::initializer_list<int> order) {
    l.n = 0;
    for (int p : order) l.order[l.n++] = p;
  };
  if (group == 5) {
    if (s.NGAUS == 2) take({1, 1, 1, 2, 2, 2});
    else if (s.NGAUS == 8) take({1, 5, 7, 3, 2, 6, 8, 4});
    else if (s.NGAUS == 4 && s.NGEOM == 8) {
      l.n = 8;
      l.corners = true;
    }
  } else if (s.NGAUS == 4) {
    take({1, 3, 4, 2});
  } else if (group == 3 && s.NGAUS == 9) {
    take({1, 7, 9, 3, 4, 8, 6, 2, 5});
  }
  return l;
}

// How a Gauss-point value is bounded when written: not, as the equivalent plastic strain
// (at least 0) in both forms, or so in the library form only.
enum class Bound { none, both_forms, library_form };

// One Gauss-point result of set S: KIND with WIDTH components ending at place LAST.
void gauss_result(Morvtojux& m, const POST_SET& s, const PointLayout& l, int kind, int width, int last,
                  const char* edit, Bound bound) {
  const bool library = m.post.tool_in_force != TOOL_G;
  const bool clamp = bound == Bound::both_forms || (bound == Bound::library_form && library);
  double v[6], h[48];
  const double zero = 0.0;
  for (int e = 1; e <= s.NELEM; ++e) {
    if (l.corners)
      TR4TO8(&s.STRSG(1, 1, e), s.STRSG.n1, h, last, width, kind == 1 ? &zero : nullptr);
    for (int j = 1; j <= l.n; ++j) {
      for (int c = 0; c < width; ++c) {
        if (l.corners) {
          v[c] = h[(j - 1) * 6 + c];
        } else {
          const double x = s.STRSG(last - width + 1 + c, l.order[j - 1], e);
          v[c] = clamp ? std::max(x, 0.0) : x;
        }
      }
      result_values(m, kind, e, j == 1, v, width, edit);
    }
  }
}

// One nodal result of the group: WIDTH rows ending at row LAST of VNODE.
void node_result(Morvtojux& m, const GROUP_STORE& g, int kind, int width, int last, const char* edit) {
  const POST_MODEL& d = m.model;
  double v[6];
  for (int n = 1; n <= d.NPOIN; ++n) {
    const int col = g.NODMAP(n, 1);
    if (col == 0) continue;
    for (int c = 0; c < width; ++c) v[c] = g.VNODE(last - width + 1 + c, col);
    result_values(m, kind, d.LABEL[static_cast<std::size_t>(n - 1)], true, v, width, edit);
  }
}

std::string gauss_set_name(const POST_SET& s) { return "GP" + std::string(veldran::trim_right(s.SNAME)); }

// The node results of a group's keys with an odd code, in key order; AFTER runs after the
// result of each key (the text form's pressure after the solid stresses).
template <std::size_t N, class After>
void node_results(Morvtojux& m, int group, const CONFIG_SECTION& sec, const CellKey (&keys)[N], After after) {
  const GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(group)];
  if (g.NNC < 1) return;
  int row = 0;
  for (const CellKey& ck : keys) {
    const CONFIG_KEY& k = sec.key(ck.key);
    if (k.value % 2 != 1) continue;
    row += ck.width;
    if (ck.width == 2) {
      // The shell shears: two scalars named by their component names.
      for (int c = 1; c <= 2; ++c) {
        result_header(m, 1, 1, k.names.comp(c, 0), &k.names.comp(c, 0), 1);
        node_result(m, g, 1, 1, row - 2 + c, ck.node_edit);
        result_end(m);
      }
      continue;
    }
    result_header(m, ck.kind, 1, k.names.result(0), &k.names.comp(1, 0), ck.width);
    node_result(m, g, ck.kind, ck.width, row, ck.node_edit);
    result_end(m);
    after(ck, row);
  }
}

// Gauss-point results of one set for the keys with code 2 or more; returns the number of
// places they take.
template <std::size_t N>
int gauss_key_results(Morvtojux& m, const POST_SET& s, const PointLayout& l, const CONFIG_SECTION& sec,
                      const CellKey (&keys)[N], Bound eqpst_bound) {
  const std::string gp = gauss_set_name(s);
  int place = 0;
  for (const CellKey& ck : keys) {
    const CONFIG_KEY& k = sec.key(ck.key);
    if (k.value < 2) continue;
    const int let = k.names.NLET - 1;  // the G names are the last of the table
    place += ck.width;
    if (ck.width == 2) {
      for (int c = 1; c <= 2; ++c) {
        result_header(m, 1, 2, k.names.comp(c, let), &k.names.comp(c, let), 1, gp);
        gauss_result(m, s, l, 1, 1, place - 2 + c, ck.gauss_edit, Bound::none);
        result_end(m);
      }
      continue;
    }
    result_header(m, ck.kind, 2, k.names.result(let), &k.names.comp(1, let), ck.width, gp);
    const Bound bound = std::string_view(ck.key) == "EQPST" ? eqpst_bound : Bound::none;
    gauss_result(m, s, l, ck.kind, ck.width, place, ck.gauss_edit, bound);
    result_end(m);
  }
  return place;
}

}  // namespace

void PRJUB05(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.SOL3D;
  const bool library = m.post.tool_in_force != TOOL_G;
  for (const POST_SET& s : m.sets.groups[5].sets) {
    const PointLayout l = point_layout(5, s);
    int place = gauss_key_results(m, s, l, sec, solid_keys, Bound::library_form);
    if (s.PDATA < 0) continue;
    // The section's post variables, with the descriptors the set was read with.
    const POST_DATA& p = m.data.records[static_cast<std::size_t>(s.PDATA)];
    const std::string gp = gauss_set_name(s);
    for (int j = 0; j < p.NVAR; ++j) {
      const int kind = p.VKIND[static_cast<std::size_t>(j)], n = p.VDIM[static_cast<std::size_t>(j)];
      const std::string* names = &p.VNAME[static_cast<std::size_t>(7 * j)];
      place += n;
      if (kind == 0) {
        result_header(m, 1, 2, names[0], names + 1, 1, gp);
        gauss_result(m, s, l, 1, 1, place, "E15.5", Bound::none);
      } else if (kind == 1) {
        result_header(m, 2, 2, names[0], names + 1, library ? 3 : std::min(n, 6), gp);
        gauss_result(m, s, l, 2, n, place, "E15.5", Bound::none);
      } else {
        const int hkind = library || n != 3 ? 3 : 4;
        result_header(m, hkind, 2, names[0], names + 1, library ? 6 : n, gp);
        gauss_result(m, s, l, hkind, n, place, "E15.5", Bound::none);
      }
      result_end(m);
    }
  }
  const GROUP_STORE& g = m.sets.groups[5];
  node_results(m, 5, sec, solid_keys, [&](const CellKey& ck, int row) {
    if (library || std::string_view(ck.key) != "STRES") return;
    // The text form adds the pressure of the smoothed stresses.
    static const std::string pressure[1] = {veldran::pad_text("Pressure", 15)};
    result_header(m, 1, 1, "N_Pressure", pressure, 1);
    const POST_MODEL& d = m.model;
    for (int n = 1; n <= d.NPOIN; ++n) {
      const int col = g.NODMAP(n, 1);
      if (col == 0) continue;
      const double v = -(g.VNODE(row - 5, col) + g.VNODE(row - 4, col) + g.VNODE(row - 3, col)) / 3.0;
      result_values(m, 1, d.LABEL[static_cast<std::size_t>(n - 1)], true, &v, 1, "E12.4");
    }
    result_end(m);
  });
}

void PRJUB03(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.SOL2D;
  for (const POST_SET& s : m.sets.groups[3].sets) {
    const PointLayout l = point_layout(3, s);
    int place = gauss_key_results(m, s, l, sec, plane_keys, Bound::both_forms);
    // The zone switches: one place each, with their range table.
    const std::string gp = gauss_set_name(s);
    for (const auto& [key, table] : {std::pair{"FORMI", &m.config.FORMING_RANGES}, std::pair{"SAFET", &m.config.SAFETY_RANGES}}) {
      const CONFIG_KEY& k = sec.key(key);
      if (k.value == 0) continue;
      ++place;
      result_header(m, 1, 2, k.names.result(0), &k.names.result(0), 1, gp, veldran::trim_right(table->NAME));
      gauss_result(m, s, l, 1, 1, place, "E15.5", Bound::none);
      result_end(m);
    }
  }
  node_results(m, 3, sec, plane_keys, [](const CellKey&, int) {});
}

void PRJUB06(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.SHL3D;
  for (const POST_SET& s : m.sets.groups[6].sets) gauss_key_results(m, s, point_layout(6, s), sec, shell_keys, Bound::both_forms);
  node_results(m, 6, sec, shell_keys, [](const CellKey&, int) {});
}

}  // namespace morvtojux
