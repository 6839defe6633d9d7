// Whole runs and points of 2D solids whose composite is serial-parallel: one elastic layer
// pulled along and across its fibres carries the parallel and the serial mean of its
// components, in plane strain and in plane stress; the point's stress and tangent follow the
// composed elastic matrix; a serial iteration that does not converge stops the run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite/classic_mixing_v2d.hpp"
#include "composite/serial_parallel_mixing_v2d.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "composite/tangent_engine.hpp"
#include "serial_parallel_layer_v2d_fixture.hpp"

namespace kesp::test::serial_parallel_run_v2d_test {

namespace {

constexpr double kEm = 1000.0, kEf = 20000.0;

// An increment card of factor 1 (KLECT FACTO DTIME TOLER MITER ... NALGO 2).
const std::string kCard = "1 1.0 0.0 0.0001 30 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";

// The load case of the unit square pulled along x by du at nodes 2 and 3 in each of n
// increments, node 1 held, node 4 held along x.
std::string pulled_along_x(double du, int n) {
  std::string cards;
  for (int i = 0; i < n; ++i) cards += kCard;
  const std::string u = std::to_string(du);
  return "1\nTIRON\n1 1\n0 " + std::to_string(n) + " 0 0 0 0 0 0 0 0\nSIN CARGAS TERMICAS\n4 0\n1 11 0.0 0.0\n2 10 " + u +
         " 0.0\n3 10 " + u + " 0.0\n4 10 0.0 0.0\n0\n0\n" + cards;
}

// The run totals the laws add to and the fatigue state they leave in the run context.
std::vector<double> run_totals(const ENTEROS& e) {
  return {e.DAMAG, e.DISID, e.TTVOL, e.FREDUC, e.SMIN, e.SMAX, e.SI_1, e.SI_2, e.BCOFAT, e.RFATI, e.SAPL_MAX,
          static_cast<double>(e.IFATIG)};
}

}  // namespace

class SerialParallelRunV2d : public PlaneCompositePoint {
 protected:
  // The converged stress of every point of element 1.
  std::vector<std::vector<double>> stresses() const {
    std::vector<std::vector<double>> s;
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 2; ++j) {
        const std::vector<double> r = k_->mat.BAS1_V2D.full(k_->mat.POS_12(1, i, j, 1, 1, 1));
        s.emplace_back(r.begin(), r.begin() + 4);
      }
    }
    return s;
  }
};

