// The fatigue state of a damage law inside a serial-parallel layer: under a cyclic strain each
// component keeps its own peaks, valleys and coefficient in its record, as the same material
// alone does at the same strains.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "composite/classic_mixing.hpp"
#include "composite/classic_mixing_v2d.hpp"
#include "composite/serial_parallel_mixing.hpp"
#include "composite/serial_parallel_mixing_v2d.hpp"
#include "serial_parallel_fixture.hpp"
#include "serial_parallel_layer_v2d_fixture.hpp"

namespace kesp::test::serial_parallel_fatigue_test {

namespace {

constexpr double kYoung = 30000.0;

// Material n: a scalar damage law (von Mises measure) of modulus e, no Poisson effect, damage
// stress 3 and a fracture energy large enough for any length of the cube.
std::string damage_material(int n, double e = kYoung) {
  std::string s = composite_material(n, "2 2 4 1 1 1", e, 0.0, 3.0);
  const std::string elastic_line = "\n0 0 0 0 0 0\n";
  s.replace(s.find(elastic_line), elastic_line.size(), "\n3 1 0 0 0 10\n");
  return s;
}

// The same material in a 2D problem file.
std::string damage_material_v2d(int n, double e = kYoung) {
  return sp2d_material(n, e, 0.0, 0.0, "2 2 4 1 1 1", 0.0, "3 1 0 0 0 10");
}

// Two rises and two falls along x, below the damage stress (peak stress 2.4) or, in the second
// history, through it (stress 3.6) and back.
const std::vector<double> kBelow = {2e-5, 5e-5, 8e-5, 5e-5, 2e-5, -1e-5, 2e-5, 6e-5, 3e-5, 1e-5};
const std::vector<double> kThrough = {4e-5, 1.2e-4, 6e-5, -2e-5, 3e-5, 7e-5, 4e-5, 1e-5};

struct HistoryCase {
  const char* name;
  const std::vector<double>* strains;
  int nalgo;
};
const HistoryCase kHistories[] = {{"below the damage stress", &kBelow, 2},
                                  {"through the damage stress, tangents formed", &kThrough, 2},
                                  {"through the damage stress, elastic tangents", &kThrough, 1}};

// What a converged increment leaves in the record of a component: its strain and its fatigue
// words (47 to 53: SMIN, SMAX, SI_1, SI_2, IFATIG, BCOFAT, RFATI).
struct Saved {
  std::vector<double> strain, fatigue;
};

}  // namespace

class SerialParallelFatigue : public CompositePoint {
 protected:
  // Runs the strains at the point of a fatigue analysis (load period 1, automatic load ratio,
  // 1000 cycles), one converged increment each; returns what the record of material 1 holds
  // after each increment. The stress of the point in strsg.
  std::vector<Saved> cycle(const std::string& composite, const std::string& materials, int nmats,
                           const std::vector<std::vector<double>>& strains, int nalgo, int* most_passes = nullptr) {
    Kesp& k = point(composite, materials, nmats, 1, nalgo);
    ENTEROS& e = k.ent;
    e.PERIOD = 1.0;
    e.REVER = 9999.0;
    e.VNCICL = 1000.0;
    const bool serial_parallel = k.mat.TYCOM[1] == "SP";
    const int slots = k.mat.NULAY(1) * k.mat.NUCOM(1) + 1;
    std::vector<double> converged(6, 0.0);
    std::vector<Saved> saved;
    for (const std::vector<double>& strain : strains) {
      e.IINCS = static_cast<int>(saved.size()) + 1;
      e.IITER = 1;
      for (std::size_t i = 0; i < 6; ++i) {
        strat[i] = strain[i];
        stran[i] = strain[i] - converged[i];
      }
      MixingPoint p = args();
      e.KLAY = 1;
      e.KUCOM = k.mat.NUCOM(1);
      if (serial_parallel) {
        const int passes = sp_mnger_v3d_(k, p, 0.0);
        if (most_passes != nullptr && passes > *most_passes) *most_passes = passes;
      } else {
        moduco_v3d_(k, p);
      }
      // The increment converges: every current record becomes the converged one.
      for (int s = 1; s <= slots; ++s) {
        k.mat.BAS1_V3D.copy(k.mat.POS_12(1, 1, 2, 1, s, 2), k.mat.POS_12(1, 1, 2, 1, s, 1));
        k.mat.BAS2_V3D.copy(k.mat.POS_12(1, 1, 2, 1, s, 2), k.mat.POS_12(1, 1, 2, 1, s, 1));
      }
      converged = strain;
      const std::vector<double> r = point_record(slot_of(1), 1);
      saved.push_back({{r.begin() + 6, r.begin() + 12}, {r.begin() + 46, r.begin() + 53}});
    }
    return saved;
  }
};

TEST_F(SerialParallelFatigue, ComponentsTrackTheCycleAsTheMaterialAlone) {
  // The material alone and the same material as matrix and fibre of a layer see the same strain
  // and stress: their fatigue words must follow the same history.
  for (const HistoryCase& c : kHistories) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> strains;
    for (const double x : *c.strains) strains.push_back({x, 0, 0, 0, 0, 0});
    // The material alone (a classic composite of it), and a layer whose matrix and fibre are
    // two copies of it (two numbers: components of one material in one layer share a record).
    const std::vector<Saved> alone =
        cycle("1 CL 1\n1 1.0\n", damage_material(1) + damage_material(2), 2, strains, c.nalgo);
    const double alone_stress = strsg[0];
    const std::vector<Saved> layer =
        cycle("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n", damage_material(1) + damage_material(2), 2, strains, c.nalgo);
    EXPECT_NEAR(strsg[0], alone_stress, 1e-12 * kYoung * 1e-4);
    // The fibre's record keeps the same history as the matrix's.
    const std::vector<double> fibre = point_record(slot_of(2), 1);
    EXPECT_EQ(std::vector<double>(fibre.begin() + 46, fibre.begin() + 53), layer.back().fatigue);
    // The history is not trivial: a peak and a valley were recorded, and a coefficient.
    ASSERT_EQ(alone.size(), strains.size());
    EXPECT_GT(alone.back().fatigue[1], 0.0);
    EXPECT_LT(alone.back().fatigue[0], 0.0);
    EXPECT_GT(alone.back().fatigue[5], 0.0);
    ASSERT_EQ(layer.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      for (std::size_t w = 0; w < 7; ++w) {
        EXPECT_NEAR(layer[i].fatigue[w], alone[i].fatigue[w], 1e-12) << "increment " << i + 1 << " word " << 47 + w;
      }
    }
  }
}

