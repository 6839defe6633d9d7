// The load case of the beam family.
#include "beam3d/beam_load_case.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/dynamic_data.hpp"
#include "elements/fixities.hpp"
#include "elements/load_case.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Reads a load case and its restraints from the problem file. loadpsb3d_ gathers point loads,
// gravity and side loads in column 1 of each element's RLOAD, while inpu3_b3d_ reads fixities and
// releases, copies column 1 to column 2 and goes on to the thermal restraints through check3_b3d_
// and inpu2t_b3d_. Element data pass through shared arrays that hold one element at a time, so
// changes lie between base5o_b3d_ and base5i_b3d_. The sequence of reads is the input format and
// cannot be rearranged. Input node numbers are turned to internal ones before they index equations
// or are matched with LNODS.
const char* const kAnswer[2] = {"NO ", "YES"};
const char* const kCaseType[2] = {"STATIC    ", "DYNAMIC   "};

std::string case_item(const Kesp& k, const std::string& what) {
  return what + " of load case " + std::to_string(k.ent.ICARG);
}

[[noreturn]] void stop_node_b3d(Kesp& k, int node) {
  stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", node, k.ent.NPOIN);
}

// Internal number of input node `node`, 0 when either lies outside 1..NPOIN.
int internal_node_b3d(const Kesp& k, int node) {
  // Callers treat a result of 0 differently: point loads and releases stop the run, while fixity
  // and temperature records pass over the node and leave it to the check that follows.
  const int n = k.ent.NPOIN;
  if (node < 1 || node > n) return 0;
  const int p = std::abs(k.mat.LPNTN(node));
  return p >= 1 && p <= n ? p : 0;
}

// Shape functions and their derivatives of a line of 2 nodes, or else 3, at s.
void line_functions(int nodes, double s, double* n, double* dn) {
  // s runs from -1 to 1. The functions add up to 1 and the derivatives to 0 at every s.
  if (nodes == 2) {
    n[0] = (1 - s) / 2, n[1] = (1 + s) / 2;
    dn[0] = -0.5, dn[1] = 0.5;
    return;
  }
  // The nodes run end, middle, end: s = 0 gives 0, 1, 0 and s = 1 gives 0, 0, 1. Both arrays need
  // room for three values.
  n[0] = (s * s - s) / 2, n[1] = 1 - s * s, n[2] = (s + s * s) / 2;
  dn[0] = (2 * s - 1) / 2, dn[1] = -2 * s, dn[2] = (2 * s + 1) / 2;
}

