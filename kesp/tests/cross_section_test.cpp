// The cross-section file: its echo in the section report, the refused items, and the section
// geometry against hand values.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "beam3d/compb3d.hpp"
#include "beam3d/cross_sections.hpp"
#include "beam3d/section_geometry.hpp"
#include "beam_fixture.hpp"
#include "elements/mesh_arrays.hpp"

namespace kesp::test::cross_section_test {

class CrossSections : public BeamStores {
 protected:
  // A context with the section file t.sec (unit 10) and the report (unit 11) open, NMATC
  // composites of one component each: composite m is simple material m with modulus
  // 1000 m, density 2 m and volume fraction 1.
  Kesp& sections(const std::string& sec, int nmatc = 1) {
    write("t.sec", sec);
    Kesp& k = fresh();
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::replace);
    k.units.open(8, dir_ / "t.mec.log", veldran::FileForm::text, veldran::OpenMode::replace);
    k.units.open(10, dir_ / "t.sec", veldran::FileForm::text, veldran::OpenMode::must_exist);
    k.units.open(11, dir_ / "t.mec.sec", veldran::FileForm::text, veldran::OpenMode::replace);
    k.mat.CAP[7] = "t.sec";
    k.ent.TYPEP = veldran::pad_text("VIGAS3D", 64);
    k.ent.NMATC = k.ent.NMATS = nmatc;
    k.ent.MNODE = 3;
    k.ent.MDOFN = 6;
    aloka_v3d_(k);
    for (int m = 1; m <= nmatc; ++m) {
      k.mat.NUCOM(m) = 1;
      k.mat.LCPRO(m, 1, 1) = m;
      k.mat.PROPS(m, 1) = 1000.0 * m;
      k.mat.PROPS(m, 4) = 2.0 * m;
      k.mat.PROPS(m, 35) = 1.0;
    }
    return k;
  }
  // Reads the sections and derives their geometry, as the input pipeline does.
  static void geometry(Kesp& k) {
    secciv3d_(k);
    geocgme_(k);
    geojour_(k);
    geodist_(k);
    density_(k);
  }
  std::string report() {
    k_.reset();
    return read("t.mec.sec");
  }
};

std::string fmt(const char* f, double a, double b = 0.0, double c = 0.0) {
  char s[200];
  std::snprintf(s, sizeof s, f, a, b, c);
  return s;
}

TEST_F(CrossSections, EchoOfTheFileByteForByte) {
  std::string title;
  for (int i = 0; i < 8; ++i) title += "ABCDEFGHI" + std::to_string(i);
  const std::string sec = title + "\n2 1 4 0 0\n"
                          "2 1 4\n1 0 0\n2 100000.0 0\n3 1 1\n4 0 1\n1 1 2 3 4 1\n"
                          "1 1 3\n3 0.5 -2.25\n1 0 0\n2 1 0\n1 1 2 3 3 1\n";
  Kesp& k = sections(sec);
  secciv3d_(k);
  EXPECT_EQ(k.compb3d->CDVER(2, 2, 1), 100000.0);
  EXPECT_EQ(k.compb3d->CDVER(1, 3, 2), -2.25);
  EXPECT_EQ(k.compb3d->NTPMAT(2, 1), 1);
  const std::string dashes(80, '-');
  const std::string vertex_head = std::string(10, ' ') + "N\xBA VERTICE" + std::string(10, ' ') + "COORD. Y" +
                                  std::string(10, ' ') + "COORD. Z";
  const std::string cell_head = std::string(10, ' ') + "N\xBA TRAPECIO     NODO. 1     NODO. 2     NODO. 3     NODO. 4"
                                "     MATERIAL,";
  auto block = [&](int s, int ntrap, int nvert) {
    char line[120];
    std::snprintf(line, sizeof line, "SECCION N\xBA : %5d     N\xBA CUADRILATEROS : %5d     N\xBA VERTICES : %5d", s,
                  ntrap, nvert);
    return "\n" + std::string(line) + "\n\n\n" + vertex_head + "\n" + dashes + "\n\n\n";
  };
  auto vertex = [](int v, const std::string& y, const std::string& z) {
    return std::string(10, ' ') + fmt("%5.0f", v) + std::string(10, ' ') + y + std::string(10, ' ') + z + "\n";
  };
  auto cells = [&](const std::string& rows) { return "\n\n" + cell_head + "\n" + dashes + "\n\n\n" + rows; };
  auto cell = [](int j, int a, int b, int c, int d, int m) {
    char line[120];
    std::snprintf(line, sizeof line, "%14d%14d%14d%14d%14d%10d\n", j, a, b, c, d, m);
    return std::string(line);
  };
  const std::string expect =
      "\n\n" + std::string(15, ' ') + "---- INFORME SECCIONES ----\n\n" + std::string(30, ' ') + title.substr(30) + "\n" +
      dashes + "\n\n\nNUMERO DE SECCIONES DEL PROBLEMA : ......    2\n\n" + block(2, 1, 4) +
      vertex(1, "    0.000000", "    0.000000") + vertex(2, "************", "    0.000000") +
      vertex(3, "    1.000000", "    1.000000") + vertex(4, "    0.000000", "    1.000000") +
      cells(cell(1, 1, 2, 3, 4, 1)) + block(1, 1, 3) +
      vertex(3, "    0.500000", "   -2.250000") + vertex(1, "    0.000000", "    0.000000") +
      vertex(2, "    1.000000", "    0.000000") +
      cells(cell(1, 1, 2, 3, 3, 1));
  EXPECT_EQ(report(), expect);
}

