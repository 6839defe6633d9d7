#pragma once
// A beam run's context built in place: stores laid out for a small mesh, elements packed into
// the element store, every node with six dofs.
#include <string>
#include <vector>

#include "beam3d/beam_access.hpp"
#include "beam3d/beam_store.hpp"
#include "kesp_fixture.hpp"

namespace kesp::test {

class BeamStores : public KespRun {
 protected:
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
    k.compb3d.MASEC = masec;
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
  }
  // Six dofs at every node in input order, NTOTV and the equation arrays.
  static void six_dofs(Kesp& k) {
    for (int i = 1; i <= k.ent.NPOIN; ++i) {
      k.compb3d.BASE6(1, i) = 6;
      k.compb3d.BASE6(2, i) = 6 * i;
    }
    k.ent.NTOTV = 6 * k.ent.NPOIN;
    aloka2_b3d_(k);
  }
};

}  // namespace kesp::test
