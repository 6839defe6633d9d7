// Serial-parallel composites of 2D solids: the layer matrices of the set-up, the refusal of
// layers without fibre, and the pieces of a layer's serial iteration at one point (its
// parameters with the wave of its fibres, the first split of its strain, the test of its serial
// stresses, its share of the point's tangent and state).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "composite/fibre_buckling.hpp"
#include "composite/layer_rotation.hpp"
#include "composite/serial_parallel_composition.hpp"
#include "composite/serial_parallel_elastic_sp2d.hpp"
#include "composite/serial_parallel_layer_sp2d.hpp"
#include "serial_parallel_layer_v2d_fixture.hpp"

namespace kesp::test::serial_parallel_layer_v2d_test {

namespace {

constexpr double kEm = 1000.0, kEf = 20000.0;

// Parallel and serial means of two moduli.
double parallel(double km, double m, double kf, double f) { return km * m + kf * f; }
double serial(double km, double m, double kf, double f) { return m * f / (kf * m + km * f); }

// y = a x for 4x4 column-major a.
void times4(const double* a, const double* x, double* y) {
  for (int i = 0; i < 4; ++i) {
    y[i] = 0.0;
    for (int j = 0; j < 4; ++j) y[i] += a[i + 4 * j] * x[j];
  }
}

// Materials 1 to 3: a soft matrix (E 1000), a stiff fibre along x and the same fibre along y,
// all without Poisson contraction.
std::string three_materials() {
  return sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0) + sp2d_material(3, kEf, 0.0, 90.0);
}

}  // namespace

class SerialParallelV2d : public PlaneCompositePoint {};

TEST_F(SerialParallelV2d, LayerMatricesComposeByTheSerialParallelRule) {
  // Without Poisson contraction the composed matrix is diagonal: the parallel mean along the
  // fibre, the serial mean across it (normal, shear and out-of-plane).
  const double gm = kEm / 2.0, gf = kEf / 2.0;
  struct Case {
    const char* name;
    std::string composites;
    int layers, type;
    double d11, d22, d33, d44;
  };
  const double along = parallel(0.4, kEm, 0.6, kEf), across = serial(0.4, kEm, 0.6, kEf);
  const double shear = serial(0.4, gm, 0.6, gf);
  const std::vector<Case> cases = {
      {"fibres along x, plane strain", "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0 0 0\n", 1, 4, along, across, shear, across},
      {"fibres along x, plane stress", "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0 0 0\n", 1, 3, along, across, shear, across},
      {"fibres along y", "1 SP 1\n1.0 1 0.4 3 0.6 0 0 0 0 0\n", 1, 4, across, along, shear, across},
      {"layers along x and y add by their fractions", "1 SP 2\n0.3 1 0.4 2 0.6 0 0 0 0 0\n0.7 1 0.4 3 0.6 0 0 0 0 0\n",
       2, 4, 0.3 * along + 0.7 * across, 0.3 * across + 0.7 * along, shear, across},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(c.composites, three_materials(), 3, c.layers, c.type);
    const std::vector<double> d = record_block(1), di = record_block(1, 8);
    const double expected[4] = {c.d11, c.d22, c.d33, c.d44};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(d[static_cast<std::size_t>(i + 4 * j)], i == j ? expected[i] : 0.0, 1e-9 * kEf) << i << j;
        EXPECT_NEAR(di[static_cast<std::size_t>(i + 4 * j)], i == j ? 1.0 / expected[i] : 0.0, 1e-12) << i << j;
      }
    }
    // The fibre's axial modulus for the buckling of its layers; the read buckling data stay.
    EXPECT_NEAR(k_->mat.FIBUCK(1, 1, 6), kEf, 1e-9);
    for (int col = 1; col <= 5; ++col) EXPECT_EQ(k_->mat.FIBUCK(1, 1, col), 0.0);
    EXPECT_EQ(k_->ent.KPROP, k_->mat.LCPRO(1, c.layers, 2));
  }
}

