// The 2D point-set table and the head of the 2D results file.
#include "plane2d/point_sets_v2d.hpp"

#include <ostream>

#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// One point set: its table entry (family, node class, point class), its name, the element
// word and the mesh of its kind, and its number of points. In the order of the head.
struct PointSet {
  // Indices into INGRAF, and classes, not counts: {2, 4, 5} is the six-node triangle with six
  // points.
  int family, nodes, points;
  // The name and the mesh carry their own double quotes, which makes six characters and fills the
  // A6 fields of the head.
  const char* name;
  const char* word;
  const char* mesh;
  // The real number of points, printed with I1 and so limited to one digit; point class 7 has
  // count 9.
  int count;
};

// A node class has meaning only within its family: class 2 is a three-node line in family 1 and a
// three-node triangle in family 2. The triangle and quadrilateral names recur in kPlaneSets of
// post_files_v2d.cpp and must stay equal, since the result blocks refer to their point set by
// name.
constexpr PointSet kPointSets[] = {
    {2, 2, 1, "\"G1T3\"", "Triangle", "\"TRI3\"", 1},      {2, 2, 3, "\"G3T3\"", "Triangle", "\"TRI3\"", 3},
    {2, 2, 5, "\"G6T3\"", "Triangle", "\"TRI3\"", 6},      {2, 4, 1, "\"G1T6\"", "Triangle", "\"TRI6\"", 1},
    {2, 4, 3, "\"G3T6\"", "Triangle", "\"TRI6\"", 3},      {2, 4, 5, "\"G6T6\"", "Triangle", "\"TRI6\"", 6},
    {3, 3, 1, "\"G1C4\"", "Quadrilateral", "\"CUA4\"", 1}, {3, 3, 4, "\"G4C4\"", "Quadrilateral", "\"CUA4\"", 4},
    {3, 3, 6, "\"G8C4\"", "Quadrilateral", "\"CUA4\"", 8}, {3, 3, 7, "\"G9C4\"", "Quadrilateral", "\"CUA4\"", 9},
    {3, 5, 1, "\"G1C8\"", "Quadrilateral", "\"CUA8\"", 1}, {3, 5, 4, "\"G4C8\"", "Quadrilateral", "\"CUA8\"", 4},
    {3, 5, 6, "\"G8C8\"", "Quadrilateral", "\"CUA8\"", 8}, {3, 5, 7, "\"G9C8\"", "Quadrilateral", "\"CUA8\"", 9},
    {3, 6, 1, "\"G1C9\"", "Quadrilateral", "\"CUA9\"", 1}, {3, 6, 4, "\"G4C9\"", "Quadrilateral", "\"CUA9\"", 4},
    {3, 6, 6, "\"G8C9\"", "Quadrilateral", "\"CUA9\"", 8}, {3, 6, 7, "\"G9C9\"", "Quadrilateral", "\"CUA9\"", 9},
    {1, 1, 1, "\"G1B2\"", "Linear", "\"VIG2\"", 1},        {1, 1, 2, "\"G2B2\"", "Linear", "\"VIG2\"", 2},
    {1, 2, 1, "\"G1B3\"", "Linear", "\"VIG3\"", 1},        {1, 2, 2, "\"G2B3\"", "Linear", "\"VIG3\"", 2},
};

// The point class of p points among the classes 1, 2, 3, 4, 6, 8, 9 (0: none).
int point_class(int p) {
  switch (p) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 4;
    case 6: return 5;
    case 8: return 6;
    case 9: return 7;
    default: return 0;
  }
}

// Elements of the same kind set the same entry to 1 again, so the table records presence, not
// numbers.
void register_element(Kesp& k) {
  const ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int p = e.NGAUX * e.NGAUY;
  const int pc = point_class(p);
  // Family 0 marks a combination without a point set; such an element leaves the table as it is.
  int family = 0, nodes = 0;
  // Lines are told apart by TYPEP first, because a three-node line with one point would also pass
  // the triangle test below.
  if (veldran::trim_right(e.TYPEP) == "VIGAS2D") {
    if ((e.NNODE == 2 || e.NNODE == 3) && (p == 1 || p == 2)) {
      family = 1;
      nodes = e.NNODE == 2 ? 1 : 2;
    }
  } else if ((e.NNODE == 3 || e.NNODE == 6) && (p == 1 || p == 3 || p == 6)) {
    family = 2;
    nodes = e.NNODE == 3 ? 2 : 4;
  } else if ((e.NNODE == 4 || e.NNODE == 8 || e.NNODE == 9) && (p == 1 || p == 4 || p == 8 || p == 9)) {
    family = 3;
    // Eight nodes with 2 x 2 points give entry (3, 5, 4), the set "G4C8".
    nodes = e.NNODE == 4 ? 3 : e.NNODE == 8 ? 5 : 6;
  }
  // The point counts accepted above all have a class, so pc is not 0 once a family is set.
  if (family != 0) m.INGRAF(family, nodes, pc) = 1;
}

// Reads INGRAF without testing that it exists, so mode 1 must have run for element 1 before.
void write_results_head(Kesp& k) {
  const MATRICES& m = k.mat;
  std::ostream& out = k.units.at(4).out();
  veldran::write_list(out, "Jux Post Results File 1.0");
  veldran::write_list(out);
  for (const PointSet& s : kPointSets) {
    if (m.INGRAF(s.family, s.nodes, s.points) != 1) continue;
    veldran::write_edit(out,
                        "/, 'GaussPoints', 1X, A6, 1X, 'Elemtype', 1X, A, 1X, A6, /, "
                        "'Number of Gauss Points:', 1X, I1, /, 'Natural Coordinates: Internal', /, "
                        "'End GaussPoints', /",
                        s.name, s.word, s.mesh, s.count);
  }
}

}  // namespace

void geomesh_(Kesp& k, int mode) {
  if (mode == 1) {
    // The table is created only for element 1, ahead of its registration, so that element has to
    // come first.
    if (k.ent.IELEM == 1) allocate_or_stop(k, k.mat.INGRAF, "INGRAF", {3, 6, 7}, 0);
    register_element(k);
  } else if (mode == 2) {
    write_results_head(k);
  }
}

}  // namespace kesp
