// Reader of the beam model: mesh, materials, mesh check and curve definitions.
#include "beam3d/beam_model_input.hpp"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/curve_input.hpp"
#include "elements/material_input.hpp"
#include "elements/model_input.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

namespace {

// Turns the mesh part of the problem file into the element store, the node dof table, the
// composite and material tables and the checked curve definitions. inpub3d_ runs the readers in a
// fixed order and hands over to consti_b3d_, which reads the materials, checks the mesh and then
// reads the curves. The steps share the one current element held in ENTEROS and MATRICES:
// base5i_b3d_ stores it under a number, and base5o_b3d_ brings an element back, replacing the one
// there. Bad input ends the run through a stop routine with a diagnostic.
constexpr const char* kCheck1 = "  >>>> DETENIDO EN LA RUTINA CHECK1 ";
constexpr const char* kCheck2 = "  >>>> DETENIDO EN LA RUTINA CHECK2";

// Reads the NELEM element records: every value is checked before the element is stored.
void read_beam_elements(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::vector<int> nodes;
  // Indexed by element number, with entry 0 unused. NELEM records whose numbers lie in 1 to NELEM
  // and do not repeat leave no element undefined, so no later pass tests for gaps.
  std::vector<char> given(static_cast<std::size_t>(e.NELEM > 0 ? e.NELEM : 0) + 1, 0);
  int previous_type = 0;
  for (int r = 1; r <= e.NELEM; ++r) {
    // The node list is cleared to its full MNODE length, since a record with fewer nodes than the
    // one before would otherwise keep the tail of the old list.
    for (int i = 1; i <= e.MNODE; ++i) m.LNODS(i) = 0;
    int numel = 0, mat1 = 0, mat2 = 0, ntype = 0, nnode = 0, ngaus = 0, ninte = 0;
    double fracl = 0.0;
    veldran::detail::ReadTarget head[] = {
        veldran::detail::make_read_target(numel), veldran::detail::make_read_target(mat1),
        veldran::detail::make_read_target(mat2),  veldran::detail::make_read_target(fracl),
        veldran::detail::make_read_target(ntype), veldran::detail::make_read_target(nnode),
        veldran::detail::make_read_target(ngaus), veldran::detail::make_read_target(ninte)};
    read_counted_record(
        k, "an element record (NUMEL, SECCIO, release, FRACL, NTYPE, NNODE, NGAUS, NINTE, nodes)", head,
        [&]() -> std::size_t {
          // NNODE comes from the head of the same record and sizes the node list, so its range is
          // tested here, before the allocation, and not with the checks further down.
          check_model_value(k, "NNODE", nnode, 1, e.MNODE, "MNODE");
          nodes.assign(static_cast<std::size_t>(nnode), 0);
          return nodes.size();
        },
        [&](std::size_t i) { return veldran::detail::make_read_target(nodes[i]); });
    check_model_value(k, "NUMEL", numel, 1, e.NELEM, "NELEM");
    check_number_once(k, given, "NUMEL", numel);
    check_not_negative(k, "FRACL", fracl);
    // Type 10 has no routine for its stiffness or residual.
    if (ntype != 1 && ntype != 2 && ntype != 30) {
      stop_b3d(k, kCheck1, "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO", ntype, 0.0);
    }
    check_model_value(k, "NGAUS", ngaus, 1, 2, "2");
    check_model_value(k, "NINTE", ninte, 1, 3, "3");
    for (int v : nodes) check_model_value(k, "NODO", v, 1, e.NPOIN, "NPOIN");
    veldran::write_edit(k.units.at(2).out(), "1X, I5, 2X, I5, 1X, F10.3, 1X, 4I5, 2X, 9I5", numel, mat1, fracl, ntype,
                        nnode, ngaus, ninte, nodes);
    if (r > 1) e.IEFLAG = ntype == previous_type ? 1 : 0;
    previous_type = ntype;
    m.MATNO(1) = mat1;
    m.MATNO(2) = mat2;
    m.MATNO(3) = 0;
    // VAREL holds reals, so the type and the counts are stored there as whole-valued reals beside
    // FRACL.
    m.VAREL(1) = fracl;
    m.VAREL(2) = ntype;
    m.VAREL(3) = nnode;
    m.VAREL(4) = ngaus;
    m.VAREL(5) = ninte;
    // The same values also go to the ENTEROS scalars, because type_b3d_ is given no element number
    // and works on the current element. They must be set before the calls below.
    e.NTYPE = ntype;
    e.NNODE = nnode;
    e.NGAUS = ngaus;
    e.NINTE = ninte;
    e.NDFRO = 0;
    e.TVOLU = 0.0;
    e.NPG = 0;
    for (int i = 1; i <= nnode; ++i) m.LNODS(i) = nodes[static_cast<std::size_t>(i - 1)];
    type_b3d_(k);
    inte_b3d_(k, e.NGAUX);
    // Stored under the number read, not the record's position r, so element records may come in
    // any order.
    base5i_b3d_(k, numel);
    // NELEM elements of this node count offer nnode * NELEM node places, and a mesh with more
    // nodes than places leaves some unconnected. With 3 elements of 2 nodes there are 6 places, so
    // NPOIN = 7 stops the run.
    if (nnode * e.NELEM < e.NPOIN) {
      stop_b3d(k, kCheck1, "*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM", 0.0, 0.0);
    }
  }
}

// Dofs of every node and NTOTV: element 1's dofs at every node of a mesh of one type, else the
// largest dof count of the elements that hold the node (one sweep).
void count_beam_node_dofs(Kesp& k) {
  ENTEROS& e = k.ent;
  std::vector<int> dofs(static_cast<std::size_t>(e.NPOIN) + 1, 0);
  if (e.IEFLAG == 1) {
    base5o_b3d_(k, 1);
    for (int n = 1; n <= e.NPOIN; ++n) dofs[static_cast<std::size_t>(n)] = e.NDOFN;
  } else {
    for (int el = 1; el <= e.NELEM; ++el) {
      base5o_b3d_(k, el);
      for (int i = 1; i <= e.NNODE; ++i) {
        const int a = std::abs(k.mat.LNODS(i));
        // The larger count wins where elements of different types meet. In this branch a node that
        // no element holds keeps 0 dofs and adds nothing to the total.
        if (a >= 1 && a <= e.NPOIN && e.NDOFN > dofs[static_cast<std::size_t>(a)]) dofs[static_cast<std::size_t>(a)] = e.NDOFN;
      }
    }
  }
  // BASE6 row 1 is the node's own dof count, row 2 the running total with the node included, which
  // is the number of its last dof. Counts of 6, 6 and 3 give totals 6, 12 and 15: node 3 has dofs
  // 13 to 15 and NTOTV is 15.
  e.NGLIBA = 0;
  for (int n = 1; n <= e.NPOIN; ++n) {
    e.NGLIBA += dofs[static_cast<std::size_t>(n)];
    k.compb3d->BASE6(1, n) = dofs[static_cast<std::size_t>(n)];
    k.compb3d->BASE6(2, n) = e.NGLIBA;
  }
  e.NTOTV = e.NGLIBA;
}

// The NMATC composite records: number, component count, component materials (layer 1).
void read_beam_composites(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::vector<char> given(static_cast<std::size_t>(e.NMATC > 0 ? e.NMATC : 0) + 1, 0);
  std::vector<int> mats;
  for (int r = 1; r <= e.NMATC; ++r) {
    int icomp = 0, nucom = 0;
    veldran::detail::ReadTarget head[] = {veldran::detail::make_read_target(icomp),
                                          veldran::detail::make_read_target(nucom)};
    read_counted_record(
        k, "a composite record (number, component count, component materials)", head,
        [&]() -> std::size_t {
          check_model_value(k, "ICOMP", icomp, 1, e.NMATC, "NMATC");
          check_model_value(k, "NUCOM", nucom, 1, e.NMATS, "NMATS");
          mats.assign(static_cast<std::size_t>(nucom), 0);
          return mats.size();
        },
        [&](std::size_t i) { return veldran::detail::make_read_target(mats[i]); });
    // The number indexes the table of numbers already given, so this must follow the range test of
    // ICOMP made while the record was read.
    check_number_once(k, given, "ICOMP", icomp);
    for (int v : mats) check_model_value(k, "LCPRO", v, 1, e.NMATS, "NMATS");
    m.NUCOM(icomp) = nucom;
    // A beam composite is one layer with the whole share, 1.0; the component materials all belong
    // to that layer.
    m.NULAY(icomp) = 1;
    m.PVLAY(icomp, 1) = 1.0;
    for (int q = 1; q <= nucom; ++q) m.LCPRO(icomp, 1, q) = mats[static_cast<std::size_t>(q - 1)];
  }
}

// The beam's material records: record 6 also gives slot 35, the fraction of total volume.
constexpr int kBeamSlots1[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                               16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
constexpr int kBeamSlots2[] = {30, 31, 51, 52, 53, 54};
constexpr int kBeamSlots3[] = {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 68, 69};
// The lists follow the order of values in the record, not the order of slots: here the second
// value belongs to slot 72 and the tenth to slot 45.
constexpr int kBeamSlots4[] = {44, 72, 73, 74, 75, 76, 77, 78, 79, 45, 46, 47, 48, 70, 71};
constexpr int kBeamSlots5[] = {49, 50};
constexpr int kBeamSlots6[] = {55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
// Together the records fill slots 1 to 64 and 68 to 79, each once. The texts repeat the slot
// numbers, so a change to a list needs the same change in its text.
constexpr PropertyRecord kBeamRecords[] = {{"29 properties (slots 1 to 29)", kBeamSlots1},
                                           {"6 properties (slots 30, 31, 51 to 54)", kBeamSlots2},
                                           {"14 properties (slots 32 to 43, 68, 69)", kBeamSlots3},
                                           {"15 properties (slots 44, 72 to 79, 45 to 48, 70, 71)", kBeamSlots4},
                                           {"2 properties (slots 49, 50)", kBeamSlots5},
                                           {"10 properties (slots 55 to 64)", kBeamSlots6}};

// True outside types 1 to 4; of the types the element reader accepts, that is type 30 alone.
bool beam_keeps_thickness(int ntype) { return !(ntype >= 1 && ntype <= 4); }
// The beam's section law reads no model code: none is refused.
bool beam_model_code(int) { return true; }

const MaterialFamily kBeamMaterials = {kBeamRecords, beam_keeps_thickness, beam_model_code, echo_material_b3d,
                                       false,        false,                false,           true, true};

// The element store of the mesh check's frontal pass.
const ModelFamily kBeamFamily = {base5o_b3d_, base5i_b3d_, type_b3d_, nullptr, nullptr,
                                 nullptr,     runend_b3d_, "",         false};

// CURVA column 1 holds the curve's name, of which the first 16 characters go into the message;
// columns 2 and 3 hold the words of the x and y axes.
[[noreturn]] void refuse_curve_b3d(Kesp& k, int curve, const std::string& what, double value) {
  const std::string name(veldran::trim_right(k.mat.CURVA(curve, 1).substr(0, 16)));
  stop_b3d(k, "** DEFINICION DE CURVA NO VALIDA **",
           "*** CURVA " + std::to_string(curve) + " (" + name + "): " + what + " FUERA DE RANGO", curve, value);
}

// The integers of one axis against the model: nodes, dofs (six a node), columns, elements,
// their points, section cells and the components of a cell's composite.
void check_curve_axis_b3d(Kesp& k, int curve, int column) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const COMPB3D& c = *k.compb3d;
  const std::string code = curve_keyword_code(m.CURVA(curve, column));
  // Both axes share one row of KDATS: integers 1 to 5 belong to x, 6 to 10 to y. For the y axis
  // kd(2) is therefore KDATS(curve, 7).
  const int base = column == 2 ? 0 : 5;
  auto kd = [&](int i) { return m.KDATS(curve, base + i); };
  auto in_range = [&](int i, int lo, int hi, const char* what) {
    if (kd(i) < lo || kd(i) > hi) refuse_curve_b3d(k, curve, what, kd(i));
  };
  if (code == "DISPL") {
    in_range(1, 1, e.NPOIN, "NODO");
    in_range(2, 1, 6, "GRADO DE LIBERTAD");
    in_range(3, 1, 3, "COLUMNA");
  } else if (code == "TREAC") {
    in_range(1, 1, e.NPOIN, "NODO");
    in_range(2, 1, 6, "GRADO DE LIBERTAD");
  } else if (code == "FORCE") {
    in_range(1, 1, e.NELEM, "ELEMENTO");
    in_range(2, 1, 6, "GRADO DE LIBERTAD");
  } else if (code == "STRES" || code == "STRAI" || code == "STRAP" || code == "EHIST" || code == "ANGLE") {
    in_range(1, 1, e.NELEM, "ELEMENTO");
    // The element number has just passed its range test, so the element can be loaded; NGAUS and
    // MATNO below are then its own. The load replaces the current element.
    base5o_b3d_(k, kd(1));
    in_range(2, 1, e.NGAUS, "PUNTO DE GAUSS");
    in_range(3, 1, code == "EHIST" ? c.lay.IBD1_M : 6, "COMPONENTE");
    in_range(5, 0, e.MATRAP, "CELDA");
    const int section = m.MATNO(1);
    // Cell 0 names no section cell, so the component is tested against all materials. Otherwise
    // the cell must exist in this section before NTPMAT is read with it, which is why integer 5 is
    // tested ahead of integer 4.
    if (kd(5) == 0) {
      in_range(4, 0, e.NMATS, "COMPONENTE DEL COMPUESTO");
    } else {
      in_range(5, 1, c.NTRAP(section), "CELDA");
      in_range(4, 0, m.NUCOM(c.NTPMAT(section, kd(5))), "COMPONENTE DEL COMPUESTO");
    }
  }
}

}  // namespace

// The order matters: elements are read into stores laid out by the first two calls, the dof count
// needs all elements stored, and aloka2_b3d_ runs once NTOTV is known.
void inpub3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  otabr_b3d_(k);
  aloka_b3d_(k);
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out,
                      "25X, 30('='), /, 36X, 'MESH DATA', /, 25X, 30('='), /, /, /, 6X, 'ELEMENTS DEFINITION :', /, 6X,"
                      " '-------------------', /, /");
  veldran::write_edit(out,
                      "/, /, 1X, 'ELEMENT ', 1X, 'SECCIO', 1X, 'FRACL ', 1X, 'NTYPE ', 1X, 'NNODE', 1X, 'NGAUS', 1X,"
                      " 'NINTE ', 3X, 'NODE NUMBERS'");
  // Both node maps start as the identity, so a lookup through LPNINV returns the node itself.
  for (int n = 1; n <= e.NPOIN; ++n) m.LPNTN(n) = m.LPNINV(n) = n;
  read_beam_elements(k);
  count_beam_node_dofs(k);
  aloka2_b3d_(k);
  read_beam_composites(k);
  read_coordinates(k, true, 5);
  consti_b3d_(k);
}