TEST_F(SerialParallelFatigue, LoadingPastTheDamageStressRecordsNoPeak) {
  // At or above its damage stress a point evaluates the fatigue factor without a history: a
  // strain that loads past it from the start leaves the peaks, valleys and the last stresses at
  // 0, alone and in a layer alike, here beside a stiff fibre across which the matrix damages.
  const std::vector<std::vector<double>> strains = {{0, 5e-4, 0, 0, 1e-4, 0}, {0, 8e-4, 0, 0, 1.6e-4, 0}};
  for (const char* composite : {"1 CL 1\n1 1.0\n", "1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n"}) {
    SCOPED_TRACE(composite);
    const std::vector<Saved> saved =
        cycle(composite, damage_material(1) + composite_material(2, "2 2 0 1 1 1", 10.0 * kYoung, 0.0), 2, strains, 2);
    EXPECT_GT(layer_record(slot_of(1), 1)[5], 0.0);  // the matrix has damaged
    for (const Saved& s : saved) {
      for (std::size_t w = 0; w < 4; ++w) EXPECT_EQ(s.fatigue[w], 0.0) << "word " << 47 + w;
    }
  }
}

TEST_F(SerialParallelFatigue, MatrixBesideAStifferFibreTracksItsOwnStrains) {
  // A damaging matrix beside an elastic fibre ten times as stiff, strained along and across the
  // fibre so that the matrix takes most of the serial strain and damages: the serial iteration
  // runs several passes with numerical tangents. The matrix's fatigue words are those of the
  // material alone driven through the strains the layer gave the matrix.
  const std::vector<double> levels = {0.3, 0.6, 0.35, 0.1, 0.5, 0.9, 0.4, -0.2, 0.3};
  std::vector<std::vector<double>> strains;
  for (double a : levels) strains.push_back({2e-5 * a, 8e-5 * a, 0, 0, 0, 0});
  int passes = 0;
  const std::vector<Saved> layer = cycle("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0\n",
                                         damage_material(1) + composite_material(2, "2 2 0 1 1 1", 10.0 * kYoung, 0.0),
                                         2, strains, 2, &passes);
  EXPECT_GT(passes, 1);
  std::vector<std::vector<double>> matrix_strains;
  for (const Saved& s : layer) matrix_strains.push_back(s.strain);
  const std::vector<Saved> alone =
      cycle("1 CL 1\n1 1.0\n", damage_material(1) + damage_material(2), 2, matrix_strains, 2);
  EXPECT_GT(alone.back().fatigue[1], 0.0);
  EXPECT_LT(alone.back().fatigue[0], 0.0);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    for (std::size_t w = 0; w < 7; ++w) {
      EXPECT_NEAR(layer[i].fatigue[w], alone[i].fatigue[w], 1e-9 * (1.0 + std::fabs(alone[i].fatigue[w])))
          << "increment " << i + 1 << " word " << 47 + w;
    }
  }
}

