// Meshes and Gauss-point definitions of the element sets through the writer library.
#include "writers/post_meshes.hpp"

#include <set>
#include <string>
#include <vector>

#include "driver/morvtojux.hpp"
#include "postwriter/pfw.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

// Turns the stored element sets into named meshes and matching Gauss-point definitions, sent call
// by call to the post-processor library. A mesh goes out in a fixed sequence: header, coordinates,
// end of coordinates, elements, end of elements, with the return codes passed to pfw_check. A
// set's position in its group, counted from 1, selects the nodes it owns in NODMAP, and LABEL
// turns internal node numbers into the ids written. Writing the meshes also sets the LWRIT flags
// in the model. Gauss-point definitions refer to their mesh by name and use the same element type
// codes.
int post_element_type(int dim_class, int nnode) {
  switch (dim_class) {
    case 0: return nnode == 1 ? 1 : 0;
    case 1: return nnode == 2 || nnode == 3 ? 2 : 0;
    case 2:
      if (nnode == 2) return 2;
      if (nnode == 3 || nnode == 6) return 3;
      if (nnode == 4 || nnode == 8) return 4;
      return 0;
    case 3:
      if (nnode == 4) return 5;
      if (nnode == 6 || nnode == 15) return 7;
      if (nnode == 8 || nnode == 20) return 6;
      return 0;
    default: return 0;
  }
}

// Line groups such as 1, 2, 8 and 9 fall through to class 1; rigid sets (group 10) take their
// class from KSHAP instead.
int mesh_dimension_class(int group) {
  if (group == 16) return 0;
  return group == 5 ? 3 : (group == 3 || group == 6 || group == 12 ? 2 : 1);
}

int mesh_node(const POST_SET& s, int group, int i, int e) {
  const bool line = group == 2 || group == 8 || group == 9;
  // For a three-node line, position 2 reads stored node 3 and position 3 reads stored node 2, so
  // stored nodes 7, 8, 9 go out as 7, 9, 8.
  const int pos = line && s.NNODE == 3 ? (i == 2 ? 3 : (i == 3 ? 2 : 1)) : i;
  return s.LNODS(pos, e);
}

int mesh_material(const POST_SET& s, int group, int e) {
  // Group 12 also takes the material per element; elements count from 1 while MATNOS is indexed
  // from 0.
  return group == 3 || group == 5 || group == 6 || group == 12 ? s.MATNOS[static_cast<std::size_t>(e - 1)] : s.MATNO;
}

// True selects COORD for the nodes, false COORO; spot welds use the same answer to choose the copy
// of their generated points.
bool meshes_use_reference(const Morvtojux& m) { return m.config.NODAL.on("TDISP") && !m.config.NODAL.on("SDISP"); }

// One mesh header and its coordinates block: the nodes whose first set in the group's
// node map is SET_NO (master nodes: 10000 + SET_NO); every node of the group is flagged.
void lib_mesh_with_coordinates(Morvtojux& m, const std::string& name, int type, int nnode, const GROUP_STORE& g,
                               int set_no, bool flag_nodes) {
  // Leaves the coordinates block open, so a caller can add points of its own before
  // lib_end_coordinates_begin_elements closes it.
  POST_MODEL& d = m.model;
  const int32_t dim = d.NDIME, t = type, nn = nnode;
  pfw_check(m, pfw_begin_mesh(name.data(), static_cast<int32_t>(name.size()), &dim, &t, &nn), true, "writing");
  pfw_check(m, pfw_begin_coordinates(), true, "writing");
  const Table2<double>& x = meshes_use_reference(m) ? d.COORD : d.COORO;
  for (int n = 1; n <= d.NPOIN; ++n) {
    const int owner = g.NODMAP(n, 2);
    // A node shared by several sets is written once per group, in its owner's mesh. With owner 1,
    // the call for set 2 skips the node even if elements of set 2 use it; they refer to it by
    // label.
    if (owner == set_no) {
      const int32_t id = d.LABEL[static_cast<std::size_t>(n - 1)];
      // Plane models get z = 0 without reading a third coordinate row.
      const double z = d.NDIME == 3 ? x(3, n) : 0.0;
      pfw_check(m, pfw_write_coordinates(&id, &x(1, n), &x(2, n), &z), true, "writing");
    }
    // Flagging ignores SET_NO, so one call marks the nodes of the whole group, master nodes with
    // owners above 10000 included, and repeated calls change nothing.
    if (flag_nodes && owner > 0) d.LWRIT[static_cast<std::size_t>(n - 1)] = 1;
  }
}