// Point loads: node and values until node NPOIN, each to the first element (in element order)
// that holds the node, at the node's first position in it.
void read_point_loads_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, 30('-'), 1X, 'NODAL LOADS', 1X, 30('-'), /");
  veldran::write_edit(out,
                      "/, /, 10X, 'ECHO OF NODAL POINT LOADS :', /, 10X, 25('='), /, /, 10X, 'NODE', 10X, "
                      "'X-DIR', 10X, 'Y-DIR', 10X, 'Z-DIR', 10X, 'MX-DIR', 10X, 'MY-DIR', 10X, 'MZ-DIR', /");
  const std::size_t np = static_cast<std::size_t>(e.NPOIN > 0 ? e.NPOIN : 0);
  // One pass over the elements finds the place of every node, so that a load record needs no
  // search of its own. Index 0 stays unused, and a 0 in first_element means that no element holds
  // the node.
  std::vector<int> first_element(np + 1, 0), first_slot(np + 1, 0);
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    for (int n = 1; n <= e.NNODE; ++n) {
      const std::size_t p = static_cast<std::size_t>(std::abs(m.LNODS(n)));
      // Only the first hit is kept. A node in slot 2 of element 3 and slot 1 of element 7 gets 3
      // and 2; loading both elements would count the load twice.
      if (p >= 1 && p <= np && first_element[p] == 0) {
        first_element[p] = el;
        first_slot[p] = n;
      }
    }
  }
  std::vector<double> values;
  for (;;) {
    read_free(k, point_load_node_item(k), e.KLODPT);
    const int p = internal_node_b3d(k, e.KLODPT);
    if (p == 0) stop_node_b3d(k, e.KLODPT);
    // Sets NGLIBL for this node, on which the number of values to read from the record depends.
    node_record_b3d(k, p);
    const int count = e.NGLIBL < 0 ? 0 : e.NGLIBL > 6 ? 6 : e.NGLIBL;
    values.assign(static_cast<std::size_t>(count), 0.0);
    read_free(k, case_item(k, "the values of a point load"), values);
    veldran::write_edit(out, "8X, I5, 6(4X, E12.6)", p, values);
    const int el = first_element[static_cast<std::size_t>(p)];
    // A node of no element: a load has nowhere to go. A zero load there carries nothing (the
    // list must end at node NPOIN, which may be such a node).
    if (el == 0) {
      if (std::all_of(values.begin(), values.end(), [](double v) { return v == 0.0; })) {
        // The continue below would pass over the test at the foot of the loop, so the closing node
        // is tested here as well.
        if (e.KLODPT == e.NPOIN) break;
        continue;
      }
      base5i_b3d_(k, e.NELEM + 1);
    }
    base5o_b3d_(k, el);
    // Slot 2 with NDOFN 6 gives base 6, so the first value goes to row 7. Values are added, so
    // several records for one node sum up.
    const int base = (first_slot[static_cast<std::size_t>(p)] - 1) * e.NDOFN;
    for (int d = 1; d <= e.NDOFN && d <= count; ++d) m.RLOAD(base + d, 1) += values[static_cast<std::size_t>(d - 1)];
    base5i_b3d_(k, el);
    if (e.KLODPT == e.NPOIN) break;
  }
}

// Gravity along every element of type 1, 2 (mass per length of the section) and 30 (its
// translational density once, as its mass matrix weighs it).
void read_gravity_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const COMPB3D& c = *k.compb3d;
  double fi = 0.0, theta = 0.0, hi = 0.0, gravy = 0.0;
  read_free(k, case_item(k, "FI THETA HI GRAVY"), fi, theta, hi, gravy);
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "* ---- FI ---- THETA ---- HI ----- GRAVY ---- *");
  veldran::write_edit(out, "4F10.3", fi, theta, hi, gravy);
  // Turns degrees into radians: the second factor is 1/180, and 90 becomes 1.5708.
  const double to_radians = 3.141592653589793 * 0.005555555555555556;
  // HI does not enter the direction, because a turn about the local z axis leaves that axis where
  // it is.
  const double f = fi * to_radians, t = theta * to_radians;
  // The last column of the z-x-z rotation: where the local -z of gravity points.
  const double direction[3] = {std::sin(f) * std::sin(t), -std::cos(f) * std::sin(t), std::cos(t)};
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    if (e.NTYPE != 1 && e.NTYPE != 2 && e.NTYPE != 30) continue;
    e.LPROP = m.MATNO(1);
    const int s = e.LPROP;
    if (s >= 1 && s <= e.NMATC) e.KUCOM = m.NUCOM(s);
    double rho = 0.0;
    if (e.NTYPE == 30) {
      // A section number outside the table leaves rho at 0 and so ends at the stop below, just as
      // a density of zero does.
      if (s >= 1 && static_cast<std::size_t>(s) <= c.MDENSY.extent(1)) rho = c.MDENSY(s, 1, 1);
    } else if (s >= 1 && static_cast<std::size_t>(s) <= m.DENSV.size()) {
      rho = m.DENSV(s);
    }
    if (rho == 0.0) stop_on_null_density(k, "SECCION", s, el, false);
    double gcom[3];
    // With FI and THETA zero the direction is (0, 0, 1) and the load -rho * gravy along z, so a
    // positive GRAVY pulls towards -z. THETA 90 turns the direction to (0, -1, 0) and the load
    // towards +y.
    for (int i = 0; i < 3; ++i) gcom[i] = -rho * gravy * direction[i];
    for (int a = 1; a <= e.NNODE; ++a) {
      // LNODS holds internal node numbers while COORD is ordered by input number, so LPNINV leads
      // from one to the other.
      for (int d = 1; d <= 3; ++d) m.ELCOD(d, a) = m.COORD(m.LPNINV(std::abs(m.LNODS(a))), d);
    }
    for (int g = 1; g <= e.NGAUX; ++g) {
      e.KGASP = g;
      const double djacb = line_shape_b3d(k, g);
      // For types 1 and 2 rho is per length and dv is the point's share of the length. For type 30
      // rho is already a total, so no length may enter.
      const double dv = e.NTYPE == 30 ? 1.0 : djacb * m.WEIGP(g);
      for (int a = 1; a <= e.NNODE; ++a) {
        // Only the first three dofs of a node receive weight; no moments are formed for the
        // others.
        for (int i = 1; i <= 3 && i <= e.NDOFN; ++i) m.RLOAD((a - 1) * e.NDOFN + i, 1) += gcom[i - 1] * m.SHAPEN(a) * dv;
      }
    }
    base5i_b3d_(k, el);
  }
}