TEST_F(SerialParallelRunV2d, OneElasticLayerPulledAlongAndAcrossItsFibres) {
  // No Poisson contraction: the square stretched by eps along x carries (km Em + kf Ef) eps
  // with its fibres along x and Em Ef / (kf Em + km Ef) eps with its fibres along y, nothing
  // else, in plane strain and in plane stress. With one Poisson ratio nu for both, pulled along
  // its fibres in plane stress, matrix and fibre take the same strains and the layer carries
  // the mixture of the moduli. In plane strain the out-of-plane direction is
  // serial: equal stresses szz, strains adding up to zero, each component free across in y (the
  // values solve that 4 x 4 system of the two components' strains, worked out apart).
  const double km = 0.4, kf = 0.6, eps = 1e-3, nu = 0.3;
  struct Case {
    const char* name;
    int type;
    double nu, fibre_angle, sxx, szz;
  };
  const double along = (km * kEm + kf * kEf) * eps, across = kEm * kEf / (kf * kEm + km * kEf) * eps;
  const Case cases[] = {
      {"plane strain, along", 4, 0.0, 0.0, along, 0.0},
      {"plane strain, across", 4, 0.0, 90.0, across, 0.0},
      {"plane stress, along", 3, 0.0, 0.0, along, 0.0},
      {"plane stress, across", 3, 0.0, 90.0, across, 0.0},
      {"plane strain, along, one Poisson ratio", 4, nu, 0.0, 12.630002555583953, 0.7666751852798384},
      {"plane stress, along, one Poisson ratio", 3, nu, 0.0, along, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = square("1 SP 1\n1.0 1 0.4 2 0.6 0 0 0 0 0\n",
                                     sp2d_material(1, kEm, c.nu) + sp2d_material(2, kEf, c.nu, c.fibre_angle), 2, 1,
                                     c.type, pulled_along_x(eps / 2.0, 2));
    ASSERT_EQ(run_model(text), "") << read("t.mec.sal");
    for (const std::vector<double>& s : stresses()) {
      EXPECT_NEAR(s[0], c.sxx, 1e-9 * along);
      EXPECT_NEAR(s[1], 0.0, 1e-9 * along);
      EXPECT_NEAR(s[2], 0.0, 1e-9 * along);
      EXPECT_NEAR(s[3], c.szz, 1e-9 * along);
    }
  }
}

// The arguments of the mixing at point (1, 2) of element 1 with the strain strat.
class SerialParallelPointV2d : public PlaneCompositePoint {
 protected:
  double strains[4] = {}, dstra[4] = {}, rates[4] = {}, drate[4] = {}, stress[4] = {}, plast[4] = {};
  double fgrad[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, aux1i[16] = {};
  double scal1 = -1.0, scal2 = -1.0;

  PlaneMixingPoint args(const std::vector<double>& strain) {
    for (int i = 0; i < 4; ++i) strains[i] = dstra[i] = strain[static_cast<std::size_t>(i)];
    PlaneMixingPoint p;
    p.ielem = 1;
    p.stress = stress;
    p.plast = plast;
    p.strains = strains;
    p.dstra = dstra;
    p.scal2 = &scal2;
    p.scal1 = &scal1;
    p.aux1i = aux1i;
    p.dvolu = 0.25;
    p.rates = rates;
    p.drate = drate;
    p.fgrad = fgrad;
    p.igaux = kG1;
    p.igauy = kG2;
    return p;
  }
  // One layer, half a matrix that softens (scalar damage: f 1, n 1, exponential, G 0.5) and
  // half a very soft fibre across x, in plane strain, with the tangents of NALGO nalgo.
  Kesp& softening_layer(int nalgo) {
    return point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0 0 0\n",
                 sp2d_material(1, kEm, 0.0, 0.0, "2 2 4 1 1 1", 0.0, "1.0 1.0 0 0 0 0.5") +
                     sp2d_material(2, 10.0, 0.0, 90.0),
                 2, 1, 4, nalgo);
  }
};

TEST_F(SerialParallelPointV2d, ElasticLayersFollowTheComposedMatrix) {
  // Elastic matrix and fibre of different Poisson ratios, fibres turned by 30 degrees, in one
  // layer or two crossed ones: the point's stress is the composed elastic matrix times its
  // strain, its record holds that matrix as tangent and stays elastic, and the components'
  // serial stresses agree.
  struct Case {
    const char* name;
    std::string composites;
    int layers;
  };
  const std::string materials = sp2d_material(1, kEm, 0.3) + sp2d_material(2, kEf, 0.2, 30.0) +
                                sp2d_material(3, kEf, 0.2, -60.0);
  const std::vector<Case> cases = {
      {"one layer", "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0 0 0\n", 1},
      {"two crossed layers", "1 SP 2\n0.3 1 0.4 2 0.6 0 0 0 0 0\n0.7 1 0.5 3 0.5 0 0 0 0 0\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point(c.composites, materials, 3, c.layers);
    const std::vector<double> strain = {1e-3, -4e-4, 6e-4, 2e-4};
    PlaneMixingPoint p = args(strain);
    const int passes = sp_mnger_v2d_(k, p);
    EXPECT_LE(passes, 2);
    const std::vector<double> d = record_block(1);
    double smax = 0.0;
    for (int i = 0; i < 4; ++i) {
      double want = 0.0;
      for (int j = 0; j < 4; ++j) want += d[static_cast<std::size_t>(i + 4 * j)] * strain[static_cast<std::size_t>(j)];
      EXPECT_NEAR(stress[i], want, 1e-9 * kEf * 1e-3) << i;
      smax = std::fmax(smax, std::fabs(want));
    }
    EXPECT_GT(smax, 1.0);
    const HeldRecord own = layer_record(1);
    EXPECT_EQ(own[8], 1.0);
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(own[17 + 4 * i + j], d[static_cast<std::size_t>(i + 4 * j)], 1e-9) << i << j;
    }
    EXPECT_EQ(k.ent.KLAY, c.layers + 1);
    EXPECT_EQ(k.ent.IUCOM, 2);
  }
}

TEST_F(SerialParallelPointV2d, SerialIterationThatDoesNotConvergeStops) {
  // A matrix that softens (scalar damage) beside a very soft fibre, pulled far across the
  // fibres, with the elastic tangents of NALGO 1: each pass closes a hundredth of the gap.
  Kesp& k = softening_layer(1);
  PlaneMixingPoint p = args({0.2, 0.0, 0.0, 0.0});
  EXPECT_EQ(stop_of([&] { sp_mnger_v2d_(k, p); }), "NO CONVERGENCE REACHED IN SP RoM");
  // The residual and its tolerance on the console, before the stop's own line.
  const std::string console = console_.str();
  const std::size_t error = console.find("\n Error:  0.");
  ASSERT_NE(error, std::string::npos) << console;
  EXPECT_LT(error, console.find("Toler:  5."));
  EXPECT_LT(console.find("Toler:"), console.find(" ERROR : NO CONVERGENCE REACHED IN SP RoM"));
  // The report names the element and the layer.
  const std::string listing = read("t.mec.sal");
  const std::size_t at = listing.find(" -->      NO CONVERGENCE REACHED IN SP RoM");
  ASSERT_NE(at, std::string::npos) << listing;
  EXPECT_NE(listing.find("0.1000E+01     0.1000E+01", at), std::string::npos) << listing.substr(at);
}

TEST_F(SerialParallelPointV2d, NumericalTangentsBringASofteningMatrixToAgreement) {
  // The same layer with NALGO 2: once the matrix is damaged the iteration takes its numerical
  // tangent, and the serial stresses of matrix and fibre agree; the point is inelastic.
  Kesp& k = softening_layer(2);
  PlaneMixingPoint p = args({0.2, 0.0, 0.0, 0.0});
  const int passes = sp_mnger_v2d_(k, p);
  EXPECT_LT(passes, 50);
  const double matrix = point_record(slot_of(1))[0], fibre = point_record(slot_of(2))[0];
  EXPECT_NEAR(matrix, fibre, 1e-4 * std::fabs(fibre));
  EXPECT_NEAR(stress[0], matrix, 1e-12);  // across the fibres the matrix carries the layer stress
  // The fibre takes the strain the matrix leaves: the mean of the two is the point's.
  const double em = point_record(slot_of(1))[4], ef = point_record(slot_of(2))[4];
  EXPECT_NEAR(0.5 * em + 0.5 * ef, 0.2, 1e-12);
  EXPECT_NEAR(fibre, 10.0 * ef, 1e-9);
  EXPECT_GT(em, 0.01);  // the matrix has softened far beyond its peak strain 1e-3
  EXPECT_EQ(layer_record(1)[8], 0.0);
  EXPECT_NEAR(scal1, 0.5 * point_record(slot_of(1))[k.ent.IB1[4] - 1], 1e-15);
}

TEST_F(SerialParallelRunV2d, RunWhoseSerialIterationFailsEndsWithStatusOne) {
  std::string text = square("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0 0 0\n",
                            sp2d_material(1, kEm, 0.0, 0.0, "2 2 4 1 1 1", 0.0, "1.0 1.0 0 0 0 0.5") +
                                sp2d_material(2, 10.0, 0.0, 90.0),
                            2, 1, 4, pulled_along_x(0.2, 1));
  // NALGO 1: elastic tangents.
  text.replace(text.find(" 0 0 0 0 2 0 0.0 "), 17, " 0 0 0 0 1 0 0.0 ");
  write("p.dts", text);
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find(" Error:"), std::string::npos) << r.console;
  EXPECT_NE(read("p.mec.sal").find("NO CONVERGENCE REACHED IN SP RoM"), std::string::npos);
}

