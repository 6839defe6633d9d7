// The element-by-element GMRES solver against the banded LDLt solver, its log, the iteration
// limit and a zero right-hand side.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "kesp_fixture.hpp"
#include "solvers/gmres.hpp"

namespace kesp::test::gmres_test {

namespace {

// The two-hexahedron column clamped at its foot, loaded at its top; solver and GMRES record
// (NKRYLO NITER GMTOL IPRINT) given, Newton tolerance toler.
Model loaded_column(int isolver, const std::string& gmres_record, double toler) {
  Model m;
  m.sizes = "12 2 1 1 1 1 10 0 " + std::to_string(isolver) + " 0 0 0 0";
  if (isolver == 3) m.gmres = gmres_record;
  // Node 12 has the highest number and must stay last, because its record ends the list of point
  // loads.
  const std::string loads = "9\n10 0 100\n11\n0 -20 300\n12\n5 0 0\n";
  // Four foot nodes with three fixed dofs each take 12 from the 36 dofs, which leaves the 24
  // equations that the log check expects.
  m.load_cases = "1\n" + load_case(1, loads, {"1 111 0 0 0", "2 111 0 0 0", "3 111 0 0 0", "4 111 0 0 0"},
                                   increment_card(1, 1.0, 10, 2, toler));
  return m;
}

}  // namespace

// The displacements are copied out of k_, so a test can keep one run's answer while the next run
// replaces what k_ holds.
class Gmres : public KespRun {
 protected:
  std::vector<double> displacements() const {
    std::vector<double> u;
    for (int g = 1; g <= k_->ent.NTOTV; ++g) u.push_back(k_->mat.TDISP(g, 1));
    return u;
  }
};

// GMRES stops at a relative residual of 1.0E-6, yet the displacements must agree to 1e-8 of the
// scale. The Newton tolerance of 1.0e-12 bridges the gap, as further iterations solve again for
// what one linear solve leaves over.
TEST_F(Gmres, SameAnswerAsTheBandSolver) {
  ASSERT_EQ(run_model(loaded_column(5, "", 1.0e-12).text()), "");
  const std::vector<double> band = displacements();
  // Index 33 is global dof 34, since the vector starts at dof 1. Its size sets the tolerance
  // below, so it must not be zero.
  const double scale = std::abs(band[33]);
  ASSERT_GT(scale, 0.0);
  struct Case {
    const char* name;
    std::string record;
  };
  // A full Krylov space, and restarts after every iteration (m = 1), measured against the
  // first cycle's residual; a dimension far above the 24 equations works as a full space.
  const Case cases[] = {{"m = 30", "30 200 1.0E-6 1"},
                        {"m = 1", "1 5000 1.0E-6 1"},
                        {"m = 99999999", "99999999 200 1.0E-6 1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run_model(loaded_column(3, c.record, 1.0e-12).text()), "");
    const std::vector<double> u = displacements();
    for (std::size_t g = 0; g < u.size(); ++g) EXPECT_NEAR(u[g], band[g], 1e-8 * scale) << g + 1;
    k_->units.close_all();
    const std::string log = read("t.mec.log");
    EXPECT_NE(log.find(" " + std::string(61, '=') + "\n WELCOME IN GMRES SUBROUTINE....\n EQUATIONS          24   KRYLOV DIM:"),
              std::string::npos);
    EXPECT_NE(log.find(" INITIAL RESIDUAL :"), std::string::npos);
    EXPECT_NE(log.find(" RELATIVE RESIDUAL NUMBER           1 ="), std::string::npos);
    EXPECT_NE(log.find(" FINAL RELATIVE RESIDUAL ="), std::string::npos);
    EXPECT_EQ(log.find("EXITED OF GMRES SOLVER"), std::string::npos);
    // If the log stayed, lines of this case could satisfy the searches of the next one.
    std::filesystem::remove(dir_ / "t.mec.log");
  }
}

TEST_F(Gmres, OneFreeDofConvergesInOneIteration) {
  // A unit cube held everywhere but along z at one corner: the scaled matrix is the 1 x 1
  // identity.
  Block b;
  Model m = b.model();
  m.sizes = "8 1 1 1 1 1 10 0 3 0 0 0 0";
  m.gmres = "10 200 1.0E-6 1";
  std::vector<std::string> fix;
  // Code 111 holds all three dofs of a node and 110 leaves z free, so 24 - 7 * 3 - 2 = 1 equation
  // remains.
  for (int n = 1; n <= 7; ++n) fix.push_back(std::to_string(n) + " 111 0 0 0");
  fix.push_back("8 110 0 0 0");
  m.load_cases = "1\n" + load_case(1, "8\n0 0 100\n", fix, increment_card(1, 1.0, 10, 2, 1.0e-10));
  ASSERT_EQ(run_model(m.text()), "");
  k_->units.close_all();
  const std::string log = read("t.mec.log");
  // One Krylov vector spans a space of one dimension, so the first residual is exactly zero and
  // can be compared as text.
  EXPECT_NE(log.find(" RELATIVE RESIDUAL NUMBER           1 =  0.000000000000000E+000"), std::string::npos);
  EXPECT_EQ(log.find("RELATIVE RESIDUAL NUMBER           2"), std::string::npos);
}

TEST_F(Gmres, IterationLimitStopsTheRun) {
  // With one Krylov vector per cycle, three iterations are too few to reach 1.0E-6; the same
  // dimension is given 5000 in the comparison with the band solver.
  const std::string stop = run_model(loaded_column(3, "1 3 1.0E-6 0", 1.0e-12).text());
  EXPECT_EQ(veldran::trim(stop.substr(6)), ">>>> DETENIDO EN LA RUTINA GMRES");
  k_->units.close_all();
  const std::string log = read("t.mec.log");
  EXPECT_NE(log.find(" EXITED OF GMRES SOLVER. MAXIMUM ITERATION NUMBER REACHED\n LAST REL. ERROR OBTAINED WAS:"),
            std::string::npos);
  EXPECT_NE(log.find(" ITER:           3\n MAXIMUM ITERATION NUMBER OR KRYLOV DIMENSION SHOULD BE INCREASED\n"),
            std::string::npos);
  EXPECT_EQ(log.find("WELCOME"), std::string::npos);  // IPRINT 0: no progress lines
  EXPECT_NE(read("t.mec.sal").find(" -->      *** MAXIMO NUMERO DE ITERACIONES ALCANZADO VER ARCHIVO .LOG"), std::string::npos);
}

TEST_F(Gmres, KrylovDimensionBelowOneIsRefused) {
  for (const char* nkrylo : {"0", "-1"}) {
    SCOPED_TRACE(nkrylo);
    const std::string stop = run_model(loaded_column(3, std::string(nkrylo) + " 200 1.0E-6 0", 1.0e-12).text());
    // substr throws when its start lies past the end, so the start is capped; a run that wrongly
    // passes with an empty message then fails the comparison instead.
    EXPECT_EQ(veldran::trim(stop.substr(std::min<std::size_t>(6, stop.size()))), ">>>> DETENIDO EN LA RUTINA GMRES");
    k_->units.close_all();
    EXPECT_NE(read("t.mec.sal").find(" -->      *** DIMENSION DE KRYLOV NKRYLO " + std::string(nkrylo) + " MENOR QUE 1"),
              std::string::npos);
    std::filesystem::remove(dir_ / "t.mec.sal");
  }
}

TEST_F(Gmres, ZeroRightHandSideGivesZero) {
  // A complete run comes first because the direct solver call below works on the matrices and
  // sizes that it leaves in k_.
  ASSERT_EQ(run_model(loaded_column(3, "30 200 1.0E-6 1", 1.0e-12).text()), "");
  Kesp& k = *k_;
  k.units.open(8, dir_ / "t.mec.log", veldran::FileForm::text, veldran::OpenMode::append);
  std::vector<double> b(static_cast<std::size_t>(k.ent.I_DOF), 0.0);
  // The filler 7.0 shows whether the solver really writes the zeros or returns with X untouched.
  k.mat.X.assign(k.mat.X.size(), 7.0);
  solv_gmr_v3d_(k, k.ent.I_DOF, b.data(), 200, 30);
  for (int i = 0; i < k.ent.I_DOF; ++i) EXPECT_EQ(k.mat.X[static_cast<std::size_t>(i)], 0.0) << i;
  k.units.close_all();
  const std::string log = read("t.mec.log");
  // The log is appended to, so the last INITIAL RESIDUAL belongs to the direct call. No numbered
  // residual may follow it: a relative one would divide by an initial residual of zero.
  const std::string last = log.substr(log.rfind("INITIAL RESIDUAL"));
  EXPECT_EQ(last.find("RELATIVE RESIDUAL NUMBER"), std::string::npos);
}

}  // namespace kesp::test::gmres_test
