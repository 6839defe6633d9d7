// Loads of a load case of the 2D model.
#include "plane2d/load_case_v2d.hpp"

#include <cmath>
#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "constitutive/property_table.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "output/measures.hpp"
#include "plane2d/element_store_v2d.hpp"

#include "elements/dynamic_data.hpp"
#include "elements/load_case.hpp"
#include "frame/element_store.hpp"
#include "numerics/kernels.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Turns the records of a load case into nodal loads, added element by element to column 1 of
// RLOAD. loadps_v2d_ drives the work: it reads the flags, clears that column in every element,
// then calls the readers the flags ask for in a fixed order, the thermal ones through loadpt_v2d_.
// A reader unpacks an element into the shared working arrays with base5o_v2d_, adds to RLOAD and
// stores the element again with base5i_v2d_. Gravity and heat generation integrate over the
// element through point_volume; edge loads and fluxes integrate along one edge, described by
// edge_layout and located by read_edge_nodes.
const char* const kAnswer[2] = {"NO ", "YES"};
const char* const kCaseType[2] = {"STATIC    ", "DYNAMIC   "};
constexpr double kTwoPi = 6.2831854820251465;  // 2 pi in single precision
constexpr int kThicknessColumn = 3;             // PROPS column of the thickness (0: unit)

// Entries of LNODS and LPNTN are stripped of their sign before they serve as node numbers or are
// compared.
int absolute(int v) { return v < 0 ? -v : v; }

// Node coordinates of the current element from the input coordinates.
void element_coordinates(Kesp& k) {
  // LNODS does not hold input numbers: LPNINV turns each entry back into the input number that
  // indexes COORD. The element must already be unpacked.
  MATRICES& m = k.mat;
  for (int n = 1; n <= k.ent.NNODE; ++n) {
    const int p = m.LPNINV(absolute(m.LNODS(n)));
    for (int i = 1; i <= 2; ++i) m.ELCOD(i, n) = m.COORD(p, i);
  }
}

// A composite's mixed property (thickness 3, density 4) over its layers and components; 0
// without layers.
double mixed(const Kesp& k, int lprop, int column) {
  // The callers take a 0 differently: as a thickness it means unit thickness, as a density it
  // stops the run.
  return k.mat.NULAY(lprop) < 1 ? 0.0 : mixed_property_v3d(k, lprop, column);
}

// The messages name IELEM, so a caller of point_volume must have set it to the current element
// first.
[[noreturn]] void stop_line_jacobian(Kesp& k) {
  veldran::write_edit(k.units.at(2).out(),
                      "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D', /, 11X, ' AREA CERO O NEGATIVA ', /, "
                      "10X, ' ELEMENTO NUMERO ', I5",
                      k.ent.IELEM);
  stop_v2d(k, "JACOB1D", "*** ELEMENTO " + std::to_string(k.ent.IELEM) + ": LONGITUD NULA (NODOS COINCIDENTES?)",
           k.ent.IELEM, 0.0);
}

// The volume weight of point (i, j) of the current element (KGASP counted on by one): shape
// functions in SHAPEN; thick multiplies area points when not 0, 2 pi r enters for the
// element type `axisymmetric`.
double point_volume(Kesp& k, int i, int j, double thick, int axisymmetric) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The count goes up before the Jacobian call because KGASP then numbers this point, from 1, and
  // the ring factor below reads its radius at gpcod[2 * (KGASP - 1)]. The caller must therefore
  // set KGASP to 0 at each new element.
  ++e.KGASP;
  const double xi = m.POSGP(i);
  const double eta = m.POSGP(ieqfu_(k, i, j));
  if (e.NTYPE == 1 || e.NTYPE == 2) {
    // A line element has one natural coordinate, so only xi and WEIGP(i) count, and neither
    // thickness nor ring factor enters. The length of the tangent is the Jacobian: a straight
    // two-node element of length 4 gives 2, and weights that sum to 2 restore the 4.
    sfr1d_v2d_(k, xi);
    double tangent[2] = {};
    for (int n = 1; n <= e.NNODE; ++n) {
      for (int d = 0; d < 2; ++d) tangent[d] += m.DERIV(1, n) * m.ELCOD(d + 1, n);
    }
    const double djacb = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1]);
    // Written as a negated test so that a NaN length stops the run as well as a zero one.
    if (!(djacb > 0.0)) stop_line_jacobian(k);
    return djacb * m.WEIGP(i);
  }
  sfr2d_v3d_(k, eta, xi);
  double xjacm[4], gpcod[72], djacb = 0.0;
  jacob2d_v3d_(k, xjacm, djacb, gpcod);
  // With a single point in the second direction WEIGP(i) is taken as the whole weight of the
  // point.
  double dv = djacb * m.WEIGP(i) * (e.NGAUY == 1 ? 1.0 : m.WEIGP(j));
  if (thick != 0.0) dv *= thick;
  if (e.NTYPE == axisymmetric) dv *= gpcod[2 * (e.KGASP - 1)] * kTwoPi;
  return dv;
}

