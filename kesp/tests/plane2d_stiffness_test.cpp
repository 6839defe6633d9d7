// 2D element matrices and the solvers over the 2D element access: the bilinear square against
// its closed form, thickness and ring factors, released dofs, constitutive matrices of the
// points, geometric stiffness, the effective matrix of dynamic steps, convection faces, the
// element-type stops, and a distorted patch solved by every solver.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements/class_driver.hpp"
#include "plane2d/convection_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/initial_matrices_v2d.hpp"
#include "plane2d/mass_v2d.hpp"
#include "plane2d/solvers_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"
#include "plane_fixture.hpp"
#include "solid3d/bandwidth.hpp"

namespace kesp::test::plane2d_stiffness_test {

namespace {
constexpr double kE = 210000.0, kNu = 0.3;
}  // namespace

class PlaneStiffness : public PlaneRun {
 protected:
  // One 4-node element of the type on the given nodes; the materials' records formed.
  Kesp& one_element(int type, const std::string& coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n",
                    const std::string& rule = "2 1") {
    PlaneModel model;
    model.elements = "1 1 0 1.0 " + std::to_string(type) + " 1 4 " + rule + "  1 2 3 4\n";
    model.coordinates = coordinates;
    Kesp& k = plane_loaded(model);
    calcin_v2d_(k);
    return k;
  }
  std::vector<double> estif(int n = 8) const {
    std::vector<double> v;
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) v.push_back(k_->mat.ESTIF(i, j));
    return v;
  }
  // ESTIF times the element vector u.
  std::vector<double> times(const std::vector<double>& u) const {
    std::vector<double> f(u.size(), 0.0);
    for (std::size_t i = 0; i < u.size(); ++i)
      for (std::size_t j = 0; j < u.size(); ++j) f[i] += k_->mat.ESTIF(static_cast<int>(i) + 1, static_cast<int>(j) + 1) * u[j];
    return f;
  }
  void set_point_record(int igx, int igy, int word, double value) {
    HeldRecord(k_->mat.BAS2_V2D, k_->mat.POS_12(1, igx, igy, 1, 1, 2))[word - 1] = value;
  }
};