class SerialParallelFatigueV2d : public PlaneCompositePoint {
 protected:
  double strains_[4] = {}, dstra_[4] = {}, rates_[4] = {}, stress_[4] = {}, plast_[4] = {};
  double fgrad_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, aux1i_[16] = {};
  double scal1_ = 0.0, scal2_ = 0.0;

  // As the 3D cycle, at point (1, 2) of a plane-strain square.
  std::vector<Saved> cycle(const std::string& composite, const std::string& materials,
                           const std::vector<std::vector<double>>& strains, int nalgo, int* most_passes = nullptr) {
    Kesp& k = point(composite, materials, 2, 1, 4, nalgo);
    ENTEROS& e = k.ent;
    e.PERIOD = 1.0;
    e.REVER = 9999.0;
    e.VNCICL = 1000.0;
    const bool serial_parallel = k.mat.TYCOM[1] == "SP";
    const int slots = k.mat.NULAY(1) * k.mat.NUCOM(1) + 1;
    std::vector<double> converged(4, 0.0);
    std::vector<Saved> saved;
    for (const std::vector<double>& strain : strains) {
      e.IINCS = static_cast<int>(saved.size()) + 1;
      e.IITER = 1;
      for (std::size_t i = 0; i < 4; ++i) {
        strains_[i] = strain[i];
        dstra_[i] = strain[i] - converged[i];
      }
      PlaneMixingPoint p;
      p.ielem = 1;
      p.stress = stress_;
      p.plast = plast_;
      p.strains = strains_;
      p.dstra = dstra_;
      p.scal2 = &scal2_;
      p.scal1 = &scal1_;
      p.aux1i = aux1i_;
      p.dvolu = 0.25;
      p.rates = rates_;
      p.drate = rates_;
      p.fgrad = fgrad_;
      p.igaux = kG1;
      p.igauy = kG2;
      e.KLAY = 1;
      e.KUCOM = k.mat.NUCOM(1);
      if (serial_parallel) {
        const int passes = sp_mnger_v2d_(k, p);
        if (most_passes != nullptr && passes > *most_passes) *most_passes = passes;
      } else {
        moduco_v2d_(k, p);
      }
      for (int s = 1; s <= slots; ++s) {
        const std::int64_t working = k_->mat.POS_12(1, kG1, kG2, 1, s, 2), saved_row = k_->mat.POS_12(1, kG1, kG2, 1, s, 1);
        k_->mat.BAS1_V2D.copy(working, saved_row);
        k_->mat.BAS2_V2D.copy(working, saved_row);
      }
      converged = strain;
      saved.push_back(fatigue_of(slot_of(1)));
    }
    return saved;
  }
  // The converged strain and fatigue words of a slot.
  Saved fatigue_of(int slot) const {
    const std::vector<double> r = point_record(slot, 1).all();
    const int* ib1 = k_->ent.IB1;
    return {{r.begin() + ib1[1], r.begin() + ib1[1] + 4}, {r.begin() + ib1[11] - 1, r.begin() + ib1[17]}};
  }
};

