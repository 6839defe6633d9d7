// Tool T: the Tecplot point files of a stage. The mesh file holds the coordinates only;
// each step file holds every node's coordinates, nodal, contact and smoothed element
// values. Every zone holds the nodes its elements use, numbered in the zone from 1 in the
// order of the model's nodes, so that readers which do not follow shared node data show
// every zone; a node that several sets use is written in each of their zones, and the nodes
// of no zone go last into one ordered zone.
#include "writers/tecplot_files.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <span>
#include <system_error>
#include <vector>

#include "driver/converter.hpp"
#include "driver/morvtojux.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_meshes.hpp"

namespace morvtojux {

namespace {

// Groups with a zone writer, in the order their zones are written: the deformable sets
// first, the rigid bodies (group 10) last.
constexpr int zone_groups[] = {2, 3, 5, 6, 8, 9, 12, 10};

// V right-justified in W columns; a number that needs more columns is written in full.
void put_count(std::string& out, long long v, int w) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const int n = static_cast<int>(r.ptr - buf);
  if (n < w) out.append(static_cast<std::size_t>(w - n), ' ');
  out.append(buf, r.ptr);
}

void add_name(TEC_DB& t, const char* name) {
  t.VARTXT += '"';
  t.VARTXT += name;
  t.VARTXT += "\" ";
  ++t.NVARS;
}

// Appends the first COUNT of NAMES as one block of node-line places filled from SOURCE.
void add_block(TEC_DB& t, TecSource source, std::initializer_list<const char*> names, int count) {
  t.nodal.push_back({source, t.NVARS, count});
  for (const char* n : names) {
    if (count-- <= 0) break;
    add_name(t, n);
  }
}

// The nodal names of one key of a group: WIDTH places in the group's nodal values, named
// by NAMES (none: the key's places are passed over).
struct KeyNames {
  const char* key;
  int width;
  const char* names[6];
};

constexpr KeyNames truss_names[] = {{"FORCE", 1, {"T_For"}}, {"STRES", 1, {"T_Str"}}, {"EQPST", 1, {"T_EQP"}}};
constexpr KeyNames solid2d_names[] = {
    {"STRES", 4, {"S_xx", "S_yy", "S_xy", "S_zz"}}, {"LOGST", 3, {"E_1", "E_2", "E_3"}}, {"SHTST", 3, {}},
    {"THRAT", 1, {"THR"}}, {"EQPST", 1, {"EPS"}}, {"VMISE", 1, {"VMS"}}, {"FLDMA", 1, {"FLD"}}};
constexpr KeyNames solid3d_names[] = {{"STRES", 6, {"S_xx", "S_yy", "S_zz", "S_xy", "S_xz", "S_yz"}},
                                      {"LOGST", 3, {"E_1", "E_2", "E_3"}},
                                      {"THRAT", 1, {"ThR"}},
                                      {"EQPST", 1, {"EPS"}},
                                      {"VMISE", 1, {"VMS"}},
                                      {"FLDMA", 1, {"FLD"}}};
constexpr KeyNames shell_names[] = {{"FORCE", 3, {"N_xx", "N_yy", "N_xy"}}, {"MOMEN", 3, {"M_xx", "M_yy", "M_xy"}},
                                    {"SHEAR", 2, {"Q_x", "Q_y"}},           {"LOGST", 3, {"LS_1", "LS_2", "LS_3"}},
                                    {"EQPST", 1, {"TTT_EQP"}},              {"VMISE", 1, {"TTT_VMS"}},
                                    {"THRAT", 1, {"ThRat"}}};
constexpr KeyNames beam_names[] = {{"FORCE", 3, {"N_x", "Q_y", "Q_z"}}, {"MOMEN", 3, {"Mt_x", "Mf_y", "Mf_z"}},
                                   {"EQPST", 1, {"B_EQP"}},             {"VMISE", 1, {}},
                                   {"ARRAT", 1, {"ArRat"}}};
// Shells of revolution: one force and one moment for problem types 1 and 5, two otherwise.
constexpr KeyNames shrev1_names[] = {{"FORCE", 1, {"N_x"}},     {"SHEAR", 1, {"Q_y"}},     {"MOMEN", 1, {"M_x"}},
                                     {"EQPST", 1, {"TTT_EQP"}}, {"VMISE", 1, {"TTT_VMS"}}, {"THRAT", 1, {"ThRat"}}};
constexpr KeyNames shrev2_names[] = {{"FORCE", 2, {"N_x", "N_z"}}, {"SHEAR", 1, {"Q_y"}},
                                     {"MOMEN", 2, {"M_x", "M_z"}}, {"EQPST", 1, {"TTT_EQP"}},
                                     {"VMISE", 1, {"TTT_VMS"}},    {"THRAT", 1, {"ThRat"}}};
constexpr KeyNames sheet_names[] = {{"FORCE", 3, {"ShN_xx", "ShN_yy", "ShN_xy"}},
                                    {"MOMEN", 3, {"ShM_xx", "ShM_yy", "ShM_xy"}},
                                    {"SHEAR", 2, {}},
                                    {"LOGST", 3, {"ShE_1", "ShE_2", "ShE_3"}},
                                    {"CURVA", 3, {"C_xx", "C_yy", "C_xy"}},
                                    {"THRAT", 1, {"Sh_TR"}},
                                    {"EQPST", 2, {"Sh_EQ1", "Sh_EQN"}},
                                    {"VMISE", 2, {"Sh_VM1", "Sh_VMN"}},
                                    {"FLDMA", 1, {"ShFLD"}}};

// Names of a group's keys located on the nodes, with the rows of the group's nodal values
// they take (the rows run over those keys in key order, as the group's reader counted them).
void add_group_names(Morvtojux& m, int group, const CONFIG_SECTION& sec, std::span<const KeyNames> keys) {
  TEC_DB& t = m.tecplot;
  if (m.sets.groups[static_cast<std::size_t>(group)].sets.empty()) return;
  TecGroupPlaces p;
  p.group = group;
  p.first = t.NVARS;
  int row = 0;
  for (const KeyNames& k : keys) {
    if (sec.code(k.key) % 2 != 1) continue;
    for (int c = 0; c < k.width; ++c) {
      if (k.names[c] == nullptr) continue;
      add_name(t, k.names[c]);
      p.rows.push_back(row + c + 1);
    }
    row += k.width;
  }
  if (!p.rows.empty()) t.groups.push_back(std::move(p));
}

// Copies up to COUNT rows of column N of A (fewer when A has fewer; none when A does not
// hold the node) to DST.
void copy_column(const Table2<double>& a, int n, double* dst, int count) {
  if (n > a.cols) return;
  const double* c = a.col(n);
  for (int i = 0; i < std::min(count, a.rows); ++i) dst[i] = c[i];
}

double value_at(const std::vector<double>& v, int n) {
  return static_cast<std::size_t>(n) <= v.size() ? v[static_cast<std::size_t>(n - 1)] : 0.0;
}

// The values of node N in the order of the variable list.
void fill_node_line(const Morvtojux& m, int n, bool step, std::vector<double>& row) {
  const POST_MODEL& d = m.model;
  const CONT_DB& c = m.contact;
  std::fill(row.begin(), row.end(), 0.0);
  copy_column(d.COORD, n, row.data(), std::min(d.NDIME, static_cast<int>(row.size())));
  if (!step) return;
  for (const TecNodalBlock& b : m.tecplot.nodal) {
    double* p = row.data() + b.first;
    switch (b.source) {
      case TecSource::displacement: copy_column(d.DISPL, n, p, b.count); break;
      case TecSource::current: copy_column(d.COORC, n, p, b.count); break;
      case TecSource::velocity: copy_column(d.VELON, n, p, b.count); break;
      case TecSource::acceleration: copy_column(d.ACCEN, n, p, b.count); break;
      case TecSource::rotation: copy_column(d.EULEN, n, p, b.count); break;
      case TecSource::angular_velocity: copy_column(d.ANGVN, n, p, b.count); break;
      case TecSource::angular_acceleration: copy_column(d.ANGAN, n, p, b.count); break;
      case TecSource::pressure: p[0] = value_at(d.PRESN, n); break;
      case TecSource::wear: p[0] = value_at(c.WEARN, n); break;
      case TecSource::gaps: copy_column(c.GAPSC, n, p, 2); break;
      case TecSource::binder_pressure: copy_column(c.PRESC, n, p, 1); break;
    }
  }
  for (const TecGroupPlaces& gp : m.tecplot.groups) {
    const GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(gp.group)];
    if (g.NUSED < 1 || n > g.NODMAP.rows) continue;
    const int local = g.NODMAP(n, 1);
    if (local < 1 || local > g.VNODE.cols) continue;  // a node outside the group keeps zeros
    const double* v = g.VNODE.col(local);
    for (std::size_t i = 0; i < gp.rows.size(); ++i)
      if (gp.rows[i] <= g.VNODE.rows) row[static_cast<std::size_t>(gp.first) + i] = v[gp.rows[i] - 1];
  }
}

