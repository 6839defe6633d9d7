// Tool G: meshes, Gauss-point lines, range tables, result headers and the results of the
// spot-weld and truss groups in the converter's own text layouts.
#include "writers/ascii_post.hpp"

#include <array>
#include <fstream>
#include <vector>

#include "driver/morvtojux.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"
#include "writers/post_meshes.hpp"

namespace morvtojux {

// Element type words by post-processor type code, in 13-character fields.
const char* ascii_type_word(int type) {
  // The code is the index: post_element_type results go straight in, and code 0 has an empty word
  // because the mesh writers treat 0 as "no type" and stop.
  static constexpr const char* words[8] = {"",          "Point",     "Linear",    "Triangle",
                                           "Quadrilateral", "Tetrahedra", "Hexahedra", "Prism"};
  // A code outside 0 to 7 gives an empty word instead of reading past the table; callers pad it to
  // 13 blanks.
  return type >= 0 && type <= 7 ? words[type] : "";
}

std::string ascii_quoted(std::string_view name) { return "\"" + std::string(veldran::trim_right(name)) + "\""; }

// Stops when a write to the stage's files failed.
void ascii_check(Morvtojux& m, std::ostream& out, const std::string& file) {
  // A stream keeps its failed state until cleared, so one check after a batch of writes also
  // catches an earlier failure in that batch.
  if (out) return;
  stop_run(m, "ERROR: writing the post-processor file '" + file + "' failed");
}

// The pointer is set in JUXMESH, which therefore has to run before any result is written.
std::ostream& ascii_res(Morvtojux& m) { return *m.post.ascii_res; }

void write_ascii_range_table(std::ostream& out, const RANGE_TABLE& t) {
  out << "ResultRangesTable " << ascii_quoted(t.NAME) << '\n';
  // Zone k lies between LIMITS[k] and LIMITS[k + 1], so NZONES zones need NZONES + 1 limits.
  // Limits 1.5 and 2.5 print as "  1.5 - 2.5: " followed by the quoted zone name.
  for (int k = 0; k < t.NZONES; ++k)
    veldran::write_edit(out, "F5.1, ' -', F4.1, ': ', A", t.LIMITS[static_cast<std::size_t>(k)],
                        t.LIMITS[static_cast<std::size_t>(k + 1)], ascii_quoted(t.ZONE_NAMES[static_cast<std::size_t>(k)]));
  out << "End ResultRangesTable\n\n";
}

// The mesh line and the coordinates block of one mesh (nodes whose first set in the
// group's node map is SET_NO); the elements block is opened.
void ascii_mesh_head(Morvtojux& m, const std::string& name, int type, int nnode) {
  std::ostream& out = m.post.ascii_msh;
  // An elements block stays open until the next mesh header closes it here. The first mesh has no
  // predecessor, and JUXMESH closes the last block.
  if (m.post.first_mesh) m.post.first_mesh = false;
  else out << "End Elements\n";
  veldran::write_edit(out, "'MESH ', A, ' dimension =', I2, ' ElemType ', A13, ' Nnode = ', I2, /, 'Coordinates'",
                      ascii_quoted(name), m.model.NDIME, veldran::pad_text(ascii_type_word(type), 13), nnode);
}

// Writes NDIME values from x, so x must hold at least that many; the id is the label printed in
// the file, not the internal node index.
void ascii_coordinate(Morvtojux& m, int id, const double* x) {
  veldran::write_edit(m.post.ascii_msh, "I8, 3E18.10", id,
                      std::span<const double>(x, static_cast<std::size_t>(m.model.NDIME)));
}

void ascii_coordinates(Morvtojux& m, const GROUP_STORE& g, int set_no, bool flag_nodes) {
  POST_MODEL& d = m.model;
  // Picks the coordinate table once for the whole mesh: COORD when meshes_use_reference says so,
  // otherwise COORO.
  const Table2<double>& x = meshes_use_reference(m) ? d.COORD : d.COORO;
  for (int n = 1; n <= d.NPOIN; ++n) {
    // Column 2 of the node map holds one owner per node, so a node shared by several sets of the
    // group is printed once, under its owner, and the other meshes refer to it by label.
    const int owner = g.NODMAP(n, 2);
    if (owner == set_no) ascii_coordinate(m, d.LABEL[static_cast<std::size_t>(n - 1)], x.col(n));
    // Marks nodes owned by any set of the group, not just SET_NO, so the first flagged call
    // already covers the whole group.
    if (flag_nodes && owner > 0) d.LWRIT[static_cast<std::size_t>(n - 1)] = 1;
  }
}

void ascii_open_elements(Morvtojux& m) { m.post.ascii_msh << "End coordinates\nElements\n"; }

// Rotation-free shells (COMPACT) write the first line with single blanks.
void ascii_gauss_lines(Morvtojux& m, const POST_SET& s, int type, int npoints, bool compact = false) {
  // The point set is named "GP" plus the trimmed set name. Results on Gauss points must use the
  // same name to find it, as PRJU09C does.
  const std::string mesh = ascii_quoted(s.SNAME);
  veldran::write_edit(ascii_res(m),
                      compact ? "'GaussPoints ', A, ' Elemtype ', A13, 1X, A, /, '  Number Of Gauss Points:', I3, /, "
                                "'  Natural Coordinates: internal', /, 'End GaussPoints'"
                              : "'GaussPoints  ', A, ' Elemtype  ', A13, 3X, A, /, '  Number Of Gauss Points:', I3, /, "
                                "'  Natural Coordinates: internal', /, 'End GaussPoints'",
                      "\"GP" + std::string(veldran::trim_right(s.SNAME)) + "\"",
                      veldran::pad_text(ascii_type_word(type), 13), veldran::pad_text(mesh, 32), npoints);
}

[[noreturn]] void ascii_refuse_mesh(Morvtojux& m, const POST_SET& s, int code, int nnode) {
  stop_run(m, "ERROR: set " + std::string(veldran::trim_right(s.SNAME)) + " (element type code " +
                  std::to_string(code) + ", " + std::to_string(nnode) +
                  " nodes per element) has no element type in the post-processor files");
}

// Writes one Linear mesh per spot-weld set. Two-node sets take their points from the model nodes
// plus generated ones; the rest use generated points alone, numbered upwards from LBASE.
void ascii_spot_meshes(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[1];
  const bool reference = meshes_use_reference(m);
  std::vector<int> line(4);
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    ascii_mesh_head(m, std::string(veldran::trim_right(s.SNAME)), 2, 2);
    if (s.NNODE == 2) ascii_coordinates(m, g, k, true);
    // Six-node sets keep a second copy of their generated points, used when the meshes do not show
    // the reference shape; the other sets read copy 1.
    const int copy = s.NNODE == 6 && !reference ? 2 : 1;
    double x[3];
    for (int p = 1; p <= s.XEXTR.n2; ++p) {
      for (int j = 1; j <= d.NDIME; ++j) x[j - 1] = s.XEXTR(j, p, copy);
      ascii_coordinate(m, s.LBASE + p, x);
    }
    ascii_open_elements(m);
    // Counts the generated points used so far by two-node elements. Its order must match the
    // columns of XEXTR, since ids were given there as LBASE + p.
    int extra = s.LBASE;
    for (int e = 1; e <= s.NELEM; ++e) {
      if (s.NNODE == 6) {
        // Each six-node element owns two consecutive generated points. With LBASE 500, element 3
        // joins points 505 and 506.
        line = {e, s.LBASE + 2 * e - 1, s.LBASE + 2 * e, s.MATNO};
      } else {
        // A second node below 1 means the element has no model node there, so the next generated
        // point is taken. With LBASE 500 and second nodes 12, 0, 0, the ends are the label of node
        // 12, then 501, then 502.
        line = {e, d.LABEL[static_cast<std::size_t>(s.LNODS(1, e) - 1)],
                s.LNODS(2, e) < 1 ? ++extra : d.LABEL[static_cast<std::size_t>(s.LNODS(2, e) - 1)], s.MATNO};
      }
      veldran::write_edit(m.post.ascii_msh, "10I8", line);
    }
    if (g.NGC > 0) ascii_gauss_lines(m, s, 2, 1);
  }
}

