// Whole runs of 3D solids whose composite is serial-parallel: a composite of one material twice
// is that material, layers add by their fractions, and a plastic matrix with an elastic fibre
// pulled along the fibre carries the mixture of the two uniaxial responses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis_fixture.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "kesp_fixture.hpp"
#include "serial_parallel_fixture.hpp"

namespace kesp::test::serial_parallel_run_test {

namespace {

// The rows (x, y) of a curve file.
std::vector<std::pair<double, double>> curve_rows(const std::string& text) {
  std::vector<std::pair<double, double>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    double x = 0.0, y = 0.0;
    if (l >> x >> y) rows.emplace_back(x, y);
  }
  return rows;
}

// A unit cube on its three symmetry planes, its x = 1 face moved along x by dx.
std::vector<std::string> pulled_along_x(double dx) {
  char d[40];
  std::snprintf(d, sizeof d, "%.17g", dx);
  const std::string s = d;
  return {"1 111 0 0 0", "2 111 " + s + " 0 0", "3 101 0 0 0", "4 101 " + s + " 0 0",
          "5 110 0 0 0", "6 110 " + s + " 0 0", "7 100 0 0 0", "8 100 " + s + " 0 0"};
}

}  // namespace

class SerialParallelRun : public KespRun {
 protected:
  // Global dof d of input node n.
  int dof(int node, int d) const {
    const int p = std::abs(k_->mat.LPNTN(node));
    return static_cast<int>(k_->mat.VBAS6(k_->ent.IB6_1 + 1, p)) - static_cast<int>(k_->mat.VBAS6(1, p)) + d;
  }
  // Every displacement of the block's nodes, and the saved stresses of every point.
  void results(const Block& b, std::vector<double>& u, std::vector<double>& s) const {
    u.clear();
    s.clear();
    for (int n = 1; n <= b.nodes(); ++n) {
      for (int d = 1; d <= 3; ++d) u.push_back(k_->mat.TDISP(dof(n, d), 1));
    }
    for (int el = 1; el <= b.elements(); ++el) {
      for (int i = 1; i <= 2; ++i) {
        for (int j = 1; j <= 2; ++j) {
          for (int l = 1; l <= 2; ++l) {
            const std::vector<double> r = k_->mat.BAS1_V3D.full(k_->mat.POS_12(el, i, j, l, 1, 1));
            s.insert(s.end(), r.begin(), r.begin() + 6);
          }
        }
      }
    }
  }
};

TEST_F(SerialParallelRun, OneMaterialTwiceIsThatMaterial) {
  // A distorted block clamped at its foot, pulled and twisted at its top: the composite of two
  // copies of one isotropic material, fibres turned every way, half and half, gives the plain
  // material's displacements and stresses.
  const Block b = distorted_unit_cube();
  std::string loads;
  for (int j = 0; j <= 2; ++j) {
    for (int i = 0; i <= 2; ++i) {
      char line[120];
      std::snprintf(line, sizeof line, "%d\n%.17g %.17g %.17g\n", b.node(i, j, 2), 10.0 * (1 - j), 10.0 * (i - 1),
                    20.0 + 5.0 * i);
      loads += line;
    }
  }
  std::vector<std::string> foot;
  for (int i = 0; i <= 2; ++i) {
    for (int j = 0; j <= 2; ++j) foot.push_back(std::to_string(b.node(i, j, 0)) + " 111 0 0 0");
  }
  auto run_with = [&](const std::string& composites, const std::string& materials, int nmats) {
    Model m = b.model("1 0 1 1 0", 2);
    m.sizes.replace(m.sizes.find(" 1 1 1 1 "), 9, " 1 1 " + std::to_string(nmats) + " 1 ");
    m.composites = composites;
    m.materials = materials;
    m.load_cases = "1\n" + load_case(1, loads, foot, increment_card(1, 1.0, 10, 2, 1e-9));
    return run_model(m.text());
  };
  ASSERT_EQ(run_with("1 CL 1\n1 1.0\n", composite_material(1, "2 2 0 1 1 1", 70000.0, 0.3), 1), "");
  std::vector<double> u0, s0, u1, s1;
  results(b, u0, s0);
  ASSERT_EQ(run_with("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                     composite_material(1, "2 2 0 1 1 1", 70000.0, 0.3) +
                         composite_material(2, "2 2 0 1 1 1", 70000.0, 0.3, 250.0, "30.0 40.0 50.0"),
                     2),
            "");
  results(b, u1, s1);
  double umax = 0.0, smax = 0.0;
  for (double v : u0) umax = std::fmax(umax, std::fabs(v));
  for (double v : s0) smax = std::fmax(smax, std::fabs(v));
  ASSERT_GT(umax, 1e-5);
  ASSERT_EQ(u1.size(), u0.size());
  ASSERT_EQ(s1.size(), s0.size());
  for (std::size_t i = 0; i < u0.size(); ++i) EXPECT_NEAR(u1[i], u0[i], 1e-10 * umax) << "dof " << i;
  for (std::size_t i = 0; i < s0.size(); ++i) EXPECT_NEAR(s1[i], s0[i], 1e-10 * smax) << "stress " << i;
}