// Node K (from 1) of element line L (from 0) of element E of a set of GROUP; the line's
// node count is returned and its nodes put into NODES.
int element_line(const POST_SET& s, int group, int e, int l, int nodes[8]) {
  auto take = [&](std::initializer_list<int> pos) {
    int k = 0;
    for (int p : pos) nodes[k++] = s.LNODS(p, e);
    return k;
  };
  switch (group) {
    case 2:
    case 8: return s.NNODE == 2 ? take({1, 2}) : take({1, 3});
    case 3: return s.NNODE == 3 || s.NNODE == 6 ? take({1, 2, 3}) : take({1, 2, 3, 4});
    case 5:
      if (s.NNODE == 6) return take({1, 2, 3, 3, 4, 5, 6, 6});
      return s.NNODE == 4 || s.NNODE == 10 ? take({1, 2, 3, 4}) : take({1, 2, 3, 4, 5, 6, 7, 8});
    case 6:
      if (s.NNODE == 6) {
        static constexpr int sub[4][3] = {{1, 4, 6}, {4, 2, 5}, {4, 5, 6}, {6, 5, 3}};
        return take({sub[l][0], sub[l][1], sub[l][2]});
      }
      return s.NNODE == 3 ? take({1, 2, 3}) : take({1, 2, 3, 4});
    case 9: return s.NNODE == 2 ? take({1, 2, 1}) : take({1, 2, 3});
    default: {
      const int n = std::min(s.NNODE, 8);
      for (int k = 1; k <= n; ++k) nodes[k - 1] = s.LNODS(k, e);
      return n;
    }
  }
}