// Trusses, beams, 2-D solids, solids and shells: one mesh per set, solid element lines of
// 22 numbers, and the set's Gauss-point lines when the group has results at the points.
void ascii_set_meshes(Morvtojux& m, int group) {
  const POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(group)];
  std::vector<int> line;
  int k = 0;
  for (const POST_SET& s : g.sets) {
    // Sets are counted from 1 because that number is compared with the owner in the node map.
    ++k;
    const int type = post_element_type(mesh_dimension_class(group), s.NNODE);
    if (type == 0) ascii_refuse_mesh(m, s, s.ETYPE, s.NNODE);
    ascii_mesh_head(m, std::string(veldran::trim_right(s.SNAME)), type, s.NNODE);
    ascii_coordinates(m, g, k, true);
    ascii_open_elements(m);
    // Room for the element number, NNODE node labels and the material number, which goes in the
    // last place.
    line.assign(static_cast<std::size_t>(s.NNODE) + 2, 0);
    for (int e = 1; e <= s.NELEM; ++e) {
      line[0] = e;
      for (int i = 1; i <= s.NNODE; ++i)
        line[static_cast<std::size_t>(i)] = d.LABEL[static_cast<std::size_t>(mesh_node(s, group, i, e) - 1)];
      line.back() = mesh_material(s, group, e);
      // A 20-node solid gives 1 + 20 + 1 = 22 numbers, which 22I8 keeps on one line; 10I8 holds
      // elements of up to eight nodes.
      veldran::write_edit(m.post.ascii_msh, group == 5 ? "22I8" : "10I8", line);
    }
    if (g.NGC > 0 && group != 16) {
      int points = 0;
      // Returns the element type for the Gauss-point lines and sets points to their number; this
      // type is separate from the mesh type above.
      const int gauss_type = gauss_point_set(s, group, points);
      ascii_gauss_lines(m, s, gauss_type, points, group == 12);
    }
  }
}

