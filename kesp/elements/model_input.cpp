// Readers of the model: elements, composites and coordinates, and the 3D element rules.
#include "elements/model_input.hpp"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "elements/mesh_arrays.hpp"
#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Reads the elements, composites and coordinates of a model into the shared stores, stopping at a
// record that breaks its limits. What differs between element families comes in through a
// ModelFamily table of functions; kSolidFamily is the 3D one. read_element_records puts one
// element at a time into the shared current-element fields and has the family pack it, and
// count_node_dofs later unpacks the elements to number the equations, so it must run second.
// Records are stored under the number they carry, not by their place in the input, which is why a
// number may come once only.
bool is_restart_run(const Kesp& k) { return k.ent.TITLE1.compare(0, 6, "START2") == 0; }

// Both bounds are inclusive. The upper one is printed by name, so NUMEL 12 in a model of 10
// elements reads "NUMEL 12 FUERA DE 1..NELEM". Callers use the value as an index or a size right
// afterwards, so they rely on the stop not coming back.
void check_model_value(Kesp& k, const char* item, int value, int low, int high,
                       const char* high_name) {
  if (value >= low && value <= high) return;
  const std::string mensa = "*** DIAG. DE CHECK1, REGISTRO " + std::to_string(k.dts.records) +
                            ", " + item + " " + std::to_string(value) + " FUERA DE " +
                            std::to_string(low) + ".." + high_name;
  stop_element_family(k, kCheck1Routine, mensa, value, high);
}