TEST_F(SerialParallelV2d, OneMaterialAsMatrixAndFibreIsThatMaterial) {
  // An isotropic material (nu 0.3) as matrix and, turned by 30 degrees, as fibre, half and half:
  // the plain material's plane-strain matrix, its damping zero and its buckling data kept.
  point("1 SP 1\n1.0 1 0.5 2 0.5  0.01 0.02 0.3 0 0\n",
        sp2d_material(1, kEm, 0.3) + sp2d_material(2, kEm, 0.3, 30.0), 2);
  const double lambda = kEm * 0.3 / (1.3 * 0.4), mu = kEm / 2.6;
  const std::vector<double> d = record_block(1), v = record_block(1, 13);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const bool normal = i != 2 && j != 2;
      const double want = normal ? lambda + (i == j ? 2.0 * mu : 0.0) : (i == j ? mu : 0.0);
      EXPECT_NEAR(d[static_cast<std::size_t>(i + 4 * j)], want, 1e-9) << i << j;
      EXPECT_EQ(v[static_cast<std::size_t>(i + 4 * j)], 0.0);
    }
  }
  EXPECT_NEAR(k_->mat.FIBUCK(1, 1, 6), lambda + 2.0 * mu, 1e-9);
  EXPECT_EQ(k_->mat.FIBUCK(1, 1, 1), 0.01);
  EXPECT_EQ(k_->mat.FIBUCK(1, 1, 2), 0.02);
  EXPECT_EQ(k_->mat.FIBUCK(1, 1, 3), 0.3);
  // Each component's own record is written at its slot.
  const std::vector<double> fibre = record_block(slot_of(2));
  EXPECT_NEAR(fibre[0], lambda + 2.0 * mu, 1e-9);
}

TEST_F(SerialParallelV2d, DampingOfViscousLayers) {
  // The layer's damping composes the components' damping matrices (viscosity times elastic
  // matrix, model code 7) by their volume fractions: a component without viscosity carries no
  // viscous stress, so a layer damps across its fibres only when both do; a component of no
  // fraction has no say; no viscosity at all damps nothing.
  const double gm = kEm / 2.0, gf = kEf / 2.0;
  const std::string viscous = "2 2 7 1 1 1";
  struct Case {
    const char* name;
    const char* layer;
    std::string materials;
    double v11, v22, v33, v44;  // the diagonal; no Poisson contraction leaves the rest zero
  };
  const char* const usual = "1 SP 1\n1.0 1 0.4 2 0.6 0 0 0 0 0\n";
  const std::vector<Case> cases = {
      {"elastic layer", usual, sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0), 0, 0, 0, 0},
      {"viscous matrix of no viscosity", usual,
       sp2d_material(1, kEm, 0.0, 0.0, viscous, 0.0) + sp2d_material(2, kEf, 0.0), 0, 0, 0, 0},
      {"viscous fibre", usual, sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0, 0.0, viscous, 2.0),
       2.0 * 0.6 * kEf, 0, 0, 0},
      {"viscous matrix", usual, sp2d_material(1, kEm, 0.0, 0.0, viscous, 3.0) + sp2d_material(2, kEf, 0.0),
       3.0 * 0.4 * kEm, 0, 0, 0},
      {"both viscous", usual,
       sp2d_material(1, kEm, 0.0, 0.0, viscous, 1.0) + sp2d_material(2, kEf, 0.0, 0.0, viscous, 2.0),
       parallel(0.4, kEm, 0.6, 2.0 * kEf), serial(0.4, kEm, 0.6, 2.0 * kEf), serial(0.4, gm, 0.6, 2.0 * gf),
       serial(0.4, kEm, 0.6, 2.0 * kEf)},
      {"a layer of fibre only", "1 SP 1\n1.0 1 0.0 2 1.0 0 0 0 0 0\n",
       sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0, 0.0, viscous, 2.0), 2.0 * kEf, 2.0 * kEf, 2.0 * gf,
       2.0 * kEf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    point(c.layer, c.materials, 2);
    const std::vector<double> v = record_block(1, 13);
    const double diagonal[4] = {c.v11, c.v22, c.v33, c.v44};
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        EXPECT_NEAR(v[static_cast<std::size_t>(i + 4 * j)], i == j ? diagonal[i] : 0.0, 1e-9 * kEf) << i << j;
      }
    }
    if (c.v11 == 0.0) {
      for (double x : v) EXPECT_EQ(x, 0.0);
    }
  }
}

