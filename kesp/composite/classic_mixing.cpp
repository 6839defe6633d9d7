// Classic mixing theory: decomposition, component laws and recomposition at a point.
#include "composite/classic_mixing.hpp"

#include <algorithm>

#include "composite/composite_cache.hpp"
#include "composite/numerical_tangent.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// Halves (factor 0.5) or doubles the engineering shears of a strain.
void scale_strain_shears_v3d(const ENTEROS& e, double* v, double factor) {
  v[2] *= factor;
  // Index 2 is a shear for every element type, 4 and 5 only for NTYPE 6; normal components stay
  // untouched.
  if (e.NTYPE == 6) {
    v[4] *= factor;
    v[5] *= factor;
  }
}

void decomp_v3d_(Kesp& k, const MixingPoint& p, MixingComponent& c) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int slot = m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1;
  const ComponentTensors& t = component_tensors_v3d(k);
  // The mapping tensors of a solid element only; none for any other.
  static constexpr double kNoMapping[36] = {};
  const bool solid = e.NTYPE == 6;
  c.aemx = solid ? t.aemx : kNoMapping;
  c.aemxi = solid ? t.aemxi : kNoMapping;
  c.asmt = t.asmt;
  c.asmti = t.asmti;
  c.rmatx = t.rmatx;
  // Copied because the large-strain branch transforms both matrices in place, while the other
  // tensors stay pointers to the kept ones.
  std::copy_n(t.dmanx, 36, c.dmanx);
  std::copy_n(t.dmatx, 36, c.dmatx);
  for (double& v : c.strantc) v = 0.0;
  const bool large = e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 6;
  double fin[9], fint[9], ft[9], aux[9], fcopy[9];
  if (large) {
    for (int i = 0; i < 9; ++i) fcopy[i] = p.fgrad[i];
    invert3d_(k, 3, fcopy, fin, aux);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        fint[i + j * 3] = fin[j + i * 3];
        ft[i + j * 3] = p.fgrad[j + i * 3];
      }
    }
    // The transform works on tensor components, so an engineering shear of 0.02 goes in as 0.01
    // and is doubled afterwards. This overwrites the caller's strain, although p is const.
    scale_strain_shears_v3d(e, p.strat, 0.5);
    p_fb_2_v3d_(k, p.strat, fint, fin);
    scale_strain_shears_v3d(e, p.strat, 2.0);
    if (e.NCONST == 1) {
      pfb_c_v3d_(k, c.dmanx, p.fgrad, 1);
      pfb_c_v3d_(k, c.dmatx, p.fgrad, 1);
    }
  }
  matvec6(c.dmanx, p.strat, c.stresc, e.NSTRE);
  if (large) {
    // Brings the strain back with F in place of its inverse; otherwise the next component would
    // start from the transformed strain.
    for (double* v : {p.strat, c.strantc}) {
      scale_strain_shears_v3d(e, v, 0.5);
      p_fb_2_v3d_(k, v, ft, p.fgrad);
      scale_strain_shears_v3d(e, v, 2.0);
    }
    // Stress shears are already tensor components, so they need no halving.
    p_fb_2_v3d_(k, c.stresc, fin, fint);
    pfb_c_v3d_(k, c.dmanx, p.fgrad, 2);
    pfb_c_v3d_(k, c.dmatx, p.fgrad, 2);
  }
  double* vb1 = m.VB1_V3D.data();
  // Reads record 1 while the store writes record 2, so a repeated call at the point starts from
  // the same converged state.
  m.BAS1_V3D.load(m.POS_12(e.IELEM, p.igx, p.igy, p.igz, slot, 1), vb1);
  for (double* v : {c.strsgc, c.strapc, c.stratc, c.stranc, c.vstratc, c.vstranc}) {
    for (int i = e.NSTR1; i < 6; ++i) v[i] = 0.0;
  }
  for (int i = 0; i < 6; ++i) c.strapm[i] = c.deepp[i] = 0.0;
  for (int i = 0; i < e.NSTR1; ++i) {
    c.strsgc[i] = vb1[i];
    c.strapc[i] = vb1[e.IB1[2] + i];
    c.stratc[i] = p.strat[i];
    c.stranc[i] = p.stran[i];
    c.vstratc[i] = p.vstrat[i];
    c.vstranc[i] = p.vstran[i];
  }
  // IB1[4] and IB1[5] count words from 1, hence the -1; the vector entries are used directly as
  // offsets.
  c.first = vb1[e.IB1[4] - 1];
  c.second = vb1[e.IB1[5] - 1];
  // The fatigue state travels in shared ENTEROS fields until the store writes it back, so one
  // component must be finished before the next is decomposed.
  e.SMIN = vb1[46];
  e.SMAX = vb1[47];
  e.SI_1 = vb1[48];
  e.SI_2 = vb1[49];
  e.IFATIG = static_cast<int>(vb1[50]);
  e.BCOFAT = vb1[51];
  e.RFATI = vb1[52];
}