// Zero passes. The value is printed with six significant digits, which fits the 32-character
// buffer for any double.
void check_not_negative(Kesp& k, const char* item, double value) {
  if (!(value < 0.0)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  const std::string mensa =
      "*** DIAG. DE CHECK1, REGISTRO " + std::to_string(k.dts.records) + ", " + item + " " + text + " NEGATIVA";
  stop_element_family(k, kCheck1Routine, mensa, value, 0.0);
}

// Records of a list numbered 1..N each give one number: a number given twice leaves another
// without its record (an element never packed, a node at the origin), so the second stops.
void check_number_once(Kesp& k, std::vector<char>& given, const char* item, int value) {
  // Indexed without a check: the caller must have passed the number through check_model_value
  // first, and given must have N + 1 slots.
  char& seen = given[static_cast<std::size_t>(value)];
  if (seen == 0) {
    seen = 1;
    return;
  }
  const std::string mensa = "*** DIAG. DE CHECK1, REGISTRO " + std::to_string(k.dts.records) + ", " + item + " " +
                            std::to_string(value) + " REPETIDO";
  stop_element_family(k, kCheck1Routine, mensa, value, 0.0);
}

namespace {

// Integration rules a solid element may take: the rules for other shapes give wrong volumes.
bool solid_rule_accepted(int nnode, int ngaus, int ninte) {
  // With 8 nodes, NGAUS 2 and NINTE 3 are accepted; with 4 nodes, NGAUS 2 is not. Node counts
  // other than 4 and 8 pass here, and those of triangles are left to solid_rule_refused.
  const bool line_rule = ninte >= 1 && ninte <= 3;
  if (nnode == 4) return ngaus == 1 && line_rule;
  if (nnode == 8) return (ngaus == 1 || ngaus == 2) && line_rule;
  return true;
}

void solid_type_and_rule(Kesp& k) {
  typev3d_(k);
  integr3d_(k, k.ent.NGAUX);
}

// Called while the record is still being read, before the node list is sized from nnode and copied
// into LNODS, which has MNODE places.
void solid_node_count(Kesp& k, int nnode) {
  if (nnode < 1 || nnode > k.ent.MNODE) {
    stop_v3d(k, kCheck1Routine, "*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO", nnode,
             k.ent.MNODE);
  }
}

void solid_element_checks(Kesp& k) {
  const ENTEROS& e = k.ent;
  // Even with no shared nodes, NELEM elements of this node count reach NNODE * NELEM nodes at
  // most: ten elements of 8 nodes cannot cover 81 points. The test runs for each element with that
  // element's own NNODE.
  if (e.NNODE * e.NELEM < e.NPOIN) {
    stop_v3d(k, kCheck1Routine, "*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM", 0, 0);
  }
  if (e.NTYPE != 6 && e.NTYPE != 20 && e.NTYPE != 21) {
    stop_v3d(k, kCheck1Routine, "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO", 0, 0);
  }
  if (e.NNODE > 21) {
    stop_v3d(k, kCheck1Routine, "*** DIAG. DE CHECK1, MAXIMO NUM. DE NODOS POR ELEMENTOS SUPERADO", 0, 0);
  }
  // The point records of the 3D family are laid out for two Gauss points a direction, so a higher
  // rule would have no rows.
  if (e.NGAUS > 2) stop_v3d(k, kCheck1Routine, "*** DIAG. DE CHECK1, MAXIMO CUADRATURA SUPERADA", 0, 0);
  if (e.NTYPE == 6 && !solid_rule_accepted(e.NNODE, e.NGAUS, e.NINTE)) {
    stop_v3d(k, kCheck1Routine, "*** DIAG. DE CHECK1, CUADRATURA NO VALIDA PARA EL ELEMENTO", e.NGAUS, e.NINTE);
  }
}

// Triangles integrate by a triangle rule only.
bool solid_rule_refused(const Kesp& k) {
  const ENTEROS& e = k.ent;
  return (e.NNODE == 3 || e.NNODE == 6) && e.NINTE != 4 && e.NINTE != 5;
}

}  // namespace

// The echo list must keep its fields in the order read_element_records writes them, with FRACL
// under the first F edit, the one element_echo_list replaces.
const ModelFamily kSolidFamily = {base5o_v3d_,          base5i_v3d_,          solid_type_and_rule,
                                  solid_node_count,     solid_element_checks, solid_rule_refused,
                                  runend_v3d_,          "I6, 3X, I5, 1X, F7.2, 1X, I5, 1X, 4I6, 2X, 9I8",
                                  true};

namespace {

// An element's echo list with its one real field (FRACL, "Fw.d") widened to the value: a length
// too large for the field is written whole, never as a row of '*'.
std::string element_echo_list(const char* list, double fracl) {
  std::string s(list);
  const std::size_t f = s.find('F');
  if (f == std::string::npos) return s;
  // The F edit needs a decimal point and a comma after it, as both cuts rely on them. From "F7.2,"
  // the width is 7 and the decimals 2; the text from the comma on is kept.
  const std::size_t dot = s.find('.', f), end = s.find(',', f);
  const int w = std::atoi(s.substr(f + 1, dot - f - 1).c_str());
  const int d = std::atoi(s.substr(dot + 1, end - dot - 1).c_str());
  return s.substr(0, f) + veldran::fitted_f(w, d, fracl) + s.substr(end);
}

}  // namespace

void read_element_records(Kesp& k, const ModelFamily& family, bool echo) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  bool mixed = false;
  int previous_type = 0;
  std::vector<int> nodes;
  // Element numbers index this from 1, so slot 0 is spare; a negative NELEM is taken as zero
  // before it becomes a size.
  std::vector<char> given(static_cast<std::size_t>(e.NELEM > 0 ? e.NELEM : 0) + 1, 0);
  for (int ielem = 1; ielem <= e.NELEM; ++ielem) {
    e.IELEM = ielem;
    // An element with fewer nodes than the one before would otherwise be packed with that
    // element's last nodes still in the list.
    for (int i = 1; i <= e.MNODE; ++i) m.LNODS(i) = 0;
    int numel = 0, mat1 = 0, mat2 = 0, ntype = 0, nfase = 0, nnode = 0, ngaus = 0, ninte = 0;
    double fracl = 0.0;
    veldran::detail::ReadTarget head[] = {
        veldran::detail::make_read_target(numel), veldran::detail::make_read_target(mat1),
        veldran::detail::make_read_target(mat2),  veldran::detail::make_read_target(fracl),
        veldran::detail::make_read_target(ntype), veldran::detail::make_read_target(nfase),
        veldran::detail::make_read_target(nnode), veldran::detail::make_read_target(ngaus),
        veldran::detail::make_read_target(ninte)};
    read_counted_record(
        k, "an element record (NUMEL, two materials, FRACL, NTYPE, NFASE, NNODE, NGAUS, NINTE, nodes)",
        head,
        [&]() -> std::size_t {
          // The checks sit here because the rest of the record cannot be read until its node count
          // is known, and nnode must be within range before it sizes the list.
          family.check_node_count(k, nnode);
          check_model_value(k, "NUMEL", numel, 1, e.NELEM, "NELEM");
          check_not_negative(k, "FRACL", fracl);
          if (family.material_checked_when_read) check_model_value(k, "MATNO", mat1, 1, e.NMATC, "NMATC");
          check_model_value(k, "NFASE", nfase, 1, e.NFASE, "NFASE");
          nodes.assign(static_cast<std::size_t>(nnode), 0);
          return nodes.size();
        },
        [&](std::size_t i) { return veldran::detail::make_read_target(nodes[i]); });
    check_number_once(k, given, "NUMEL", numel);
    if (echo) {
      veldran::write_edit(k.units.at(2).out(), element_echo_list(family.element_echo, fracl), numel, mat1, fracl,
                          ntype, nfase, nnode, ngaus, ninte, nodes);
    }
    // Types are compared with the previous record, and mixed is not reset: types 6, 20, 6 leave
    // IEFLAG at 0. A model of one element leaves IEFLAG as it was.
    if (ielem >= 2) {
      if (ntype != previous_type) mixed = true;
      e.IEFLAG = mixed ? 0 : 1;
    }
    previous_type = ntype;
    m.FELEM(numel) = nfase;
    m.MATNO(1) = mat1;
    m.MATNO(2) = mat2;
    m.VAREL(1) = fracl;
    m.VAREL(2) = ntype;
    m.VAREL(3) = nnode;
    m.VAREL(4) = ngaus;
    m.VAREL(5) = ninte;
    e.NTYPE = ntype;
    e.NNODE = nnode;
    e.NGAUS = ngaus;
    e.NINTE = ninte;
    e.EFASE = nfase;
    for (int i = 1; i <= nnode; ++i) m.LNODS(i) = nodes[static_cast<std::size_t>(i - 1)];
    // The order matters: the type and rule are set from the fields just filled, the pack stores
    // the element under its own number rather than the loop count, and the checks then look at the
    // values still in place.
    family.set_type_and_rule(k);
    family.pack(k, numel);
    family.check_element(k);
  }
}