void lib_end_coordinates_begin_elements(Morvtojux& m) {
  pfw_check(m, pfw_end_coordinates(), true, "writing");
  pfw_check(m, pfw_begin_elements(), true, "writing");
}

// The array is passed without its length, so it must hold as many node labels as the mesh header
// declared, followed by the material number.
void lib_element(Morvtojux& m, int id, const std::vector<int32_t>& nodes_and_material) {
  const int32_t i = id;
  pfw_check(m, pfw_write_element(&i, nodes_and_material.data()), true, "writing");
}

void lib_end_elements(Morvtojux& m) { pfw_check(m, pfw_end_elements(), true, "writing"); }

[[noreturn]] void refuse_mesh(Morvtojux& m, const POST_SET& s, int code, int nnode) {
  // The open files must be closed before stop_run, which does not come back here.
  abandon_library_files(m);
  stop_run(m, "ERROR: set " + std::string(veldran::trim_right(s.SNAME)) + " (element type code " +
                  std::to_string(code) + ", " + std::to_string(nnode) +
                  " nodes per element) has no element type in the post-processor files");
}

// Called before the mesh header is written, so a set with no matching type stops the run without
// starting a mesh. For example, class 3 with 5 nodes gives 0 and is refused.
int set_type_or_stop(Morvtojux& m, const POST_SET& s, int code, int dim_class, int nnode) {
  const int t = post_element_type(dim_class, nnode);
  if (t == 0) refuse_mesh(m, s, code, nnode);
  return t;
}

// Spot welds: linear two-node meshes; welds without a second node and six-node welds
// are drawn through their generated points.
void lib_spot_meshes(Morvtojux& m) {
  POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[1];
  const bool reference = meshes_use_reference(m);
  std::vector<int32_t> line(3);
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    const std::string name(veldran::trim_right(s.SNAME));
    const int points = s.XEXTR.n2;
    if (s.NNODE == 2) {
      lib_mesh_with_coordinates(m, name, 2, 2, g, k, true);
    } else {
      // These sets write no model nodes: the header is opened directly as a two-node line mesh,
      // and the generated points below are its coordinates.
      const int32_t dim = d.NDIME, t = 2, nn = 2;
      pfw_check(m, pfw_begin_mesh(name.data(), static_cast<int32_t>(name.size()), &dim, &t, &nn), true, "writing");
      pfw_check(m, pfw_begin_coordinates(), true, "writing");
    }
    // Six-node welds hold a second copy of their points, used when the mesh is not in reference
    // coordinates; other welds read copy 1 in both cases.
    const int copy = s.NNODE == 6 && !reference ? 2 : 1;
    for (int p = 1; p <= points; ++p) {
      // Generated points have no model label, so they are numbered on from LBASE.
      const int32_t id = s.LBASE + p;
      const double z = d.NDIME == 3 ? s.XEXTR(3, p, copy) : 0.0;
      pfw_check(m, pfw_write_coordinates(&id, &s.XEXTR(1, p, copy), &s.XEXTR(2, p, copy), &z), true, "writing");
    }
    lib_end_coordinates_begin_elements(m);
    int extra = s.LBASE;
    for (int e = 1; e <= s.NELEM; ++e) {
      if (s.NNODE == 6) {
        // Each six-node weld owns two consecutive generated points: with LBASE 100, element 3
        // joins points 105 and 106.
        line = {s.LBASE + 2 * e - 1, s.LBASE + 2 * e, s.MATNO};
      } else {
        line[0] = d.LABEL[static_cast<std::size_t>(s.LNODS(1, e) - 1)];
        // A second node below 1 means the weld has none, and the next generated point stands in.
        // The points must therefore be stored in the order of such welds: with LBASE 50, the
        // second one gets id 52, whatever its element number.
        line[1] = s.LNODS(2, e) < 1 ? ++extra : d.LABEL[static_cast<std::size_t>(s.LNODS(2, e) - 1)];
        line[2] = s.MATNO;
      }
      lib_element(m, e, line);
    }
    lib_end_elements(m);
  }
}

