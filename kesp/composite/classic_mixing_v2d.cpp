// Classic mixing theory at a Gauss point of a 2D solid.
#include "composite/classic_mixing_v2d.hpp"

#include "composite/component_tangent_v2d.hpp"
#include "constitutive/law_dispatch_v2d.hpp"
#include "constitutive/tensor_maps_v2d.hpp"
#include "frame/kesp.hpp"

namespace kesp {

namespace {

// A 4x4 block stored row by row from word after+1 of a record, as a column-major matrix.
void load_rows4_v2d(const double* record, int after, double* m) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) m[i + 4 * j] = record[after + 4 * i + j];
  }
}

}  // namespace

void decomp_v2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int slot = m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1;
  double* vb4 = m.VB4_V2D.data();
  const double* rec4 = m.BAS4_V2D.record(m.POS_4(e.LPROP, slot));
  for (int w = 0; w < e.IB4_M; ++w) vb4[w] = rec4[w];
  int w = 0;
  for (int i = 0; i < 4; ++i) {
    for (int j = i; j < 4; ++j) c.dmatx[i + 4 * j] = c.dmatx[j + 4 * i] = vb4[w++];
  }
  load_rows4_v2d(vb4, e.IB4[4], c.dmanx);
  load_rows4_v2d(vb4, e.IB4[8], c.dmanxi);
  load_rows4_v2d(vb4, e.IB4[2], c.aemx);
  load_rows4_v2d(vb4, e.IB4[11], c.aemxi);
  load_rows4_v2d(vb4, e.IB4[7], c.asmt);
  load_rows4_v2d(vb4, e.IB4[10], c.asmti);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) c.rmatx[i + 3 * j] = vb4[e.IB4[6] + 3 * i + j];
  }
  for (double& v : c.strantc) v = 0.0;
  // Large strains: the trial stress of the strain pushed to the current configuration, the
  // strain itself back where it was.
  const bool large = e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 5;
  if (large) {
    pfb_str_v2d_(k, p.strains, p.fgrad, 3);
    if (e.NCONST == 1) {
      pfb_c_v2d_(k, c.dmanx, p.fgrad, 1);
      pfb_c_v2d_(k, c.dmatx, p.fgrad, 1);
    }
  }
  for (int i = 0; i < 4; ++i) {
    double s = 0.0;
    if (i < e.NSTRE) {
      for (int j = 0; j < e.NSTRE; ++j) s += c.dmanx[i + 4 * j] * p.strains[j];
    }
    c.stresc[i] = s;
  }
  if (e.NTYPE == 3) c.stresc[3] = 0.0;
  if (large) {
    pfb_str_v2d_(k, p.strains, p.fgrad, 4);
    pfb_str_v2d_(k, c.stresc, p.fgrad, 2);
    pfb_c_v2d_(k, c.dmanx, p.fgrad, 2);
    pfb_c_v2d_(k, c.dmatx, p.fgrad, 2);
  }
  // The component's converged point record, whose other words its working record keeps.
  double* vb1 = m.VB1_V2D.data();
  m.BAS1_V2D.load(m.POS_12(e.IELEM, p.igaux, p.igauy, 1, slot, 1), vb1);
  for (int i = 0; i < e.NSTR1; ++i) {
    c.strsgc[i] = vb1[i];
    c.strapc[i] = vb1[e.IB1[2] + i];
    c.stratc[i] = p.strains[i];
    c.stranc[i] = p.dstra[i];
    c.vstratc[i] = p.rates[i];
    c.vstranc[i] = p.drate[i];
  }
  c.scal1 = vb1[e.IB1[4] - 1];
  c.scal2 = vb1[e.IB1[5] - 1];
  e.SMIN = vb1[e.IB1[11] - 1];
  e.SMAX = vb1[e.IB1[12] - 1];
  e.SI_1 = vb1[e.IB1[13] - 1];
  e.SI_2 = vb1[e.IB1[14] - 1];
  e.IFATIG = static_cast<int>(vb1[e.IB1[15] - 1]);
  e.BCOFAT = vb1[e.IB1[16] - 1];
  e.RFATI = vb1[e.IB1[17] - 1];
}

void map_component_back_v2d(const ENTEROS& e, PlaneMixingComponent& c) {
  const int n = e.NSTR1;
  provec_v2d_(c.asmti, c.stresc, 1, n);
  provec_v2d_(c.asmti, c.strsgc, 1, n);
  for (double* v : {c.strapc, c.stratc, c.stranc, c.vstratc, c.vstranc}) provec_v2d_(c.aemxi, v, 1, n);
}

