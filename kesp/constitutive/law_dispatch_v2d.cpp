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
#include "constitutive/tensor_maps_v2d.hpp"
#include "constitutive/visco_damage_v2d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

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


// The isotropic elastic matrix of four components whose condensation to plane stress is the
// plane-stress matrix d of the law's space (isotropic there by construction); false when d
// gives no such matrix (Poisson's ratio 0.5 or beyond, a modulus that is not positive).
bool plane_strain_extension_v2d(const double* d, double* d4) {
  const double nu = d[4] / d[0];
  const double young = d[0] * (1.0 - nu * nu);
  if (!(young > 0.0) || !(nu > -1.0) || !(nu < 0.4999)) return false;
  const double lambda = young * nu / ((1.0 + nu) * (1.0 - 2.0 * nu)), mu = young / (2.0 * (1.0 + nu));
  for (int i = 0; i < 16; ++i) d4[i] = 0.0;
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) d4[i + 4 * j] = lambda + (i == j ? 2.0 * mu : 0.0);
  }
  d4[10] = d[10];
  return true;
}

// The explicit plasticity schemes whose plane-stress points are returned through the
// plane-strain return (codes 1, 2, 3, 9 and 14).
bool explicit_plastic_law_v2d(int law) { return law == 1 || law == 2 || law == 3 || law == 9 || law == 14; }

// At most this many out-of-plane strains are tried at a plane-stress point.
constexpr int kPlaneStressPasses = 60;

