// Material-law dispatch at a Gauss point of a 3D solid.
#include "constitutive/law_dispatch.hpp"

#include "constitutive/damage_plasticity.hpp"
#include "constitutive/explicit_return.hpp"
#include "constitutive/generalised_damage.hpp"
#include "constitutive/hinton_owen.hpp"
#include "constitutive/implicit_return.hpp"
#include "constitutive/lubliner.hpp"
#include "constitutive/property_table.hpp"
#include "constitutive/simple_damage.hpp"
#include "constitutive/small_matrix.hpp"
#include "constitutive/tension_compression_damage.hpp"
#include "constitutive/tensor_maps.hpp"
#include "constitutive/viscoelastic.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// The product is built in r and copied back at the end, because v is an input until the last row
// is done. Entries of v from n on stay as they were, and n may not exceed 6, the size of r. A kind
// other than 1 takes the row-sum branch: a row j summing to 2 with v[j] = 3 gives 6.
void provec_v3d_(const double* a, double* v, int kind, int n) {
  double r[6];
  if (kind == 1) {
    matvec6(a, v, r, n);
  } else {
    const double ones[6] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    matvec6(a, ones, r, n);
    for (int j = 0; j < n; ++j) r[j] *= v[j];
  }
  for (int j = 0; j < n; ++j) v[j] = r[j];
}

bool large_strain_mapping_v3d(const ENTEROS& e) {
  return e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 6;
}

// The row of the component's layer record for slot copy (1 converged, 2 current).
std::int64_t component_layer_row_v3d(Kesp& k, int igx, int igy, int igz, int material, int copy) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // The row depends on IELEM, LPROP and KLAY as they stand in k.ent, so these must already
  // describe the point being worked on.
  return m.POS_12(e.IELEM, igx, igy, igz, m.LOCMA(e.LPROP, e.KLAY, material) + 1, copy);
}

void ecuaj_v3d_(Kesp& k, double* deepp) {
  for (int i = 0; i < k.ent.NSTR1; ++i) deepp[i] = 0.0;
  stop_v3d(k, "  >>>>  >>>>  DETENIDO EN -ECUAJ- ", "", k.ent.IELEM, static_cast<double>(k.ent.KGAUS));
}

namespace {

// 1. The trial stress: the elastic stress less that of the plastic strain and strantc.
void trial_stress_v3d(const LawPoint& p, int nstre) {
  // Column by column: every component takes its terms in the order of j.
  double s[6];
  for (int i = 0; i < 6; ++i) s[i] = p.stresc[i];
  for (int j = 0; j < nstre; ++j) {
    // Both strains are taken off together, so with stresc = D e on entry the result is D (e -
    // strapc - strantc). Neither strain is changed here.
    const double x = p.strapc[j] + p.strantc[j];
    const double* c = p.dmanx + 6 * j;
    // Both branches do the same arithmetic; the full six-component case has a constant trip count
    // so that it can be unrolled.
    if (nstre == 6) {
#pragma GCC unroll 6
      for (int i = 0; i < 6; ++i) s[i] -= c[i] * x;
    } else {
      for (int i = 0; i < nstre; ++i) s[i] -= c[i] * x;
    }
  }
  for (int i = 0; i < nstre; ++i) p.stresc[i] = s[i];
}

// An elastic material (code 0) at small strains: what the dispatch below gives it, without
// the steps that leave its trial stress and its tangent unchanged.
void elastic_point_v3d(Kesp& k, LawPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int nstre = e.NSTRE, nstr1 = e.NSTR1;
  double sgtot[6] = {};
  trial_stress_v3d(p, nstre);
  for (int i = 0; i < nstre; ++i) {
    // The full trial stress is kept in sgtot before the next line turns stresc into the increment
    // over the converged stress.
    sgtot[i] = p.stresc[i];
    p.stresc[i] -= p.strsgc[i];
  }
  for (double* v : {p.stresc, sgtot}) provec_v3d_(p.asmt, v, 1, nstr1);
  for (double* v : {p.strapc, p.stratc, p.stranc}) provec_v3d_(p.aemx, v, 1, nstr1);
  double* vb2 = m.VB2_V3D.data();
  m.BAS2_V3D.load(component_layer_row_v3d(k, p.igx, p.igy, p.igz, e.KPROP, 1), vb2);
  for (int i = 0; i < nstre; ++i) {
    // The record holds the matrix row by row with stride nstre, while dmatx is column-major with
    // stride 6. With nstre 6, i = 1 and j = 2, word IB2_1 + 8 takes dmatx[13].
    for (int j = 0; j < nstre; ++j) vb2[e.IB2_1 + i * nstre + j] = p.dmatx[i + j * 6];
  }
  vb2[8] = 1.0;
  *p.first = vb2[0];
  // Safe to overwrite only now: the increment above needed the converged stress.
  for (int i = 0; i < nstr1; ++i) p.strsgc[i] = sgtot[i];
  // The record goes to copy 2 and the converged copy 1 is left alone, so another pass over the
  // same step starts from the same state.
  m.BAS2_V3D.store(component_layer_row_v3d(k, p.igx, p.igy, p.igz, e.KPROP, 2), vb2);
}

}  // namespace

