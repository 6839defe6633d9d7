#pragma once
// A beam run's context built in place: stores laid out for a small mesh, elements packed into
// the element store, every node with six dofs.
#include <string>
#include <vector>

#include "beam3d/beam_access.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test {

// One simple material of a beam model: elastic steel, volume fraction 1 (record 6 of a beam
// material holds slots 32 to 43, 68 and 69). codes: NCRIT NCRIP NTINT NFLUG NHARD NMATX; r4:
// slots 1 to 29; r6: record 6.
inline std::string beam_material(int number, const std::string& codes = "2 2 0 1 1 1", const std::string& r4 = "",
                                 const std::string& r6 = "") {
  const std::string props =
      r4.empty() ? "210000.0 0.3 0.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                   "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0"
                 : r4;
  return "'STEEL " + std::to_string(number) + "'\n" + std::to_string(number) + "\n" + codes + "\n" + props +
         "\n0 0 0 0 0 0\n" + (r6.empty() ? "0 0 0 1.0 0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0" : r6) +
         "\n0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The parts of a beam problem file and its cross-section file; the defaults give a chain of
// two 2-node beams over three nodes, one rectangular section.
struct BeamModel {
  std::string type = "VIGAS3D";
  std::string switches = "1 0 0";
  // NPOIN NELEM NMATC NMATS NINCM IRFLAG ISOLVER KRENU ISMOO
  std::string sizes = "3 2 1 1 5 0 4 0 0";
  std::string elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n";
  std::string composites = "1 1 1\n";
  std::string coordinates = "1 0 0 0\n2 1 0 0\n3 2 0 0\n";
  std::string materials = beam_material(1);
  std::string after_materials = "END_MATERIALS\n";
  std::string curves = "CURV,    0\n";
  // One static load case that holds node 1.
  std::string load_cases = "1\nCASO\n1 1 0 0 0 0 0\nFIN\n1 0\n1 111111 0 0 0 0 0 0\n0\n0\n";
  std::string sections = "SECCIONES\n1 1 4 0 0\n1 1 4\n1 -0.05 -0.1\n2 0.05 -0.1\n3 0.05 0.1\n4 -0.05 0.1\n1 1 2 3 4 1\n";

  std::string text() const {
    return type + "\n" + switches + "\n'CASO'\n'VIGA'\n" + sizes + "\n" + elements + composites + coordinates +
           materials + after_materials + curves + load_cases;
  }
};

class BeamStores : public KespRun {
 protected:
  // Writes t.sec and t.dts of the model and runs it; returns the message of the stop.
  std::string run_beam(const BeamModel& model) {
    write("t.sec", model.sections);
    return run_model(model.text());
  }

  // A fresh context with the listing and log open and the stores of a beam class laid out and bound to the solvers
  // (mnode 3: VIGAS3D, 6: SUBPROG); the numbering tables are the identity.
  Kesp& beam(int mnode, int npoin, int nelem, int nmats = 1, int nmatc = 1, int matrap = 1, int masec = 1) {
    Kesp& k = fresh();
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    k.units.open(8, dir_ / "t.mec.log", veldran::FileForm::text, veldran::OpenMode::replace);
    ENTEROS& e = k.ent;
    e.TYPEP = veldran::pad_text(mnode == 3 ? "VIGAS3D" : "SUBPROG", 64);
    e.MNODE = mnode;
    e.MDOFN = 6;
    e.NPOIN = npoin;
    e.NELEM = nelem;
    e.NMATS = nmats;
    e.NMATC = nmatc;
    e.MATRAP = matrap;
    k.compb3d->MASEC = masec;
    otabr_b3d_(k);
    aloka_b3d_(k);
    bind_beam_access(k);
    for (int i = 1; i <= npoin; ++i) k.mat.LPNTN(i) = k.mat.LPNINV(i) = i;
    return k;
  }
  // Packs element n with the given nodes (input numbers), type, points and section 1.
  static void element(Kesp& k, int n, const std::vector<int>& nodes, int ntype = 1, int ngaus = 2) {
    MATRICES& m = k.mat;
    k.ent.NNODE = static_cast<int>(nodes.size());
    for (int i = 1; i <= k.ent.MNODE; ++i) m.LNODS(i) = i <= k.ent.NNODE ? nodes[static_cast<std::size_t>(i - 1)] : 0;
    m.MATNO(1) = 1;
    m.MATNO(2) = m.MATNO(3) = 0;
    m.VAREL(1) = 0.0;
    m.VAREL(2) = ntype;
    m.VAREL(3) = k.ent.NNODE;
    m.VAREL(4) = ngaus;
    m.VAREL(5) = 1;
    base5i_b3d_(k, n);
    // Every point's axes, all three copies, start as the global axes (a run sets them at input).
    FArray<double, 5>& axes = k.compb3d->LOCGLOB;
    if (axes.allocated() && static_cast<std::size_t>(n) <= axes.extent(1)) {
      for (int g = 1; g <= 2; ++g) {
        for (int c = 1; c <= 3; ++c) {
          for (int i = 1; i <= 3; ++i) axes(n, g, i, i, c) = 1.0;
        }
      }
    }
  }
  // Six dofs at every node in input order, NTOTV and the equation arrays.
  static void six_dofs(Kesp& k) {
    for (int i = 1; i <= k.ent.NPOIN; ++i) {
      k.compb3d->BASE6(1, i) = 6;
      k.compb3d->BASE6(2, i) = 6 * i;
    }
    k.ent.NTOTV = 6 * k.ent.NPOIN;
    aloka2_b3d_(k);
  }
};

}  // namespace kesp::test
