// Loads of a load case: what the families' load-case readers share.
#include "elements/load_case.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "constitutive/property_table.hpp"
#include "elements/dynamic_data.hpp"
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

// Reads the records that every load case shares and turns face tractions into nodal forces. Values
// read as node numbers, phase numbers or counts go through check_load_value, which ends the run in
// stop_load_record, so the code after a check can use the value as an index or a size. Point loads
// end up in RLOAD column 1 of one element, reached by unpacking that element, adding and packing
// it again. Node numbers from LNODS and LPNTN are compared without their sign. face_node_slot
// looks only at the element now in LNODS, so that element must be unpacked first.
int absolute(int v) { return v < 0 ? -v : v; }

}  // namespace

std::string case_text(const Kesp& k, const std::string& what) {
  return what + " of load case " + std::to_string(k.ent.ICARG);
}

std::string point_load_node_item(const Kesp& k) {
  return case_text(k, "the node number of a point load") + " (the list ends with the record of node NPOIN = " +
         std::to_string(k.ent.NPOIN) + ", zero loads if it carries none)";
}

std::vector<int> read_phase_list(Kesp& k, const std::string& expected) {
  int count = 0;
  std::vector<int> phases;
  veldran::detail::ReadTarget head[] = {veldran::detail::make_read_target(count)};
  read_counted_record(
      k, expected, head,
      [&]() -> std::size_t {
        // The check comes before the vector is sized, since a negative count cast to size_t would
        // ask for a huge list. A count of 0 passes and gives an empty list.
        check_load_value(k, "PHASE COUNT", count, 0, k.ent.NFASE);
        phases.assign(static_cast<std::size_t>(count), 0);
        return phases.size();
      },
      [&](std::size_t i) { return veldran::detail::make_read_target(phases[i]); });
  // An entry of 0 is accepted here; read_case_head counts it but marks no phase for it.
  for (int p : phases) check_load_value(k, "PHASE", p, 0, k.ent.NFASE);
  return phases;
}

void read_point_loads(Kesp& k, const PointLoadDialect& dialect) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& access = k.access;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, 30('-'), 1X, 'NODAL LOADS', 1X, 30('-'), /");
  if (dialect.heading != nullptr) veldran::write_edit(out, dialect.heading);
  // The first element, in element order, that holds each working node, and the node's first
  // position in it.
  const std::size_t np = static_cast<std::size_t>(e.NPOIN);
  // Both tables are indexed by working node number from 1, with place 0 unused; an element of 0
  // means that no element holds the node.
  std::vector<int> first_element(np + 1, 0), first_slot(np + 1, 0);
  const int nelem = access.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    for (int n = 1; n <= e.NNODE; ++n) {
      const std::size_t p = static_cast<std::size_t>(absolute(m.LNODS(n)));
      // Only the first element found is kept, so the load of a shared node is applied once. With
      // node 5 in elements 2 and 7, element 2 takes the whole load.
      if (p >= 1 && p <= np && first_element[p] == 0) {
        first_element[p] = el;
        first_slot[p] = n;
      }
    }
  }
  // The list has no closing word: it ends with the record of node NPOIN, as the message says.
  const std::string node_item = point_load_node_item(k);
  const std::string load_item = case_text(k, "the values of a point load");
  std::vector<double> values;
  for (;;) {
    read_free(k, node_item, e.KLODPT);
    check_load_value(k, "POINT-LOAD NODE", e.KLODPT, 1, e.NPOIN);
    const int q = m.LPNTN(e.KLODPT);
    const std::size_t p = static_cast<std::size_t>(absolute(q));
    const bool held = p >= 1 && p <= np && first_element[p] != 0;
    // A working number outside 1..NPOIN stops under every dialect, because it would index VBAS6
    // below. A valid number held by no element stops here only if the dialect refuses it outright;
    // otherwise its values are read first.
    if (!held && (dialect.refuse_any_orphan || p < 1 || p > np)) {
      stop_load_record(k, "POINT-LOAD NODE " + std::to_string(e.KLODPT) + " BELONGS TO NO ELEMENT");
    }
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    values.assign(static_cast<std::size_t>(e.NGLIBL), 0.0);
    read_free(k, load_item, values);
    veldran::write_edit(out, dialect.line, q, values);
    // Zero loads on a node of no element pass, so the closing record of node NPOIN can be given
    // even when no element holds that node.
    if (!held) {
      for (double v : values) {
        if (v != 0.0) {
          stop_load_record(k, "POINT-LOAD NODE " + std::to_string(e.KLODPT) + " BELONGS TO NO ELEMENT");
        }
      }
    } else {
      const int el = first_element[p];
      access.unpack(k, el);
      // Rows of RLOAD run node by node: with the node in position 3 and NDOFN = 3, base is 6 and
      // the loads go to rows 7 to 9.
      const int base = (first_slot[p] - 1) * e.NDOFN;
      // The loop stops at the smaller of the element's freedoms per node and the values read, so
      // neither array is overrun. Loads add up when a node is listed more than once.
      for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) {
        m.RLOAD(base + d, 1) += values[static_cast<std::size_t>(d - 1)];
      }
      access.pack(k, el);
    }
    if (e.KLODPT == e.NPOIN) break;
  }
}

