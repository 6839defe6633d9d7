// Material-law dispatch at a Gauss point of a 2D solid.
#include "constitutive/law_dispatch_v2d.hpp"

#include <cmath>
#include <cstdint>

#include "constitutive/damage_plasticity_v2d.hpp"
#include "constitutive/fibre_user_laws_v2d.hpp"
#include "constitutive/generalised_damage_v2d.hpp"
#include "constitutive/misalignment_damage_v2d.hpp"
#include "constitutive/plastic_returns_v2d.hpp"
#include "constitutive/return_schemes_v2d.hpp"
#include "constitutive/simple_damage_v2d.hpp"
#include "constitutive/visco_damage_v2d.hpp"
#include "plane2d/tensor_maps_v2d.hpp"
#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"

namespace kesp {

namespace {

bool large_strain_mapping_v2d(const ENTEROS& e) {
  return e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= 5;
}

// out = D v over the leading n x n block of the 4x4 column-major D.
void matvec4_v2d(const double* d, const double* v, double* out, int n) {
  for (int i = 0; i < n; ++i) {
    double s = 0.0;
    for (int j = 0; j < n; ++j) s += d[i + 4 * j] * v[j];
    out[i] = s;
  }
}

// The row of the component's layer record of material `material` for copy 1 (converged) or 2.
std::int64_t plane_layer_row(const Kesp& k, const PlaneLawPoint& p, int material, int copy) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  return m.POS_12(e.IELEM, p.igaux, p.igauy, 1, m.LOCMA(e.LPROP, e.KLAY, material) + 1, copy);
}

}  // namespace

void elrigi_v2d_(Kesp& k, double* d0, double* d, const double* q, const double* p, double& flag, const double* f) {
  const ENTEROS& e = k.ent;
  if (e.LARGE != 0) {
    flag = 0.0;
    if (!(e.NLAG == 1 || (e.NCONST == 1 && e.NLAG == 3))) pfb_c_v2d_(k, d0, f, 2);
  }
  double pd[16], r[16];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += p[i + 4 * l] * d0[l + 4 * j];
      pd[i + 4 * j] = s;
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int l = 0; l < 4; ++l) s += pd[i + 4 * l] * q[l + 4 * j];
      r[i + 4 * j] = s;
    }
  }
  const int n = e.NSTRE;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) d[i + n * j] = r[j + 4 * i];
  }
}

void viscoe_v2d_(const Kesp& k, const double* d, const double* presg, const double* stratc,
                 const double* stranc, double* sgtot) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // Over the stress components of the element: plane stress keeps its zz stress zero.
  const int n = e.NSTRE;
  const double tau = m.PROPS(e.KPROP, 50), dt = e.DTIME;
  const double ex = std::exp(-dt / tau);
  const double a = 0.5 * m.PROPS(e.KPROP, 49) * dt / (m.PROPS(e.KPROP, 1) * tau);
  double aux[4] = {}, product[4] = {};
  for (int j = 0; j < n; ++j) aux[j] = (1.0 - a) * stratc[j] - (1.0 + a) * ex * (stratc[j] - stranc[j]);
  matvec4_v2d(d, aux, product, n);
  for (int i = 0; i < n; ++i) sgtot[i] = ex * presg[i] + product[i];
}

void viscok_v2d_(Kesp& k, const double* d, const double* stratc, const double* vstratc, const double* vstranc,
                 double* sgtot, double dvolu) {
  ENTEROS& e = k.ent;
  const int n = e.NSTRE;
  const double eta = k.mat.PROPS(e.KPROP, 50);
  double total[4] = {}, start[4] = {};
  for (int j = 0; j < n; ++j) {
    total[j] = stratc[j] + eta * vstratc[j];
    start[j] = vstratc[j] - vstranc[j];  // the rate at the start of the step
  }
  matvec4_v2d(d, total, sgtot, n);
  double now[4] = {}, before[4] = {};
  matvec4_v2d(d, vstratc, now, n);
  matvec4_v2d(d, start, before, n);
  double power = 0.0;
  for (int i = 0; i < n; ++i) power += 0.5 * eta * (now[i] * vstratc[i] + before[i] * start[i]);
  e.DISID += power * dvolu * e.DTIME * e.DFGRAD;
}

