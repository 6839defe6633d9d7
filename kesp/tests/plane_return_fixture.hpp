#pragma once
// One Gauss point of a 2D plasticity law, its layer record in VB2_V2D, and a sheared
// plane-strain square run through the program, for the tests of the 2D plasticity laws.
#include <cmath>
#include <string>
#include <vector>

#include "constitutive/plastic_returns_v2d.hpp"
#include "constitutive/return_schemes_v2d.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test {

inline constexpr double kReturnE = 2.0e5, kReturnNu = 0.3, kReturnYield = 250.0;
inline constexpr double kReturnG = kReturnE / (2.0 * (1.0 + kReturnNu));

// The Von Mises equivalent stress of a 2D stress (xx, yy, xy, zz).
inline double plane_mises(const double* s) {
  const double p = (s[0] + s[1] + s[3]) / 3.0;
  const double a = s[0] - p, b = s[1] - p, c = s[3] - p;
  return std::sqrt(1.5 * (a * a + b * b + c * c) + 3.0 * s[2] * s[2]);
}

// A point of a Von Mises material (E 2e5, nu 0.3, sigmaY 250) hardening linearly with the
// equivalent plastic strain (law 1, exponent 1, slope h), its layer record in VB2_V2D.
class PlaneReturnPoint : public KespRun {
 protected:
  Kesp& point(int code, double slope, int ntype = 4) {
    Kesp& k = fresh();
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NTYPE = ntype;
    e.NSTR1 = 4;
    e.NSTRE = ntype == 3 ? 3 : 4;
    e.NMATS = e.KPROP = 1;
    e.IELEM = 7;
    e.KGASP = 3;
    e.KGAUS = 5;
    e.IITER = 1;
    e.DFGRAD = 1.0;
    e.TOLER = 1.0e-6;
    e.NALGO = 2;
    e.ICOUP = 1;
    m.PROPS.allocate({1, 100}, 0.0);
    for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
    m.NCRIT(1) = m.NCRIP(1) = 2;
    m.NTINT(1) = code;
    m.NFLUG(1) = 2;
    m.NHARD(1) = 3;
    m.NMATX(1) = 1;
    m.VAREL.allocate({5}, 0.0);
    m.NOUTP.allocate({4}, 0);
    m.PROPS(1, 1) = kReturnE;
    m.PROPS(1, 2) = kReturnNu;
    m.PROPS(1, 7) = kReturnYield;
    m.PROPS(1, 8) = 1;
    m.PROPS(1, 9) = 1.0;
    m.PROPS(1, 10) = 1.0;
    m.PROPS(1, 11) = slope;
    m.PROPS(1, 12) = 1.0;
    m.PROPS(1, 20) = 1.0;
    m.PROPS(1, 34) = 1.0;
    m.VB2_V2D.assign(50, 0.0);
    m.VB2_V2D[3] = kReturnYield;
    m.VB2_V2D[10] = 1.0;
    for (int i = 0; i < 16; ++i) identity_[i] = (i % 5 == 0) ? 1.0 : 0.0;
    for (int i = 0; i < 9; ++i) rotation_[i] = (i % 4 == 0) ? 1.0 : 0.0;
    for (double& v : d_) v = 0.0;
    if (ntype == 3) {
      const double c = kReturnE / (1.0 - kReturnNu * kReturnNu);
      d_[0] = d_[5] = c;
      d_[1] = d_[4] = c * kReturnNu;
      d_[10] = kReturnG;
    } else {
      const double lambda = kReturnE * kReturnNu / ((1.0 + kReturnNu) * (1.0 - 2.0 * kReturnNu));
      for (int i : {0, 1, 3}) {
        for (int j : {0, 1, 3}) d_[i + 4 * j] = lambda + (i == j ? 2.0 * kReturnG : 0.0);
      }
      d_[10] = kReturnG;
    }
    for (double& v : tangent_) v = -1.0;
    for (double& v : presg_) v = 0.0;
    for (double& v : strap_) v = 0.0;
    previous_ = 0.0;
    return k;
  }
  // The law at the trial stress of the strain eps (D eps) from the virgin record; the stress in
  // sgtot_, the tangent words in tangent_.
  void integrate(int code, const double* eps) {
    double trial[4] = {};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) trial[i] += d_[i + 4 * j] * eps[j];
    }
    integrate_stress(code, trial);
  }
  void integrate_stress(int code, const double* trial) {
    double* vb2 = record();
    for (int w = 0; w < 50; ++w) vb2[w] = 0.0;
    vb2[3] = kReturnYield;
    vb2[10] = 1.0;
    vb2[0] = word1_;
    for (double& v : strap_) v = 0.0;
    step(code, trial);
  }
  // The law at the trial stress from the record and plastic strain as they stand (the
  // converged stress presg_, code 2's last magnitude previous_).
  void step(int code, const double* trial) {
    Kesp& k = *k_;
    double* vb2 = record();
    const int ns = k.ent.NSTRE;
    double sigma[4] = {}, stresc[4] = {};
    for (int i = 0; i < 4; ++i) {
      sigma[i] = trial[i];
      stresc[i] = i < ns ? trial[i] - presg_[i] : 0.0;
      sgtot_[i] = i < ns ? trial[i] : 0.0;
      deepp_[i] = 7.0;
    }
    const double* I = identity_;
    const double* R = rotation_;
    switch (code) {
      case 1:
        ecuaa_v2d_(k, trial, stresc, strat_, strap_, presg_, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, deepp_, I, I,
                   R, I, I, R, 0.0, 0.0);
        break;
      case 2:
        ecuab_v2d_(k, trial, stresc, strat_, strap_, presg_, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, previous_,
                   deepp_, I, I, R, I, I, R, 0.0, 0.0);
        break;
      case 3:
        ecuac_v2d_(k, sigma, stresc, strat_, strap_, presg_, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, deepp_, strat_,
                   nullptr, I, I, R, I, I, R, 0.0, 0.0);
        break;
      default: {
        auto law = code == 8 ? ecuad_v2d_ : code == 9 ? ecuae_v2d_ : ecuaf_v2d_;
        law(k, trial, nullptr, strap_, nullptr, vb2, vb2[8], d_, sgtot_, 0.125, tangent_, deepp_, I, I, R, I, I,
            strat_, nullptr, R, 0.0, 0.0);
      }
    }
  }
  double* record() { return k_->mat.VB2_V2D.data(); }
  // With the point integrated at eps under NMATX 2, copies its stored tangent to t and checks it
  // against the central differences (step 1e-8) of the returned stress with the total strain, to
  // 1e-5 of its largest term (returned); then integrates eps again under NMATX 1 and checks that
  // continuum tangent symmetric and apart from t by more than 1e-3 of the largest term.
  double expect_differenced_tangent(int code, const double* eps, double* t) {
    Kesp& k = *k_;
    const double step = 1e-8;
    for (int i = 0; i < 16; ++i) t[i] = tangent_[i];
    double largest = 0.0;
    for (int i = 0; i < 16; ++i) largest = std::fmax(largest, std::fabs(t[i]));
    for (int j = 0; j < 4; ++j) {
      double up[4], down[4], su[4], sd[4];
      for (int i = 0; i < 4; ++i) up[i] = down[i] = eps[i];
      up[j] += step;
      down[j] -= step;
      integrate(code, up);
      for (int i = 0; i < 4; ++i) su[i] = sgtot_[i];
      integrate(code, down);
      for (int i = 0; i < 4; ++i) sd[i] = sgtot_[i];
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(t[i * 4 + j], (su[i] - sd[i]) / (2 * step), 1e-5 * largest) << i << " " << j;
      }
    }
    k.mat.NMATX(1) = 1;
    integrate(code, eps);
    double apart = 0.0;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(tangent_[i * 4 + j], tangent_[j * 4 + i], 1e-9 * largest) << i << j;
        apart = std::fmax(apart, std::fabs(tangent_[i * 4 + j] - t[i * 4 + j]));
      }
    }
    EXPECT_GT(apart, 1e-3 * largest);
    return largest;
  }

  double identity_[16], rotation_[9], d_[16];
  double tangent_[16];
  double sgtot_[4], strap_[4], strat_[4] = {}, deepp_[4], presg_[4] = {};
  double previous_ = 0.0;
  double word1_ = 0.0;
};