TEST_F(SerialParallelV2d, LayersTheIterationCannotUseAreRefused) {
  // No fibre, a negative matrix, an initial fibre wave of some amplitude but no wavelength.
  struct Case {
    const char* layers;
    const char* mensa;
    const char* values;
  };
  const Case cases[] = {
      {"0.5 1 0.5 2 0.5 0 0 0 0 0\n0.5 1 1.0 2 0.0 0 0 0 0 0\n", "*** COMPUESTO 1, CAPA 2: FRACCION DE FIBRA NO POSITIVA",
       "0.1000E+01     0.2000E+01"},
      {"0.5 1 1.2 2 -0.2 0 0 0 0 0\n0.5 1 0.5 2 0.5 0 0 0 0 0\n",
       "*** COMPUESTO 1, CAPA 1: FRACCION DE FIBRA NO POSITIVA", "0.1000E+01     0.1000E+01"},
      {"0.5 1 0.5 2 0.5 0 0 0 0 0\n0.5 1 -0.1 2 1.1 0 0 0 0 0\n", "*** COMPUESTO 1, CAPA 2: FRACCION DE MATRIZ NEGATIVA",
       "0.1000E+01     0.2000E+01"},
      {"0.5 1 0.5 2 0.5 0.004 0.001 0 0 0\n0.5 1 0.5 2 0.5 0 0 0 0 0\n",
       "*** COMPUESTO 1, CAPA 1: ONDA INICIAL SIN LONGITUD DE ONDA", "0.1000E+01     0.1000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mensa);
    std::filesystem::remove(dir_ / "t.mec.sal");
    EXPECT_EQ(run_model(square(std::string("1 SP 2\n") + c.layers, three_materials(), 3, 2, 4)),
              "STOP:   >>>> DETENIDO EN LA RUTINA CHECK1");
    // The message, then the report with the composite and the layer.
    const std::string listing = read("t.mec.sal");
    const std::size_t at = listing.find(c.mensa);
    ASSERT_NE(at, std::string::npos) << listing;
    EXPECT_NE(listing.find(c.values, at), std::string::npos) << listing.substr(at);
  }
  // The program ends with exit status 1.
  write("p.dts", square(std::string("1 SP 2\n") + cases[0].layers, three_materials(), 3, 2, 4));
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(read("p.mec.sal").find(cases[0].mensa), std::string::npos);
}

// Layer 1 of composite 1 at the point: a matrix (E 1000, nu 0.3) and a fibre (E 20000, nu 0.2)
// turned by 30 degrees, fractions 0.4 and 0.6; the parameters of the layer at a strain.
class SerialParallelLayerV2d : public PlaneCompositePoint {
 protected:
  double pmat = 0.0, pfib = 0.0, mstra0[4] = {}, fstra0[4] = {}, msste[2] = {}, cmat[16] = {}, cfib[16] = {};
  double tcom[9] = {}, lstrat[4] = {};
  FibreBucklingWork work;

  Kesp& layer(const std::string& buckling = "0 0 0 0 0", int type = 4, int nalgo = 2) {
    return point("1 SP 1\n1.0 1 0.4 2 0.6 " + buckling + "\n",
                 sp2d_material(1, kEm, 0.3) + sp2d_material(2, kEf, 0.2, 30.0), 2, 1, type, nalgo);
  }
  void parameters(const double* stran) {
    laypar_sp2d_(*k_, work, pmat, pfib, mstra0, fstra0, msste, cmat, cfib, tcom, stran, lstrat, kG1, kG2);
  }
};

TEST_F(SerialParallelLayerV2d, ParametersOfTheLayer) {
  // The converged strains come from the components' converged records, msste from the matrix's
  // words 13 and 14, the axes from the fibre's material record; the strain is taken to them.
  Kesp& k = layer();
  const ENTEROS& e = k.ent;
  const double m0[4] = {1e-4, 2e-4, 3e-4, 4e-4}, f0[4] = {-1e-4, 5e-4, 0.0, 2e-4};
  for (int i = 0; i < 4; ++i) {
    point_record(slot_of(1), 1)[e.IB1[1] + i] = m0[i];
    point_record(slot_of(2), 1)[e.IB1[1] + i] = f0[i];
  }
  layer_record(slot_of(1), 1)[12] = 3.0;
  layer_record(slot_of(1), 1)[13] = -4.0;
  const double stran[4] = {1e-3, -4e-4, 6e-4, 2e-4};
  parameters(stran);
  EXPECT_EQ(pmat, 0.4);
  EXPECT_EQ(pfib, 0.6);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mstra0[i], m0[i]);
    EXPECT_EQ(fstra0[i], f0[i]);
  }
  EXPECT_EQ(msste[0], 3.0);
  EXPECT_EQ(msste[1], -4.0);
  const double c = std::cos(30.0 * 3.141592653589793 / 180.0), sn = std::sin(30.0 * 3.141592653589793 / 180.0);
  EXPECT_NEAR(tcom[0], c, 1e-15);
  EXPECT_NEAR(tcom[1], sn, 1e-15);
  EXPECT_NEAR(tcom[3], -sn, 1e-15);
  EXPECT_EQ(tcom[8], 1.0);
  // The strain along the fibre and the tangents in the fibre's axes: the fibre's own elastic
  // matrix (orthotropic axes on the fibre), the isotropic matrix unchanged.
  EXPECT_NEAR(lstrat[0], c * c * stran[0] + sn * sn * stran[1] + sn * c * stran[2], 1e-15);
  const double lf = kEf * 0.2 / (1.2 * 0.6), mf = kEf / 2.4, lm = kEm * 0.3 / (1.3 * 0.4), mm = kEm / 2.6;
  EXPECT_NEAR(cfib[0], lf + 2.0 * mf, 1e-9);
  EXPECT_NEAR(cfib[1], lf, 1e-9);
  EXPECT_NEAR(cfib[2], 0.0, 1e-9);
  EXPECT_NEAR(cmat[0], lm + 2.0 * mm, 1e-9);
  EXPECT_NEAR(cmat[5 + 5], mm, 1e-9);
  EXPECT_EQ(e.KPROP, 2);
}

