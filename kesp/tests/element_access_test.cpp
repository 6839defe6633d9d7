// The solvers over the element access, with a family of two-node springs bound here: a chain
// of springs, held at one end and loaded at the other, numbered out of order and listed out of
// order, through every solver, with and without the renumbering and arc-length control, gives
// the hand solution; a call the family leaves unbound stops the run naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

#include "elements/class_driver.hpp"
#include "elements/renumbering.hpp"
#include "elements/update.hpp"
#include "frame/element_access.hpp"
#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "solid3d/bandwidth.hpp"
#include "solvers/arc_length.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gmres.hpp"

namespace kesp::test::element_access_test {

namespace {

// The springs' store: one column of VBAS5 per spring: its two input nodes (signed: a negative
// node is marked as its last appearance), its stiffness, then its total, iteration and reference
// loads at its two nodes. One dof per node; the dof of working node p is p.
enum SpringWord { kNodeA = 1, kNodeB, kStiffness, kTotal, kIteration = kTotal + 2, kReference = kIteration + 2,
                  kWords = kReference + 1 };

int spring_convert(const FArray<int, 1>& table, int v) { return v < 0 ? -table(-v) : table(v); }

int spring_elements(Kesp& k) { return static_cast<int>(k.mat.VBAS5.extent(2)); }

void spring_unpack(Kesp& k, int el) {
  MATRICES& m = k.mat;
  k.ent.NNODE = 2;
  k.ent.NDOFN = 1;
  k.ent.NEVAB = 2;
  for (int a = 1; a <= 2; ++a) {
    m.LNODS(a) = spring_convert(m.LPNTN, static_cast<int>(m.VBAS5(kNodeA + a - 1, el)));
    m.TLOAD(a) = m.VBAS5(kTotal + a - 1, el);
    m.ELOAD(a, 1) = m.VBAS5(kIteration + a - 1, el);
    m.RLOAD(a, 1) = m.VBAS5(kReference + a - 1, el);
  }
}

void spring_pack(Kesp& k, int el) {
  MATRICES& m = k.mat;
  for (int a = 1; a <= 2; ++a) {
    m.VBAS5(kNodeA + a - 1, el) = spring_convert(m.LPNINV, m.LNODS(a));
    m.VBAS5(kTotal + a - 1, el) = m.TLOAD(a);
  }
}

int spring_nodes(Kesp& k, int* node) {
  node[0] = k.mat.LNODS(1);
  node[1] = k.mat.LNODS(2);
  return 2;
}

void spring_set_node(Kesp& k, int slot, int node) { k.mat.LNODS(slot) = node; }

int spring_dofs(Kesp& k, int* dof) {
  dof[0] = std::abs(k.mat.LNODS(1));
  dof[1] = std::abs(k.mat.LNODS(2));
  return 2;
}

void spring_form(Kesp& k, int el) {
  spring_unpack(k, el);
  const double s = k.mat.VBAS5(kStiffness, el);
  k.mat.ESTIF(1, 1) = k.mat.ESTIF(2, 2) = s;
  k.mat.ESTIF(1, 2) = k.mat.ESTIF(2, 1) = -s;
}

void spring_node_record(Kesp&, int p, int& count, int& last) {
  count = 1;
  last = p;
}

void bind_spring_access(Kesp& k) {
  ElementAccess& a = k.access;
  a.family = "RESORTES";
  a.elements = spring_elements;
  a.unpack = spring_unpack;
  a.pack = spring_pack;
  a.nodes = spring_nodes;
  a.set_node = spring_set_node;
  a.dofs = spring_dofs;
  a.form = spring_form;
  a.node_record = spring_node_record;
}

// The chain, position 0 (held) to 6 (loaded): its input node numbers, and the stiffness of the
// spring from position i to i + 1. The springs are listed in the order of kListed, every other
// one with its nodes the other way round.
const int kChain[7] = {4, 1, 6, 2, 7, 3, 5};
const double kStiffnesses[6] = {1000.0, 250.0, 4000.0, 60.0, 800.0, 1500.0};
const int kListed[6] = {3, 0, 5, 1, 4, 2};
const double kLoad = 10.0;

// The hand solution: the displacement of the node at position j under the end load.
double chain_displacement(int j) {
  double u = 0.0;
  for (int i = 0; i < j; ++i) u += kLoad / kStiffnesses[i];
  return u;
}

class SpringChain : public KespRun {
 protected:
  // A run context holding the chain; `iteration_load`: the end load is the iteration's load
  // (else only the reference load, with the iteration's loads zero).
  Kesp& chain(int isolver, int krenu, bool iteration_load) {
    Kesp& k = fresh();
    k.units.open(2, dir_ / "s.mec.sal", veldran::FileForm::text, veldran::OpenMode::open_or_create);
    k.units.open(8, dir_ / "s.mec.log", veldran::FileForm::text, veldran::OpenMode::open_or_create);
    bind_spring_access(k);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    const int np = 7, ne = 6;
    e.NPOIN = e.NTOTV = np;
    e.NELEM = ne;
    e.MEVAB = 2;
    e.MNODE = 2;
    e.ISOLVER = isolver;
    e.KRENU = krenu;
    e.MBANDA = 100;
    e.MXCON = 10;
    e.NFRON = 10;
    e.ISIME = 0;
    e.ICOUP = 1;
    e.NKRYLO = np;
    e.NITER = 100;
    e.TOLER = 1.0e-15;
    m.VBAS5.allocate({kWords, ne}, 0.0);
    for (int s = 1; s <= ne; ++s) {
      const int i = kListed[s - 1];
      const bool flipped = s % 2 == 0;
      m.VBAS5(kNodeA, s) = kChain[flipped ? i + 1 : i];
      m.VBAS5(kNodeB, s) = kChain[flipped ? i : i + 1];
      m.VBAS5(kStiffness, s) = kStiffnesses[i];
      if (i == 5) {
        const int end = flipped ? 0 : 1;  // the slot of the loaded node
        m.VBAS5((iteration_load ? kIteration : kReference) + end, s) = kLoad;
        if (!iteration_load) m.VBAS5(kTotal + end, s) = kLoad;
      }
    }
    m.LNODS.allocate({2}, 0);
    m.ESTIF.allocate({2, 2}, 0.0);
    m.TLOAD.allocate({2}, 0.0);
    m.ELOAD.allocate({2, 3}, 0.0);
    m.RLOAD.allocate({2, 3}, 0.0);
    m.LPNTN.allocate({np}, 0);
    m.LPNINV.allocate({np}, 0);
    m.NUMCO.allocate({np}, 0.0);
    m.LCONE.allocate({np, e.MXCON}, 0.0);
    for (FArray<double, 1>* v : {&m.FIXED, &m.FIXWO, &m.FIXEM, &m.ASDIS, &m.ELOADG}) v->allocate({np}, 0.0);
    m.IPERM.allocate({np}, 0);
    m.IFFIX.allocate({np, 2}, 0);
    m.DISPM.allocate({np, 3}, 0.0);
    m.DDISP.allocate({np, 3}, 0.0);
    m.DLAST.allocate({np}, 0.0);
    // The input order, then the search's when renumbering.
    for (int p = 1; p <= np; ++p) m.LPNTN(p) = m.LPNINV(p) = p;
    if (krenu == 1) setcon_v3d_(k);
    m.IFFIX(m.LPNTN(kChain[0]), 1) = 1;
    number_equations_v3d(k);
    calc_nbav3d_(k);
    e.IINCS = e.IITER = 1;
    e.KRESL = 1;
    return k;
  }