TEST_F(SerialParallelRunV2d, FibresCompressedPastTheirCriticalLoadBuckle) {
  // Straight fibres of radius 0.004 on a matrix of modulus Em buckle at the strain
  // -sqrt(Em / (pi Ef)) along them (about -0.126): pressed to -0.15 in three increments, the
  // run says so in fort.72 and the layer carries less than the unbuckled mixture.
  const double eps = -0.15;
  const std::string text = square("1 SP 1\n1.0 1 0.4 2 0.6 0.004 0 0 0 0\n",
                                   sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0), 2, 1, 4,
                                   pulled_along_x(eps / 3.0, 3));
  ASSERT_EQ(run_model(text), "") << read("t.mec.sal");
  const std::string events = read("fort.72");
  EXPECT_NE(events.find("  Straight fibres have buckled"), std::string::npos) << events;
  EXPECT_NE(events.find("    IINCS:   3  IITER:"), std::string::npos) << events;
  EXPECT_EQ(events.find("IINCS:   2"), std::string::npos) << events;
  for (const std::vector<double>& s : stresses()) {
    EXPECT_LT(s[0], 0.0);
    EXPECT_GT(s[0], (0.4 * kEm + 0.6 * kEf) * eps);
  }
}

TEST_F(SerialParallelRunV2d, ResumedRunGoesOnWithTheBucklingDataOfItsLayers) {
  // Straight fibres pressed past their critical load in the first of three increments buckle
  // and set their layer's misalignment weight. A run stopped after that increment and resumed
  // ("START2") ends with the buckling data, the point and layer records of the uninterrupted
  // run.
  auto text = [&](const char* title, int nincm) {
    std::string t = square("1 SP 1\n1.0 1 0.4 2 0.6 0.004 0 0 0 0\n",
                           sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0), 2, 1, 4, pulled_along_x(-0.14, 3));
    t.replace(t.find("'CASO NUEVO'"), 12, title);
    const std::string sizes = "4 1 1 1 2 1 4 0 5";
    t.replace(t.find(sizes), sizes.size(), "4 1 1 1 2 1 " + std::to_string(nincm) + " 0 5");
    return t;
  };
  struct Finish {
    std::vector<double> buckling, points, layers;
  };
  auto finish = [&] {
    const MATRICES& m = k_->mat;
    k_->units.close_all();
    auto every_record = [](const PointRecords& t) {
      std::vector<double> v;
      for (std::size_t r = 1; r <= t.records(); ++r) {
        const std::vector<double> one = t.full(static_cast<std::int64_t>(r));
        v.insert(v.end(), one.begin(), one.end());
      }
      return v;
    };
    return Finish{std::vector<double>(m.FIBUCK.data(), m.FIBUCK.data() + m.FIBUCK.size()), every_record(m.BAS1_V2D),
                  every_record(m.BAS2_V2D)};
  };
  ASSERT_EQ(run_model(text("'XXXXXX NUEV'", 3)), "") << read("t.mec.sal");
  const Finish whole = finish();
  ASSERT_NE(read("fort.72").find("  Straight fibres have buckled"), std::string::npos);
  ASSERT_GT(whole.buckling[3], 0.0);  // FIBUCK(1, 1, 4)
  for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(f.path());
  EXPECT_NE(run_model(text("'XXXXXX NUEV'", 1)).find("NINCM"), std::string::npos);
  k_->units.close_all();
  ASSERT_EQ(run_model(text("'START2 NUEV'", 3)), "") << read("t.mec.sal");
  const Finish resumed = finish();
  EXPECT_EQ(resumed.buckling, whole.buckling);
  EXPECT_EQ(resumed.points, whole.points);
  EXPECT_EQ(resumed.layers, whole.layers);
}

