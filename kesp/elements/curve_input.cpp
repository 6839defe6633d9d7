// Reader of the curve definitions.
#include "elements/curve_input.hpp"

#include <cstdlib>

#include <string>
#include <string_view>
#include <vector>

#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Characters 3 to 7 of a quantity keyword, which select it.
std::string curve_keyword_code(const std::string& keyword) {
  // Padding first keeps substr within the text, so a keyword of one or two characters gives blanks
  // instead of an exception. "X-FORCE" gives "FORCE".
  return veldran::pad_text(keyword, 64).substr(2, 5);
}

// Integers that follow a quantity keyword (the increment axis reads no record).
int curve_axis_integer_count(const std::string& code) {
  if (code == "IINCS") return 0;
  if (code == "DISPL" || code == "FORCE") return 3;
  if (code == "TREAC") return 2;
  if (code == "RCTOT" || code == "TEMPE") return 1;
  // The point quantities take five integers, and so does a keyword that names no quantity: its
  // integers are still read, which keeps the reader in step with the file.
  return 5;
}

// A keyword whose characters 3 to 7 select no quantity gives a curve of zeros: a warning
// names the curve and the keyword.
void warn_unknown_curve_quantity(Kesp& k, int curve, const std::string& keyword) {
  static constexpr const char* kKnown[] = {"IINCS", "DISPL", "FORCE", "TREAC", "RCTOT", "TEMPE",
                                           "STRES", "STRAI", "STRAP", "EHIST", "ANGLE", "FLUXX"};
  const std::string code = curve_keyword_code(keyword);
  for (const char* known : kKnown) {
    if (code == known) return;
  }
  std::string list;
  for (const char* known : kKnown) list += std::string(list.empty() ? "" : " ") + known;
  // The name is taken from column 1 of CURVA, so the curve's name must be stored before its axes
  // are read.
  const std::string name(veldran::trim_right(k.mat.CURVA(curve, 1).substr(0, 16)));
  warn_input(k, "CURVE " + std::to_string(curve) + " (" + name + "), RECORD " + std::to_string(k.dts.records) +
                    ": QUANTITY '" + keyword + "' NAMES NONE OF " + list +
                    " (CHARACTERS 3 TO 7): ITS VALUES ARE ZERO");
}

// At most five integers follow a keyword, so an axis that starts at slot 1 ends by slot 5 and one
// that starts at slot 6 ends by slot 10. The two axes of a curve cannot overwrite each other.
void read_curve_axis(Kesp& k, int curve, int column, int first_slot) {
  MATRICES& m = k.mat;
  std::string keyword;
  read_free(k, "the quantity keyword of a curve axis", keyword);
  warn_unknown_curve_quantity(k, curve, keyword);
  m.CURVA(curve, column) = veldran::pad_text(keyword, 64);
  const int count = curve_axis_integer_count(curve_keyword_code(keyword));
  // Reading here for an increment axis would swallow the record that belongs to the next axis or
  // curve.
  if (count == 0) return;
  std::vector<int> values(static_cast<std::size_t>(count), 0);
  read_free(k, "the integers of a curve axis", values);
  for (int i = 0; i < count; ++i) m.KDATS(curve, first_slot + i) = values[static_cast<std::size_t>(i)];
}

// A "FORCE" axis gives element, component and node; the component becomes the position of
// that component of that node in the element's force vector.
void convert_force_axis(Kesp& k, void (*unpack)(Kesp&, int), int curve, int ce, int cc, int cn) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int element = m.KDATS(curve, ce);
  const int node = m.KDATS(curve, cn);
  if (element < 1 || element > e.NELEM) {
    stop_element_family(k, "** EL ELEMENTO NO PERTENECE A LA MALLA **", "", element, e.NELEM);
  }
  // LNODS describes the element unpacked last, so the element must be made current before its
  // nodes are searched, and its number must have passed the range test first.
  unpack(k, element);
  for (int p = 1; p <= e.NNODE; ++p) {
    // A node number may carry the mark of its last appearance (negative).
    if (std::abs(m.LNODS(p)) == node) {
      // The slot already holds the component, and the offset of the node is added to it: with
      // NDOFN 3, component 2 of the element's third node becomes 2 + 2 * 3 = 8. The conversion
      // must run once per axis, since a second pass would add the offset again.
      m.KDATS(curve, cc) += (p - 1) * e.NDOFN;
      return;
    }
  }
  stop_element_family(k, "** EL PUNTO NO PERTENECE AL ELEMENTO **", "", node, element);
}