// Sets of problem type 4: every mesh lists all generated points; an element is drawn as
// the segments between its consecutive points.
void ascii_point_line_meshes(Morvtojux& m) {
  const SET_STORE& st = m.sets;
  std::ostream& out = m.post.ascii_msh;
  for (const POST_SET& s : st.groups[9].sets) {
    if (m.post.first_mesh) m.post.first_mesh = false;
    else out << "End Elements\n";
    const std::string name = ascii_quoted(s.SNAME);
    out << "MESH " << name << "   dimension =   2 ElemType     Linear    Nnode =  2\nCoordinates\n";
    for (int p = 1; p <= st.NPEXT9; ++p) ascii_coordinate(m, st.LPEXT9[static_cast<std::size_t>(p - 1)], st.XPEXT9.col(p));
    ascii_open_elements(m);
    // Segments are numbered through the whole set, not per element. PRJU09C counts in the same
    // loop order, which ties its values to these segments; change both together. An element with
    // first point 7 and NGAUS 3 gives segments 7-8 and 8-9.
    int id = 0;
    for (int e = 1; e <= s.NELEM; ++e)
      for (int p = s.LNODS(3, e); p < s.LNODS(3, e) + s.NGAUS - 1; ++p)
        veldran::write_edit(out, "10I8", ++id, st.LPEXT9[static_cast<std::size_t>(p - 1)],
                            st.LPEXT9[static_cast<std::size_t>(p)], s.MATNO + 10LL);
    // Two points per segment are declared because PRJU09C writes a value for both ends of each
    // segment.
    veldran::write_edit(ascii_res(m),
                        "'GaussPoints  ', A, ' Elemtype  ', A13, 3X, A, /, '  Number Of Gauss Points:', I3, /, "
                        "'  Nodes included               ', /, '  Natural Coordinates: internal', /, 'End GaussPoints'",
                        "\"GP" + std::string(veldran::trim_right(s.SNAME)) + "\"", veldran::pad_text("Linear", 13),
                        veldran::pad_text(name, 32), 2);
  }
}