void modulp_v3d_(Kesp& k, LawPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Under the large-strain mapping even an elastic material takes the long path, since its
  // stresses, strains and matrices must be pushed to the current configuration.
  if (m.NTINT(e.KPROP) == props::kElastic && !large_strain_mapping_v3d(e)) return elastic_point_v3d(k, p);
  const int nstre = e.NSTRE, nstr1 = e.NSTR1;
  double sigma[6] = {}, presg[6] = {}, sgtot[6] = {};
  // 1. Trial stress and its increment.
  trial_stress_v3d(p, nstre);
  for (int i = 0; i < nstre; ++i) {
    presg[i] = p.strsgc[i];
    // For a trial stress of 30 over a converged 20, sigma and sgtot hold 30, presg 20 and, after
    // the next line, stresc 10.
    sigma[i] = sgtot[i] = p.stresc[i];
    p.stresc[i] -= p.strsgc[i];
  }
  // 2. Into the isotropic space.
  for (double* v : {p.stresc, sigma, presg, sgtot}) provec_v3d_(p.asmt, v, 1, nstr1);
  for (double* v : {p.strapc, p.stratc, p.stranc}) provec_v3d_(p.aemx, v, 1, nstr1);
  // 3. Into the current configuration.
  const bool large = large_strain_mapping_v3d(e);
  if (large) {
    // Modes 1 and 3 push stresses and strains forward; step 13 undoes them with modes 2 and 4. A
    // vector of the caller added here needs its counterpart there.
    for (double* v : {p.stresc, p.strsgc, sigma, sgtot, presg}) pfb_str_v3d_(k, v, p.f, 1);
    pfb_str_v3d_(k, p.stratc, p.f, 3);
    pfb_str_v3d_(k, p.strapc, p.f, 3);
    pfb_c_v3d_(k, p.dmanx, p.f, 1);
    pfb_c_v3d_(k, p.dmatx, p.f, 1);
  }
  // 4. The component's converged record.
  const int law = m.NTINT(e.KPROP);
  const int potential = m.NCRIP(e.KPROP);
  double* vb2 = m.VB2_V3D.data();
  const std::int64_t saved = component_layer_row_v3d(k, p.igx, p.igy, p.igz, e.KPROP, 1);
  m.BAS2_V3D.load(saved, vb2);
  // 5. A fibre limited by the other components of its layer.
  if (potential == 6 && law == 14) {
    // Stands for no limit: if no component qualifies below, the ratio stays huge and vb2[10] keeps
    // its value.
    double v = 1.0e20;
    for (int q = 1; q <= e.KUCOM; ++q) {
      const std::int64_t row = component_layer_row_v3d(k, p.igx, p.igy, p.igz, m.LCPRO(e.LPROP, e.KLAY, q), 1);
      const auto r = [&m, row](int w) { return m.BAS2_V3D.word(row, w + 1); };
      // The constant is 0.95 rounded to single precision and widened to double. The comparison is
      // exact, so a value stored as double 0.95 would count as damaged.
      const bool damaged = (r(5) > 0.0 && r(5) != 0.949999988079071) || r(0) != 0.0;
      // With r(3) = 19 and r(5) = 0.5 the left side is 38, which is compared with r(7). A nonzero
      // r(0) passes both tests by itself.
      const bool loading = r(3) / (1.0 - r(5)) >= r(7) || r(0) != 0.0;
      if (damaged && loading && r(3) < v) v = r(3);
    }
    m.BAS2_V3D.load(saved, vb2);
    // The smallest r(3) found, relative to the fibre's own: 30 over 20 gives 1.5, which replaces
    // vb2[10] only if that is larger.
    const double limit = v / vb2[3];
    if (limit < vb2[10]) vb2[10] = limit;
  }
  // 6. The elastic matrix as the record's tangent.
  auto store_tangent = [&]() {
    for (int i = 0; i < nstre; ++i) {
      for (int j = 0; j < nstre; ++j) vb2[e.IB2_1 + i * nstre + j] = p.dmatx[i + j * 6];
    }
  };
  // Done before the law runs, so that a law which writes no tangent leaves the elastic matrix for
  // step 12 to read.
  store_tangent();
  // 7. A shear-only law sees no normal components.
  double stres_n[6], sigma_n[6], sgtot_n[6];
  const int normals[3] = {0, 1, 3};
  if (potential == 7) {
    for (int i = 0; i < nstre; ++i) {
      stres_n[i] = p.stresc[i];
      sigma_n[i] = sigma[i];
      sgtot_n[i] = sgtot[i];
    }
    for (int c : normals) {
      // The record may have fewer than four components, hence the test on c.
      if (c < nstre) sigma[c] = p.stresc[c] = sgtot[c] = 0.0;
    }
  }
  // 8, 9. The law. The laws not built yet are refused when the model is read; every other
  // code keeps the trial stress.
  if (law == 0 || law == 6 || law == 7) vb2[8] = 1.0;
  // Points into vb2, so a law writing its tangent changes the record itself. The flag vb2[8] is
  // likewise passed by reference beside the record that contains it.
  double* tangent = vb2 + e.IB2_1;
  if (law == 0) {
    for (int i = 0; i < nstre; ++i) sgtot[i] = sigma[i];
  } else if (law == 1) {
    ecuaa_v3d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent,
               p.deepp, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.f, p.n1, p.n2);
  } else if (law == 2) {
    ecuab_v3d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent,
               *p.second, p.deepp, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.f, p.n1, p.n2);
  } else if (law == 3) {
    ecuac_v3d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent,
               p.deepp, p.stratc, p.stranc, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.f, p.n1, p.n2);
  } else if (law == 8 || law == 10) {
    auto backward = law == 8 ? ecuad_v3d_ : ecuaf_v3d_;
    backward(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent, p.deepp, p.aemx,
             p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.f, p.n1, p.n2);
  } else if (law == 9) {
    ecuae_v3d_(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent, p.deepp,
               p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.f, p.n1, p.n2);
  } else if (law == 14) {
    ecuai_v3d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent,
               p.deepp, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.dmanx, p.strapm, p.f, p.n1, p.n2, p.stranc);
  } else if (law == 4) {
    degraa_v3d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, tangent, p.stratc, p.volume, p.asmti, p.aemx, p.f, p.n1,
                p.n2);
  } else if (law == 5) {
    degrab_v3d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, p.volume, tangent, p.aemx, p.asmti, p.stratc, p.n1, p.n2,
                p.f);
  } else if (law == 12 || law == 13) {
    auto combined = law == 12 ? ecuag_v3d_ : ecuah_v3d_;
    // These two get neither the record nor its flag as arguments. The steps below still read vb2,
    // which is k.mat.VB2_V3D, so their changes have to reach it through k.
    combined(k, sigma, p.stresc, p.strapc, presg, p.dmatx, sgtot, p.volume, p.deepp, p.aemx, p.asmt, p.rmatx,
             p.aemxi, p.asmti, p.stratc, p.stranc, p.f, p.n1, p.n2);
  } else if (law == 6) {
    viscoe_v3d_(k, p.dmatx, presg, p.stratc, p.stranc, sgtot);
  } else if (law == 7) {
    if (e.IDINA != 1) stop_v3d(k, " >>> ERROR !!- Este modelo no anda en prob.estaticos", "", 0.0, 0.0);
    viscok_v3d_(k, p.dmatx, p.stratc, p.vstratc, p.vstranc, sgtot, p.volume);
  } else if (law == 11) {
    visdam_v3d_(k, sigma, presg, vb2, vb2[8], p.dmatx, sgtot, p.volume, p.stratc, p.stranc, p.n1, p.n2);
  } else if (law == 15) {
    ecuaj_v3d_(k, p.deepp);
  } else if (law == 19) {
    dmdm_v3d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, p.stratc, p.volume);
  }
  // 10.
  *p.first = vb2[0];
  // 11.
  if (potential == 7) {
    for (int c : normals) {
      if (c < nstre) {
        // The normal components return to their trial values whatever the law made of them, so
        // they stay elastic while the shear ones keep the law's result.
        p.stresc[c] = stres_n[c];
        sigma[c] = sigma_n[c];
        sgtot[c] = sgtot_n[c];
      }
    }
  }
  // 12. The tangent the law left in the record.
  for (int i = 0; i < nstre; ++i) {
    for (int j = 0; j < nstre; ++j) p.dmatx[i + j * 6] = vb2[e.IB2_1 + i * nstre + j];
  }
  // 13. Back to the reference configuration.
  if (large) {
    // This has to come before strsgc takes sgtot below. The matrices are not pulled back: dmatx
    // leaves in the current configuration.
    for (double* v : {p.stresc, p.strsgc, sgtot}) pfb_str_v3d_(k, v, p.f, 2);
    pfb_str_v3d_(k, p.stratc, p.f, 4);
    pfb_str_v3d_(k, p.strapc, p.f, 4);
  }
  // 14 to 16.
  store_tangent();
  for (int i = 0; i < nstr1; ++i) p.strsgc[i] = sgtot[i];
  m.BAS2_V3D.store(component_layer_row_v3d(k, p.igx, p.igy, p.igz, e.KPROP, 2), vb2);
  // 17.
  if (vb2[8] == 0.0) *p.inelastic = 1.0;
}

}  // namespace kesp
