// The curve files of the beam family.
#include "beam3d/beam_curves.hpp"

#include <cstdlib>
#include <string>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/curve_input.hpp"
#include "frame/kesp.hpp"
#include "output/curves.hpp"

namespace kesp {

namespace {

// The types whose section cells buscur_b3d_ reads from BASE3.
bool beam_type(const Kesp& k) { return k.ent.NTYPE == 1 || k.ent.NTYPE == 2 || k.ent.NTYPE == 30; }

// The header of a curve: neither keyword a temperature, an element type of the beam family.
bool beam_curve_header(const Kesp& k, int curve) {
  const MATRICES& m = k.mat;
  return curve_keyword_code(m.CURVA(curve, 2)) != "TEMPE" && curve_keyword_code(m.CURVA(curve, 3)) != "TEMPE" &&
         k.ent.NTYPE < 40;
}
// The point of a curve: an element type with section records (the keywords are not tested).
bool beam_curve_data(const Kesp& k, int) { return beam_type(k); }
bool beam_global(const Kesp& k) { return k.ent.NTYPE < 40; }

}  // namespace

void outcu_b3d_(Kesp& k) {
  // Advanced once per call, before any curve is written, not once per curve.
  if (k.ent.ICOUP == 1) ++k.ent.NPUNT2;
  write_curve_points(k, beam_curve_header, beam_global, buscur_b3d_, beam_curve_data);
}

// value is both input and output: where no branch assigns it, the caller's number goes into x or y
// unchanged.
void buscur_b3d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  const std::string& keyword = m.CURVA(icurv, iaxis);
  const std::string code = curve_keyword_code(keyword);
  // Each axis owns five entries of KDATS: axis 2 reads 1 to 5, axis 3 reads 6 to 10. So kd[2] of
  // axis 3 is KDATS(icurv, 7); kd[0] stays unused.
  const int base = iaxis == 2 ? 0 : 5;
  int kd[6] = {};
  for (int i = 1; i <= 5; ++i) kd[i] = m.KDATS(icurv, base + i);
  if (code == "IINCS" && (e.IDINA == 0 || e.IDINA == 1)) value = e.VNCICL != 0.0 ? e.VNCICL : e.TTIME;
  if (code == "DISPL") {
    // A number outside 1 to NPOIN is kept unmapped so that the next test refuses it and the
    // message shows it.
    const int n = kd[1] >= 1 && kd[1] <= e.NPOIN ? std::abs(m.LPNTN(kd[1])) : kd[1];
    if (n < 1 || n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
    node_record_b3d(k, n);
    // NGLIBA is the node's last dof and NGLIBL its dof count: with 18 and 6, kd[2] = 3 gives row
    // 15. Column kd[3] is 1 for displacement, 2 for velocity, 3 for acceleration.
    value = m.TDISP(e.NGLIBA - e.NGLIBL + kd[2], kd[3]);
  } else if (code == "TREAC") {
    // Here an outside number becomes 0, which skips the search and ends in the stop below.
    const int n = kd[1] >= 1 && kd[1] <= e.NPOIN ? m.LPNTN(kd[1]) : 0;
    int found = 0;
    for (int j = 1; j <= e.NVFIX && found == 0 && n != 0; ++j) {
      const int node = m.NOFIX(j);
      // Both sides go through LPNTN, so mapped numbers are compared; the first matching fixity
      // wins.
      if (node >= 1 && node <= e.NPOIN && m.LPNTN(node) == n) found = j;
    }
    if (found == 0) stop_b3d(k, "ERROR EN BUSCUR: NO ENCUENTRO IPOIN = ", "", kd[1], 0.0);
    // The row is the position in the fixity list, not the node number.
    value = m.TREACM(found, kd[2]);
  } else if (code == "FORCE") {
    e.IELEM = kd[1];
    base5o_b3d_(k, kd[1]);
    value = m.TLOAD(kd[2]);
  } else if (code == "STRES" || code == "STRAI" || code == "STRAP" || code == "ANGLE") {
    e.IELEM = kd[1];
    base5o_b3d_(k, kd[1]);
    // The section cell's record; the section as a whole (cell 0) has none.
    if (beam_type(k) && kd[5] != 0) {
      // holds is asked before record is read. Cell and kd[4] are counted from 0 in the keyword
      // data and from 1 in the store, so cell 3 is index 4.
      if (kd[5] > e.MATRAP || !c.BASE3.holds(kd[1], kd[2], kd[5] + 1, kd[4] + 1, 1)) {
        stop_b3d(k, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -3-", "", kd[1], kd[5]);
      }
      const double* rec = c.BASE3.record(kd[1], kd[2], kd[5] + 1, kd[4] + 1, 1);
      // One record holds several groups: STRES and ANGLE start at its beginning, STRAI and STRAP
      // at their IBD3 offsets. kd[3] counts from 1 within the group.
      const int offset = code == "STRAI" ? c.lay.IBD3[1] : code == "STRAP" ? c.lay.IBD3[2] : 0;
      value = rec[offset + kd[3] - 1];
    }
  } else if (code == "EHIST") {
    e.IELEM = kd[1];
    base5o_b3d_(k, kd[1]);
    // Unlike the stress branch, cell 0 is looked up here too, as index 1, and the element type is
    // not tested.
    if (kd[5] > e.MATRAP || !c.BASE2.holds(kd[1], kd[2], kd[5] + 1, kd[4] + 1, 1)) {
      stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -2-", "", kd[1], kd[5]);
    }
    value = c.BASE2.record(kd[1], kd[2], kd[5] + 1, kd[4] + 1, 1)[kd[3] - 1];
  }
  (keyword[0] == 'X' ? x : y) = value;
}

}  // namespace kesp
