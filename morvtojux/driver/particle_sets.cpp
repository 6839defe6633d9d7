// Particle (sphere) sets: reading, their nodal stresses and wear of a step, and their
// meshes and results in both post-file forms.
#include <algorithm>
#include <string>

#include "driver/element_sets.hpp"
#include "driver/morvtojux.hpp"
#include "driver/prompts.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/point_slots.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/bond_graph.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

void INPD16(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[16];
  const CONFIG_SECTION& sec = m.config.SPHER;
  const int nstrc = m.model.NDIME == 2 ? 3 : 6;
  if (g.sets.empty()) {
    count_places(g, sec, {{"STRES", nstrc}});
    if (sec.on("BETA")) {
      g.NGC += 1;
      g.NNC += 1;
    }
  }
  POST_SET& s = new_post_set(m, 16, nelem, sname);
  s.NNODE = 1;
  s.NGAUS = 1;
  s.NCOMP = nstrc;
  s.ETYPE = 19;
  // One record per element: section, node, radius.
  veldran::RecordReader& r = m.f17;
  check_count(m, r, nelem, 8 + 16, "element count");
  s.STRSG.assign(std::max(g.NGC, 0), 1, std::max(nelem, 0));
  if (sec.on("WEAR")) g.RNODE.assign(static_cast<std::size_t>(m.model.NPOIN), 0.0);
  s.LNODS.assign(1, std::max(nelem, 0), 0);
  s.RADIU.assign(static_cast<std::size_t>(std::max(nelem, 0)), 0.0);
  for (int e = 1; e <= nelem; ++e) {
    require_record(m, r, "particle record");
    require_size(m, r, 16, "particle record");
    s.MATNO = r.get_int();
    const int node = r.get_int();
    if (node < 1 || node > m.model.NPOIN)
      stop_at(m, r, "node " + std::to_string(node) + " of particle " + std::to_string(e) + " of set " +
                        std::string(veldran::trim_right(s.SNAME)) + " outside 1.." + std::to_string(m.model.NPOIN));
    s.LNODS(1, e) = node;
    s.RADIU[static_cast<std::size_t>(e - 1)] = r.get_real();
    check_finite(m, r, &s.RADIU[static_cast<std::size_t>(e - 1)], 1, [&s, e] {
      return "the radius of particle " + std::to_string(e) + " of set " + std::string(veldran::trim_right(s.SNAME));
    });
  }
}

namespace {

// The bond-graph frequency typed at the keyboard: a whole number of steps, at least 1; any
// other answer is asked for again.
int bond_graph_frequency(Morvtojux& m) {
  for (;;) {
    *m.console << " Enter Frequency to write bond graph files \n";
    const std::string line = read_answer_line(m, "the bond-graph frequency");
    const std::string_view t = veldran::trim(line);
    const std::string_view item = t.substr(0, t.find_first_of(" ,/\t"));
    long long v = 0;
    bool ok = !item.empty() && item.size() <= 9;
    for (const char ch : item) {
      if (ch < '0' || ch > '9') ok = false;
      else v = 10 * v + (ch - '0');
    }
    if (ok && v >= 1) return static_cast<int>(v);
  }
}

// Reads past the bond records of a step (two int32 and two reals each) up to the one whose
// first integer is 0; false at the end of the file.
bool skip_bonds(Morvtojux& m) {
  veldran::RecordReader& r = m.f16;
  for (;;) {
    if (!next_step_record(m, r, 24)) return false;
    require_size(m, r, 24, "bond record");
    if (r.get_int() == 0) return true;
  }
}

// The element layout of a particle set: the step's bonds, then per particle its stresses and
// a record of a count and a flag.
void particle_elements(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g = m.sets.groups[16];
  const CONFIG_SECTION& sec = m.config.SPHER;
  const bool nodal = sec.code("STRES") % 2 == 1;
  if (first_of_step && sec.on("BONDG")) {
    BOND_GRAPH_RUN& b = m.bond_graph;
    if (b.steps == 0) {
      *m.console << " Enter bond graph output file name \n";
      b.name = std::string(veldran::trim(read_answer_line(m, "the bond-graph file name")));
      if (b.name.size() > 256) b.name.resize(256);
      b.frequency = bond_graph_frequency(m);
    }
    ++b.steps;
    if (b.steps % b.frequency == 0)
      BGRAPH(m, b.name, b.steps / b.frequency);
    else if (!skip_bonds(m))
      return;
  }
  // The count goes to the nodal row after the stresses, when "BETA" asks for it.
  const int beta = sec.on("BETA") ? (nodal ? s.NCOMP : 0) + 1 : 0;
  m.gauss_values.resize(static_cast<std::size_t>(std::max(s.NCOMP, 1)));
  double* v = m.gauss_values.data();
  veldran::RecordReader& r = m.f16;
  for (int e = 1; e <= s.NELEM; ++e) {
    if (!read_point_record(m, s, v)) return;
    if (!next_step_record(m, r, 8)) return;
    require_size(m, r, 8, "particle count record");
    const int count = r.get_int();
    const int col = g.NODMAP(s.LNODS(1, e), 1);
    if (col == 0) continue;
    if (nodal)
      for (int k = 1; k <= s.NCOMP; ++k) g.VNODE(k, col) += v[k - 1];
    if (beta > 0 && beta <= g.NNC) g.VNODE(beta, col) += count;
    if (nodal || beta > 0) g.WNODE[static_cast<std::size_t>(col - 1)] += 1.0;
  }
}

}  // namespace