void map_component_back_v3d(const ENTEROS& e, MixingComponent& c) {
  const int n = e.NSTR1;
  // The vectors are mapped in place, so a second call for the same component would map them twice.
  provec_v3d_(c.asmti, c.strsgc, 1, n);
  for (double* v : {c.strapc, c.stratc, c.vstratc}) provec_v3d_(c.aemxi, v, 1, n);
}

void store_component_point_v3d(Kesp& k, const MixingPoint& p, const MixingComponent& c) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.NSTR1;
  double* vb1 = m.VB1_V3D.data();
  for (int i = 0; i < n; ++i) {
    vb1[i] = c.strsgc[i];
    vb1[e.IB1[1] + i] = c.stratc[i];
    vb1[e.IB1[2] + i] = c.strapc[i];
    vb1[e.IB1[6] + i] = c.vstratc[i];
  }
  vb1[e.IB1[4] - 1] = c.first;
  vb1[e.IB1[5] - 1] = c.second;
  vb1[46] = e.SMIN;
  vb1[47] = e.SMAX;
  vb1[48] = e.SI_1;
  vb1[49] = e.SI_2;
  vb1[50] = e.IFATIG;
  vb1[51] = e.BCOFAT;
  vb1[52] = e.RFATI;
  m.BAS1_V3D.store(m.POS_12(e.IELEM, p.igx, p.igy, p.igz, m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1, 2), vb1);
}

void recomp_v3d_(Kesp& k, const MixingPoint& p, MixingComponent& c, MixingSums& sums) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.NSTR1;
  map_component_back_v3d(e, c);
  const double w = m.PARTV(e.LPROP, e.KLAY, e.IUCOM);
  double* composite = sums.layer;
  const int material = m.LCPRO(e.LPROP, e.KLAY, e.IUCOM);
  double* own = sums.own;
  m.BAS2_V3D.load(m.POS_12(e.IELEM, p.igx, p.igy, p.igz, m.LOCMA(e.LPROP, e.KLAY, material) + 1, 2), own);
  for (int word = 0; word < e.IB2_M; ++word) {
    // Word 8 is a flag and is multiplied, not averaged: flags 1, 0, 1 give 0, so one inelastic
    // component marks the whole composite.
    if (word == 8) {
      sums.elastic_flag = own[8] * sums.elastic_flag;
      composite[8] = sums.elastic_flag;
    } else {
      composite[word] = w * own[word] + composite[word];
    }
  }
  for (int i = 0; i < n; ++i) {
    sums.smstr[i] += w * c.strsgc[i];
    // Plastic strain is summed as stress because stiffnesses differ. In one dimension, with
    // fractions 0.5, stiffnesses 200 and 100 and plastic strains 0.01 and 0, the sum is 1.0; a
    // composite stiffness of 150 turns it into 0.00667, not the mean 0.005.
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += c.dmanx[i + j * 6] * c.strapc[j];
    sums.smstp[i] += w * s;
  }
  sums.first += w * c.first;
  sums.second += w * c.second;
  store_component_point_v3d(k, p, c);
}

void moduco_v3d_(Kesp& k, MixingPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The composite's layer record is summed in a work copy and stored once complete.
  double* composite = m.VB2S_V3D.data();
  double* vb2 = m.VB2_V3D.data();
  for (int w = 0; w < e.IB2_M; ++w) composite[w] = vb2[w] = 0.0;
  MixingSums sums;
  sums.layer = composite;
  // The work array must hold two records of IB2_M words: the running sum, then the current
  // component's.
  sums.own = composite + e.IB2_M;
  // Not cleared between components, so a 1 persists until a law call changes it.
  double inelastic = 0.0;
  MixingComponent c;
  // The counter is the shared field itself, because the recomposition reads IUCOM to find the
  // fraction and material.
  for (e.IUCOM = 1; e.IUCOM <= e.KUCOM; ++e.IUCOM) {
    e.KPROP = m.LCPRO(e.LPROP, 1, e.IUCOM);
    decomp_v3d_(k, p, c);
    LawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.second, &c.first,
                 c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
                 c.vstranc, c.vstratc, p.fgrad, c.strapm, &inelastic, p.n2, p.n1, c.deepp,
                 p.igx, p.igy, p.igz};
    modulp_v3d_(k, law);
    // Must come before the recomposition, which reads the component's layer record back from BAS2.
    if (inelastic == 1.0 && m.NMATX(e.KPROP) == 3 && e.NALGO > 1) numerical_tangent_of_component_v3d(k, p, c);
    recomp_v3d_(k, p, c, sums);
  }
  m.BAS2_V3D.store(m.POS_12(e.IELEM, p.igx, p.igy, p.igz, 1, 2), composite);
  for (int i = 0; i < e.NSTR1; ++i) {
    p.strsg[i] = sums.smstr[i];
    double s = 0.0;
    // Turns the summed plastic stress back into a strain through the composite's inverse elastic
    // matrix.
    for (int j = 0; j < e.NSTR1; ++j) s += p.aux1i[i + j * 6] * sums.smstp[j];
    p.strap[i] = s;
  }
  *p.w19 = sums.first;
  *p.w20 = sums.second;
}

}  // namespace kesp