TEST_F(SerialParallelLayerV2d, StartingTangentIsTheStoredOneAfterAnInelasticUpdate) {
  // The matrix's converged record is inelastic (word 9 zero) with a stored tangent: with NALGO
  // above 1 its in-plane block starts the iteration (plane stress: 3 x 3, the out-of-plane row
  // and column stay elastic); with NALGO 1, or an elastic record, the elastic matrix does.
  struct Case {
    int type, nalgo;
    double flag;
    bool stored;
  };
  const Case cases[] = {{4, 2, 0.0, true}, {3, 2, 0.0, true}, {4, 1, 0.0, false}, {4, 2, 1.0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.nalgo) + " " + std::to_string(c.flag));
    Kesp& k = layer("0 0 0 0 0", c.type, c.nalgo);
    const int n = k.ent.NSTRE;
    HeldRecord rec = layer_record(slot_of(1), 1);
    rec[8] = c.flag;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) rec[k.ent.IB2_1 + n * i + j] = 100.0 * (i + 1) + j + 1;
    }
    const double stran[4] = {};
    parameters(stran);
    double global[16];
    for (int i = 0; i < 16; ++i) global[i] = cmat[i];
    rotm_sp_(global, tcom, 4, 2);
    const std::vector<double> elastic = record_block(slot_of(1));
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const bool from_record = c.stored && i < n && j < n;
        const double want = from_record ? 100.0 * (i + 1) + j + 1 : elastic[static_cast<std::size_t>(i + 4 * j)];
        EXPECT_NEAR(global[i + 4 * j], want, 1e-9) << i << j;
      }
    }
  }
}

