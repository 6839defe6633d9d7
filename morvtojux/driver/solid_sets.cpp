// Readers of the 2-D solid, 3-D solid, rotation-shell and rotation-free shell sets of ".f17": dimensions, post
// variables, elements, angles, the local axes of solid elements and the in-plane
// directions of 2-D solids; the rule and shape tables the Gauss-point routines use.
#include <algorithm>
#include <cmath>
#include <string>

#include "driver/element_sets.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "gauss/numerics.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace morvtojux {

namespace {

constexpr double degree = 0.017453292519943295;

// Rule and shape tables of a set: the NSMTH smoothing functions and the NGEOM geometry
// functions (values and natural derivatives) at the NGAUS points; false when either
// shape has no rule of that many points.
bool element_tables(POST_SET& s, int ndime, int nsmth, int ngeom) {
  const int ng = s.NGAUS;
  if (ng < 1 || ng > 27) return false;
  std::vector<double> pos(static_cast<std::size_t>(3 * ng)), deriv(static_cast<std::size_t>(nsmth * ndime * ng));
  s.NSMTH = nsmth;
  s.NGEOM = ngeom;
  s.WEIGP.assign(static_cast<std::size_t>(ng), 0.0);
  s.SHAPE.assign(static_cast<std::size_t>(nsmth * ng), 0.0);
  s.SHAPF.assign(static_cast<std::size_t>(ngeom * ng), 0.0);
  s.DERIV.assign(static_cast<std::size_t>(ngeom * ndime * ng), 0.0);
  return SHAPES(nsmth, ng, s.SHAPE.data(), deriv.data(), pos.data(), s.WEIGP.data(), ndime) &&
         SHAPES(ngeom, ng, s.SHAPF.data(), s.DERIV.data(), pos.data(), s.WEIGP.data(), ndime);
}

void require_dimension(Morvtojux& m, const POST_SET& s, int ndime, const char* what) {
  if (m.model.NDIME != ndime)
    refuse_set(m, s, std::string(what) + " in a model of " + std::to_string(m.model.NDIME) + " dimensions (" +
                         std::to_string(ndime) + " expected)");
}

// Post-variable descriptors of a set announcing NCOMP - FIXED extra values per point.
void read_post_variables(Morvtojux& m, GROUP_STORE& g, POST_SET& s, int fixed) {
  veldran::RecordReader& r = m.f17;
  check_values_per_point(m, s);
  require_record(m, r, "post-variable count");
  require_size(m, r, 4, "post-variable count");
  const int nvar = r.get_int();
  if (nvar < 1 || nvar > s.NCOMP - fixed)
    refuse_set(m, s, std::to_string(nvar) + " post variables for " + std::to_string(s.NCOMP - fixed) + " extra values");
  POST_DATA p;
  p.NVAR = nvar;
  p.NVALX = s.NCOMP - fixed;
  p.VKIND.resize(static_cast<std::size_t>(nvar));
  p.VDIM.resize(static_cast<std::size_t>(nvar));
  p.VNAME.resize(static_cast<std::size_t>(7 * nvar));
  int values = 0;
  for (int j = 0; j < nvar; ++j) {
    require_record(m, r, "post-variable descriptor");
    require_size(m, r, 8 + 7 * 15, "post-variable descriptor");
    const int kind = r.get_int();
    const int dim = r.get_int();
    for (int k = 0; k < 7; ++k) p.VNAME[static_cast<std::size_t>(7 * j + k)] = r.get_text(15);
    const std::string name(veldran::trim_right(p.VNAME[static_cast<std::size_t>(7 * j)]));
    if (kind < 0 || kind > 2) refuse_set(m, s, "post variable " + name + " of kind " + std::to_string(kind));
    // A scalar is one value whatever its dimension says (0 or 1); a tensor of dimension d
    // has d(d + 1)/2 independent components.
    if (kind != 0 && (dim < 1 || dim > 6))
      refuse_set(m, s, "post variable " + name + " of dimension " + std::to_string(dim));
    const int count = kind == 0 ? 1 : (kind == 1 ? dim : dim * (dim + 1) / 2);
    p.VKIND[static_cast<std::size_t>(j)] = kind;
    p.VDIM[static_cast<std::size_t>(j)] = count;
    values += count;
  }
  if (values > p.NVALX)
    refuse_set(m, s, "the post variables need " + std::to_string(values) + " values, the points carry " +
                         std::to_string(p.NVALX));
  // Only the described values are kept at the points: any further extra values have no
  // name to be written under, and need no room (a damaged count of them would size it).
  g.NGC += values;
  s.PDATA = static_cast<int>(m.data.records.size());
  m.data.records.push_back(std::move(p));
}

// Element records with their section index per element.
void read_elements_with_sections(Morvtojux& m, POST_SET& s) {
  s.MATNOS.assign(static_cast<std::size_t>(std::max(s.NELEM, 0)), 0);
  read_element_records(m, s, false);
}

// One record of one real per element, read and not kept.
void pass_element_reals(Morvtojux& m, const POST_SET& s, const char* what) {
  for (int e = 1; e <= s.NELEM; ++e) {
    require_record(m, m.f17, what);
    require_size(m, m.f17, 8, what);
  }
}

void cross(const double* a, const double* b, double* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

bool unit(double* v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n == 0.0) return false;
  for (int k = 0; k < 3; ++k) v[k] /= n;
  return true;
}

// Local axes of element E of a solid set with the rotation R of its angles (PRESENT).
void element_axes(const Morvtojux& m, POST_SET& s, int e, const double* rot, bool present) {
  double* axes = &s.EAXES(1, 1, e);
  if (s.LOCAL == 0) {
    if (present) std::copy(rot, rot + 9, axes);
    return;
  }
  // Direction from the element's first node face to its second.
  const Table2<double>& x = m.model.COORD;
  const int h = s.NGEOM / 2;
  double t[3] = {0.0, 0.0, 0.0};
  for (int k = 1; k <= h; ++k)
    for (int i = 0; i < 3; ++i) t[i] += x(i + 1, s.LNODS(h + k, e)) - x(i + 1, s.LNODS(k, e));
  if (!unit(t)) return;  // a flat element keeps the global axes
  double r[3] = {0.0, 0.0, 0.0};
  r[s.LOCAL - 1] = 1.0;
  double a1[3], a2[3];
  cross(r, t, a1);
  if (a1[0] * a1[0] + a1[1] * a1[1] + a1[2] * a1[2] >= 0.00001) {
    unit(a1);
    cross(t, a1, a2);
    unit(a2);
  } else {
    if (s.LOCAL == 1) a2[0] = -t[2], a2[1] = 0.0, a2[2] = t[0];
    else if (s.LOCAL == 2) a2[0] = t[1], a2[1] = -t[0], a2[2] = 0.0;
    else a2[0] = 0.0, a2[1] = t[2], a2[2] = -t[1];
    unit(a2);
    cross(a2, t, a1);
  }
  if (present) {
    // Axis 1 becomes the projection of the rotation's first column on the plane normal
    // to t; a first column along t leaves the axes as they are.
    double u = a1[0] * rot[0] + a1[1] * rot[1] + a1[2] * rot[2];
    double w = a2[0] * rot[0] + a2[1] * rot[1] + a2[2] * rot[2];
    const double n = std::sqrt(u * u + w * w);
    if (n > 0.0) {
      u /= n;
      w /= n;
      double b1[3], b2[3];
      for (int i = 0; i < 3; ++i) {
        b1[i] = u * a1[i] + w * a2[i];
        b2[i] = u * a2[i] - w * a1[i];
      }
      std::copy(b1, b1 + 3, a1);
      std::copy(b2, b2 + 3, a2);
    }
  }
  std::copy(a1, a1 + 3, axes);
  std::copy(a2, a2 + 3, axes + 3);
  std::copy(t, t + 3, axes + 6);
}

// The set angles and one angle record per element; the local axes when they are kept.
void read_solid_angles(Morvtojux& m, POST_SET& s) {
  veldran::RecordReader& r = m.f17;
  require_size(m, r, 24, "set angles");
  double a[3];
  for (double& v : a) v = r.get_real();
  const auto set = [&s] { return "an angle of set " + std::string(veldran::trim_right(s.SNAME)); };
  check_finite(m, r, a, 3, set);
  const bool set_angles = a[0] != 0.0 || a[1] != 0.0 || a[2] != 0.0;
  double srot[9], erot[9], rot[9];
  if (set_angles) INROTM(a[0] * degree, a[1] * degree, a[2] * degree, srot);
  for (int e = 1; e <= s.NELEM; ++e) {
    require_record(m, r, "element angles");
    require_size(m, r, 24, "element angles");
    double b[3];
    for (double& v : b) v = r.get_real();
    check_finite(m, r, b, 3, set);
    if (s.EAXES.empty()) continue;
    const bool own = b[0] != 0.0 || b[1] != 0.0 || b[2] != 0.0;
    if (own) {
      INROTM(b[0] * degree, b[1] * degree, b[2] * degree, erot);
      if (set_angles) {
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) {
            double v = 0.0;
            for (int k = 0; k < 3; ++k) v += srot[i + 3 * k] * erot[k + 3 * j];
            rot[i + 3 * j] = v;
          }
      } else {
        std::copy(erot, erot + 9, rot);
      }
    } else if (set_angles) {
      std::copy(srot, srot + 9, rot);
    }
    element_axes(m, s, e, rot, own || set_angles);
  }
}

}  // namespace