TEST_F(CrossSections, ACellMaterialAboveTheCompositesStopsBeforeItsEcho) {
  Kesp& k = sections("T\n1 2 4 0 0\n1 2 4\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n1 1 2 3 4 2\n2 1 2 3 4 3\n", 2);
  EXPECT_THROW(secciv3d_(k), veldran::FatalStop);
  const std::string sec = report();
  EXPECT_NE(sec.find("             1             1             2             3             4         2\n"),
            std::string::npos);
  EXPECT_EQ(sec.find("         3\n"), std::string::npos);
  const std::vector<std::string> listing = lines_from("t.mec.sal", "MATERIAL ASIGNADO");
  ASSERT_GE(listing.size(), 3u);
  EXPECT_EQ(listing[0], " ----------> N\xBA DE MATERIAL ASIGNADO > NMATC");
  EXPECT_EQ(listing[1], " ");
  EXPECT_EQ(listing[2], " ----------> FALLO EN RUTINA:.......SECCIV3D");
  EXPECT_NE(read("t.mec.sal").find("0.3000E+01     0.2000E+01"), std::string::npos);
}

TEST_F(CrossSections, RefusedItems) {
  struct Case {
    std::string name, sec, mensa;
  };
  const std::string square = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n";
  const std::vector<Case> cases = {
      {"section number above MASEC", "T\n1 1 4 0 0\n2 1 4\n" + square + "1 1 2 3 4 1\n",
       "*** SECCION 2: NUMERO FUERA DE 1..1"},
      {"section number 0", "T\n1 1 4 0 0\n0 1 4\n", "*** SECCION 0: NUMERO FUERA DE 1..1"},
      {"section given twice", "T\n2 1 4 0 0\n1 1 4\n" + square + "1 1 2 3 4 1\n1 1 4\n",
       "*** SECCION 1: DADA DOS VECES"},
      {"more cells than MATRAP", "T\n1 1 4 0 0\n1 2 4\n", "*** SECCION 1: NTRAP 2 FUERA DE 0..MATRAP"},
      {"more vertices than MAVERT", "T\n1 1 4 0 0\n1 1 5\n", "*** SECCION 1: NVERT 5 FUERA DE 0..MAVERT"},
      {"vertex number out of range", "T\n1 1 4 0 0\n1 1 4\n1 0 0\n5 1 0\n", "*** SECCION 1: VERTICE 5 FUERA DE 1..NVERT"},
      {"vertex given twice", "T\n1 1 4 0 0\n1 1 4\n1 0 0\n1 1 0\n", "*** SECCION 1: VERTICE 1 DADO DOS VECES"},
      {"cell number out of range", "T\n1 1 4 0 0\n1 1 4\n" + square + "2 1 2 3 4 1\n",
       "*** SECCION 1: CELDA 2 FUERA DE 1..NTRAP"},
      {"cell given twice", "T\n1 2 4 0 0\n1 2 4\n" + square + "1 1 2 3 4 1\n1 1 2 3 4 1\n",
       "*** SECCION 1: CELDA 1 DADA DOS VECES"},
      {"cell vertex out of range", "T\n1 1 4 0 0\n1 1 4\n" + square + "1 1 2 3 0 1\n",
       "*** SECCION 1: CELDA 1: VERTICE 0 FUERA DE 1..NVERT"},
      {"cell material 0", "T\n1 1 4 0 0\n1 1 4\n" + square + "1 1 2 3 4 0\n",
       "*** SECCION 1: CELDA 1: MATERIAL 0 MENOR QUE 1"},
      {"a count beyond the file", "T\n1 1 400000000 0 0\n", "*** MAVERT 400000000 FUERA DE LO QUE EL FICHERO CABE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = sections(c.sec);
    const std::string stop = stop_of([&] { secciv3d_(k); });
    k_.reset();
    EXPECT_EQ(stop, ">>>> ERROR EN EL FICHERO DE SECCIONES");
    EXPECT_NE(read("t.mec.sal").find(" -->" + std::string(70 - 64, ' ') + veldran::pad_text(c.mensa, 64)),
              std::string::npos)
        << read("t.mec.sal");
  }
}

// A rectangle b = 2 wide (Y) and h = 4 high (Z) centred at (2, 5), one cell, listed
// counter-clockwise or clockwise.
const char* const kRectangle = "T\n1 1 4 0 0\n1 1 4\n1 1 3\n2 3 3\n3 3 7\n4 1 7\n";

TEST_F(CrossSections, OneCellRectangle) {
  // The single-precision Gauss point integrates second moments 0.9999999641035373 times exact.
  const double sp = 3 * 0.5773502588272095 * 0.5773502588272095;
  struct Case {
    std::string name, cell;
    double sign;
  };
  for (const Case& c : {Case{"counter-clockwise", "1 1 2 3 4 1\n", 1.0}, Case{"clockwise", "1 1 4 3 2 1\n", -1.0}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = sections(std::string(kRectangle) + c.cell);
    geometry(k);
    const COMPB3D& b = *k.compb3d;
    EXPECT_NEAR(b.AREA(1, 1), c.sign * 8.0, 1e-12);
    EXPECT_NEAR(b.CGY(1), 2.0, 1e-12);
    EXPECT_NEAR(b.CGZ(1), 5.0, 1e-12);
    EXPECT_NEAR(b.SJOUW(1, 1, 1), c.sign * 2.0 * 2.0 * 4.0 / 8.0, 1e-12);
    EXPECT_NEAR(b.BASEQ(1, 1, 2), 4.0, 1e-12);
    EXPECT_NEAR(b.SJOUW(1, 1, 2), c.sign * 2.0 * 4.0 * 4.0 / 8.0, 1e-12);
    EXPECT_NEAR(b.BASEQ(1, 1, 1), 2.0, 1e-12);
    EXPECT_NEAR(b.GAMAY(1), 4.0 / 9.0 * sp * sp, 1e-12);
    EXPECT_NEAR(b.GAMAZ(1), 4.0 / 9.0 * sp * sp, 1e-12);
    // Density 2 over the centred rectangle: 2 A on the translations, the second moments on the
    // rotations.
    const double rho = 2.0, iy = 4.0 * 8.0 / 12.0 * sp, iz = 2.0 * 64.0 / 12.0 * sp;
    const double expect[6] = {rho * 8, rho * 8, rho * 8, rho * (iy + iz), rho * iz, rho * iy};
    for (int i = 1; i <= 6; ++i) {
      for (int j = 1; j <= 6; ++j) {
        EXPECT_NEAR(b.MDENSY(1, i, j), i == j ? c.sign * expect[i - 1] : 0.0, 1e-10) << i << "," << j;
      }
    }
    const std::string sec = report();
    EXPECT_NE(sec.find(std::string(21, ' ') + "    1" + std::string(6, ' ') + "  0.44444441      0.44444441"),
              std::string::npos)
        << sec;
    EXPECT_NE(sec.find(std::string(21, ' ') + "    1    " + "    2.000000" + "    " + "    5.000000"), std::string::npos);
  }
}

TEST_F(CrossSections, ModulusWeightedCentre) {
  // Two unit squares side by side, the right one three times as stiff.
  Kesp& k = sections("T\n1 2 6 0 0\n1 2 6\n1 0 0\n2 1 0\n3 2 0\n4 2 1\n5 1 1\n6 0 1\n1 1 2 5 6 1\n2 2 3 4 5 3\n", 3);
  geometry(k);
  EXPECT_NEAR(k.compb3d->CGY(1), 1.25, 1e-12);
  EXPECT_NEAR(k.compb3d->CGZ(1), 0.5, 1e-12);
}

TEST_F(CrossSections, ACutAlongASharedEdgeCountsItOnce) {
  // Cells A (0..1 x 0..1) and B (0..1 x 1..2) on the left, C (1..2 x 0..2) on the right: the
  // horizontal cut through C's centre runs along the edge A and B share.
  Kesp& k = sections(
      "T\n1 3 8 0 0\n1 3 8\n1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 1 2\n6 0 2\n7 2 0\n8 2 2\n"
      "1 1 2 3 4 1\n2 4 3 5 6 1\n3 2 7 8 5 1\n");
  geometry(k);
  EXPECT_NEAR(k.compb3d->BASEQ(1, 3, 1), 2.0, 1e-12);
  // Beyond the cut: B and the upper half of C, a 2 x 1 strip whose centre is 0.5 above CGZ 1.
  EXPECT_NEAR(k.compb3d->SJOUW(1, 3, 2), 1.0, 1e-12);
}

TEST_F(CrossSections, UsedSectionsWithoutStiffnessStop) {
  // Section 1 is named by element 1. A unit square cell of material 1 stands beside a slit (a
  // cell of four corners on one line, no area): the slit's cut through its own centre has no
  // width, so its shear factor would be 0/0 and NaN would reach every section matrix.
  struct Case {
    std::string name, sec;
    double modulus;
    std::string mensa;
  };
  const std::string square = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n";
  const std::vector<Case> cases = {
      {"the only cell has no modulus", std::string(kRectangle) + "1 1 2 3 4 1\n", 0.0, "SUMA E*AREA"},
      {"a slit along Y", "T\n1 2 6 0 0\n1 2 6\n" + square + "5 1 0\n6 0 0\n1 1 2 3 4 1\n2 1 2 5 6 1\n", 1000.0,
       "QZ"},
      {"a slit along Z", "T\n1 2 6 0 0\n1 2 6\n" + square + "5 0 1\n6 0 0\n1 1 2 3 4 1\n2 1 4 5 6 1\n", 1000.0,
       "QY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = sections(c.sec);
    k.ent.NELEM = 1;
    k.compb3d->BASE5.allocate({10, 1}, 0.0);
    k.compb3d->lay.IBD5[4] = 6;
    k.compb3d->BASE5(7, 1) = 1;
    k.mat.PROPS(1, 1) = c.modulus;
    const std::string stop = stop_of([&] { geometry(k); });
    k_.reset();
    EXPECT_EQ(stop, ">>>> SECCION SIN RIGIDEZ");
    EXPECT_NE(read("t.mec.sal").find("*** SECCION 1: " + c.mensa + " NULO O INDEFINIDO"), std::string::npos)
        << read("t.mec.sal");
  }
}

TEST_F(CrossSections, NonConvexCellsAreRefused) {
  // A dart: corners 1 and 3 lie beyond the cut through its own centre, 2 and 4 not.
  Kesp& k = sections("T\n1 1 4 0 0\n1 1 4\n1 0 0\n2 2 -1\n3 0.5 0\n4 2 1\n1 1 2 3 4 1\n");
  secciv3d_(k);
  geocgme_(k);
  EXPECT_EQ(stop_of([&] { geojour_(k); }), ">>>> ERROR EN EL FICHERO DE SECCIONES");
  k_.reset();
  EXPECT_NE(read("t.mec.sal").find("*** SECCION 1: CELDA 1 NO CONVEXA"), std::string::npos);
}

TEST_F(CrossSections, ProgressMessageWithHoursMinutesSeconds) {
  Kesp& k = sections("T\n0 0 0 0 0\n");
  k.ent.TIME1 = 0.0;
  k.clock.started = true;
  k.clock.start_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::steady_clock::now().time_since_epoch()).count() - 3725500000000LL;
  geotime_(k, 6);
  EXPECT_EQ(console_.str(), "--> MESSAGE :CALCULATING SHEAR CENTERS            +C.P.U :     1:   2:   5\n\n");
}

}  // namespace kesp::test::cross_section_test
