#pragma once
// LBST sets on a fresh run context: materials and sections read by the real readers, the patch
// searched and the reference pass run.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "input_fixture.hpp"
#include "input/command_reader.hpp"
#include "kin_fixture.hpp"
#include "materials/material_input.hpp"
#include "shell_faces_check.hpp"

namespace tarsk::test {

// Materials and sections read by the real readers. Section 1: elastic, 3 layers; 2: one layer;
// 3 to 5: a Mises material that never yields on 2, 3 and 5 layers; 6: an orthotropic type-5
// material that never yields; 7: a type-5 material that yields at 0.5; 8: a Mises material that
// yields at 0.5; 9: an unsymmetric laminate of the materials of 3 and 6, the second at 30 degrees;
// 10 and 11: a neo-Hookean rubber, elastic and with Mises plasticity.
inline const std::string kData =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 1E6 HARDS 2\n"
    "DEFINITION MATNO 3 MATYPE 5 MISES IHLINE\nE1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 DENS 1\nUNIAX 1E6 HARDS 1\n"
    "DEFINITION MATNO 4 MATYPE 5 MISES IHLINE\nE1 100 E2 100 E3 100 NU12 0.3 NU13 0.3 NU23 0.3 DENS 1\nUNIAX 0.5 HARDS 1\n"
    "DEFINITION MATNO 5 MATYPE 1 MISES IHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 0.5 HARDS 2\n"
    "DEFINITION MATNO 6 MATYPE 6 ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 2\nC10 0.5\n"
    "DEFINITION MATNO 7 MATYPE 6 MISES IHLINE\nHYPERELASTIC NEOHOOKEAN DENS 2\nC10 0.5\nUNIAX 0.6 HARDS 0.1\n"
    "END_MATERIAL\nSECTION\n"
    "DEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 1 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 2 SECTYP SHELL2\nNUMAT 1 NLAYR 1 THICK 0.1\n"
    "DEFINITION SECNO 3 SECTYP SHELL2\nNUMAT 2 NLAYR 2 THICK 0.1\n"
    "DEFINITION SECNO 4 SECTYP SHELL2\nNUMAT 2 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 5 SECTYP SHELL2\nNUMAT 2 NLAYR 5 THICK 0.1\n"
    "DEFINITION SECNO 6 SECTYP SHELL2\nNUMAT 3 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 7 SECTYP SHELL2\nNUMAT 4 NLAYR 2 THICK 0.1\n"
    "DEFINITION SECNO 8 SECTYP SHELL2\nNUMAT 5 NLAYR 2 THICK 0.1\n"
    "DEFINITION SECNO 9 SECTYP SHELL3\nNLAYR 2\nNUMAT 2 THICKL 0.04\nNUMAT 3 THICKL 0.06 ANGLE 30\n"
    "DEFINITION SECNO 10 SECTYP SHELL2\nNUMAT 6 NLAYR 3 THICK 0.1\n"
    "DEFINITION SECNO 11 SECTYP SHELL2\nNUMAT 7 NLAYR 3 THICK 0.1\n"
    "END_SECTION\n";

// DATA with a plastic material for each hardening law besides the linear one, and for each yield
// function besides Mises, each on a section of five layers, the sections numbered from FIRST (the
// next free position): FIRST Ludwik, then Voce, saturation, Hollomon, by points, Hill 48 with
// Ludwik, Hill 79 (m = 3) with Ludwik, Hill 90 (m = 1.8) with the linear law, BBC03 (no corrector),
// Mises with linear kinematic hardening (which the shells ignore), Hill 48 with a potential of its
// own (strength ratio and Lankford coefficients), and Voce's law falling to a lower yield stress as
// it flows. Every plastic one yields below the stresses of a stretch of a few thousandths.
inline constexpr int kYieldLaws = 12;
inline std::string with_hardening_laws(std::string d, int first) {
  const std::string elastic = "YOUNG 200 POISS 0.25 DENS 4\n";
  const std::string materials[kYieldLaws] = {
      "DEFINITION MATNO 8 MATYPE 1 MISES IHLUDW\n" + elastic + "CONS0 0.8 EFREF 0.01 CONSN 0.22\n",
      "DEFINITION MATNO 9 MATYPE 1 MISES IHVOCE\n" + elastic + "CONS0 0.4 UNIAX 0.3 SATEXP 20\n",
      "DEFINITION MATNO 10 MATYPE 1 MISES IHSATU\n" + elastic + "UNIAX 0.4 HARDS 1 SATEXP 10 REFLST 0.6\n",
      "DEFINITION MATNO 11 MATYPE 1 MISES IHHOLO\n" + elastic + "CONS0 0.9 CONSN 0.2\n",
      "DEFINITION MATNO 12 MATYPE 1 MISES IHPOINT\n" + elastic + "DEATHT 1E9\n" +
          "CURVE_DATA\nSTRAIN ENGINE STRESS NOMINA\nDEFINITION 'hard' NUMPTS 3\n"
          "STRAIN 0.005 STRESS 0.5\nSTRAIN 0.02 STRESS 0.6\nSTRAIN 0.2 STRESS 0.8\nEND_CURVE\n",
      "DEFINITION MATNO 13 MATYPE 1 HILL48 IHLUDW ASSOCIATED\n" + elastic +
          "CONSN 0.22 CONS0 0.8 UNIAX 0.4 R0 2 R45 1 R90 1.5\n",
      "DEFINITION MATNO 14 MATYPE 1 HILL79 IHLUDW\n" + elastic +
          "CONSN 0.22 CONS0 0.8 UNIAX 0.4 MHILL 3 R0 2 R45 1 R90 1.5\n",
      "DEFINITION MATNO 15 MATYPE 1 HILL90 IHLINE\n" + elastic + "UNIAX 0.5 HARDS 2 MHILL 1.8 R0 1.8 R45 1.2 R90 2.2\n",
      "DEFINITION MATNO 16 MATYPE 1 BBC03 IHLINE\n" + elastic + "UNIAX 0.5 HARDS 2 R0 1.8 R45 1.2 R90 2.2 RB 1.1\n",
      "DEFINITION MATNO 17 MATYPE 1 MISES IHLINE\n" + elastic + "UNIAX 0.5 HARDS 2 KINET 5\n",
      "DEFINITION MATNO 18 MATYPE 1 HILL48 IHLINE\n" + elastic + "UNIAX 0.5 HARDS 2 S90 1.1 R0 1.8 R45 1.2 R90 2.2\n",
      "DEFINITION MATNO 19 MATYPE 1 MISES IHVOCE\n" + elastic + "CONS0 0.4 UNIAX -0.15 SATEXP 30\n"};
  std::string mats, secs;
  for (int k = 0; k < kYieldLaws; ++k) {
    mats += materials[k];
    secs += "DEFINITION SECNO " + std::to_string(first + k) + " SECTYP SHELL2\nNUMAT " + std::to_string(8 + k) +
            " NLAYR 5 THICK 0.1\n";
  }
  const std::string end_mat = "END_MATERIAL\n", end_sec = "END_SECTION\n";
  d.replace(d.find(end_mat), end_mat.size(), mats + end_mat);
  d.replace(d.find(end_sec), end_sec.size(), secs + end_sec);
  return d;
}

// An element (1, 2, 3) and the three triangles across its sides; z lifted by CURVE.
inline const double kXY[6][2] = {{0.0, 0.0}, {1.2, 0.1}, {0.3, 0.9}, {1.3, 1.1}, {-0.6, 0.5}, {0.7, -0.8}};
inline const std::vector<std::array<int, 3>> kPatch = {{1, 2, 3}, {3, 2, 4}, {1, 3, 5}, {2, 1, 6}};

// A set of LBST triangles on section ISEC whose reference pass has run.
struct LbstModel {
  KinModel m;
  ELE14_SET* set = nullptr;
  // Nodes at XYZ, or the patch nodes of kXY lifted by CURVE; SETUP runs before the reference pass;
  // the materials and sections of DATA.
  LbstModel(int isec, double curve, const std::vector<std::array<int, 3>>& tris, bool large,
            const std::vector<std::array<double, 3>>& xyz = {}, const std::function<void(Tarsk&)>& setup = {},
            const std::string& data = kData)
      : m(xyz.empty() ? 6 : static_cast<int>(xyz.size()), 3, 3) {
    Tarsk& t = m.t;
    const int npoin = t.ctrl.NPOIN;
    open_input_text(t.c_input, data);
    MAT_INP(t.c_input, t.mat, 3);
    t.npo.RESNOD.allocate(3, npoin);
    t.npo.RFSFIX.allocate(npoin);
    t.esets.ROTATION_FREE = true;
    for (int n = 1; n <= npoin; ++n) {
      double p[3];
      if (xyz.empty()) {
        const double a = kXY[n - 1][0], b = kXY[n - 1][1];
        p[0] = a, p[1] = b, p[2] = curve * (a * a + 0.5 * b * b + 0.3 * a * b);
      } else {
        for (int d = 0; d < 3; ++d) p[d] = xyz[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d)];
      }
      for (int d = 1; d <= 3; ++d) t.npo.COORIN(d, n) = t.npo.COORCU(d, n) = p[d - 1];
    }
    if (setup) setup(t);
    ELE14_SET s;
    s.SNAME = "SHEET";
    s.large = large;
    int label = 0;
    for (const auto& tri : tris) {
      ELE14_ELM e;
      e.NUMEL = ++label;
      e.isec = isec;
      e.lnods = {tri[0], tri[1], tri[2], 0, 0, 0};
      s.elems.push_back(e);
    }
    s.NELEM = label;
    s.elem_res.assign(10 * static_cast<std::size_t>(label), 0.0);
    t.ele14.sets.push_back(s);
    set = &t.ele14.sets.back();
    NGHB14(t, *set, 0);
    GAUS14(t, *set);
  }
  Tarsk& t() { return m.t; }
  // Current coordinates: the reference ones moved by U(x, y) per node.
  template <class U>
  void move(U u) {
    for (int n = 1; n <= t().ctrl.NPOIN; ++n) {
      double d[3];
      u(t().npo.COORIN(1, n), t().npo.COORIN(2, n), d);
      for (int k = 1; k <= 3; ++k) t().npo.COORCU(k, n) = t().npo.COORIN(k, n) + d[k - 1];
    }
  }
  int pass(double time = 0.0) {
    t().npo.RESNOD.fill(0.0);
    clear_shell_faces(t());
    int istop = 0;
    RESV14(t(), *set, time, istop);
    lbst_lane_sync(*set);  // as the task frame does before any other task
    return istop;
  }
  const double* res(int p) { return set->res(p); }
  double force(int d, int n) { return t().npo.RESNOD(d, n); }
};

// Shrinks the element of nodes NODES to a twentieth of its size around its centre, with no
// thickness limits in section ISEC of T, so that its points invert and not the thickness
// dialog stops the lanes.
template <class Nodes>
void crush_element(Tarsk& t, int isec, const Nodes& nodes) {
  SECT_RECORD& sec = t.mat.section_at(isec);
  sec.RPROP(2) = 0.0;
  sec.RPROP(3) = 1e30;
  FArray<double>& x = t.npo.COORCU;
  for (int d = 1; d <= 3; ++d) {
    double c = 0.0;
    for (const int n : nodes) c += 0.25 * x(d, n);
    for (const int n : nodes) x(d, n) = c + 0.05 * (x(d, n) - c);
  }
}

}  // namespace tarsk::test
