// Loads of a load case of the 3D model.
#include "elements/load_case.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "constitutive/property_table.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "elements/dynamic_data.hpp"
#include "frame/element_store.hpp"
#include "numerics/kernels.hpp"
#include "frame/element_access.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

const char* const kAnswer[2] = {"NO ", "YES"};
const char* const kCaseType[2] = {"STATIC    ", "DYNAMIC   "};

int absolute(int v) { return v < 0 ? -v : v; }

}  // namespace

std::string case_text(const Kesp& k, const std::string& what) {
  return what + " of load case " + std::to_string(k.ent.ICARG);
}

std::vector<int> read_phase_list(Kesp& k, const std::string& expected) {
  int count = 0;
  std::vector<int> phases;
  veldran::detail::ReadTarget head[] = {veldran::detail::make_read_target(count)};
  read_counted_record(
      k, expected, head,
      [&]() -> std::size_t {
        check_load_value(k, "PHASE COUNT", count, 0, k.ent.NFASE);
        phases.assign(static_cast<std::size_t>(count), 0);
        return phases.size();
      },
      [&](std::size_t i) { return veldran::detail::make_read_target(phases[i]); });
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
  std::vector<int> first_element(np + 1, 0), first_slot(np + 1, 0);
  const int nelem = access.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    for (int n = 1; n <= e.NNODE; ++n) {
      const std::size_t p = static_cast<std::size_t>(absolute(m.LNODS(n)));
      if (p >= 1 && p <= np && first_element[p] == 0) {
        first_element[p] = el;
        first_slot[p] = n;
      }
    }
  }
  const std::string node_item = case_text(k, "the node number of a point load");
  const std::string load_item = case_text(k, "the values of a point load");
  std::vector<double> values;
  for (;;) {
    read_free(k, node_item, e.KLODPT);
    check_load_value(k, "POINT-LOAD NODE", e.KLODPT, 1, e.NPOIN);
    const int q = m.LPNTN(e.KLODPT);
    const std::size_t p = static_cast<std::size_t>(absolute(q));
    const bool held = p >= 1 && p <= np && first_element[p] != 0;
    if (!held && (dialect.refuse_any_orphan || p < 1 || p > np)) {
      stop_load_record(k, "POINT-LOAD NODE " + std::to_string(e.KLODPT) + " BELONGS TO NO ELEMENT");
    }
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    values.assign(static_cast<std::size_t>(e.NGLIBL), 0.0);
    read_free(k, load_item, values);
    veldran::write_edit(out, dialect.line, q, values);
    if (!held) {
      for (double v : values) {
        if (v != 0.0) {
          stop_load_record(k, "POINT-LOAD NODE " + std::to_string(e.KLODPT) + " BELONGS TO NO ELEMENT");
        }
      }
    } else {
      const int el = first_element[p];
      access.unpack(k, el);
      const int base = (first_slot[p] - 1) * e.NDOFN;
      for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) {
        m.RLOAD(base + d, 1) += values[static_cast<std::size_t>(d - 1)];
      }
      access.pack(k, el);
    }
    if (e.KLODPT == e.NPOIN) break;
  }
}

namespace {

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
  std::vector<char> loaded(static_cast<std::size_t>(e.NFASE) + 1, 0);
  for (int p : phases) loaded[static_cast<std::size_t>(p)] = 1;
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "* ---- FI ---- THETA ---- HI ----- GRAVY ---- *");
  veldran::write_edit(out, "4F10.3", fi, theta, hi, gravy);
  const std::string listed = phases.empty() ? "" : ", " + std::to_string(phases.size()) + "(2X, I4)";
  veldran::write_edit(out, "2X, 'Fases Cargadas: '" + listed, phases);
  const double to_radians = 3.141592653589793 * 0.005555555555555556;
  const double f = fi * to_radians, t = theta * to_radians;
  const double direction[3] = {std::sin(f) * std::sin(t), -std::cos(f) * std::sin(t), std::cos(t)};
  for (int el = 1; el <= e.NELEM; ++el) {
    const int phase = m.FELEM(el);
    if (phase < 1 || phase > e.NFASE || loaded[static_cast<std::size_t>(phase)] == 0) continue;
    load_solid_element_v3d(k, el);
    const double rho = m.NULAY(e.LPROP) < 1 ? 0.0 : mixed_property_v3d(k, e.LPROP, props::kDensity);
    if (rho == 0.0) stop_with_console_line(k, " NO PUEDO RESOLVER CON DENSIDAD NULA ", false);
    if (m.ACTIV(e.EFASE) != 1) stop_with_console_line(k, " ERROR: FASE NO ACTIVA CON PESO ", false);
    double gcom[3];
    for (int i = 0; i < 3; ++i) gcom[i] = -rho * gravy * direction[i];
    e.KGASP = 0;
    for (int igx = 1; igx <= e.NGAUX; ++igx) {
      for (int igy = 1; igy <= e.NGAUY; ++igy) {
        for (int igz = 1; igz <= e.NGAUZ; ++igz) {
          ++e.KGASP;
          double px = 0.0, py = 0.0, pz = 0.0;
          solid_point_position(k, igx, igy, igz, px, py, pz);
          sfr3d_(k, py, px, pz);
          double djacb = 0.0;
          jacob3d_(k, w.XJACM, djacb, w.GPCOD);
          const double dv = djacb * solid_point_weight(k, igx, igy, igz);
          for (int a = 1; a <= e.NNODE; ++a) {
            for (int i = 1; i <= e.NDOFN && i <= 3; ++i) {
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
      slots[a] = face_node_slot(k, node);
      if (slots[a] == 0) stop_face_node(k, node, el);
      for (int i = 0; i < 3; ++i) xyz[3 * a + i] = m.COORD(node, i + 1);
    }
    values.assign(static_cast<std::size_t>(count * e.NDOFN), 0.0);
    read_free(k, case_text(k, "the tractions at the nodes of a loaded face"), values);
    veldran::write_edit(out, "9F10.3", values);
    for (int a = 0; a < count; ++a) {
      for (int i = 0; i < 3; ++i) {
        traction[3 * a + i] = i < e.NDOFN ? values[static_cast<std::size_t>(a * e.NDOFN + i)] : 0.0;
      }
    }
    face_nodal_forces(count, xyz, traction, force);
    for (int a = 0; a < count; ++a) {
      for (int i = 1; i <= e.NDOFN && i <= 3; ++i) m.RLOAD((slots[a] - 1) * e.NDOFN + i, 1) += force[3 * a + i - 1];
    }
    base5i_v3d_(k, el);
  }
}

}  // namespace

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
  e.FASES = static_cast<int>(active.size());
  m.ACTIV.fill(0);
  for (int p : active) {
    if (p != 0) m.ACTIV(p) = 1;
  }
}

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