void INPDA3(Morvtojux& m, int nelem, const std::string& sname, int code) {
  GROUP_STORE& g = m.sets.groups[3];
  const CONFIG_SECTION& sec = m.config.SOL2D;
  if (g.sets.empty()) {
    count_places(g, sec, {{"STRES", 4}, {"LOGST", 3}, {"SHTST", 3}, {"THRAT", 1}, {"EQPST", 1}, {"VMISE", 1}, {"FLDMA", 1}});
    if (sec.on("FORMI") || sec.on("SAFET")) {
      g.NGC += 2;
      g.NNC += 2;
    }
  }
  POST_SET& s = new_post_set(m, 3, nelem, sname);
  int dims[4];
  read_dims(m, dims, 4, "2-D solid dimensions");
  const int type = dims[0], per_direction = dims[1];
  s.NNODE = dims[2];
  s.NCOMP = dims[3];
  s.ETYPE = code;
  s.PTYPE = type;
  require_dimension(m, s, 2, "2-D solids");
  if (type < 1 || type > 5) refuse_set(m, s, "2-D problem type " + std::to_string(type) + " outside 1..5");
  if (per_direction < 1 || per_direction > 3)
    refuse_set(m, s, std::to_string(per_direction) + " points per direction (1 to 3 expected)");
  s.NGAUS = per_direction * per_direction;
  if (s.NNODE != 3 && s.NNODE != 4 && s.NNODE != 6 && s.NNODE != 8)
    refuse_set(m, s, "2-D solids of " + std::to_string(s.NNODE) + " nodes (3, 4, 6 or 8 expected)");
  if (s.NCOMP < 6) refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least 6 expected)");
  const int corners = s.NNODE <= 4 ? s.NNODE : s.NNODE / 2;
  if (!element_tables(s, 2, corners, s.NNODE))
    refuse_set(m, s, std::to_string(s.NGAUS) + " points on elements of " + std::to_string(s.NNODE) + " nodes have no rule");
  if (m.sets.NTYP2D == 0) m.sets.NTYP2D = type;
  else if (m.sets.NTYP2D != type && m.console != nullptr) veldran::write_list(*m.console, " mixed problem types for 2-D ????? ");
  create_strsg(m, g, s);
  read_elements_with_sections(m, s);
  if (code == 17 || code == 20) pass_element_reals(m, s, "element real");
  if (sec.on("THRAT") || sec.on("SHTST")) {
    s.ELDIR.assign(2, std::max(nelem, 0), 0.0);
    CPDIRT(s, m.model.COORD);
  }
}