  // The dof of the node at position j of the chain.
  int chain_dof(int j) const { return k_->mat.LPNTN(kChain[j]); }

  static void solve(Kesp& k, int selector) {
    switch (k.ent.ISOLVER) {
      case 1:
        front_v3d_(k, selector);
        break;
      case 2:
        solv_lu_v3d_(k, selector);
        break;
      case 3:
        gmres_v3d_(k, selector);
        break;
      case 4:
        solv_cho_v3d_(k, selector);
        break;
      default:
        solv_ldl_v3d_(k, selector);
        break;
    }
  }
};

void expect_relative(double value, double expected, const std::string& what) {
  EXPECT_LE(std::abs(value - expected), 1.0e-12 * std::abs(expected)) << what << ": " << value << " against " << expected;
}

TEST_F(SpringChain, EverySolverGivesTheHandSolution) {
  for (int isolver = 1; isolver <= 5; ++isolver) {
    for (int krenu : {0, 1}) {
      for (int karcl : {0, 1}) {
        SCOPED_TRACE("ISOLVER " + std::to_string(isolver) + " KRENU " + std::to_string(krenu) + " KARCL " +
                     std::to_string(karcl));
        Kesp& k = chain(isolver, krenu, karcl == 0);
        MATRICES& m = k.mat;
        if (krenu == 1) {
          // The chain renumbered is a band of two nodes: a dof couples only its neighbours'.
          EXPECT_EQ(k.ent.NTBANDA, 2);
          EXPECT_GT(k.ent.NBANDASRENU, 2);
        }
        if (karcl == 0) {
          ASSERT_EQ(stop_of([&] { solve(k, 1); }), "");
          EXPECT_EQ(m.ASDIS(chain_dof(0)), 0.0);
          for (int j = 1; j <= 6; ++j) expect_relative(m.ASDIS(chain_dof(j)), chain_displacement(j), "node " + std::to_string(j));
          continue;
        }
        // In equilibrium at factor c along the path (no out-of-balance load): the reference solve
        // gives the end load's displacements t, and type 1 the change of factor that brings the
        // increment c t to length ARCLN, ARCLN / |t| - c.
        const double c = 0.5;
        double tt = 0.0;
        for (int j = 1; j <= 6; ++j) tt += chain_displacement(j) * chain_displacement(j);
        for (int j = 0; j <= 6; ++j) m.DDISP(chain_dof(j), 1) = c * chain_displacement(j);
        k.ent.KARCL = 1;
        k.ent.ARCLN = 2.0 * std::sqrt(tt);
        ASSERT_EQ(stop_of([&] {
                    solve(k, 1);
                    arcle_v3d_(k);
                  }),
                  "");
        const double dl = 2.0 - c;
        expect_relative(k.ent.FACTO, dl, "FACTO");
        for (int j = 1; j <= 6; ++j) {
          expect_relative(m.DISPM(chain_dof(j), 1), chain_displacement(j), "reference, node " + std::to_string(j));
          expect_relative(m.ASDIS(chain_dof(j)), dl * chain_displacement(j), "node " + std::to_string(j));
        }
        // The loaded spring's total load grew with the factor.
        for (int s = 1; s <= 6; ++s) {
          if (kListed[s - 1] != 5) continue;
          const int end = s % 2 == 0 ? 0 : 1;
          expect_relative(m.VBAS5(kTotal + end, s), (1.0 + dl) * kLoad, "total load");
        }
      }
    }
  }
}

TEST_F(SpringChain, DofElementMapTakesTheFirstSpringOfEveryNode) {
  Kesp& k = chain(5, 0, true);
  build_dof_element_map_v3d(k);
  // Position 0 is held by the second listed spring only (the one of position 0, listed flipped).
  EXPECT_EQ(k.mat.DOFEL(chain_dof(0)), 2);
  EXPECT_EQ(k.mat.DOFED(chain_dof(0)), 2);
  // Position 4 belongs to springs 3-4 (listed first, as node B) and 4-5 (listed fifth).
  EXPECT_EQ(k.mat.DOFEL(chain_dof(4)), 1);
  EXPECT_EQ(k.mat.DOFED(chain_dof(4)), 2);
}

TEST_F(SpringChain, AnUnboundCallStopsNamingFamilyAndCall) {
  const std::tuple<const char*, void (*)(ElementAccess&)> cases[] = {
      {"form", [](ElementAccess& a) { a.form = ElementAccess().form; }},
      {"dofs", [](ElementAccess& a) { a.dofs = ElementAccess().dofs; }},
      {"node_record", [](ElementAccess& a) { a.node_record = ElementAccess().node_record; }},
  };
  for (const auto& [call, unbind] : cases) {
    SCOPED_TRACE(call);
    Kesp& k = chain(5, 0, true);
    unbind(k.access);
    EXPECT_NE(stop_of([&] { solv_ldl_v3d_(k, 1); }), "");
    k.units.close(2);
    EXPECT_NE(read("s.mec.sal").find(std::string("*** FAMILIA RESORTES: ") + call + " SIN ENLAZAR"), std::string::npos);
  }
  // A run context nobody bound names no family.
  Kesp& k = fresh();
  k.units.open(2, dir_ / "s.mec.sal", veldran::FileForm::text, veldran::OpenMode::open_or_create);
  EXPECT_NE(stop_of([&] { setcon_v3d_(k); }), "");
  k.units.close(2);
  EXPECT_NE(read("s.mec.sal").find("*** FAMILIA NINGUNA: elements SIN ENLAZAR"), std::string::npos);
}

}  // namespace

}  // namespace kesp::test::element_access_test