// The points and weights of the side rule of ng points (1, 2 or 3).
void side_rule(int ng, double* s, double* w) {
  // Gauss-Legendre points on -1..1. The weights add up to 2, the length of that interval, and any
  // ng other than 1 or 2 is taken as 3, so s and w need room for three values.
  if (ng == 1) {
    s[0] = 0.0, w[0] = 2.0;
  } else if (ng == 2) {
    s[0] = -0.5773502691896258, s[1] = 0.5773502691896258, w[0] = w[1] = 1.0;
  } else {
    s[0] = -0.7745966692414834, s[1] = 0.0, s[2] = 0.7745966692414834;
    w[0] = w[2] = 0.5555555555555556, w[1] = 0.8888888888888888;
  }
}

// The side of element el: its node count (the element's 2 or 3), the side nodes read and
// echoed and the element position of each. Stops on an element of another node count and on a
// side node that the element does not hold.
int read_side_nodes(Kesp& k, int el, const char* kind, int* nodes, int* slots) {
  // The element must already be the current one, as its node count is taken from the shared data.
  // The caller's two arrays need room for three entries.
  ENTEROS& e = k.ent;
  if (e.NNODE != 2 && e.NNODE != 3) {
    stop_load_record(k, std::string("NO ") + kind + " ON ELEMENT " + std::to_string(el) + " OF " +
                            std::to_string(e.NNODE) + " NODES");
  }
  const int count = e.NNODE;
  std::span<int> side(nodes, static_cast<std::size_t>(count));
  read_free(k, case_item(k, std::string("the nodes of a ") + kind), side);
  veldran::write_edit(k.units.at(2).out(), "I10, 5X, " + std::to_string(count) + "I5", el, side);
  for (int a = 0; a < count; ++a) {
    // The slot is the 1-based position in the element, which may differ from the position on the
    // side when the nodes are given in another order.
    slots[a] = face_node_slot(k, nodes[a]);
    if (slots[a] == 0) {
      stop_load_record(k, std::string(kind) + " NODE " + std::to_string(nodes[a]) + " IS NOT A NODE OF ELEMENT " +
                              std::to_string(el));
    }
  }
  return count;
}