// The node lines of the nodes of NODES (model numbers, ascending).
void write_node_lines(Morvtojux& m, bool step, const std::vector<int>& nodes) {
  TEC_DB& t = m.tecplot;
  t.row.resize(static_cast<std::size_t>(t.NVARS));
  const veldran::EditList& values = veldran::edit_list("20E12.4");
  const std::span<const double> row(t.row);
  for (int n : nodes) {
    fill_node_line(m, n, step, t.row);
    veldran::write_edit(t.out, values, row);
  }
}

// Each set's zone: the header, the lines of the nodes its elements use (ascending) and the
// element lines in the zone's own node numbers.
void tec_set_zones(Morvtojux& m, int group, bool step) {
  TEC_DB& t = m.tecplot;
  const POST_MODEL& d = m.model;
  std::string line;
  int nodes[8];
  std::vector<int> zone_nodes;
  // Rigid bodies and contact surfaces take the mesh names of the other writers, one a zone.
  const std::vector<std::string> rigid_names = group == 10 ? rigid_mesh_names(m) : std::vector<std::string>();
  std::size_t index = 0;
  for (const POST_SET& s : m.sets.groups[static_cast<std::size_t>(group)].sets) {
    ++index;
    const TecZoneShape z = tec_zone_shape(s, group, d.NDIME);
    if (z.word == nullptr) continue;
    // The zone's nodes in the model's order; the work of a set is that of its elements.
    zone_nodes.clear();
    for (int e = 1; e <= s.NELEM; ++e)
      for (int l = 0; l < z.lines; ++l) {
        const int k = element_line(s, group, e, l, nodes);
        for (int i = 0; i < k; ++i)
          if (nodes[i] >= 1 && nodes[i] <= d.NPOIN) zone_nodes.push_back(nodes[i]);
      }
    std::sort(zone_nodes.begin(), zone_nodes.end());
    zone_nodes.erase(std::unique(zone_nodes.begin(), zone_nodes.end()), zone_nodes.end());
    for (std::size_t i = 0; i < zone_nodes.size(); ++i) {
      t.local[static_cast<std::size_t>(zone_nodes[i])] = static_cast<int>(i + 1);
      t.zoned[static_cast<std::size_t>(zone_nodes[i])] = 1;
    }
    line = "ZONE T=\"";
    line += group == 10 ? std::string_view(rigid_names[index - 1]) : veldran::trim_right(s.SNAME);
    line += "\" N=";
    put_count(line, static_cast<long long>(zone_nodes.size()), 6);
    line += " E=";
    put_count(line, static_cast<long long>(s.NELEM) * z.lines, 6);
    line += " ET=";
    line += veldran::pad_text(z.word, 13);
    line += " F=FEPOINT\n";
    t.out << line;
    write_node_lines(m, step, zone_nodes);
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int l = 0; l < z.lines; ++l) {
        const int n = element_line(s, group, e, l, nodes);
        line.clear();
        for (int k = 0; k < n; ++k) {
          const int node = nodes[k];
          put_count(line, node >= 1 && node <= d.NPOIN ? t.local[static_cast<std::size_t>(node)] : 0, 8);
        }
        line += '\n';
        t.out << line;
      }
    }
    for (int n : zone_nodes) t.local[static_cast<std::size_t>(n)] = 0;
  }
}

