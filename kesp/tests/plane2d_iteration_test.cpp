// 2D runs end to end: a plane-stress square in uniaxial tension against its closed form, the
// convergence test (ratio at the tolerance, rising ratios, the stop at the iteration limit with
// its replay), the finishing pass, the powers of a dynamic state and the energy and damage blocks
// of a static increment, and a dynamic run against a Newmark integration of the model's mass and
// stiffness.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plane2d/convergence_v2d.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/energy_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/plane_access.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "plane_fixture.hpp"
#include "plane_point_fixture.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test::plane2d_iteration_test {

namespace {

constexpr double kE = 210000.0, kNu = 0.3, kSigma = 100.0;

// Isotropic steel of the given thickness and density, elastic.
std::string steel(const std::string& thickness, const std::string& density) {
  return "'STEEL'\n1\n2 2 0 1 1 1\n210000.0 0.3 " + thickness + " " + density +
         " 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0\n"
         "0 0 0 0 0 0\n0 0 0\n0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// An increment card: KLECT FACTO DTIME TOLER MITER, NOUTP(1) and NOUTP(4), the rest 0.
std::string card(const std::string& toler, int miter, int noutp4 = 0, const std::string& dtime = "0.0") {
  return "1 1.0 " + dtime + " " + toler + " " + std::to_string(miter) + " 0 0 0 " + std::to_string(noutp4) +
         " 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// The unit square of plane stress, thickness 0 (unit), pulled by kSigma on its edge x = 1; the
// left edge held in x, node 1 in y; one load case of the given card.
std::string square_in_tension(const std::string& increment_card) {
  PlaneModel model;
  model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n";
  model.materials = steel("0.0", "7.8e-9");
  model.load_cases = "1\nTRACCION\n1 1\n0 1 0 0 1 0 0 0 0 0\n1\n1\n2 3\n" + std::to_string(-kSigma) + " 0.0 " +
                     std::to_string(-kSigma) + " 0.0\nSIN CARGAS TERMICAS\n2 0\n1 11 0.0 0.0\n4 10 0.0 0.0\n0\n0\n" +
                     increment_card;
  return model.text();
}

// Displacements of every converged increment, as the listing call finds them.
std::vector<std::vector<double>> converged;

}  // namespace

class PlaneIteration : public PlaneDriverRun {
 protected:
  // The displacement of dof d of input node n.
  double u(int n, int d) const {
    const MATRICES& m = k_->mat;
    return m.TDISP(static_cast<int>(m.VBAS6(k_->ent.IB6_1 + 1, m.LPNTN(n))) - 2 + d, 1);
  }
  // Runs the driver on t.dts with the family's calls, the results listing and post-processor
  // results recording the converged displacements instead; returns the stop, "" for a normal end.
  std::string drive(const std::string& text) {
    converged.clear();
    return drive_listed(text, [](Kesp& k, int code) {
      if (code != 1) return;
      std::vector<double> u;
      for (int j = 1; j <= k.ent.NTOTV; ++j) u.push_back(k.mat.TDISP(j, 1));
      converged.push_back(u);
    });
  }
};

TEST_F(PlaneIteration, SquareInTensionConvergesAtTheFirstIterationToTheClosedForm) {
  // Listing code 2 at convergence: displacements and reactions.
  std::string listed = card("0.001", 10);
  listed.replace(listed.find(" 10 0 0 0 0 "), 12, " 10 0 2 0 0 ");
  ASSERT_EQ(run_model(square_in_tension(listed)), "");
  const std::vector<std::string> listing = lines("t.mec.sal");
  // The node lines under a heading: node number and values.
  auto block = [&listing](const std::string& heading, int count) {
    std::vector<std::vector<double>> rows;
    for (std::size_t i = 0; i < listing.size(); ++i) {
      if (listing[i] != heading) continue;
      for (std::size_t j = i + 2; j < i + 2 + static_cast<std::size_t>(count) && j < listing.size(); ++j) {
        std::istringstream in(listing[j]);
        std::vector<double> row;
        for (double v; in >> v;) row.push_back(v);
        rows.push_back(row);
      }
    }
    return rows;
  };
  const std::string text = read("t.mec.sal");
  EXPECT_NE(text.find("0 IITER.=  1  COD. DE CONVERG.=   0"), std::string::npos);
  const auto u = block("0     DISPLACEMENTS", 4);
  ASSERT_EQ(u.size(), 4u);
  const double ux = kSigma / kE, uy = -kNu * kSigma / kE;
  const double expected[4][2] = {{0, 0}, {ux, 0}, {ux, uy}, {0, uy}};
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(u[static_cast<std::size_t>(n)].size(), 3u);
    EXPECT_EQ(u[static_cast<std::size_t>(n)][0], n + 1);
    for (int d = 0; d < 2; ++d) EXPECT_NEAR(u[static_cast<std::size_t>(n)][static_cast<std::size_t>(d + 1)], expected[n][d], 5e-10);
  }
  // Reactions by fixity record (nodes 1 and 4): they balance the pull.
  const auto r = block("0     REACTIONS", 2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0][0], 1);
  EXPECT_EQ(r[1][0], 4);
  EXPECT_NEAR(r[0][1] + r[1][1], -kSigma, 1e-4);
  EXPECT_NEAR(r[0][2], 0.0, 1e-9);
  // The stores behind the listing, to full precision.
  for (int n : {2, 3}) EXPECT_NEAR(this->u(n, 1), ux, 1e-15) << n;
  EXPECT_NEAR(this->u(4, 2), uy, 1e-15);
  EXPECT_NEAR(k_->mat.TREACM(1, 1) + k_->mat.TREACM(2, 1), -kSigma, 1e-10);
  // A static increment: no power, no energy, and no damage of the force measure.
  for (const char* line : {" Pot. deformativa           :    0.000000E+00", " Pot. cinetica              :    0.000000E+00",
                           " Pot. disipada              :    0.000000E+00", " Energ. introducida         :    0.000000E+00",
                           "********  DANO GLOBAL -medida en fuerza-- :    0.000000E+00"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(k_->ent.DGFORC, 0.0);
}

TEST_F(PlaneIteration, IterationLimitStopsAndReplaysTheIterations) {
  struct Case {
    const char* name;
    int noutp4;
    int blocks;  // iteration blocks after the report
  };
  for (const Case& c : {Case{"every iteration replayed", 1, 3}, Case{"the last one", 0, 1}}) {
    SCOPED_TRACE(c.name);
    // A negative tolerance is never reached.
    for (const char* name : {"p.mec.sal", "p.mec.log"}) std::filesystem::remove(dir_ / name);
    write("p.dts", square_in_tension(card("-1.0", 3, c.noutp4)));
    const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> after = lines_from("p.mec.sal", "NO HAY CONVERGENCIA");
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0].rfind(" ---> NO HAY CONVERGENCIA <-- minima norma= ", 0), 0u) << after[0];
    std::vector<std::string> iterations;
    for (const std::string& line : after) {
      if (line.rfind("0 IITER.=", 0) == 0) iterations.push_back(line.substr(0, 12));
    }
    std::vector<std::string> expected;
    for (int i = 3 - c.blocks + 1; i <= 3; ++i) expected.push_back("0 IITER.=  " + std::to_string(i));
    EXPECT_EQ(iterations, expected);
    EXPECT_NE(read("p.mec.sal").find(" >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA "), std::string::npos);
    EXPECT_EQ(read("p.mec.log").find("0 IITER.=  1") != std::string::npos, c.noutp4 == 1);
  }
}