TEST_F(SerialParallelLayerV2d, WavyFibreFollowsTheStrainOfThePoint) {
  // A fibre of radius 0.01 with a wave (amplitude 0.002, wavelength 0.2) on its converged
  // record: its axial stiffness is that of the fibre in series with the wave; the wave grows by
  // the compression of the point, the matrix takes its stresses; with no strain along the fibre
  // nothing moves and nothing is divided by zero.
  struct Case {
    const char* name;
    double along;  // the point's strain along x
    double word15;  // the fibre's word 15 before
  };
  const Case cases[] = {{"compressed", -2e-3, 0.0}, {"unstrained", 0.0, 0.0}, {"reduction already set", -2e-3, 0.25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = point("1 SP 1\n1.0 1 0.4 2 0.6 0.01 0.002 0.2 0 0\n", sp2d_material(1, kEm, 0.3) + sp2d_material(2, kEf, 0.2),
                    2);
    const MATRICES& m = k.mat;
    HeldRecord fibre = layer_record(slot_of(2), 1);
    ASSERT_EQ(fibre[12], 0.002);  // the initial wave of the layer
    ASSERT_EQ(fibre[13], 0.2);
    fibre[14] = c.word15;
    fibre[5] = 0.1;  // fibre damage
    layer_record(slot_of(1), 1)[14] = 0.2;  // matrix damage
    layer_record(slot_of(1), 1)[12] = 5.0;
    std::vector<double> converged = fibre.all();
    const double stran[4] = {c.along, 0.0, 0.0, 0.0};
    parameters(stran);
    // The wave's own response to the same strain.
    FibreBucklingWork w;
    double o1 = 0.0, o2 = 0.0, o3 = 0.0, sij[3] = {}, fdisp[2] = {};
    cubef_(k, w, 0.01, 0.002, 0.2, 0.8 * kEm, 0.3, 0.9 * kEf, o1, o2, sij, stran, fdisp, o3);
    ASSERT_GT(o2, 0.0);
    const double ratio = o2 / (kEf + o2);
    const double lf = kEf * 0.2 / (1.2 * 0.6), mf = kEf / 2.4;
    EXPECT_NEAR(cfib[0], ratio * (lf + 2.0 * mf), 1e-9 * kEf);
    EXPECT_NEAR(cfib[5], lf + 2.0 * mf, 1e-9);  // across the fibre: unchanged
    const HeldRecord current = layer_record(slot_of(2), 2);
    EXPECT_NEAR(current[14], c.word15 > 0.0 ? c.word15 : -(1.0 - ratio), 1e-15);
    if (c.along == 0.0) {
      EXPECT_EQ(current[12], 0.002);
      EXPECT_EQ(current[13], 0.2);
      EXPECT_EQ(msste[0], 5.0);
      EXPECT_EQ(msste[1], 0.0);
    } else {
      // The wave takes the strain of the fibre in series with it.
      const double f = c.along * kEf / (kEf + o2) / o3;
      EXPECT_NEAR(current[12], 0.002 + f * fdisp[1], 1e-15);
      EXPECT_NEAR(current[13], 0.2 + 4.0 * f * fdisp[0], 1e-15);
      EXPECT_GT(current[12], 0.002);
      EXPECT_NEAR(msste[0], 5.0 + f * sij[1], 1e-12);
      EXPECT_NEAR(msste[1], f * sij[2], 1e-12);
    }
    EXPECT_TRUE(std::isfinite(work.FDISP[0]) && std::isfinite(work.FDISP[1]));
    // The converged record is left as it was.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(fibre[i], converged[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(m.FIBUCK(1, 1, 2), 0.002);
  }
}

TEST_F(SerialParallelLayerV2d, WaveSoftensTheFibreAlongItsAxisInATurnedLayer) {
  // Fibres along y pressed along y soften as fibres along x pressed along x do: along the
  // fibre (layer axis 1), not across it.
  double along_x[16], along_y[16];
  for (int turned = 0; turned <= 1; ++turned) {
    point("1 SP 1\n1.0 1 0.4 2 0.6 0.01 0.002 0.2 0 0\n",
          sp2d_material(1, kEm, 0.0) + sp2d_material(2, kEf, 0.0, turned ? 90.0 : 0.0), 2);
    const double stran[4] = {turned ? 0.0 : -1e-3, turned ? -1e-3 : 0.0, 0.0, 0.0};
    parameters(stran);
    EXPECT_NEAR(lstrat[0], -1e-3, 1e-15);
    for (int i = 0; i < 16; ++i) (turned ? along_y : along_x)[i] = cfib[i];
  }
  EXPECT_LT(along_x[0], (1.0 - 1e-3) * kEf);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(along_y[i], along_x[i], 1e-9) << i;
}

TEST_F(SerialParallelLayerV2d, PredictionGivesEqualSerialStressesOfLinearComponents) {
  // Linear elastic components from an unstrained state: the predicted split carries equal
  // serial stresses in matrix and fibre and recomposes the layer strain.
  layer();
  const double stran[4] = {1e-3, -4e-4, 6e-4, 2e-4};
  parameters(stran);
  double mstrat[4], mzero[4] = {}, fzero[4] = {};
  strapred_sp2d_(*k_, lstrat, mzero, fzero, mstrat, cmat, cfib, pmat, pfib, tcom);
  double fstrat[4];
  fstrat[0] = mstrat[0];
  for (int i = 1; i < 4; ++i) fstrat[i] = (lstrat[i] - pmat * mstrat[i]) / pfib;
  double sm[4], sf[4];
  times4(cmat, mstrat, sm);
  times4(cfib, fstrat, sf);
  EXPECT_EQ(mstrat[0], lstrat[0]);
  for (int i = 1; i < 4; ++i) EXPECT_NEAR(sm[i], sf[i], 1e-12 * std::fabs(sf[0])) << i;
  EXPECT_GT(std::fabs(sm[1] - sf[1] + (sm[0] - sf[0])), 1.0);  // a real split, not a trivial one
  // Without change of the layer strain the converged matrix strain comes back (layer axes), and
  // the converged strains stay in global axes.
  const double m0[4] = {1e-4, 2e-4, 3e-4, 4e-4}, f0[4] = {-1e-4, 5e-4, 0.0, 2e-4};
  double ml[4], fl[4], same[4], m0c[4], f0c[4];
  for (int i = 0; i < 4; ++i) {
    ml[i] = m0c[i] = m0[i];
    fl[i] = f0c[i] = f0[i];
  }
  rotv_sp_(ml, tcom, 4, 1, 1);
  rotv_sp_(fl, tcom, 4, 1, 1);
  double unchanged[4];
  unchanged[0] = ml[0];
  for (int i = 1; i < 4; ++i) unchanged[i] = pmat * ml[i] + pfib * fl[i];
  strapred_sp2d_(*k_, unchanged, m0c, f0c, same, cmat, cfib, pmat, pfib, tcom);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(same[i], ml[i], 1e-18) << i;
    EXPECT_NEAR(m0c[i], m0[i], 1e-18) << i;
    EXPECT_NEAR(f0c[i], f0[i], 1e-18) << i;
  }
}