bool INPDA5(Morvtojux& m, int nelem, const std::string& sname, int code) {
  GROUP_STORE& g = m.sets.groups[5];
  const CONFIG_SECTION& sec = m.config.SOL3D;
  if (g.sets.empty())
    count_places(g, sec, {{"STRES", 6}, {"LOGST", 3}, {"THRAT", 1}, {"EQPST", 1}, {"VMISE", 1}, {"FLDMA", 1}});
  POST_SET& s = new_post_set(m, 5, nelem, sname);
  int dims[4];
  read_dims(m, dims, 4, "solid dimensions");
  s.NGAUS = dims[0];
  s.NNODE = dims[1];
  s.NCOMP = dims[2];
  s.LOCAL = dims[3];
  s.ETYPE = code;
  require_dimension(m, s, 3, "solids");
  if (s.LOCAL < 0 || s.LOCAL > 3) refuse_set(m, s, "local-axes option " + std::to_string(s.LOCAL) + " outside 0..3");
  if (s.NNODE != 4 && s.NNODE != 6 && s.NNODE != 8 && s.NNODE != 20)
    refuse_set(m, s, "solids of " + std::to_string(s.NNODE) + " nodes (4, 6, 8 or 20 expected)");
  if (s.NCOMP < 8) refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least 8 expected)");
  // A 20-node hexahedron is processed through its eight corners.
  const int geometry = s.NNODE == 20 ? 8 : s.NNODE;
  if (!element_tables(s, 3, geometry, geometry))
    refuse_set(m, s, std::to_string(s.NGAUS) + " points on solids of " + std::to_string(s.NNODE) + " nodes have no rule");
  if (s.NCOMP > 8) read_post_variables(m, g, s, 8);
  create_strsg(m, g, s);
  if (sec.on("LOGST") || sec.on("THRAT")) {
    s.EAXES.assign(3, 3, std::max(nelem, 0), 0.0);
    for (int e = 1; e <= nelem; ++e)
      for (int k = 1; k <= 3; ++k) s.EAXES(k, k, e) = 1.0;
  }
  read_elements_with_sections(m, s);
  if (s.PDATA >= 0 && nelem > 0) m.data.records[static_cast<std::size_t>(s.PDATA)].MATKEY = s.MATNOS[0];
  // Prisms and hexahedra always carry their angles; the tetrahedra of code 5 carry them
  // too when the record after the elements is an angle record rather than a set header.
  require_record(m, m.f17, "set angles or the next set header");
  if (code == 5 && m.f17.record_size() != 24) {
    if (m.f17.record_size() == 38) return true;
    stop_at(m, m.f17, "set " + std::string(veldran::trim_right(s.SNAME)) +
                          ": an angle record (24 bytes) or the next set header (38 bytes) expected, the record holds " +
                          std::to_string(m.f17.record_size()) + " bytes");
  }
  read_solid_angles(m, s);
  return false;
}

