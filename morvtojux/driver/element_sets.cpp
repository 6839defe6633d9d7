// The set list of ".f17" and the contact surfaces of ".f18": set headers, the readers of
// the spot-weld, truss, beam and rigid-body groups, node maps and accumulators (the solid
// and shell readers are in solid_sets.cpp).
#include "driver/element_sets.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "driver/morvtojux.hpp"
#include "gauss/numerics.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace morvtojux {

int group_of_code(int code) {
  switch (code) {
    case 1: return 1;
    case 2: return 2;
    case 3: case 17: case 20: return 3;
    case 5: case 16: case 18: return 5;
    case 6: case 7: return 6;
    case 8: return 8;
    case 9: case 11: return 9;
    case 10: return 10;
    case 12: case 13: case 14: case 15: case 25: return 12;
    case 19: return 16;
    default: return 0;
  }
}

// Size of a set header record: type code, element count, 30-character name.
constexpr std::size_t set_header_bytes = 38;

// Appends a new set to group G; the group's counts are fixed by its first set of the stage.
POST_SET& new_post_set(Morvtojux& m, int group, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(group)];
  g.sets.emplace_back();
  POST_SET& s = g.sets.back();
  s.ISEQ = m.sets.NSETS;
  s.SNAME = veldran::pad_text(sname, 30);
  s.NELEM = nelem;
  return s;
}

// Stops when the rest of ".f17" cannot hold the set's element records (a section index and
// NNODE node numbers each): checked before anything is sized by the element count.
void check_element_count(Morvtojux& m, const POST_SET& s) {
  check_count(m, m.f17, s.NELEM, 8 + 4 * (1 + static_cast<long long>(s.NNODE)), "element count");
}

// A point's values are one record of ".f16", at most 2147483647 bytes; a count past that is
// refused before it sizes a table (or passes the int range of a group's component count).
void check_values_per_point(Morvtojux& m, const POST_SET& s) {
  if (s.NCOMP > std::numeric_limits<std::int32_t>::max() / 8)
    refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced, more than a record holds");
}

// Extra points of a set (weld points, generated points) take the labels after LAST; they
// must stay within the int32 range of the labels.
void check_point_labels(Morvtojux& m, const POST_SET& s, long long last, long long points, const char* kind) {
  if (points > std::numeric_limits<std::int32_t>::max() - last)
    refuse_set(m, s, "labels of its " + std::to_string(points) + " " + kind + " points after label " +
                         std::to_string(last) + " pass 2147483647");
}

// Reads the element records of a set: section index, then NNODE node numbers each, into
// LNODS; nodes in 1..NPOIN, or 0 where ALLOW_ZERO_SECOND and the node is the second.
void read_element_records(Morvtojux& m, POST_SET& s, bool allow_zero_second,
                          void (*after)(Morvtojux&, POST_SET&, int)) {
  veldran::RecordReader& r = m.f17;
  const int npoin = m.model.NPOIN;
  check_element_count(m, s);
  s.LNODS.assign(s.NNODE, std::max(s.NELEM, 0));
  for (int e = 1; e <= s.NELEM; ++e) {
    require_record(m, r, "element record");
    require_size(m, r, 4 * (1 + static_cast<std::size_t>(s.NNODE)), "element record");
    s.MATNO = r.get_int();
    if (!s.MATNOS.empty()) s.MATNOS[static_cast<std::size_t>(e - 1)] = s.MATNO;
    for (int k = 1; k <= s.NNODE; ++k) {
      const int node = r.get_int();
      const bool zero_ok = allow_zero_second && k == 2 && node == 0;
      if (!zero_ok && (node < 1 || node > npoin))
        stop_at(m, r, "node " + std::to_string(node) + " of element " + std::to_string(e) + " of set " +
                          std::string(veldran::trim_right(s.SNAME)) + " outside 1.." + std::to_string(npoin));
      s.LNODS(k, e) = node;
    }
    if (after != nullptr) after(m, s, e);
  }
}

// Component counts of a group from the codes of its keys: Gauss-point places of the keys
// whose code is 2 or more, nodal places of the keys whose code is odd.
void count_places(GROUP_STORE& g, const CONFIG_SECTION& sec, std::initializer_list<std::pair<const char*, int>> keys) {
  g.NGC = g.NNC = 0;
  for (const auto& [key, width] : keys) {
    const int code = sec.code(key);
    if (code > 1) g.NGC += width;
    if (code % 2 == 1) g.NNC += width;
  }
}

