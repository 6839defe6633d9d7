// The component call of a 2D serial-parallel layer (with the fibre micro-buckling step) and the
// tangents of the layer's components: stresses and stored records of the plain call, the
// carrier flag, the matrix stresses of the fibre's waviness, straight and curved fibres, the
// converged records left as found, and the elastic and numerical tangents in layer axes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "composite/fibre_buckling.hpp"
#include "composite/serial_parallel_v2d_component.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::serial_parallel_v2d_test {

namespace {

constexpr double kPi = 3.141592653589793;
// A matrix on which fibres of radius kRadius buckle at a strain of about -0.07.
constexpr double kEm = 3500.0, kEf = 230000.0, kRadius = 0.0035, kPmat = 0.4;

// A simple material of the 2D problem file with all Poisson's ratios nu, moduli e (x and z) and
// eyy, its axes turned by angle degrees about z; elastic, or with codes (NCRIT NCRIP NTINT NFLUG
// NHARD NMATX) of a damage law, its damage stress and fracture energy.
std::string layer_material(int n, double e, double nu, double angle = 0.0, double eyy = 0.0,
                           const char* codes = "2 2 0 1 1 1", double threshold = 0.0, double energy = 0.0) {
  char text[900];
  std::snprintf(text, sizeof text,
                "'MAT %d'\n%d\n%s\n%.17g %.17g 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 "
                "0.0 1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0\n%.17g 1 0 0 0 %.17g\n0 0 0\n"
                "%.17g %.17g %.17g %.17g %.17g %.17g %.17g 0 %.17g 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n",
                n, n, codes, e, nu, threshold, energy, nu, eyy > 0.0 ? eyy : e, nu, nu, e, nu, nu, angle);
  return text;
}

// The elastic matrix of such a material with nu = 0 in its own axes: plane strain keeps the zz
// row, plane stress (type 3) gives no zz stress in the point's stress.
std::vector<double> diagonal(double e, double eyy) {
  std::vector<double> d(16, 0.0);
  d[0] = e;
  d[5] = eyy;
  d[10] = 1.0 / (1.0 / eyy + 1.0 / e);
  d[15] = e;
  return d;
}

// The run totals the laws add to and the fatigue state they leave in the run context.
std::vector<double> run_totals(const ENTEROS& e) {
  return {e.DAMAG, e.DISID, e.TTVOL, e.FREDUC, e.SMIN, e.SMAX, e.SI_1, e.SI_2, e.BCOFAT, e.RFATI, e.SAPL_MAX,
          static_cast<double>(e.IFATIG)};
}

}  // namespace

