// Reader of the 2D model: element rules, the "SP" layer record, coordinates, the material
// records and echo, and the order of the input. The record readers, the material reader, the
// mesh check and the curve reader are the 3D family's, given the 2D element store and rules.
#include "plane2d/model_input_v2d.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "constitutive/hardening_v2d.hpp"
#include "elements/class_driver.hpp"
#include "elements/curve_input.hpp"
#include "elements/material_input.hpp"
#include "elements/model_input.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/point_sets_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

namespace {

inline constexpr const char* kCheck1 = "  >>>> DETENIDO EN LA RUTINA CHECK1 ";

[[noreturn]] void stop_check1(Kesp& k, const std::string& mensa, double a, double b) {
  stop_v2d(k, kCheck1, mensa, a, b);
}

void plane_type_and_rule(Kesp& k) {
  typev2d_(k);
  intev2d_(k, k.ent.NGAUX);
}

// A node list longer than the working element's (MNODE) is refused before it is stored: above
// 8 nodes with the element-size message, a longer line element of a beam class naming its record.
void plane_node_count(Kesp& k, int nnode) {
  if (nnode > 8) stop_check1(k, "*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO", 0, 0);
  check_model_value(k, "NNODE", nnode, 1, k.ent.MNODE, "MNODE");
}

bool line_type(int ntype) { return ntype == 1 || ntype == 2; }
bool triangle(int nnode) { return nnode == 3 || nnode == 6; }

// The rule test of the mesh check: triangles (not beams) take a triangle rule whose points
// cover the element: not two points (their weights cover two thirds of the area), and the
// mid-side rule neither with one point on six nodes nor with three on three.
bool plane_rule_refused(const Kesp& k) {
  const ENTEROS& e = k.ent;
  if (!triangle(e.NNODE) || e.NTYPE == 1) return false;
  if (e.NINTE != 4 && e.NINTE != 5) return true;
  if (e.NGAUS == 2) return true;
  return e.NINTE == 5 && ((e.NNODE == 6 && e.NGAUX == 1) || (e.NNODE == 3 && e.NGAUX == 3));
}

}  // namespace

void check1_v2d(Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.NNODE * e.NELEM < e.NPOIN) {
    stop_check1(k, "*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM", 0, 0);
  }
  if (e.NTYPE < 1 || e.NTYPE > 6) stop_check1(k, "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO", 0, 0);
  if (e.NNODE > 8) stop_check1(k, "*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO", 0, 0);
  if (e.NGAUS > 3) stop_check1(k, "*** DIAG. DE CHECK1, MAXIMO CUADRATURA SUPERADA", 0, 0);
  // Rules and node counts the element routines have nothing for: the rule and the shape
  // functions would be those of the element before.
  if (e.NGAUS < 1 || e.NINTE < 1 || e.NINTE > 5) {
    stop_check1(k, "*** DIAG. DE CHECK1, CUADRATURA NO VALIDA PARA EL ELEMENTO", e.NGAUS, e.NINTE);
  }
  const bool shaped = line_type(e.NTYPE) ? e.NNODE == 2 || e.NNODE == 3
                                         : e.NNODE == 3 || e.NNODE == 4 || e.NNODE == 6 || e.NNODE == 8;
  if (!shaped) stop_check1(k, "*** DIAG. DE CHECK1, NUMERO DE NODOS SIN FUNCIONES DE FORMA", e.NNODE, e.NTYPE);
  if (!line_type(e.NTYPE) && !triangle(e.NNODE) && e.NINTE >= 4) {
    stop_check1(k, "*** DIAG. DE CHECK1, CUADRATURA NO VALIDA PARA EL ELEMENTO", e.NGAUS, e.NINTE);
  }
  geomesh_(k, 1);
}

const ModelFamily kPlaneFamily = {base5o_v2d_,      base5i_v2d_, plane_type_and_rule,
                                  plane_node_count, check1_v2d,  plane_rule_refused,
                                  runend_v2d_,      "I5, 3X, I5, 1X, F10.3, 1X, I5, 1X, 4I6, 2X, 9I5",
                                  false};