TEST(SerialParallelTestV2d, SerialStressesAgreeWithinTheirTolerance) {
  // Stresses given in layer axes of a layer turned by 30 degrees; the test sees them in global
  // axes and leaves them unchanged.
  const double t = 30.0 * 3.141592653589793 / 180.0;
  const double tcom[9] = {std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1};
  double cm[16] = {}, cf[16] = {};
  for (int i = 0; i < 4; ++i) {
    cm[i * 5] = 1000.0;
    cf[i * 5] = 20000.0;
  }
  struct Case {
    const char* name;
    double sm[4], sf[4], lstrat[4];
    int iconv;
    double tolerance;  // 0: not checked
  };
  const double floor = 1.000000013351432e-10 * 1.0e-4;
  const std::vector<Case> cases = {
      {"serial equal, parallel not", {500, 10, 4, -2}, {9000, 10, 4, -2}, {}, 1, 0.0},
      {"serial apart by 2e-4 of the smaller", {0, 10, 0, 0}, {0, 10.002, 0, 0}, {}, 0, 10.0e-4},
      {"serial apart by 5e-5 of the smaller", {0, 10, 0, 0}, {0, 10.0005, 0, 0}, {}, 1, 10.0e-4},
      {"unstressed matrix: the tangents' stresses of the layer strain", {0, 0, 0, 0}, {0, 0.05, 0, 0},
       {0, 1e-3, 0, 0}, 0, 1e-4},
      {"no stress, no strain: the floor", {0, 0, 0, 0}, {0, 0.5 * floor, 0, 0}, {}, 1, floor},
      {"no stress, no strain, above the floor", {0, 0, 0, 0}, {0, 2.0 * floor, 0, 0}, {}, 0, floor},
      {"pulled along the fibre: serial round-off", {1000, 1e-13, 0, 0}, {20000, -2e-13, 0, 0}, {}, 1, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double gm[4], gf[4];
    for (int i = 0; i < 4; ++i) {
      gm[i] = c.sm[i];
      gf[i] = c.sf[i];
    }
    rotv_sp_(gm, tcom, 4, 2, 2);
    rotv_sp_(gf, tcom, 4, 2, 2);
    const std::vector<double> gm0(gm, gm + 4), gf0(gf, gf + 4);
    double mfstre[4], errsp = -1.0, tolsp = -1.0;
    EXPECT_EQ(conver_sp2d_(c.lstrat, cm, gm, cf, gf, mfstre, tcom, errsp, tolsp), c.iconv);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(mfstre[i], c.sm[i] - c.sf[i], 1e-12 * (std::fabs(c.sm[0]) + std::fabs(c.sf[0]) + 1.0)) << i;
      EXPECT_EQ(gm[i], gm0[static_cast<std::size_t>(i)]);
      EXPECT_EQ(gf[i], gf0[static_cast<std::size_t>(i)]);
    }
    EXPECT_NEAR(errsp, std::sqrt(mfstre[1] * mfstre[1] + mfstre[2] * mfstre[2] + mfstre[3] * mfstre[3]), 1e-30);
    if (c.tolerance > 0.0) {
      EXPECT_NEAR(tolsp, c.tolerance, 1e-9 * c.tolerance);
    }
  }
}

