// Curve files and the quantities behind their keywords of the 3D solid family, and what the
// curve writers of every family share.
#include "output/curves.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <string>

#include "elements/curve_input.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/principal.hpp"
#include "output/measures.hpp"
#include "output/point_order.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Adds a point to the curve files at an output step and works out the quantity behind each axis
// keyword. outcu_v3d_ gives write_curve_points the solid family's tests and buscur_v3d_, which
// evaluates one keyword per call and puts the result in x or y. That routine leaves nodal codes to
// evaluate_nodal_code and reads point codes itself from the element store. All of them work
// through the shared ENTEROS and MATRICES, so a node or element record must be loaded before its
// fields are read, and it stays loaded afterwards.
bool is_temperature(const std::string& keyword) { return curve_keyword_code(keyword) == "TEMPE"; }

// Writes text to the end of the named file; a file that cannot be written stops the run.
void append_to_file(Kesp& k, int curve, const std::string& name, const std::string& text) {
  errno = 0;
  std::ofstream file(k.folder / name, std::ios::out | std::ios::app | std::ios::binary);
  if (file) file << text;
  if (file) file.close();
  // Tested after the close, because buffered text may reach the disk only then. The library need
  // not set errno on failure, hence the fallback to EIO.
  if (!file) {
    const int cause = errno != 0 ? errno : EIO;
    stop_v3d(k, "** ERROR AL ESCRIBIR UN FICHERO DE CURVA **",
             "*** FICHERO " + name + ": " + std::strerror(cause), curve, 0.0);
  }
}

}  // namespace

std::string curve_file_name(const Kesp& k, int curve) {
  const ENTEROS& e = k.ent;
  const std::size_t base = e.IN2 < 0 ? 0 : static_cast<std::size_t>(e.IN2);
  std::string name = e.CB.substr(0, base < e.CB.size() ? base : e.CB.size());
  name += '.';
  // Base 25 with letters A to Y: curve 1 ends in AA, curve 25 in AY, curve 26 in BA.
  name += static_cast<char>('A' + (curve - 1) / 25);
  name += static_cast<char>('A' + (curve - 1) % 25);
  return name;
}

void write_curve_points(Kesp& k, bool (*written)(const Kesp&, int curve), bool (*global)(const Kesp&),
                        void (*evaluate)(Kesp&, double&, double&, double&, int, int),
                        bool (*data)(const Kesp&, int curve)) {
  if (data == nullptr) data = written;
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::string text;
  for (int i = 1; i <= e.NCURV + 1; ++i) {
    double x = 0.0, y = 0.0;
    text.clear();
    if (i == e.NCURV + 1) {
      if (global(k)) text = veldran::format_edit("3E20.8", e.TTIME, e.DAMAGM, e.DGFORC);
    } else {
      // The header belongs to the first point only, so NPUNT2 must be counted up before this
      // routine is called.
      if (e.NPUNT2 == 1 && written(k, i)) {
        text += veldran::format_edit("'#', I5, 1X, '(2E20.8)'", 1);
        text += veldran::format_edit("'#', I5, 4X, '0'", e.NPUNT2);
        text += veldran::format_edit("'#', A16", veldran::pad_text(m.CURVA(i, 1), 16));
        for (int c = 2; c <= 3; ++c) {
          // KDATS holds five numbers per axis: 1 to 5 go with the keyword in column 2, 6 to 10
          // with the one in column 3.
          const int b = c == 2 ? 1 : 6;
          text += veldran::format_edit("'#', A16, 5I4", veldran::pad_text(m.CURVA(i, c), 16), m.KDATS(i, b),
                                       m.KDATS(i, b + 1), m.KDATS(i, b + 2), m.KDATS(i, b + 3), m.KDATS(i, b + 4));
        }
        text += veldran::format_edit("2E20.8", 0.0, 0.0);
      }
      double value = 0.0;
      evaluate(k, value, x, y, i, 2);
      // Cleared again because an evaluator may leave value untouched for a code it does not know;
      // the first axis would otherwise leak into the second.
      value = 0.0;
      evaluate(k, value, x, y, i, 3);
      if (data(k, i)) text += veldran::format_edit("2E20.8", x, y);
    }
    append_to_file(k, i, curve_file_name(k, i), text);
  }
}

bool names_temperature(const Kesp& k, int curve) {
  return is_temperature(k.mat.CURVA(curve, 2)) || is_temperature(k.mat.CURVA(curve, 3));
}

// The node record of input node `node` into VB6, NGLIBL and NGLIBA.
void load_node_record(Kesp& k, int node) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Only the size of the LPNTN entry locates the record, so its sign is dropped.
  const int p = std::abs(m.LPNTN(node));
  for (int w = 1; w <= e.IB6_M; ++w) m.VB6(w) = m.VBAS6(w, p);
  e.NGLIBL = static_cast<int>(m.VB6(1));
  e.NGLIBA = static_cast<int>(m.VB6(e.IB6_1 + 1));
}