// Problem type 4: the point values N, Q, M, u, v per segment of consecutive points.
void PRJU09C(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& sec = m.config.SHREV;
  static constexpr const char* names[5] = {"Beam_N", "Beam_Q", "Beam_M", "Beam_u", "Beam_v"};
  // N, Q and M are written when their configuration code is above 1; u and v are written
  // regardless.
  const bool wanted[5] = {sec.code("FORCE") > 1, sec.code("SHEAR") > 1, sec.code("MOMEN") > 1, true, true};
  std::ostream& out = ascii_res(m);
  for (const POST_SET& s : m.sets.groups[9].sets) {
    const std::string gp(veldran::trim_right(s.SNAME));
    for (int c = 0; c < 5; ++c) {
      if (!wanted[c]) continue;
      veldran::write_edit(out, "'Result \"', A, '\" \"', A10, '\" ', E12.4, ' Scalar OnGaussPoints  \"', A, '\"', /, 'Values'",
                          names[c], d.LSTEP, d.VSTEP, "GP" + gp);
      // Each segment gets the values at points l and l + 1, so an interior point appears in two
      // segments. The format takes one value per pass, so the second value goes on a line of its
      // own without a number. The temporary array lives until the write call ends, which keeps the
      // span valid.
      int id = 0;
      for (int e = 1; e <= s.NELEM; ++e)
        for (int l = 1; l < s.NGAUS; ++l)
          veldran::write_edit(out, "I8, 1(E15.5)", ++id, std::span<const double>(std::array<double, 2>{s.STRSG(c + 1, l, e), s.STRSG(c + 1, l + 1, e)}));
      ascii_end_values(m);
    }
  }
}

void ascii_rigid_meshes(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[10];
  // One name per rigid set, in set order; the master-node mesh reuses it with the prefix "MN_".
  const std::vector<std::string> names = rigid_mesh_names(m);
  std::vector<int> line;
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    // KSHAP 1 gives dimension class 0, KSHAP 2 one below the model dimension, and other values the
    // model dimension itself. In a 3-D model these are 0, 2 and 3.
    const int dim_class = s.KSHAP == 1 ? 0 : (s.KSHAP == 2 ? d.NDIME - 1 : d.NDIME);
    const int type = post_element_type(dim_class, s.NNODE);
    if (type == 0) ascii_refuse_mesh(m, s, 10, s.NNODE);
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    ascii_mesh_head(m, name, type, s.NNODE);
    ascii_coordinates(m, g, k, true);
    ascii_open_elements(m);
    // Rigid element lines carry the element number and the nodes, with no material number at the
    // end.
    line.assign(static_cast<std::size_t>(s.NNODE) + 1, 0);
    for (int e = 1; e <= s.NELEM; ++e) {
      line[0] = e;
      for (int i = 1; i <= s.NNODE; ++i)
        line[static_cast<std::size_t>(i)] = d.LABEL[static_cast<std::size_t>(s.LNODS(i, e) - 1)];
      veldran::write_edit(m.post.ascii_msh, "10I8", line);
    }
    // A set with a master node gets an extra mesh of one Point element. Its node is found in the
    // node map under owner 10000 + k, a range that must stay apart from the ordinary set numbers.
    if (s.MASTR > 0) {
      ascii_mesh_head(m, "MN_" + name, 1, 1);
      ascii_coordinates(m, g, 10000 + k, false);
      ascii_open_elements(m);
      veldran::write_edit(m.post.ascii_msh, "10I8", 1, d.LABEL[static_cast<std::size_t>(s.MASTR - 1)]);
    }
  }
}