TEST_F(SerialParallelLayerV2d, LayerShareOfThePointTangentAndState) {
  // The components' current records hold internal variables; the point's record starts cleared
  // and elastic. With elastic tangents the layer adds the composite's elastic matrix (plane
  // stress: its in-plane block only). An inelastic component, or a fibre whose buckling is
  // active, makes the point inelastic; the wave of a layer without fibre radius does not.
  struct Case {
    const char* name;
    int type;
    std::string buckling;
    double matrix_flag, fibre_word13, point_flag;
  };
  const std::vector<Case> cases = {
      {"elastic, plane strain", 4, "0 0 0 0 0", 1.0, 0.0, 1.0},
      {"elastic, plane stress", 3, "0 0 0 0 0", 1.0, 0.0, 1.0},
      {"inelastic matrix", 4, "0 0 0 0 0", 0.0, 0.0, 0.0},
      {"a wave without fibre radius", 4, "0 0 0 0 0", 1.0, 0.003, 1.0},
      {"buckling fibre", 4, "0.01 0 0 0 0", 1.0, 0.003, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = layer(c.buckling, c.type, 1);
    const ENTEROS& e = k.ent;
    HeldRecord own = layer_record(1);
    for (int i = 0; i < 33; ++i) own[i] = 0.0;
    own[8] = 1.0;
    HeldRecord mrec = layer_record(slot_of(1));
    HeldRecord frec = layer_record(slot_of(2));
    for (int i = 0; i < 17; ++i) {
      mrec[i] = i + 1.0;
      frec[i] = 10.0 * (i + 1.0);
    }
    mrec[8] = c.matrix_flag;
    frec[8] = 1.0;
    frec[12] = c.fibre_word13;
    const double stran[4] = {};
    parameters(stran);
    azedb2_sp2d_(k, pmat, cmat, pfib, cfib, tcom, 4, kG1, kG2);
    for (int i = 0; i < 17; ++i) {
      if (i == 8) continue;
      EXPECT_NEAR(own[i], 0.4 * mrec[i] + 0.6 * frec[i], 1e-12) << i;
    }
    EXPECT_EQ(own[8], c.point_flag);
    const int n = e.NSTRE;
    const std::vector<double> d = record_block(1);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) EXPECT_NEAR(own[17 + n * i + j], d[static_cast<std::size_t>(i + 4 * j)], 1e-9) << i << j;
    }
    for (int w = 17 + n * n; w < 33; ++w) EXPECT_EQ(own[w], 0.0) << w;
    EXPECT_EQ(e.KPROP, 2);
  }
}