// Gravity over the elements of the listed phases.
void read_gravity(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  double theta = 0.0, gravity = 0.0;
  read_free(k, case_text(k, "THETA and the gravitational constant"), theta, gravity);
  const std::vector<int> phases = read_phase_list(k, case_text(k, "the phases that carry gravity"));
  // One flag per phase number, so a phase listed twice still loads its elements once.
  std::vector<char> loaded(static_cast<std::size_t>(e.NFASE) + 1, 0);
  for (int p : phases) loaded[static_cast<std::size_t>(p)] = 1;
  veldran::write_edit(out, "'0', ' ANGULO GRAVIT =', F10.3, ' CONST. GRAVITAT. =', F10.3", theta, gravity);
  // The repeat count is built from the list: three phases give ", 3(2X, I4)", and an empty list
  // adds no group at all, which avoids a repeat count of 0.
  const std::string listed = phases.empty() ? "" : ", " + std::to_string(phases.size()) + "(2X, I4)";
  veldran::write_edit(out, "2X, 'Fases Cargadas: '" + listed, phases);
  const double angle = theta * 0.01745329231621442;
  for (int el = 1; el <= e.NELEM; ++el) {
    const int phase = m.FELEM(el);
    // Elements outside the listed phases are skipped before unpacking, so neither their density
    // nor the activity of their phase is checked.
    if (phase < 1 || phase > e.NFASE || loaded[static_cast<std::size_t>(phase)] == 0) continue;
    base5o_v2d_(k, el);
    e.IELEM = el;
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    const double thick = mixed(k, e.LPROP, kThicknessColumn);
    const double dense = mixed(k, e.LPROP, props::kDensity);
    // A composite without layers also arrives here with density 0; the last argument tells the two
    // cases apart for the message.
    if (m.NULAY(e.LPROP) < 1 || dense == 0.0) {
      stop_on_null_density(k, "MATERIAL COMPUESTO", e.LPROP, el, m.NULAY(e.LPROP) < 1);
    }
    if (m.ACTIV(phase) == 0) stop_with_console_line(k, " ERROR: FASE NO ACTIVA CON PESO ", false);
    // The angle is measured from the downward vertical towards the first axis: THETA 0 gives gx =
    // 0 and gy = -dense * gravity, THETA 90 gives gx = dense * gravity and gy = 0.
    const double gx = dense * gravity * std::sin(angle);
    const double gy = -dense * gravity * std::cos(angle);
    element_coordinates(k);
    e.KGASP = 0;
    for (int i = 1; i <= e.NGAUX; ++i) {
      for (int j = 1; j <= e.NGAUY; ++j) {
        const double dv = point_volume(k, i, j, thick, 5);
        // The shape functions share the weight of each point among the nodes; since they sum to 1,
        // the nodal forces add up to the weight of the element.
        for (int n = 1; n <= e.NNODE; ++n) {
          const int base = (n - 1) * e.NDOFN;
          // A thermal node has one dof: it takes no force.
          if (e.NDOFN >= 1) m.RLOAD(base + 1, 1) += gx * m.SHAPEN(n) * dv;
          if (e.NDOFN >= 2) m.RLOAD(base + 2, 1) += gy * m.SHAPEN(n) * dv;
        }
      }
    }
    base5i_v2d_(k, el);
  }
}

// The edge of an element as its loads see it: nodes on the edge, the last local position
// before the edge wraps back to the first node, the points of the edge rule.
struct EdgeLayout {
  int ncode = 0, nodeg = 0, points = 0;
};