TEST_F(SerialParallelFatigueV2d, ComponentsTrackTheCycleAsTheMaterialAlone) {
  // The 2D layer of two copies of the damage material against the material alone.
  for (const HistoryCase& c : kHistories) {
    SCOPED_TRACE(c.name);
    std::vector<std::vector<double>> strains;
    for (const double x : *c.strains) strains.push_back({x, 0, 0, 0});
    const std::string materials = damage_material_v2d(1) + damage_material_v2d(2);
    const std::vector<Saved> alone = cycle("1 CL 1\n1 1.0\n", materials, strains, c.nalgo);
    const double alone_stress = stress_[0];
    const std::vector<Saved> layer = cycle("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0 0 0\n", materials, strains, c.nalgo);
    EXPECT_NEAR(stress_[0], alone_stress, 1e-12 * kYoung * 1e-4);
    EXPECT_EQ(fatigue_of(slot_of(2)).fatigue, layer.back().fatigue);
    ASSERT_EQ(alone.size(), strains.size());
    EXPECT_GT(alone.back().fatigue[1], 0.0);
    EXPECT_LT(alone.back().fatigue[0], 0.0);
    EXPECT_GT(alone.back().fatigue[5], 0.0);
    ASSERT_EQ(layer.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      for (std::size_t w = 0; w < 7; ++w) {
        EXPECT_NEAR(layer[i].fatigue[w], alone[i].fatigue[w], 1e-12) << "increment " << i + 1 << " word " << w + 1;
      }
    }
  }
}

TEST_F(SerialParallelFatigueV2d, MatrixBesideAStifferFibreTracksItsOwnStrains) {
  // As in 3D: the damaging matrix of a layer with a stiffer elastic fibre, strained across the
  // fibre, against the material alone driven through the matrix's own strains.
  const std::vector<double> levels = {0.3, 0.6, 0.35, 0.1, 0.5, 0.9, 0.4, -0.2, 0.3};
  std::vector<std::vector<double>> strains;
  for (double a : levels) strains.push_back({2e-5 * a, 8e-5 * a, 0, 0});
  int passes = 0;
  const std::vector<Saved> layer =
      cycle("1 SP 1\n1.0 1 0.5 2 0.5 0 0 0 0 0\n", damage_material_v2d(1) + sp2d_material(2, 10.0 * kYoung, 0.0),
            strains, 2, &passes);
  EXPECT_GT(passes, 1);
  std::vector<std::vector<double>> matrix_strains;
  for (const Saved& s : layer) matrix_strains.push_back(s.strain);
  const std::vector<Saved> alone =
      cycle("1 CL 1\n1 1.0\n", damage_material_v2d(1) + damage_material_v2d(2), matrix_strains, 2);
  EXPECT_GT(alone.back().fatigue[1], 0.0);
  EXPECT_LT(alone.back().fatigue[0], 0.0);
  for (std::size_t i = 0; i < alone.size(); ++i) {
    for (std::size_t w = 0; w < 7; ++w) {
      EXPECT_NEAR(layer[i].fatigue[w], alone[i].fatigue[w], 1e-9 * (1.0 + std::fabs(alone[i].fatigue[w])))
          << "increment " << i + 1 << " word " << w + 1;
    }
  }
}

}  // namespace kesp::test::serial_parallel_fatigue_test
