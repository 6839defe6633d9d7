// Stage framing, meshes, Gauss-point definitions, result headers and per-step dispatch of
// the post-processor files written through the writer library.
#include "writers/post_library.hpp"

#include <array>
#include <utility>

#include "driver/morvtojux.hpp"
#include "postwriter/pfw.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/edit_format.hpp"
#include "writers/ascii_post.hpp"
#include "writers/post_meshes.hpp"

namespace morvtojux {

// A text argument the library takes as absent.
constexpr char lib_absent[4] = {'\0', '\0', '\0', '\0'};

// Every library write in this file passes its return code through here. Code 0 returns at once;
// another code closes whatever is open and stops the run with a message naming the file.
void pfw_check(Morvtojux& m, int code, bool mesh_target, const char* what) {
  if (code == 0) return;
  POST_FILES& f = m.post;
  // The name is picked before abandon_library_files clears the open flags. When meshes share the
  // results file, mesh_open is false and a mesh failure is reported under the results file's name.
  const std::string& file = mesh_target && f.mesh_open ? f.mesh_name : f.results_name;
  abandon_library_files(m);
  stop_run(m, "ERROR: " + std::string(what) + " the post-processor file '" + file + "' failed (code " +
                  std::to_string(code) + ")");
}

// Used on the way to an error stop, so the close codes are ignored in favour of the failure
// already being reported. The flags make a repeated call, or one with nothing open, do nothing.
void abandon_library_files(Morvtojux& m) {
  if (m.post.results_open) pfw_close_results_file();
  if (m.post.mesh_open) pfw_close_mesh_file();
  m.post.results_open = m.post.mesh_open = false;
}

void close_library_files(Morvtojux& m) {
  POST_FILES& f = m.post;
  if (f.results_open) {
    // The flag is cleared before the close, so that after a failure abandon_library_files closes
    // only the mesh file and does not close the results file twice.
    f.results_open = false;
    if (pfw_close_results_file() != 0) {
      abandon_library_files(m);
      stop_run(m, "ERROR: closing the post-processor file '" + f.results_name + "' failed");
    }
  }
  if (f.mesh_open) {
    f.mesh_open = false;
    if (pfw_close_mesh_file() != 0) stop_run(m, "ERROR: closing the post-processor file '" + f.mesh_name + "' failed");
  }
}

void lib_open(Morvtojux& m, bool mesh, const std::string& name, int32_t kind) {
  // The library opens the name given by output_name, while messages and the stored names keep the
  // plain one.
  const std::string file = output_name(m, name);
  const int code = mesh ? pfw_open_mesh_file(file.data(), static_cast<int32_t>(file.size()), &kind)
                        : pfw_open_results_file(file.data(), static_cast<int32_t>(file.size()), &kind);
  // If the results file cannot be opened, the mesh file opened just before it is closed here. The
  // open flag is set only after success, so a file that failed to open is never closed.
  if (code != 0) {
    abandon_library_files(m);
    stop_run(m, "ERROR: the post-processor file '" + name + "' cannot be opened (code " + std::to_string(code) + ")");
  }
  (mesh ? m.post.mesh_open : m.post.results_open) = true;
}

// The library takes its arguments by address, so the id is copied into a 32-bit local first.
void lib_scalar(Morvtojux& m, int id, double v) {
  const int32_t i = id;
  pfw_check(m, pfw_write_scalar(&i, &v), false, "writing");
}

void lib_vector(Morvtojux& m, int id, double x, double y, double z) {
  const int32_t i = id;
  pfw_check(m, pfw_write_vector(&i, &x, &y, &z), false, "writing");
}

void lib_end_result(Morvtojux& m) { pfw_check(m, pfw_end_result(), false, "writing"); }

void write_range_table(Morvtojux& m, const RANGE_TABLE& t) {
  const std::string_view name = veldran::trim_right(t.NAME);
  pfw_check(m, pfw_begin_range_table(name.data(), static_cast<int32_t>(name.size())), false, "writing");
  for (int k = 0; k < t.NZONES; ++k) {
    const std::string_view z = veldran::trim_right(t.ZONE_NAMES[static_cast<std::size_t>(k)]);
    // Zone k lies between limits k and k + 1, so neighbouring zones share a limit and NZONES zones
    // need NZONES + 1 entries: limits 0, 1, 3 make the zones 0 to 1 and 1 to 3.
    pfw_check(m,
              pfw_write_range(&t.LIMITS[static_cast<std::size_t>(k)], &t.LIMITS[static_cast<std::size_t>(k + 1)],
                              z.data(), static_cast<int32_t>(z.size())),
              false, "writing");
  }
  pfw_check(m, pfw_end_range_table(), false, "writing");
}

// Tool A gets separate mesh and results files; the other tools handled here get one binary file
// for both. Meshes, Gauss-point definitions and range tables are written before the step results,
// whose headers refer to the Gauss-point sets and tables by name.
void JUXBINMESH(Morvtojux& m, const std::string& base) {
  POST_FILES& f = m.post;
  // An empty name marks a stage without a mesh file of its own and removes the name left by an
  // earlier stage.
  f.mesh_name.clear();
  if (m.config.TOOL == TOOL_A) {
    f.mesh_name = base + ".post.msh";
    f.results_name = base + ".post.res";
    lib_open(m, true, f.mesh_name, 0);
    lib_open(m, false, f.results_name, 0);
  } else {
    f.results_name = base + ".post.bin";
    lib_open(m, false, f.results_name, 2);
  }
  write_library_meshes(m);
  write_library_gauss_points(m);
  const SET_STORE& st = m.sets;
  if (!st.groups[12].sets.empty() || !st.groups[3].sets.empty()) {
    // One request from either section is enough, and the table is written once even if both ask
    // for it.
    if (m.config.BST.on("FORMI") || m.config.SOL2D.on("FORMI")) write_range_table(m, m.config.FORMING_RANGES);
    if (m.config.BST.on("SAFET") || m.config.SOL2D.on("SAFET")) write_range_table(m, m.config.SAFETY_RANGES);
  }
  if (m.drawbeads.NDBEAD > 0 && m.config.CONTA.on("DBAFZ")) write_range_table(m, m.config.DRAWBEAD_RANGES);
}

// Turns the converter's result kind into the matching library call: 1 scalar, 2 vector, 3 and 4
// matrix. Texts are passed as pointer and length with trailing blanks trimmed, and missing ones as
// lib_absent. The header opens a block that result_end must close.
void CAB_JUX_BIN(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps,
                 int ncomp, std::string_view label, double step, std::string_view gauss_set,
                 std::string_view range) {
  const std::string_view rn = veldran::trim_right(name);
  const int32_t loc = location == 2 ? 1 : 0;
  const std::string_view gs = location == 2 ? veldran::trim_right(gauss_set) : std::string_view(lib_absent, 4);
  const std::string_view table = veldran::trim_right(range);
  const std::string_view none(lib_absent, 4);
  auto comp = [&](int k) -> std::string_view {
    // An index past ncomp gives the absent text without touching comps, so comps is not read at
    // all when ncomp is 0.
    return k < ncomp ? veldran::trim_right(comps[k]) : none;
  };
  auto sz = [](std::string_view s) { return static_cast<int32_t>(s.size()); };
  int code = 0;
  if (kind == 1) {
    std::string_view c = none;
    std::string_view t = none;
    // A range table and a component name exclude each other. The table wins, but only at Gauss
    // points; for a nodal result the range argument has no effect.
    if (location == 2 && !table.empty()) {
      t = table;
    } else if (ncomp > 0 && !veldran::same_text(comps[0], name) && !comp(0).empty()) {
      // A component is named only if it is not blank and differs from the result's name.
      c = comp(0);
    }
    code = pfw_begin_scalar_result(rn.data(), sz(rn), label.data(), sz(label), &step, &loc, gs.data(), sz(gs), t.data(),
                                   sz(t), c.data(), sz(c));
  } else if (kind == 2) {
    // The third name is passed only for exactly three components, and the fourth place is always
    // absent.
    const std::array<std::string_view, 4> c = {comp(0), comp(1), ncomp == 3 ? comp(2) : none, none};
    code = pfw_begin_vector_result(rn.data(), sz(rn), label.data(), sz(label), &step, &loc, gs.data(), sz(gs),
                                   none.data(), 4, c[0].data(), sz(c[0]), c[1].data(), sz(c[1]), c[2].data(),
                                   sz(c[2]), c[3].data(), sz(c[3]));
  } else if (kind == 3 || kind == 4) {
    static constexpr std::string_view vzz = "V_zz=0";
    // Kind 3 takes three or six names. Kind 4 with four names uses them as they are; with three,
    // "V_zz=0" is put in third place and the shear name moves to fourth. result_values moves the
    // numbers in the same way, so the two must be changed together.
    std::array<std::string_view, 6> c;
    if (kind == 3) c = {comp(0), comp(1), comp(2), ncomp == 6 ? comp(3) : none, ncomp == 6 ? comp(4) : none,
                        ncomp == 6 ? comp(5) : none};
    else if (ncomp == 4) c = {comp(0), comp(1), comp(2), comp(3), none, none};
    else c = {comp(0), comp(1), vzz, comp(2), none, none};
    code = pfw_begin_matrix_result(rn.data(), sz(rn), label.data(), sz(label), &step, &loc, gs.data(), sz(gs),
                                   none.data(), 4, c[0].data(), sz(c[0]), c[1].data(), sz(c[1]), c[2].data(),
                                   sz(c[2]), c[3].data(), sz(c[3]), c[4].data(), sz(c[4]), c[5].data(), sz(c[5]));
  } else {
    // For an unknown kind no block is opened and no error is raised.
    return;
  }
  pfw_check(m, code, false, "writing");
}

bool writes_nodal_results(const Morvtojux& m) {
  return m.post.tool_in_force == TOOL_B || m.post.tool_in_force == TOOL_G;
}

// Headers, values and block ends all branch on the same tool_in_force, so it must not change
// between a header and its result_end.
void result_header(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps,
                   int ncomp, std::string_view gauss_set, std::string_view range) {
  const POST_MODEL& d = m.model;
  if (m.post.tool_in_force == TOOL_G) CAB_JUX(m, kind, location, name, comps, ncomp, d.LSTEP, d.VSTEP, gauss_set, range);
  else CAB_JUX_BIN(m, kind, location, name, comps, ncomp, d.LSTEP, d.VSTEP, gauss_set, range);
}

// v6 must point to six values in the library's order xx, yy, zz, xy, yz, xz; missing ones have to
// be filled with zeros by the caller.
void lib_matrix(Morvtojux& m, int id, const double* v6) {
  const int32_t i = id;
  pfw_check(m, pfw_write_matrix(&i, &v6[0], &v6[1], &v6[2], &v6[3], &v6[4], &v6[5]), false, "writing");
}

void result_values(Morvtojux& m, int kind, int id, bool first, const double* v, int n, std::string_view edit) {
  if (m.post.tool_in_force == TOOL_G) {
    // The edit is repeated n times: n = 3 with "E15.5" gives "I8, 1(3E15.5)" for the first point
    // of an element and "3E15.5" for the following ones, which carry no id.
    const std::string repeat = std::to_string(n) + std::string(edit);
    const std::span<const double> values(v, static_cast<std::size_t>(n));
    if (first) veldran::write_edit(*m.post.ascii_res, "I8, 1(" + repeat + ")", id, values);
    else veldran::write_edit(*m.post.ascii_res, repeat, values);
    return;
  }
  // Missing components go to the library as 0 and those beyond six are dropped. For kind 4 the
  // values 10, 20, 5 become 10, 20, 0, 5, 0, 0 after the swap below.
  double p[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < n && k < 6; ++k) p[k] = v[k];
  // A plane matrix of three components is announced as xx, yy, "V_zz=0", xy: its xy goes to
  // the xy place of the library's matrix line (xx, yy, zz, xy, yz, xz), zz stays 0.
  if (kind == 4 && n == 3) std::swap(p[2], p[3]);
  if (kind == 1) lib_scalar(m, id, p[0]);
  else if (kind == 2) lib_vector(m, id, p[0], p[1], p[2]);
  else lib_matrix(m, id, p);
}

// The count n matters only to the text form. The library form looks at the vector flag instead and
// writes either x alone or all three values, so unused components must be passed as 0.
void result_line(Morvtojux& m, int id, bool vector, int n, double x, double y, double z) {
  if (m.post.tool_in_force == TOOL_G) {
    const double v[3] = {x, y, z};
    veldran::write_edit(*m.post.ascii_res, "I8, 3E13.5", id, std::span<const double>(v, static_cast<std::size_t>(n)));
  } else if (vector) {
    lib_vector(m, id, x, y, z);
  } else {
    lib_scalar(m, id, x);
  }
}

// The text form shows the id only on point 1, and later lines belong to the last id written.
// Callers must therefore send the points of one element together, starting with 1; nodal callers
// pass 1 for each node.
void result_point(Morvtojux& m, int id, int point, double v) {
  if (m.post.tool_in_force != TOOL_G) lib_scalar(m, id, v);
  else if (point == 1) veldran::write_edit(*m.post.ascii_res, "I8, 1(E15.5)", id, v);
  else veldran::write_edit(*m.post.ascii_res, "E15.5", v);
}

void result_point3(Morvtojux& m, int id, int point, const double* v) {
  if (m.post.tool_in_force != TOOL_G) lib_vector(m, id, v[0], v[1], v[2]);
  else if (point == 1) veldran::write_edit(*m.post.ascii_res, "I8, 1(3E15.5)", id, std::span<const double>(v, 3));
  else veldran::write_edit(*m.post.ascii_res, "3E15.5", std::span<const double>(v, 3));
}

void result_end(Morvtojux& m) {
  if (m.post.tool_in_force == TOOL_G) ascii_end_values(m);
  else lib_end_result(m);
}

// Gauss-point results of the keys of SEC with code 2 or more, set by set, in key order;
// slot s of a key is its place among those keys.
void write_gauss_scalars(Morvtojux& m, int group, const CONFIG_SECTION& sec, std::initializer_list<const char*> keys) {
  for (const POST_SET& s : m.sets.groups[static_cast<std::size_t>(group)].sets) {
    // The header refers to the Gauss-point set by this name, so each element set needs a block of
    // its own.
    const std::string gp = "GP" + std::string(veldran::trim_right(s.SNAME));
    int slot = 0;
    for (const char* key : keys) {
      const CONFIG_KEY& k = sec.key(key);
      if (k.value < 2) continue;
      // The slot advances only for keys that have Gauss results: with codes 2, 1, 3 the first key
      // reads slot 1, the second is skipped and the third reads slot 2.
      ++slot;
      const int let = k.names.NLET - 1;  // the G names are the last of the table
      result_header(m, 1, 2, k.names.result(let), &k.names.comp(1, let), 1, gp);
      for (int e = 1; e <= s.NELEM; ++e)
        for (int g = 1; g <= s.NGAUS; ++g) result_point(m, e, g, s.STRSG(slot, g, e));
      result_end(m);
    }
  }
}

// The order of the keys is the order of the values in STRSG; changing it would put values under
// the wrong names.
void PRJUB01(Morvtojux& m) { write_gauss_scalars(m, 1, m.config.SPOT, {"FORCE", "SHEAR", "EQPST"}); }

void PRJUB02(Morvtojux& m) {
  write_gauss_scalars(m, 2, m.config.TRUSS, {"FORCE", "STRES", "EQPST"});
  const GROUP_STORE& g = m.sets.groups[2];
  // Without nodal values in the group only the Gauss-point results above are written.
  if (g.NNC < 1) return;
  const POST_MODEL& d = m.model;
  int row = 0;
  for (const char* key : {"FORCE", "STRES", "EQPST"}) {
    const CONFIG_KEY& k = m.config.TRUSS.key(key);
    // An odd code asks for nodal values and a code of 2 or more for Gauss values, so 1 means
    // nodes, 2 Gauss points and 3 both. The row counts only the odd codes, independently of the
    // Gauss slot.
    if (k.value % 2 != 1) continue;
    ++row;
    result_header(m, 1, 1, k.names.result(0), &k.names.comp(1, 0), 1);
    for (int n = 1; n <= d.NPOIN; ++n) {
      // NODMAP leads from the model node to the group's own column in VNODE; 0 means the node has
      // none and gets no line.
      const int j = g.NODMAP(n, 1);
      if (j != 0) result_point(m, d.LABEL[static_cast<std::size_t>(n - 1)], 1, g.VNODE(row, j));
    }
    result_end(m);
  }
}

// Groups without elements in use are passed over, so they leave no empty blocks. The order of the
// calls is the order of the blocks in the file, and PRJUDB is called last in every step.
void JUXRESBIN(Morvtojux& m, int itype) {
  const SET_STORE& st = m.sets;
  if (!st.groups[1].sets.empty()) PRJUB01(m);
  if (st.groups[2].NUSED > 0) PRJUB02(m);
  if (st.groups[3].NUSED > 0) PRJUB03(m);
  if (st.groups[5].NUSED > 0) PRJUB05(m);
  if (st.groups[6].NUSED > 0) PRJUB06(m);
  if (st.groups[8].NUSED > 0) PRJUB08(m);
  if (st.groups[9].NUSED > 0) PRJUB09(m, itype);
  if (st.groups[12].NUSED > 0) PRJUB12(m);
  if (st.groups[16].NUSED > 0) PRJUB16(m);
  PRJUDB(m);
}

}  // namespace morvtojux
