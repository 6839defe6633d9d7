// The 2D post-processor mesh: all nodes as a mesh without elements, then a mesh per kind.
#include "plane2d/post_mesh_v2d.hpp"

#include <cstdlib>
#include <ostream>
#include <span>

#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/point_sets_v2d.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// An element kind of the mesh file: its name, element word, node count and the positions of
// its nodes in the order the post-processor takes them.
struct MeshKind {
  const char* name;
  const char* word;
  int nodes;
  int order[9];
};

constexpr MeshKind kSolidKinds[] = {
    {"\"TRI3\"", "Triangle", 3, {1, 2, 3}},
    {"\"TRI6\"", "Triangle", 6, {1, 2, 3, 4, 5, 6}},
    {"\"CUA4\"", "Quadrilateral", 4, {1, 2, 3, 4}},
    {"\"CUA8\"", "Quadrilateral", 8, {1, 3, 5, 7, 2, 4, 6, 8}},
    {"\"CUA9\"", "Quadrilateral", 9, {1, 3, 5, 7, 2, 4, 6, 8, 9}},
};
constexpr MeshKind kBeamKinds[] = {
    {"\"VIG2\"", "Linear", 2, {1, 2}},
    {"\"VIG3\"", "Linear", 3, {1, 3, 2}},
};

void write_kind(Kesp& k, std::ostream& msh, const MeshKind& kind) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  veldran::write_list(msh, "MESH ", kind.name, " dimension ", 2, " Elemtype ", kind.word, " Nnode ", kind.nodes);
  veldran::write_list(msh, "Coordinates");
  veldran::write_list(msh, "End Coordinates");
  veldran::write_list(msh, "Elements");
  int line[11];
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    base5o_v2d_(k, e.IELEM);
    if (e.NNODE != kind.nodes) continue;
    line[0] = e.IELEM;
    for (int a = 0; a < kind.nodes; ++a) line[a + 1] = m.LPNINV(std::abs(m.LNODS(kind.order[a])));
    line[kind.nodes + 1] = m.MATNO(1);
    veldran::write_edit(msh, "11I5", std::span<const int>(line, static_cast<std::size_t>(kind.nodes) + 2));
  }
  veldran::write_list(msh, "End elements");
}

}  // namespace

void geopost_v2d_(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  k.units.at(3).truncate(0);
  k.units.at(4).truncate(0);
  std::ostream& msh = k.units.at(3).out();
  veldran::write_edit(msh, "'MESH', 1X, 'TRIA3', 1X, 'dimension', 1X, I, 1X, 'Elemtype', 1X, 'Triangle', 1X, 'Nnode', 1X, I",
                      2, 3);
  veldran::write_list(msh, "Coordinates");
  // F12.6, widened so that a blank always parts a coordinate from the field before it.
  for (int n = 1; n <= e.NPOIN; ++n) {
    const double x = m.COORD(n, 1), y = m.COORD(n, 2);
    veldran::write_edit(msh, "I5, " + veldran::spaced_f(12, 6, x) + ", " + veldran::spaced_f(12, 6, y), n, x, y);
  }
  veldran::write_list(msh, "End Coordinates");
  veldran::write_list(msh, "Elements");
  veldran::write_list(msh, "End elements");
  const bool beams = veldran::trim_right(e.TYPEP) == "VIGAS2D";
  for (const MeshKind& kind : beams ? std::span<const MeshKind>(kBeamKinds) : std::span<const MeshKind>(kSolidKinds)) {
    write_kind(k, msh, kind);
  }
  geomesh_(k, 2);
}

}  // namespace kesp
