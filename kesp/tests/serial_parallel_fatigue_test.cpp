// The fatigue state of a damage law inside a serial-parallel layer: under a cyclic strain each
// component keeps its own peaks, valleys and coefficient as the same material alone does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "composite/classic_mixing.hpp"
#include "composite/serial_parallel_mixing.hpp"
#include "serial_parallel_fixture.hpp"

namespace kesp::test::serial_parallel_fatigue_test {

namespace {

// Material n: a scalar damage law (von Mises measure, NALGO-formed tangent) of modulus 30000,
// no Poisson effect, damage stress 3 and a fracture energy large enough for any length.
std::string damage_material(int n) {
  std::string s = composite_material(n, "2 2 4 1 1 1", 30000.0, 0.0, 3.0);
  const std::string elastic_line = "\n0 0 0 0 0 0\n";
  s.replace(s.find(elastic_line), elastic_line.size(), "\n3 1 0 0 0 10\n");
  return s;
}

// The seven fatigue words (47 to 53) of a point record.
std::vector<double> fatigue_words(const std::vector<double>& record) {
  return {record.begin() + 46, record.begin() + 53};
}

// A cyclic strain along x below the damage stress (peak stress 2.4): two rises and two falls.
const double kCycle[] = {2e-5, 5e-5, 8e-5, 5e-5, 2e-5, -1e-5, 2e-5, 6e-5, 3e-5, 1e-5};

}  // namespace

class SerialParallelFatigue : public CompositePoint {
 protected:
  // Runs the cycle at the point of a fatigue analysis (load period 1, automatic load ratio,
  // 1000 cycles), one converged increment per value; returns the fatigue words of the record
  // of material 1 after each increment.
  std::vector<std::vector<double>> cycle(const std::string& composite, bool serial_parallel) {
    Kesp& k = point(composite, damage_material(1) + damage_material(2), 2);
    ENTEROS& e = k.ent;
    e.PERIOD = 1.0;
    e.REVER = 9999.0;
    e.VNCICL = 1000.0;
    const int slots = k.mat.NULAY(1) * k.mat.NUCOM(1) + 1;
    std::vector<double> converged(6, 0.0);
    std::vector<std::vector<double>> words;
    int increment = 0;
    for (const double x : kCycle) {
      e.IINCS = ++increment;
      e.IITER = 1;
      const std::vector<double> strain = {x, 0, 0, 0, 0, 0};
      for (int i = 0; i < 6; ++i) {
        strat[i] = strain[static_cast<std::size_t>(i)];
        stran[i] = strat[i] - converged[static_cast<std::size_t>(i)];
      }
      MixingPoint p = args();
      e.KLAY = 1;
      e.KUCOM = k.mat.NUCOM(1);
      if (serial_parallel) {
        sp_mnger_v3d_(k, p, 0.0);
      } else {
        moduco_v3d_(k, p);
      }
      EXPECT_NEAR(strsg[0], 30000.0 * x, 1e-9) << increment;
      // The increment converges: every current record becomes the converged one.
      for (int s = 1; s <= slots; ++s) {
        k.mat.BAS1_V3D.copy(k.mat.POS_12(1, 1, 2, 1, s, 2), k.mat.POS_12(1, 1, 2, 1, s, 1));
        k.mat.BAS2_V3D.copy(k.mat.POS_12(1, 1, 2, 1, s, 2), k.mat.POS_12(1, 1, 2, 1, s, 1));
      }
      converged = strain;
      words.push_back(fatigue_words(point_record(slot_of(1), 1)));
      if (serial_parallel) {
        EXPECT_EQ(fatigue_words(point_record(slot_of(2), 1)), words.back()) << "fibre, increment " << increment;
      }
    }
    return words;
  }
};

TEST_F(SerialParallelFatigue, ComponentsTrackTheCycleAsTheMaterialAlone) {
  // The material alone (a classic composite of it) and a layer whose matrix and fibre are two
  // copies of it (two numbers: components of one material in one layer would share a record)
  // see the same strain and stress; their fatigue words must follow the same history.
  const std::vector<std::vector<double>> alone = cycle("1 CL 1\n1 1.0\n", false);
  // The history is not trivial: the last peak (stress 1.8) and a valley were recorded.
  ASSERT_EQ(alone.size(), std::size(kCycle));
  EXPECT_NEAR(alone[5][1], 2.4, 1e-12);
  EXPECT_NEAR(alone.back()[1], 1.8, 1e-12);
  EXPECT_LT(alone.back()[0], 0.0);
  EXPECT_GT(alone.back()[5], 0.0);
  const std::vector<std::vector<double>> layer = cycle("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n", true);
  ASSERT_EQ(layer.size(), alone.size());
  for (std::size_t i = 0; i < alone.size(); ++i) {
    for (std::size_t w = 0; w < 7; ++w) EXPECT_NEAR(layer[i][w], alone[i][w], 1e-12) << "increment " << i + 1 << " word " << 47 + w;
  }
}

}  // namespace kesp::test::serial_parallel_fatigue_test
