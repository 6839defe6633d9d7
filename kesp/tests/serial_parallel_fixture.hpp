#pragma once
// Simple isotropic materials for composite models, and one hexahedron of a serial-parallel
// composite with one of its points ready for the mixing routines.
#include <cstdio>
#include <string>
#include <vector>

#include "composite/classic_mixing.hpp"
#include "elements/mesh_arrays.hpp"
#include "frame/element_store.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/initial_computations.hpp"

namespace kesp::test {

// Simple isotropic material n of modulus e and Poisson's ratio nu. codes: NCRIT NCRIP NTINT
// NFLUG NHARD NMATX; yield: slot 7, with the hardening points (0, yield), (1, yield + slope)
// when slope is not negative; angles: the three angles of its axes (degrees). eyy: the modulus
// along y of its anisotropic data when not the same.
inline std::string composite_material(int n, const std::string& codes, double e, double nu, double yield = 250.0,
                                      const std::string& angles = "0 0 0", double slope = -1.0, double eyy = 0.0) {
  char text[700];
  std::snprintf(text, sizeof text,
                "'MATERIAL %d'\n%d\n%s\n%.17g %.17g 0 0 0 0 %.17g %s 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                "0 0 0 0 0 0\n0 0 0 %.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 0 0\n"
                "%s 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n",
                n, n, codes.c_str(), e, nu, yield, slope >= 0.0 ? "5 2" : "0 0", nu, eyy > 0.0 ? eyy : e, nu, nu, e,
                nu, nu, angles.c_str());
  std::string s = text;
  if (slope >= 0.0) {
    std::snprintf(text, sizeof text, "0 %.17g\n1 %.17g\n", yield, yield + slope);
    s += text;
  }
  return s;
}

// One unit hexahedron of composite 1 with point (1, 2, 1) ready: model read, start state and materials set up,
// the element unpacked, LPROP, KLAY and KUCOM set.
class CompositePoint : public KespRun {
 protected:
  double strat[6] = {}, stran[6] = {}, vstrat[6] = {}, vstran[6] = {};
  double fgrad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double strsg[6] = {}, strap[6] = {}, w19 = -1.0, w20 = -1.0;
  double aux1i[36] = {};

  Kesp& point(const std::string& composites, const std::string& materials, int nmats, int layers = 1, int nalgo = 2) {
    Model m;
    m.sizes = "8 1 1 " + std::to_string(layers) + " " + std::to_string(nmats) + " 1 1 0 5 0 0 0 0";
    m.elements = "1 1 0 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n";
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n";
    m.composites = composites;
    m.materials = materials;
    EXPECT_EQ(run_model(m.text()), "");
    Kesp& k = *k_;
    zero_v3d_(k);
    calcin_v3d_(k);
    k.ent.IELEM = 1;
    base5o_v3d_(k, 1);
    k.ent.LPROP = 1;
    k.ent.KLAY = 1;
    k.ent.KUCOM = k.mat.NUCOM(1);
    k.ent.NALGO = nalgo;
    k.ent.TOLER = 1.0e-7;  // as an increment card gives it: the laws scale their tolerances by it
    k.ent.ICARG = k.ent.IINCS = k.ent.IITER = 1;
    const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(1, 1));
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) aux1i[i + j * 6] = rec[k.ent.IB4[8] + 6 * i + j];
    }
    return k;
  }
  // The point's strain; the converged state is zero, so the strain of the iteration too.
  void set_strain(const std::vector<double>& e) {
    for (int i = 0; i < 6; ++i) strat[i] = stran[i] = e[static_cast<std::size_t>(i)];
  }
  MixingPoint args() {
    MixingPoint p;
    p.ielem = 1;
    p.strsg = strsg;
    p.strap = strap;
    p.strat = strat;
    p.stran = stran;
    p.w20 = &w20;
    p.w19 = &w19;
    p.aux1i = aux1i;
    p.dvolu = 0.125;
    p.vstrat = vstrat;
    p.vstran = vstran;
    p.fgrad = fgrad;
    p.igx = 1;
    p.igy = 2;
    p.igz = 1;
    return p;
  }
  // A 6x6 block of a material record (block after IB4(which)), or the set-up matrix of slot 1.
  std::vector<double> record_block(int slot, int which = 4) const {
    const double* rec = k_->mat.BAS4_V3D.record(k_->mat.POS_4(1, slot));
    std::vector<double> c(36);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) c[static_cast<std::size_t>(i + j * 6)] = rec[k_->ent.IB4[which] + 6 * i + j];
    }
    return c;
  }
  // The layer (copy 2 current, 1 converged) or point record of a slot at the point.
  std::vector<double> layer_record(int slot, int copy = 2) const {
    return k_->mat.BAS2_V3D.full(k_->mat.POS_12(1, 1, 2, 1, slot, copy));
  }
  std::vector<double> point_record(int slot, int copy = 2) const {
    return k_->mat.BAS1_V3D.full(k_->mat.POS_12(1, 1, 2, 1, slot, copy));
  }
  // The slot of material m in layer l.
  int slot_of(int m, int l = 1) const { return k_->mat.LOCMA(1, l, m) + 1; }
};

}  // namespace kesp::test
