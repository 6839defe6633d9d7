// Beams under finite rotations (LARGE 1) have a tangent that is not symmetric away from
// equilibrium: the solvers that take one triangle of it are refused when the problem is read,
// and the band LU solves the model in large steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace kesp::test::beam_symmetric_solver_test