// The mesh check comes before the curves because the curve checks index section tables with
// MATNO(1), whose range check2_b3d_ has tested by then.
void consti_b3d_(Kesp& k) {
  read_material_groups(k, kBeamMaterials);
  read_materials_closing_record(k);
  inte_b3d_(k, k.ent.NGAUX);
  check2_b3d_(k);
  inpcu_b3d_(k);
}

void check2_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Indexed directly by diagnostic code, so the highest usable code is 20.
  int counts[21] = {};
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    // Each element is loaded, its front changes zeroed and stored again, so the frontal pass below
    // starts from zero.
    e.NDFRO = 0;
    base5i_b3d_(k, el);
  }
  // The section number also selects the element's cross-section.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    if (m.MATNO(1) < 1 || m.MATNO(1) > e.NMATC || m.MATNO(1) > k.compb3d->MASEC) {
      stop_b3d(k, kCheck2, "*** NUMERO DE MATERIAL 0 O MAYOR A NMATC ", e.NELEM, m.MATNO(1));
    }
  }
  // An axial member of type 30 reads the axial term of its section as a modulus and its mass per
  // length as a density, types 1 and 2 as E*A and rho*A: one section cannot serve both.
  std::vector<char> kinds(static_cast<std::size_t>(e.NMATC) + 1, 0);
  // Bit 1 marks use by type 30, bit 2 use by type 1 or 2. If element 1 of type 2 sets a section to
  // 2 and element 4 of type 30 then raises it to 3, the run stops and names element 4. The loop
  // above has already proved that MATNO(1) is a valid index.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    char& kind = kinds[static_cast<std::size_t>(m.MATNO(1))];
    if (e.NTYPE == 30) kind |= 1;
    if (e.NTYPE == 1 || e.NTYPE == 2) kind |= 2;
    if (kind == 3) {
      stop_b3d(k, kCheck2,
               "*** SECCION " + std::to_string(m.MATNO(1)) + " USADA POR TIPO 30 Y POR TIPO 1 O 2", el, m.MATNO(1));
    }
  }
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      if (m.LNODS(i) == 0) ++counts[15];
      // The sign is dropped because a negative entry still names a node: the sign serves as a
      // mark.
      if (std::abs(m.LNODS(i)) > e.NPOIN) ++counts[16];
    }
  }
  if (e.ISOLVER == 1) check2_frontal_pass(k, kBeamFamily, counts, true);
  bool any = false;
  for (int code = 13; code <= 20; ++code) {
    if (counts[code] == 0) continue;
    any = true;
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' *** DIAGNOSTICO DE CHECK2, ERROR', I3, 6X, 'ASOCIADO', '  CON EL NUMERO', I5", code,
                        counts[code]);
  }
  // All counts are printed before the run ends, so one run shows every kind of error found here.
  if (!any) return;
  write_post_error_records(k);
  e.CPARA = message_text(kCheck2);
  runend_b3d_(k, 0.0, 0.0);
}