TEST_F(PlaneIteration, ConvergenceCodesOfTheRatio) {
  // One element of the square, no restraint: the ratio is 100 R / F with F = 100 on dof 3 and
  // R its out-of-balance force.
  struct Step {
    int iiter;
    double toler, residual;
    int nchek;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"a ratio equal to the tolerance converges", {{1, 0.5, 0.5, 0}}},
      {"rising ratios diverge from the second iteration", {{1, 1.0, 2.0, 1}, {2, 1.0, 3.0, 999}}},
      {"a rise below the tolerance still diverges", {{1, 0.1, 0.25, 1}, {2, 1.0, 0.5, 999}}},
      {"falling ratios go on", {{1, 1.0, 3.0, 1}, {2, 1.0, 2.0, 1}, {3, 1.0, 0.5, 0}}},
      {"the first iteration never diverges", {{1, 1.0, 2.0, 1}, {1, 1.0, 3.0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n";
    Kesp& k = plane_loaded(model);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    k.units.open(8, dir_ / "t.mec.log", veldran::FileForm::text, veldran::OpenMode::append);
    bind_plane_access_v2d(k);
    m.IFFIX.fill(0);
    e.MITER = 10;
    e.NTYPE = 3;
    e.IPROB = e.ICOUP = 1;
    e.PVALU = 0.0;  // left by an earlier increment
    e.VALRA = 1e30;
    for (const Step& s : c.steps) {
      e.IITER = s.iiter;
      e.TOLER = s.toler;
      base5o_v2d_(k, 1);
      for (int i = 1; i <= 8; ++i) m.TLOAD(i) = m.ELOAD(i, 1) = 0.0;
      m.TLOAD(3) = 100.0;
      m.ELOAD(3, 1) = 100.0 - s.residual;
      base5i_v2d_(k, 1);
      conver_v2d_(k);
      EXPECT_EQ(e.RATIO, s.residual);
      EXPECT_EQ(e.NCHEK, s.nchek) << s.iiter;
      // The element is left with its out-of-balance force.
      base5o_v2d_(k, 1);
      EXPECT_EQ(m.ELOAD(3, 1), s.residual);
    }
  }
}

TEST_F(PlaneIteration, DynamicRunIsTheNewmarkSchemeOfItsMassAndStiffness) {
  // Plane strain, density 1000, lumped mass; node 1 and 4 held, node 2 in y: three free dofs
  // under a step load on node 3. Ten steps of 0.02, beta 0.25, gamma 0.5.
  const double dt = 0.02, beta = 0.25, gamma = 0.5;
  write("t.din", "0 0.02 1 10 0 0 0 0.25 0.5 0 0 0 0 0 0\n1.0 0.0 0.0\n");
  PlaneModel model;
  model.sizes = "4 1 1 1 1 1 10 0 5 0 0 0";  // NINCM 10
  model.materials = steel("0.0", "1000.0");
  model.load_cases = "1\nGOLPE\n1 1\n0 1 1 0 0 1 1 0 0 0\n3\n300.0 -200.0\n4\n0.0 0.0\nSIN CARGAS TERMICAS\n3 0\n"
                     "1 11 0.0 0.0\n2 01 0.0 0.0\n4 11 0.0 0.0\n0\n0\n" +
                     card("1e-6", 10, 0, "0.02");
  ASSERT_EQ(drive(model.text()), "");
  ASSERT_EQ(converged.size(), 10u);
  Kesp& k = *k_;
  // The model's stiffness and lumped mass at the free dofs.
  const MATRICES& m = k.mat;
  auto dof = [&](int n, int d) { return static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(n))) - 2 + d; };
  const int free_dofs[3] = {dof(2, 1), dof(3, 1), dof(3, 2)};
  const int slots[3] = {3, 5, 6};  // their element dofs (nodes 2 and 3 are slots 2 and 3)
  rigi_v2d_(k, 1, 2);
  masmat_v2d_(k, 1);
  double kk[3][3], mm[3];
  for (int i = 0; i < 3; ++i) {
    mm[i] = m.EMASA(slots[i], slots[i]);
    for (int j = 0; j < 3; ++j) kk[i][j] = m.ESTIF(slots[i], slots[j]);
  }
  // Newmark: (K + M / (beta dt^2)) u1 = F + M (u0 / (beta dt^2) + v0 / (beta dt) + (1 / (2 beta) - 1) a0).
  const double f[3] = {0.0, 300.0, -200.0};
  double u[3] = {}, v[3] = {}, a[3] = {};
  for (int step = 0; step < 10; ++step) {
    double lhs[3][4];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) lhs[i][j] = kk[i][j] + (i == j ? mm[i] / (beta * dt * dt) : 0.0);
      lhs[i][3] = f[i] + mm[i] * (u[i] / (beta * dt * dt) + v[i] / (beta * dt) + (1 / (2 * beta) - 1) * a[i]);
    }
    for (int p = 0; p < 3; ++p) {
      for (int r = p + 1; r < 3; ++r) {
        const double q = lhs[r][p] / lhs[p][p];
        for (int c = p; c < 4; ++c) lhs[r][c] -= q * lhs[p][c];
      }
    }
    double next[3];
    for (int i = 2; i >= 0; --i) {
      double s = lhs[i][3];
      for (int j = i + 1; j < 3; ++j) s -= lhs[i][j] * next[j];
      next[i] = s / lhs[i][i];
    }
    for (int i = 0; i < 3; ++i) {
      const double an = (next[i] - u[i]) / (beta * dt * dt) - v[i] / (beta * dt) - (1 / (2 * beta) - 1) * a[i];
      v[i] += dt * ((1 - gamma) * a[i] + gamma * an);
      a[i] = an;
      u[i] = next[i];
      const double got = converged[static_cast<std::size_t>(step)][static_cast<std::size_t>(free_dofs[i] - 1)];
      EXPECT_NEAR(got, u[i], 1e-10 * std::abs(u[i]) + 1e-16) << "step " << step + 1 << " dof " << i;
    }
  }
  // The kinetic power of the last state is listed.
  EXPECT_NE(k.ent.PCINE, 0.0);
}