// Dofs of every node and the equation count: the dofs of the first element when all elements
// have one type, else the largest dof count of the elements that hold the node (one sweep).
void count_node_dofs(Kesp& k, const ModelFamily& family) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::vector<int> dofs(static_cast<std::size_t>(e.NPOIN) + 1, 0);
  if (e.IEFLAG == 1) {
    // Unpacking element 1 puts its NDOFN in place for all nodes, including those no element holds.
    // In the other branch such nodes get no dofs.
    family.unpack(k, 1);
    for (int n = 1; n <= e.NPOIN; ++n) dofs[static_cast<std::size_t>(n)] = e.NDOFN;
  } else {
    for (int el = 1; el <= e.NELEM; ++el) {
      family.unpack(k, el);
      for (int i = 1; i <= e.NNODE; ++i) {
        const int v = m.LNODS(i);
        // A node number may be negative; its size names the node, and zeros or numbers past NPOIN
        // are passed over.
        const int a = v < 0 ? -v : v;
        if (a >= 1 && a <= e.NPOIN && e.NDOFN > dofs[static_cast<std::size_t>(a)]) {
          dofs[static_cast<std::size_t>(a)] = e.NDOFN;
        }
      }
    }
  }
  e.NGLIBA = 0;
  for (int n = 1; n <= e.NPOIN; ++n) {
    const int g = dofs[static_cast<std::size_t>(n)];
    e.NGLIBA += g;
    m.VBAS6(1, n) = g;
    // The running total is the node's last equation: dofs of 3, 3 and 6 store 3, 6 and 12, so the
    // third node owns equations 7 to 12 and NTOTV is 12.
    m.VBAS6(2, n) = e.NGLIBA;
    e.NGLIBL = g;
  }
  e.NTOTV = e.NGLIBA;
}

void read_composites(Kesp& k, void (*read_layer)(Kesp&, int c, int l), bool components_may_be_absent) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::vector<char> given(static_cast<std::size_t>(e.NMATC > 0 ? e.NMATC : 0) + 1, 0);
  for (int c = 1; c <= e.NMATC; ++c) {
    int icomp = 0, third = 0;
    std::string word;
    read_free(k, "a composite record (ICOMP, TYCOM, NUCOM)", icomp, word, third);
    check_model_value(k, "ICOMP", icomp, 1, e.NMATC, "NMATC");
    check_number_once(k, given, "ICOMP", icomp);
    m.TYCOM[static_cast<std::size_t>(icomp)] = veldran::pad_text(word, 2);
    // The third number of the record means layers for "SP" and components for the other types.
    if (m.TYCOM[static_cast<std::size_t>(icomp)] == "SP") {
      check_model_value(k, "NULAY", third, 1, e.MAXLAY, "MAXLAY");
      m.NULAY(icomp) = third;
      m.NUCOM(icomp) = 2;
      // An "SP" layer has two components, so the model needs at least two materials for the tables
      // sized by NMATS to hold them.
      check_model_value(k, "NUCOM", 2, 1, e.NMATS, "NMATS");
      for (int l = 1; l <= third; ++l) read_layer(k, icomp, l);
    } else if (components_may_be_absent && third < 1) {
      // No components: the record of pairs takes one line and gives nothing.
      m.NUCOM(icomp) = third;
      // One layer with a component count below one makes number_composite_records count no
      // entries, which leaves a single row a slot for the point as a whole.
      m.NULAY(icomp) = 1;
      m.PVLAY(icomp, 1) = 1.0;
      read_fixed(k, "the components of a composite (NUCOM pairs LCPRO PARTV)");
    } else {
      check_model_value(k, "NUCOM", third, 1, e.NMATS, "NMATS");
      m.NUCOM(icomp) = third;
      m.NULAY(icomp) = 1;
      m.PVLAY(icomp, 1) = 1.0;
      std::vector<int> mats(static_cast<std::size_t>(third), 0);
      std::vector<double> parts(static_cast<std::size_t>(third), 0.0);
      std::vector<veldran::detail::ReadTarget> targets;
      // The targets refer to elements of mats and parts, so both are given their full size first
      // and must not grow before the read.
      for (std::size_t q = 0; q < mats.size(); ++q) {
        targets.push_back(veldran::detail::make_read_target(mats[q]));
        targets.push_back(veldran::detail::make_read_target(parts[q]));
      }
      read_free_targets(k, "the components of a composite (NUCOM pairs LCPRO PARTV)", targets.data(),
                        targets.size());
      for (int q = 1; q <= third; ++q) {
        // Checked before it is stored, since LCPRO later serves as an index into LOCMA and PROPS.
        check_model_value(k, "LCPRO", mats[static_cast<std::size_t>(q - 1)], 1, e.NMATS, "NMATS");
        m.LCPRO(icomp, 1, q) = mats[static_cast<std::size_t>(q - 1)];
        m.PARTV(icomp, 1, q) = parts[static_cast<std::size_t>(q - 1)];
      }
    }
  }
}