// xy stress of the four points at each converged increment of PlaneReturnRun::drive.
inline std::vector<std::vector<double>>& plane_shear_history() {
  static std::vector<std::vector<double>> history;
  return history;
}

// The iterations of each converged increment of PlaneReturnRun::drive.
inline std::vector<int>& plane_shear_iterations() {
  static std::vector<int> iterations;
  return iterations;
}

// A Von Mises material of model code `code` (E 2e5, nu 0.3, sigmaY 250) hardening by law 1
// with exponent 1 and the input slope 2000 / (1 + 2000 / E), a plastic modulus of 2000; for
// the Lubliner passes the modulus 2000 (column 33) and the divisor 1 (column 34).
inline std::string shear_material(int code) {
  return "'ACERO'\n1\n2 2 " + std::to_string(code) +
         " 2 3 1\n200000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 1.0 1.0 1.0 1980.1980198019801 1.0 0.0 0.0 0.0 0.0 "
         "0.0 0.0 0.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 2000.0 1.0\n"
         "0.3 200000.0 0.3 0.3 200000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

class PlaneReturnRun : public PlaneRun {
 protected:
  std::string drive(const std::string& text) {
    write("t.dts", text);
    plane_shear_history().clear();
    plane_shear_iterations().clear();
    Kesp& k = fresh();
    return stop_of([&] {
      k.ent.CPROB1 = "t.dts";
      k.datos.DATOS1.fill(0);
      inicia_(k);
      k.datos.DATOS1[4] += 1;
      inpu1_(k);
      k.datos.DATOS3[25] = 8;
      PlaneCalls c = bound_plane_calls();
      c.output_v2d_ = [](Kesp& kk, int code) {
        if (code != 1) return;
        const MATRICES& m = kk.mat;
        std::vector<double> tau;
        for (int i = 1; i <= 2; ++i) {
          for (int j = 1; j <= 2; ++j) tau.push_back(HeldRecord(m.BAS1_V2D, m.POS_12(1, i, j, 1, 1, 1))[2]);
        }
        plane_shear_history().push_back(tau);
        plane_shear_iterations().push_back(kk.ent.IITER);
      };
      c.pospro_v2d_ = [](Kesp&, int) {};
      *k.plane_calls = c;
      run_plane2d(k);
    });
  }
  // A plane-strain unit square with every node prescribed to u = (gamma y / 2, gamma x / 2),
  // gamma growing by 0.001 in each of ten increments (NALGO 2).
  static std::string sheared_square(const std::string& material) {
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 10 0 5 0 0 0";
    model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n";
    model.materials = material;
    const std::string card = "1 1.0 0.0 0.0001 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    std::string cards;
    for (int i = 0; i < 10; ++i) cards += card;
    model.load_cases =
        "1\nCORTE\n1 1\n0 10 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 11 0.0 0.0005\n"
        "3 11 0.0005 0.0005\n4 11 0.0005 0.0\n0\n0\n" +
        cards;
    return model.text();
  }
};

}  // namespace kesp::test