// Trusses, beams, 2-D solids, solids and shells: one mesh per set with its element lines.
void lib_set_meshes(Morvtojux& m, int group) {
  const POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(group)];
  std::vector<int32_t> line;
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    const int type = set_type_or_stop(m, s, s.ETYPE, mesh_dimension_class(group), s.NNODE);
    lib_mesh_with_coordinates(m, std::string(veldran::trim_right(s.SNAME)), type, s.NNODE, g, k, true);
    lib_end_coordinates_begin_elements(m);
    // One buffer serves the whole set: NNODE labels, with the extra last slot for the material.
    line.assign(static_cast<std::size_t>(s.NNODE) + 1, 0);
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int i = 1; i <= s.NNODE; ++i)
        line[static_cast<std::size_t>(i - 1)] = d.LABEL[static_cast<std::size_t>(mesh_node(s, group, i, e) - 1)];
      line.back() = mesh_material(s, group, e);
      // Element ids restart at 1 in each set.
      lib_element(m, e, line);
    }
    lib_end_elements(m);
  }
}

// Rigid bodies and contact surfaces; a body with a master node gets a one-point mesh of it.
void lib_rigid_meshes(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  const GROUP_STORE& g = m.sets.groups[10];
  const std::vector<std::string> names = rigid_mesh_names(m);
  std::vector<int32_t> line;
  int k = 0;
  for (const POST_SET& s : g.sets) {
    ++k;
    // KSHAP 1 is a point and 2 a boundary one dimension below the model, so lines in 2-D and faces
    // in 3-D; any other value is a body of full dimension.
    const int dim_class = s.KSHAP == 1 ? 0 : (s.KSHAP == 2 ? d.NDIME - 1 : d.NDIME);
    // The 10 is a type code used only in the refusal message; the element type comes from the
    // class and node count.
    const int type = set_type_or_stop(m, s, 10, dim_class, s.NNODE);
    const std::string& name = names[static_cast<std::size_t>(k - 1)];
    lib_mesh_with_coordinates(m, name, type, s.NNODE, g, k, true);
    lib_end_coordinates_begin_elements(m);
    line.assign(static_cast<std::size_t>(s.NNODE) + 1, 0);
    for (int e = 1; e <= s.NELEM; ++e) {
      for (int i = 1; i <= s.NNODE; ++i)
        line[static_cast<std::size_t>(i - 1)] = d.LABEL[static_cast<std::size_t>(s.LNODS(i, e) - 1)];
      line.back() = s.MATNO;
      lib_element(m, e, line);
    }
    lib_end_elements(m);
    if (s.MASTR > 0) {
      // The offset 10000 keeps the master's owner number apart from ordinary set numbers. Flags
      // are off because the body's own call has already marked the master node.
      lib_mesh_with_coordinates(m, "MN_" + name, 1, 1, g, 10000 + k, false);
      lib_end_coordinates_begin_elements(m);
      lib_element(m, 1, {d.LABEL[static_cast<std::size_t>(s.MASTR - 1)], s.MATNO});
      lib_end_elements(m);
    }
  }
}

std::vector<std::string> rigid_mesh_names(const Morvtojux& m) {
  std::set<std::string> taken;
  for (std::size_t group = 0; group < m.sets.groups.size(); ++group) {
    // Names of the other groups are collected first, so on a clash it is the group 10 set that
    // gets renamed.
    if (group == 10) continue;
    for (const POST_SET& s : m.sets.groups[group].sets) taken.emplace(veldran::trim_right(s.SNAME));
  }
  std::vector<std::string> names;
  for (const POST_SET& s : m.sets.groups[10].sets) {
    const std::string base(veldran::trim_right(s.SNAME));
    std::string name = base;
    // ISEQ above 0 marks a contact surface. If TOOL is taken, it tries TOOL_SURFACE; if that is
    // taken too, the loop below goes on from the base name with TOOL_2, then TOOL_3.
    if (taken.count(name) != 0 && s.ISEQ > 0) name = base + "_SURFACE";
    for (int k = 2; taken.count(name) != 0; ++k) name = base + "_" + std::to_string(k);
    taken.insert(name);
    // The master mesh name is reserved at once, so a later set of this group cannot take it.
    if (s.MASTR > 0) taken.insert("MN_" + name);
    names.push_back(name);
  }
  return names;
}