// A plane-stress point under an explicit scheme, returned as a plane-strain point whose
// out-of-plane strain is the unknown: the schemes correct the stress along the elastic matrix
// and take the flow at the stress they start from, and the plane-stress matrix does not keep
// the direction of a deviatoric flow, so a plane-stress return would split the plastic strain
// between yy and zz by the direction of the trial stress. Here the law runs on four components
// from the same record (`run` calls it on sigma, p and sgtot) and the zz strain delta added to
// the trial is found by secant steps until the returned zz stress vanishes; the tangent left is
// the plane-strain one condensed to plane stress. Everything the law writes is put back before
// each try; the point that writes a trace runs its converged try again with it.
template <class Run>
void plane_stress_return_v2d(Kesp& k, PlaneLawPoint& p, double* sigma, double* sgtot, double* vb2, Run&& run) {
  ENTEROS& e = k.ent;
  double d4[16];
  if (!plane_strain_extension_v2d(p.dmatx, d4)) {
    run();
    return;
  }
  const int words = e.IB2_M;
  double sigma0[4], stresc0[4], stratc0[4], stranc0[4], strapc0[4], dmatx0[16], record0[64];
  for (int i = 0; i < 4; ++i) {
    sigma0[i] = sigma[i];
    stresc0[i] = p.stresc[i];
    stratc0[i] = p.stratc[i];
    stranc0[i] = p.stranc[i];
    strapc0[i] = p.strapc[i];
  }
  for (int i = 0; i < 16; ++i) dmatx0[i] = p.dmatx[i];
  for (int w = 0; w < words && w < 64; ++w) record0[w] = vb2[w];
  const double scal2 = *p.scal2c, disid = e.DISID, damag = e.DAMAG, ttvol = e.TTVOL;
  const int ntype = e.NTYPE, nstre = e.NSTRE;
  const bool probing = e.probing;
  // Only the first point of a call writes a trace line (plrigi_v2d_): its tries are probes and
  // the converged one runs again with the trace.
  const bool traced_point = e.KGAUS == 1 && !probing;
  auto attempt = [&](double delta, bool traced) {
    for (int i = 0; i < 4; ++i) {
      sigma[i] = sgtot[i] = sigma0[i] + d4[i + 12] * delta;
      p.stresc[i] = stresc0[i] + d4[i + 12] * delta;
      p.stratc[i] = stratc0[i];
      p.stranc[i] = stranc0[i];
      p.strapc[i] = strapc0[i];
    }
    p.stratc[3] += delta;
    p.stranc[3] += delta;
    for (int i = 0; i < 16; ++i) p.dmatx[i] = d4[i];
    for (int w = 0; w < words && w < 64; ++w) vb2[w] = record0[w];
    // As the dispatch does: the elastic matrix as the record's tangent, here of four components.
    for (int i = 0; i < 16; ++i) vb2[e.IB2_1 + i] = d4[i];
    *p.scal2c = scal2;
    e.DISID = disid;
    e.DAMAG = damag;
    e.TTVOL = ttvol;
    e.NTYPE = 4;
    e.NSTRE = 4;
    k.plane_law.LAW_PLANE_STRESS = true;
    e.probing = probing || (traced_point && !traced);
    run();
    e.NTYPE = ntype;
    e.NSTRE = nstre;
    k.plane_law.LAW_PLANE_STRESS = false;
    e.probing = probing;
    return sgtot[3];
  };
  double x0 = 0.0, f0 = attempt(0.0, false);
  const double scale = std::fmax(std::fmax(std::fabs(sgtot[0]), std::fabs(sgtot[1])),
                                 std::fmax(std::fabs(sgtot[2]), std::fabs(vb2[3])));
  const double tol = 1.0e-10 * scale;
  double x = x0, fx = f0;
  if (std::fabs(f0) > tol) {
    // The elastic slope first: it overestimates the plastic one, so the first step stays short.
    double slope = d4[15];
    x = x0 - f0 / slope;
    fx = attempt(x, false);
    int pass = 1;
    while (!(std::fabs(fx) <= tol)) {
      if (++pass > kPlaneStressPasses || !std::isfinite(fx)) {
        stop_v2d(k, "  >>>>  >>>>  DETENIDO EN TENSION PLANA: NO SE ANULA LA TENSION ZZ", "", e.IELEM, e.KGASP);
      }
      const double secant = (fx - f0) / (x - x0);
      if (std::isfinite(secant) && secant > 0.0) slope = secant;
      x0 = x;
      f0 = fx;
      x -= fx / slope;
      fx = attempt(x, false);
    }
  }
  if (traced_point) attempt(x, true);
  for (int i = 0; i < 16; ++i) p.dmatx[i] = dmatx0[i];
  p.stratc[3] = stratc0[3];
  p.stranc[3] = stranc0[3];
  p.stresc[3] = 0.0;
  sigma[3] = sgtot[3] = 0.0;
  // The plane-strain tangent the law left (4 x 4, row by row: the elastic one unless it stored
  // its own) condensed to the plane-stress one (3 x 3).
  double* tangent = vb2 + e.IB2_1;
  const double czz = tangent[15];
  double c[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      c[i * 3 + j] = tangent[i * 4 + j] - (czz != 0.0 ? tangent[i * 4 + 3] * tangent[12 + j] / czz : 0.0);
    }
  }
  for (int i = 0; i < 9; ++i) tangent[i] = c[i];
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
  k.plane_law.LAW_T = p.t;
  k.plane_law.LAW_S = p.s;
  for (int i = 0; i < 9; ++i) k.plane_law.LAW_FGRAD[i] = p.fgrad[i];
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
  m.BAS2_V2D.load(plane_layer_row(k, p, e.KPROP, 1), vb2);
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
  // The explicit plasticity schemes (codes 1, 2, 3, 9 and 14).
  auto explicit_plastic = [&]() {
    double deepp[4] = {};
    if (law == 1) {
      ecuaa_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
                 p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
    } else if (law == 2) {
      ecuab_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent,
                 *p.scal2c, deepp, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
    } else if (law == 3) {
      ecuac_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
                 p.stratc, p.stranc, p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.fgrad, p.s, p.t);
    } else if (law == 9) {
      ecuae_v2d_(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp, p.aemx,
                 p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.fgrad, p.s, p.t);
    } else {
      ecuai_v2d_(k, sigma, p.stresc, p.stratc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp,
                 p.aemx, p.asmt, p.rmatx, p.aemxi, p.asmti, p.dmanx, p.strapm, p.fgrad, p.s, p.t);
    }
  };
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
  } else if (explicit_plastic_law_v2d(law)) {
    if (e.NTYPE == 3 && e.LARGE == 0 && !shear_only) {
      plane_stress_return_v2d(k, p, sigma, sgtot, vb2, explicit_plastic);
    } else {
      explicit_plastic();
    }
  } else if (law == 8) {
    double deepp[4] = {};
    ecuad_v2d_(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp, p.aemx,
               p.asmt, p.rmatx, p.aemxi, p.asmti, p.stratc, p.stranc, p.fgrad, p.s, p.t);
  } else if (law == 10) {
    double deepp[4] = {};
    ecuaf_v2d_(k, sigma, p.stresc, p.strapc, presg, vb2, vb2[8], p.dmatx, sgtot, p.dvolu, tangent, deepp, p.aemx,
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
  m.BAS2_V2D.store(plane_layer_row(k, p, m.LCPRO(e.LPROP, e.KLAY, e.IUCOM), 2), vb2);
  // 17.
  if (vb2[8] == 0.0) *p.request = 1;
}

}  // namespace kesp