bool model_code_defined_v2d(int code) { return (code >= 0 && code <= 15) || code == 21; }

namespace {

// Plane stress keeps the thickness of its materials; the other types clear it, so a mesh that
// mixes plane stress with plane strain or axisymmetry cannot be given its materials.
void refuse_mixed_plane_types(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  int stress_type = 0;  // the first plane type met: 3, or 4 and 5
  for (int el = 1; el <= e.NELEM; ++el) {
    const int t = static_cast<int>(m.VBAS5(e.IB5[8] + 2, el));
    if (t < 3 || t > 5) continue;
    if (stress_type == 0) stress_type = t;
    if ((t == 3) != (stress_type == 3)) {
      stop_check1(k,
                   "*** DIAG. DE CHECK1, ELEMENTO " + std::to_string(el) + " TIPO " + std::to_string(t) +
                       " MEZCLADO CON TIPO " + std::to_string(stress_type),
                   el, t);
    }
  }
}

// A beam class gives no phase count: it is the largest phase of its elements (at least 1).
void count_phases_of_elements(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int largest = 1;
  for (int el = 1; el <= e.NELEM; ++el) {
    if (m.FELEM(el) > largest) largest = m.FELEM(el);
  }
  e.NFASE = largest;
  allocate_or_stop(k, m.ACTIV, "ACTIV", {e.NFASE}, 0);
}

// The layer record of an "SP" composite: its fraction, two components and five fibre-buckling
// values, two of which are derived when given as 0.
void read_plane_layer(Kesp& k, int c, int l) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double pvlay = 0.0, part1 = 0.0, part2 = 0.0, f[5] = {};
  int mat1 = 0, mat2 = 0;
  read_free(k, "a layer record (PVLAY, two pairs LCPRO PARTV, five fibre-buckling values)", pvlay, mat1, part1,
            mat2, part2, f[0], f[1], f[2], f[3], f[4]);
  check_model_value(k, "LCPRO", mat1, 1, e.NMATS, "NMATS");
  check_model_value(k, "LCPRO", mat2, 1, e.NMATS, "NMATS");
  // The serial split of a layer's strain divides by its fibre fraction.
  if (!(part2 > 0.0) || !(part1 >= 0.0)) {
    stop_check1(k,
                "*** COMPUESTO " + std::to_string(c) + ", CAPA " + std::to_string(l) + ": " +
                    (part2 > 0.0 ? "FRACCION DE MATRIZ NEGATIVA" : "FRACCION DE FIBRA NO POSITIVA"),
                c, l);
  }
  // The initial wave of fibres that may buckle is an arc over a quarter of its wavelength.
  if (f[0] != 0.0 && f[1] != 0.0 && !(f[2] > 0.0)) {
    stop_check1(k,
                "*** COMPUESTO " + std::to_string(c) + ", CAPA " + std::to_string(l) +
                    ": ONDA INICIAL SIN LONGITUD DE ONDA",
                c, l);
  }
  m.PVLAY(c, l) = pvlay;
  m.LCPRO(c, l, 1) = mat1;
  m.PARTV(c, l, 1) = part1;
  m.LCPRO(c, l, 2) = mat2;
  m.PARTV(c, l, 2) = part2;
  const double v = part1;
  if (f[3] == 0.0 && f[0] != 0.0) {
    const double d = f[0] * 2.0 * (v / (1.0 - v));
    const double g = f[1] * 2.0;
    f[3] = g < d ? g / d : 1.0;
  }
  if (f[4] == 0.0 && f[0] != 0.0 && f[1] != 0.0) {
    const double q = f[2] * 0.25;
    const double r = (q * q + f[1] * f[1]) / (f[1] * 2.0);
    f[4] = (r + r) * std::asin(q / r);
  }
  for (int i = 1; i <= 5; ++i) m.FIBUCK(c, l, i) = f[i - 1];
}

