// Beams under finite rotations (LARGE 1) have a tangent that is not symmetric away from
// equilibrium: the solvers that take one triangle of it are refused when the problem is read,
// and the band LU solves the model in large steps. The Gauss solver's pivot stop names the dof.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam3d/beam_solvers.hpp"
#include "beam_fixture.hpp"
#include "frame/kesp.hpp"

namespace kesp::test::beam_symmetric_solver_test {

namespace {

// A cantilever of ten 2-node beams along X, 10 long, clamped at node 1, under a tip load along Y
// of EI / L^2 in two steps (switches KINDP LARGE ISIME, solver ISOLVER).
BeamModel cantilever(const std::string& switches, int isolver) {
  BeamModel m;
  m.switches = switches;
  m.sizes = "11 10 1 1 5 0 " + std::to_string(isolver) + " 0 0";
  if (isolver == 3) m.sizes += "\n100 2000 0.0 0";
  m.elements.clear();
  m.coordinates.clear();
  for (int e = 1; e <= 10; ++e) {
    m.elements += std::to_string(e) + " 1 0 0.0 1 2 1 1 " + std::to_string(e) + " " + std::to_string(e + 1) + "\n";
  }
  for (int n = 1; n <= 11; ++n) m.coordinates += std::to_string(n) + " " + std::to_string(n - 1) + " 0 0\n";
  const double p = 210000.0 * 0.2 * 0.001 / 12 / 100;
  m.load_cases = "1\nCASO\n1 2 1 0 0 0 0\n11\n0 " + std::to_string(p) +
                 " 0 0 0 0\nFIN\n1 0\n1 111111 0 0 0 0 0 0\n0\n0\n2 0.5 0 1e-6 30 0 2 0 0 2 0 0 0 0 0\n";
  return m;
}

}  // namespace

class BeamSymmetricSolver : public BeamStores {};

TEST_F(BeamSymmetricSolver, FiniteRotationsRefuseTheSolversOfOneTriangle) {
  struct Case {
    std::string switches;
    int isolver;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"1 1 0", 4, true},  {"1 1 0", 5, true},  {"1 1 0", 1, true},   {"1 1 1", 1, false},
      {"1 1 0", 2, false}, {"1 1 0", 10, false}, {"1 0 0", 4, false}, {"1 0 0", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches + " ISOLVER " + std::to_string(c.isolver));
    const std::string stop = run_beam(cantilever(c.switches, c.isolver));
    if (!c.refused) {
      EXPECT_EQ(stop, "");
      continue;
    }
    EXPECT_EQ(stop, "STOP: ** SOLVER SIMETRICO CON LARGE 1: USAR ISOLVER 2 **");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("*** ISOLVER " + std::to_string(c.isolver) + " CON LARGE 1"), std::string::npos);
  }
}

// The Gauss solver's stop names the dof whose pivot vanished (a node that no element uses: its
// rows of the matrix are empty); a node left without dofs stops before the assembly, named by
// its number in the problem file.
TEST_F(BeamSymmetricSolver, GaussSolverNamesTheDofWithoutStiffness) {
  BeamModel m = cantilever("1 0 0", 10);
  m.sizes = "12 10 1 1 5 0 10 0 0";
  m.coordinates += "12 0 5 0\n";
  // The point loads end with the record of node NPOIN.
  m.load_cases.replace(m.load_cases.find("FIN"), 3, "12\n0 0 0 0 0 0\nFIN");
  EXPECT_EQ(run_beam(m), "STOP:      INCORRECT PIVOT");
  const std::string console = console_.str();
  ASSERT_NE(console.find("     INCORRECT PIVOT"), std::string::npos) << console;
  EXPECT_EQ(console.substr(console.find("     INCORRECT PIVOT")),
            "     INCORRECT PIVOT\n *** ECUACION 67 (NODO 12, GDL 1 (X)) SIN PIVOTE EN LA ITERACION 1 DEL INCREMENTO 1: "
            "FALTAN FIJACIONES? (UN MODELO LIBRE DE DESLIZAR O GIRAR)\n");

  // Node 2 of three (5 in the problem file) without dofs, or with three.
  struct Case {
    int dofs;
    std::string line;
  };
  const std::vector<Case> cases = {
      {0, " *** NODO 5 SIN GDL (NINGUN ELEMENTO LO USA): EL SOLVER DE GAUSS (ISOLVER 10) PIDE 6 GDL EN CADA NODO"},
      {3, " *** NODO 5 CON 3 GDL: EL SOLVER DE GAUSS (ISOLVER 10) PIDE 6 GDL EN CADA NODO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dofs);
    Kesp& k = beam(3, 3, 0);
    six_dofs(k);
    k.compb3d->BASE6(1, 2) = c.dofs;
    k.compb3d->BASE6(2, 2) = 6 + c.dofs;
    k.compb3d->BASE6(2, 3) = 12 + c.dofs;
    k.ent.NTOTV = 12 + c.dofs;
    k.mat.LPNINV(2) = 5;
    EXPECT_EQ(stop_of([&] { solv_gaus_(k, 1); }), "INCORRECT PIVOT");
    EXPECT_EQ(console_.str(), "     INCORRECT PIVOT\n" + c.line + "\n");
  }
}

}  // namespace kesp::test::beam_symmetric_solver_test