TEST_F(PlaneStiffness, UnitSquareIsTheClosedFormBilinearSquare) {
  struct Case {
    const char* name;
    int type;
    double thickness;  // set in the material after the input (plane strain clears it)
    double e, nu, factor;
  };
  // Plane strain is plane stress of E / (1 - nu^2) and nu / (1 - nu).
  const double es = kE / (1 - kNu * kNu), nus = kNu / (1 - kNu);
  const std::vector<Case> cases = {
      {"plane stress, thickness 1", 3, 1.0, kE, kNu, 1.0}, {"plane stress, thickness 0", 3, 0.0, kE, kNu, 1.0},
      {"plane stress, thickness 2", 3, 2.0, kE, kNu, 2.0}, {"plane strain", 4, 0.0, es, nus, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = one_element(c.type);
    k.mat.PROPS(1, 3) = c.thickness;
    rigi_v2d_(k, 1, 1);
    const double s = c.factor * c.e / (1 - c.nu * c.nu);
    const double tol = 1e-10 * kE;
    EXPECT_NEAR(k.mat.ESTIF(1, 1), s * (0.5 - c.nu / 6), tol);
    EXPECT_NEAR(k.mat.ESTIF(1, 2), s * (1 + c.nu) / 8, tol);   // u and v of node 1
    EXPECT_NEAR(k.mat.ESTIF(1, 5), s * (-0.25 + c.nu / 12), tol);  // u of nodes 1 and 3
    EXPECT_NEAR(k.mat.ESTIF(1, 6), -s * (1 + c.nu) / 8, tol);
    for (int i = 1; i <= 8; ++i)
      for (int j = 1; j <= 8; ++j) EXPECT_NEAR(k.mat.ESTIF(i, j), k.mat.ESTIF(j, i), tol) << i << " " << j;
    // Two translations and the rotation (u, v) = (-y, x) store no energy.
    const std::vector<std::vector<double>> rigid = {
        {1, 0, 1, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 1, 0, 1}, {0, 0, 0, 1, -1, 1, -1, 0}};
    for (const auto& u : rigid) {
      for (double f : times(u)) EXPECT_NEAR(f, 0.0, tol);
    }
    EXPECT_NEAR(k.ent.TVOLU, 1.0, 1e-15);  // the area, without the thickness
    EXPECT_EQ(k.mat.VBAS5(k.ent.IB5[1] + 1, 1), k.ent.TVOLU);
    EXPECT_EQ(k.ent.KGASP, 4);
  }
}

TEST_F(PlaneStiffness, AxisymmetricElementCarriesTheRing) {
  Kesp& k = one_element(5, "1 1 0\n2 2 0\n3 2 1\n4 1 1\n");
  rigi_v2d_(k, 1, 1);
  const double ring = 6.2831854820251465;
  EXPECT_NEAR(k.ent.TVOLU, ring * 1.5, 1e-13);  // 2 pi times the integral of r
  // An axial translation stores nothing; a radial one only the hoop strain 1/r at the points,
  // D44 (1/r)^2 times r 2 pi and the weights (a quarter each) summed.
  for (double f : times({0, 1, 0, 1, 0, 1, 0, 1})) EXPECT_NEAR(f, 0.0, 1e-7);
  const std::vector<double> radial = {1, 0, 1, 0, 1, 0, 1, 0};
  const std::vector<double> f = times(radial);
  double energy = 0.0;
  for (int i = 0; i < 8; ++i) energy += radial[static_cast<std::size_t>(i)] * f[static_cast<std::size_t>(i)];
  const double d44 = kE * (1 - kNu) / ((1 + kNu) * (1 - 2 * kNu)), g = 0.5773502691896258 / 2;
  EXPECT_NEAR(energy, d44 * ring * 0.25 * 2 * (1 / (1.5 - g) + 1 / (1.5 + g)), 1e-9 * energy);
  // Thickness 0 and 1 alike, 2 doubles.
  const std::vector<double> unit = estif();
  for (double th : {1.0, 2.0}) {
    k.mat.PROPS(1, 3) = th;
    rigi_v2d_(k, 1, 1);
    const std::vector<double> now = estif();
    for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], th * unit[i], 1e-9 * kE) << th;
  }
}

TEST_F(PlaneStiffness, ReleasedDofHasAZeroRowAndColumn) {
  Kesp& k = one_element(4);
  MATRICES& m = k.mat;
  m.IFLIB.allocate({k.ent.NTOTV}, 0);
  m.IFLIB(4) = 1;  // v of node 2
  rigi_v2d_(k, 1, 1);
  const std::vector<double> kept = estif();
  EXPECT_NE(m.ESTIF(4, 4), 0.0);  // without the release switch the dof stays
  m.VBAS5(k.ent.IB5[4] + 2, 1) = 1.0;  // MATNO(2), the element's release switch
  rigi_v2d_(k, 1, 1);
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(m.ESTIF(4, i), 0.0);
    EXPECT_EQ(m.ESTIF(i, 4), 0.0);
    for (int j = 1; j <= 8; ++j) {
      if (i != 4 && j != 4) {
        EXPECT_EQ(m.ESTIF(i, j), kept[static_cast<std::size_t>(i - 1 + 8 * (j - 1))]);
      }
    }
  }
}