// Every element's composite must have components: the point records are numbered by them.
void refuse_empty_composites(Kesp& k) {
  const ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int el = 1; el <= e.NELEM; ++el) {
    const int c = static_cast<int>(m.VBAS5(e.IB5[4] + 1, el));
    if (m.NUCOM(c) < 1) {
      stop_check1(k,
                  "*** DIAG. DE CHECK1, ELEMENTO " + std::to_string(el) + ", COMPUESTO " + std::to_string(c) +
                      " SIN COMPONENTES",
                  c, m.NUCOM(c));
    }
  }
}

void read_plane_coordinates(Kesp& k, bool echo) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  read_coordinate_records(k, 2);
  if (!echo) return;
  // F10.3, widened for a coordinate that does not fit (never a row of '*').
  auto fields = [&m](int n) {
    return veldran::fitted_f(10, 3, m.COORD(n, 1)) + ", " + veldran::fitted_f(10, 3, m.COORD(n, 2));
  };
  for (int n = 1; n <= e.NPOIN; n += 2) {
    if (n + 1 <= e.NPOIN) {
      veldran::write_edit(k.units.at(2).out(), "3X, I5, " + fields(n) + ", 10X, I5, " + fields(n + 1), n,
                          m.COORD(n, 1), m.COORD(n, 2), n + 1, m.COORD(n + 1, 1), m.COORD(n + 1, 2));
    } else {
      veldran::write_edit(k.units.at(2).out(), "3X, I5, " + fields(n), n, m.COORD(n, 1), m.COORD(n, 2));
    }
  }
}

// Names of the 2D model codes in the echo, from code 0; code 21 runs the fibre-misalignment
// damage law.
inline constexpr const char* kPlaneLawNames[] = {
    "ELASTIC",       "EULER",         "HINTON Y OWEN",  "LUBLINER",       "SIMPLE DAMAGE",  "GENER. DAMAGE",
    "VISCOELASTIC",  "VISCOELASTIC",  "BACK. EURLER",   "BACK. EURLER",   "NUMERIC BACK.",  "VISCO-DAMAGE",
    "DAMAGE-PLASTIC", "DAMAGE-PLASTIC", "EULER + FIBRES", "USER MODEL",    "",               "",
    "",              "",              "",               "BCKL MATR DMGE"};