// The dimension record of a set of N int32 values.
void read_dims(Morvtojux& m, int* out, int n, const char* what) {
  veldran::RecordReader& r = m.f17;
  require_record(m, r, what);
  require_size(m, r, 4 * static_cast<std::size_t>(n), what);
  for (int k = 0; k < n; ++k) out[k] = r.get_int();
}

[[noreturn]] void refuse_set(Morvtojux& m, const POST_SET& s, const std::string& what) {
  stop_at(m, m.f17, "set " + std::string(veldran::trim_right(s.SNAME)) + ": " + what);
}

void create_strsg(Morvtojux& m, const GROUP_STORE& g, POST_SET& s) {
  check_element_count(m, s);
  if (g.NGC > 0) s.STRSG.assign(g.NGC, s.NGAUS, std::max(s.NELEM, 0));
}

// Six-node welds: after each element record its four area coordinates; the weld points
// of the lower and upper triangles get their reference and stage-start coordinates.
void read_weld_weights(Morvtojux& m, POST_SET& s, int e) {
  veldran::RecordReader& r = m.f17;
  const POST_MODEL& d = m.model;
  require_record(m, r, "weld area coordinates");
  require_size(m, r, 32, "weld area coordinates");
  for (int k = 1; k <= 2; ++k) {
    const double w[2] = {r.get_real(), r.get_real()};
    check_finite(m, r, w, 2, [&s, e] {
      return "an area coordinate of weld " + std::to_string(e) + " of set " + std::string(veldran::trim_right(s.SNAME));
    });
    s.WAREA(1, k, e) = w[0];
    s.WAREA(2, k, e) = w[1];
    s.WAREA(3, k, e) = 1.0 - s.WAREA(1, k, e) - s.WAREA(2, k, e);
  }
  for (int k = 1; k <= 2; ++k) {
    const int p = 2 * (e - 1) + k;
    for (int j = 1; j <= d.NDIME; ++j) {
      double x = 0.0, xo = 0.0;
      for (int q = 1; q <= 3; ++q) {
        const int node = s.LNODS(3 * (k - 1) + q, e);
        x += s.WAREA(q, k, e) * d.COORD(j, node);
        xo += s.WAREA(q, k, e) * d.COORO(j, node);
      }
      s.XEXTR(j, p, 1) = x;
      s.XEXTR(j, p, 2) = xo;
    }
  }
}

void INPDA1(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[1];
  const POST_MODEL& d = m.model;
  const bool first = g.sets.empty();
  if (first) {
    count_places(g, m.config.SPOT, {{"FORCE", 1}, {"SHEAR", 1}, {"EQPST", 1}});
    g.NNC = 0;
    g.LEXTRA = d.NPOIN > 0 ? d.LABEL[static_cast<std::size_t>(d.NPOIN - 1)] : 0;
  }
  POST_SET& s = new_post_set(m, 1, nelem, sname);
  int dims[2];
  read_dims(m, dims, 2, "spot-weld dimensions");
  s.NNODE = dims[0];
  s.NCOMP = dims[1];
  s.NGAUS = 1;
  if (s.NNODE != 2 && s.NNODE != 6) refuse_set(m, s, "welds of " + std::to_string(s.NNODE) + " nodes (2 or 6 expected)");
  if (s.NCOMP < 3) refuse_set(m, s, std::to_string(s.NCOMP) + " values per weld announced (at least 3 expected)");
  s.LBASE = g.LEXTRA;
  create_strsg(m, g, s);
  if (s.NNODE == 6) {
    check_count(m, m.f17, nelem, 8 + 28 + 8 + 32, "element count");
    check_point_labels(m, s, g.LEXTRA, 2LL * nelem, "weld");
    s.XEXTR.assign(d.NDIME, 2 * nelem, 2, 0.0);
    s.WAREA.assign(3, 2, nelem, 0.0);
    read_element_records(m, s, false, read_weld_weights);
    g.LEXTRA = s.LBASE + 2 * nelem;
  } else {
    read_element_records(m, s, true);
    int single = 0;
    for (int e = 1; e <= s.NELEM; ++e)
      if (s.LNODS(2, e) == 0) s.LNODS(2, e) = -(++single);
    if (single > 0) {
      check_point_labels(m, s, g.LEXTRA, single, "weld");
      s.XEXTR.assign(d.NDIME, single, 1, 0.0);
      for (int e = 1; e <= s.NELEM; ++e) {
        const int j = -s.LNODS(2, e);
        if (j < 1) continue;
        for (int i = 1; i <= d.NDIME; ++i) s.XEXTR(i, j, 1) = d.COORD(i, s.LNODS(1, e));
      }
      g.LEXTRA += single;
    }
  }
  g.NEXTRA = g.LEXTRA - (d.NPOIN > 0 ? d.LABEL[static_cast<std::size_t>(d.NPOIN - 1)] : 0);
}