TEST_F(SerialParallelRun, LayersAddByTheirFractions) {
  // Three composites of one soft matrix and a stiff fibre: fibres along x, fibres along y, and
  // the two as layers of 0.3 and 0.7. The set-up matrix of the third is 0.3 and 0.7 of the first
  // two's, each the serial-parallel composition of its layer.
  Block b;
  b.nx = 3;
  Model m = b.model();
  m.sizes = "16 3 3 2 3 1 1 0 5 0 0 0 0";
  m.elements = "1 1 1 10.0 6 1 8 2 1  1 2 6 5 9 10 14 13\n"
               "2 2 1 10.0 6 1 8 2 1  2 3 7 6 10 11 15 14\n"
               "3 3 1 10.0 6 1 8 2 1  3 4 8 7 11 12 16 15\n";
  m.composites = "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0\n2 SP 1\n1.0 1 0.4 3 0.6 0 0 0\n"
                 "3 SP 2\n0.3 1 0.4 2 0.6 0 0 0\n0.7 1 0.4 3 0.6 0 0 0\n";
  m.materials = composite_material(1, "2 2 0 1 1 1", 3000.0, 0.35) + composite_material(2, "2 2 0 1 1 1", 230000.0, 0.2) +
                composite_material(3, "2 2 0 1 1 1", 230000.0, 0.2, 250.0, "90.0 0 0");
  ASSERT_EQ(run_model(m.text()), "");
  Kesp& k = *k_;
  calcin_v3d_(k);
  auto setup = [&k](int composite) {
    const double* rec = k.mat.BAS4_V3D.record(k.mat.POS_4(composite, 1));
    std::vector<double> c(36);
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) c[static_cast<std::size_t>(i + j * 6)] = rec[k.ent.IB4[4] + 6 * i + j];
    }
    return c;
  };
  const std::vector<double> along = setup(1), across = setup(2), layered = setup(3);
  // Along x the stiff fibres carry in parallel, along y the soft matrix in series; across is
  // along turned a quarter about z.
  EXPECT_GT(along[0], 10.0 * along[7]);
  std::vector<double> turned = along;
  const double quarter[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  rotm_sp_(turned.data(), quarter, 6, 2);
  for (int i = 0; i < 36; ++i) {
    EXPECT_NEAR(across[static_cast<std::size_t>(i)], turned[static_cast<std::size_t>(i)], 1e-10 * along[0]) << i;
    EXPECT_NEAR(layered[static_cast<std::size_t>(i)], 0.3 * along[static_cast<std::size_t>(i)] + 0.7 * across[static_cast<std::size_t>(i)],
                1e-12 * along[0])
        << i;
  }
}

