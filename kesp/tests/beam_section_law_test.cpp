// The section law of beams against hand values: section stiffness of homogeneous and mixed
// sections, cell records, axial members, viscous terms, shared sections and refused input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/compb3d.hpp"
#include "beam3d/cross_sections.hpp"
#include "beam3d/section_geometry.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_section_law_test {

// The 2x2 rule of the cells has the single-precision abscissa: a cell's own second moment comes
// out times 3 g^2.
const double kRule = 0.9999999641035373;

using Mat = std::vector<double>;  // 6x6, entry (i, j) at 6 (i - 1) + (j - 1)

// A rectangle 2 wide (Y, -1..1) and 4 high (Z, -2..2) centred at the origin, cut into 2 x 2
// cells of composite 1.
const char* const kCentred =
    "T\n1 4 9 0 0\n1 4 9\n1 -1 -2\n2 0 -2\n3 1 -2\n4 -1 0\n5 0 0\n6 1 0\n7 -1 2\n8 0 2\n9 1 2\n"
    "1 1 2 5 4 1\n2 2 3 6 5 1\n3 4 5 8 7 1\n4 5 6 9 8 1\n";

class SectionLaw : public BeamStores {
 protected:
  // Two nodes along X, nelem elements between them of the given types, each on section 1 unless
  // sections says otherwise; the sections of sec; composites of one component (composite m is
  // material m) unless changed after.
  Kesp& model(const std::string& sec, const std::vector<int>& types, int nmats, int matrap, int masec = 1,
              const std::vector<int>& sections = {}) {
    write("t.sec", sec);
    const int nelem = static_cast<int>(types.size());
    Kesp& k = beam(3, 2, nelem, nmats, nmats, matrap, masec);
    k.units.open(10, dir_ / "t.sec", veldran::FileForm::text, veldran::OpenMode::must_exist);
    k.units.open(11, dir_ / "t.mec.sec", veldran::FileForm::text, veldran::OpenMode::replace);
    k.mat.CAP[7] = "t.sec";
    k.mat.COORD(2, 1) = 2.0;
    for (int el = 1; el <= nelem; ++el) {
      element(k, el, {1, 2}, types[static_cast<std::size_t>(el - 1)], 1);
      if (!sections.empty()) {
        base5o_b3d_(k, el);
        k.mat.MATNO(1) = sections[static_cast<std::size_t>(el - 1)];
        base5i_b3d_(k, el);
      }
    }
    for (int m = 1; m <= nmats; ++m) {
      k.mat.NUCOM(m) = 1;
      k.mat.LCPRO(m, 1, 1) = m;
      isotropic(k, m, 1000.0 * m, 0.25, 2.0 * m);
    }
    return k;
  }
  static void isotropic(Kesp& k, int m, double e, double nu, double rho, double fraction = 1.0) {
    MATRICES& t = k.mat;
    t.PROPS(m, 1) = t.PROPS(m, 37) = t.PROPS(m, 40) = e;
    for (int c : {2, 36, 38, 39, 41, 42}) t.PROPS(m, c) = nu;
    t.PROPS(m, 4) = rho;
    t.PROPS(m, 35) = fraction;
  }
  // Section geometry, then the law.
  static void law(Kesp& k) {
    secciv3d_(k);
    geocgme_(k);
    geojour_(k);
    geodist_(k);
    density_(k);
    calcin_b3d_(k);
  }
  // Block b of the record (section s, cell slot, component slot), a packed symmetric matrix.
  static Mat block(const Kesp& k, int b, int s = 1, int cell = 1, int comp = 1) {
    const double* p = k.compb3d->BASE4.record(s, cell, comp) + k.compb3d->lay.IBD4[b];
    Mat out(36, 0.0);
    for (int i = 1; i <= 6; ++i) {
      for (int j = i; j <= 6; ++j) out[6 * (i - 1) + j - 1] = out[6 * (j - 1) + i - 1] = p[packed_index(i, j)];
    }
    return out;
  }
  static double at(const Mat& m, int i, int j) { return m[static_cast<std::size_t>(6 * (i - 1) + j - 1)]; }
  static void expect_matrix(const Mat& got, const Mat& expect, double tol) {
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) EXPECT_NEAR(at(got, i, j), at(expect, i, j), tol) << "(" << i << "," << j << ")";
    }
  }
};

// The orthotropic matrix of an isotropic material, entry (1,1).
double axial_entry(double e, double nu) { return (1 - nu * nu) * e / (1 - 3 * nu * nu - 2 * nu * nu * nu); }