void read_materials_closing_record(Kesp& k) {
  const char* expected = "the record that closes the materials (END_MATERIALS)";
  std::string text;
  veldran::detail::ReadTarget target = veldran::detail::make_read_target(text);
  if (k.dts.reader.read_targets(&target, 1) != veldran::ReadStatus::ok) {
    stop_read_error(k, k.dts.reader.error().substr(k.dts.reader.error().find(": ") + 2), expected);
  }
  // The value ends at the comma, so the marker "CURV," arrives here as "CURV". The record is
  // already consumed by now, and the marker search in read_curve_section would not see it again.
  if (veldran::trim(text) == "CURV") {
    stop_element_family(k, " >>>>  ERROR !!!. No encuentro: FIN_MATERIALES",
                        "*** REGISTRO " + std::to_string(k.dts.records) +
                            " ES 'CURV,': FALTA EL CIERRE DE LOS MATERIALES",
                        static_cast<double>(k.dts.records), 0.0);
  }
  // Values left over on the closing record do not stop the run; they are only reported.
  if (!k.dts.reader.unread().empty()) warn_unread_values(k, k.mat.CAP[1], k.dts.records, expected, k.dts.reader.unread());
}

void read_curve_section(Kesp& k, void (*check)(Kesp&, int), void (*unpack)(Kesp&, int),
                        void (*read_axis)(Kesp&, int, int, int)) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int searched = 0;
  std::string record;
  for (;;) {
    if (!k.dts.reader.read_line(record)) {
      stop_element_family(k, " >>>>  ERROR !!!. No encuentro: CURV",
                          "*** FALTA EL REGISTRO 'CURV,' CON NCURV TRAS LOS MATERIALES", 0.0, 0.0);
    }
    ++searched;
    e.CCUR = veldran::pad_text(record, 5);
    // The record is counted before the test, so the marker is accepted as record 101 at the
    // latest. After that the loop reads on to the end of the file and stops with the message of a
    // missing marker.
    if (e.CCUR == "CURV," && searched <= 101) break;
  }
  if (!fixed_integer_field(record, 6, 10, e.NCURV)) {
    // The loop ended on a record that holds at least the five characters "CURV,", so substr at
    // position 5 is in range even when nothing follows the marker.
    stop_read_error(k, "'" + record.substr(5, 5) + "' is not an integer", "the number of curves in columns 6 to 10");
  }
  if (e.NCURV < 0) {
    stop_read_error(k, "NCURV = " + std::to_string(e.NCURV) + " is negative",
                    "the number of curves in columns 6 to 10");
  }
  check_record_count(k, "NCURV", e.NCURV, "the number of curves in columns 6 to 10");
  // The ten slots of a row are five for the x axis and five for the y axis.
  allocate_or_stop(k, m.KDATS, "KDATS", {e.NCURV, 10}, 0);
  allocate_or_stop(k, m.CURVA, "CURVA", {e.NCURV + 1, 3}, std::string(64, ' '));
  for (int i = 1; i <= e.NCURV; ++i) {
    const std::string name = read_fixed(k, "the name of a curve");
    // The inner call cuts the name to 16 characters, the length the messages read back; the outer
    // one fills the 64 of a CURVA entry.
    m.CURVA(i, 1) = veldran::pad_text(veldran::pad_text(name, 16), 64);
    read_axis(k, i, 2, 1);
    read_axis(k, i, 3, 6);
    // The check has to come before the conversions below: check_axis expects a FORCE component
    // from 1 to 3, and a converted slot may hold 8, which it would refuse.
    check(k, i);
    if (curve_keyword_code(m.CURVA(i, 3)) == "FORCE") convert_force_axis(k, unpack, i, 6, 7, 8);
    if (curve_keyword_code(m.CURVA(i, 2)) == "FORCE") convert_force_axis(k, unpack, i, 1, 2, 3);
  }
}