// One element of composite 1, one layer of matrix (material 1) and fibre (material 2), the
// materials set up and point (1, 2) of element 1 ready: LPROP = KLAY = 1, load case, increment
// and iteration 1.
class PlaneLayer : public PlaneRun {
 protected:
  Kesp& layer(int type, double fibre_angle = 0.0, double fibre_eyy = kEf, int nalgo = 2,
              const std::string& matrix = layer_material(1, kEm, 0.0)) {
    k_.reset();
    std::filesystem::remove(dir_ / "fort.72");
    PlaneModel model;
    model.sizes = "4 1 1 1 2 1 1 0 5 0 0 0";
    model.elements = "1 1 0 1.0 " + std::to_string(type) + " 1 4 2 1  1 2 3 4\n";
    model.composites = "1 CL 2\n1 " + std::to_string(kPmat) + " 2 " + std::to_string(1.0 - kPmat) + "\n";
    model.materials = matrix + layer_material(2, kEf, 0.0, fibre_angle, fibre_eyy);
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    base5o_v2d_(k, 1);
    ENTEROS& e = k.ent;
    e.IELEM = 1;
    e.LPROP = 1;
    e.KLAY = 1;
    e.NALGO = nalgo;
    return k;
  }
  void buckling_radius() {
    MATRICES& m = k_->mat;
    m.FIBUCK(1, 1, 1) = kRadius;
    m.FIBUCK(1, 1, 6) = 0.9 * kEf;  // the layer's axial modulus, distinct from the fibre's
  }
  PlaneMixingPoint args() {
    PlaneMixingPoint p;
    p.ielem = 1;
    p.dvolu = 0.25;
    p.rates = rates_;
    p.drate = rates_;
    p.fgrad = fgrad_;
    p.igaux = 1;
    p.igauy = 2;
    return p;
  }
  // The layer or Gauss record of material `material` at the point (copy 1 converged, 2 current).
  HeldRecord layer_of(int material, int copy) {
    return HeldRecord(k_->mat.BAS2_V2D, k_->mat.POS_12(1, 1, 2, 1, k_->mat.LOCMA(1, 1, material) + 1, copy));
  }
  HeldRecord point_of(int material, int copy) {
    return HeldRecord(k_->mat.BAS1_V2D, k_->mat.POS_12(1, 1, 2, 1, k_->mat.LOCMA(1, 1, material) + 1, copy));
  }
  std::vector<double> layer_copy(int material, int copy) { return layer_of(material, copy).all(); }
  std::vector<double> point_copy(int material, int copy) { return point_of(material, copy).all(); }
  // Component `component` at strain eps (its converged state zero, so the increment is eps).
  std::vector<double> call(int component, std::vector<double> eps, double& flag, double* tangent,
                           const double* msste = nullptr) {
    k_->ent.IUCOM = component;
    std::vector<double> increment = eps, stress(4, -1.0);
    const double none[2] = {0.0, 0.0};
    moduco_sp2d_(*k_, args(), stress.data(), eps.data(), increment.data(), second_, first_, flag, tangent,
                 msste != nullptr ? msste : none);
    return stress;
  }
  std::string unit72() {
    if (k_->units.is_open(72)) k_->units.at(72).out().flush();
    return exists("fort.72") ? read("fort.72") : "";
  }
  double rates_[4] = {};
  double fgrad_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double first_ = -7.0, second_ = -7.0;
};

TEST_F(PlaneLayer, PlainCallGivesTheComponentStressAndStoresItsCurrentRecord) {
  // Without a fibre radius the call is the component's law: sigma = D eps for both components.
  const std::vector<double> eps = {1e-3, -2e-3, 3e-3, 4e-4};
  for (const int type : {4, 3}) {
    for (const int component : {1, 2}) {
      SCOPED_TRACE(std::to_string(type) + " component " + std::to_string(component));
      layer(type);
      const double young = component == 1 ? kEm : kEf;
      layer_of(component, 1)[0] = 0.125;  // the law's first scalar state value
      const std::vector<double> layer1 = layer_copy(component, 1), point1 = point_copy(component, 1);
      double flag = 0.5, tangent[16] = {};
      const std::vector<double> stress = call(component, eps, flag, tangent);
      const std::vector<double> want = {young * eps[0], young * eps[1], 0.5 * young * eps[2],
                                        type == 3 ? 0.0 : young * eps[3]};
      const HeldRecord current = point_of(component, 2);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(stress[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-9 * young) << i;
        EXPECT_EQ(current[i], stress[static_cast<std::size_t>(i)]) << i;
        EXPECT_NEAR(current[k_->ent.IB1[1] + i], eps[static_cast<std::size_t>(i)], 1e-18) << i;
      }
      EXPECT_EQ(first_, 0.125);
      EXPECT_EQ(current[k_->ent.IB1[4] - 1], 0.125);
      EXPECT_EQ(flag, 0.5);
      EXPECT_EQ(k_->ent.KPROP, component);
      EXPECT_EQ(layer_copy(component, 1), layer1);
      EXPECT_EQ(point_copy(component, 1), point1);
      EXPECT_EQ(unit72(), "");
    }
  }
}