TEST_F(PlaneIteration, FinishingPassAcceptsEveryWorkingRecord) {
  PlaneModel model;
  model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n";
  Kesp& k = plane_loaded(model);
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Every point of the element (2 x 2), the point's slot and its component's.
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      for (int s = 1; s <= 2; ++s) {
        HeldRecord(m.BAS1_V2D, m.POS_12(1, i, j, 1, s, 2))[46] = 100 * i + 10 * j + s;
        HeldRecord(m.BAS2_V2D, m.POS_12(1, i, j, 1, s, 2))[32] = -(100 * i + 10 * j + s);
      }
    }
  }
  e.DISIP = 1.0;
  e.DISID = 0.5;
  e.DAMAG = 3.0;
  e.TTVOL = 2.0;
  finish_v2d_(k);
  for (int i = 1; i <= 2; ++i) {
    for (int j = 1; j <= 2; ++j) {
      for (int s = 1; s <= 2; ++s) {
        EXPECT_EQ(HeldRecord(m.BAS1_V2D, m.POS_12(1, i, j, 1, s, 1))[46], 100 * i + 10 * j + s);
        EXPECT_EQ(HeldRecord(m.BAS2_V2D, m.POS_12(1, i, j, 1, s, 1))[32], -(100 * i + 10 * j + s));
      }
    }
  }
  // The grid slots the element has not share rows that keep their start values.
  for (int s = 1; s <= 2; ++s) {
    EXPECT_EQ(HeldRecord(m.BAS1_V2D, m.POS_12(1, 3, 4, 1, s, 1))[46], 0.0);
    EXPECT_EQ(HeldRecord(m.BAS2_V2D, m.POS_12(1, 4, 1, 1, s, 2))[8], 1.0);
  }
  EXPECT_EQ(e.DISIP, 1.5);
  EXPECT_EQ(e.DAMAGM, 1.5);
}

