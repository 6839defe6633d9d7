/*
 * Reads a triangle mesh into the kernel's tables and gives each triangle a unit normal. A first
 * pass collects the line indexes of the node and element blocks, which fix the table sizes; a
 * second reads the values from those lines. Nodes must be stored before elements, since corner
 * labels become table positions through the map filled with the nodes.
 */
#include <cmath>
#include <ostream>

#include "kernel.hpp"
#include "reading.hpp"
#include "free_values.hpp"
#include "veldran/edit_format.hpp"

namespace quillon {

// Squares without scaling, so a component above about 1.3e154 gives infinity.
double GETNORM(double X, double Y, double Z) { return std::sqrt(Y * Y + X * X + Z * Z); }

std::int32_t GET_NODAL_ARRAY_POS(const KERNEL& k, std::int32_t label) {
  const auto it = k.node_positions.find(label);
  return it == k.node_positions.end() ? -1 : it->second;
}

std::int32_t GET_ELEMENT_ARRAY_POS(const KERNEL& k, std::int32_t label) {
  const auto it = k.element_positions.find(label);
  return it == k.element_positions.end() ? -1 : it->second;
}

namespace {

constexpr std::string_view kHeader = "MESH    dimension 3 ElemType Triangle  Nnode 3";

// The format message, then the reason on the console's last line.
[[noreturn]] void wrong_format(Quillon& q) {
  q.out << "\n\n>>>> Error in the file format: please check your mesh file and try again\n"
           " Bye !\n\n\n";
  input_error(q, q.mesh, 0, "the first line is not \"" + std::string(kHeader) + "\"");
}

}  // namespace

void READJUXMESH(Quillon& q) {
  KERNEL& k = q.kernel;
  LineCursor in(q, q.mesh);
  const std::string* header = in.next_line();
  // Only the start of the line has to match, blanks included; text after "Nnode 3" is accepted.
  if (header == nullptr || header->compare(0, kHeader.size(), kHeader) != 0 ||
      header->size() < kHeader.size()) {
    wrong_format(q);
  }

  // First pass: find the node and element lines.
  in.skip_line();
  const std::vector<std::size_t> node_lines = in.integer_led_lines(false, "node label");
  veldran::write_edit(q.out, "'Total number of nodes:', I5", node_lines.size());
  in.skip_line();
  in.skip_line();
  const std::vector<std::size_t> element_lines = in.integer_led_lines(false, "element label");
  veldran::write_edit(q.out, "'Total number of elements: ', I5", element_lines.size());

  k.NODE_COUNT = static_cast<int>(node_lines.size());
  k.ELEMENT_COUNT = static_cast<int>(element_lines.size());
  k.NODAL_COORDS.assign(k.NODE_COUNT, Vec3{});
  k.NODAL_LABELS.assign(k.NODE_COUNT, 0);
  k.ELEMENT_NODES.assign(k.ELEMENT_COUNT, {});
  k.ELEMENT_LABELS.assign(k.ELEMENT_COUNT, 0);
  k.ELEMENT_NORMALS.assign(k.ELEMENT_COUNT, Vec3{});
  k.ELEMENT_DIRS.assign(k.ELEMENT_COUNT, {});
  k.node_positions.clear();
  k.element_positions.clear();
  k.node_positions.reserve(node_lines.size());
  k.element_positions.reserve(element_lines.size());

  // Second pass: the values.
  for (int p = 0; p < k.NODE_COUNT; ++p) {
    LineValues v(q, q.mesh, node_lines[p], 4);
    k.NODAL_LABELS[p] = v.integer(0, "node label");
    for (int i = 0; i < 3; ++i) k.NODAL_COORDS[p][i] = v.real(1 + i, "coordinate");
    // emplace leaves an existing entry alone, so a label that comes twice keeps its first
    // position.
    k.node_positions.emplace(k.NODAL_LABELS[p], p);
  }
  for (int p = 0; p < k.ELEMENT_COUNT; ++p) {
    LineValues v(q, q.mesh, element_lines[p], 5);
    k.ELEMENT_LABELS[p] = v.integer(0, "element label");
    k.element_positions.emplace(k.ELEMENT_LABELS[p], p);
    for (int i = 0; i < 3; ++i) {
      const std::int32_t label = v.integer(1 + i, "node label");
      const std::int32_t pos = GET_NODAL_ARRAY_POS(k, label);
      if (pos < 0) {
        input_error(q, q.mesh, element_lines[p],
                    "element " + std::to_string(k.ELEMENT_LABELS[p]) + " names node " +
                        std::to_string(label) + ", which is not in the node block");
      }
      // Holds the position, not the label: with node labels 10, 20, 30 in file order, corner 30 is
      // stored as 2.
      k.ELEMENT_NODES[p][i] = pos;
    }
    k.ELEMENT_NODES[p][3] = v.integer(4, "material number");
  }

  // Unit normals by the right-hand rule over the node order.
  for (int e = 0; e < k.ELEMENT_COUNT; ++e) {
    const Vec3& P1 = k.NODAL_COORDS[k.ELEMENT_NODES[e][0]];
    const Vec3& P2 = k.NODAL_COORDS[k.ELEMENT_NODES[e][1]];
    const Vec3& P3 = k.NODAL_COORDS[k.ELEMENT_NODES[e][2]];
    const Vec3 U{P2[0] - P1[0], P2[1] - P1[1], P2[2] - P1[2]};
    const Vec3 V{P3[0] - P1[0], P3[1] - P1[1], P3[2] - P1[2]};
    // The cross product's length is twice the area. Corners (0,0,0), (2,0,0), (0,3,0) give N =
    // (0,0,6) and the normal (0,0,1).
    const Vec3 N{U[1] * V[2] - U[2] * V[1], U[2] * V[0] - U[0] * V[2],
                 U[0] * V[1] - U[1] * V[0]};
    const double length = GETNORM(N[0], N[1], N[2]);
    // Overflow is tested first to get its own message; a NaN length would otherwise be reported as
    // a missing area.
    if (!std::isfinite(length)) {
      input_error(q, q.mesh, element_lines[e],
                  "element " + std::to_string(k.ELEMENT_LABELS[e]) +
                      " has no normal: its coordinates are too large for its area");
    }
    // A triangle without area has no plane to carry a direction in.
    if (!(length > 1e-12 * GETNORM(U[0], U[1], U[2]) * GETNORM(V[0], V[1], V[2]))) {
      // The limit scales with both edge lengths, so it bounds the sine of the angle at P1 and does
      // not depend on the mesh's units. An edge of length zero makes both sides 0 and also ends
      // here.
      input_error(q, q.mesh, element_lines[e],
                  "element " + std::to_string(k.ELEMENT_LABELS[e]) + " has no area");
    }
    const double inv = 1.0 / length;
    k.ELEMENT_NORMALS[e] = {N[0] * inv, N[1] * inv, N[2] * inv};
  }
}

}  // namespace quillon