// Loads on element sides: per side its element, nodes and the load components at each node.
// The first component acts along the side's normal in the x-y plane, the second along the
// side, the third along z; all three per unit length.
void read_side_loads_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  read_free(k, case_item(k, "the number of loaded sides (NEDGE)"), e.NEDGE);
  check_record_count(k, "NEDGE", e.NEDGE, case_item(k, "the number of loaded sides (NEDGE)"));
  veldran::write_edit(out, "'0', 5X, 'NO. DE LADOS CARGAD =', I5", e.NEDGE);
  veldran::write_edit(out, "'0', 5X, 'LISTA DE LADOS CARGADOS Y CARGAS APLIC'");
  int nodes[3] = {}, slots[3] = {};
  std::vector<double> press;
  // IEDGE is also the flag by which loadpsb3d_ decided to come here. From now on it is the side
  // counter and no longer tells whether the case has side loads.
  for (e.IEDGE = 1; e.IEDGE <= e.NEDGE; ++e.IEDGE) {
    int el = 0;
    read_free(k, case_item(k, "the element of a loaded side"), el);
    base5o_b3d_(k, el);
    e.NCODE = e.NNODE;
    if (e.NTYPE != 1) {
      stop_with_console_line(k, "ELEM. DE RETICUL. CON CARGA DISTRIBUIDA ? -- !NO!", true);
    }
    const int count = read_side_nodes(k, el, "LOADED SIDE", nodes, slots);
    // The values run node by node with NDOFN for each: with NDOFN 6, the third component of the
    // second node is at index 1 * 6 + 2 = 8. All of them are read, but only the first three of a
    // node form loads.
    press.assign(static_cast<std::size_t>(count * e.NDOFN), 0.0);
    read_free(k, case_item(k, "the loads at the nodes of a loaded side"), press);
    veldran::write_edit(out, "9F10.3", press);
    double xyz[3][3] = {};
    for (int a = 0; a < count; ++a) {
      for (int d = 0; d < 3; ++d) xyz[a][d] = m.COORD(nodes[a], d + 1);
    }
    double s[3], w[3];
    // An NGAUX without a side rule falls back to two points.
    const int ng = e.NGAUX >= 1 && e.NGAUX <= 3 ? e.NGAUX : 2;
    side_rule(ng, s, w);
    for (int g = 0; g < ng; ++g) {
      double n[3], dn[3];
      line_functions(count, s[g], n, dn);
      double p[3] = {}, t[3] = {};
      for (int a = 0; a < count; ++a) {
        for (int d = 0; d < 3; ++d) {
          p[d] += n[a] * press[static_cast<std::size_t>(a * e.NDOFN + d)];
          // t is the derivative of position with respect to s and is not scaled to unit length;
          // the force lines below count on that.
          t[d] += dn[a] * xyz[a][d];
        }
      }
      // The length of t already turns a load per length into one per unit of s, so no further
      // factor is needed. A side of length 4 along x has t = (2, 0, 0); a normal load of 3 gives
      // fy = 2 * 3 = 6, and weights adding up to 2 make the total 12 = 3 * 4. The normal (-t[1],
      // t[0]) points to the left when going from the first side node to the last.
      const double fx = t[0] * p[1] - t[1] * p[0];
      const double fy = t[0] * p[0] + t[1] * p[1];
      const double fz = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) * p[2];
      for (int a = 0; a < count; ++a) {
        // Goes by element position rather than side position, so the force reaches the right node
        // whatever the order of the side's nodes.
        const int r = (slots[a] - 1) * e.NDOFN;
        m.RLOAD(r + 1, 1) += fx * n[a] * w[g];
        m.RLOAD(r + 2, 1) += fy * n[a] * w[g];
        m.RLOAD(r + 3, 1) += fz * n[a] * w[g];
      }
    }
    base5i_b3d_(k, el);
  }
}

// The element load vectors of the load case: eight values to the first line, eight to each
// line after it.
void write_element_loads(Kesp& k) {
  ENTEROS& e = k.ent;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, '0', 5X, ' NUMERO TOTAL DE CARGAS POR ELEMENTO', /, /");
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    // The loads are printed straight from the array, which relies on the rows of column 1 lying
    // next to each other.
    const double* loads = &k.mat.RLOAD(1, 1);
    const std::size_t n = static_cast<std::size_t>(e.NEVAB > 0 ? e.NEVAB : 0);
    // With NEVAB 12 the first line takes 8 values and the loop writes one more line with the other
    // 4.
    const std::size_t first = n < 8 ? n : 8;
    veldran::write_edit(out, "1X, I4, 5X, 8E12.4", el, std::span<const double>(loads, first));
    for (std::size_t i = first; i < n; i += 8) {
      veldran::write_edit(out, "10X, 8E12.4", std::span<const double>(loads + i, n - i < 8 ? n - i : 8));
    }
  }
}

}  // namespace