TEST_F(PlaneStiffness, PointsUseTheirTangentAfterTheFirstIteration) {
  Kesp& k = one_element(4);
  ENTEROS& e = k.ent;
  const int ib21 = e.IB2_1;
  // Point (1, 1) holds a tangent of 1000 on its diagonal and flag word 9 as the case says.
  struct Case {
    const char* name;
    int iiter, kresl, large;
    double flag;
    bool tangent;
  };
  const std::vector<Case> cases = {{"first iteration", 1, 1, 0, 0.0, false},
                                   {"later, flag 0", 2, 1, 0, 0.0, true},
                                   {"later, flag 0, stiffness kept", 2, 2, 0, 0.0, false},
                                   {"later, flag 1", 2, 1, 0, 1.0, false},
                                   {"later, large displacements", 2, 1, 1, 1.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.IITER = c.iiter;
    e.KRESL = c.kresl;
    e.LARGE = c.large;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) set_point_record(1, 1, ib21 + (i - 1) * 4 + j, i == j ? 1000.0 : 0.0);
    set_point_record(1, 1, 9, c.flag);
    base5o_v2d_(k, 1);
    e.LPROP = 1;
    double d[16], v[16], kc[16], kt[4], th = -1.0;
    cglob2d_(k, d, v, kc, kt, th, 1, 1, 1);
    const double elastic = kE * (1 - kNu) / ((1 + kNu) * (1 - 2 * kNu));
    EXPECT_NEAR(d[0], c.tangent ? 1000.0 : elastic, 1e-9 * elastic);
    EXPECT_EQ(d[4], c.tangent ? 0.0 : d[1]);
    EXPECT_EQ(th, 0.0);
    // Another point, flag 1, keeps the elastic matrix under small displacements.
    if (c.large == 0) {
      cglob2d_(k, d, v, kc, kt, th, 1, 2, 1);
      EXPECT_NEAR(d[0], elastic, 1e-9 * elastic);
    }
  }
}

TEST_F(PlaneStiffness, GeometricStiffnessOfAUniformStress) {
  Kesp& k = one_element(3);
  rigi_v2d_(k, 1, 1);
  const std::vector<double> small = estif();
  // Large displacements with no displacement and no stress: the same matrix.
  k.ent.LARGE = 1;
  rigi_v2d_(k, 1, 1);
  EXPECT_EQ(k.ent.DFGRAD, 1.0);
  const std::vector<double> large = estif();
  for (std::size_t i = 0; i < small.size(); ++i) EXPECT_NEAR(large[i], small[i], 1e-9);
  // A stress S along x at every point adds S times the integral of Na,x Nb,x to both dofs.
  const double s = 50.0;
  for (int gx = 1; gx <= 2; ++gx)
    for (int gy = 1; gy <= 2; ++gy) HeldRecord(k_->mat.BAS1_V2D, k_->mat.POS_12(1, gx, gy, 1, 1, 2))[0] = s;
  rigi_v2d_(k, 1, 1);
  // Nodes 1 (0,0) and 2 (1,0): integral of N1,x N1,x = 1/3, of N1,x N2,x = -1/3, N1,x N3,x = -1/6.
  const double g[4] = {1.0 / 3, -1.0 / 3, -1.0 / 6, 1.0 / 6};
  for (int b = 1; b <= 4; ++b) {
    for (int d = 1; d <= 2; ++d) {
      const int i = d, j = 2 * (b - 1) + d;
      EXPECT_NEAR(k.mat.ESTIF(i, j) - small[static_cast<std::size_t>(i - 1 + 8 * (j - 1))], s * g[b - 1], 1e-9) << b;
    }
    EXPECT_NEAR(k.mat.ESTIF(1, 2 * b) - small[static_cast<std::size_t>(8 * (2 * b - 1))], 0.0, 1e-9);
  }
}