void INPDA2(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[2];
  if (g.sets.empty()) count_places(g, m.config.TRUSS, {{"FORCE", 1}, {"STRES", 1}, {"EQPST", 1}});
  POST_SET& s = new_post_set(m, 2, nelem, sname);
  int dims[2];
  read_dims(m, dims, 2, "truss dimensions");
  s.NNODE = dims[0];
  s.NCOMP = dims[1];
  s.NGAUS = 1;
  if (s.NNODE != 2) refuse_set(m, s, "trusses of " + std::to_string(s.NNODE) + " nodes (2 expected)");
  if (s.NCOMP < 3) refuse_set(m, s, std::to_string(s.NCOMP) + " values per truss announced (at least 3 expected)");
  create_strsg(m, g, s);
  read_element_records(m, s, false);
}

void INPDA8(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[8];
  if (g.sets.empty())
    count_places(g, m.config.BEAME, {{"FORCE", 3}, {"MOMEN", 3}, {"EQPST", 1}, {"VMISE", 1}, {"ARRAT", 1}});
  POST_SET& s = new_post_set(m, 8, nelem, sname);
  int dims[3];
  read_dims(m, dims, 3, "beam dimensions");
  s.NNODE = dims[0];
  s.NCOMP = dims[1];
  s.NGAUS = dims[2];
  if (s.NNODE < 2 || s.NNODE > 3) refuse_set(m, s, "beams of " + std::to_string(s.NNODE) + " nodes (2 or 3 expected)");
  if (s.NCOMP < 8) refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least 8 expected)");
  if (!line_point_tables(s))
    refuse_set(m, s, std::to_string(s.NGAUS) + " points on beams of " + std::to_string(s.NNODE) +
                         " nodes have no extrapolation to the nodes");
  create_strsg(m, g, s);
  read_element_records(m, s, false);
}

