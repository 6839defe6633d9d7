// The 2D results listing: markers and heading, principal values of a plane state in degrees,
// the column lines of plane, axisymmetric and frame meshes, the comma line of the axisymmetric
// plastic strains, the side file of thermal meshes, and the lines of every layer component.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plane2d/listing_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_listing_test {

class Listing2d : public PlaneRun {
 protected:
  // Reads the model (a refusal of its laws after the input does not matter here) and lists the
  // accepted state of a converged first iteration with the listing codes (NOUTP(2), NOUTP(3));
  // set, when given, fills the stores first. Returns the lines of the listing file `file` from
  // the first marker on.
  std::vector<std::string> listed(const PlaneModel& model, int koutp, int layers, void (*set)(Kesp&) = nullptr,
                                  const std::string& file = "t.mec.sal") {
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    run_model(model.text());
    Kesp& k = *k_;
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
    ENTEROS& e = k.ent;
    e.IITER = 1;
    e.NCHEK = 0;
    e.NCURV = 0;
    k.mat.NOUTP(2) = koutp;
    k.mat.NOUTP(3) = layers;
    if (set != nullptr) set(k);
    output_v2d_(k, 1);
    k_.reset();
    return lines_from(file, " CODE2   :");
  }
  static std::size_t count(const std::vector<std::string>& lines, const std::string& text) {
    std::size_t n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
  static std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
  }
};

TEST(PrincipalValues2d, MaximumMinimumAndAngleInDegrees) {
  struct Case {
    double a, b, c, smax, smin, degrees;
  };
  const std::vector<Case> cases = {{0, 2, 1, 2.414213562373095, -0.41421356237309515, 67.5},
                                   {3, 3, 1, 4, 2, 45.0000000059}, {0, 1, 0, 1, 0, 90.0000000118}};
  for (const Case& c : cases) {
    double smax = 0, smin = 0, degrees = 0;
    principal_degrees_v2d(c.a, c.b, c.c, smax, smin, degrees);
    EXPECT_NEAR(smax, c.smax, 1e-12);
    EXPECT_NEAR(smin, c.smin, 1e-12);
    EXPECT_NEAR(degrees, c.degrees, 1e-7);
  }
}

TEST_F(Listing2d, MarkersHeadingAndPointLinesOfAPlaneStrainSquare) {
  PlaneModel model;
  const std::vector<std::string> lines = listed(model, 3, 0, [](Kesp& k) {
    MATRICES& m = k.mat;
    const double stresses[4][4] = {{0, 2, 1, 0}, {3, 3, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    int p = 0;
    for (int gx = 1; gx <= 2; ++gx) {
      for (int gy = 1; gy <= 2; ++gy, ++p) {
        HeldRecord r(m.BAS1_V2D, m.POS_12(1, gx, gy, 1, 1, 1));
        for (int c = 0; c < 4; ++c) r[c] = stresses[p][c];
      }
    }
  });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " CODE2   :");
  EXPECT_EQ(lines[1], "           RESULTADOS EN LA SALIDA =   0.00000");
  EXPECT_EQ(lines[2], "           ***********************************");
  const std::string text = joined(lines);
  EXPECT_NE(text.find("0      NODO      X-DESP.       Y-DESP.\n"), std::string::npos);
  EXPECT_NE(text.find("0      NODO      X-REAC.       Y-REAC.\n"), std::string::npos);
  EXPECT_EQ(count(lines, " CODE3   :"), 1u);
  EXPECT_NE(text.find("0     ------> ELEMENT NO. =    1\n"), std::string::npos);
  EXPECT_NE(text.find("0 G.P.      XX-STRESS     YY-STRESS     XY-STRESS     ZZ-STRESS      MAX P.S.      MIN P.S.    "
                      "ANGLE        E.P.S.\n"),
            std::string::npos);
  EXPECT_NE(text.find("    1  1  0    0.000000E+00  0.200000E+01  0.100000E+01  0.000000E+00  0.241421E+01 -0.414214E+00"
                      "  0.675000E+02  0.000000E+00\n"),
            std::string::npos);
  EXPECT_NE(text.find("    2  1  0    0.300000E+01  0.300000E+01  0.100000E+01  0.000000E+00  0.400000E+01  0.200000E+01"
                      "  0.450000E+02  0.000000E+00\n"),
            std::string::npos);
  // Plane strain: the plastic strains under a line of dots.
  EXPECT_EQ(count(lines, "XX-STRAIP"), 1u);
  EXPECT_EQ(count(lines, "DEFvol."), 1u);
  EXPECT_EQ(count(lines, "DEFvolP."), 1u);
}

TEST_F(Listing2d, AxisymmetricColumnsAndTheCommaLineOfThePlasticStrains) {
  PlaneModel model;
  model.elements = "1 1 0 1.0 5 1 4 2 1  1 2 3 4\n";
  model.coordinates = "1 1 0\n2 2 0\n3 2 1\n4 1 1\n";
  const std::vector<std::string> lines = listed(model, 3, 0);
  const std::string text = joined(lines);
  EXPECT_NE(text.find("0      NODO      R-DESP.       Z-DESP.\n"), std::string::npos);
  EXPECT_NE(text.find("0      NODO      R-REAC.       Z-REAC.\n"), std::string::npos);
  EXPECT_EQ(count(lines, "RR-STRESS"), 1u);
  EXPECT_EQ(count(lines, "RR-STRAIP"), 1u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].find("RR-STRAIP") != std::string::npos) {
      EXPECT_EQ(lines[i - 1], std::string(80, ','));
    }
  }
}

