// Curve files of the 2D family: the quantities behind their keywords and the point indices
// of a 2D element.
#include "plane2d/curves_v2d.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include "elements/curve_input.hpp"
#include "frame/kesp.hpp"
#include "output/curves.hpp"
#include "output/measures.hpp"
#include "plane2d/element_store_v2d.hpp"

namespace kesp {

namespace {

// A 2D curve is written in the thermal pass when it names a temperature, else in the
// mechanical one.
bool plane_curve_written(const Kesp& k, int curve) {
  return names_temperature(k, curve) ? k.ent.NTYPE > 5 : k.ent.NTYPE < 6;
}
bool plane_global_written(const Kesp& k) { return k.ent.NTYPE < 6; }

}  // namespace

void outcu_v2d_(Kesp& k) {
  if (k.ent.ICOUP == 1 || k.ent.IPROB == 1) ++k.ent.NPUNT2;
  write_curve_points(k, plane_curve_written, plane_global_written, buscur_v2d_);
}

void numgau_(Kesp& k, int ielem, int igaus, int& ix, int& iy) {
  const ENTEROS& e = k.ent;
  base5o_v2d_(k, ielem);
  if (e.NNODE == 4 || e.NNODE == 8 || e.NNODE == 9) {
    const int row = igaus <= e.NGAUX ? 0 : igaus <= 2 * e.NGAUX ? 1 : 2;
    ix = igaus - row * e.NGAUX;
    iy = row + 1;
  } else {
    ix = igaus;
    iy = 1;
  }
}

void buscur_v2d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const std::string& keyword = m.CURVA(icurv, iaxis);
  const std::string code = curve_keyword_code(keyword);
  const int base = iaxis == 2 ? 0 : 5;
  int kd[6] = {};
  for (int i = 1; i <= 5; ++i) kd[i] = m.KDATS(icurv, base + i);
  if (code == "IINCS" && (e.IDINA == 0 || e.IDINA == 1)) value = e.VNCICL != 0.0 ? e.VNCICL : e.TTIME;
  // The thermal pass evaluates the temperatures and heat fluxes, the mechanical one the rest.
  const bool thermal = e.NTYPE >= 6;
  const bool point_code =
      thermal ? code == "FLUXX" : code == "STRES" || code == "STRAI" || code == "STRAP" || code == "EHIST";
  if (thermal && code == "TEMPE") {
    load_node_record(k, kd[1]);
    value = m.TDISP(e.NGLIBA - e.NGLIBL + 1, 1);
  } else if (!thermal && evaluate_nodal_code(k, code, kd, value, base5o_v2d_)) {
    // done
  } else if (point_code) {
    e.IELEM = kd[1];
    int ix = 1, iy = 1;
    numgau_(k, kd[1], kd[2], ix, iy);
    // Read and converted at the same point.
    const int slot = kd[4] == 0 ? 1 : 1 + m.LOCMA(m.MATNO(1), kd[5], kd[4]);
    const std::int64_t row = m.POS_12(kd[1], ix, iy, 1, slot, 1);
    const bool convert = e.LARGE != 0 && e.NLAG == 2;
    const std::vector<double> point = m.BAS1_V2D.full(row);
    const double* rec = point.data();
    double s[4] = {};
    if (code == "STRES" || code == "FLUXX") {
      const int first = code == "STRES" ? 0 : e.IB1[7];
      for (int c = 0; c < e.NSTR1; ++c) s[c] = rec[first + c];
      if (convert) cauchy_(k, s, ix, iy);
      value = s[kd[3] - 1];
    } else if (code == "STRAI") {
      for (int c = 0; c < e.NSTR1; ++c) s[c] = rec[e.IB1[1] + c];
      if (convert) almans_(k, s, ix, iy);
      value = s[kd[3] - 1];
    } else if (code == "STRAP") {
      value = rec[e.IB1[2] + kd[3] - 1];
    } else {
      value = m.BAS2_V2D.word(row, kd[3]);
    }
  }
  (keyword[0] == 'X' ? x : y) = value;
}

}  // namespace kesp
