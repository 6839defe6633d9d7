// The post-processor results of the 2D family.
#include "plane2d/post_files_v2d.hpp"

#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "frame/kesp.hpp"
#include "output/listing.hpp"
#include "output/measures.hpp"
#include "output/post_blocks.hpp"
#include "output/post_numbers.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/listing_v2d.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Names of the internal variables of the layer record, words 1 to 17.
inline constexpr const char* kPlaneVariableNames[17] = {"CAPAP", "ANGFI", "ANGSI", "PREYS", "HARDS", "DEGMA",
                                                        "GAMMA", "TAUMA", "KAPAD", "RRESI", "ST___", "RESFA",
                                                        "FB_01", "FB_02", "FB_03", "VAR16", "VAR17"};

// A point set of the results file: the element kind (3 or 6 nodes of a triangle, 4, 8 or 9 of a
// quadrilateral) and point count it holds, its name and the grid positions of its points in the
// post-processor's order.
struct PlanePointSet {
  int family, nodes, points_class;  // the entry of the point-set table
  int nnode_a, nnode_b;             // node counts of its elements (the same twice when one)
  int points;
  const char* name;
  int x[9], y[9];
};

constexpr PlanePointSet kPlaneSets[] = {
    {2, 2, 1, 3, 3, 1, "\"G1T3\"", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 2, 3, 3, 3, 3, "\"G3T3\"", {1, 2, 3, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 2, 5, 3, 3, 6, "\"G6T3\"", {1, 2, 3, 4, 5, 6, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 4, 1, 6, 6, 1, "\"G1T6\"", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 4, 3, 6, 6, 3, "\"G3T6\"", {1, 2, 3, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {2, 4, 5, 6, 6, 6, "\"G6T6\"", {1, 2, 3, 4, 5, 6, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {3, 3, 1, 4, 4, 1, "\"G1C4\"", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {3, 3, 4, 4, 4, 4, "\"G4C4\"", {1, 2, 2, 1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1}},
    {3, 3, 6, 4, 4, 8, "\"G8C4\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
    {3, 3, 7, 4, 4, 9, "\"G9C4\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
    {3, 5, 1, 8, 8, 1, "\"G1C8\"", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {3, 5, 4, 8, 8, 4, "\"G4C8\"", {1, 2, 2, 1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1}},
    {3, 5, 6, 8, 8, 8, "\"G8C8\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
    {3, 5, 7, 8, 8, 9, "\"G9C8\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
    {3, 6, 1, 9, 9, 1, "\"G1C9\"", {1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {3, 6, 4, 9, 9, 4, "\"G4C9\"", {1, 2, 2, 1, 1, 1, 1, 1, 1}, {1, 1, 2, 2, 1, 1, 1, 1, 1}},
    {3, 6, 6, 9, 9, 8, "\"G8C9\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
    {3, 6, 7, 9, 9, 9, "\"G9C9\"", {1, 3, 3, 1, 2, 3, 2, 1, 2}, {1, 1, 3, 3, 1, 2, 3, 2, 2}},
};

// The point (x, y) of a set as a slot of the 4 x 4 grid of the records: x first, four to a row.
void grid_slot(int x, int y, int& gx, int& gy) {
  const int s = (y - 1) * 4 + x - 1;
  gx = s % 4 + 1;
  gy = s / 4 + 1;
}

enum class PlaneResult { stresses, strains, principal_stresses, principal_strains, plastic, variable };

// Which (simple material, layer) blocks exist: 0 none, 1 without and 2 with a layer suffix;
// row 0 the element material as a whole.
struct LayerFlags {
  int nmats = 0, maxlay = 1;
  std::vector<int> flags;
  int& at(int s, int l) { return flags[static_cast<std::size_t>(s + (nmats + 1) * (l - 1))]; }
};

LayerFlags layer_flags(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  LayerFlags t;
  t.nmats = e.NMATS;
  t.maxlay = e.MAXLAY < 1 ? 1 : e.MAXLAY;
  t.flags.assign(static_cast<std::size_t>((e.NMATS + 1) * t.maxlay), 0);
  t.at(0, 1) = 1;
  for (int mc = 1; mc <= e.NMATC; ++mc) {
    for (int l = 1; l <= m.NULAY(mc) && l <= t.maxlay; ++l) {
      for (int c = 1; c <= m.NUCOM(mc); ++c) {
        const int s = m.LCPRO(mc, l, c);
        if (s >= 1 && s <= e.NMATS) t.at(s, l) = 1;
      }
    }
  }
  for (int s = 1; s <= e.NMATS; ++s) {
    int marks = 0;
    for (int l = 1; l <= t.maxlay; ++l) marks += t.at(s, l) != 0;
    if (marks < 2) continue;
    for (int l = 1; l <= t.maxlay; ++l) {
      if (t.at(s, l) != 0) t.at(s, l) = 2;
    }
  }
  return t;
}

// The header of a block: its Result line, component line and "Values" (for stresses, strains,
// principal values and plastic strains only when the element last unpacked is a plane or
// axisymmetric solid).
void block_header(std::ostream& out, PlaneResult r, int type, const std::string& name, double step,
                  const char* set, const char* variable) {
  if (r == PlaneResult::variable) {
    veldran::write_edit(out, "'Result', 1X, '\"', A5, '\"', 1X, A16, 1X, F12.6, 1X, 'Scalar', 1X, 'OnGaussPoints', "
                             "1X, A6", variable, name, step, set);
    veldran::write_edit(out, "'ComponentNames', 1X, '\"', A5, '\"'", variable);
    veldran::write_list(out, "Values");
    return;
  }
  if (type < 3 || type > 5) return;
  const bool strain_plane = type == 4;
  const char* result = "";
  const char* components = "";
  switch (r) {
    case PlaneResult::stresses:
      result = "'\"STRESSES\"'";
      components = strain_plane ? "1X, '\"Sxx\"', 1X, '\"Syy\"', 1X, '\"Sxy\"', 1X, '\"Szz\"'"
                                : "1X, '\"Sxx\"', 1X, '\"Syy\"', 1X, '\"Sxy\"'";
      break;
    case PlaneResult::strains:
      result = "'\"STRAINS\",'";
      components = strain_plane ? "1X, '\"Exx\"', 1X, '\"Eyy\"', 1X, '\"Exy\"'"
                                : "1X, '\"Exx\"', 1X, '\"Eyy\"', 1X, '\"Exy\"', 1X, '\"Ezz\"'";
      break;
    case PlaneResult::principal_stresses:
      result = "'\"STRESSES_PR\"'";
      components = "1X, '\"Si_STRESSES\"', 1X, '\"Sii_STRESSES\"', 1X, '\"ANGLE_Si\"'";
      break;
    case PlaneResult::principal_strains:
      result = "'\"STRAINS_PR\"'";
      components = strain_plane ? "1X, '\"Ei_STRAINS\"', 1X, '\"Eii_STRAINS\"', 1X, '\"ANGLE_Ei\"'"
                                : "2X, '\"Ei_STRAINS\"', 1X, '\"Eii_STRAINS\"', 1X, '\"ANGLE_Ei\"'";
      break;
    case PlaneResult::plastic:
      result = "'\"PLASTIC\",'";
      components = strain_plane ? "1X, '\"EPxx\"', 1X, '\"EPyy\"', 1X, '\"EPxy\"'"
                                : "1X, '\"EPxx\"', 1X, '\"EPyy\"', 1X, '\"EPxy\"', 1X, '\"EPzz\"'";
      break;
    case PlaneResult::variable:
      break;
  }
  veldran::write_edit(out, std::string("'Result', 1X, ") + result +
                               ", 1X, A16, 1X, F12.6, 1X, 'Vector', 1X, 'OnGaussPoints', 1X, A6",
                      name, step, set);
  veldran::write_edit(out, std::string("'ComponentNames', ") + components);
  veldran::write_list(out, "Values");
}

// The values of one point of the current element: its Gauss record (and layer record) of
// slot `slot` at grid slot (gx, gy) of state copy `state`, as the result lists them.
int point_values(Kesp& k, PlaneResult r, int variable, int gx, int gy, int slot, int state, bool serial_parallel,
                 int material, double* v) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::int64_t row = m.POS_12(e.IELEM, gx, gy, 1, slot + 1, state);
  if (r == PlaneResult::variable) {
    v[0] = m.BAS2_V2D.word(row, variable);
    return 1;
  }
  double* vb1 = m.VB1_V2D.data();
  m.BAS1_V2D.load(row, vb1);
  const bool stresses = r == PlaneResult::stresses || r == PlaneResult::principal_stresses;
  const int first = stresses ? 0 : r == PlaneResult::plastic ? e.IB1[2] : e.IB1[1];
  const bool mec2d = veldran::trim_right(e.TYPEP) == "MEC2D";
  if (e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 5) {
    double t[4] = {};
    const int n = e.NSTR1 < 4 ? e.NSTR1 : 4;
    for (int c = 0; c < n; ++c) t[c] = vb1[first + c];
    if (material > 0 && serial_parallel) {
      // A layer component of a serial-parallel composite lists the point as a whole.
      m.BAS1_V2D.load(m.POS_12(e.IELEM, gx, gy, 1, 1, state), vb1);
    } else if (mec2d) {
      if (stresses) {
        cauchy_(k, t, gx, gy);
      } else {
        almans_(k, t, gx, gy);
      }
    }
    for (int c = 0; c < n; ++c) vb1[first + c] = t[c];
  }
  if (r == PlaneResult::principal_stresses || r == PlaneResult::principal_strains) {
    v[0] = v[1] = v[2] = 0.0;
    if (mec2d) principal_degrees_v2d(vb1[first], vb1[first + 1], vb1[first + 2], v[0], v[1], v[2]);
    return 3;
  }
  for (int c = 0; c < 4; ++c) v[c] = vb1[first + c];
  return 4;
}

void write_point_line(std::ostream& out, PlaneResult r, bool first_point, int el, const double* v, int count) {
  const std::span<const double> values(v, static_cast<std::size_t>(count));
  const bool principal = r == PlaneResult::principal_stresses || r == PlaneResult::principal_strains;
  if (r == PlaneResult::variable) {
    if (first_point) {
      veldran::write_edit(out, "I5, 2X, F18.8", el, values);
    } else {
      veldran::write_edit(out, "7X, F18.8", values);
    }
  } else if (r == PlaneResult::plastic) {
    if (first_point) {
      veldran::write_edit(out, "I5, 4(2X, F18.8)", el, values);
    } else {
      veldran::write_edit(out, "5X, 4(2X, F18.8)", values);
    }
  } else if (!post_values_plain(values)) {
    write_post_values(out, first_point ? number_lead(5, el) : std::string(5, ' '), values, 0, principal ? 25 : 27, 15);
  } else if (principal) {
    if (first_point) {
      veldran::write_edit(out, "I5, 3(E25.15)", el, values);
    } else {
      veldran::write_edit(out, "5X, 3(E25.15)", values);
    }
  } else if (first_point) {
    veldran::write_edit(out, "I5, 4(E27.15)", el, values);
  } else {
    veldran::write_edit(out, "5X, 4(E27.15)", values);
  }
}

// The blocks of one result for one point set: one per (material, layer) pair that exists, each
// with the active elements of the set.
void write_set_blocks(Kesp& k, std::ostream& out, PlaneResult r, int variable, int state, const PlanePointSet& set,
                      LayerFlags& t) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int last_material = m.NOUTP(3) != 0 ? e.NMATS : 0;
  const char* prefix = r == PlaneResult::stresses || r == PlaneResult::principal_stresses ? "STRESSES-"
                       : r == PlaneResult::variable                                       ? "VARINT-"
                                                                                          : "STRAINS-";
  const bool strain_kind = r == PlaneResult::strains || r == PlaneResult::principal_strains;
  for (int i = 0; i <= last_material; ++i) {
    for (int l = 1; l <= t.maxlay; ++l) {
      const int flag = t.at(i, l);
      if (flag == 0) continue;
      std::string name = prefix + two_digits(i);
      if (flag == 2) name += "-l" + two_digits(l);
      name.resize(16, ' ');
      block_header(out, r, e.NTYPE, name, e.TTIME, set.name,
                   r == PlaneResult::variable ? kPlaneVariableNames[variable - 1] : "");
      for (int el = 1; el <= e.NELEM; ++el) {
        if (m.ACTIV(m.FELEM(el)) == 0) continue;
        const int type = static_cast<int>(m.VBAS5(e.IB5[8] + 2, el));
        const int nnode = static_cast<int>(m.VBAS5(e.IB5[8] + 3, el));
        if (type < 3 || type > 5 || (nnode != set.nnode_a && nnode != set.nnode_b)) continue;
        e.IELEM = el;
        base5o_v2d_(k, el);
        if (e.NGAUX * e.NGAUY != set.points) continue;
        e.LPROP = m.MATNO(1);
        const bool serial_parallel = m.TYCOM[static_cast<std::size_t>(e.LPROP)] == "SP";
        if (strain_kind && i > 0 && !serial_parallel) continue;
        bool found = false;
        int slot = 0;
        if (m.NUCOM(e.LPROP) < 1) {
          e.IUCOM = 1;
        } else {
          e.IUCOM = m.NUCOM(e.LPROP) + 1;
          for (int c = 1; c <= m.NUCOM(e.LPROP) && !found; ++c) found = m.LCPRO(e.LPROP, l, c) == i;
          if (found) slot = m.LOCMA(e.LPROP, l, i);
        }
        for (int p = 0; p < set.points; ++p) {
          double v[4] = {};
          int count = r == PlaneResult::variable ? 1
                      : r == PlaneResult::principal_stresses || r == PlaneResult::principal_strains ? 3
                                                                                                   : 4;
          if (i == 0 || found) {
            int gx = 1, gy = 1;
            grid_slot(set.x[p], set.y[p], gx, gy);
            count = point_values(k, r, variable, gx, gy, slot, state, serial_parallel, i, v);
          }
          write_point_line(out, r, p == 0, el, v, count);
        }
      }
      veldran::write_list(out, "End Values");
    }
  }
}

// The displacement block, written to the results file and, identically, to the side file.
void post_disp_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const veldran::Unit* side = k.units.find(34);
  if (side == nullptr || side->path().filename() != "fort.34") {
    k.units.open(34, k.folder / "fort.34", veldran::FileForm::text, veldran::OpenMode::open_or_create);
  }
  for (int unit : {4, 34}) {
    std::ostream& out = k.units.at(unit).out();
    veldran::write_list(out, "Result ", "\"DISPLACEMENTS\" ", "DISPLACEMENTS", e.TTIME, " Vector ", "Onnodes");
    veldran::write_list(out, "ComponentNames ", "\"DX\" ", "\"DY\"");
    veldran::write_list(out, "Values");
    if (e.NTYPE < 6) {
      for (int n = 1; n <= e.NPOIN; ++n) {
        const int p = std::abs(m.LPNTN(n));
        e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
        e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
        const int count = e.NGLIBL < 0 ? 0 : e.NGLIBL > 3 ? 3 : e.NGLIBL;
        const std::span<const double> values =
            count > 0 ? std::span<const double>(&m.TDISP(e.NGLIBA - e.NGLIBL + 1, 1), count)
                      : std::span<const double>();
        // As many values as the node has dofs, and no blank after the last.
        static constexpr const char* kNodeLines[4] = {"I5", "I5, 1X, E12.6", "I5, 2(1X, E12.6)", "I5, 3(1X, E12.6)"};
        if (post_values_plain(values)) {
          veldran::write_edit(out, kNodeLines[count], n, values);
        } else {
          write_post_values(out, number_lead(5, n), values, 1, 12, 6);
        }
      }
    }
    veldran::write_list(out, "End Values");
  }
}

}  // namespace

void pospro_v2d_(Kesp& k, int state) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (output_skipped_v3d(k, true)) return;
  if (e.IPOST >= 2) post_disp_v2d_(k);
  if (e.IPOST < 3) return;
  LayerFlags t = layer_flags(k);
  std::ostream& out = k.units.at(4).out();
  // Each result gets its blocks once per point set of the mesh, each with the elements of its
  // kind; a mesh with none (lines, thermal elements) writes no point results.
  auto blocks = [&](PlaneResult r, int variable) {
    for (const PlanePointSet& set : kPlaneSets) {
      if (!m.INGRAF.allocated() || m.INGRAF(set.family, set.nodes, set.points_class) != 1) continue;
      write_set_blocks(k, out, r, variable, state, set, t);
    }
  };
  blocks(PlaneResult::stresses, 0);
  if (e.IPOST >= 4) blocks(PlaneResult::strains, 0);
  if (e.IPOST >= 5) {
    blocks(PlaneResult::principal_stresses, 0);
    blocks(PlaneResult::principal_strains, 0);
  }
  if (e.IPOST >= 6) blocks(PlaneResult::plastic, 0);
  if (e.IPOST >= 7) {
    for (int v = 1; v <= e.IB2_1 && v <= 17; ++v) {
      if (m.IIFLAG(v) == 1) blocks(PlaneResult::variable, v);
    }
  }
}

}  // namespace kesp