// A node count with no entry here leaves nodeg at 0, which the test after the switch turns into a
// stop. The caller must have unpacked the element, since type, node count and rule are read from
// the working data.
EdgeLayout edge_layout(const Kesp& k, int element) {
  const ENTEROS& e = k.ent;
  EdgeLayout l;
  if (e.NTYPE == 1 || e.NTYPE == 2) {
    if (e.NNODE == 2 || e.NNODE == 3) l = {e.NNODE, e.NNODE, e.NGAUX};
  } else {
    switch (e.NNODE) {
      // Triangles take a fixed two-point edge rule, because their NGAUX counts points of the area
      // rule and not points along a side.
      case 3: l = {3, 2, 2}; break;
      case 4: l = {4, 2, e.NGAUX}; break;
      case 6: l = {6, 3, 2}; break;
      case 8: l = {8, 3, e.NGAUX}; break;
      // The ninth node is not on the boundary, so the edge wraps after position 8 as in the
      // eight-node element.
      case 9: l = {8, 3, e.NGAUX}; break;
      default: break;
    }
  }
  if (l.nodeg == 0) {
    stop_load_record(const_cast<Kesp&>(k), "NO EDGE LOADS ON ELEMENT " + std::to_string(element) + " OF " +
                                               std::to_string(e.NNODE) + " NODES");
  }
  // The callers hold points and weights in arrays of three, and the rules have no more than three
  // points.
  if (l.points < 1 || l.points > 3) {
    stop_load_record(const_cast<Kesp&>(k), "NO EDGE RULE OF " + std::to_string(l.points) + " POINTS ON ELEMENT " +
                                               std::to_string(element));
  }
  return l;
}

// Reads the nodes of a loaded edge of the current element (input numbers) and checks that they
// are the element's nodes from the first one's position on, wrapping after position ncode.
// Returns the position of the first.
int read_edge_nodes(Kesp& k, int element, const EdgeLayout& l, int* nodes, bool echo) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::span<int> list(nodes, static_cast<std::size_t>(l.nodeg));
  read_free(k, case_text(k, "the nodes of a loaded edge"), list);
  if (echo) veldran::write_edit(k.units.at(2).out(), "I10, 5X, 3I5", element, list);
  // The range is checked before any of the numbers is used to index LPNTN.
  for (int a = 0; a < l.nodeg; ++a) check_load_value(k, "EDGE NODE", nodes[a], 1, e.NPOIN);
  int first = 0;
  const int q = absolute(m.LPNTN(nodes[0]));
  for (int n = 1; n <= e.NNODE && first == 0; ++n) {
    if (absolute(m.LNODS(n)) == q) first = n;
  }
  if (first == 0) {
    stop_load_record(k, "EDGE NODE " + std::to_string(nodes[0]) + " IS NOT A NODE OF ELEMENT " + std::to_string(element));
  }
  // The nodes must follow the local numbering of the element. On a four-node element an edge
  // starting at position 4 continues at 5, which wraps to 1; the same edge given backwards, from
  // 1, would need position 2 next and is refused. The loads are later added by position alone, so
  // this check is what ties each value to its node.
  for (int a = 0; a < l.nodeg; ++a) {
    const int knode = first + a;
    const int slot = knode > l.ncode ? knode - l.ncode : knode;
    if (absolute(m.LNODS(slot)) != absolute(m.LPNTN(nodes[a]))) {
      stop_load_record(k, "EDGE NODE " + std::to_string(nodes[a]) + " IS NOT NODE " + std::to_string(slot) +
                              " OF ELEMENT " + std::to_string(element));
    }
  }
  return first;
}