void INPDA9(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[9];
  const bool first = g.sets.empty();
  POST_SET& s = new_post_set(m, 9, nelem, sname);
  int dims[4];
  read_dims(m, dims, 4, "shell-of-revolution dimensions");
  s.NNODE = dims[0];
  s.NCOMP = dims[1];
  s.NGAUS = dims[2];
  const int type = dims[3];
  if (type < 1 || type > 5) refuse_set(m, s, "2-D problem type " + std::to_string(type) + " outside 1..5");
  s.PTYPE = type;
  const int p = type == 1 || type == 5 ? 1 : 2;
  if (first)
    count_places(g, m.config.SHREV,
                 {{"FORCE", p}, {"SHEAR", 1}, {"MOMEN", p}, {"EQPST", 1}, {"VMISE", 1}, {"THRAT", 1}});
  if (m.sets.NTYP2D == 0) {
    m.sets.NTYP2D = type;
    if (type == 4) {
      // Two-dimensional beams with generated points: forces, shears and moments everywhere.
      CONFIG_SECTION& sec = m.config.SHREV;
      for (const char* k : {"FORCE", "SHEAR", "MOMEN"}) sec.set(k, 3);
      for (const char* k : {"EQPST", "VMISE", "THRAT"}) sec.set(k, 0);
      g.NGC = g.NNC = 5;
    }
  } else if (m.sets.NTYP2D != type && m.console != nullptr) {
    veldran::write_list(*m.console, " mixed problem types for 2-D ????? ");
  }
  if (type == 4) {
    if (s.NNODE != 2) refuse_set(m, s, "elements of problem type 4 with " + std::to_string(s.NNODE) + " nodes (2 expected)");
    if (s.NGAUS < 1) refuse_set(m, s, std::to_string(s.NGAUS) + " points per element");
    if (s.NCOMP < 5) refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least 5 expected)");
    check_element_count(m, s);
    check_values_per_point(m, s);
    // The generated points are labelled after the largest node label.
    int largest = 0;
    for (int label : m.model.LABEL) largest = std::max(largest, label);
    const long long points = static_cast<long long>(s.NGAUS) * nelem;
    check_point_labels(m, s, static_cast<long long>(largest) + m.sets.NPEXT9, points, "generated");
    m.sets.NPEXT9 += static_cast<int>(points);
    s.STRSG.assign(std::max(g.NGC, s.NCOMP), s.NGAUS, std::max(s.NELEM, 0));
    read_element_records(m, s, false);
    // Rows 3 and 4: the first and last generated point of the element.
    Table2<int> lnods;
    lnods.assign(4, s.NELEM, 0);
    for (int e = 1; e <= s.NELEM; ++e) {
      lnods(1, e) = s.LNODS(1, e);
      lnods(2, e) = s.LNODS(2, e);
    }
    s.LNODS = std::move(lnods);
    return;
  }
  if (s.NNODE < 2 || s.NNODE > 3) refuse_set(m, s, "elements of " + std::to_string(s.NNODE) + " nodes (2 or 3 expected)");
  const int m2 = m.sets.NTYP2D == 1 || m.sets.NTYP2D == 5 ? 1 : 2;
  if (s.NCOMP < 2 * m2 + 2)
    refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least " + std::to_string(2 * m2 + 2) +
                         " expected)");
  if (!line_point_tables(s))
    refuse_set(m, s, std::to_string(s.NGAUS) + " points on elements of " + std::to_string(s.NNODE) +
                         " nodes have no extrapolation to the nodes");
  create_strsg(m, g, s);
  read_element_records(m, s, false);
}

// The points of the problem-type-4 sets: NGAUS per element, evenly from its first node to
// its second (one point: the first node), labelled after the largest node label.
void generate_line_points(Morvtojux& m) {
  SET_STORE& st = m.sets;
  const POST_MODEL& d = m.model;
  st.XPEXT9.assign(d.NDIME, st.NPEXT9, 0.0);
  st.DPEXT9.assign(d.NDIME, st.NPEXT9, 0.0);
  st.LPEXT9.assign(static_cast<std::size_t>(st.NPEXT9), 0);
  int largest = 0;
  for (int label : d.LABEL) largest = std::max(largest, label);
  int i = 0;
  for (POST_SET& s : st.groups[9].sets) {
    if (s.PTYPE != 4) continue;
    const int n = s.NGAUS;
    for (int e = 1; e <= s.NELEM; ++e) {
      const int a = s.LNODS(1, e), b = s.LNODS(2, e);
      s.LNODS(3, e) = i + 1;
      s.LNODS(4, e) = i + n;
      for (int k = 1; k <= n; ++k) {
        const double t = n > 1 ? static_cast<double>(k - 1) / (n - 1) : 0.0;
        for (int j = 1; j <= d.NDIME; ++j) st.XPEXT9(j, i + k) = d.COORD(j, a) + t * (d.COORD(j, b) - d.COORD(j, a));
        st.LPEXT9[static_cast<std::size_t>(i + k - 1)] = largest + i + k;
      }
      i += n;
    }
  }
}

bool line_point_tables(POST_SET& s) {
  const int nn = s.NNODE, ng = s.NGAUS;
  const bool tabulated = ng == 1 || (ng == 2 && (nn == 2 || nn == 3)) || (ng == 3 && nn == 3);
  if (!tabulated || (nn != 2 && nn != 3)) return false;
  double pos[3];
  s.WEIGP.assign(static_cast<std::size_t>(ng), 0.0);
  s.DERIV.assign(static_cast<std::size_t>(nn * ng), 0.0);
  if (!SHAPES(nn, ng, nullptr, s.DERIV.data(), pos, s.WEIGP.data(), 1)) return false;
  // Extrapolation: one point gives every node its value; two points extrapolate linearly
  // (ends (1 ± sqrt 3)/2 from the nearer and farther point, the middle node their mean);
  // three points on three nodes give node j point j.
  const double a = (1.0 + 1.7320508075688772) / 2.0, b = (1.0 - 1.7320508075688772) / 2.0;
  s.EXTRP.assign(static_cast<std::size_t>(nn * ng), 0.0);
  auto e = [&](int node, int point) -> double& { return s.EXTRP[static_cast<std::size_t>((point - 1) * nn + node - 1)]; };
  if (ng == 1) {
    for (int j = 1; j <= nn; ++j) e(j, 1) = 1.0;
  } else if (ng == 2) {
    e(1, 1) = a;
    e(1, 2) = b;
    e(nn, 1) = b;
    e(nn, 2) = a;
    if (nn == 3) e(2, 1) = e(2, 2) = 0.5;
  } else {
    for (int j = 1; j <= 3; ++j) e(j, j) = 1.0;
  }
  return true;
}