void echo_material_v2d(Kesp& k, int n) {
  const MATRICES& m = k.mat;
  std::ostream& out = k.units.at(2).out();
  auto p = [&m, n](int s) { return m.PROPS(n, s); };
  veldran::write_edit(out, "20X, 'MATERIAL NUMBER:', I5, /, 20X, '---------------', /, /", n);
  write_caption_line(k, "YIELD FUNCTION", "A14", material_code_name(kYieldNames, 1, m.NCRIT(n), 16));
  write_caption_line(k, "POTENTIAL FUNCTION", "A14", material_code_name(kYieldNames, 1, m.NCRIP(n), 16));
  write_caption_line(k, "INTEGRATION ALGORITHM", "A13", material_code_name(kPlaneLawNames, 0, m.NTINT(n), 14));
  write_caption_line(k, "FLOW TYPE", "A10", material_code_name(kFlowNames, 1, m.NFLUG(n), 8));
  write_caption_line(k, "INTERNAL VARIABLE", "A13", material_code_name(kHardeningNames, 1, m.NHARD(n), 14));
  write_caption_line(k, "CONSTITUTIVE MATRIX", "A12", material_code_name(kMatrixNames, 1, m.NMATX(n), 12));
  write_strength_properties(k, n);

  const std::string straight = veldran::pad_text("STRAIGHT", 12);
  veldran::write_edit(out, "/, /, 6X, 'HARDENING TENSION', /, 6X, '-----------------', /");
  write_caption_line(k, "CURVE TYPE", "A12",
                     m.NHARD(n) == 1 ? material_code_name(kCurveNames, 1, p(8), 12) : straight);
  write_hardening_details(k, n, 8, 9, 10, 11, 12, 13);
  veldran::write_edit(out, "/, /, 6X, 'HARDENING COMPRESION', /, 6X, '--------------------', /");
  write_caption_line(k, "CURVE TYPE", "A12",
                     m.NHARD(n) == 1 ? material_code_name(kCurveNames, 1, p(14), 12) : straight);
  write_hardening_details(k, n, 14, 15, 16, 17, 18, 19);

  write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(20));
  write_caption_line(k, "INTERNAL FRICTION", "A8", material_code_name(kFlowNames, 1, p(21), 8));
  write_caption_line(k, "INTERNAL DILATANCE", "A8", material_code_name(kFlowNames, 1, p(22), 8));
  if (m.NCRIP(n) == 5) {
    veldran::write_edit(out, "/, /, 6X, 'DATA FOR LUBLINER-OLLER YIELD CRITERIA', /, 6X, 38('-'), /");
    write_lubliner_parameters(k, n, 23);
    veldran::write_edit(out, "6X, 'DATA FOR LUBLINER-OLLER POTENTIAL CRITERIA', /, 6X, 42('-'), /");
    write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(26));
    write_lubliner_parameters(k, n, 27);
    out << '\n';
  }
  if (m.NTINT(n) == 4 || m.NTINT(n) == 5) {
    veldran::write_edit(out, "/, /, 6X, 'DAMAGE MODEL', /");
    write_caption_line(k, "DAMAGE STRESS", "F14.6", p(30));
    write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(31));
  }
  veldran::write_edit(out, "/, /, 6X, 'ANISOTROPY DATA', /, 6X, '---------------', /");
  write_caption_line(k, "POISON COEFICIENT IN (y-x) PLANE", "F14.6", p(36), "(NUyx)");
  write_caption_line(k, "YOUNG MODULUS yy DIRECTION", "E14.6", p(37), "(Eyy)");
  write_caption_line(k, "POISON COEFICIENT IN (x-z) PLANE", "F14.6", p(38), "(NUxz)");
  write_caption_line(k, "POISON COEFICIENT IN (z-x) PLANE", "F14.6", p(39), "(NUzx)");
  write_caption_line(k, "YOUNG MODULUS zz DIRECTION", "E14.6", p(40), "(Ezz)");
  write_caption_line(k, "POISON COEFICIENT IN (y-z) PLANE", "F14.6", p(41), "(NUyz)");
  write_caption_line(k, "POISON COEFICIENT IN (z-y) PLANE", "F14.6", p(42), "(NUzy)");
  write_caption_line(k, "G MODULUS xy DIRECTION", "E14.6", p(43), "(Gxy)");
  write_caption_line(k, "ANGLE BETWEEN LOCAL AND GLOBAL X AXES", "F14.6", p(44));
  veldran::write_edit(out, "/, /, 6X, 'COMPRESION RELATION BETWEEN ISOTROPYC AND', ' REAL SPACE', /, /");
  write_caption_line(k, "XX DIRECTION", "F14.6", p(45));
  write_caption_line(k, "YY DIRECTION", "F14.6", p(46));
  write_caption_line(k, "XY DIRECTION", "F14.6", p(47));
  write_caption_line(k, "ZZ DIRECTION", "F14.6", p(48));
  if (m.NTINT(n) == 6) {
    veldran::write_edit(out, "/, /, 6X, 'VISCOELASTIC MODEL', /, 6X, '------------------', /");
    write_caption_line(k, "YOUNG MODULUS OF PARALEL SPRING", "E14.6", p(49));
    write_caption_line(k, "TIME", "F14.6", p(50));
  }
}