TEST_F(PlaneStiffness, EffectiveMatrixOfDynamicSteps) {
  PlaneModel model;
  model.materials = plane_steel(1, "2 2 7 1 1 1");  // a viscous component: damping eta D
  model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n";
  Kesp& k = plane_loaded(model);
  ENTEROS& e = k.ent;
  const double eta = 0.002;
  k.mat.PROPS(1, 50) = eta;
  k.mat.PROPS(1, 4) = 7.8;
  calcin_v2d_(k);
  e.IFMAS = 1;
  rigi_v2d_(k, 1, 1);
  const std::vector<double> stiffness = estif();
  masmat_v2d_(k, 1);
  std::vector<double> mass;
  for (int j = 1; j <= 8; ++j)
    for (int i = 1; i <= 8; ++i) mass.push_back(k.mat.EMASA(i, j));
  e.IDINA = 1;
  e.RAYLA = 0.3;
  e.RAYLB = 0.004;
  e.DTIME = 0.01;
  e.VNEWB = 0.25;
  e.VNEWG = 0.5;
  auto damping = [&](std::size_t i) { return eta * stiffness[i] + e.RAYLA * mass[i] + e.RAYLB * stiffness[i]; };
  struct Case {
    const char* name;
    int mode, iinte, irflag;
  };
  for (const Case& c : {Case{"mode 2", 2, 1, 0}, Case{"Newmark", 1, 1, 0}, Case{"first order", 1, 2, 0},
                        Case{"IRFLAG", 1, 1, 1}}) {
    SCOPED_TRACE(c.name);
    e.IINTE = c.iinte;
    e.IRFLAG = c.irflag;
    k.mat.EMASA.fill(-1.0);
    rigi_v2d_(k, 1, c.mode);
    const std::vector<double> now = estif();
    for (std::size_t i = 0; i < 64; ++i) {
      const int r = static_cast<int>(i % 8) + 1, col = static_cast<int>(i / 8) + 1;
      const double tol = 1e-9 * (1.0 + std::abs(now[i]));
      if (c.irflag != 0) {
        // No mass, no Rayleigh term, no effective matrix: the material damping alone.
        EXPECT_NEAR(now[i], stiffness[i], tol);
        EXPECT_EQ(k.mat.EMASA(r, col), -1.0);
        EXPECT_NEAR(k.mat.EDAMP(r, col), eta * stiffness[i], tol);
        continue;
      }
      EXPECT_NEAR(k.mat.EMASA(r, col), mass[i], 1e-15);
      EXPECT_NEAR(k.mat.EDAMP(r, col), damping(i), tol);
      double expected = stiffness[i];
      if (c.mode == 1 && c.iinte == 1) {
        expected += mass[i] / (e.VNEWB * e.DTIME * e.DTIME) + e.VNEWG / (e.VNEWB * e.DTIME) * damping(i);
      } else if (c.mode == 1) {
        expected += damping(i) / e.DTIME;
      }
      EXPECT_NEAR(now[i], expected, tol);
    }
  }
  // A static load case forms no damping.
  e.IDINA = 0;
  rigi_v2d_(k, 1, 1);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(k.mat.EDAMP(i, i), 0.0);
  e.IDINA = 1;
  e.IRFLAG = 0;
  e.DTIME = 0.0;
  EXPECT_EQ(stop_of([&] { rigi_v2d_(k, 1, 1); }), ">>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0");
  EXPECT_FALSE(lines_from("t.mec.sal", " -->       >>>> REVISAR INCREMENTO DE TIEMPO DTIME=0.0").empty());
  e.DTIME = 0.0;
  EXPECT_EQ(stop_of([&] { rigi_v2d_(k, 1, 2); }), "");  // mode 2 does not look at the step
}

// A thermal element (type 30, which no input gives) of 4 nodes on a square of side 2 beside a
// triangle that holds node 5 at (4, 0), with a convection face from node n1 to node n2.
class PlaneConvection : public PlaneStiffness {
 protected:
  Kesp& thermal(const std::string& rule, int n1, int n2) {
    PlaneModel model;
    model.sizes = "5 2 1 1 1 1 1 0 5 0 0 0";
    model.elements = "1 1 0 1.0 4 1 4 " + rule + "  1 2 3 4\n2 1 0 1.0 4 1 3 1 4  2 5 3\n";
    model.coordinates = "1 0 0\n2 2 0\n3 2 2\n4 0 2\n5 4 0\n";
    Kesp& k = plane_loaded(model);
    MATRICES& m = k.mat;
    m.VBAS5(k.ent.IB5[8] + 2, 1) = 30.0;
    m.PROPS(1, 57) = 1.0;  // film coefficient; no conductivity
    calcin_v2d_(k);
    k.ent.NVFIXC = 1;
    m.ICONVE.allocate({1, 5}, 0);
    m.ICONVE(1, 1) = 1;
    m.ICONVE(1, 2) = n1;
    m.ICONVE(1, 3) = n2;
    return k;
  }
};

