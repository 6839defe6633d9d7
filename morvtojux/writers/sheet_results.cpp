// Results of the rotation-free shell sets: per set at the element (one point), once for
// the group at the nodes; plastic strain and von Mises stress at the first and last point
// through the thickness as "_1" and "_N" results; the zone results with their range tables.
#include <algorithm>
#include <string>

#include "driver/morvtojux.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

namespace {

// A key with its places and header kinds in the text and the library form.
struct SheetKey {
  const char* key;
  int width;
  int text_kind;
  int library_kind;
};

constexpr SheetKey sheet_keys[9] = {{"FORCE", 3, 4, 2}, {"MOMEN", 3, 4, 2}, {"SHEAR", 2, 2, 2},
                                    {"LOGST", 3, 2, 2}, {"CURVA", 3, 4, 2}, {"THRAT", 1, 1, 1},
                                    {"EQPST", 2, 1, 1}, {"VMISE", 2, 1, 1}, {"FLDMA", 1, 1, 1}};

// Value source of one result line: an element's Gauss slots or a node's column.
struct Lines {
  const POST_SET* set = nullptr;  // null: the group's nodes
  const GROUP_STORE* group = nullptr;
};

// Writes for every element (or node) the WIDTH places ending at LAST, bounded below by 0
// when CLAMP.
void sheet_lines(Morvtojux& m, const Lines& l, int kind, int width, int last, bool clamp) {
  double v[6] = {};
  if (l.set != nullptr) {
    for (int e = 1; e <= l.set->NELEM; ++e) {
      for (int c = 0; c < width; ++c) {
        const double x = l.set->STRSG(last - width + 1 + c, 1, e);
        v[c] = clamp ? std::max(x, 0.0) : x;
      }
      result_values(m, kind, e, true, v, width, "E15.5");
    }
    return;
  }
  const POST_MODEL& d = m.model;
  for (int n = 1; n <= d.NPOIN; ++n) {
    const int col = l.group->NODMAP(n, 1);
    if (col == 0) continue;
    for (int c = 0; c < width; ++c) v[c] = l.group->VNODE(last - width + 1 + c, col);
    result_values(m, kind, d.LABEL[static_cast<std::size_t>(n - 1)], true, v, width, "E15.5");
  }
}

// The results of the keys located at LOCATION (2 Gauss points, 1 nodes), in key order;
// returns the places they take.
int sheet_key_results(Morvtojux& m, const Lines& l, int location, const std::string& gp) {
  const CONFIG_SECTION& sec = m.config.BST;
  const bool library = m.post.tool_in_force != TOOL_G;
  int place = 0;
  for (const SheetKey& sk : sheet_keys) {
    const CONFIG_KEY& k = sec.key(sk.key);
    if (location == 2 ? k.value < 2 : k.value % 2 != 1) continue;
    const int let = location == 2 ? k.names.NLET - 1 : 0;
    place += sk.width;
    if (std::string_view(sk.key) == "EQPST" || std::string_view(sk.key) == "VMISE") {
      // Two scalars: the first and the last point through the thickness.
      for (int c = 1; c <= 2; ++c) {
        const char* suffix = c == 1 ? "_1" : "_N";
        const std::string name = std::string(veldran::trim_right(k.names.result(let))) + suffix;
        const std::string comp = std::string(veldran::trim_right(k.names.comp(1, let))) + suffix;
        result_header(m, 1, location, name, &comp, 1, gp);
        sheet_lines(m, l, 1, 1, place - 2 + c, location == 2 && sk.key[0] == 'E');
        result_end(m);
      }
      continue;
    }
    const int kind = library ? sk.library_kind : sk.text_kind;
    result_header(m, kind, location, k.names.result(let), &k.names.comp(1, let), sk.width, gp);
    sheet_lines(m, l, kind, sk.width, place, false);
    result_end(m);
  }
  return place;
}

// A post-process vector or tensor of N places ending at LAST of set S.
void sheet_variable(Morvtojux& m, const POST_SET& s, int kind, int n, int last, const std::string* names,
                    const std::string& gp) {
  const bool library = m.post.tool_in_force != TOOL_G;
  if (!library) {
    // Vectors continue with three values per line, tensors with six.
    result_header(m, kind == 1 ? 2 : 4, 2, names[0], names + 1, std::min(n, 6), gp);
    double v[21];
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int c = 0; c < n; ++c) v[c] = s.STRSG(last - n + 1 + c, 1, e);
      veldran::write_edit(*m.post.ascii_res, kind == 1 ? "I8, 1(3E15.5)" : "I8, 1(6E15.5)", e,
                          std::span<const double>(v, static_cast<std::size_t>(n)));
    }
    result_end(m);
    return;
  }
  // Library: a tensor of six components as a matrix; otherwise a vector of the three
  // places ending at the variable's last one, fewer places padded with zeros.
  const bool matrix = kind == 2 && n == 6;
  const int written = matrix ? 6 : std::min(n, 3);
  result_header(m, matrix ? 3 : 2, 2, names[0], names + 1, matrix ? 6 : 3, gp);
  double v[6] = {};
  for (int e = 1; e <= s.NELEM; ++e) {
    for (int c = 0; c < written; ++c) v[c] = s.STRSG(last - written + 1 + c, 1, e);
    result_values(m, matrix ? 3 : 2, e, true, v, written, "E15.5");
  }
  result_end(m);
}

}  // namespace

void PRJUB12(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.BST;
  const GROUP_STORE& g = m.sets.groups[12];
  for (const POST_SET& s : g.sets) {
    const std::string gp = "GP" + std::string(veldran::trim_right(s.SNAME));
    const Lines at_points{&s, &g};
    int place = sheet_key_results(m, at_points, 2, gp);
    if (sec.on("FORMI") || sec.on("SAFET")) {
      int zone = 0;
      for (const auto& [key, table] : {std::pair{"FORMI", &m.config.FORMING_RANGES}, std::pair{"SAFET", &m.config.SAFETY_RANGES}}) {
        ++zone;
        const CONFIG_KEY& k = sec.key(key);
        if (k.value == 0) continue;
        result_header(m, 1, 2, k.names.result(0), &k.names.result(0), 1, gp, veldran::trim_right(table->NAME));
        sheet_lines(m, at_points, 1, 1, place + zone, false);
        result_end(m);
      }
      place += 2;
    }
    if (s.PDATA < 0) continue;
    const POST_DATA& p = m.data.records[static_cast<std::size_t>(s.PDATA)];
    for (int j = 0; j < p.NVAR; ++j) {
      const int kind = p.VKIND[static_cast<std::size_t>(j)], n = p.VDIM[static_cast<std::size_t>(j)];
      const std::string* names = &p.VNAME[static_cast<std::size_t>(7 * j)];
      place += n;
      if (kind == 0) {
        result_header(m, 1, 2, names[0], names + 1, 1, gp);
        sheet_lines(m, at_points, 1, 1, place, false);
        result_end(m);
      } else {
        sheet_variable(m, s, kind, n, place, names, gp);
      }
    }
  }
  if (g.NNC > 0) sheet_key_results(m, Lines{nullptr, &g}, 1, " ");
}

}  // namespace morvtojux