TEST_F(SerialParallelLayerV2d, LayersAddTheirSharesByTheirFractions) {
  // Two layers of fractions 0.3 and 0.7 (fibres along x and along y): the point's tangent is
  // the composite's elastic matrix, its state the fraction-weighted sum of the layers'.
  Kesp& k = point("1 SP 2\n0.3 1 0.4 2 0.6 0 0 0 0 0\n0.7 1 0.4 3 0.6 0 0 0 0 0\n", three_materials(), 3, 2);
  HeldRecord own = layer_record(1);
  for (int i = 0; i < 33; ++i) own[i] = 0.0;
  own[8] = 1.0;
  for (int l = 1; l <= 2; ++l) {
    k.ent.KLAY = l;
    for (int q = 1; q <= 2; ++q) layer_record(slot_of(k.mat.LCPRO(1, l, q), l))[0] = 10.0 * l + q;
    const double stran[4] = {};
    parameters(stran);
    azedb2_sp2d_(k, pmat, cmat, pfib, cfib, tcom, 4, kG1, kG2);
  }
  EXPECT_NEAR(own[0], 0.3 * (0.4 * 11.0 + 0.6 * 12.0) + 0.7 * (0.4 * 21.0 + 0.6 * 22.0), 1e-12);
  const std::vector<double> d = record_block(1);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(own[17 + 4 * i + j], d[static_cast<std::size_t>(i + 4 * j)], 1e-9) << i << j;
  }
}

TEST_F(SerialParallelLayerV2d, SingularSerialBlockStopsWithTheInversionMessage) {
  // Tangents whose serial blocks cancel leave the composition nothing to invert.
  Kesp& k = layer();
  double zero[16] = {};
  for (double& v : cfib) v = 0.0;
  EXPECT_EQ(stop_of([&] { azedb2_sp2d_(k, 0.4, zero, 0.6, cfib, tcom, 4, kG1, kG2); }),
            ">>>> ERROR EN LA RUTINA DE INVERSION DE MATRICES");
  EXPECT_NE(read("t.mec.sal").find("AN ERROR HAS BEEN DETECTED"), std::string::npos);
}

}  // namespace kesp::test::serial_parallel_layer_v2d_test