TEST_F(PlaneLayer, FlagCarriesTheMatrixDamageToTheFibre) {
  // The matrix's damage words 6 and 15 (the law keeps them): a flag of exactly -1 after a matrix
  // call becomes the larger; -2 (numerical tangent) and any other value stay.
  struct Case {
    const char* name;
    int component;
    double radius, flag, want;
  } cases[] = {
      {"matrix, -1", 1, 0.0, -1.0, 0.35},
      {"matrix, -1, buckling layer", 1, kRadius, -1.0, 0.35},
      {"matrix, -2", 1, kRadius, -2.0, -2.0},
      {"matrix, a damage already carried", 1, 0.0, 0.25, 0.25},
      {"fibre", 2, kRadius, 0.35, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer(4);
    k_->mat.FIBUCK(1, 1, 1) = c.radius;
    for (const int m : {1, 2}) {
      layer_of(m, 1)[5] = 0.2;
      layer_of(m, 1)[14] = 0.35;
    }
    double flag = c.flag, tangent[16] = {};
    call(c.component, {1e-4, 0.0, 0.0, 0.0}, flag, tangent);
    EXPECT_EQ(flag, c.want);
  }
}

TEST_F(PlaneLayer, MatrixTakesTheStressesOfTheFibreWaviness) {
  const double msste[2] = {12.5, -3.25};
  for (const double flag_in : {-1.0, -2.0}) {
    SCOPED_TRACE(flag_in);
    layer(4);
    buckling_radius();
    HeldRecord converged = layer_of(1, 1);
    converged[12] = 7.0;
    converged[13] = 8.0;
    const std::vector<double> before = layer_copy(1, 1);
    double flag = flag_in, tangent[16] = {};
    call(1, {1e-4, 0.0, 0.0, 0.0}, flag, tangent, msste);
    const HeldRecord current = layer_of(1, 2);
    // Through the converged record into the law's result; with -2 the step does not run.
    EXPECT_EQ(current[12], flag_in == -1.0 ? msste[0] : 7.0);
    EXPECT_EQ(current[13], flag_in == -1.0 ? msste[1] : 8.0);
    EXPECT_EQ(layer_copy(1, 1), before);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(tangent[i], 0.0);
  }
}

TEST_F(PlaneLayer, StraightFibreBucklesUnderItsCriticalCompressionOnly) {
  const double afib = kPi * kRadius * kRadius, ifib = afib * kRadius * kRadius / 4;
  const double critical = straight_critical_force(kEm, kEf, ifib) / afib / kEf;  // strain along the fibre
  struct Case {
    const char* name;
    double angle;      // of the fibre axes (degrees)
    double direction;  // of the uniaxial strain (degrees)
    double factor;     // of the critical strain
    double flag;
    bool buckles;
  } cases[] = {
      {"beyond the critical strain", 0.0, 0.0, 1.1, 0.0, true},
      {"fibres at 60 degrees", 60.0, 60.0, 1.1, 0.0, true},
      {"fibres along y, compressed across", 90.0, 0.0, 1.1, 0.0, false},
      {"short of the critical strain", 0.0, 0.0, 0.9, 0.0, false},
      {"tension", 0.0, 0.0, -1.1, 0.0, false},
      {"numerical tangent's call", 0.0, 0.0, 1.1, -2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer(4, c.angle);
    buckling_radius();
    const std::vector<double> matrix1 = layer_copy(1, 1), fibre1 = layer_copy(2, 1), point1 = point_copy(2, 1);
    const double e = c.factor * critical, cs = std::cos(c.direction * kPi / 180), sn = std::sin(c.direction * kPi / 180);
    const std::vector<double> eps = {e * cs * cs, e * sn * sn, 2 * e * cs * sn, 0.0};
    double flag = c.flag, tangent[16];
    for (double& t : tangent) t = -1.0;
    const std::vector<double> stress = call(2, eps, flag, tangent);
    const HeldRecord current = layer_of(2, 2);
    // The elastic stress of the fibre (nu = 0): E_f e m m.
    const std::vector<double> elastic = {kEf * e * cs * cs, kEf * e * sn * sn, kEf * e * cs * sn, 0.0};
    double scale = 1.0;
    EXPECT_EQ(flag, c.flag);
    if (c.buckles) {
      // The wave reaches the fibre's current record; the stress and stiffness along the fibre drop
      // by the same reduction; the matrix's current record gets the half-wave length.
      const double amp = current[12], wlen = current[13], red = current[14];
      EXPECT_GT(amp, 0.0);
      EXPECT_GT(wlen, 0.0);
      EXPECT_LT(red, 0.0);
      EXPECT_GT(red, -1.0);
      scale = 1.0 + red;
      EXPECT_NEAR(tangent[0], (1.0 + red) * kEf, 1e-9 * kEf);
      EXPECT_NEAR(tangent[5], kEf, 1e-9 * kEf);
      EXPECT_NEAR(layer_of(1, 2)[16], half_wave_arc(amp, wlen), 1e-15);
      EXPECT_DOUBLE_EQ(k_->mat.FIBUCK(1, 1, 4), amplitude_ratio(amp, kRadius, kPmat));
      EXPECT_NE(unit72().find("Straight fibres have buckled"), std::string::npos);
      // The fibre's law stayed elastic: only its wave (word 13, with the layer's radius) tells
      // the point that the layer has left the elastic range.
      EXPECT_EQ(current[8], 1.0);
      EXPECT_NE(k_->mat.FIBUCK(1, 1, 1), 0.0);
    } else {
      for (int i = 12; i < 15; ++i) EXPECT_EQ(current[i], 0.0) << i;
      for (int i = 0; i < 16; ++i) EXPECT_EQ(tangent[i], -1.0);
      EXPECT_EQ(k_->mat.FIBUCK(1, 1, 4), 0.0);
      EXPECT_EQ(unit72(), "");
    }
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(stress[static_cast<std::size_t>(i)], scale * elastic[static_cast<std::size_t>(i)], 1e-9 * kEf * std::fabs(e)) << i;
    }
    // Whatever happened, the converged records are those the call found.
    EXPECT_EQ(layer_copy(1, 1), matrix1);
    EXPECT_EQ(layer_copy(2, 1), fibre1);
    EXPECT_EQ(point_copy(2, 1), point1);
  }
}

TEST_F(PlaneLayer, MatrixDamageReachesTheFibreThroughTheFlag) {
  // A pass of the serial iteration: the matrix call turns the flag -1 into its damage, with
  // which the fibre's foundation softens: at 0.7 of the undamaged critical strain the fibres
  // buckle only on a matrix damaged by 0.75 (critical force halved).
  const double afib = kPi * kRadius * kRadius, ifib = afib * kRadius * kRadius / 4;
  const double critical = straight_critical_force(kEm, kEf, ifib) / afib / kEf;
  for (const double damage : {0.0, 0.75}) {
    SCOPED_TRACE(damage);
    layer(4);
    buckling_radius();
    layer_of(1, 1)[14] = damage;
    double flag = -1.0, cmat[16] = {}, cfib[16] = {};
    call(1, {0.0, 1e-4, 0.0, 0.0}, flag, cmat);
    EXPECT_EQ(flag, damage);
    call(2, {0.7 * critical, 0.0, 0.0, 0.0}, flag, cfib);
    EXPECT_EQ(layer_of(2, 2)[12] > 0.0, damage > 0.0);
  }
}

TEST_F(PlaneLayer, CurvedFibreFollowsItsWaveOrStraightens) {
  // A wave left by an earlier buckling (RED negative: no re-buckling check) on fibres along x.
  const double amp0 = 0.002, wlen0 = 0.1, red0 = -0.3;
  struct Case {
    const char* name;
    double angle;            // of the fibre axes (degrees)
    std::vector<double> eps;  // global axes
    double along;            // the strain along the fibre
    double flag;
  } cases[] = {
      {"compressed", 0.0, {-0.002, 4e-4, 0.0, 0.0}, -0.002, 0.0},
      {"no strain along the fibre", 0.0, {0.0, 4e-4, 0.0, 0.0}, 0.0, 0.0},
      {"pulled", 0.0, {0.001, 4e-4, 0.0, 0.0}, 0.001, 0.0},
      // Along the fibres at 60 degrees 1e-3, across them -4e-3: the strain is read in layer axes.
      {"fibres at 60 degrees, pulled along and compressed across", 60.0,
       {0.25e-3 - 0.75 * 4e-3, 0.75e-3 - 0.25 * 4e-3, 2 * 0.4330127018922193 * (1e-3 + 4e-3), 0.0}, 1e-3, 0.0},
      {"numerical tangent's call", 0.0, {-0.002, 4e-4, 0.0, 0.0}, -0.002, -2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layer(4, c.angle);
    buckling_radius();
    HeldRecord fibre = layer_of(2, 1);
    fibre[12] = amp0;
    fibre[13] = wlen0;
    fibre[14] = red0;
    HeldRecord matrix_current = layer_of(1, 2);
    matrix_current[12] = 5.0;
    matrix_current[13] = 6.0;
    matrix_current[16] = 7.0;
    const std::vector<double> matrix1 = layer_copy(1, 1), fibre1 = layer_copy(2, 1);
    double flag = c.flag, tangent[16];
    for (double& t : tangent) t = -1.0;
    const std::vector<double> stress = call(2, c.eps, flag, tangent);
    const HeldRecord current = layer_of(2, 2);
    if (c.flag == -2.0) {
      // No step: the law starts from the wave as it was.
      EXPECT_EQ(current[12], amp0);
      EXPECT_EQ(current[14], red0);
      EXPECT_EQ(tangent[0], -1.0);
      EXPECT_EQ(unit72(), "");
    } else if (c.along < 0.0) {
      // The wave opens; stress and stiffness along the fibre drop by the new reduction.
      const double red = current[14];
      EXPECT_GT(current[12], amp0);
      EXPECT_LT(red, 0.0);
      EXPECT_NEAR(stress[0], (1.0 + red) * kEf * c.along, 1e-9 * kEf * std::fabs(c.along));
      EXPECT_NEAR(tangent[0], (1.0 + red) * 0.9 * kEf, 1e-9 * kEf);
      EXPECT_EQ(k_->mat.FIBUCK(1, 1, 2), 0.0);  // the fixture's initial wave, untouched
    } else {
      // The fibre is straight again: its wave and the matrix's wave data cleared.
      for (int i = 12; i < 15; ++i) EXPECT_EQ(current[i], 0.0) << i;
      for (const int i : {12, 13, 16}) EXPECT_EQ(matrix_current[i], 0.0) << i;
      for (int i = 0; i < 3; ++i) {
        const double want = kEf * c.eps[static_cast<std::size_t>(i)] * (i == 2 ? 0.5 : 1.0);
        EXPECT_NEAR(stress[static_cast<std::size_t>(i)], want, 1e-9 * kEf) << i;
      }
      EXPECT_EQ(tangent[0], -1.0);
      EXPECT_NE(unit72().find("Curved fibres are now straight fibres"), std::string::npos);
    }
    EXPECT_EQ(layer_copy(1, 1), matrix1);
    EXPECT_EQ(layer_copy(2, 1), fibre1);
  }
}

TEST_F(PlaneLayer, ElasticTangentsAreTheMaterialsInLayerAxes) {
  // NALGO 1, or components whose records are elastic: the elastic matrices of the material
  // records (global axes) turned into the layer's axes. The fibre's axes are turned by 90
  // degrees: in layer axes its matrix is its own orthotropic one.
  const double tcom[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (const int nalgo : {1, 2}) {
    SCOPED_TRACE(nalgo);
    layer(4, 90.0, kEf / 4, nalgo);
    if (nalgo == 1) layer_of(2, 2)[8] = 0.0;  // ignored under NALGO 1
    const std::vector<double> matrix2 = layer_copy(1, 2), fibre2 = layer_copy(2, 2);
    double cmat[16], cfib[16], mstrat[4] = {1e-3, 0, 0, 0}, fstrat[4] = {1e-3, 0, 0, 0}, zero[4] = {};
    double mstrsg[4] = {kEm * 1e-3, 0, 0, 0}, fstrsg[4] = {kEf / 4 * 1e-3, 0, 0, 0};
    ctan_sp2d_(*k_, cmat, mstrat, zero, mstrsg, cfib, fstrat, zero, fstrsg, tcom, args());
    const std::vector<double> dm = diagonal(kEm, kEm), df = diagonal(kEf, kEf / 4);
    // The matrix is isotropic: the same in any axes.
    for (int i = 0; i < 16; ++i) {
      EXPECT_NEAR(cmat[i], dm[static_cast<std::size_t>(i)], 1e-9 * kEm) << i;
      EXPECT_NEAR(cfib[i], df[static_cast<std::size_t>(i)], 1e-9 * kEf) << i;
    }
    EXPECT_EQ(layer_copy(1, 2), matrix2);
    EXPECT_EQ(layer_copy(2, 2), fibre2);
    EXPECT_EQ(k_->ent.KPROP, 2);
  }
}

TEST_F(PlaneLayer, NumericalTangentOfAnInelasticComponent) {
  // One component's record is inelastic, the other's elastic. Its law being linear, the
  // inelastic component's numerical tangent is its elastic matrix: stored in global axes
  // (NSTRE x NSTRE by rows) in its current layer record, whose other words and its current Gauss
  // record stay as found, and returned in layer axes. Plane stress gives no zz stress, so row
  // and column 4 come from the elastic matrix. The orthotropic fibre (E_yy = E_f / 4) is turned
  // by 90 degrees with its layer: along global x it is the softer.
  const std::vector<double> eps = {1e-3, -5e-4, 2e-4, -3e-4};
  const double g = kEf / 5;  // the fibre's shear modulus, 1 / (4 / E_f + 1 / E_f)
  const std::vector<double> fibre_global = {kEf / 4, 0, 0, 0, 0, kEf, 0, 0, 0, 0, g, 0, 0, 0, 0, kEf};
  struct Case {
    const char* name;
    int type, component;
  } cases[] = {{"plane strain, matrix", 4, 1}, {"plane stress, matrix", 3, 1}, {"plane strain, fibre", 4, 2},
               {"plane stress, fibre", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool fibre = c.component == 2;
    layer(c.type, fibre ? 90.0 : 0.0, fibre ? kEf / 4 : kEf);
    ENTEROS& e = k_->ent;
    HeldRecord own_layer = layer_of(c.component, 2);
    own_layer[8] = 0.0;
    for (int w = 17; w < 33; ++w) own_layer[w] = -9.0;
    HeldRecord own_point = point_of(c.component, 2);
    for (int w = 0; w < e.IB1_M; ++w) own_point[w] = 0.01 * w;
    const std::vector<double> layer2 = layer_copy(c.component, 2), point2 = point_copy(c.component, 2);
    const std::vector<double> global = fibre ? fibre_global : diagonal(kEm, kEm);
    const std::vector<double> local = fibre ? diagonal(kEf, kEf / 4) : diagonal(kEm, kEm);
    const std::vector<double> other = fibre ? diagonal(kEm, kEm) : diagonal(kEf, kEf);
    const int n = c.type == 3 ? 3 : 4;
    double strain[4], stress[4] = {}, other_strain[4] = {}, other_stress[4] = {}, zero[4] = {};
    for (int i = 0; i < 4; ++i) {
      strain[i] = eps[static_cast<std::size_t>(i)];
      for (int j = 0; j < n && i < n; ++j) {
        stress[i] += global[static_cast<std::size_t>(i + 4 * j)] * eps[static_cast<std::size_t>(j)];
      }
    }
    const std::vector<double> strain0(strain, strain + 4), stress0(stress, stress + 4);
    const double tcom[9] = {fibre ? 0.0 : 1.0, fibre ? 1.0 : 0.0, 0, fibre ? -1.0 : 0.0, fibre ? 0.0 : 1.0, 0, 0, 0, 1};
    double cmat[16], cfib[16];
    if (fibre) {
      ctan_sp2d_(*k_, cmat, other_strain, zero, other_stress, cfib, strain, zero, stress, tcom, args());
    } else {
      ctan_sp2d_(*k_, cmat, strain, zero, stress, cfib, other_strain, zero, other_stress, tcom, args());
    }
    const double* got = fibre ? cfib : cmat;
    const double* elastic = fibre ? cmat : cfib;
    const double scale = fibre ? kEf : kEm;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        const double want = local[static_cast<std::size_t>(i + 4 * j)];
        EXPECT_NEAR(got[i + 4 * j], want, 1e-6 * scale) << i << " " << j;
        EXPECT_NEAR(elastic[i + 4 * j], other[static_cast<std::size_t>(i + 4 * j)], 1e-9 * kEf) << i << " " << j;
      }
    }
    const HeldRecord stored = layer_of(c.component, 2);
    for (int w = 0; w < e.IB2_M; ++w) {
      const int t = w - e.IB2_1;
      if (t >= 0 && t < n * n) {
        const int i = t / n, j = t % n;
        EXPECT_NEAR(stored[w], global[static_cast<std::size_t>(i + 4 * j)], 1e-6 * scale) << w;
      } else {
        EXPECT_EQ(stored[w], layer2[static_cast<std::size_t>(w)]) << w;
      }
    }
    EXPECT_EQ(point_copy(c.component, 2), point2);
    EXPECT_EQ(std::vector<double>(strain, strain + 4), strain0);
    EXPECT_EQ(std::vector<double>(stress, stress + 4), stress0);
    EXPECT_EQ(k_->ent.KPROP, 2);
  }
}

TEST_F(PlaneLayer, NumericalTangentOfADamagedMatrixIsItsStressDerivative) {
  // A damaging matrix (von Mises, damage stress 1) past its threshold: the engine's tangent is
  // the derivative of the stress the component call gives from the converged state, here by
  // central differences. The damage tangent is not symmetric, which tells columns from rows.
  layer(4, 0.0, kEf, 2, layer_material(1, kEm, 0.2, 0.0, 0.0, "2 2 4 1 1 1", 1.0, 10.0));
  const std::vector<double> eps = {2e-3, -5e-4, 1e-3, 3e-4};
  auto stress_at = [&](const std::vector<double>& at) {
    double flag = -2.0, t[16];
    return call(1, at, flag, t);
  };
  const std::vector<double> sigma = stress_at(eps);
  ASSERT_EQ(layer_of(1, 2)[8], 0.0) << "the matrix must have left the elastic range";
  double mstrat[4], mstrsg[4], fstrat[4] = {}, fstrsg[4] = {}, zero[4] = {}, cmat[16], cfib[16];
  for (int i = 0; i < 4; ++i) {
    mstrat[i] = eps[static_cast<std::size_t>(i)];
    mstrsg[i] = sigma[static_cast<std::size_t>(i)];
  }
  const double tcom[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  ctan_sp2d_(*k_, cmat, mstrat, zero, mstrsg, cfib, fstrat, zero, fstrsg, tcom, args());
  const double h = 1e-8;
  double asymmetry = 0.0;
  for (int j = 0; j < 4; ++j) {
    std::vector<double> up = eps, down = eps;
    up[static_cast<std::size_t>(j)] += h;
    down[static_cast<std::size_t>(j)] -= h;
    const std::vector<double> su = stress_at(up), sd = stress_at(down);
    for (int i = 0; i < 4; ++i) {
      const double want = (su[static_cast<std::size_t>(i)] - sd[static_cast<std::size_t>(i)]) / (2 * h);
      EXPECT_NEAR(cmat[i + 4 * j], want, 1e-3 * kEm) << i << " " << j;
      asymmetry = std::fmax(asymmetry, std::fabs(cmat[i + 4 * j] - cmat[j + 4 * i]));
    }
  }
  EXPECT_GT(asymmetry, 1e-2 * kEm);
}

TEST_F(PlaneLayer, NumericalTangentLeavesTheRunTotals) {
  // A damaged matrix on a cyclic load (the fatigue state is tracked), in plane strain and plane
  // stress: its numerical tangent (and the fibre's elastic one) leave the run totals, the fatigue
  // state and the matrix's Gauss record as the component call left them.
  for (int type : {4, 3}) {
    SCOPED_TRACE(type);
    layer(type, 0.0, kEf, 2, layer_material(1, kEm, 0.2, 0.0, 0.0, "2 2 4 1 1 1", 1.0, 10.0));
    ENTEROS& e = k_->ent;
    e.PERIOD = 1.0;
    e.REVER = 9999.0;  // the stress ratio from the point's history
    const std::vector<double> eps = {2e-3, -5e-4, 1e-3, 3e-4};
    double flag = -2.0, t[16];
    const std::vector<double> sigma = call(1, eps, flag, t);
    ASSERT_EQ(layer_of(1, 2)[8], 0.0) << "the matrix must have left the elastic range";
    ASSERT_GT(e.DAMAG, 0.0);
    const std::vector<double> totals = run_totals(e), point = point_copy(1, 2);
    double mstrat[4], mstrsg[4], fstrat[4] = {}, fstrsg[4] = {}, zero[4] = {}, cmat[16], cfib[16];
    for (int i = 0; i < 4; ++i) {
      mstrat[i] = eps[static_cast<std::size_t>(i)];
      mstrsg[i] = sigma[static_cast<std::size_t>(i)];
    }
    const double tcom[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ctan_sp2d_(*k_, cmat, mstrat, zero, mstrsg, cfib, fstrat, zero, fstrsg, tcom, args());
    EXPECT_EQ(run_totals(e), totals);
    EXPECT_EQ(point_copy(1, 2), point);
  }
}

TEST_F(PlaneLayer, NumericalTangentLeavesTheFibreWaveAlone) {
  // An inelastic fibre with a wave, compressed: the perturbed calls run without the buckling
  // step, so its wave, the flag's carrier and the buckling table stay as they were.
  layer(4);
  buckling_radius();
  HeldRecord fibre1 = layer_of(2, 1);
  fibre1[12] = 0.002;
  fibre1[13] = 0.1;
  fibre1[14] = -0.3;
  HeldRecord fibre2 = layer_of(2, 2);
  for (int w = 12; w < 15; ++w) fibre2[w] = fibre1[w];
  fibre2[8] = 0.0;
  const std::vector<double> before1 = layer_copy(2, 1), before2 = layer_copy(2, 2);
  double fstrat[4] = {-0.002, 0, 0, 0}, fstrsg[4] = {kEf * -0.002, 0, 0, 0}, zero[4] = {};
  double mstrat[4] = {-0.002, 0, 0, 0}, mstrsg[4] = {kEm * -0.002, 0, 0, 0};
  const double tcom[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  double cmat[16], cfib[16];
  ctan_sp2d_(*k_, cmat, mstrat, zero, mstrsg, cfib, fstrat, zero, fstrsg, tcom, args());
  EXPECT_NEAR(cfib[0], kEf, 1e-6 * kEf);  // the law's, not reduced by the wave
  EXPECT_EQ(layer_copy(2, 1), before1);
  const std::vector<double> after2 = layer_copy(2, 2);
  for (int w = 0; w < 17; ++w) EXPECT_EQ(after2[static_cast<std::size_t>(w)], before2[static_cast<std::size_t>(w)]) << w;
  EXPECT_EQ(k_->mat.FIBUCK(1, 1, 4), 0.0);
  EXPECT_EQ(unit72(), "");
}

TEST_F(PlaneLayer, FillctanGivesRowAndColumnFourTheElasticValues) {
  layer(3);
  double d[16];
  for (double& v : d) v = 7.0;
  fillctan_(*k_, d, k_->mat.LOCMA(1, 1, 2));
  const std::vector<double> df = diagonal(kEf, kEf);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      EXPECT_EQ(d[i + 4 * j], i == 3 || j == 3 ? df[static_cast<std::size_t>(i + 4 * j)] : 7.0) << i << " " << j;
    }
  }
}

}  // namespace kesp::test::serial_parallel_v2d_test
