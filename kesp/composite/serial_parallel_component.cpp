// Component call of a serial-parallel layer and its recomposition.
#include "composite/serial_parallel_component.hpp"

#include <algorithm>
#include <cstring>

#include "composite/classic_mixing.hpp"
#include "composite/composite_cache.hpp"
#include "constitutive/law_dispatch.hpp"
#include "constitutive/property_table.hpp"
#include "constitutive/small_matrix.hpp"
#include "frame/kesp.hpp"

namespace kesp {

void recomp_sp3d_(Kesp& k, const MixingPoint& p, MixingComponent& c) {
  map_component_back_v3d(k.ent, c);
  store_component_point_v3d(k, p, c);
}

namespace {

// provec_v3d_ (kind 1) of a vector of n components, the product formed for six at once when
// n is 6.
inline void map_component_v3d(const double* a, double* v, int n) {
  if (n != 6) return provec_v3d_(a, v, 1, n);
  double r[6];
  matvec6(a, v, r, 6);
  for (int i = 0; i < 6; ++i) v[i] = r[i];
}

// An elastic component (code 0) at small strains: the decomposition, the elastic law and the
// recomposition of moduco_sp3d_ in one, without the values none of them keeps.
void elastic_component_sp3d(Kesp& k, const MixingPoint& p, double* stress, const double* strain,
                            double& second, double& first, double* leading) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int nstre = e.NSTRE, nstr1 = e.NSTR1;
  const ComponentTensors& t = component_tensors_v3d(k);
  static constexpr double kNoMapping[36] = {};
  const bool solid = e.NTYPE == 6;
  const double* aemx = solid ? t.aemx : kNoMapping;
  const double* aemxi = solid ? t.aemxi : kNoMapping;
  const int slot = m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1;
  const std::int64_t saved = m.POS_12(e.IELEM, p.igx, p.igy, p.igz, slot, 1);
  const std::int64_t current = m.POS_12(e.IELEM, p.igx, p.igy, p.igz, slot, 2);
  double* vb1 = m.VB1_V3D.data();
  m.BAS1_V3D.load(saved, vb1);
  double sgtot[6] = {}, strapc[6] = {}, stratc[6] = {}, vstratc[6] = {}, plastic[6];
  if (nstre == 6) {
    matvec6(t.dmanx, strain, sgtot, 6);
  } else {
    matvec6(t.dmanx, strain, sgtot, nstre);
  }
  for (int i = 0; i < nstr1; ++i) {
    strapc[i] = vb1[e.IB1[2] + i];
    stratc[i] = strain[i];
    vstratc[i] = p.vstrat[i];
  }
  second = vb1[e.IB1[5] - 1];
  e.SMIN = vb1[46];
  e.SMAX = vb1[47];
  e.SI_1 = vb1[48];
  e.SI_2 = vb1[49];
  e.IFATIG = static_cast<int>(vb1[50]);
  e.BCOFAT = vb1[51];
  e.RFATI = vb1[52];
  // The trial stress less that of the plastic strain (its partner strain is zero here).
  for (int j = 0; j < 6; ++j) plastic[j] = strapc[j] + 0.0;
  for (int j = 0; j < nstre; ++j) {
    const double* c = t.dmanx + 6 * j;
    if (nstre == 6) {
#pragma GCC unroll 6
      for (int i = 0; i < 6; ++i) sgtot[i] -= c[i] * plastic[j];
    } else {
      for (int i = 0; i < nstre; ++i) sgtot[i] -= c[i] * plastic[j];
    }
  }
  map_component_v3d(t.asmt, sgtot, nstr1);
  map_component_v3d(aemx, strapc, nstr1);
  map_component_v3d(aemx, stratc, nstr1);
  double* vb2 = m.VB2_V3D.data();
  m.BAS2_V3D.load(saved, vb2);
  if (nstre == 6 && vb2[8] == 1.0 && std::memcmp(vb2 + e.IB2_1, t.dmatx, sizeof t.dmatx) == 0) {
    // The converged record holds the elastic tangent already: the current one is its copy.
    m.BAS2_V3D.copy(saved, current);
  } else {
    if (nstre == 6) {
      // The elastic matrix is symmetric: its rows are its columns.
      std::copy_n(t.dmatx, 36, vb2 + e.IB2_1);
    } else {
      for (int i = 0; i < nstre; ++i) {
        for (int j = 0; j < nstre; ++j) vb2[e.IB2_1 + i * nstre + j] = t.dmatx[i + j * 6];
      }
    }
    vb2[8] = 1.0;
    m.BAS2_V3D.store(current, vb2);
  }
  first = vb2[0];
  if (leading != nullptr) {
    for (int i = 0; i < e.IB2_1; ++i) leading[i] = vb2[i];
  }
  map_component_v3d(t.asmti, sgtot, nstr1);
  for (double* v : {strapc, stratc, vstratc}) map_component_v3d(aemxi, v, nstr1);
  for (int i = 0; i < nstr1; ++i) {
    vb1[i] = sgtot[i];
    vb1[e.IB1[1] + i] = stratc[i];
    vb1[e.IB1[2] + i] = strapc[i];
    vb1[e.IB1[6] + i] = vstratc[i];
  }
  vb1[e.IB1[4] - 1] = first;
  vb1[e.IB1[5] - 1] = second;
  vb1[46] = e.SMIN;
  vb1[47] = e.SMAX;
  vb1[48] = e.SI_1;
  vb1[49] = e.SI_2;
  vb1[50] = e.IFATIG;
  vb1[51] = e.BCOFAT;
  vb1[52] = e.RFATI;
  m.BAS1_V3D.store(current, vb1);
  for (int i = 0; i < 6; ++i) stress[i] = i < nstr1 ? sgtot[i] : 0.0;
}

}  // namespace

void moduco_sp3d_(Kesp& k, const MixingPoint& p, double* stress, double* strain, double* increment,
                  double& second, double& first, double* leading) {
  ENTEROS& e = k.ent;
  e.KPROP = k.mat.LCPRO(e.LPROP, e.KLAY, e.IUCOM);
  if (k.mat.NTINT(e.KPROP) == props::kElastic && !large_strain_mapping_v3d(e)) {
    return elastic_component_sp3d(k, p, stress, strain, second, first, leading);
  }
  MixingPoint q = p;
  q.strat = strain;
  q.stran = increment;
  MixingComponent c;
  decomp_v3d_(k, q, c);
  double inelastic = 0.0;  // the law's flag; a layer reads its components' records instead
  LawPoint law{c.strsgc, c.stresc, c.strapc, c.strantc, c.dmatx, p.dvolu, &c.second, &c.first,
               c.stratc, c.stranc, c.aemx, c.asmt, c.dmanx, c.rmatx, c.aemxi, c.asmti,
               c.vstranc, c.vstratc, p.fgrad, c.strapm, &inelastic, p.n2, p.n1, c.deepp,
               p.igx, p.igy, p.igz};
  modulp_v3d_(k, law);
  if (leading != nullptr) {
    // The law left the current layer record in VB2_V3D.
    const double* vb2 = k.mat.VB2_V3D.data();
    for (int i = 0; i < e.IB2_1; ++i) leading[i] = vb2[i];
  }
  recomp_sp3d_(k, p, c);
  for (int i = 0; i < 6; ++i) stress[i] = c.strsgc[i];
  first = c.first;
  second = c.second;
}

}  // namespace kesp