TEST_F(SerialParallelPointV2d, LayerCountsTheDamageOfItsConvergedPassOnly) {
  // The softening matrix pulled across the fibres past its damage stress: the serial iteration
  // takes several passes, each calling both laws. The run totals and the fatigue state are those
  // of one call of each component at its converged strain (read back from its Gauss record):
  // beside the soft fibre with numerical Jacobians, beside a stiff one with elastic ones.
  const std::string damage = "1.0 1.0 0 0 0 0.5";
  struct Case {
    const char* name;
    int nalgo;
    double fibre, strain;
  } cases[] = {{"numerical tangents", 2, 10.0, 0.2}, {"elastic tangents", 1, 1.0e5, 0.002}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0 0 0\n",
                    sp2d_material(1, kEm, 0.0, 0.0, "2 2 4 1 1 1", 0.0, damage) + sp2d_material(2, c.fibre, 0.0, 90.0), 2,
                    1, 4, c.nalgo);
    ENTEROS& e = k.ent;
    const LawSideEffects start(e);
    PlaneMixingPoint p = args({c.strain, 0.0, 0.0, 0.0});
    ASSERT_GT(sp_mnger_v2d_(k, p), 1);
    ASSERT_GT(e.DAMAG, 0.0);
    const std::vector<double> managed = run_totals(e);
    start.restore(e);
    e.KLAY = 1;
    double flag = -1.0, tangent[16] = {};
    const double msste[2] = {};
    for (int q = 1; q <= 2; ++q) {
      const HeldRecord record = point_record(slot_of(q));
      std::vector<double> strain = record.words(4, 4), increment = strain;
      double stress4[4] = {}, second = 0.0, first = 0.0;
      e.IUCOM = q;
      moduco_sp2d_(k, p, stress4, strain.data(), increment.data(), second, first, flag, tangent, msste);
    }
    const std::vector<double> once = run_totals(e);
    for (std::size_t i = 0; i < once.size(); ++i) EXPECT_NEAR(managed[i], once[i], 1e-12 * std::fabs(once[i])) << i;
  }
}

}  // namespace kesp::test::serial_parallel_run_v2d_test