bool INPD10(Morvtojux& m, int nelem, const std::string& sname, int flag) {
  GROUP_STORE& g = m.sets.groups[10];
  const int npoin = m.model.NPOIN;
  veldran::RecordReader& r = flag == 0 ? m.f17 : m.f18;
  POST_SET& s = new_post_set(m, 10, nelem, sname);
  const std::string shown(veldran::trim_right(s.SNAME));
  auto refuse = [&](const std::string& what) { stop_at(m, r, "set " + shown + ": " + what); };
  if (flag == 0) {
    int dims[3];
    read_dims(m, dims, 3, "rigid-body dimensions");
    s.NNODE = dims[0];
    const int type = dims[1];
    s.MASTR = dims[2];
    if (s.NNODE < 1) refuse(std::to_string(s.NNODE) + " nodes per element");
    if (type < 0 || type > 6) refuse("body type " + std::to_string(type) + " outside 0..6");
    if (s.MASTR < 0 || s.MASTR > npoin)
      refuse("master node " + std::to_string(s.MASTR) + " outside 0.." + std::to_string(npoin));
    if (type == 0) {
      s.NELEM = s.NNODE;
      s.NNODE = 1;
      s.KSHAP = 1;
    } else {
      s.KSHAP = type <= 3 ? 3 : 2;
    }
    check_count(m, r, static_cast<long long>(s.NELEM) * s.NNODE, 4, "node count of the set");
    require_record(m, r, "rigid-body connectivity");
    require_size(m, r, 4 * (static_cast<std::size_t>(s.NELEM) * static_cast<std::size_t>(s.NNODE) + 1),
                 "rigid-body connectivity");
    s.MATNO = r.get_int();
  } else {
    // A surface whose records cannot be read ends the list of surfaces; the ones before
    // it are kept.
    try {
      if (!r.next_record() || r.record_size() != 4) {
        g.sets.pop_back();
        return false;
      }
      s.NNODE = r.get_int();
      if (s.NNODE < 1) refuse(std::to_string(s.NNODE) + " nodes per segment");
      s.MASTR = 0;
      s.KSHAP = 2;
      s.ISEQ = static_cast<int>(g.sets.size()) + 100;
      check_count(m, r, static_cast<long long>(s.NELEM) * s.NNODE, 4, "node count of the surface");
      if (!r.next_record() ||
          r.record_size() != 4 * static_cast<std::size_t>(s.NELEM) * static_cast<std::size_t>(s.NNODE)) {
        g.sets.pop_back();
        return false;
      }
    } catch (const veldran::RecordError&) {
      g.sets.pop_back();
      return false;
    }
    s.MATNO = s.ISEQ + 100;
  }
  s.LNODS.assign(s.NNODE, s.NELEM);
  r.get_ints(s.LNODS.v);
  for (int node : s.LNODS.v)
    if (node < 1 || node > npoin) refuse("node " + std::to_string(node) + " outside 1.." + std::to_string(npoin));
  return true;
}