void stop_load_record(Kesp& k, const std::string& what) {
  stop_with_console_line(k,
                         " ERROR IN LOAD CASE " + std::to_string(k.ent.ICARG) + ", RECORD " +
                             std::to_string(k.dts.records) + ": " + what,
                         true);
}

void check_load_value(Kesp& k, const char* item, int value, int low, int high) {
  if (value < low || value > high) {
    stop_load_record(k, std::string(item) + " " + std::to_string(value) + " OUTSIDE " + std::to_string(low) +
                            ".." + std::to_string(high));
  }
}

int face_node_slot(const Kesp& k, int node) {
  const ENTEROS& e = k.ent;
  // The range test must precede the LPNTN lookup; a node number out of range counts as not held.
  if (node < 1 || node > e.NPOIN) return 0;
  const int q = absolute(k.mat.LPNTN(node));
  for (int n = 1; n <= e.NNODE; ++n) {
    if (absolute(k.mat.LNODS(n)) == q) return n;
  }
  return 0;
}

void stop_face_node(Kesp& k, int node, int element) {
  stop_load_record(k, "FACE NODE " + std::to_string(node) + " IS NOT A NODE OF ELEMENT " + std::to_string(element));
}

// Integrates by Gauss points: three for the triangle, two by two for the quadrilateral. Any node
// count other than 3 takes the quadrilateral branch, whose local arrays hold 4 nodes.
void face_nodal_forces(int nodes, const double* xyz, const double* traction, double* force) {
  for (int i = 0; i < 3 * nodes; ++i) force[i] = 0.0;
  double pts[4][2];
  double wts[4];
  int npts = 0;
  if (nodes == 3) {
    const double a = 1.0 / 6.0, b = 2.0 / 3.0;
    const double p[3][2] = {{a, a}, {b, a}, {a, b}};
    for (int g = 0; g < 3; ++g) {
      pts[g][0] = p[g][0];
      pts[g][1] = p[g][1];
      // The weights add up to 1/2, the area of the reference triangle. A right triangle with unit
      // legs under a uniform unit traction gets 1/2 in total, 1/6 at each node.
      wts[g] = 1.0 / 6.0;
    }
    npts = 3;
  } else {
    const double g = 1.0 / std::sqrt(3.0);
    const double p[4][2] = {{-g, -g}, {g, -g}, {g, g}, {-g, g}};
    for (int q = 0; q < 4; ++q) {
      pts[q][0] = p[q][0];
      pts[q][1] = p[q][1];
      wts[q] = 1.0;
    }
    npts = 4;
  }
  for (int q = 0; q < npts; ++q) {
    const double s = pts[q][0], t = pts[q][1];
    double n[4], ds[4], dt[4];
    if (nodes == 3) {
      n[0] = 1.0 - s - t;
      n[1] = s;
      n[2] = t;
      ds[0] = -1.0, ds[1] = 1.0, ds[2] = 0.0;
      dt[0] = -1.0, dt[1] = 0.0, dt[2] = 1.0;
    } else {
      const double sa[4] = {-1.0, 1.0, 1.0, -1.0}, ta[4] = {-1.0, -1.0, 1.0, 1.0};
      for (int a = 0; a < 4; ++a) {
        n[a] = 0.25 * (1.0 + sa[a] * s) * (1.0 + ta[a] * t);
        ds[a] = 0.25 * sa[a] * (1.0 + ta[a] * t);
        dt[a] = 0.25 * ta[a] * (1.0 + sa[a] * s);
      }
    }
    double xs[3] = {}, xt[3] = {}, tq[3] = {};
    for (int a = 0; a < nodes; ++a) {
      for (int i = 0; i < 3; ++i) {
        xs[i] += ds[a] * xyz[3 * a + i];
        xt[i] += dt[a] * xyz[3 * a + i];
        tq[i] += n[a] * traction[3 * a + i];
      }
    }
    const double cx = xs[1] * xt[2] - xs[2] * xt[1];
    const double cy = xs[2] * xt[0] - xs[0] * xt[2];
    const double cz = xs[0] * xt[1] - xs[1] * xt[0];
    // The length of the cross product scales reference area to real area. Being a length, it has
    // no sign, so reversing the node order leaves the forces unchanged, and a face of no area gets
    // none.
    const double da = std::sqrt(cx * cx + cy * cy + cz * cz) * wts[q];
    for (int a = 0; a < nodes; ++a) {
      for (int i = 0; i < 3; ++i) force[3 * a + i] += n[a] * tq[i] * da;
    }
  }
}

void read_case_head(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  veldran::write_edit(out, "30('-'), ' LOAD NUMBER:', 1X, I5, 1X, 30('-'), /, /", e.ICARG);
  const std::string title = veldran::pad_text(read_fixed(k, case_text(k, "the title")), 72);
  veldran::write_edit(out, "'0', A72, /", title);

  const std::vector<int> active = read_phase_list(k, case_text(k, "the active phases"));
  // FASES counts the list as read, zeros and repeats included: the phases 1 0 2 give FASES = 3 but
  // mark two places in ACTIV.
  e.FASES = static_cast<int>(active.size());
  // Cleared first, so that phases active in an earlier load case do not stay marked.
  m.ACTIV.fill(0);
  for (int p : active) {
    if (p != 0) m.ACTIV(p) = 1;
  }
}

}  // namespace kesp