void read_coordinate_records(Kesp& k, int ndime) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Also clears the spare row after the last node, which the paired echo may print.
  m.COORD.fill(0.0);
  std::vector<char> given(static_cast<std::size_t>(e.NPOIN > 0 ? e.NPOIN : 0) + 1, 0);
  for (int n = 1; n <= e.NPOIN; ++n) {
    int ipoin = 0;
    double x[3] = {};
    if (ndime == 3) {
      read_free(k, "a coordinate record (IPOIN, X, Y, Z)", ipoin, x[0], x[1], x[2]);
    } else {
      read_free(k, "a coordinate record (IPOIN, X, Y)", ipoin, x[0], x[1]);
    }
    check_model_value(k, "IPOIN", ipoin, 1, e.NPOIN, "NPOIN");
    check_number_once(k, given, "IPOIN", ipoin);
    for (int i = 1; i <= ndime; ++i) m.COORD(ipoin, i) = x[i - 1];
  }
}

void read_coordinates(Kesp& k, bool echo, int width) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (echo) {
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, 6X, 'COORDINATES DEFINITION :', /, 6X, '----------------------', /, /");
    veldran::write_edit(k.units.at(2).out(),
                        "3X, ' NODE', 2X, 'X-COORD', 2X, 'Y-COORD', 2X, 'Z-COORD', 5X, ' NODE', 2X, "
                        "'X-COORD', 2X, 'Y-COORD', 2X, 'Z-COORD'");
  }
  read_coordinate_records(k, 3);
  if (!echo) return;
  // F10.3, widened for a coordinate that does not fit (never a row of '*').
  auto fields = [&m](int n) {
    return veldran::fitted_f(10, 3, m.COORD(n, 1)) + ", " + veldran::fitted_f(10, 3, m.COORD(n, 2)) + ", " +
           veldran::fitted_f(10, 3, m.COORD(n, 3));
  };
  // Two nodes a line: with five nodes the last line shows node 5 beside a node 6 with zero
  // coordinates, taken from the spare row of COORD.
  for (int n = 1; n <= e.NPOIN; n += 2) {
    const std::string w = std::to_string(width);
    veldran::write_edit(k.units.at(2).out(), "3X, I" + w + ", " + fields(n) + ", 7X, I" + w + ", " + fields(n + 1), n,
                        m.COORD(n, 1), m.COORD(n, 2), m.COORD(n, 3), n + 1, m.COORD(n + 1, 1), m.COORD(n + 1, 2),
                        m.COORD(n + 1, 3));
  }
}


// The column titles follow the field order of the element echo, so a change to a family's echo
// list has to be matched here.
void write_mesh_data_heading(Kesp& k) {
  veldran::write_edit(k.units.at(2).out(),
                      "25X, 30('='), /, 36X, 'MESH DATA', /, 25X, 30('='), /, /, /, 6X, "
                      "'ELEMENTS DEFINITION :', /, 6X, '-------------------', /, /");
  veldran::write_edit(k.units.at(2).out(),
                      "/, /, 1X, 'ELEMENT ', 1X, 'MATNO ', 3X, 'FRACL ', 2X, 'NTYPE,', 1X, 'NFASE', "
                      "1X, 'NNODE', 1X, 'NGAUS', 1X, 'NINTE,', 4X, 'NODE NUMBERS'");
}

}  // namespace kesp