void INPDA6(Morvtojux& m, int nelem, const std::string& sname) {
  GROUP_STORE& g = m.sets.groups[6];
  if (g.sets.empty())
    count_places(g, m.config.SHL3D,
                 {{"FORCE", 3}, {"MOMEN", 3}, {"SHEAR", 2}, {"LOGST", 3}, {"EQPST", 1}, {"VMISE", 1}, {"THRAT", 1}});
  POST_SET& s = new_post_set(m, 6, nelem, sname);
  int dims[3];
  read_dims(m, dims, 3, "shell dimensions");
  s.NNODE = dims[0];
  s.NGAUS = dims[1];
  s.NCOMP = dims[2];
  require_dimension(m, s, 3, "shells");
  if (s.NNODE != 3 && s.NNODE != 4 && s.NNODE != 6)
    refuse_set(m, s, "shells of " + std::to_string(s.NNODE) + " nodes (3, 4 or 6 expected)");
  if (s.NCOMP < 11) refuse_set(m, s, std::to_string(s.NCOMP) + " values per point announced (at least 11 expected)");
  // Six-node triangles are smoothed to their corners.
  if (!element_tables(s, 2, s.NNODE == 6 ? 3 : s.NNODE, s.NNODE))
    refuse_set(m, s, std::to_string(s.NGAUS) + " points on shells of " + std::to_string(s.NNODE) + " nodes have no rule");
  create_strsg(m, g, s);
  read_elements_with_sections(m, s);
  pass_element_reals(m, s, "element angle");
}