void build_node_map(GROUP_STORE& g, int group, int npoin) {
  g.NODMAP.assign(npoin, 2, 0);
  g.NUSED = 0;
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    if (group == 1 && s.NNODE != 2) continue;
    // The first NNODE rows hold nodes (2-D beams of problem type 4 keep point numbers below).
    for (int e = 1; e <= s.LNODS.cols; ++e) {
      for (int r = 1; r <= std::min(s.NNODE, s.LNODS.rows); ++r) {
        const int node = s.LNODS(r, e);
        if (node < 1) continue;  // a weld without its second node
        if (g.NODMAP(node, 1) == 0) {
          g.NODMAP(node, 1) = 1;
          g.NODMAP(node, 2) = k;
        }
      }
    }
    if (group == 10 && s.MASTR > 0 && g.NODMAP(s.MASTR, 1) == 0) {
      g.NODMAP(s.MASTR, 1) = 1;
      g.NODMAP(s.MASTR, 2) = 10000 + k;
    }
  }
  for (int n = 1; n <= npoin; ++n)
    if (g.NODMAP(n, 1) != 0) g.NODMAP(n, 1) = ++g.NUSED;
  g.WNODE.clear();
  g.VNODE.clear();
  if (group != 1 && group != 10 && g.NUSED > 0 && g.NNC > 0) {
    g.WNODE.assign(static_cast<std::size_t>(g.NUSED), 0.0);
    g.VNODE.assign(g.NNC, g.NUSED, 0.0);
  }
}

void ELMDAT(Morvtojux& m, const std::string& fname) {
  SET_STORE& st = m.sets;
  for (GROUP_STORE& g : st.groups) g = GROUP_STORE{};
  st.NSETS = 0;
  st.SETTYP.clear();
  st.places.clear();
  st.NTYP2D = 0;
  st.NPEXT9 = 0;

  veldran::RecordReader& r = m.f17;
  bool have_header = false;  // a header was met while passing over an empty set's records
  for (;;) {
    if (!have_header) require_record(m, r, "set header");
    have_header = false;
    require_size(m, r, set_header_bytes, "set header");
    const int code = r.get_int();
    const int nelem = r.get_int();
    const std::string sname = r.get_text(30);
    if (code == 0) break;
    const std::string shown(veldran::trim_right(sname));
    if (nelem < 0) stop_at(m, r, "set " + shown + ": element count " + std::to_string(nelem) + " is negative");
    if (nelem == 0) {
      // tarsk writes the family's dimension record (and more) after an empty set's header:
      // pass over every record up to the next set header.
      do {
        require_record(m, r, "set header");
      } while (r.record_size() != set_header_bytes);
      have_header = true;
      continue;
    }
    const int group = group_of_code(code);
    if (group == 0)
      stop_at(m, r, "set " + shown + ": element type code " + std::to_string(code) + " belongs to no element group");
    ++st.NSETS;
    st.SETTYP.push_back(code);
    st.places.push_back({group, static_cast<int>(st.groups[static_cast<std::size_t>(group)].sets.size())});
    switch (group) {
      case 1: INPDA1(m, nelem, sname); break;
      case 2: INPDA2(m, nelem, sname); break;
      case 3: INPDA3(m, nelem, sname, code); break;
      case 5: have_header = INPDA5(m, nelem, sname, code); break;
      case 6: INPDA6(m, nelem, sname); break;
      case 12: INPD12(m, nelem, sname, code); break;
      case 16: INPD16(m, nelem, sname); break;
      case 8: INPDA8(m, nelem, sname); break;
      case 9:
        INPDA9(m, nelem, sname);
        if (st.NTYP2D == 4) m.config.TOOL = TOOL_G;  // only the text form draws these sets
        break;
      default: INPD10(m, nelem, sname, 0); break;
    }
    st.set_at(st.places.back()).ETYPE = code;
  }

  if (m.config.RIGID.on("SHOW")) {
    try {
      m.f18.open(fname + ".f18");
    } catch (const veldran::RecordError&) {
      m.f18.close();
    }
    while (m.f18.is_open()) {
      int count = 0;
      std::string name;
      try {
        if (!m.f18.next_record() || m.f18.record_size() < 4) break;
        count = m.f18.get_int();
        name = m.f18.get_text(std::min<std::size_t>(30, m.f18.remaining()));
      } catch (const veldran::RecordError&) {
        break;
      }
      if (count < 0) stop_at(m, m.f18, "segment count " + std::to_string(count) + " is negative");
      if (!INPD10(m, count, name, -1)) break;
    }
    m.f18.close();
  }

  open_drawbeads(m, fname);

  for (int group : {1, 2, 3, 5, 6, 8, 9, 10, 12, 16}) {
    GROUP_STORE& g = st.groups[static_cast<std::size_t>(group)];
    if (!g.sets.empty()) build_node_map(g, group, m.model.NPOIN);
  }
  if (st.NTYP2D == 4 && st.NPEXT9 > 0) generate_line_points(m);
}

}  // namespace morvtojux