// Distributed edge loads: per edge its element, nodes and the load components at each node.
void read_edge_loads(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  read_free(k, case_text(k, "the number of loaded edges (NEDGE)"), e.NEDGE);
  check_load_value(k, "NEDGE", e.NEDGE, 0, 2147483647);
  // The count is checked against the input before the loop starts to read the edges.
  check_record_count(k, "NEDGE", e.NEDGE, case_text(k, "the number of loaded edges (NEDGE)"));
  veldran::write_edit(out, "'0', 5X, 'NO. DE LADOS CARGAD =', I5", e.NEDGE);
  veldran::write_edit(out, "'0', 5X, 'LISTA DE LADOS CARGADOS Y CARGAS APLIC'");
  int nodes[4] = {};
  double press[4][3] = {};
  std::vector<double> values;
  for (e.IEDGE = 1; e.IEDGE <= e.NEDGE; ++e.IEDGE) {
    int el = 0;
    read_free(k, case_text(k, "the element of a loaded edge"), el);
    check_load_value(k, "EDGE ELEMENT", el, 1, e.NELEM);
    base5o_v2d_(k, el);
    // The type is known only once the element is unpacked, so a bar is refused here, before its
    // edge nodes and loads are read.
    if (e.NTYPE == 2) stop_with_console_line(k, "ELEM. DE RETICUL. CON CARGA DISTRIBUIDA ? -- !NO!", true);
    const EdgeLayout l = edge_layout(k, el);
    e.NCODE = l.ncode;
    const int first = read_edge_nodes(k, el, l, nodes, true);
    // The record holds NDOFN values for each edge node, node by node: with two dofs, the second
    // node's values start at index 2.
    values.assign(static_cast<std::size_t>(l.nodeg * e.NDOFN), 0.0);
    read_free(k, case_text(k, "the loads at the nodes of a loaded edge"), values);
    veldran::write_edit(out, "9F10.3", values);
    for (int a = 0; a < 4; ++a) {
      for (int d = 0; d < 3; ++d) {
        // Components the element does not have are set to 0, so the integration below can run over
        // three components whatever NDOFN is, and nothing is left over from the previous edge.
        press[a][d] = a < l.nodeg && d < e.NDOFN ? values[static_cast<std::size_t>(a * e.NDOFN + d)] : 0.0;
      }
    }
    double xy[3][2] = {};
    for (int a = 0; a < l.nodeg; ++a) {
      // These nodes are input numbers, so they index COORD directly, without LPNINV.
      for (int d = 0; d < 2; ++d) xy[a][d] = m.COORD(nodes[a], d + 1);
    }
    double point[3], weight[3];
    gauss_legendre_rule(l.points, point, weight);
    for (int g = 0; g < l.points; ++g) {
      double n[3], dn[3];
      line_shape(l.nodeg, point[g], n, dn);
      double load[3] = {}, tangent[2] = {}, radius = 0.0;
      for (int a = 0; a < l.nodeg; ++a) {
        for (int d = 0; d < 3; ++d) load[d] += press[a][d] * n[a];
        for (int d = 0; d < 2; ++d) tangent[d] += dn[a] * xy[a][d];
        radius += n[a] * xy[a][0];
      }
      // No length factor enters here because the tangent is not normalised and brings it into px
      // and py. The first component acts normal to the edge and the second along it. For an edge
      // from (0,0) to (2,0) with load (p, 0) at both nodes the tangent is (1, 0), so px = 0 and py
      // = p; each node receives p, and the total 2p is p times the length.
      double dv = weight[g];
      if (e.NTYPE == 5) dv *= kTwoPi * radius;
      // The normal component acts along the tangent turned a quarter turn counter-clockwise.
      const double px = tangent[0] * load[1] - tangent[1] * load[0];
      const double py = tangent[0] * load[0] + tangent[1] * load[1];
      for (int a = 0; a < l.nodeg; ++a) {
        const int knode = first + a;
        // Same wrap as in read_edge_nodes, so the force reaches the position that was checked
        // there.
        const int slot = knode > l.ncode ? knode - l.ncode : knode;
        const int base = (slot - 1) * e.NDOFN;
        if (e.NDOFN >= 1) m.RLOAD(base + 1, 1) += n[a] * px * dv;
        if (e.NDOFN >= 2) m.RLOAD(base + 2, 1) += n[a] * py * dv;
        if (e.NTYPE == 1 && e.NDOFN >= 3) m.RLOAD(base + 3, 1) += n[a] * load[2] * dv;
      }
    }
    base5i_v2d_(k, el);
  }
}

// A heat on a mechanical element would be a force on one of its dofs: no thermal pass runs.
void refuse_heat_on_mechanical(Kesp& k, double heat, int element, const char* what) {
  // A zero heat passes, so a mechanical element may appear in a thermal record that adds nothing
  // to it.
  if (heat != 0.0 && k.ent.NTYPE < 6) {
    stop_load_record(k, std::string(what) + " ON ELEMENT " + std::to_string(element) + " OF TYPE " +
                            std::to_string(k.ent.NTYPE) + ", NOT A THERMAL ELEMENT");
  }
}

