// The load cases of the 3D solid family: point loads, self-weight and face loads as the 3D model gives them.
#include "solid3d/load_case.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "constitutive/property_table.hpp"
#include "elements/dynamic_data.hpp"
#include "elements/load_case.hpp"
#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "numerics/kernels.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Reads one load case and turns its loads into nodal forces of each element. loadps3d_ reads the
// control flags, clears RLOAD, and then lets point loads, self-weight and face loads be read in
// that order, which is the order of their records in the problem file. Self-weight and face loads
// add into RLOAD of the element held in the shared arrays, so an element is brought in before the
// work and put back with base5i_v3d_ after it. The closing title, the dynamic data and a listing
// of the element totals end the case.
const char* const kAnswer[2] = {"NO ", "YES"};
const char* const kCaseType[2] = {"STATIC    ", "DYNAMIC   "};

// Point loads as the 3D model echoes them.
void read_point_loads(Kesp& k) {
  const PointLoadDialect solid{
      "/, /, 10X, 'ECHO OF NODAL POINT LOADS :', /, 10X, 25('='), /, /, 10X, 'NODE', 10X, "
      "'X-DIR', 10X, 'Y-DIR', 10X, 'Z-DIR', /",
      "8X, I5, 3(4X, E12.6)", true};
  read_point_loads(k, solid);
}

// Self-weight of the elements of the phases listed, integrated over each element's points.
void read_self_weight(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SolidElementWork& w = k.solid;
  double fi = 0.0, theta = 0.0, hi = 0.0, gravy = 0.0;
  read_free(k, case_text(k, "FI THETA HI GRAVY"), fi, theta, hi, gravy);
  const std::vector<int> phases = read_phase_list(k, case_text(k, "the phases that carry self-weight"));
  // The flags are indexed by phase number, with slot 0 left over, so a phase listed twice is still
  // loaded once.
  std::vector<char> loaded(static_cast<std::size_t>(e.NFASE) + 1, 0);
  for (int p : phases) loaded[static_cast<std::size_t>(p)] = 1;
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "* ---- FI ---- THETA ---- HI ----- GRAVY ---- *");
  veldran::write_edit(out, "4F10.3", fi, theta, hi, gravy);
  // The repeat count is built into the format: three phases give ", 3(2X, I4)". An empty list
  // leaves the group out, as a count of zero would be no valid format.
  const std::string listed = phases.empty() ? "" : ", " + std::to_string(phases.size()) + "(2X, I4)";
  veldran::write_edit(out, "2X, 'Fases Cargadas: '" + listed, phases);
  const double to_radians = 3.141592653589793 * 0.005555555555555556;
  const double f = fi * to_radians, t = theta * to_radians;
  // This is a unit vector for any pair of angles. THETA = 0 gives (0, 0, 1) whatever FI is; FI = 0
  // with THETA = 90 gives (0, -1, 0).
  const double direction[3] = {std::sin(f) * std::sin(t), -std::cos(f) * std::sin(t), std::cos(t)};
  for (int el = 1; el <= e.NELEM; ++el) {
    const int phase = m.FELEM(el);
    // The range test comes first because the phase then indexes the flags; an element with a phase
    // outside 1..NFASE carries no self-weight.
    if (phase < 1 || phase > e.NFASE || loaded[static_cast<std::size_t>(phase)] == 0) continue;
    load_solid_element_v3d(k, el);
    // A composite without layers gets density zero without asking for a mixture, so it ends in the
    // same stop as a null density; the last argument of the stop tells the two apart.
    const double rho = m.NULAY(e.LPROP) < 1 ? 0.0 : mixed_property_v3d(k, e.LPROP, props::kDensity);
    if (rho == 0.0) stop_on_null_density(k, "MATERIAL COMPUESTO", e.LPROP, el, m.NULAY(e.LPROP) < 1);
    if (m.ACTIV(e.EFASE) != 1) stop_with_console_line(k, " ERROR: FASE NO ACTIVA CON PESO ", false);
    double gcom[3];
    // The force per unit volume points against the direction vector: density 2, GRAVY 10 and THETA
    // 0 give (0, 0, -20).
    for (int i = 0; i < 3; ++i) gcom[i] = -rho * gravy * direction[i];
    e.KGASP = 0;
    for (int igx = 1; igx <= e.NGAUX; ++igx) {
      for (int igy = 1; igy <= e.NGAUY; ++igy) {
        for (int igz = 1; igz <= e.NGAUZ; ++igz) {
          ++e.KGASP;
          double px = 0.0, py = 0.0, pz = 0.0;
          solid_point_position(k, igx, igy, igz, px, py, pz);
          // The second coordinate is passed first, as in masmatv3d_ and resi2d_v3d_. The three
          // integrations must keep the same order to see the same shape functions at a point.
          sfr3d_(k, py, px, pz);
          double djacb = 0.0;
          jacob3d_(k, w.XJACM, djacb, w.GPCOD);
          const double dv = djacb * solid_point_weight(k, igx, igy, igz);
          for (int a = 1; a <= e.NNODE; ++a) {
            for (int i = 1; i <= e.NDOFN && i <= 3; ++i) {
              // Rows run node by node: with NDOFN 3, direction 2 of node 3 is row 8. The sum keeps
              // the loads already there, and the limit of 3 on i guards gcom when a node has more
              // dofs.
              m.RLOAD((a - 1) * e.NDOFN + i, 1) += gcom[i - 1] * m.SHAPEN(a) * dv;
            }
          }
        }
      }
    }
    base5i_v3d_(k, el);
  }
}