TEST_F(SectionLaw, CentredRectangleIsDiagonal) {
  Kesp& k = model(kCentred, {1}, 1, 4);
  law(k);
  const double e = 1000.0, g = e / 2.5, a = 8.0;
  const double szz = 4 * (2.0 + 2.0 / 3.0 * kRule), syy = 4 * (0.5 + kRule / 6.0);
  const double gy = k.compb3d->GAMAY(1), gz = k.compb3d->GAMAZ(1);
  Mat expect(36, 0.0);
  expect[0] = e * a;
  expect[7] = e * szz;
  expect[14] = e * syy;
  expect[21] = gz * g * syy + gy * g * szz;
  expect[28] = gy * a * g;
  expect[35] = gz * a * g;
  const Mat dx = block(k, 4);
  expect_matrix(dx, expect, 1e-9 * e);
  // The stored inverse, the mass per length and the mean material matrix of one material.
  const Mat dxi = block(k, 8);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) {
      double s = 0.0;
      for (int q = 1; q <= 6; ++q) s += at(dx, i, q) * at(dxi, q, j);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12) << i << "," << j;
    }
  }
  EXPECT_NEAR(k.mat.DENSV(1), 2.0 * a, 1e-12);
  EXPECT_NEAR(at(block(k, 5), 1, 1), axial_entry(e, 0.25), 1e-9);
  EXPECT_NEAR(at(block(k, 5), 3, 3), g, 1e-9);
}

TEST_F(SectionLaw, OffCentreCellsCouple) {
  // Cell 1 (0..1 x 0..1, modulus E) and cell 2 (1..2 x 1..2, 3E) meet at a corner: the centre
  // is (1.25, 1.25) and cell 1 sits 0.75 below and left of it.
  Kesp& k = model("T\n1 2 7 0 0\n1 2 7\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 2 1\n6 2 2\n7 1 2\n1 1 2 3 4 1\n2 3 5 6 7 3\n",
                  {1}, 3, 2);
  law(k);
  const double e = 1000.0, g = e / 2.5, c = -0.75;
  const double gy = k.compb3d->GAMAY(1), gz = k.compb3d->GAMAZ(1);
  const Mat cell = block(k, 4, 1, 2, 2);
  EXPECT_NEAR(at(cell, 1, 2), e * c, 1e-9);
  EXPECT_NEAR(at(cell, 1, 3), e * c, 1e-9);
  EXPECT_NEAR(at(cell, 2, 3), e * c * c, 1e-9);
  EXPECT_NEAR(at(cell, 4, 5), -c * g * gy, 1e-9);
  EXPECT_NEAR(at(cell, 4, 6), c * g * gz, 1e-9);
  // Over the section the first moments about the centre vanish; the product moment stays.
  const Mat dx = block(k, 4);
  EXPECT_NEAR(at(dx, 1, 2), 0.0, 1e-9);
  EXPECT_NEAR(at(dx, 1, 3), 0.0, 1e-9);
  EXPECT_NEAR(at(dx, 2, 3), e * c * c + 3 * e * 0.25 * 0.25, 1e-9);
}

TEST_F(SectionLaw, ComponentFractionsAndThePlainMeanOverCells) {
  // Cell 1 (1 x 1) of composite 1: materials 1 (0.6) and 2 (0.4); cell 2 (2 x 1) of composite 3.
  Kesp& k = model("T\n1 2 6 0 0\n1 2 6\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 3 0\n6 3 1\n1 1 2 3 4 1\n2 2 5 6 3 3\n", {1}, 3,
                  2);
  MATRICES& m = k.mat;
  m.NUCOM(1) = 2;
  m.LCPRO(1, 1, 2) = 2;
  m.PROPS(1, 35) = 0.6;
  m.PROPS(2, 35) = 0.4;
  law(k);
  EXPECT_NEAR(at(block(k, 4), 1, 1), (0.6 * 1000 + 0.4 * 2000) * 1 + 3000 * 2, 1e-9);
  // The mean material matrix is the plain mean over the two cells, whatever their areas.
  const double cell1 = 0.6 * axial_entry(1000, 0.25) + 0.4 * axial_entry(2000, 0.25);
  EXPECT_NEAR(at(block(k, 5), 1, 1), (cell1 + axial_entry(3000, 0.25)) / 2, 1e-9);
  EXPECT_NEAR(m.DENSV(1), 0.6 * 2 + 0.4 * 4 + 6 * 2, 1e-12);
  // The cell records of both components of cell 1.
  EXPECT_NEAR(at(block(k, 4, 1, 2, 2), 1, 1), 1000.0, 1e-9);
  EXPECT_NEAR(at(block(k, 4, 1, 2, 3), 1, 1), 2000.0, 1e-9);
}