// Opens both files, writes all meshes, and puts the Gauss-point lines and range tables in the
// results file, which stays open for the results that follow.
void JUXMESH(Morvtojux& m, const std::string& base) {
  POST_FILES& f = m.post;
  f.mesh_name = base + ".post.msh";
  f.results_name = base + ".post.res";
  // Opening a stream that still holds a file fails, so a previous file is closed first. Closing a
  // stream with no file sets its fail state, which clear() removes.
  f.ascii_msh.close();
  f.ascii_msh.clear();
  // Binary mode keeps line ends as a single '\n' on every platform, and trunc drops old contents.
  f.ascii_msh.open(output_name(m, f.mesh_name), std::ios::binary | std::ios::trunc);
  if (!f.ascii_msh.is_open()) stop_run(m, "ERROR: the post-processor file '" + f.mesh_name + "' cannot be opened");
  f.ascii_file.close();
  f.ascii_file.clear();
  f.ascii_file.open(output_name(m, f.results_name), std::ios::binary | std::ios::trunc);
  if (!f.ascii_file.is_open()) stop_run(m, "ERROR: the post-processor file '" + f.results_name + "' cannot be opened");
  // Must precede the first use of ascii_res, which is the header line below.
  f.ascii_res = &f.ascii_file;
  f.first_mesh = true;
  ascii_res(m) << "Jux Post Results File 1.0\n\n";
  const SET_STORE& st = m.sets;
  if (!st.groups[1].sets.empty()) ascii_spot_meshes(m);
  if (!st.groups[2].sets.empty()) ascii_set_meshes(m, 2);
  if (!st.groups[3].sets.empty()) ascii_set_meshes(m, 3);
  if (!st.groups[5].sets.empty()) ascii_set_meshes(m, 5);
  if (!st.groups[6].sets.empty()) ascii_set_meshes(m, 6);
  if (!st.groups[8].sets.empty()) ascii_set_meshes(m, 8);
  if (!st.groups[9].sets.empty()) {
    // Problem type 4 draws generated points instead of model elements; JUXRES makes the same
    // choice for the results.
    if (st.NTYP2D == 4) ascii_point_line_meshes(m);
    else ascii_set_meshes(m, 9);
  }
  if (!st.groups[12].sets.empty()) ascii_set_meshes(m, 12);
  if (!st.groups[16].sets.empty()) {
    ascii_set_meshes(m, 16);
    // Ball radii in the older result syntax, after the last sphere mesh.
    veldran::write_edit(ascii_res(m), "A15, I5, E12.4, 3I5, /, 'Radius'", veldran::pad_text("Ball_radii", 15), 1, 0.0, 1, 1, 1);
    // Each radius is listed under the label of the sphere's single node, not under an element
    // number.
    for (const POST_SET& s : st.groups[16].sets)
      for (int e = 1; e <= s.NELEM; ++e)
        veldran::write_edit(ascii_res(m), "I8, E14.7", m.model.LABEL[static_cast<std::size_t>(s.LNODS(1, e) - 1)],
                            s.RADIU[static_cast<std::size_t>(e - 1)]);
  }
  if (!st.groups[10].sets.empty()) ascii_rigid_meshes(m);
  f.ascii_msh << "End Elements\n";
  // Closing flushes the buffer and sets the fail state if that fails, so the check comes after it.
  f.ascii_msh.close();
  ascii_check(m, f.ascii_msh, f.mesh_name);
  // The tables are written ahead of the results because CAB_JUX refers to a table by name.
  if (!st.groups[12].sets.empty() || !st.groups[3].sets.empty()) {
    ascii_res(m) << '\n';
    if (m.config.BST.on("FORMI") || m.config.SOL2D.on("FORMI")) {
      write_ascii_range_table(ascii_res(m), m.config.FORMING_RANGES);
      ascii_res(m) << '\n';
    }
    if (m.config.BST.on("SAFET") || m.config.SOL2D.on("SAFET")) write_ascii_range_table(ascii_res(m), m.config.SAFETY_RANGES);
  }
  if (m.drawbeads.NDBEAD > 0 && m.config.CONTA.on("DBAFZ")) {
    ascii_res(m) << '\n';
    write_ascii_range_table(ascii_res(m), m.config.DRAWBEAD_RANGES);
  }
  ascii_check(m, ascii_res(m), f.results_name);
}