void INPD12(Morvtojux& m, int nelem, const std::string& sname, int code) {
  GROUP_STORE& g = m.sets.groups[12];
  CONFIG_SECTION& sec = m.config.BST;
  if (g.sets.empty()) {
    // Without forming-limit curves there is no forming-limit value and no zone.
    if (m.model.NFLC == 0)
      for (const char* key : {"FLDMA", "FORMI", "SAFET"}) sec.set(key, 0);
    count_places(g, sec,
                 {{"FORCE", 3}, {"MOMEN", 3}, {"SHEAR", 2}, {"LOGST", 3}, {"CURVA", 3}, {"THRAT", 1}, {"EQPST", 2},
                  {"VMISE", 2}, {"FLDMA", 1}});
    if (sec.on("FORMI") || sec.on("SAFET")) {
      g.NGC += 2;
      g.NNC += 2;
    }
  }
  POST_SET& s = new_post_set(m, 12, nelem, sname);
  int dims[4];
  read_dims(m, dims, 4, "rotation-free shell dimensions");
  s.NNODE = dims[0];
  s.NGAUS = dims[1];
  s.NCOMP = dims[2];
  s.LOCAL = dims[3];
  s.ETYPE = code;
  require_dimension(m, s, 3, "rotation-free shells");
  if (s.NNODE != 3 && s.NNODE != 4)
    refuse_set(m, s, "shells of " + std::to_string(s.NNODE) + " nodes (3 or 4 expected)");
  if (s.NGAUS != 1) refuse_set(m, s, std::to_string(s.NGAUS) + " points per element (1 expected)");
  if (s.LOCAL < 1 || s.LOCAL > 3) refuse_set(m, s, "local-axes option " + std::to_string(s.LOCAL) + " outside 1..3");
  if (s.NCOMP < 13) refuse_set(m, s, std::to_string(s.NCOMP) + " values per element announced (at least 13 expected)");
  if (s.NCOMP > 13) read_post_variables(m, g, s, 13);
  create_strsg(m, g, s);
  // Triangles: own nodes, then the opposite node of each side neighbour (below 1: none).
  veldran::RecordReader& r = m.f17;
  const int npoin = m.model.NPOIN, written = s.NNODE == 3 ? 6 : 4;
  check_count(m, r, nelem, 8 + 4 * (1 + static_cast<long long>(written)) + 16, "element count");
  s.LNODS.assign(s.NNODE == 3 ? 9 : 4, std::max(nelem, 0), 0);
  s.MATNOS.assign(static_cast<std::size_t>(std::max(nelem, 0)), 0);
  for (int e = 1; e <= nelem; ++e) {
    require_record(m, r, "element record");
    require_size(m, r, 4 * (1 + static_cast<std::size_t>(written)), "element record");
    s.MATNO = s.MATNOS[static_cast<std::size_t>(e - 1)] = r.get_int();
    for (int k = 1; k <= written; ++k) {
      int node = r.get_int();
      if (k > s.NNODE && node < 1) node = 0;
      if (node < (k > s.NNODE ? 0 : 1) || node > npoin)
        stop_at(m, r, "node " + std::to_string(node) + " of element " + std::to_string(e) + " of set " +
                          std::string(veldran::trim_right(s.SNAME)) + " outside 1.." + std::to_string(npoin));
      s.LNODS(k, e) = node;
    }
  }
  if (s.PDATA >= 0 && nelem > 0) m.data.records[static_cast<std::size_t>(s.PDATA)].MATKEY = s.MATNOS[0];
  // The solver writes each element's angle in degrees.
  s.EANGL.assign(static_cast<std::size_t>(std::max(nelem, 0)), 0.0);
  for (int e = 1; e <= nelem; ++e) {
    require_record(m, r, "element angle");
    require_size(m, r, 8, "element angle");
    const double angle = r.get_real();
    check_finite(m, r, &angle, 1, [&s, e] {
      return "the angle of element " + std::to_string(e) + " of set " + std::string(veldran::trim_right(s.SNAME));
    });
    s.EANGL[static_cast<std::size_t>(e - 1)] = angle * degree;
  }
}

int described_values(const POST_DATA& p) {
  int values = 0;
  for (int n : p.VDIM) values += n;
  return values;
}

}  // namespace morvtojux