TEST_F(SectionLaw, AxialMembers) {
  {
    SCOPED_TRACE("type 2: the axial term only");
    Kesp& k = model(kCentred, {2}, 1, 4);
    law(k);
    const Mat dx = block(k, 4), dxi = block(k, 8);
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) EXPECT_EQ(at(dx, i, j), i == 1 && j == 1 ? 8000.0 : 0.0) << i << "," << j;
    }
    EXPECT_NEAR(at(dxi, 1, 1), 1 / 8000.0, 1e-18);
    for (int i = 2; i <= 6; ++i) EXPECT_NEAR(at(dxi, i, i), 1e15, 1e7) << i;
    EXPECT_NEAR(k.mat.DENSV(1), 16.0, 1e-12);
  }
  {
    SCOPED_TRACE("type 30: modulus and density without area");
    Kesp& k = model("T\n1 1 4 0 0\n1 1 4\n1 0 0\n2 5 0\n3 5 5\n4 0 5\n1 1 2 3 4 1\n", {30}, 2, 1);
    k.mat.NUCOM(1) = 2;
    k.mat.LCPRO(1, 1, 2) = 2;
    k.mat.PROPS(1, 35) = 0.6;
    k.mat.PROPS(2, 35) = 0.4;
    law(k);
    EXPECT_NEAR(at(block(k, 4), 1, 1), 0.6 * 1000 + 0.4 * 2000, 1e-9);
    EXPECT_NEAR(k.mat.DENSV(1), 0.6 * 2 + 0.4 * 4, 1e-12);
    EXPECT_EQ(at(block(k, 4), 2, 2), 0.0);
  }
  {
    SCOPED_TRACE("type 30 on a section of four cells");
    Kesp& k = model(kCentred, {30}, 1, 4);
    EXPECT_EQ(stop_of([&] { law(k); }), "ERROR : NTRAP");
    const std::string lines = " ERROR : NTRAP\n IELEM :     1\n NTYPE :    30\n NTRAP(SEC) :     4\n";
    EXPECT_EQ(console_.str(), lines);
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find(lines), std::string::npos);
  }
}

TEST_F(SectionLaw, ViscoelasticComponentsFillTheViscousMatrix) {
  Kesp& k = model("T\n1 1 4 0 0\n1 1 4\n1 0 0\n2 1 0\n3 1 2\n4 0 2\n1 1 2 3 4 1\n", {1}, 2, 1);
  MATRICES& m = k.mat;
  m.NUCOM(1) = 2;
  m.LCPRO(1, 1, 2) = 2;
  m.PROPS(1, 35) = 0.5;
  m.PROPS(2, 35) = 0.5;
  m.NTINT(1) = 7;
  m.PROPS(1, 50) = 0.01;
  m.NTINT(2) = 1;
  m.PROPS(2, 50) = 5.0;  // not viscoelastic: its time parameter is not read
  law(k);
  const Mat cvisc = block(k, 13), dx1 = block(k, 4, 1, 2, 2);
  for (int i = 1; i <= 6; ++i) {
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(at(cvisc, i, j), 0.5 * 0.01 * at(dx1, i, j), 1e-12) << i << "," << j;
  }
  EXPECT_GT(at(cvisc, 2, 2), 0.0);
}

TEST_F(SectionLaw, SectionsSharedByTypes) {
  Kesp& k = model(kCentred, {1}, 1, 4);
  law(k);
  const Mat beam_record = block(k, 4), beam_inverse = block(k, 8);
  const double beam_mass = k.mat.DENSV(1);
  for (const std::vector<int>& types : {std::vector<int>{1, 2}, std::vector<int>{2, 1}, std::vector<int>{2, 10, 1}}) {
    SCOPED_TRACE(std::to_string(types[0]) + " then " + std::to_string(types[1]));
    Kesp& s = model(kCentred, types, 1, 4);
    law(s);
    expect_matrix(block(s, 4), beam_record, 0.0);
    expect_matrix(block(s, 8), beam_inverse, 0.0);
    EXPECT_EQ(s.mat.DENSV(1), beam_mass);
  }
  // Types 1 and 30 on one section are refused when the model is read.
  BeamModel m;
  m.elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 30 2 2 1  2 3\n";
  EXPECT_EQ(run_beam(m), "STOP:   >>>> DETENIDO EN LA RUTINA CHECK2");
  k_.reset();
  EXPECT_NE(read("t.mec.sal").find("*** SECCION 1 USADA POR TIPO 30 Y POR TIPO 1 O 2"), std::string::npos);
}

TEST_F(SectionLaw, RefusedInput) {
  {
    SCOPED_TRACE("a material turned against the section axes");
    Kesp& k = model(kCentred, {1}, 1, 4);
    k.mat.PROPS(1, 72) = 30.0;
    EXPECT_EQ(stop_of([&] { law(k); }), ">>>> MATERIAL DE VIGA CON EJES GIRADOS");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("*** MATERIAL 1: ANGULO (COLUMNA 72) NO NULO"), std::string::npos);
  }
  {
    SCOPED_TRACE("an element type without a section law");
    Kesp& k = model(kCentred, {1, 1}, 1, 4);
    law(k);
    base5o_b3d_(k, 2);
    k.mat.VAREL(2) = 7;
    base5i_b3d_(k, 2);
    EXPECT_EQ(stop_of([&] { calcin_b3d_(k); }), "NTYPE.NE.1,2,30");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find(" NTYPE.NE.1,2,30, REVISAR POR QUE ESTO NO EXISTE\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("section 0");
    Kesp& k = model(kCentred, {1}, 1, 4, 1, {0});
    secciv3d_(k);
    EXPECT_EQ(stop_of([&] { calcin_b3d_(k); }), ">>>>ERROR DE LECTURA ENBASE DE DATOS -4-");
  }
}

}  // namespace kesp::test::beam_section_law_test
