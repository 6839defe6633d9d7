#pragma once
// 2D models of serial-parallel composites: isotropic materials of given moduli and axes, and
// one plane element of composite 1 read and set up, with one of its points ready for the mixing
// routines.
#include <cstdio>
#include <string>
#include <vector>

#include "composite/classic_mixing_v2d.hpp"
#include "elements/class_driver.hpp"
#include "frame/file_service.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/model_input_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane2d/state_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "plane_fixture.hpp"
#include "plane_point_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test {

// Isotropic 2D material n of modulus e and Poisson's ratio nu, its axes turned by angle
// (degrees) about z; codes NCRIT NCRIP NTINT NFLUG NHARD NMATX; viscosity: PROPS column 50;
// damage: the damage data (columns 30, 31, 51 to 54).
inline std::string sp2d_material(int n, double e, double nu, double angle = 0.0,
                                 const std::string& codes = "2 2 0 1 1 1", double viscosity = 0.0,
                                 const std::string& damage = "0 0 0 0 0 0") {
  char text[600];
  std::snprintf(text, sizeof text,
                "'MATERIAL %d'\n%d\n%s\n%.17g %.17g 1.0 1.0e-9 0 0 250.0 4.0 0 0 1.0 1.0 5.0 4.0 0 0 "
                "1.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0\n%s\n0 0 0\n"
                "%.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 %.17g 1 1 1 1 0 %.17g\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n",
                n, n, codes.c_str(), e, nu, damage.c_str(), nu, e, nu, nu, e, nu, nu, angle, viscosity);
  return text;
}

// One unit square of composite 1 (plane type 3 stress, 4 strain), read and set up: start state,
// material records; element 1 unpacked, LPROP, KLAY, IELEM set. Point (1, 2) is the one the
// tests use.
class PlaneCompositePoint : public KespRun {
 protected:
  static constexpr int kG1 = 1, kG2 = 2;

  // The problem file of the square, its material and layer records given.
  // length: the element's characteristic length.
  static std::string square(const std::string& composites, const std::string& materials, int nmats, int layers,
                            int type, const std::string& load_cases = "0\n", const std::string& length = "1.0") {
    PlaneModel model;
    model.sizes = "4 1 1 " + std::to_string(layers) + " " + std::to_string(nmats) + " 1 4 0 5 0 0 0";
    model.elements = "1 1 0 " + length + " " + std::to_string(type) + " 1 4 2 1  1 2 3 4\n";
    model.composites = composites;
    model.materials = materials;
    model.load_cases = load_cases;
    return model.text();
  }

  // The model read and set up as the 2D driver does before its first load case.
  Kesp& point(const std::string& composites, const std::string& materials, int nmats, int layers = 1, int type = 4,
              int nalgo = 2, const std::string& length = "1.0") {
    write("t.dts", square(composites, materials, nmats, layers, type, "0\n", length));
    Kesp& k = fresh();
    const std::string stop = stop_of([&] {
      read_plane_head(k);
      *k.plane_calls = bound_plane_calls();
      copy_hand_over_blocks(k);
      k.ent.INDRIG = 1;
      k.ent.MDOFN = 3;
      k.ent.IPROB = 1;
      k.ent.ICOUP = 1;
      k.ent.IINCS = k.ent.NIND1;
      makina_(k, 4);
      inpuv2d_(k);
      allocauno_v2d_(k);
      zero_v2d_(k);
      calcin_v2d_(k);
    });
    EXPECT_EQ(stop, "") << read("t.mec.sal");
    ENTEROS& e = k.ent;
    e.IELEM = 1;
    base5o_v2d_(k, 1);
    e.LPROP = 1;
    e.KLAY = 1;
    e.NALGO = nalgo;
    e.TOLER = 1.0e-7;
    e.ICARG = e.IINCS = e.IITER = 1;
    return k;
  }
  // A 4x4 block of a material record (block after IB4(which)), column-major; slot 1 is the
  // composite's own record.
  std::vector<double> record_block(int slot, int which = 4) const {
    const double* rec = k_->mat.BAS4_V2D.record(k_->mat.POS_4(1, slot));
    std::vector<double> c(16);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) c[static_cast<std::size_t>(i + 4 * j)] = rec[k_->ent.IB4[which] + 4 * i + j];
    }
    return c;
  }
  // The layer record (copy 2 current, 1 converged) of a slot at the point; slot 1 is the point's own.
  HeldRecord layer_record(int slot, int copy = 2) const {
    return HeldRecord(k_->mat.BAS2_V2D, k_->mat.POS_12(1, kG1, kG2, 1, slot, copy));
  }
  HeldRecord point_record(int slot, int copy = 2) const {
    return HeldRecord(k_->mat.BAS1_V2D, k_->mat.POS_12(1, kG1, kG2, 1, slot, copy));
  }
  // The slot of material m in layer l.
  int slot_of(int m, int l = 1) const { return k_->mat.LOCMA(1, l, m) + 1; }
};

}  // namespace kesp::test