void check_file(Morvtojux& m) {
  TEC_DB& t = m.tecplot;
  if (!t.out) stop_run(m, "ERROR: writing the Tecplot file '" + t.out_name + "' failed");
}

}  // namespace

TecZoneShape tec_zone_shape(const POST_SET& s, int group, int ndime) {
  TecZoneShape z;
  if (s.NELEM < 1 || s.LNODS.cols < s.NELEM) return z;
  const int n = s.NNODE;
  switch (group) {
    case 2:
    case 8:
      if (n >= 2 && s.LNODS.rows >= n) z.word = "LINESEG";
      break;
    case 3:
      if (n == 3 || n == 6) z.word = "TRIANGLE";
      else if (n == 4 || n == 8) z.word = "QUADRILATERAL";
      break;
    case 5:
      if (n == 4 || n == 10) z.word = "TETRAHEDRON";
      else if (n == 6 || n == 8 || n == 20) z.word = "BRICK";
      break;
    case 6:
      if (n == 3 || n == 6) z.word = "TRIANGLE";
      else if (n == 4) z.word = "QUADRILATERAL";
      if (n == 6) z.lines = 4;
      break;
    case 9:
      if (n >= 2) z.word = "TRIANGLE";
      break;
    case 10:
      if (ndime == 2) {
        z.word = n == 2 ? "LINESEG" : n == 3 ? "TRIANGLE" : n == 4 ? "QUADRILATERAL" : nullptr;
      } else {
        // Four-node facets of a surface are quadrilaterals, four-node cells tetrahedra.
        z.word = n == 3   ? "TRIANGLE"
                 : n == 4 ? (s.KSHAP == 2 ? "QUADRILATERAL" : "TETRAHEDRON")
                 : n == 8 ? "BRICK"
                          : nullptr;
      }
      break;
    case 12:
      if (n == 3) z.word = "TRIANGLE";
      else if (n == 4) z.word = "QUADRILATERAL";
      break;
    default: break;
  }
  return z;
}

void TECMESH(Morvtojux& m, const std::string& stem) {
  TEC_DB& t = m.tecplot;
  const POST_MODEL& d = m.model;
  const int nd = d.NDIME;
  t.VARTXT.clear();
  t.NVARS = 0;
  t.nodal.clear();
  t.groups.clear();
  t.stem = stem;
  add_name(t, "X");
  add_name(t, "Y");
  if (nd == 3) add_name(t, "Z");
  TECRES(m, stem, false);

  const CONFIG_SECTION& nodal = m.config.NODAL;
  if (nodal.on("TDISP")) {
    add_block(t, TecSource::displacement, {"U", "V", "W"}, nd);
    add_block(t, TecSource::current, {"XX", "YY", "ZZ"}, nd);
  }
  if (nodal.on("VELOC")) add_block(t, TecSource::velocity, {"VX", "VY", "VZ"}, nd);
  if (nodal.on("ACCEL")) add_block(t, TecSource::acceleration, {"AX", "AY", "AZ"}, nd);
  if (nodal.on("EULER")) add_block(t, TecSource::rotation, {"ALPHA", "BETA", "GAMMA"}, nd == 3 ? 3 : 1);
  const int rates = std::clamp(d.NDOFN - nd, 0, 3);
  if (nodal.on("ANGVE") && rates > 0) add_block(t, TecSource::angular_velocity, {"AGVL1", "AGVL2", "AGVL3"}, rates);
  if (nodal.on("ANGAC") && rates > 0) add_block(t, TecSource::angular_acceleration, {"AGAC1", "AGAC2", "AGAC3"}, rates);
  if (nodal.on("PRESS")) add_block(t, TecSource::pressure, {"HPRES"}, 1);
  const CONFIG_SECTION& conta = m.config.CONTA;
  if (conta.on("WEAR")) add_block(t, TecSource::wear, {"WEARW"}, 1);
  if (conta.on("GAPS")) add_block(t, TecSource::gaps, {"GAP", "MGAP"}, 2);
  if (conta.on("PRESS")) add_block(t, TecSource::binder_pressure, {"BPRES"}, 1);

  const POST_CONFIG& cfg = m.config;
  add_group_names(m, 2, cfg.TRUSS, truss_names);
  add_group_names(m, 3, cfg.SOL2D, solid2d_names);
  add_group_names(m, 5, cfg.SOL3D, solid3d_names);
  add_group_names(m, 6, cfg.SHL3D, shell_names);
  add_group_names(m, 8, cfg.BEAME, beam_names);
  const std::vector<POST_SET>& shrev = m.sets.groups[9].sets;
  const int ptype = shrev.empty() ? 1 : shrev.front().PTYPE;
  if (ptype == 1 || ptype == 5) add_group_names(m, 9, cfg.SHREV, shrev1_names);
  else add_group_names(m, 9, cfg.SHREV, shrev2_names);
  add_group_names(m, 12, cfg.BST, sheet_names);
}