void modulp_v2d_(Kesp& k, PlaneLawPoint& p) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int nstre = e.NSTRE, nstr1 = e.NSTR1;
  // The point for the kernels whose arguments do not carry it.
  k.plane.LAW_T = p.t;
  k.plane.LAW_S = p.s;
  for (int i = 0; i < 9; ++i) k.plane.LAW_FGRAD[i] = p.fgrad[i];
  // 1, 2. The trial stress of the elastic strain.
  for (int i = 0; i < nstre; ++i) {
    for (int j = 0; j < nstre; ++j) p.stresc[i] -= p.dmanx[i + 4 * j] * (p.strapc[j] + p.strantc[j]);
  }
  if (e.NTYPE == 3) p.stresc[3] = 0.0;
  // 3. Its increment over the converged stress.
  double sigma[4] = {}, presg[4] = {}, sgtot[4] = {};
  for (int i = 0; i < nstre; ++i) {
    presg[i] = p.strsgc[i];
    p.stresc[i] -= p.strsgc[i];
    sigma[i] = sgtot[i] = p.strsgc[i] + p.stresc[i];
  }
  // 4. Into the law's space.
  for (double* v : {p.stresc, sigma, presg, sgtot}) provec_v2d_(p.asmt, v, 1, nstr1);
  for (double* v : {p.strapc, p.stratc, p.stranc}) provec_v2d_(p.aemx, v, 1, nstr1);
  // 5. Into the current configuration.
  const bool large = large_strain_mapping_v2d(e);
  if (large) {
    for (double* v : {p.stresc, p.strsgc, sigma, sgtot, presg}) pfb_str_v2d_(k, v, p.fgrad, 1);
    pfb_str_v2d_(k, p.stratc, p.fgrad, 3);
    pfb_str_v2d_(k, p.strapc, p.fgrad, 3);
    pfb_c_v2d_(k, p.dmanx, p.fgrad, 1);
    pfb_c_v2d_(k, p.dmatx, p.fgrad, 1);
  }
  // 6. The component's converged record.
  double* vb2 = m.VB2_V2D.data();
  const double* saved = m.BAS2_V2D.record(plane_layer_row(k, p, e.KPROP, 1));
  for (int w = 0; w < e.IB2_M; ++w) vb2[w] = saved[w];
  // 8. The elastic matrix as the record's tangent.
  double* tangent = vb2 + e.IB2_1;
  auto store_tangent = [&]() {
    for (int i = 0; i < nstre; ++i) {
      for (int j = 0; j < nstre; ++j) tangent[i * nstre + j] = p.dmatx[i + 4 * j];
    }
  };
  store_tangent();
  // 9. A shear-only potential sees no normal components.
  const int law = m.NTINT(e.KPROP);
  const bool shear_only = m.NCRIP(e.KPROP) == 7;
  double stres_n[4] = {}, sigma_n[4] = {}, sgtot_n[4] = {};
  const int normals[3] = {0, 1, 3};
  if (shear_only) {
    for (int i = 0; i < nstre; ++i) {
      stres_n[i] = p.stresc[i];
      sigma_n[i] = sigma[i];
      sgtot_n[i] = sgtot[i];
    }
    for (int c : normals) p.stresc[c] = sigma[c] = sgtot[c] = 0.0;
  }
  // 10, 11. The law; the codes without one here are refused when the model is read, and keep
  // the trial stress.
  if (law == 0) {
    vb2[8] = 1.0;
    if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v2d_(k, p.dmatx, tangent, p.aemx, p.asmti, vb2[8], p.fgrad);
    for (int i = 0; i < nstre; ++i) sgtot[i] = sigma[i];
  } else if (law == 4) {
    degraa_v2d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, tangent, p.stratc, p.dvolu, p.asmti, p.aemx, p.fgrad, p.s,
                p.t);
  } else if (law == 5) {
    degrab_v2d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, tangent, p.stratc, p.asmti, p.aemx, p.fgrad, p.s, p.t);
  } else if (law == 21) {
    degram_v2d_(k, sigma, vb2, vb2[8], p.dmatx, sgtot, tangent, p.stratc, p.dvolu, p.asmti, p.aemx, p.fgrad, p.s,
                p.t);
  } else if (law == 1) {
    double deepp[4] = {};
    ecuaa_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
               p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
  } else if (law == 2) {
    double deepp[4] = {};
    ecuab_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent,
               *p.scal2c, deepp, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
  } else if (law == 3) {
    double deepp[4] = {};
    ecuac_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
               p.stratc, p.stranc, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
  } else if (law == 8) {
    double deepp[4] = {};
    ecuad_v2d_(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp, p.aemx,
               p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.fgrad, p.s, p.t);
  } else if (law == 9 || law == 10) {
    double deepp[4] = {};
    auto integrate = law == 9 ? ecuae_v2d_ : ecuaf_v2d_;
    integrate(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp, p.aemx,
              p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.fgrad, p.s, p.t);
  } else if (law == 12 || law == 13) {
    double deepp[4] = {};
    if (law == 12) {
      ecuag_v2d_(k, sigma, p.stresc, p.strapc, presg, p.dmatx, sgtot, p.dvolu, deepp, p.aemx, p.asmt, p.rmatx,
                 p.aemxi, p.asmti, p.stratc, p.stranc, p.fgrad, p.s, p.t);
    } else {
      ecuah_v2d_(k, sigma, p.stresc, p.strapc, presg, p.dmatx, sgtot, p.dvolu, deepp, p.aemx, p.asmt, p.rmatx,
                 p.aemxi, p.asmti, p.stratc, p.stranc, p.dmanx, p.s, p.t);
    }
  } else if (law == 14) {
    double deepp[4] = {};
    ecuai_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
               p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.dmanx, p.strapm, p.fgrad, p.s, p.t);
  } else if (law == 15) {
    double deepp[4] = {};
    ecuaj_v2d_(k, deepp);
  } else if (law == 11) {
    visdam_v2d_(k, sigma, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, p.stratc, p.stranc, p.fgrad, p.s, p.t);
  } else if (law == 6) {
    vb2[8] = 1.0;
    viscoe_v2d_(k, p.dmatx, presg, p.stratc, p.stranc, sgtot);
  } else if (law == 7) {
    if (e.IDINA != 1) stop_v2d(k, " >>> ERROR !!- Este modelo no anda en prob.estaticos", "", 0.0, 0.0);
    vb2[8] = 1.0;
    viscok_v2d_(k, p.dmatx, p.stratc, p.vstratc, p.vstranc, sgtot, p.dvolu);
  }
  // 12.
  if (shear_only) {
    for (int c : normals) {
      p.stresc[c] = stres_n[c];
      sigma[c] = sigma_n[c];
      sgtot[c] = sgtot_n[c];
    }
  }
  // 13. The tangent the law left in the record.
  for (int i = 0; i < nstre; ++i) {
    for (int j = 0; j < nstre; ++j) p.dmatx[i + 4 * j] = tangent[i * nstre + j];
  }
  // 14. Back to the reference configuration (the tangent stays in the current one).
  if (large) {
    pfb_str_v2d_(k, p.stresc, p.fgrad, 2);
    pfb_str_v2d_(k, sgtot, p.fgrad, 2);
    pfb_str_v2d_(k, p.stratc, p.fgrad, 4);
    pfb_str_v2d_(k, p.strapc, p.fgrad, 4);
  }
  // 15, 16.
  store_tangent();
  for (int i = 0; i < nstr1; ++i) p.strsgc[i] = sgtot[i];
  *p.scal1c = vb2[0];
  double* working = m.BAS2_V2D.record(plane_layer_row(k, p, m.LCPRO(e.LPROP, e.KLAY, e.IUCOM), 2));
  for (int w = 0; w < e.IB2_M; ++w) working[w] = vb2[w];
  // 17.
  if (vb2[8] == 0.0) *p.request = 1;
}

}  // namespace kesp