namespace {

// The number of points a curve may name in the current element: its rule, at most the
// eight of the point table; one for a tetrahedron.
int curve_point_count(const ENTEROS& e) {
  if (e.NNODE == 4) return 1;
  // A rule of 2 x 2 x 1 points gives 4, and one of 3 x 3 x 3 gives 27, which is cut to 8.
  const int n = e.NGAUX * e.NGAUY * e.NGAUZ;
  return n < 8 ? n : 8;
}

void check_axis(Kesp& k, int curve, int column) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::string code = curve_keyword_code(m.CURVA(curve, column));
  // With base 5, kd(1) of the y axis is slot 6 of the row, so the same tests serve both axes.
  const int base = column == 2 ? 0 : 5;
  auto kd = [&](int i) { return m.KDATS(curve, base + i); };
  auto in_range = [&](int i, int lo, int hi, const char* what) {
    if (kd(i) < lo || kd(i) > hi) refuse_curve(k, curve, std::string(what) + " FUERA DE RANGO", kd(i));
  };
  if (code == "DISPL") {
    in_range(1, 1, e.NPOIN, "NODO");
    in_range(2, 1, 3, "GRADO DE LIBERTAD");
    in_range(3, 1, 3, "COLUMNA");
  } else if (code == "TREAC") {
    in_range(1, 1, e.NPOIN, "NODO");
    in_range(2, 1, 3, "GRADO DE LIBERTAD");
  } else if (code == "RCTOT") {
    in_range(1, 1, 3, "DIRECCION");
  } else if (code == "FORCE") {
    // Only the component is tested here. convert_force_axis later tests the element against the
    // mesh and the node against the nodes of that element.
    in_range(2, 1, 3, "GRADO DE LIBERTAD");
  } else if (code == "STRES" || code == "STRAI" || code == "STRAP" || code == "EHIST" || code == "ANGLE") {
    in_range(1, 1, e.NELEM, "ELEMENTO");
    // The range test above does not return on a bad number, so this call gets an element of the
    // mesh. It must precede check_curve_component, which reads the material of the current element
    // from MATNO(1).
    base5o_v3d_(k, kd(1));
    if (e.NNODE == 4 || e.NNODE == 8) in_range(2, 1, curve_point_count(e), "PUNTO DE GAUSS");
    // A history component is limited by IB2_1, a stress or strain component by the six of a 3D
    // point.
    if (code != "ANGLE") in_range(3, 1, code == "EHIST" ? e.IB2_1 : 6, "COMPONENTE");
    check_curve_component(k, curve, base);
  }
}

}  // namespace

void refuse_curve(Kesp& k, int curve, const std::string& what, double value) {
  const std::string name(veldran::trim_right(k.mat.CURVA(curve, 1).substr(0, 16)));
  stop_v3d(k, "** DEFINICION DE CURVA NO VALIDA **",
           "*** CURVA " + std::to_string(curve) + " (" + name + "): " + what, curve, value);
}

void check_curve_component(Kesp& k, int curve, int base) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  auto kd = [&](int i) { return m.KDATS(curve, base + i); };
  // Component 0 asks for the point as a whole, and the layer in the next integer is then not
  // looked at.
  if (kd(4) == 0) return;
  const int mat = m.MATNO(1);
  if (kd(4) < 1 || kd(4) > e.NMATS) refuse_curve(k, curve, "COMPONENTE DEL COMPUESTO FUERA DE RANGO", kd(4));
  if (kd(5) < 1 || kd(5) > m.NULAY(mat)) refuse_curve(k, curve, "CAPA FUERA DE RANGO", kd(5));
  // The two tests above bound the component and the layer before they serve as indexes here. A
  // zero entry means that the layer does not contain the component.
  if (m.LOCMA(mat, kd(5), kd(4)) == 0) refuse_curve(k, curve, "MATERIAL AUSENTE EN LA CAPA", kd(4));
}

// The x axis is tested before the y axis, and refuse_curve does not return, so a run reports one
// bad value at a time.
void check_curve_v3d(Kesp& k, int curve) {
  check_axis(k, curve, 2);
  check_axis(k, curve, 3);
}

}  // namespace kesp