void close_ascii_files(Morvtojux& m) {
  POST_FILES& f = m.post;
  // The last buffered results reach the file here, so a full disk may first show up at this check.
  f.ascii_file.close();
  ascii_check(m, f.ascii_file, f.results_name);
}

// Writes the header of one result up to "Values". The caller then writes the rows and ends the
// block with ascii_end_values. The Gauss set and the range table are used for location 2; any
// other location means nodes.
void CAB_JUX(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps, int ncomp,
             std::string_view label, double step, std::string_view gauss_set, std::string_view range) {
  static constexpr const char* kinds[4] = {"Scalar", "Vector", "Matrix", "Matrix"};
  if (kind < 1 || kind > 4) return;
  std::ostream& out = ascii_res(m);
  // The label is held to exactly ten characters: A10 pads a short one and substr cuts a long one.
  const std::string head = "Result " + ascii_quoted(name) + " \"" + veldran::format_edit("A10", label).substr(0, 10) + "\" ";
  if (location == 2) {
    // The A widths exceed the words: "Scalar" has six letters in A7, so right-justified output
    // supplies the blank between fields. The opening quote of the set name comes with the
    // "OnGaussPoints" text, the closing one with the name.
    veldran::write_edit(out, "A, E12.4, A7, A16, A", head, step, kinds[kind - 1], "OnGaussPoints \"",
                        std::string(veldran::trim_right(gauss_set)) + "\"");
    if (!veldran::trim_right(range).empty()) out << "ResultRangesTable " << ascii_quoted(range) << '\n';
  } else {
    veldran::write_edit(out, "A, E12.4, A7, A8", head, step, kinds[kind - 1], "OnNodes");
  }
  if (kind == 1) {
    // A scalar's component name is written when it is not blank and differs from the result name.
    // Testing ncomp first avoids reading comps when there is none.
    if (ncomp > 0 && !veldran::same_text(comps[0], name) && !veldran::trim_right(comps[0]).empty())
      out << "ComponentNames " << ascii_quoted(comps[0]) << '\n';
  } else {
    std::string list;
    for (int k = 0; k < ncomp; ++k) {
      if (k > 0) list += ',';
      list += ascii_quoted(comps[k]);
      // A kind 4 result with three components gets a fixed zero entry after the second, so a, b, c
      // is listed as a, b, V_zz=0, c.
      if (kind == 4 && ncomp == 3 && k == 1) list += ",\"V_zz=0\"";
    }
    out << "ComponentNames " << list << '\n';
  }
  out << "Values\n";
}

void ascii_end_values(Morvtojux& m) {
  ascii_res(m) << "End Values\n";
  ascii_check(m, ascii_res(m), m.post.results_name);
}

void JUXRES(Morvtojux& m, int /*itype*/) {
  const SET_STORE& st = m.sets;
  // Group 1 is selected by having sets, the others by NUSED. JUXMESH must have run before, as
  // these writers need its open results file and Gauss-point names.
  if (!st.groups[1].sets.empty()) PRJUB01(m);
  if (st.groups[2].NUSED > 0) PRJUB02(m);
  if (st.groups[3].NUSED > 0) PRJUB03(m);
  if (st.groups[5].NUSED > 0) PRJUB05(m);
  if (st.groups[6].NUSED > 0) PRJUB06(m);
  if (st.groups[8].NUSED > 0) PRJUB08(m);
  if (st.groups[9].NUSED > 0) {
    if (st.NTYP2D == 4) PRJU09C(m);
    else PRJU09(m);
  }
  if (st.groups[12].NUSED > 0) PRJUB12(m);
  if (st.groups[16].NUSED > 0) PRJUB16(m);
  // Runs whatever groups are present.
  PRJUDB(m);
}

}  // namespace morvtojux