// Face loads: per face its element, its nodes (3 of a tetrahedron, 4 of a hexahedron, found in
// the element's node list) and the traction at each of them.
void read_face_loads(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  read_free(k, case_text(k, "the number of loaded faces (NEDGE)"), e.NEDGE);
  veldran::write_edit(out, "'0', 5X, 'NO. DE LADOS CARGAD =', I5", e.NEDGE);
  veldran::write_edit(out, "'0', 5X, 'LISTA DE LADOS CARGADOS Y CARGAS APLIC'");
  int face_nodes[4] = {};
  int slots[4] = {};
  double xyz[12] = {}, traction[12] = {}, force[12] = {};
  std::vector<double> values;
  for (int side = 1; side <= e.NEDGE; ++side) {
    int el = 0;
    read_free(k, case_text(k, "the element of a loaded face"), el);
    check_load_value(k, "FACE ELEMENT", el, 1, e.NELEM);
    base5o_v3d_(k, el);
    e.NCODE = e.NNODE;
    // Only a 4-node tetrahedron (3 face nodes) and an 8-node hexahedron (4) take face loads; a
    // count of 0 marks the others and stops the run below.
    const int count = e.NTYPE == 6 && e.NNODE == 4 ? 3 : e.NTYPE == 6 && e.NNODE == 8 ? 4 : 0;
    if (count == 0) {
      stop_load_record(k, "NO FACE LOADS ON ELEMENT " + std::to_string(el) + " OF " + std::to_string(e.NNODE) +
                              " NODES");
    }
    std::span<int> nodes(face_nodes, static_cast<std::size_t>(count));
    read_free(k, case_text(k, "the nodes of a loaded face"), nodes);
    veldran::write_edit(out, "I10, 5X, " + std::to_string(count) + "I5", el, nodes);
    for (int a = 0; a < count; ++a) {
      const int node = face_nodes[a];
      // The slot is the node's place in the element's own list. It is kept because the forces are
      // later added by slot, not by global node number; 0 means the node is not in the element.
      slots[a] = face_node_slot(k, node);
      if (slots[a] == 0) stop_face_node(k, node, el);
      for (int i = 0; i < 3; ++i) xyz[3 * a + i] = m.COORD(node, i + 1);
    }
    // Resized for each face, since tetrahedra and hexahedra may follow one another: 9 values for a
    // triangle and 12 for a quadrilateral with NDOFN 3.
    values.assign(static_cast<std::size_t>(count * e.NDOFN), 0.0);
    read_free(k, case_text(k, "the tractions at the nodes of a loaded face"), values);
    veldran::write_edit(out, "9F10.3", values);
    for (int a = 0; a < count; ++a) {
      for (int i = 0; i < 3; ++i) {
        // Repacks the values to three components per node, the layout of xyz and force; a
        // direction the element has no dof for gets zero.
        traction[3 * a + i] = i < e.NDOFN ? values[static_cast<std::size_t>(a * e.NDOFN + i)] : 0.0;
      }
    }
    face_nodal_forces(count, xyz, traction, force);
    for (int a = 0; a < count; ++a) {
      // Face node a goes to its slot in the element: slot 5 with NDOFN 3 fills rows 13 to 15.
      for (int i = 1; i <= e.NDOFN && i <= 3; ++i) m.RLOAD((slots[a] - 1) * e.NDOFN + i, 1) += force[3 * a + i - 1];
    }
    base5i_v3d_(k, el);
  }
}

}  // namespace

void loadps3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, /, 10X, '        ECHO OF THERMAL LOADS DATA FOLLOWS :', /, 10X, 49('='), /, /");
  read_case_head(k, out);
  e.IDINA = 0;
  read_free(k, case_text(k, "KCARG NINCS IPLOD IGRAV IEDGE IDINA IINTE"), e.KCARG, e.NINCS, e.IPLOD, e.IGRAV,
            e.IEDGE, e.IDINA, e.IINTE);
  e.PERIOD = 0.0;
  write_caption_line(k, "NUMBER OF INCREMENTS", "I5", e.NINCS);
  write_caption_line(k, "POINTS LOADS", "A3", kAnswer[e.IPLOD != 0]);
  write_caption_line(k, "GRAVITY LOADS", "A3", kAnswer[e.IGRAV != 0]);
  write_caption_line(k, "FACE LOAD", "A3", kAnswer[e.IEDGE != 0]);
  write_caption_line(k, "TYPE OF LOAD", "A10", kCaseType[e.IDINA != 0]);

  e.NIND1 = 1;
  e.NIND4 = e.NINCS;
  // Self-weight and face loads only add to RLOAD, so it must be zero in all elements before the
  // first load is read, or forces of an earlier case would remain in the sums.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) m.RLOAD(i, 1) = 0.0;
    base5i_v3d_(k, el);
  }
  if (e.IPLOD != 0) read_point_loads(k);
  veldran::write_edit(out, "/, 80('-'), /");
  if (e.IGRAV != 0) read_self_weight(k);
  if (e.IEDGE != 0) read_face_loads(k);

  e.TITLE = veldran::pad_text(read_fixed(k, case_text(k, "the closing title")), 72);
  for (int i = 1; i <= 5000; ++i) m.FLEC(i, 1) = m.FLEC(i, 2) = 0.0;
  // A dynamic case has its extra records after the title, and its last step then comes from NTIME
  // instead of NINCS.
  if (e.IDINA != 0) {
    read_dynamic_data_v3d(k);
    e.NIND4 = e.NTIME;
  }

  veldran::write_edit(out, "/, '0', 5X, ' NUMERO TOTAL DE CARGAS POR ELEMENTO', /, /");
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    const std::span<const double> loads(&m.RLOAD(1, 1), static_cast<std::size_t>(e.NEVAB));
    veldran::write_edit(out, "1X, I6, 5X, 27E12.4", el, loads);
  }
}

}  // namespace kesp