// The records come in a fixed order: title, control values, point loads, gravity, side loads,
// closing title and, for a dynamic case, its dynamic data. The three load blocks are present only
// when their flag is 1.
void loadpsb3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  std::ostream& out = k.units.at(2).out();
  e.NIND1 = 1;
  veldran::write_edit(out, "30('-'), ' LOAD NUMBER:', 1X, I5, 1X, 30('-'), /, /", e.ICARG);
  const std::string title = veldran::pad_text(read_fixed(k, case_item(k, "the title")), 72);
  veldran::write_edit(out, "'0', A72, /", title);
  e.IDINA = 0;
  read_free(k, case_item(k, "KCARG NINCS IPLOD IGRAV IEDGE IDINA IINTE"), e.KCARG, e.NINCS, e.IPLOD, e.IGRAV,
            e.IEDGE, e.IDINA, e.IINTE);
  // IPLOD, IGRAV, IEDGE and IDINA index two-entry tables in the captions below, so their range is
  // settled first.
  check_load_value(k, "IPLOD", e.IPLOD, 0, 1);
  check_load_value(k, "IGRAV", e.IGRAV, 0, 1);
  check_load_value(k, "IEDGE", e.IEDGE, 0, 1);
  check_load_value(k, "IDINA", e.IDINA, 0, 1);
  // A dynamic case needs the element masses that IRFLAG 0 asks for.
  if (e.IDINA == 1 && e.IRFLAG != 0) {
    stop_load_record(k, "DYNAMIC LOAD CASE WITH IRFLAG " + std::to_string(e.IRFLAG) + ": NO ELEMENT MASS");
  }
  // increm_b3d_ counts cycles whenever PERIOD is not zero, so a value from an earlier case must
  // not stay behind.
  e.PERIOD = 0.0;
  write_caption_line(k, "NUMBER OF INCREMENTS", "I5", e.NINCS);
  write_caption_line(k, "POINTS LOADS", "A3", kAnswer[e.IPLOD]);
  write_caption_line(k, "GRAVITY LOADS", "A3", kAnswer[e.IGRAV]);
  write_caption_line(k, "FACE LOAD", "A3", kAnswer[e.IEDGE]);
  write_caption_line(k, "TYPE OF LOAD", "A10", kCaseType[e.IDINA]);
  veldran::write_edit(out, "A", "");
  e.NIND4 = e.NINCS;
  if (e.IPLOD == 1) read_point_loads_b3d(k);
  veldran::write_edit(out, "/, 80('-'), /");
  if (e.IGRAV == 1) read_gravity_b3d(k);
  if (e.IEDGE == 1) read_side_loads_b3d(k);
  e.TITLE = veldran::pad_text(read_fixed(k, case_item(k, "the closing title")), 72);
  if (e.IDINA == 1) {
    read_dynamic_data_v3d(k);
    // Newmark's tangent and predictor divide by beta.
    if (e.IINTE == 1 && !(e.VNEWB > 0.0)) {
      stop_b3d(k, "  >>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS",
               "*** DIAG. DE DATOS DINAMICOS, BETA DE NEWMARK NO POSITIVO", e.VNEWB, 0.0);
    }
    // For a dynamic case NTIME takes the place of NINCS, which was stored above before the dynamic
    // data were known.
    e.NIND4 = e.NTIME;
  }
  write_element_loads(k);
}

// Reads the decimal digits from the right, so leading zeros may be missing: 1100 stands for 001100
// and sets the flags of dofs 3 and 4. Code 102 fails on its last digit although it lies within the
// range. After false the flags may be only partly filled and are not to be used.
bool decode_dof_code_b3d(int code, int flags[6]) {
  if (code < 0 || code > 111111) return false;
  for (int j = 5; j >= 0; --j) {
    flags[j] = code % 10;
    if (flags[j] > 1) return false;
    code /= 10;
  }
  return true;
}