// Points and weights of the edge rule of integration code ninte (1 Gauss-Legendre, 2 and 3
// the rules that include the end points; the triangle codes take Gauss-Legendre).
void edge_rule(int ninte, int n, double* point, double* weight) {
  if (ninte != 2 && ninte != 3) {
    gauss_legendre_rule(n, point, weight);
    return;
  }
  // The weights sum to 2, the length of the interval. With as many points as edge nodes the points
  // fall on the nodes, so each node receives only its own flux: a uniform q on a straight
  // three-node edge of length L gives qL/6, 4qL/6 and qL/6.
  if (n == 1) {
    point[0] = 0.0;
    weight[0] = 2.0;
  } else if (n == 2) {
    point[0] = -1.0, point[1] = 1.0;
    weight[0] = weight[1] = 1.0;
  } else {
    point[0] = -1.0, point[1] = 0.0, point[2] = 1.0;
    weight[0] = weight[2] = 0.3333333333333333;
    weight[1] = 1.3333333333333333;
  }
}

// A node is shared by several elements but its heat must enter the model once, so a first pass
// records for each node the first element that holds it and its position there. Records are then
// read until the last node of the mesh appears, which must therefore close the list, with heat 0
// if it carries none. Repeated records for a node add up.
void read_point_heats(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::size_t np = static_cast<std::size_t>(e.NPOIN);
  std::vector<int> first_element(np + 1, 0), first_slot(np + 1, 0);
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    for (int n = 1; n <= e.NNODE; ++n) {
      const std::size_t p = static_cast<std::size_t>(absolute(m.LNODS(n)));
      // Later elements with the same node leave the entry alone; an element number of 0 marks a
      // node that no element holds.
      if (p >= 1 && p <= np && first_element[p] == 0) {
        first_element[p] = el;
        first_slot[p] = n;
      }
    }
  }
  for (;;) {
    read_free(k, case_text(k, "the node number of a point heat"), e.KLODPT);
    check_load_value(k, "POINT-HEAT NODE", e.KLODPT, 1, e.NPOIN);
    const std::size_t p = static_cast<std::size_t>(absolute(m.LPNTN(e.KLODPT)));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    double heat = 0.0;
    read_free(k, case_text(k, "the heat of a point heat"), heat);
    const int el = first_element[p];
    if (el == 0) {
      if (heat != 0.0) stop_load_record(k, "POINT-HEAT NODE " + std::to_string(e.KLODPT) + " BELONGS TO NO ELEMENT");
    } else {
      base5o_v2d_(k, el);
      refuse_heat_on_mechanical(k, heat, el, "POINT HEAT");
      // A thermal element has one dof per node, so the position of the node is also its row in
      // RLOAD.
      m.RLOAD(first_slot[p], 1) += heat;
      base5i_v2d_(k, el);
    }
    // The range check above makes this true only for node NPOIN, and the test comes after its heat
    // has been added.
    if (e.KLODPT >= e.NPOIN) break;
  }
}

// One rate applies to the whole mesh, so a rate other than 0 stops the run at the first mechanical
// element. Each node receives the integral of its shape function times the rate, with the ring
// factor for type 7.
void read_heat_generation(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double rate = 0.0;
  read_free(k, case_text(k, "the internal heat generation"), rate);
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    refuse_heat_on_mechanical(k, rate, el, "HEAT GENERATION");
    if (e.NTYPE < 6) continue;  // a zero rate on a mechanical element
    e.IELEM = el;
    e.LPROP = m.MATNO(1);
    const double thick = mixed(k, e.LPROP, kThicknessColumn);
    element_coordinates(k);
    // Restarted for each element, as point_volume finds the radius of a point through this count.
    e.KGASP = 0;
    for (int i = 1; i <= e.NGAUX; ++i) {
      for (int j = 1; j <= e.NGAUY; ++j) {
        const double dv = point_volume(k, i, j, thick, 7);
        for (int n = 1; n <= e.NNODE; ++n) m.RLOAD(n, 1) += m.SHAPEN(n) * rate * dv;
      }
    }
    base5i_v2d_(k, el);
  }
}