void inpcu_b3d_(Kesp& k) {
  // An axis is one fixed-column record: a word of 8 characters, then five integers of 5 columns.
  auto read_axis = [](Kesp& k, int curve, int column, int first_slot) {
    const std::string record = read_fixed(k, column == 2 ? "the x axis of a curve" : "the y axis of a curve");
    k.mat.CURVA(curve, column) = veldran::pad_text(veldran::pad_text(record, 8), 64);
    for (int f = 0; f < 5; ++f) {
      int value = 0;
      // Columns count from 1: field 0 takes columns 9 to 13 and field 4 columns 29 to 33.
      const std::size_t first = 9 + 5 * static_cast<std::size_t>(f);
      if (!fixed_integer_field(record, first, first + 4, value)) {
        // The record is padded to the field's end before the cut, so substr stays in range on a
        // short line.
        stop_read_error(k, "'" + veldran::pad_text(record, first + 4).substr(first - 1, 5) + "' is not an integer",
                        "the five integers of a curve axis in columns 9 to 33");
      }
      k.mat.KDATS(curve, first_slot + f) = value;
    }
  };
  auto check = [](Kesp& k, int curve) {
    check_curve_axis_b3d(k, curve, 2);
    check_curve_axis_b3d(k, curve, 3);
  };
  read_curve_section(k, check, base5o_b3d_, read_axis);
}

}  // namespace kesp