namespace {

// The digits of code, or a stop naming the record.
void dof_code_or_stop(Kesp& k, const char* record, int node, int code, int flags[6]) {
  if (decode_dof_code_b3d(code, flags)) return;
  stop_load_record(k, std::string(record) + " CODE " + std::to_string(code) + " OF NODE " + std::to_string(node) +
                          ": SIX DIGITS AT MOST, EACH 0 OR 1");
}

// Clears the last-appearance marks of every element's nodes.
void clear_node_marks(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    for (int n = 1; n <= e.NNODE; ++n) m.LNODS(n) = std::abs(m.LNODS(n));
    base5i_b3d_(k, el);
  }
}

// The temperature arrays are indexed by node number but run to NTOTV, so a node beyond NTOTV
// counts as absent.
int thermal_node_b3d(const Kesp& k, int node) {
  const int p = internal_node_b3d(k, node);
  return p <= k.ent.NTOTV ? p : 0;
}

}  // namespace

void inpu3_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  std::ostream& out = k.units.at(2).out();
  const char* counts = "NVFIX NVINT (the fixity counts of a load case)";
  int nvfix = 0, nvint = 0;
  read_free(k, counts, nvfix, nvint);
  const int mdofn = e.MDOFN;
  // The product is formed in 64 bits because it could overflow an int. With MDOFN 6 and 100 nodes
  // up to 600 records pass.
  if (static_cast<long long>(nvfix) > static_cast<long long>(mdofn) * e.NPOIN) {
    write_mensa(k, "*** DIAG. DE INPU2, NUMERO DE RESTRICCIONES > NPOIN*MDOFN");
    e.CPARA = message_text("  >>>> DETENIDO EN LA RUTINA INPU2 ");
    runend_b3d_(k, 0.0, static_cast<double>(mdofn) * e.NPOIN);
  }
  check_record_count(k, "NVFIX", nvfix, counts);
  check_record_count(k, "NVINT", nvint, counts);
  e.NVFIX = nvfix;
  e.NVINT = nvint;
  const std::int64_t nt = e.NTOTV;
  allocate_or_stop(k, m.NOFIXM, "NOFIXM", {nvfix}, 0);
  allocate_or_stop(k, m.NOFIXT, "NOFIXT", {nvfix}, 0);
  allocate_or_stop(k, m.NOINT, "NOINT", {nvint}, 0.0);
  // The code below only ever sets marks to 1 in IFFIXM(., 1), IFLIB and LIBEL, so their other
  // entries rely on the initial 0 given here.
  allocate_or_stop(k, m.IFFIXM, "IFFIXM", {nt, 2}, 0);
  allocate_or_stop(k, m.IFLIB, "IFLIB", {nt}, 0);
  allocate_or_stop(k, m.FIXEMM, "FIXEMM", {nt}, 0.0);
  allocate_or_stop(k, m.TREACM, "TREACM", {nvfix, mdofn}, 0.0);
  allocate_or_stop(k, m.TREACT, "TREACT", {nvfix, mdofn}, 0.0);
  allocate_or_stop(k, m.NOFIX, "NOFIX", {nvfix}, 0);
  allocate_or_stop(k, c.LIBEL, "LIBEL", {e.NELEM}, 0);
  clear_node_marks(k);
  veldran::write_edit(out,
                      "/, /, 10X, 'ECHO OF FIXITY DATA FOLLOWS :', /, 10X, 27('='), /, /, ' NODE', 12X, 'CODE', 16X, "
                      "'FIXED VALUES'");
  std::vector<double> values(static_cast<std::size_t>(mdofn), 0.0);
  int flags[6];
  for (int i = 1; i <= nvfix; ++i) {
    int node = 0, code = 0;
    veldran::detail::ReadTarget targets[] = {veldran::detail::make_read_target(node),
                                             veldran::detail::make_read_target(code),
                                             veldran::detail::make_read_target(values)};
    read_free_targets(k, "a fixity record (node, code, prescribed values)", targets, 3);
    // The number is kept as read, even for a node outside the mesh, because check3_b3d_ works on
    // this list.
    m.NOFIXM(i) = node;
    // F10.6 for each prescribed value, widened for one that does not fit (never a row of '*');
    // more than six values keep the list's reversion to a new line.
    std::string fields = "6F10.6";
    if (!values.empty() && values.size() <= 6) {
      fields.clear();
      for (const double v : values) fields += (fields.empty() ? "" : ", ") + veldran::fitted_f(10, 6, v);
    }
    veldran::write_edit(out, "1X, I4, 5X, I12, 5X, " + fields, node, code, values);
    dof_code_or_stop(k, "FIXITY", node, code, flags);
    // A node outside the mesh fixes nothing: the check counts it.
    const int p = internal_node_b3d(k, node);
    if (p == 0) continue;
    node_record_b3d(k, p);
    // NGLIBA is the node's last equation and NGLIBL its number of dofs: 12 and 6 give d0 = 6 and
    // equations 7 to 12.
    const int d0 = e.NGLIBA - e.NGLIBL;
    for (int j = 1; j <= mdofn && j <= e.NGLIBL && j <= 6; ++j) {
      // The value is stored whether or not the dof is flagged. When a node comes twice, the later
      // values replace the earlier ones, while a mark once set stays.
      m.FIXEMM(d0 + j) = values[static_cast<std::size_t>(j - 1)];
      if (flags[j - 1] == 1) m.IFFIXM(d0 + j, 1) = 1;
    }
  }
  // Has to follow the last fixity record, as column 2 is a plain copy of the finished column 1.
  for (int g = 1; g <= nt; ++g) m.IFFIXM(g, 2) = m.IFFIXM(g, 1);
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) m.RLOAD(i, 2) = m.RLOAD(i, 1);
    base5i_b3d_(k, el);
  }
  if (nvint > 0) {
    veldran::write_edit(out, "/, /, ' NODE', 6X, 'COD. FREE '");
    for (int i = 1; i <= nvint; ++i) {
      int node = 0, code = 0, element = 0;
      read_free(k, "a released-dof record (node, code, element)", node, code, element);
      m.NOINT(i) = node;
      // Tested before use because the element number indexes LIBEL below.
      if (element < 1 || element > e.NELEM) {
        stop_load_record(k, "RELEASE ELEMENT " + std::to_string(element) + " OUTSIDE 1.." + std::to_string(e.NELEM));
      }
      dof_code_or_stop(k, "RELEASE", node, code, flags);
      veldran::write_edit(out, "1X, I4, 5X, I12", node, code);
      const int p = internal_node_b3d(k, node);
      if (p == 0) stop_node_b3d(k, node);
      c.LIBEL(element) = 1;
      node_record_b3d(k, p);
      const int d0 = e.NGLIBA - e.NGLIBL;
      for (int j = 1; j <= e.NGLIBL && j <= 6; ++j) {
        // The release is marked by equation here and by element in LIBEL, so IFLIB alone does not
        // tell which element was named.
        if (flags[j - 1] == 1) m.IFLIB(d0 + j) = 1;
      }
    }
  }
  check3_b3d_(k);
  inpu2t_b3d_(k);
}