TEST_F(PlaneIteration, PowersOfADynamicStateTakeEachElementsOwnMatrices) {
  struct Case {
    const char* name;
    std::string codes;  // of the one material
    bool dissipates;
  };
  for (const Case& c : {Case{"elastic", "2 2 0 1 1 1", true}, Case{"viscous law", "2 2 7 1 1 1", false}}) {
    SCOPED_TRACE(c.name);
    PlaneModel model;
    model.sizes = "6 2 1 1 1 1 1 0 5 0 0 0";
    model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 5 6\n2 1 0 1.0 4 1 4 2 1  2 3 4 5\n";
    model.coordinates = "1 0 0\n2 1 0\n3 2.5 0\n4 2.5 1\n5 1 1\n6 0 1\n";
    model.materials = steel("0.0", "1000.0");
    model.materials.replace(model.materials.find("2 2 0 1 1 1"), 11, c.codes);
    Kesp& k = plane_loaded(model);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    calcin_v2d_(k);
    bind_plane_access_v2d(k);
    m.ACTIV.fill(1);
    e.IDINA = e.IINTE = 1;
    e.DTIME = 0.1;
    e.VNEWB = 0.25;
    e.VNEWG = 0.5;
    e.RAYLA = 0.3;
    e.RAYLB = 0.002;
    e.PINTR = 2.0;  // the previous increment's
    e.PDISI = 0.0;
    e.EINTR_ = e.EDISI = 0.0;
    for (int g = 1; g <= e.NTOTV; ++g) {
      m.TDISP(g, 2) = 0.1 * g - 0.5;
      m.TDISP(g, 3) = 0.2 + 0.03 * g;
    }
    double pintr = 0.0, pdefo = 0.0, pcine = 0.0, pdisi = 0.0;
    for (int el = 1; el <= 2; ++el) {
      base5o_v2d_(k, el);
      for (int i = 1; i <= 8; ++i) {
        m.TLOAD(i) = i;
        m.ELOAD(i, 2) = 0.5 * i * el;
      }
      base5i_v2d_(k, el);
      // The element's own mass and damping (material and Rayleigh terms), formed alone.
      rigi_v2d_(k, el, 2);
      std::vector<int> g;
      for_each_element_dof(k, [&g](int, int eq) { g.push_back(eq); });
      for (std::size_t i = 0; i < 8; ++i) {
        pintr += (i + 1) * m.TDISP(g[i], 2);
        pdefo += 0.5 * (i + 1) * el * m.TDISP(g[i], 2);
        for (std::size_t j = 0; j < 8; ++j) {
          const int r = static_cast<int>(i) + 1, s = static_cast<int>(j) + 1;
          pcine += m.EMASA(r, s) * m.TDISP(g[i], 3) * m.TDISP(g[j], 2);
          pdisi += m.EDAMP(r, s) * m.TDISP(g[i], 2) * m.TDISP(g[j], 2);
        }
      }
    }
    menerg_v2d_(k);
    EXPECT_NEAR(e.PINTR, pintr, 1e-12 * std::abs(pintr));
    EXPECT_NEAR(e.PDEFO, pdefo, 1e-12 * std::abs(pdefo));
    EXPECT_NEAR(e.PCINE, pcine, 1e-12 * std::abs(pcine));
    EXPECT_NEAR(e.PDISI, c.dissipates ? pdisi : 0.0, 1e-12 * std::abs(pdisi));
    EXPECT_NEAR(e.EINTR_, 0.5 * (2.0 + pintr) * 0.1, 1e-12 * std::abs(pintr));
    EXPECT_NEAR(e.EDISI, 0.5 * e.PDISI * 0.1, 1e-15 + 1e-12 * std::abs(pdisi));
    k.units.at(2).out().flush();
    EXPECT_NE(read("t.mec.sal").find(" Pot. cinetica              :"), std::string::npos);
  }
}

}  // namespace kesp::test::plane2d_iteration_test