TEST_F(Listing2d, FrameMeshListsThreeValuesPerNodeAndItsOwnWords) {
  PlaneModel model;
  model.sizes = "3 2 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 1 1 2 1 1  1 2\n2 1 0 1.0 1 1 2 1 1  2 3\n";
  model.coordinates = "1 0 0\n2 1 0\n3 2 0\n";
  const std::vector<std::string> lines = listed(model, 3, 0, [](Kesp& k) {
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.NVFIX = 1;
    m.NOFIX.allocate({1});
    m.NOFIX(1) = 1;
    m.TREACM.allocate({1, e.MDOFN}, 0.0);
    m.TREACM(1, 3) = 7.0;
    HeldRecord r(m.BAS1_V2D, m.POS_12(2, 1, 1, 1, 1, 1));
    r[e.IB1[7]] = 11.0;  // the element's own words: axial force, shear, moment
    r[e.IB1[7] + 2] = 13.0;
  });
  const std::string text = joined(lines);
  EXPECT_NE(text.find("0     DISPLACEMENTS\n         1  0.000000E+00  0.000000E+00  0.000000E+00\n"), std::string::npos);
  EXPECT_NE(text.find("0      NODO      X-REAC.       Y-REAC.       M-REAC.\n         1  0.000000E+00  0.000000E+00"
                      "  0.700000E+01\n"),
            std::string::npos);
  EXPECT_NE(text.find("0 G.P.      ESF.AXIAL     ESF.CORTE     MOM.FLECT\n"), std::string::npos);
  EXPECT_NE(text.find("    1  1  0    0.110000E+02  0.000000E+00  0.130000E+02\n"), std::string::npos);
  EXPECT_EQ(count(lines, "STRAIP"), 0u);
}

TEST_F(Listing2d, ThermalMeshIsListedInItsSideFile) {
  PlaneModel model;
  model.elements = "1 1 0 1.0 6 1 4 2 1  1 2 3 4\n";
  const std::vector<std::string> lines = listed(model, 3, 0, nullptr, "fort.29");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(count(lines, " CODE3   :"), 1u);
  EXPECT_EQ(count(lines, "G.P."), 0u);  // no headings of the point blocks
  EXPECT_EQ(read("t.mec.sal").find(" CODE2   :"), std::string::npos);
}

TEST_F(Listing2d, EveryComponentOfEveryLayerWhenAskedFor) {
  PlaneModel model;
  model.sizes = "4 1 1 3 2 1 1 0 5 0 0 0";
  model.composites = "1 SP 3\n0.3 1 0.5 2 0.5 0 0 0 0 0\n0.3 1 0.5 2 0.5 0 0 0 0 0\n0.4 1 0.5 2 0.5 0 0 0 0 0\n";
  model.materials = plane_steel(1) + plane_steel(2);
  for (int layers : {1, 0}) {
    SCOPED_TRACE(layers);
    const std::vector<std::string> lines = listed(model, 3, layers);
    std::vector<std::string> stress, strain;
    bool in_strains = false;
    for (const std::string& l : lines) {
      if (l.find("XX-STRAIN") != std::string::npos) in_strains = true;
      if (l.find("XX-STRAIP") != std::string::npos) break;
      if (l.rfind("    1 ", 0) == 0) (in_strains ? strain : stress).push_back(l);
    }
    // Point 1: the composite, then two components in each of three layers.
    EXPECT_EQ(stress.size(), layers != 0 ? 7u : 1u);
    for (const std::string& l : stress) EXPECT_EQ(l.substr(5, 3), "  2");
    ASSERT_EQ(strain.size(), 1u);
    EXPECT_EQ(strain[0].substr(5, 6), layers != 0 ? "  2  0" : "  0  0");
  }
}

TEST_F(Listing2d, LargeDisplacementsListCauchyStressAndAlmansiStrain) {
  // The unit square stretched by 1.25 along x; every point holds S = (1, 2, 3, 4) and
  // E = (1, 2, 3, 4).
  PlaneModel model;
  const std::vector<std::string> lines = listed(model, 3, 0, [](Kesp& k) {
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    e.LARGE = 1;
    e.NLAG = 2;
    for (int n = 1; n <= 4; ++n) {
      const int last = static_cast<int>(m.VBAS6(e.IB6_1 + 1, m.LPNTN(n)));
      m.TDISP(last - 1, 1) = 0.25 * m.COORD(n, 1);
    }
    for (int gx = 1; gx <= 2; ++gx) {
      for (int gy = 1; gy <= 2; ++gy) {
        HeldRecord r(m.BAS1_V2D, m.POS_12(1, gx, gy, 1, 1, 1));
        for (int c = 0; c < 4; ++c) r[c] = r[e.IB1[1] + c] = c + 1.0;
      }
    }
  });
  const std::string text = joined(lines);
  // sigma = (1.25 S11, S22 / 1.25, S12, S33 / 1.25); e = (E11 / 1.25^2, E22, E12 / 1.25, E33),
  // DEFvol the sum of the stored strains.
  EXPECT_NE(text.find("    1  1  0    0.125000E+01  0.160000E+01  0.300000E+01  0.320000E+01"), std::string::npos);
  EXPECT_NE(text.find("    1  0  0    0.640000E+00  0.200000E+01  0.240000E+01  0.400000E+01"), std::string::npos);
  EXPECT_NE(text.find("  0.100000E+02\n"), std::string::npos);
}

}  // namespace kesp::test::plane2d_listing_test