// The quantities of the nodes and of an element's load vector, the same in every family given
// its element store; false for the other codes.
bool evaluate_nodal_code(Kesp& k, const std::string& code, const int* kd, double& value,
                         void (*unpack)(Kesp&, int)) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (code == "DISPL") {
    load_node_record(k, kd[1]);
    // NGLIBA is the equation of the node's last dof: with NGLIBA 12 and NGLIBL 3, dof 1 is
    // equation 10. kd[3] picks the TDISP column: 1 displacement, 2 velocity, 3 acceleration.
    value = m.TDISP(e.NGLIBA - e.NGLIBL + kd[2], kd[3]);
  } else if (code == "TREAC") {
    const int n = m.LPNTN(kd[1]);
    int found = 0;
    for (int j = 1; j <= e.NVFIX && found == 0; ++j) {
      const int node = m.NOFIX(j);
      // Compares store records, not input numbers, so a fixed node sharing the record of kd[1]
      // also matches; the first match wins.
      if (node >= 1 && node <= e.NPOIN && m.LPNTN(node) == n) found = j;
    }
    if (found == 0) stop_v3d(k, "ERROR EN BUSCUR: NO ENCUENTRO IPOIN = ", "", kd[1], 0.0);
    value = m.TREACM(found, kd[2]);
  } else if (code == "RCTOT") {
    const int d = kd[1];
    double sum = 0.0;
    // Tells a sum that happens to be zero from one to which no support contributed.
    bool added = false;
    for (int j = 1; j <= e.NVFIX; ++j) {
      const int node = m.NOFIXM(j);
      if (node < 1 || node > e.NPOIN) continue;
      load_node_record(k, node);
      const int g = e.NGLIBA - e.NGLIBL + d;
      // Only dofs fixed at a prescribed value of exactly zero count towards the total.
      if (m.IFFIXM(g, 1) == 1 && m.FIXEMM(g) == 0.0) {
        sum += m.TREACM(j, d);
        added = true;
      }
    }
    if (!added) stop_v3d(k, "ERROR EN BUSCUR: NO SE SUMAN REACC EN RCTOT ", "", d, 0.0);
    value = sum;
  } else if (code == "FORCE") {
    e.IELEM = kd[1];
    unpack(k, kd[1]);
    value = m.TLOAD(kd[2]);
  } else {
    return false;
  }
  return true;
}

namespace {

bool solid_curve_written(const Kesp& k, int curve) { return !names_temperature(k, curve) && k.ent.NTYPE < 20; }
bool solid_global_written(const Kesp& k) { return k.ent.NTYPE < 20; }

}  // namespace

void outcu_v3d_(Kesp& k) {
  if (k.ent.ICOUP == 1) ++k.ent.NPUNT2;
  write_curve_points(k, solid_curve_written, solid_global_written, buscur_v3d_);
}

void buscur_v3d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.NNODE != 4 && e.NNODE != 8) {
    veldran::write_list(*k.screen, "ELEM TRIDIMIENSIONAL INEXISTENTE");
    stop_v3d(k, "ERROR EN BUSCUR: NNODE NO CORRESPONDE A NINGUN ELEM ", "", e.NNODE, 0.0);
  }
  const std::string& keyword = m.CURVA(icurv, iaxis);
  const std::string code = curve_keyword_code(keyword);
  const int base = iaxis == 2 ? 0 : 5;
  int kd[6] = {};
  for (int i = 1; i <= 5; ++i) kd[i] = m.KDATS(icurv, base + i);
  auto store = [&]() { (keyword[0] == 'X' ? x : y) = value; };
  // For any other IDINA, value stays as the caller set it, which is zero from write_curve_points.
  if (code == "IINCS" && (e.IDINA == 0 || e.IDINA == 1)) value = e.VNCICL != 0.0 ? e.VNCICL : e.TTIME;
  if (e.NTYPE >= 20) return store();
  if (evaluate_nodal_code(k, code, kd, value, base5o_v3d_)) {
  } else if (code == "STRES" || code == "STRAI" || code == "STRAP" || code == "EHIST" || code == "ANGLE") {
    e.IELEM = kd[1];
    base5o_v3d_(k, kd[1]);
    // Read and converted at the same point: the one the point number names in the table.
    const int q = e.NNODE == 4 ? 0 : kd[2] - 1;
    // Point 3 of a hexahedron gives q = 2 and grid position (2, 2, 1).
    const int ix = e.NNODE == 4 ? 1 : kHexaPointX[q], iy = e.NNODE == 4 ? 1 : kHexaPointY[q];
    const int iz = e.NNODE == 4 ? 1 : kHexaPointZ[q];
    e.KGASP = q + 1;
    // Slot 1 holds the composite as a whole; otherwise kd[4] names the material and kd[5] the
    // layer, and LOCMA gives its place after slot 1.
    const int slot = kd[4] == 0 ? 1 : 1 + m.LOCMA(m.MATNO(1), kd[5], kd[4]);
    const std::int64_t row = m.POS_12(kd[1], ix, iy, iz, slot, 1);
    const bool convert = e.LARGE != 0 && e.NLAG == 2;
    const auto rec = [&m, row](int w) { return m.BAS1_V3D.word(row, w + 1); };
    double s[6] = {};
    if (code == "STRES" || code == "ANGLE") {
      // The angle shares this branch because it must come from the converted stress, not the
      // stored one.
      for (int c = 0; c < e.NSTR1; ++c) s[c] = rec(c);
      if (convert) cauchy_v3d_(k, s, ix, iy, iz);
    }
    if (code == "STRES") {
      value = s[kd[3] - 1];
    } else if (code == "ANGLE") {
      double r[4];
      prinsi_v3d_(k, s, r);
      // Radians to degrees, the last factor being 1/pi: 0.785398 becomes 45.
      value = r[3] * 180.0 * 0.3183098861837907;
    } else if (code == "STRAI") {
      for (int c = 0; c < e.NSTR1; ++c) s[c] = rec(e.IB1[1] + c);
      if (convert) almans_v3d_(k, s, ix, iy, iz);
      value = s[kd[3] - 1];
    } else if (code == "STRAP") {
      value = rec(e.IB1[2] + kd[3] - 1);
    } else {
      value = m.BAS2_V3D.word(row, kd[3]);
    }
  }
  store();
}

}  // namespace kesp
