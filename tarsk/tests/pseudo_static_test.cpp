// The pseudo-static strategy: fictitious mass, predictor, relaxation step, the strategy loop
// on bars whose static solution is known, and its restart section.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "driver/pseudo_static.hpp"
#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kin_fixture.hpp"
#include "run/curves.hpp"
#include "run/dynamic_loop.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/mass_scaling.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::pseudo_static_test {
namespace {

namespace fs = std::filesystem;

struct RunDir {
  fs::path dir;
  RunDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("tarsk_pst_" + std::string(info->test_suite_name()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~RunDir() { fs::remove_all(dir); }
};

void files_in(Tarsk& t, const RunDir& d) {
  t.c_input.FILE_PREFIX = d.dir.string() + "/";
  t.c_input.BASE_NAME = "bar_s1";
  t.c_input.ROOT_NAME = "bar";
  t.c_input.STAGE_SUFFIX = "_s1";
}

// Reads the kinematic groups of TEXT, numbers the equations and lumps the masses.
void prepare(KinModel& m, const std::string& text) {
  m.data(text);
  std::string code = "NEW   ";
  for (;;) {
    LISTEN(m.t.c_input, "TEST");
    if (EXISTS(m.t.c_input, "BOUNDA"))
      FIXVA0(m.t, code);
    else if (EXISTS(m.t.c_input, "PRESCR"))
      RDVEL0(m.t, code);
    else
      break;
  }
  EQNUMS(m.t, code);
  LUMASS(m.t);
}

// Count of lines of TEXT that contain WHAT.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Two bars along x through the nodes x = 0, 1, 3 (E = A = 1, density RHO): node 1 fixed,
// node 3 pulled with the constant velocity V, all y fixed. Statically the middle node moves
// by a third of the end displacement (stiffnesses 1 and 1/2 in series). The damping of the
// one equation is D (before the division by NPERI).
struct TwoBars {
  RunDir dir;
  KinModel m{3, 2, 2};
  std::vector<double> damping;
  DynamicRun run;
  std::string code = "NEW   ";

  static std::string pulled(double v, const std::string& curve) {
    return "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\n"
           "PRESCRIBED_VELOCITIES\nVEL_SET=pull\n" + curve + "3 " + std::to_string(v) +
           " 0\nEND_VELOCITY_SET\nEND_PRESCRIBED_VELOCITIES\nEND\n";
  }
  TwoBars(double rho, double v, double d, const std::string& curve = "CURVE_DATA, LTYPE=1, CONST=1\n")
      : TwoBars(rho, d, pulled(v, curve)) {}
  TwoBars(double rho, double d, const std::string& kinematics) {
    files_in(m.t, dir);
    m.t.npo.COORIN(1, 3) = m.t.npo.COORCU(1, 3) = m.t.npo.COORPR(1, 3) = 3.0;
    m.add_bars(1.0, rho, 1.0);
    prepare(m, kinematics);
    damping.assign(static_cast<std::size_t>(m.t.ctrl.NEQ), d);
    m.t.explit.DTYPE = 1;
    m.t.explit.DAMPEQ = damping.data();
    m.t.ctrl.PSEUDO_STATIC = true;
    m.t.ctrl.BEGTM = 0.0;
    m.t.ctrl.ENDTM = 1.0;
    STATIC_DB& s = m.t.stat;
    s.SSTEP = 4;
    s.NIDES = 20;
    s.NPERI = 100;
    s.MITER = 2000;
    s.TOLER = 1e-6;
    s.LVSET = -1;
    run.FRQ = 0;
  }
  double u1() const { return m.t.npo.COORCU(1, 1); }
  double u2() const { return m.t.npo.COORCU(1, 2) - 1.0; }
  double u3() const { return m.t.npo.COORCU(1, 3) - 3.0; }
};

TEST(PseudoStatic, PredictorScalesTheLastIncrementByTheLoadFactorIncrements) {
  FArray<double> hist;
  hist.allocate(3, 3);
  hist(1, 1) = -0.2, hist(2, 1) = 0.4, hist(3, 1) = -0.5;  // last increments and their dl
  struct Case {
    int kflag;
    double dlam;
    std::vector<double> expected;
  };
  const std::vector<Case> cases = {
      {1, 1.0, {0.0, 0.0}},    // first step of a sequence: no prediction whatever the history
      {2, 0.5, {0.2, -0.4}},   // same load-factor increment: the same increment again
      {3, 1.0, {0.4, -0.8}},   // twice the increment
  };
  for (const Case& c : cases) {
    double u[2] = {9.0, 9.0};
    PREDIC(c.kflag, 2, hist, u, c.dlam);
    EXPECT_DOUBLE_EQ(u[0], c.expected[0]) << c.kflag;
    EXPECT_DOUBLE_EQ(u[1], c.expected[1]) << c.kflag;
  }
  // No load-factor increment in the last step: nothing to scale by, no prediction.
  hist(3, 1) = 0.0;
  double u[2] = {9.0, 9.0};
  PREDIC(2, 2, hist, u, 1.0);
  EXPECT_EQ(u[0], 0.0);
  EXPECT_EQ(u[1], 0.0);
}

// A family that gives nodes 1 and 2 a fictitious mass of 4 and 6 per dof on "SLUMAS".
void slumas_family(Tarsk& t, std::string_view task, double& s1, double& s2, int& s3) {
  if (task == "SLUMAS") {
    for (int d = 1; d <= t.ctrl.NDOFN; ++d) {
      t.stat.FMASS(d, 1) += 4.0;
      t.stat.FMASS(d, 2) += 6.0;
    }
    return;
  }
  truss_elemnt(t, task, s1, s2, s3);
}

TEST(PseudoStatic, FictitiousMassOfNodesTheFamiliesLeaveOut) {
  // Three bars of density 2 through x = 0, 1, 2, 3: lumped masses 1, 2, 2, 1.
  KinModel m(4, 2, 2);
  m.add_bars(1.0, 2.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  // Only truss sets: no family gives a fictitious mass, so the lumped mass serves.
  SLMASS(m.t);
  for (int n = 1; n <= 4; ++n) EXPECT_DOUBLE_EQ(m.t.stat.FMASS(1, n), m.t.npo.MASNOD(1, n)) << n;
  EXPECT_DOUBLE_EQ(m.t.npo.EQMAS(1), 1.0);  // x of node 1

  // Fictitious over lumped mass: 4/1 and 6/2, ratio r = 3.5. Node 3 gets r times its lumped
  // mass; node 4 carries a concentrated mass of 0.5 and gets r times that instead.
  m.t.calls.elemnt = slumas_family;
  m.t.cms.NCMS = 1;
  m.t.cms.labels = {4};
  m.t.cms.masses.allocate(2, 1);
  m.t.cms.masses(1, 1) = 0.5;
  m.t.cms.masses(2, 1) = 0.5;
  SLMASS(m.t);
  const double expected[] = {4.0, 6.0, 3.5 * 2.0, 3.5 * 0.5};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_DOUBLE_EQ(m.t.stat.FMASS(1, n), expected[n - 1]) << n;
    EXPECT_DOUBLE_EQ(m.t.stat.FMASS(2, n), expected[n - 1]) << n;
  }
  EXPECT_DOUBLE_EQ(m.t.npo.EQMAS(1), 4.0);
}

TEST(PseudoStatic, ModelWithoutFictitiousMassesGetsAStablePseudoStep) {
  // One steel bar (mm, N, s) fixed at node 1: stiffness k = E A / L on the free node. The
  // pseudo-step of 1 is stable when k / m < 4 with m the fictitious mass of that node.
  const double E = 2.1e5, rho = 7.8e-9, A = 10.0, L = 100.0;
  KinModel m(2, 2, 2, L);
  m.add_bars(E, rho, A);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  SLMASS(m.t);
  const double k = E * A / L, mass = m.t.stat.FMASS(1, 2);
  const double lumped = rho * A * L / 2.0;
  EXPECT_LT(k / mass, 4.0);
  EXPECT_GT(k / mass, 1.0);  // not needlessly heavy either
  EXPECT_NEAR(mass / lumped, m.t.stat.FMASS(1, 1) / m.t.npo.MASNOD(1, 1), 1e-9 * mass / lumped);
  EXPECT_EQ(m.t.npo.EQMAS(1), mass);
  EXPECT_NE(m.listing.str().find(" Fictitious mass: the lumped masses times"), std::string::npos)
      << m.listing.str();
}

TEST(PseudoStatic, FibresOfSelectiveMassScalingTakePartInTheRelaxation) {
  // Bars through x = 0, 1, 2 (E = A = 1, density 2), node 1 fixed, y fixed: one fibre of
  // nodes 2 and 3 with the factor c = 0.25.
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 2.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  ASSERT_EQ(m.t.ctrl.NEQ, 2);
  SMS_DB& sms = m.t.sms;
  const double c = 0.25;
  sms.SMS_ACTIVE = true;
  sms.NFIB = 1;
  sms.NMAXF = 2;
  sms.FIBNOD.allocate(2, 1);
  sms.FIBNOD(1, 1) = 2;
  sms.FIBNOD(2, 1) = 3;
  sms.FIBDAT.allocate(2, 1);
  sms.FIBDAT(2, 1) = c;
  sms.FIBACC.allocate(2, 1);
  SLMASS(m.t);
  // Fibre mass: the equation masses of x and the nodal masses of the fixed y, over (1 - c)
  // and NDIME.
  const FArray<double>& fm = m.t.stat.FMASS;
  const double M = (m.t.npo.EQMAS(1) + fm(2, 2) + m.t.npo.EQMAS(2) + fm(2, 3)) / (1.0 - c) / 2.0;
  EXPECT_DOUBLE_EQ(sms.FIBDAT(1, 1), M);

  // Node 2 moved by 0.1 stretches one bar and shortens the other; the accelerations blend
  // each node's own with the fibre's common one.
  m.t.npo.COORCU(1, 2) = m.t.npo.COORPR(1, 2) = 1.1;
  m.t.npo.RESNOD.fill(0.0);
  int istop = 0;
  double dt = 1.0, time = 0.0;
  truss_elemnt(m.t, "RESVPL", dt, time, istop);
  std::vector<double> fout(2);
  bool first = true;
  double lambda = 0.0;
  m.t.npo.EQVEL.fill(0.0);
  m.t.npo.EQRES.fill(0.0);
  SXPLIT(m.t, first, 0.0, fout.data(), 0, 0, lambda);
  const double common = -(fout[0] + fout[1]) / M;
  for (int e = 1; e <= 2; ++e)
    EXPECT_DOUBLE_EQ(m.t.npo.EQVEL(e), -(fout[e - 1] / m.t.npo.EQMAS(e)) * c + common) << e;
}

TEST(PseudoStatic, PredictorAndLoadScalingKeepTheGivenOrderOfOperations) {
  // Values for which the two orders differ in the last bit.
  FArray<double> hist;
  hist.allocate(2, 3);
  hist(1, 1) = -0.731;
  hist(2, 1) = 0.787;
  const double dlam = 0.847;
  ASSERT_NE(hist(1, 1) * dlam / hist(2, 1), hist(1, 1) * (dlam / hist(2, 1)));
  double u[1];
  PREDIC(2, 1, hist, u, dlam);
  EXPECT_EQ(u[0], hist(1, 1) * dlam / hist(2, 1));

  // Load strategy: F(i) q / F(IEQCTL). Bars through x = 0, 1, 2, node 2 moved by 0.1 and
  // node 3 with it, so only the first bar is stretched.
  KinModel m(3, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  for (int n : {2, 3}) m.t.npo.COORCU(1, n) = m.t.npo.COORPR(1, n) = n - 1 + 0.1;
  m.t.npo.RESNOD.fill(0.0);
  int istop = 0;
  double dt = 1.0, time = 0.0;
  truss_elemnt(m.t, "RESVPL", dt, time, istop);
  const double q = m.t.npo.RESNOD(1, 2), r3 = m.t.npo.RESNOD(1, 3);
  m.t.ctrl.NLOAD = 1;
  m.t.npo.LODEQ.allocate(3, 2);
  m.t.npo.LODEQ(1, 2) = 0.7;
  m.t.npo.LODEQ(2, 2) = 0.38;
  ASSERT_NE(0.38 * q / 0.7, 0.38 * (q / 0.7));
  std::vector<double> fout(2);
  bool first = true;
  double lambda = 2.0;
  SXPLIT(m.t, first, 0.0, fout.data(), 1, 1, lambda);
  EXPECT_EQ(fout[0], 0.0);
  EXPECT_EQ(fout[1], r3 - 0.38 * q / 0.7);
}

// Counts the "FORCES" calls of contact and the ones made while the state is stored.
struct ContactCalls {
  static inline int all = 0, storing = 0;
  static void contac(Tarsk& t, std::string_view task) {
    if (task != "FORCES") return;
    ++all;
    if (t.stat.STATE_UPDATE) ++storing;
  }
};

TEST(PseudoStatic, ContactStoresItsStateAtEveryAcceptedStep) {
  TwoBars b(2.0, 0.03, 25.0);
  b.m.t.ctrl.NCONT = 1;
  b.m.t.npo.CONFRC.allocate(2, 3);
  ContactCalls::all = ContactCalls::storing = 0;
  b.m.t.calls.contac = ContactCalls::contac;
  PSTATIC(b.m.t, b.code, b.run);
  ASSERT_EQ(b.run.ISTOP, 0) << b.m.log.str();
  // Every iteration computes the contact forces from the trial state; each of the four
  // accepted steps once more with the state stored, although no family raised a pending state.
  EXPECT_EQ(ContactCalls::storing, 4);
  EXPECT_GT(ContactCalls::all, 4);
}

TEST(PseudoStatic, LoadStrategyBalancesTheControlEquation) {
  // Node 2 of one bar (E = A = L = 1) stretched by 0.1: internal force 0.1 at its x dof.
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  ASSERT_EQ(m.t.ctrl.NEQ, 1);
  m.t.npo.COORCU(1, 2) = 1.1;
  m.t.npo.COORPR(1, 2) = 1.1;
  m.t.npo.RESNOD.fill(0.0);
  int istop = 0;
  double dt = 1.0, time = 0.0;
  truss_elemnt(m.t, "RESVPL", dt, time, istop);
  m.t.ctrl.NLOAD = 1;
  m.t.npo.LODEQ.allocate(2, 2);
  m.t.npo.LODEQ(1, 2) = 0.4;  // total load of the equation
  std::vector<double> fout(1);
  bool first = true;
  double lambda = 2.0;  // control load per unit factor
  m.t.npo.EQRES.fill(0.0);
  SXPLIT(m.t, first, 0.05, fout.data(), 1, 1, lambda);
  EXPECT_NEAR(fout[0], 0.0, 1e-15);
  EXPECT_NEAR(lambda, 0.1 / 2.0, 1e-15);
  // The control dof takes the increment factor; the node moves from the accepted position.
  EXPECT_DOUBLE_EQ(m.t.npo.EQRES(1), 0.05);
  EXPECT_NEAR(m.t.npo.COORCU(1, 2), 1.15, 1e-15);

  // Outside the load strategy the whole load is taken off: 0.1 - 0.4.
  SXPLIT(m.t, first, 0.0, fout.data(), 0, 0, lambda);
  EXPECT_NEAR(fout[0], -0.3, 1e-15);
}

TEST(PseudoStatic, PrescribedEndReachesTheStaticSolutionStepByStep) {
  TwoBars b(2.0, 0.03, 0.25 * 100);
  b.m.t.ctrl.ISTEP = 7;
  PSTATIC(b.m.t, b.code, b.run);
  EXPECT_EQ(b.run.ISTOP, 0);
  EXPECT_EQ(b.code, "NSTRA0");
  EXPECT_EQ(b.m.t.stat.KSTEP, 5);
  EXPECT_EQ(b.m.t.ctrl.ISTEP, 7 + 1 + 4);
  EXPECT_FALSE(b.m.t.ctrl.PSEUDO_STATIC);
  EXPECT_TRUE(b.m.t.stat.STATE_UPDATE);
  EXPECT_NEAR(b.m.t.ctrl.TTIME, 1.0, 1e-14);
  EXPECT_NEAR(b.m.t.ctrl.DTIME, 0.25, 1e-15);
  EXPECT_NEAR(b.u3(), 0.03, 1e-14);
  EXPECT_NEAR(b.u2(), 0.01, 1e-9);
  EXPECT_DOUBLE_EQ(b.m.t.npo.COORPR(1, 2), b.m.t.npo.COORCU(1, 2));
  const std::string log = b.m.log.str();
  // The first step relaxes after its ramp; the later ones start from the exact prediction
  // (the same increment again for a linear model at a constant rate) and converge at the
  // first tested iteration, the first after 2 NIDES.
  EXPECT_EQ(count_of(log, "Convergence in Istep =    1     in Iterations="), 1) << log;
  for (int k = 2; k <= 4; ++k)
    EXPECT_EQ(count_of(log, "Convergence in Istep =    " + std::to_string(k) + "     in Iterations=      41"), 1)
        << log;
  EXPECT_EQ(count_of(log, " Istep="), 4);
  EXPECT_NE(log.find(" Istep=     8  DelT= 0.250E+00  Time= 0.2500E+00 FR="), std::string::npos) << log;
  EXPECT_EQ(count_of(log, "  Itera=    20  Lambda="), 4);
  EXPECT_EQ(count_of(b.m.console.str(), "+  Itera=    40  Lambda="), 4);
  EXPECT_EQ(log.find("NO CONVERGENCE"), std::string::npos);
}

TEST(PseudoStatic, EveryStepOfAStageMatchesTheStaticSolution) {
  // A velocity history by points: 0.03 up to t = 0.5, then 0.09: the end moves by 0.06 in
  // the stage; the middle node follows with a third at every step.
  TwoBars b(2.0, 1.0, 25.0, "CURVE_DATA, LTYPE=3, NUMPTS=4\n0 0.03\n0.5 0.03\n0.5000001 0.09\n1 0.09\n");
  b.m.t.stat.SSTEP = 2;
  PSTATIC(b.m.t, b.code, b.run);
  ASSERT_EQ(b.run.ISTOP, 0) << b.m.log.str();
  EXPECT_NEAR(b.u3(), 0.5 * 0.03 + 0.5 * 0.09, 1e-9);
  EXPECT_NEAR(b.u2(), b.u3() / 3.0, 1e-9);
}

TEST(PseudoStatic, IterationLimitEndsTheStageWithTheFinalGeometry) {
  // ITTOL 4 never converges: the first step fails at MITER and the stage stops without a
  // change of strategy.
  TwoBars b(2.0, 0.03, 25.0);
  b.m.t.stat.ITTOL = 4;
  b.m.t.stat.MITER = 300;
  PSTATIC(b.m.t, b.code, b.run);
  EXPECT_EQ(b.run.ISTOP, -2);
  EXPECT_EQ(b.m.t.stat.KSTEP, 1);
  EXPECT_EQ(b.m.t.stat.KMODE, 0);
  EXPECT_TRUE(b.m.t.ctrl.PSEUDO_STATIC);
  // The time went back with the failed step and forward again for the final output.
  EXPECT_NEAR(b.m.t.ctrl.TTIME, 0.25, 1e-15);
  const std::string log = b.m.log.str();
  EXPECT_EQ(count_of(log, "Itera="), 300 / 20);
  EXPECT_EQ(log.find("No Convergence at Istep"), std::string::npos);
  EXPECT_NE(log.find("\n             NO CONVERGENCE IN ITERATIVE ALGORITHM : PROGRAM STOPPED\n"
                     "                  FINAL GEOMETRY SAVED FOR POSTPROCESSING!\n"),
            std::string::npos)
      << log;
  // The failed stage leaves a restart dump.
  EXPECT_TRUE(fs::exists(b.dir.dir / "bar_s1.001"));
}

TEST(PseudoStatic, FailedLaterStepSwitchesToTheDisplacementStrategyAndBack) {
  // Node 3 is pulled at a constant rate; node 1, the control set's neighbour, is pushed only
  // from t = 0.25 on. The prediction of the second step scales the first step's increment by
  // the control set alone and is far off, so the early divergence check at NPERI fails the
  // step; the stage goes on with half steps in the displacement strategy and returns to the
  // normal one after NDS x NSS of them. Equilibrium of the middle node:
  // u2 = (k1 u1 + k2 u3) / (k1 + k2) = (2 u1 + u3) / 3.
  TwoBars b(2.0, 25.0,
            "BOUNDARY_CONDITIONS\n1 0 1\n2 0 1\n3 0 1\nEND_BOUNDARY_CONDITIONS\n"
            "PRESCRIBED_VELOCITIES\nVEL_SET=pull\nCURVE_DATA, LTYPE=1, CONST=1\n3 0.01 0\nEND_VELOCITY_SET\n"
            "VEL_SET=push\nCURVE_DATA, LTYPE=3, NUMPTS=4\n0 0\n0.25 0\n0.2500001 -0.1\n1 -0.1\n1 1.0 0\n"
            "END_VELOCITY_SET\nEND_PRESCRIBED_VELOCITIES\nEND\n");
  STATIC_DB& s = b.m.t.stat;
  s.NPERI = 40;
  s.TOLER = 1e-10;
  s.NDS = 1;
  PSTATIC(b.m.t, b.code, b.run);
  const std::string log = b.m.log.str();
  ASSERT_EQ(b.run.ISTOP, 0) << log;
  EXPECT_NE(log.find("Convergence in Istep =    1"), std::string::npos) << log;
  EXPECT_NE(log.find(" No Convergence at Istep=    2  Time= 0.5000E+00  f-rat="), std::string::npos) << log;
  EXPECT_NE(log.find(" New strategy with velocitites only, at STEP    2"), std::string::npos) << log;
  EXPECT_NE(log.find(" step   1 successfull with displacement strategy , at STEP    2"), std::string::npos) << log;
  EXPECT_NE(log.find(" step   2 successfull with displacement strategy , at STEP    2"), std::string::npos) << log;
  EXPECT_EQ(s.KMODE, 0);
  EXPECT_EQ(s.KSTEP, 5);
  EXPECT_NEAR(b.m.t.ctrl.TTIME, 1.0, 1e-12);
  EXPECT_LT(b.u1(), -0.05);
  EXPECT_NEAR(b.u2(), (2.0 * b.u1() + b.u3()) / 3.0, 1e-8);
}

TEST(PseudoStatic, ControlSetAndMissingSolicitation) {
  TwoBars b(2.0, 0.03, 25.0);
  // LVSET -3 with one velocity set selects it; LVSET 0 without load sets takes velocity
  // control.
  for (const int lvset : {-3, 0, 4, std::numeric_limits<int>::min()}) {
    TwoBars c(2.0, 0.03, 25.0);
    c.m.t.stat.LVSET = lvset;
    c.m.t.stat.SSTEP = 1;
    PSTATIC(c.m.t, c.code, c.run);
    EXPECT_EQ(c.m.t.stat.LVSET, -1) << lvset;
    EXPECT_NEAR(c.u2(), 0.01, 1e-9) << lvset;
  }
  // Neither load nor velocity sets.
  KinModel m(2, 2, 2);
  m.add_bars(1.0, 1.0, 1.0);
  prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
  m.t.ctrl.ENDTM = 1.0;
  std::string code = "NEW   ";
  DynamicRun run;
  run.FRQ = 0;
  EXPECT_EQ(stop_of([&] { PSTATIC(m.t, code, run); }), " No solicitation (LOAD OR VEL SET) are present");
}

// One bar (E = A = L = 1) under an end load by a ramp curve up to P at t = 1.
struct LoadedBar {
  RunDir dir;
  KinModel m{2, 2, 2};
  DynamicRun run;
  std::string code = "NEW   ";
  std::vector<double> damping;
  LoadedBar(double p, int nload, double young = 1.0) {
    files_in(m.t, dir);
    m.add_bars(young, 2.0, 1.0);
    prepare(m, "BOUNDARY_CONDITIONS\n1 1 1\n2 0 1\nEND_BOUNDARY_CONDITIONS\nEND\n");
    CURVE_REC ramp;
    ramp.name = "ramp";
    ramp.params = {3, 1, 0, 1, 1, 0, 0, 1, 1};
    ramp.count = static_cast<int>(ramp.params.size());
    ADD_CUR(ramp, m.t.curv.curves);
    GEN_CURPA(m.t.curv);
    CTRL_DB& c = m.t.ctrl;
    c.NLOAD = nload;
    m.t.npo.LODCUR.allocate(nload);
    m.t.npo.LODNOD.allocate(2, 2, nload);
    m.t.npo.LODEQ.allocate(c.NEQ + 1, nload + 1);
    for (int j = 1; j <= nload; ++j) {
      m.t.npo.LODCUR(j) = 1;
      m.t.npo.LODEQ(1, j) = p / nload;
      m.t.npo.LODNOD(1, 2, j) = p / nload;
      m.t.npo.LODEQ(c.NEQ + 1, j) = 1.0;  // factor of the set
    }
    damping.assign(1, 25.0);
    m.t.explit.DTYPE = 1;
    m.t.explit.DAMPEQ = damping.data();
    c.PSEUDO_STATIC = true;
    c.ENDTM = 1.0;
    STATIC_DB& s = m.t.stat;
    s.SSTEP = 2;
    s.NIDES = 20;
    s.NPERI = 100;
    s.TOLER = 1e-8;
    run.FRQ = 0;
  }
};

TEST(PseudoStatic, LoadControlReachesTheStaticElongation) {
  // P = 0.02 stretches the bar by P L / (E A).
  for (const int lvset : {0, 5}) {
    LoadedBar b(0.02, 2);
    b.m.t.stat.LVSET = lvset;
    PSTATIC(b.m.t, b.code, b.run);
    ASSERT_EQ(b.run.ISTOP, 0) << b.m.log.str();
    EXPECT_EQ(b.m.t.stat.LVSET, lvset == 0 ? 1 : 2);
    EXPECT_NEAR(b.m.t.stat.LAMBDA, 1.0, 1e-15);
    EXPECT_NEAR(b.m.t.npo.COORCU(1, 2) - 1.0, 0.02, 1e-9);
  }
}

TEST(PseudoStatic, LoadStrategyWhoseFactorStopsGrowingEndsAtTheEndTime) {
  // The load strategy resumed at t = 0.5 with a reference factor the load never reaches: each
  // accepted sub-step advances the time by a hundredth of a step and leaves the step count as
  // it is. The stage stops when the time would pass ENDTM, naming why, instead of stepping on;
  // the log's counts widen their fields as they grow.
  LoadedBar b(0.02, 1);
  STATIC_DB& s = b.m.t.stat;
  CTRL_DB& ctrl = b.m.t.ctrl;
  b.code = "RESTAR";
  s.DUHIST.allocate(ctrl.NEQ + 1, 3);
  s.KMODE = 1;
  s.KSTEP = 2;
  s.KSUBS = 990;  // sub-step and step counts that outgrow their fields on the way
  ctrl.ISTEP = 999990;
  s.LVSET = 1;
  s.IEQCTL = 1;
  s.LAMREF = 1e300;
  s.TIMREF = 0.5;
  s.LAMOLD = 0.5;
  ctrl.TTIME = 0.5;
  ctrl.DTIME = 0.005;
  PSTATIC(b.m.t, b.code, b.run);
  const std::string log = b.m.log.str();
  EXPECT_EQ(b.run.ISTOP, -2);
  EXPECT_NE(log.find(" The stage reaches its end time ENDTM = 0.1000E+01 at step      2 of      2, the load factor"),
            std::string::npos)
      << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
  EXPECT_NE(log.find("no longer growing"), std::string::npos);
  EXPECT_NEAR(ctrl.TTIME, 1.0, 1e-9);
  EXPECT_EQ(count_of(log, "successfull with load strategy"), 100);  // 0.5 to 1 by 0.005
  EXPECT_NE(log.find(" step 1000 successfull with load strategy , at STEP    2"), std::string::npos);
  EXPECT_NE(log.find(" Istep=1000000  DelT="), std::string::npos);
  EXPECT_EQ(log.find("***"), std::string::npos) << "a count written as stars";
}

TEST(PseudoStatic, ForceNormThatOverflowsOrIsNoNumber) {
  // A load whose square overflows still gives ratios that are numbers (the norm is taken with
  // the forces scaled); a load that is no number stops the run naming it. Ratios too large for
  // their nine columns are written in exponent form.
  const struct {
    const char* what;
    double load, young;
    const char* stop;  // empty: the stage ends
  } cases[] = {
      {"square beyond the largest real", 1e170, 1e200, ""},
      {"infinite", std::numeric_limits<double>::infinity(), 1.0, "PSTATIC: the out-of-balance force is not finite at iteration 1 of step 1"},
      {"no number", std::numeric_limits<double>::quiet_NaN(), 1.0, "PSTATIC: the out-of-balance force is not finite at iteration 1 of step 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    LoadedBar b(k.load, 1, k.young);
    b.m.t.stat.MITER = 400;
    const std::string stop = stop_of([&] { PSTATIC(b.m.t, b.code, b.run); });
    const std::string log = b.m.log.str();
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("FR=") == std::string::npos) continue;
      EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
      EXPECT_EQ(line.find("*****"), std::string::npos) << line;
    }
    if (*k.stop == '\0') {
      EXPECT_EQ(stop, "");
      EXPECT_NE(log.find(" FR="), std::string::npos);
    } else {
      EXPECT_EQ(stop.substr(0, std::string(k.stop).size()), k.stop) << stop;
    }
  }
}

TEST(PseudoStatic, RatiosThatStopFallingEndTheStepNamingTheRatioReached) {
  {
    SCOPED_TRACE("load within the rounding of the coordinates");
    // Far from the origin the bar's length is known to 1.5e-8 only: under a load of 1e-6 its
    // out-of-balance cannot fall below some percent of the load, and the end node comes to
    // rest on the grid of doubles. The step is accepted there, within a few stall windows of
    // 4 NPERI, not at MITER.
    LoadedBar b(1e-6, 1);
    for (int n = 1; n <= 2; ++n)
      for (FArray<double>* x : {&b.m.t.npo.COORIN, &b.m.t.npo.COORCU, &b.m.t.npo.COORPR}) (*x)(1, n) += 1e8;
    STATIC_DB& s = b.m.t.stat;
    s.SSTEP = 1;
    s.MITER = 10000000;
    PSTATIC(b.m.t, b.code, b.run);
    const std::string log = b.m.log.str();
    ASSERT_EQ(b.run.ISTOP, 0) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    const std::size_t at = log.find(" Relaxation at rest in Istep=    1:  FR=");
    ASSERT_NE(at, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    EXPECT_NE(log.find("(TOLER 0.100E-07) accepted", at), std::string::npos);
    EXPECT_LT(count_of(log, "Itera="), 20 * s.NPERI / s.NIDES);
    EXPECT_NE(log.find("Convergence in Istep =    1"), std::string::npos);
    EXPECT_NEAR(b.m.t.npo.COORCU(1, 2) - b.m.t.npo.COORCU(1, 1) - 1.0, 1e-6, 5e-8);
  }
  {
    SCOPED_TRACE("undamped");
    // Without damping the middle node swings about its place for ever: the step fails as
    // stalled, not at MITER, and the stage ends.
    TwoBars b(2.0, 0.03, 0.0);
    STATIC_DB& s = b.m.t.stat;
    s.TOLER = 1e-8;
    s.MITER = 10000000;
    PSTATIC(b.m.t, b.code, b.run);
    const std::string log = b.m.log.str();
    EXPECT_EQ(b.run.ISTOP, -2);
    const std::size_t at = log.find(" Relaxation stalled in Istep=    1:  FR=");
    ASSERT_NE(at, std::string::npos) << log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    EXPECT_NE(log.find("(TOLER 0.100E-07) after", at), std::string::npos);
    EXPECT_LT(count_of(log, "Itera="), 20 * s.NPERI / s.NIDES);
    EXPECT_NE(log.find("NO CONVERGENCE IN ITERATIVE ALGORITHM"), std::string::npos);
  }
}

TEST(PseudoStatic, ConvergencePrintFileOfOneDof) {
  TwoBars b(2.0, 0.03, 25.0);
  b.m.t.stat.SSTEP = 1;
  b.m.t.outp.KCONV = 21;  // node 2, dof 1: an equation
  PSTATIC(b.m.t, b.code, b.run);
  std::ifstream in(b.dir.dir / "disp_000002_1.prn");
  ASSERT_TRUE(in.good());
  std::string line;
  int n = 0;
  std::string last;
  while (std::getline(in, line)) {
    ++n;
    last = line;
  }
  // Every iteration (NPERI / 100 = 1) up to the converged one.
  const std::string log = b.m.log.str();
  const std::size_t p = log.find("in Iterations=");
  ASSERT_NE(p, std::string::npos);
  const int converged = std::stoi(log.substr(p + 14, 8));
  EXPECT_GT(converged, 40);
  EXPECT_EQ(n, converged);
  ASSERT_EQ(last.size(), 6u + 60u + 4u);
  EXPECT_EQ(std::stoi(last.substr(0, 6)), converged);
  EXPECT_NEAR(std::stod(last.substr(6, 20)), 0.01, 1e-9);  // the increment of the step
  EXPECT_EQ(last.substr(66), "   1");

  // Dof 2 of node 2 is fixed: no equation, no file.
  TwoBars c(2.0, 0.03, 25.0);
  c.m.t.stat.SSTEP = 1;
  c.m.t.outp.KCONV = 22;
  PSTATIC(c.m.t, c.code, c.run);
  EXPECT_FALSE(fs::exists(c.dir.dir / "disp_000002_2.prn"));
}

TEST(PseudoStatic, RestartSectionRoundTrip) {
  RunDir d;
  KinModel a(2, 2, 2);
  a.t.ctrl.NEQ = 2;
  a.t.ctrl.NLOAD = 1;
  STATIC_DB& s = a.t.stat;
  s.SSTEP = 7, s.KSTEP = 3, s.NIDES = 11, s.MITER = 99, s.NPERI = 44, s.ITTOL = 2, s.LVSET = 1;
  s.KMODE = 1, s.KSUBS = 4, s.NSS = 3, s.NDS = 2, s.IEQCTL = 2;
  a.t.outp.KCONV = 53;
  s.TOLER = 0.5, s.FRMAX = 1.5, s.LAMOLD = 2.5, s.LAMBDA = 3.5, s.LAMREF = 4.5, s.TIMREF = 5.5;
  s.KRMAX = 6.5, s.DUCTL = 7.5;
  s.DUHIST.allocate(3, 3);
  for (int i = 0; i < 9; ++i) s.DUHIST.storage()[static_cast<std::size_t>(i)] = 0.25 * i;
  const fs::path file = d.dir / "static.rec";
  {
    veldran::RecordWriter w(file);
    DUMP_STATIC(a.t, w);
  }
  KinModel b(2, 2, 2);
  b.t.ctrl.NEQ = 2;
  b.t.ctrl.NLOAD = 1;
  {
    veldran::RecordReader r(file);
    REST_STATIC(b.t, r);
  }
  const STATIC_DB& q = b.t.stat;
  EXPECT_EQ(q.SSTEP, 7);
  EXPECT_EQ(q.KSTEP, 3);
  EXPECT_EQ(q.NIDES, 11);
  EXPECT_EQ(q.MITER, 99);
  EXPECT_EQ(q.NPERI, 44);
  EXPECT_EQ(q.ITTOL, 2);
  EXPECT_EQ(q.LVSET, 1);
  EXPECT_EQ(q.KMODE, 1);
  EXPECT_EQ(q.KSUBS, 4);
  EXPECT_EQ(q.NSS, 3);
  EXPECT_EQ(q.NDS, 2);
  EXPECT_EQ(b.t.outp.KCONV, 53);
  EXPECT_EQ(q.IEQCTL, 2);
  EXPECT_EQ(q.TOLER, 0.5);
  EXPECT_EQ(q.FRMAX, 1.5);
  EXPECT_EQ(q.LAMOLD, 2.5);
  EXPECT_EQ(q.LAMBDA, 3.5);
  EXPECT_EQ(q.LAMREF, 4.5);
  EXPECT_EQ(q.TIMREF, 5.5);
  EXPECT_EQ(q.KRMAX, 6.5);
  EXPECT_EQ(q.DUCTL, 7.5);
  EXPECT_EQ(q.DUHIST.storage(), s.DUHIST.storage());

  // A control equation beyond the equations is refused.
  KinModel c(2, 2, 2);
  c.t.ctrl.NEQ = 1;
  c.t.ctrl.NLOAD = 1;
  veldran::RecordReader r(file);
  EXPECT_EQ(stop_of([&] { REST_STATIC(c.t, r); }), "REST_STATIC: damaged pseudo-static section");

  // So is a velocity set at the bottom of the int range (it has no positive counterpart).
  s.LVSET = std::numeric_limits<int>::min();
  const fs::path low = d.dir / "low.rec";
  {
    veldran::RecordWriter w(low);
    DUMP_STATIC(a.t, w);
  }
  KinModel e(2, 2, 2);
  e.t.ctrl.NEQ = 2;
  e.t.ctrl.NLOAD = 1;
  veldran::RecordReader rl(low);
  EXPECT_EQ(stop_of([&] { REST_STATIC(e.t, rl); }), "REST_STATIC: damaged pseudo-static section");
}

}  // namespace
}  // namespace tarsk::test::pseudo_static_test
