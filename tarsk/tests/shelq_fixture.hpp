#pragma once
// A run context for the shells with rotations: nodes with labels 1, 2, ... at given positions,
// the nodal arrays of a 3-D model with five dofs and nodal systems, and the materials and
// sections below.
#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "elements/shelq/shelq_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "materials/material_input.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

// Materials (E 1000, nu 0.25, rho 2 unless said): 1 elastic; 2 Mises, yield 10, no hardening;
// 3 Mises, yield 10, hardening 100; 4 elastic E 1e4, nu 0, rho 7800; 5 Mises, yield 10,
// kinematic hardening 50.
// Sections: 1 elastic t 0.1; 2 plastic one layer t 0.1; 3 plastic five layers t 0.1; 4 a
// truss; 5 elastic t 0.1 of material 4; 6 elastic t 4 of material 4; 7 elastic three layers;
// 8 plastic one layer with hardening; 9 plastic one layer LARGE with hardening; 10 SHELL2;
// 11 plastic one layer with kinematic hardening; 12 as 11, LARGE; 13 elastic two layers; 14 plastic
// four layers.
inline const char* const kShellMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 1000 POISS 0.25 DENS 2\n"
    "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.25 DENS 2\nUNIAX 10 HARDS 0\n"
    "DEFINITION MATNO 3 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.25 DENS 2\nUNIAX 10 HARDS 100\n"
    "DEFINITION MATNO 4 MATYPE 1\nYOUNG 1E4 POISS 0 DENS 7800\n"
    "DEFINITION MATNO 5 MATYPE 1 MISES IHLINE\nYOUNG 1000 POISS 0.25 DENS 2\nUNIAX 10 HARDS 0 KINET 50\n"
    "END_MATERIAL\n"
    "SECTION\n"
    "DEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 1 THICK 0.1\n"
    "DEFINITION SECNO 2 SECTYP SHELL4\nNUMAT 2 THICK 0.1\n"
    "DEFINITION SECNO 3 SECTYP SHELL4\nNUMAT 3 THICK 0.1 NLAYR 5 ASSOCIA\n"
    "DEFINITION SECNO 4 SECTYP TRUSS\nNUMAT 1 AREA 1\n"
    "DEFINITION SECNO 5 SECTYP SHELL4\nNUMAT 4 THICK 0.1\n"
    "DEFINITION SECNO 6 SECTYP SHELL4\nNUMAT 4 THICK 4\n"
    "DEFINITION SECNO 7 SECTYP SHELL4\nNUMAT 1 THICK 0.1 NLAYR 3\n"
    "DEFINITION SECNO 8 SECTYP SHELL4\nNUMAT 3 THICK 0.1\n"
    "DEFINITION SECNO 9 SECTYP SHELL4\nNUMAT 3 THICK 0.1 LARGE\n"
    "DEFINITION SECNO 10 SECTYP SHELL2\nNUMAT 1 NLAYR 5 THICK 0.8\n"
    "DEFINITION SECNO 11 SECTYP SHELL4\nNUMAT 5 THICK 0.1\n"
    "DEFINITION SECNO 12 SECTYP SHELL4\nNUMAT 5 THICK 0.1 LARGE\n"
    "DEFINITION SECNO 13 SECTYP SHELL4\nNUMAT 1 THICK 0.1 NLAYR 2\n"
    "DEFINITION SECNO 14 SECTYP SHELL4\nNUMAT 3 THICK 0.1 NLAYR 4 ASSOCIA\n"
    "END_SECTION\n";

// kShellMaterials with a plastic material for each hardening law a layered section takes besides
// the constant and the linear one, and Hill 48 with the power law, each on a section of five
// layers, the sections numbered from FIRST (the next free position): FIRST the power law
// (Ludwik's), then saturation, Hill 48 with the power law; FIRST + 3 Hill 48 whose potential
// differs from its yield function, FIRST + 4 the same with the power law; FIRST + 5 Mises with
// kinematic hardening (material 5), which the layers carry but do not use; FIRST + 6 Hill 48 whose
// potential is negative where the stresses along the axes have opposite signs (S90 2, BIUNI 0.5).
// Each yields below the stresses of a stretch of a few thousandths.
inline std::string with_layer_hardening_laws(int first) {
  const std::string elastic = "YOUNG 1000 POISS 0.25 DENS 2\n";
  const std::string materials[6] = {
      "DEFINITION MATNO 6 MATYPE 1 MISES IHLUDW\n" + elastic + "CONS0 20 EFREF 0.01 CONSN 0.22\n",
      "DEFINITION MATNO 7 MATYPE 1 MISES IHSATU\n" + elastic + "UNIAX 6 HARDS 20 SATEXP 30 REFLST 12\n",
      "DEFINITION MATNO 8 MATYPE 1 HILL48 IHLUDW ASSOCIATED\n" + elastic +
          "CONSN 0.22 CONS0 20 UNIAX 8 R0 2 R45 1 R90 1.5\n",
      "DEFINITION MATNO 9 MATYPE 1 HILL48 IHLINE\n" + elastic +
          "UNIAX 8 HARDS 100 S90 1.1 BIUNI 1 SXY 1 R0 2 R45 1 R90 1.5\n",
      "DEFINITION MATNO 10 MATYPE 1 HILL48 IHLUDW\n" + elastic +
          "CONS0 20 EFREF 0.01 CONSN 0.22 UNIAX 8 S90 1.1 BIUNI 1 SXY 1 R0 2 R45 1 R90 1.5\n",
      "DEFINITION MATNO 11 MATYPE 1 HILL48 IHLINE\n" + elastic +
          "UNIAX 8 HARDS 100 S90 2 BIUNI 0.5 SXY 1 R0 2 R45 1 R90 1.5\n"};
  std::string d = kShellMaterials, mats, secs;
  for (int k = 0; k < 6; ++k) {
    mats += materials[k];
    // Section FIRST + 5 takes material 5 (kinematic hardening), below; the sixth material FIRST + 6.
    const int numat = k < 5 ? 6 + k : 11, secno = first + (k < 5 ? k : 6);
    secs += "DEFINITION SECNO " + std::to_string(secno) + " SECTYP SHELL4\nNUMAT " + std::to_string(numat) +
            " THICK 0.1 NLAYR 5" + (k < 3 ? " ASSOCIA" : "") + "\n";
  }
  secs += "DEFINITION SECNO " + std::to_string(first + 5) + " SECTYP SHELL4\nNUMAT 5 THICK 0.1 NLAYR 5 ASSOCIA\n";
  const std::string end_mat = "END_MATERIAL\n", end_sec = "END_SECTION\n";
  d.replace(d.find(end_mat), end_mat.size(), mats + end_mat);
  d.replace(d.find(end_sec), end_sec.size(), secs + end_sec);
  return d;
}