void TECRES(Morvtojux& m, const std::string& stem, bool step) {
  TEC_DB& t = m.tecplot;
  const POST_MODEL& d = m.model;
  t.ISTEP = step ? t.ISTEP + 1 : 0;
  t.out_name = stem + "l" + CH(t.ISTEP) + ".dat";
  t.out.close();
  t.out.clear();
  t.out.open(output_name(m, t.out_name), std::ios::binary | std::ios::trunc);
  if (!t.out.is_open()) stop_run(m, "ERROR: the Tecplot file '" + t.out_name + "' cannot be opened");
  std::ostream& out = t.out;

  // The whole title: a viewer shows this line as the frame's title, and 20 characters cut most
  // titles short.
  veldran::write_edit(out, "'title = \" At time: ', E13.5, 2X, A, '\"'", d.VSTEP, d.full_title);
  out << "VARIABLES = " << t.VARTXT << '\n';

  t.local.assign(static_cast<std::size_t>(d.NPOIN) + 1, 0);
  t.zoned.assign(static_cast<std::size_t>(d.NPOIN) + 1, 0);
  const auto& g = m.sets.groups;
  if (g[2].NUSED > 0) PCTE02(m, step);
  if (g[3].NUSED > 0) PCTE03(m, step);
  if (g[5].NUSED > 0) PCTE05(m, step);
  if (g[6].NUSED > 0) PCTE06(m, step);
  if (g[8].NUSED > 0) PCTE08(m, step);
  if (g[9].NUSED > 0) PCTE09(m, step);
  if (g[12].NUSED > 0) PCTE12(m, step);
  if (g[10].NUSED > 0) PCTE10(m, step);
  check_file(m);

  // The nodes of no zone (all of them in a model without a zone to draw), such as the master
  // nodes of rigid bodies, as one ordered zone.
  std::vector<int> rest;
  for (int n = 1; n <= d.NPOIN; ++n)
    if (t.zoned[static_cast<std::size_t>(n)] == 0) rest.push_back(n);
  if (!rest.empty()) {
    std::string line = rest.size() == static_cast<std::size_t>(d.NPOIN) ? "ZONE T=\"Nodes\" I=" : "ZONE T=\"Free nodes\" I=";
    put_count(line, static_cast<long long>(rest.size()), 6);
    line += " F=POINT\n";
    out << line;
    write_node_lines(m, step, rest);
  }
  t.out.close();
  check_file(m);
}

void remove_later_step_files(Morvtojux& m) {
  const TEC_DB& t = m.tecplot;
  std::error_code ec;
  for (int k = t.ISTEP + 1; std::filesystem::remove(t.stem + "l" + CH(k) + ".dat", ec); ++k) {
  }
}

void PCTE02(Morvtojux& m, bool step) { tec_set_zones(m, 2, step); }
void PCTE03(Morvtojux& m, bool step) { tec_set_zones(m, 3, step); }
void PCTE05(Morvtojux& m, bool step) { tec_set_zones(m, 5, step); }
void PCTE06(Morvtojux& m, bool step) { tec_set_zones(m, 6, step); }
void PCTE08(Morvtojux& m, bool step) { tec_set_zones(m, 8, step); }
void PCTE09(Morvtojux& m, bool step) { tec_set_zones(m, 9, step); }
void PCTE10(Morvtojux& m, bool step) { tec_set_zones(m, 10, step); }
void PCTE12(Morvtojux& m, bool step) { tec_set_zones(m, 12, step); }

}  // namespace morvtojux
