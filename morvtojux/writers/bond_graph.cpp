// Bond-graph files: the bonds of a step read from ".f16", a mesh of one line per bond and
// one force per bond.
#include "writers/bond_graph.hpp"

#include <fstream>

#include "driver/converter.hpp"
#include "driver/morvtojux.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace morvtojux {

// The accessors of the list share END_LS as their guard: past the last bond they return -1 and
// leave the output arguments as they were. A loop of GET_NODES or GET_F followed by LS_NEXT
// therefore ends by itself; with three bonds current runs 0, 1, 2, 3 and the read at 3 gives -1.
int BONDS_DB::GET_NODES(int& n1, int& n2) const {
  if (END_LS()) return -1;
  n1 = bonds[current].n1;
  n2 = bonds[current].n2;
  return 0;
}

int BONDS_DB::GET_F(double& f1, double& f2) const {
  if (END_LS()) return -1;
  f1 = bonds[current].f1;
  f2 = bonds[current].f2;
  return 0;
}

// The cursor may step onto bonds.size(), the end state, and stays there on further calls.
int BONDS_DB::LS_NEXT() {
  if (END_LS()) return -1;
  ++current;
  return 0;
}

// Later bonds move down one place while current keeps its value, so the cursor then names the
// successor, or the end after deleting the last bond. A loop that deletes must not also call
// LS_NEXT for that bond, or it skips one.
int BONDS_DB::DELETE_ELEM() {
  if (END_LS()) return -1;
  bonds.erase(bonds.begin() + static_cast<std::ptrdiff_t>(current));
  return 0;
}

std::string bond_graph_name(const std::string& stem, int index, bool mesh) {
  return std::string(veldran::trim_right(stem)) + "_bg" + CH(index) + (mesh ? "_f.msh" : "_f.res");
}

void BGRAPH(Morvtojux& m, const std::string& name, int index) {
  const POST_MODEL& d = m.model;
  veldran::RecordReader& r = m.f16;
  BONDS_DB list;
  list.LS_INI();
  for (;;) {
    require_record(m, r, "bond record");
    require_size(m, r, 24, "bond record");
    const int n1 = r.get_int(), n2 = r.get_int();
    const double f[2] = {r.get_real(), r.get_real()};
    const double f1 = f[0], f2 = f[1];
    // The closing record must still have the full 24 bytes, but its forces and second node are not
    // checked because this test comes first.
    if (n1 == 0) break;
    check_finite(m, r, f, 2, [n1, n2] {
      return "the force of the bond between nodes " + std::to_string(n1) + " and " + std::to_string(n2);
    });
    // Both numbers later serve as 1-based subscripts into LABEL, so they must be in range before
    // the bond is stored.
    if (n1 < 1 || n1 > d.NPOIN || n2 < 1 || n2 > d.NPOIN)
      stop_at(m, r, "bond between nodes " + std::to_string(n1) + " and " + std::to_string(n2) + " outside 1.." +
                        std::to_string(d.NPOIN));
    list.ADD_AT_END(n1, n2, f1, f2);
  }
  const std::string mesh_name = bond_graph_name(name, index, true), res_name = bond_graph_name(name, index, false);
  std::ofstream out(mesh_name, std::ios::binary | std::ios::trunc);
  if (!out) stop_run(m, "ERROR: the bond-graph file '" + mesh_name + "' cannot be opened");
  veldran::write_edit(out, "'MESH    dimension =', I2, ' ElemType ', A13, ' Nnode = ', I2, /, 'Coordinates'", d.NDIME,
                      veldran::pad_text("Linear", 13), 2);
  for (int n = 1; n <= d.NPOIN; ++n)
    veldran::write_edit(out, "I8, 3E18.10", d.LABEL[static_cast<std::size_t>(n - 1)],
                        std::span<const double>(d.COORC.col(n), static_cast<std::size_t>(d.NDIME)));
  out << "End coordinates\nElements\n";
  list.LS_HEAD();
  int k = 0, n1 = 0, n2 = 0;
  // A step without bonds still gives both files, with no element and no force lines.
  while (list.GET_NODES(n1, n2) == 0) {
    veldran::write_edit(out, "15I8", ++k, d.LABEL[static_cast<std::size_t>(n1 - 1)],
                        d.LABEL[static_cast<std::size_t>(n2 - 1)], 1);
    list.LS_NEXT();
  }
  out << "End Elements\n";
  // Closing flushes the buffered text, so the stream is tested after it; a write that fails only
  // at the flush would otherwise go unnoticed.
  out.close();
  if (!out) stop_run(m, "ERROR: writing the bond-graph file '" + mesh_name + "' failed");
  std::ofstream res(res_name, std::ios::binary | std::ios::trunc);
  if (!res) stop_run(m, "ERROR: the bond-graph file '" + res_name + "' cannot be opened");
  res << "GaussPoints \"Chain\" ElemType Linear\n  Number of Gauss Points: 1\n  Nodes not Included \n"
         "  Natural Coordinates: Internal\nEnd Gausspoints\n";
  veldran::write_edit(res, "'TRUSS_FORCES    1 ', E12.4, '   1   2   1 \"Chain\"', /, 'FORCE        '", d.VSTEP);
  // The mesh loop left the cursor at the end. Rewinding it and restarting k gives each force the
  // number of its line element in the mesh file.
  list.LS_HEAD();
  k = 0;
  double f1 = 0.0, f2 = 0.0;
  while (list.GET_F(f1, f2) == 0) {
    veldran::write_edit(res, "I8, E18.10", ++k, f1);
    list.LS_NEXT();
  }
  res.close();
  if (!res) stop_run(m, "ERROR: writing the bond-graph file '" + res_name + "' failed");
  list.DALLOC_LIST();
}

}  // namespace morvtojux