// The cases of the laws of with_layer_hardening_laws(FIRST) that the SHELQ and SHELT lane tables
// both run: what, the section of an element (by label), the deformation levels of the passes.
struct LayerLawCase {
  const char* what;
  std::function<int(int)> section;
  std::vector<double> steps;
};
inline std::vector<LayerLawCase> layer_law_cases(int first) {
  const int f = first;
  return {
      {"flowing five layers, power-law hardening", [f](int) { return f; }, {0.004, 0.01, 0.02, 0.015}},
      {"flowing five layers, saturation", [f](int) { return f + 1; }, {0.004, 0.01, 0.02, 0.015}},
      {"flowing five layers, Hill 48 with power-law hardening", [f](int) { return f + 2; }, {0.004, 0.01, 0.02}},
      {"power law stretched beyond the log series", [f](int) { return f; }, {0.1, 0.2}},
      // Reloaded a millionth past the last stretch: layers whose trial passes the yield stress
      // by 1e-4 to 2e-4 of it, at the edge of the elastic band.
      {"power law unloaded and reloaded just past its last stretch", [f](int) { return f; },
       {0.01, 0.02, 0.015, 0.020001}},
      {"every law in runs of eight", [f](int k) { return (k - 1) / 8 % 4 == 3 ? 3 : f + (k - 1) / 8 % 4; },
       {0.004, 0.01, 0.02}},
      {"Hill 48 with a potential of its own", [f](int) { return f + 3; }, {0.004, 0.01, 0.02, 0.015}},
      {"Hill 48 with a potential of its own, power law", [f](int) { return f + 4; }, {0.004, 0.01, 0.02, 0.015}},
      {"potential of its own stretched beyond the log series", [f](int) { return f + 3; }, {0.1, 0.2}},
      {"potential of its own, power law, unloaded and reloaded just past its last stretch",
       [f](int) { return f + 4; }, {0.01, 0.02, 0.015, 0.020001}},
      {"kinematic hardening, which the layers carry but do not use", [f](int) { return f + 5; },
       {0.004, 0.01, 0.02}},
      {"potentials, laws and kinematic hardening in runs of eight",
       [f](int k) {
         const int run[5] = {f + 3, f + 4, f, f + 5, 3};
         return run[(k - 1) / 8 % 5];
       },
       {0.004, 0.01, 0.02}},
  };
}

struct ShellRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  int nsets = 0;
  // MATERIALS: the material and section blocks.
  explicit ShellRun(const std::vector<std::array<double, 3>>& xyz, const std::string& sets = "", int ndofn = 5,
                    const std::string& materials = kShellMaterials) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = ndofn;
    t.ctrl.NEULR = 9;
    const int n = static_cast<int>(xyz.size());
    t.ctrl.NPOIN = n;
    NPO_DB& p = t.npo;
    p.LABEL.allocate(n);
    p.COORIN.allocate(3, n);
    p.COORCU.allocate(3, n);
    p.COORPR.allocate(3, n);
    p.EULANG.allocate(3, n);
    p.NODSYS.allocate(9, n);
    p.ROTFLG.allocate(n);
    p.DOFCOD.allocate(ndofn, n);
    p.RESNOD.allocate(ndofn, n);
    p.MASNOD.allocate(ndofn, n);
    for (int i = 1; i <= n; ++i) {
      p.LABEL(i) = i;
      for (int d = 1; d <= 3; ++d)
        p.COORIN(d, i) = p.COORCU(d, i) = p.COORPR(d, i) = xyz[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(d - 1)];
      for (int k = 0; k < 3; ++k) p.NODSYS(4 * k + 1, i) = 1.0;  // identity systems
    }
    open_input_text(t.c_input, materials + sets + "END_DATA\n");
    MAT_INP(t.c_input, t.mat, 3);
  }
  std::string read_set(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA6(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  const SECT_RECORD& section(int isec) const { return t.mat.section_at(isec); }
  const double* rp(int isec) const { return t.mat.section_at(isec).RPROP.data(); }
};

}  // namespace tarsk::test