void read_edge_fluxes(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  read_free(k, case_text(k, "the number of edges with a heat flux (NEDGE)"), e.NEDGE);
  check_load_value(k, "NEDGE", e.NEDGE, 0, 2147483647);
  check_record_count(k, "NEDGE", e.NEDGE, case_text(k, "the number of edges with a heat flux (NEDGE)"));
  int nodes[4] = {};
  for (e.IEDGE = 1; e.IEDGE <= e.NEDGE; ++e.IEDGE) {
    int el = 0;
    read_free(k, case_text(k, "the element of an edge with a heat flux"), el);
    check_load_value(k, "EDGE ELEMENT", el, 1, e.NELEM);
    base5o_v2d_(k, el);
    const EdgeLayout l = edge_layout(k, el);
    e.NCODE = l.ncode;
    const int first = read_edge_nodes(k, el, l, nodes, false);
    double flux[3] = {};
    std::span<double> fluxes(flux, static_cast<std::size_t>(l.nodeg));
    read_free(k, case_text(k, "the fluxes at the nodes of an edge"), fluxes);
    for (int a = 0; a < l.nodeg; ++a) refuse_heat_on_mechanical(k, flux[a], el, "EDGE FLUX");
    // Only zero fluxes get this far on a mechanical element; its record has been read in full, so
    // the input stands at the next edge.
    if (e.NTYPE < 6) continue;
    double xy[3][2] = {};
    for (int a = 0; a < l.nodeg; ++a) {
      for (int d = 0; d < 2; ++d) xy[a][d] = m.COORD(nodes[a], d + 1);
    }
    double point[3], weight[3];
    // Unlike the mechanical edge loads, the fluxes follow the integration code of the element, so
    // codes 2 and 3 put the points on the ends of the edge.
    edge_rule(e.NINTE, l.points, point, weight);
    for (int g = 0; g < l.points; ++g) {
      double n[3], dn[3];
      line_shape(l.nodeg, point[g], n, dn);
      double q = 0.0, tangent[2] = {}, radius = 0.0;
      for (int a = 0; a < l.nodeg; ++a) {
        q += flux[a] * n[a];
        for (int d = 0; d < 2; ++d) tangent[d] += dn[a] * xy[a][d];
        radius += n[a] * xy[a][0];
      }
      // The flux is per unit length of edge: one heat per node.
      double dv = weight[g] * std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1]);
      if (e.NTYPE == 7) dv *= kTwoPi * radius;
      for (int a = 0; a < l.nodeg; ++a) {
        const int knode = first + a;
        m.RLOAD(knode > l.ncode ? knode - l.ncode : knode, 1) += n[a] * q * dv;
      }
    }
    base5i_v2d_(k, el);
  }
}

}  // namespace

// Any n other than 1 or 2 writes three entries, so the caller must keep n within range and give
// arrays long enough. The weights sum to 2, and n points integrate polynomials up to degree 2n - 1
// exactly.
void gauss_legendre_rule(int n, double* point, double* weight) {
  if (n == 1) {
    point[0] = 0.0;
    weight[0] = 2.0;
  } else if (n == 2) {
    point[0] = -0.5773502691896258, point[1] = 0.5773502691896258;
    weight[0] = weight[1] = 1.0;
  } else {
    point[0] = -0.7745966692414834, point[1] = 0.0, point[2] = 0.7745966692414834;
    weight[0] = weight[2] = 0.5555555555555556;
    weight[1] = 0.8888888888888888;
  }
}

// Nodes are ordered along the edge from s = -1 to s = 1, the middle one of three at s = 0; any
// count other than 2 is treated as 3. The functions sum to 1 and the derivatives to 0.
void line_shape(int nodes, double s, double* n, double* dn) {
  if (nodes == 2) {
    n[0] = (1.0 - s) / 2.0, n[1] = (1.0 + s) / 2.0;
    dn[0] = -0.5, dn[1] = 0.5;
    return;
  }
  n[0] = (s * s - s) / 2.0, n[1] = 1.0 - s * s, n[2] = (s * s + s) / 2.0;
  dn[0] = (2.0 * s - 1.0) / 2.0, dn[1] = -2.0 * s, dn[2] = (2.0 * s + 1.0) / 2.0;
}