TEST_F(PlaneConvection, StraightFaceOfLengthTwo) {
  struct Case {
    const char* name;
    std::string rule;
    int n2;
    double h[2][2];  // the matrix on nodes 1 and 2
  };
  const std::vector<Case> cases = {{"Gauss points", "2 1", 2, {{2.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3}}},
                                   {"end points", "2 2", 2, {{1.0, 0.0}, {0.0, 1.0}}},
                                   // A face node the element lacks (a face of length 4) forms
                                   // only the matching entry.
                                   {"second node elsewhere", "2 1", 5, {{4.0 / 3, 0.0}, {0.0, 0.0}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = thermal(c.rule, 1, c.n2);
    rigi_v2d_(k, 1, 1);
    EXPECT_EQ(k.ent.NEVAB, 4);
    for (int a = 1; a <= 4; ++a) {
      for (int b = 1; b <= 4; ++b) {
        const double expected = a <= 2 && b <= 2 ? c.h[a - 1][b - 1] : 0.0;
        EXPECT_NEAR(k.mat.ESTIF(a, b), expected, 1e-15) << a << " " << b;
      }
    }
    EXPECT_NEAR(k.ent.TVOLU, 6.2831854820251465 * 4.0, 1e-12);  // kept across the face
  }
}

TEST_F(PlaneConvection, CoincidentEndsStop) {
  Kesp& k = thermal("2 1", 1, 1);
  EXPECT_EQ(stop_of([&] { rigi_v2d_(k, 1, 1); }), "JACOB1D");
  const std::vector<std::string> text = lines_from("t.mec.sal", " PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D");
  ASSERT_GE(text.size(), 4u);  // then the error report of the stop
  EXPECT_EQ(text[1], std::string(11, ' ') + " AREA CERO O NEGATIVA ");
  EXPECT_EQ(text[2], std::string(10, ' ') + " ELEMENTO NUMERO " + "    1");
  EXPECT_EQ(text[3], " -->      *** ELEMENTO 1: CARA DE LONGITUD NULA (NODOS COINCIDENTES?)" + std::string(5, ' '));
}

TEST_F(PlaneConvection, FaceSizesByElement) {
  Kesp& k = one_element(4);
  struct Case {
    int type, nnode, ngaus, ninte;
    int ncode, nnodf, ngauf;
  };
  const std::vector<Case> cases = {{4, 3, 1, 4, 3, 2, 2}, {4, 4, 3, 1, 4, 2, 3}, {4, 6, 3, 4, 6, 3, 2},
                                   {4, 8, 2, 1, 8, 3, 2}, {4, 9, 2, 1, 8, 3, 2}, {2, 2, 2, 1, 2, 2, 2},
                                   {1, 3, 2, 1, 3, 3, 2}, {4, 5, 2, 1, 5, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.nnode));
    MATRICES& m = k.mat;
    const int* ib = k.ent.IB5;
    m.VBAS5(ib[8] + 2, 1) = c.type;
    m.VBAS5(ib[8] + 3, 1) = c.nnode;
    m.VBAS5(ib[8] + 4, 1) = c.ngaus;
    m.VBAS5(ib[8] + 5, 1) = c.ninte;
    int nnodf = -1, ngauf = -1;
    nodeg1_v2d_(k, 1, nnodf, ngauf);
    EXPECT_EQ(k.ent.NCODE, c.ncode);
    EXPECT_EQ(nnodf, c.nnodf);
    EXPECT_EQ(ngauf, c.ngauf);
  }
}

TEST_F(PlaneStiffness, ElementsWithoutMatricesStop) {
  struct Case {
    int type;
    const char* line;
  };
  for (const Case& c : {Case{1, " UNKNOWN ELEMENT, SUBROUTINE : RIGI"}, Case{2, " UNKNOWN ELEMENT, SUBROUTINE : RIGI"},
                        Case{6, " UNKNOWN ELEMENT, SUBROUTINE : RIGI"},
                        Case{31, " UNKNOWN ELEMENT TYPE, SUBROUTINE : RIGI"}}) {
    SCOPED_TRACE(c.type);
    Kesp& k = one_element(4);
    k.mat.VBAS5(k.ent.IB5[8] + 2, 1) = c.type;
    console_.str("");
    EXPECT_EQ(stop_of([&] { rigi_v2d_(k, 1, 1); }), std::string(c.line).substr(1));
    EXPECT_EQ(console_.str(), std::string(c.line) + "\n");
    EXPECT_FALSE(k.units.is_open(2));
  }
}

// Through the solvers' element access too: a two-node bar gets no mass (whose Jacobian would
// stop first) and ends at the stiffness.
TEST_F(PlaneStiffness, BarStopsAtItsStiffnessThroughTheSolvers) {
  PlaneModel model;
  model.sizes = "2 1 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 2 1 2 1 1  1 2\n";
  model.coordinates = "1 0 0\n2 1 0\n";
  Kesp& k = plane_loaded(model);
  k.mat.ACTIV.fill(1);
  console_.str("");
  EXPECT_EQ(stop_of([&] { k.access.form(k, 1); }), "UNKNOWN ELEMENT, SUBROUTINE : RIGI");
  EXPECT_EQ(console_.str(), " UNKNOWN ELEMENT, SUBROUTINE : RIGI\n");
}

// A distorted patch of four 4-node elements around node 5, its eight boundary nodes held at the
// linear field u = a + B x: every solver gives node 5 the field's value.
class PlanePatch : public PlaneStiffness {
 protected:
  static constexpr double kA[2] = {0.01, -0.02};
  static constexpr double kB[2][2] = {{0.001, 0.002}, {-0.003, 0.0005}};
  static double field(int d, double x, double y) { return kA[d] + kB[d][0] * x + kB[d][1] * y; }

  Kesp& patch(int isolver, int type) {
    PlaneModel model;
    model.sizes = "9 4 1 1 1 1 1 0 " + std::to_string(isolver) + " 0 0 0";
    if (isolver == 3) model.gmres = "4 50 1e-14 0";
    const std::string t = std::to_string(type);
    model.elements = "1 1 0 1.0 " + t + " 1 4 2 1  1 2 5 4\n2 1 0 1.0 " + t + " 1 4 2 1  2 3 6 5\n" +
                     "3 1 0 1.0 " + t + " 1 4 2 1  4 5 8 7\n4 1 0 1.0 " + t + " 1 4 2 1  5 6 9 8\n";
    model.coordinates = "1 0 0\n2 1.1 0\n3 2 0\n4 0 0.9\n5 0.8 1.3\n6 2 1.1\n7 0 2\n8 0.9 2\n9 2 2\n";
    Kesp& k = plane_loaded(model);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    calcin_v2d_(k);
    m.ACTIV.fill(1);  // the phase active, as a load case makes it
    m.IFFIX.fill(0);
    for (int p = 1; p <= 9; ++p) {
      if (p == 5) continue;
      const int last = static_cast<int>(m.VBAS6(e.IB6_1 + 1, m.LPNTN(p)));
      for (int d = 0; d < 2; ++d) {
        const int g = last - 1 + d;
        m.IFFIX(g, 1) = 1;
        m.FIXED(g) = field(d, m.COORD(p, 1), m.COORD(p, 2));
      }
    }
    number_equations_v3d(k);
    if (isolver != 1) calc_nbav3d_(k);
    e.TOLER = 1e-14;
    e.IDINA = 0;
    return k;
  }
};

TEST_F(PlanePatch, EverySolverGivesTheLinearField) {
  for (int type : {3, 4}) {
    for (int isolver = 1; isolver <= 5; ++isolver) {
      SCOPED_TRACE("type " + std::to_string(type) + ", ISOLVER " + std::to_string(isolver));
      Kesp& k = patch(isolver, type);
      void (*const solvers[5])(Kesp&, int) = {front_v2d_, solv_lu_v2d_, gmres_v2d_, solv_cho_v2d_, solv_ldl_v2d_};
      ASSERT_EQ(stop_of([&] { solvers[isolver - 1](k, 1); }), "");
      const int g = static_cast<int>(k.mat.VBAS6(k.ent.IB6_1 + 1, k.mat.LPNTN(5))) - 2;
      EXPECT_NEAR(k.mat.ASDIS(g + 1), field(0, 0.8, 1.3), 1e-10);
      EXPECT_NEAR(k.mat.ASDIS(g + 2), field(1, 0.8, 1.3), 1e-10);
    }
  }
}

// A run of the program on a plane-stress unit square in uniaxial tension (node 1 held, node 2
// held in y, node 4 in x, 105 along x at nodes 2 and 3): every solver gives the exact strain
// state of the first iteration, and the run converges and ends.
TEST_F(PlaneStiffness, LoadCaseSolvedByEverySolver) {
  const double u = 2 * 105.0 / kE, v = -kNu * u;
  for (int isolver = 1; isolver <= 5; ++isolver) {
    SCOPED_TRACE(isolver);
    PlaneModel model;
    model.sizes = "4 1 1 1 1 1 1 0 " + std::to_string(isolver) + " 0 0 0";
    if (isolver == 3) model.gmres = "8 100 1e-14 0";
    model.elements = "1 1 0 1.0 3 1 4 2 1  1 2 3 4\n";
    model.load_cases =
        "1\nTRACCION\n1 1\n0 1 1 0 0 0 0 0 0 0\n2\n105.0 0.0\n3\n105.0 0.0\n4\n0.0 0.0\nSIN CARGAS TERMICAS\n"
        "3 0\n1 11 0.0 0.0\n2 1 0.0 0.0\n4 10 0.0 0.0\n0\n0\n"
        "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    EXPECT_EQ(run_model(model.text()), "");
    const MATRICES& m = k_->mat;
    auto dof = [&](int node, int d) {
      return static_cast<int>(m.VBAS6(k_->ent.IB6_1 + 1, m.LPNTN(node))) - 2 + d;
    };
    const double expected[4][2] = {{0, 0}, {u, 0}, {u, v}, {0, v}};
    for (int n = 1; n <= 4; ++n) {
      for (int d = 1; d <= 2; ++d) EXPECT_NEAR(m.ASDIS(dof(n, d)), expected[n - 1][d - 1], 1e-14) << n << " " << d;
    }
  }
}

// Beams, bars and the thermal kind have no matrices: a load case on them ends at the first
// stiffness, with status 1.
TEST_F(PlaneStiffness, BarStopsTheRunAtItsStiffness) {
  PlaneModel model;
  model.sizes = "2 1 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 2 1 2 1 1  1 2\n";
  model.coordinates = "1 0 0\n2 1 0\n";
  model.load_cases =
      "1\nTRACCION\n1 1\n0 1 1 0 0 0 0 0 0 0\n2\n1.0 0.0\nSIN CARGAS TERMICAS\n1 0\n1 11 0.0 0.0\n0\n0\n"
      "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  write("p.dts", model.text());
  const ProgramRun r = FolderTest::run(KESP_EXE, "p.dts");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.console.find(" UNKNOWN ELEMENT, SUBROUTINE : RIGI\n"), std::string::npos) << r.console;
}

}  // namespace kesp::test::plane2d_stiffness_test