void store_component_point_v2d(Kesp& k, const PlaneMixingPoint& p, const PlaneMixingComponent& c, int slot) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.NSTR1;
  double* vb1 = m.VB1_V2D.data();
  for (int i = 0; i < n; ++i) {
    vb1[i] = c.strsgc[i];
    vb1[e.IB1[1] + i] = c.stratc[i];
    vb1[e.IB1[2] + i] = c.strapc[i];
    vb1[e.IB1[6] + i] = c.vstratc[i];
  }
  vb1[e.IB1[4] - 1] = c.scal1;
  vb1[e.IB1[5] - 1] = c.scal2;
  vb1[e.IB1[11] - 1] = e.SMIN;
  vb1[e.IB1[12] - 1] = e.SMAX;
  vb1[e.IB1[13] - 1] = e.SI_1;
  vb1[e.IB1[14] - 1] = e.SI_2;
  vb1[e.IB1[15] - 1] = e.IFATIG;
  vb1[e.IB1[16] - 1] = e.BCOFAT;
  vb1[e.IB1[17] - 1] = e.RFATI;
  m.BAS1_V2D.store(m.POS_12(e.IELEM, p.igaux, p.igauy, 1, slot, 2), vb1);
}

void recomp_v2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c, PlaneMixingSums& sums) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.NSTR1;
  map_component_back_v2d(e, c);
  // The fraction is that of layer 1: the caller names the layer by KLAY = NULAY.
  const double frac = m.PARTV(e.LPROP, 1, e.IUCOM);
  // The records are 33 words long.
  const std::int64_t row = m.POS_12(e.IELEM, p.igaux, p.igauy, 1, 1, 2);
  double composite[64], own[64];
  m.BAS2_V2D.load(row, composite);
  const int material = m.LCPRO(e.LPROP, e.KLAY, e.IUCOM);
  const int slot = m.LOCMA(e.LPROP, e.KLAY, material) + 1;
  m.BAS2_V2D.load(m.POS_12(e.IELEM, p.igaux, p.igauy, 1, slot, 2), own);
  for (int w = 0; w < e.IB2_M; ++w) {
    if (w == 8) {
      sums.elastic_flag *= own[8];
      composite[8] = sums.elastic_flag;
    } else {
      composite[w] = frac * own[w] + composite[w];
    }
  }
  m.BAS2_V2D.store(row, composite);
  for (int i = 0; i < n; ++i) {
    sums.smstr[i] += frac * c.strsgc[i];
    for (int j = 0; j < n; ++j) sums.smstp[j] += c.dmanx[j + 4 * i] * frac * c.strapc[i];
  }
  sums.first += frac * c.scal1;
  sums.second += frac * c.scal2;
  store_component_point_v2d(k, p, c, slot);
}

void moduco_v2d_(Kesp& k, PlaneMixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The point's own layer record starts empty: the components add into it.
  double* vb2 = m.VB2_V2D.data();
  for (int w = 0; w < e.IB2_M; ++w) vb2[w] = 0.0;
  m.BAS2_V2D.store(m.POS_12(e.IELEM, p.igaux, p.igauy, 1, 1, 2), vb2);
  PlaneMixingSums sums;
  PlaneMixingComponent c;
  for (e.IUCOM = 1; e.IUCOM <= e.KUCOM; ++e.IUCOM) {
    e.KPROP = m.LCPRO(e.LPROP, 1, e.IUCOM);
    int request = 0;
    decomp_v2d_(k, p, c);
    PlaneLawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.scal2, &c.scal1,
                      c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
                      c.vstranc, c.vstratc, p.fgrad, c.strapm, &request, p.t, p.s, p.igaux, p.igauy};
    modulp_v2d_(k, law);
    // A component that left the elastic range and asks for it (NMATX 3) takes the numerical
    // tangent in place of the one its law stored.
    if (request == 1 && m.NMATX(e.KPROP) == 3 && e.NALGO > 1) numerical_tangent_of_component_v2d(k, p, c);
    recomp_v2d_(k, p, c, sums);
  }
  for (int i = 0; i < e.NSTR1; ++i) {
    double s = 0.0;
    for (int j = 0; j < e.NSTR1; ++j) s += p.aux1i[i + 4 * j] * sums.smstp[j];
    p.plast[i] = s;
    p.stress[i] = sums.smstr[i];
  }
  *p.scal1 = sums.first;
  *p.scal2 = sums.second;
}

}  // namespace kesp