constexpr int kPlaneSlots1[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr int kPlaneSlots2[] = {30, 31, 51, 52, 53, 54};
constexpr int kPlaneSlots3[] = {32, 33, 34};
constexpr int kPlaneSlots4[] = {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
constexpr int kPlaneSlots5[] = {55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
constexpr PropertyRecord kPlaneRecords[] = {{"29 properties (slots 1 to 29)", kPlaneSlots1},
                                            {"6 properties (slots 30, 31, 51 to 54)", kPlaneSlots2},
                                            {"3 properties (slots 32 to 34)", kPlaneSlots3},
                                            {"15 properties (slots 36 to 50)", kPlaneSlots4},
                                            {"10 properties (slots 55 to 64)", kPlaneSlots5}};

// Plane stress (type 3) keeps the thickness; beams, bars, plane strain and axisymmetry clear it.
bool plane_keeps_thickness(int ntype) { return !(ntype == 1 || ntype == 2 || ntype == 4 || ntype == 5); }

}  // namespace

const MaterialFamily kPlaneMaterials = {kPlaneRecords, plane_keeps_thickness, model_code_defined_v2d,
                                        echo_material_v2d, false, true, true, false};

void inpuv2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const bool echo = !is_restart_run(k);
  const bool beam_class = veldran::trim_right(e.TYPEP) == "VIGAS2D";
  // The beam class has no phase count in its head: phases are bounded by the elements.
  if (beam_class) e.NFASE = e.NELEM;
  otabr01_v2d_(k);
  aloka_v2d_(k);
  if (echo) write_mesh_data_heading(k);
  for (int n = 1; n <= e.NPOIN; ++n) m.LPNTN(n) = m.LPNINV(n) = n;
  read_element_records(k, kPlaneFamily, echo);
  if (beam_class) count_phases_of_elements(k);
  refuse_mixed_plane_types(k);
  count_node_dofs(k, kPlaneFamily);
  aloka2_v2d_(k);
  read_composites(k, read_plane_layer, true);
  // The point records are numbered by the elements' composites: these must stand first.
  check_element_materials(k, kPlaneFamily);
  refuse_empty_composites(k);
  otabr02_v2d_(k);
  read_plane_coordinates(k, echo);
  read_material_groups(k, kPlaneMaterials);
  check_plastic_data_v2d(k);
  read_materials_closing_record(k);
  check2_v2d_(k);
  inpcu_v2d_(k);
}

void check2_v2d_(Kesp& k) { check_mesh(k, kPlaneFamily); }

void chkcon_v2d_(Kesp& k) { refuse_restart_marker(k); }

void inpcu_v2d_(Kesp& k) { read_curve_section(k, check_curve_v2d, base5o_v2d_); }

void check_curve_v2d(Kesp& k, int curve) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int column = 2; column <= 3; ++column) {
    const std::string code = curve_keyword_code(m.CURVA(curve, column));
    const int base = column == 2 ? 0 : 5;
    auto kd = [&](int i) { return m.KDATS(curve, base + i); };
    auto in_range = [&](int i, int lo, int hi, const char* what) {
      if (kd(i) < lo || kd(i) > hi) refuse_curve(k, curve, std::string(what) + " FUERA DE RANGO", kd(i));
    };
    // The dofs of a node as the node store holds them.
    auto node_dofs = [&](int node) { return static_cast<int>(m.VBAS6(1, m.LPNTN(node))); };
    if (code == "DISPL" || code == "TREAC") {
      in_range(1, 1, e.NPOIN, "NODO");
      in_range(2, 1, node_dofs(kd(1)), "GRADO DE LIBERTAD");
      if (code == "DISPL") in_range(3, 1, 3, "COLUMNA");
    } else if (code == "TEMPE") {
      in_range(1, 1, e.NPOIN, "NODO");
    } else if (code == "RCTOT") {
      // A direction no node of the mesh has (the third of a plane mesh) sums nothing.
      int most = 0;
      for (int n = 1; n <= e.NPOIN; ++n) most = std::max(most, node_dofs(n));
      in_range(1, 1, most, "DIRECCION");
    } else if (code == "FORCE") {
      in_range(1, 1, e.NELEM, "ELEMENTO");
      base5o_v2d_(k, kd(1));
      in_range(2, 1, e.NDOFN, "GRADO DE LIBERTAD");
    } else if (code == "STRES" || code == "STRAI" || code == "STRAP" || code == "EHIST" || code == "FLUXX") {
      in_range(1, 1, e.NELEM, "ELEMENTO");
      base5o_v2d_(k, kd(1));
      in_range(2, 1, e.NGAUX * e.NGAUY, "PUNTO DE GAUSS");
      in_range(3, 1, code == "EHIST" ? e.IB2_1 : e.NSTR1, "COMPONENTE");
      check_curve_component(k, curve, base);
    }
  }
}

}  // namespace kesp