TEST_F(SerialParallelRun, PlasticMatrixPulledAlongTheFibre) {
  // One layer, 0.4 of a Mises matrix (E 200000, yield 250, hardening slope 2000 against the
  // plastic strain) and 0.6 of an elastic fibre (E 400000), no Poisson effect: the cube pulled
  // along the fibre to 0.005 in ten increments carries 0.6 E_f e + 0.4 s_m(e), s_m the matrix's
  // uniaxial curve; matrix and fibre carry equal stresses across the fibre.
  constexpr double kEm = 200000.0, kEf = 400000.0, kYield = 250.0, kSlope = 2000.0, kPm = 0.4, kPf = 0.6;
  for (const int nalgo : {2, 3}) {
    SCOPED_TRACE(nalgo);
    Model m = Block().model("1 0 1 1 0", 12);
    m.sizes = "8 1 1 1 2 1 12 0 5 0 0 0 0";
    m.composites = "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0\n";
    m.materials = composite_material(1, "2 2 1 2 3 1", kEm, 0.0, kYield, "0 0 0", kSlope) +
                  composite_material(2, "2 2 0 1 1 1", kEf, 0.0);
    m.curves = "CURV,    1\nAXIAL\nX-STRAI\n1 1 1 0 0\nY-STRES\n1 1 1 0 0\n";
    m.load_cases = "1\n" + load_case(10, "", pulled_along_x(0.005), increment_card(10, 0.1, 60, nalgo, 1e-7));
    std::filesystem::remove(dir_ / "t.AA");
    ASSERT_EQ(run_model(m.text()), "");
    const auto axial = curve_rows(read("t.AA"));
    ASSERT_EQ(axial.size(), 11u);
    const double hp = kEm * kSlope / (kEm + kSlope);
    for (int i = 1; i <= 10; ++i) {
      SCOPED_TRACE(i);
      const double strain = 0.0005 * i;
      const double matrix = strain < kYield / kEm ? kEm * strain : kYield + hp * (strain - kYield / kEm);
      const double stress = kPf * kEf * strain + kPm * matrix;
      EXPECT_NEAR(axial[static_cast<std::size_t>(i)].first, strain, 1e-6 * strain);
      EXPECT_NEAR(axial[static_cast<std::size_t>(i)].second, stress, 1e-6 * stress);
    }
    // The saved states of matrix and fibre at every point (fibre axes are the global ones).
    const Kesp& k = *k_;
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        for (int l = 1; l <= 2; ++l) {
          const std::vector<double> mat = k.mat.BAS1_V3D.full(k.mat.POS_12(1, i, j, l, k.mat.LOCMA(1, 1, 1) + 1, 1));
          const std::vector<double> fib = k.mat.BAS1_V3D.full(k.mat.POS_12(1, i, j, l, k.mat.LOCMA(1, 1, 2) + 1, 1));
          // Serial stresses agree within 1e-4 of the smaller serial stress, or of the round-off
          // of the whole stress when they vanish beside it.
          double mnorm = 0.0, fnorm = 0.0, dnorm = 0.0;
          for (int c = 1; c < 6; ++c) {
            mnorm += mat[static_cast<std::size_t>(c)] * mat[static_cast<std::size_t>(c)];
            fnorm += fib[static_cast<std::size_t>(c)] * fib[static_cast<std::size_t>(c)];
            const double d = mat[static_cast<std::size_t>(c)] - fib[static_cast<std::size_t>(c)];
            dnorm += d * d;
          }
          const double whole = std::fmax(std::hypot(mat[0], std::sqrt(mnorm)), std::hypot(fib[0], std::sqrt(fnorm)));
          const double reference = std::fmax(std::fmax(std::fmin(std::sqrt(mnorm), std::sqrt(fnorm)), 1e-8 * whole),
                                             1.000000013351432e-10);
          EXPECT_LT(std::sqrt(dnorm), 1e-11 * whole);
          EXPECT_LE(std::sqrt(dnorm), 1e-4 * reference);
          // Along the fibre both take the cube's strain.
          EXPECT_NEAR(mat[6], 0.005, 1e-9);
          EXPECT_NEAR(fib[6], 0.005, 1e-9);
          EXPECT_NEAR(fib[0], kEf * 0.005, 1e-6 * kEf * 0.005);
        }
      }
    }
  }
}

}  // namespace kesp::test::serial_parallel_run_test