void check3_b3d_(Kesp& k) {
  // Passing the lookup used while reading makes the check judge a node number by the same rule as
  // the loop that applied it.
  check_restraint_records(k, "CHECK3", k.ent.NVFIX, k.ent.NTYPE < 30, k.mat.NOFIXM, internal_node_b3d);
}

void inpu2t_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  const char* count_item = "the number of prescribed temperatures (NVFIXT)";
  read_free_whole(k, count_item, e.NVFIXT);
  check_record_count(k, "NVFIXT", e.NVFIXT, count_item);
  clear_node_marks(k);
  for (int g = 1; g <= e.NTOTV; ++g) {
    // These two arrays are not allocated here, so marks and temperatures of an earlier case would
    // remain without this loop.
    m.IFFIXT(g, 1) = 0;
    m.FIXEMT(g) = 0.0;
  }
  // Room for the fixity records' nodes and for the temperature records.
  const int rows = e.NVFIXT > e.NVFIX ? e.NVFIXT : e.NVFIX;
  allocate_or_stop(k, m.NOFIXT, "NOFIXT", {rows}, 0);
  for (int i = 1; i <= e.NVFIXT; ++i) {
    int node = 0;
    double temperature = 0.0;
    read_free(k, "a prescribed temperature (node, temperature)", node, temperature);
    m.NOFIXT(i) = node;
    veldran::write_edit(out, "1X, I4, 5X, F10.6", node, temperature);
    const int p = thermal_node_b3d(k, node);
    if (p == 0) continue;
    // A node has a single temperature, so its internal number itself is the index and no equation
    // offset is needed.
    m.FIXEMT(p) = temperature;
    m.IFFIXT(p, 1) = 1;
  }
  for (int g = 1; g <= e.NTOTV; ++g) m.IFFIXT(g, 2) = m.IFFIXT(g, 1);
  if (e.NVFIXT != 0) checkt_b3d_(k);

  read_free_whole(k, "the number of convection sides (NVFIXC)", e.NVFIXC);
  if (static_cast<long long>(e.NVFIXC) > static_cast<long long>(e.NPOIN) * e.MDOFN) {
    write_mensa(k, "*** DIAG. DE INPU2T, MAXIMO NUMERO DE RESTR. CONV/RAD SUPERADO");
    e.CPARA = message_text("  >>>> DETENIDO EN LA RUTINA INPU2T ");
    runend_b3d_(k, e.NVFIXC, static_cast<double>(e.NPOIN) * e.MDOFN);
  }
  // Column 1 takes the element and columns 2 to 4 its side nodes; on a side of two nodes column 4
  // keeps its initial 0.
  allocate_or_stop(k, m.ICONVE, "ICONVE", {e.NVFIXC, 4}, 0);
  int nodes[3] = {}, slots[3] = {};
  for (e.IEDGE = 1; e.IEDGE <= e.NVFIXC; ++e.IEDGE) {
    int el = 0;
    read_free(k, "the element of a convection side", el);
    base5o_b3d_(k, el);
    m.ICONVE(e.IEDGE, 1) = el;
    e.NCODE = e.NNODE;
    const int count = read_side_nodes(k, el, "CONVECTION SIDE", nodes, slots);
    for (int a = 0; a < count; ++a) m.ICONVE(e.IEDGE, a + 2) = nodes[a];
    // The side coefficient: the film coefficients of the section's composite, each weighed
    // by its component's share.
    e.LPROP = m.MATNO(1);
    double hc = 0.0;
    if (e.LPROP >= 1 && e.LPROP <= e.NMATC) {
      e.KUCOM = m.NUCOM(e.LPROP);
      // Components with a material number outside 1..NMATS are left out. Two components with
      // products 0.4 * 10 and 0.6 * 20 give hc = 4 + 12 = 16.
      for (int q = 1; q <= e.KUCOM && q <= e.NMATS; ++q) {
        const int mat = m.LCPRO(e.LPROP, 1, q);
        if (mat >= 1 && mat <= e.NMATS) hc += m.PROPS(mat, 35) * m.PROPS(mat, 57);
      }
    }
    double value = 0.0;
    read_free(k, "the value of a convection side", value);
    // Each side node gets a line with the same pair: hc 16 and value 25 print 25 and -400.
    for (int a = 0; a < count; ++a) veldran::write_edit(out, "2F10.3", value, -hc * value);
  }
}

void checkt_b3d_(Kesp& k) {
  // Uses the stricter lookup of the temperature records, so a node beyond NTOTV is treated here as
  // it was when read.
  check_restraint_records(k, "CHECKT", k.ent.NVFIXT, true, k.mat.NOFIXT, thermal_node_b3d);
}

}  // namespace kesp