void GAUS16(Morvtojux& m, POST_SET& s, bool first_of_step, int itype) {
  GROUP_STORE& g = m.sets.groups[16];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SPHER;
  const bool nodal = sec.code("STRES") % 2 == 1;
  clear_sums(g, first_of_step);
  if (itype == 16) {
    particle_elements(m, s, first_of_step);
    return;
  }
  m.gauss_values.resize(static_cast<std::size_t>(std::max(s.NCOMP, d.NPOIN)));
  double* v = m.gauss_values.data();
  for (int n = 1; n <= d.NPOIN; ++n) {
    if (!read_point_record(m, s, v)) return;
    // Stresses of every model node; nodes outside the particle sets are passed over.
    const int col = g.NODMAP(n, 1);
    if (!nodal || col == 0) continue;
    for (int k = 1; k <= s.NCOMP; ++k) g.VNODE(k, col) += v[k - 1];
    g.WNODE[static_cast<std::size_t>(col - 1)] += 1.0;
  }
  if (!sec.on("WEAR")) return;
  veldran::RecordReader& r = m.f16;
  if (!next_step_record(m, r, 8 * static_cast<std::size_t>(d.NPOIN))) return;
  require_size(m, r, 8 * static_cast<std::size_t>(d.NPOIN), "particle wear");
  r.get_reals(g.RNODE);
  check_finite(m, r, g.RNODE.data(), g.RNODE.size(),
               [&s] { return "the particle wear of set " + std::string(veldran::trim_right(s.SNAME)); });
}

void PRJUB16(Morvtojux& m) {
  const GROUP_STORE& g = m.sets.groups[16];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SPHER;
  if (g.NNC < 1) return;
  const int s = sec.code("STRES") % 2 == 1 ? (d.NDIME == 2 ? 3 : 6) : 0;
  auto each_node = [&](auto&& line) {
    for (int n = 1; n <= d.NPOIN; ++n)
      if (g.NODMAP(n, 1) != 0) line(n, g.NODMAP(n, 1), d.LABEL[static_cast<std::size_t>(n - 1)]);
  };
  if (s > 0) {
    const CONFIG_KEY& k = sec.key("STRES");
    result_header(m, s == 6 ? 3 : 4, 1, k.names.result(0), &k.names.comp(1, 0), s == 6 ? 6 : 4);
    each_node([&](int, int col, int label) {
      double v[6] = {};
      for (int c = 0; c < s; ++c) v[c] = g.VNODE(c + 1, col);
      result_values(m, 3, label, true, v, s, "E15.5");
    });
    result_end(m);
  }
  if (sec.on("WEAR") && !g.RNODE.empty()) {
    const CONFIG_KEY& k = sec.key("WEAR");
    result_header(m, 1, 1, k.names.result(0), &k.names.comp(1, 0), 1);
    each_node([&](int n, int, int label) {
      const double v = g.RNODE[static_cast<std::size_t>(n - 1)];
      result_values(m, 1, label, true, &v, 1, "E15.5");
    });
    result_end(m);
  }
  if (sec.on("BONDG")) {
    // The component "BETA" adds; without it there is none and 0.0 is written.
    const CONFIG_KEY& k = sec.key("BONDG");
    result_header(m, 1, 1, k.names.result(0), &k.names.comp(1, 0), 1);
    each_node([&](int, int col, int label) {
      const double v = s + 1 <= g.NNC ? g.VNODE(s + 1, col) : 0.0;
      result_values(m, 1, label, true, &v, 1, "E15.5");
    });
    result_end(m);
  }
}

}  // namespace morvtojux