// The title record is read even when no thermal flag is set. The heats are added to what RLOAD
// already holds, so the flags must be read and the column cleared before this call.
void loadpt_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  e.NIND1 = 1;
  e.TITLE = veldran::pad_text(read_fixed(k, case_text(k, "the thermal title")), 72);
  e.NIND4 = e.NINCS;
  if (e.IPLODT != 0) read_point_heats(k);
  if (e.IGRAVT != 0) read_heat_generation(k);
  if (e.IEDGET != 0) read_edge_fluxes(k);
}

void loadps_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out,
                      "/, /, 10X, 'ECHO OF THERMAL AND MECHANICAL LOADS DATA FOLLOWS :', /, 10X, "
                      "'=================================================', /, /");
  read_case_head(k, out);
  e.IDINA = 0;
  read_free(k, case_text(k, "KCARG NINCS IPLOD IGRAV IEDGE IDINA IINTE IPLODT IGRAVT IEDGET"), e.KCARG, e.NINCS,
            e.IPLOD, e.IGRAV, e.IEDGE, e.IDINA, e.IINTE, e.IPLODT, e.IGRAVT, e.IEDGET);
  const std::pair<const char*, int> flags[] = {{"IPLOD", e.IPLOD},   {"IGRAV", e.IGRAV},   {"IEDGE", e.IEDGE},
                                               {"IDINA", e.IDINA},   {"IPLODT", e.IPLODT}, {"IGRAVT", e.IGRAVT},
                                               {"IEDGET", e.IEDGET}};
  // The flags pick the readers and also index the two-entry text tables used in the echo below, so
  // other values must stop here.
  for (const auto& [name, value] : flags) check_load_value(k, name, value, 0, 1);
  // A dynamic case forms its mass and effective matrices element by element.
  if (e.IDINA == 1 && e.IRFLAG == 1) {
    stop_v2d(k, "  >>>> IRFLAG 1 NO APLICA EN UN CASO DINAMICO",
             "*** CASO DE CARGA " + std::to_string(e.ICARG) + ": IDINA 1 EXIGE IRFLAG DISTINTO DE 1", e.IRFLAG,
             e.IDINA);
  }
  e.PERIOD = 0.0;
  write_caption_line(k, "NUMBER OF INCREMENTS", "I5", e.NINCS);
  write_caption_line(k, "POINTS LOADS", "A3", kAnswer[e.IPLOD]);
  write_caption_line(k, "GRAVITY LOADS", "A3", kAnswer[e.IGRAV]);
  write_caption_line(k, "FACE LOAD", "A3", kAnswer[e.IEDGE]);
  write_caption_line(k, "POINTS THERMAL LOADS", "A3", kAnswer[e.IPLODT]);
  write_caption_line(k, "INTERNAL THERMAL GENERATION ", "A3", kAnswer[e.IGRAVT]);
  write_caption_line(k, "FACE THERMAL LOAD", "A3", kAnswer[e.IEDGET]);
  write_caption_line(k, "TYPE OF LOAD", "A10", kCaseType[e.IDINA]);
  e.NIND4 = e.NINCS;
  e.NIND1 = 1;
  // Every reader below adds to RLOAD, so without this pass the loads of the previous case would
  // remain. It has to come before the first reader.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    for (int i = 1; i <= e.MEVAB; ++i) m.RLOAD(i, 1) = 0.0;
    base5i_v2d_(k, el);
  }
  if (e.IPLOD != 0) read_point_loads(k, PointLoadDialect{nullptr, "I5, 3(1X, E12.6)", false});
  veldran::write_edit(out, "/, 80('-'), /");
  if (e.IGRAV != 0) read_gravity(k);
  if (e.IEDGE != 0) read_edge_loads(k);
  loadpt_v2d_(k);

  m.FLEC.fill(0.0);
  if (e.IDINA == 1) read_dynamic_data_v3d(k);

  veldran::write_edit(out, "/, '0', 5X, ' NUMERO TOTAL DE CARGAS POR ELEMENTO', /, /");
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    // The span walks NEVAB consecutive values from RLOAD(1, 1), which relies on a column being
    // contiguous in memory. The listing comes last so that it shows mechanical and thermal loads
    // together.
    const std::span<const double> loads(&m.RLOAD(1, 1), static_cast<std::size_t>(e.NEVAB));
    veldran::write_edit(out, "1X, I4, 5X, 8E12.4, /, 1(10X, 8E12.4)", el, loads);
  }
}

}  // namespace kesp