// Each group is written only if it has sets; group 10 needs its own routine for its names and
// master nodes.
void write_library_meshes(Morvtojux& m) {
  const SET_STORE& st = m.sets;
  if (!st.groups[1].sets.empty()) lib_spot_meshes(m);
  if (!st.groups[2].sets.empty()) lib_set_meshes(m, 2);
  if (!st.groups[3].sets.empty()) lib_set_meshes(m, 3);
  if (!st.groups[5].sets.empty()) lib_set_meshes(m, 5);
  if (!st.groups[12].sets.empty()) lib_set_meshes(m, 12);
  if (!st.groups[6].sets.empty()) lib_set_meshes(m, 6);
  if (!st.groups[8].sets.empty()) lib_set_meshes(m, 8);
  if (!st.groups[9].sets.empty()) lib_set_meshes(m, 9);
  if (!st.groups[16].sets.empty()) lib_set_meshes(m, 16);
  if (!st.groups[10].sets.empty()) lib_rigid_meshes(m);
}

// NPOINTS returns the count to declare, which can differ from NGAUS, and the result is the element
// type code. A group 5 set with neither prism nor hexahedron node counts is taken as type 5.
int gauss_point_set(const POST_SET& s, int group, int& npoints) {
  npoints = s.NGAUS;
  switch (group) {
    case 1: npoints = 1; return 2;
    case 3:
    case 6:
    case 12: return s.NNODE == 3 || s.NNODE == 6 ? 3 : 4;
    case 5:
      if (s.NNODE == 6 || s.NNODE == 15) {
        if (s.NGAUS == 2) npoints = 6;
        return 7;
      }
      if (s.NNODE == 8 || s.NNODE == 20) {
        if (s.NGAUS == 4) npoints = 8;
        return 6;
      }
      return 5;
    default: return 2;
  }
}

void lib_gauss_definitions(Morvtojux& m, int group) {
  for (const POST_SET& s : m.sets.groups[static_cast<std::size_t>(group)].sets) {
    const std::string mesh(veldran::trim_right(s.SNAME));
    // Result headers name their Gauss set as "GP" plus the trimmed set name, so this prefix must
    // stay the same in the result writers.
    const std::string gp = "GP" + mesh;
    int points = 0;
    // With internal set to 1 the library uses its own point positions, so the definition is ended
    // without any coordinates being written.
    const int32_t type = gauss_point_set(s, group, points), n = points, no_nodes = 0, internal = 1;
    pfw_check(m,
              pfw_begin_gauss_points(gp.data(), static_cast<int32_t>(gp.size()), &type, mesh.data(),
                                     static_cast<int32_t>(mesh.size()), &n, &no_nodes, &internal),
              false, "writing");
    pfw_check(m, pfw_end_gauss_points(), false, "writing");
  }
}

// The particles' radii as one nodal result, before any step (the step value 0).
void lib_ball_radii(Morvtojux& m) {
  const POST_MODEL& d = m.model;
  static const std::string radius[1] = {veldran::pad_text("Radius", 15)};
  // A step label starting with a null character counts as empty; otherwise its trailing blanks are
  // removed.
  const std::string label = d.LSTEP[0] == '\0' ? std::string() : std::string(veldran::trim_right(d.LSTEP));
  CAB_JUX_BIN(m, 1, 1, "Ball_radii", radius, 1, label, 0.0, " ");
  for (const POST_SET& s : m.sets.groups[16].sets)
    for (int e = 1; e <= s.NELEM; ++e)
      lib_scalar(m, d.LABEL[static_cast<std::size_t>(s.LNODS(1, e) - 1)], s.RADIU[static_cast<std::size_t>(e - 1)]);
  lib_end_result(m);
}

void write_library_gauss_points(Morvtojux& m) {
  const SET_STORE& st = m.sets;
  for (int group : {1, 2, 3, 5, 12, 6, 8, 16, 9}) {
    const GROUP_STORE& g = st.groups[static_cast<std::size_t>(group)];
    // Particles get no Gauss-point definition; when point results are asked for, their radii are
    // written instead.
    if (group == 16) {
      if (!g.sets.empty() && g.NGC > 0) lib_ball_radii(m);
      continue;
    }
    // Beam sets are always defined; the others when a result is asked for at the points.
    if (!g.sets.empty() && (g.NGC > 0 || group == 8)) lib_gauss_definitions(m, group);
  }
}

}  // namespace morvtojux
