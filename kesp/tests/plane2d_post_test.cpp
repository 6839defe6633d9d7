// The 2D post-processor results: the post codes, the displacement block and its side copy, the
// point order of a set, one set of blocks per point set of a mixed mesh, block names by simple
// material and layer with zero lines, strain blocks of serial-parallel materials only, the
// principal values in degrees and the gate of dynamic increments.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plane2d/post_files_v2d.hpp"
#include "plane_fixture.hpp"

namespace kesp::test::plane2d_post_test {

class Post2d : public PlaneRun {
 protected:
  // Reads the model (a refusal of its laws after the input does not matter here), lets set fill
  // the stores and writes the results of post code ipost; returns the results file from its
  // first "Result" line.
  std::string posted(const PlaneModel& model, int ipost, int layers, void (*set)(Kesp&) = nullptr) {
    for (const auto& f : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(f.path());
    run_model(model.text());
    Kesp& k = *k_;
    k.units.open(4, dir_ / "t.post.res", veldran::FileForm::text, veldran::OpenMode::append);
    k.mat.ACTIV.fill(1);
    k.ent.IPOST = ipost;
    k.ent.TTIME = 1.5;
    k.mat.NOUTP(3) = layers;
    if (set != nullptr) set(k);
    pospro_v2d_(k, 1);
    k_.reset();
    const std::string text = "\n" + read("t.post.res");
    std::size_t first = text.find("\n Result ");
    if (first == std::string::npos) first = text.find("\nResult ");
    return first == std::string::npos ? "" : text.substr(first + 1);
  }
  // The lines of text.
  static std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The Result lines of text.
  static std::vector<std::string> results(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& l : split(text)) {
      if (l.rfind("Result", 0) == 0 || l.rfind(" Result", 0) == 0) out.push_back(l);
    }
    return out;
  }
  // The value lines of the block whose Result line contains `name` (the first such block).
  static std::vector<std::string> block(const std::string& text, const std::string& name) {
    std::vector<std::string> lines = split(text), out;
    bool in = false;
    for (const std::string& l : lines) {
      if (!in && l.find(name) != std::string::npos && l.find("Result") != std::string::npos) {
        in = true;
        continue;
      }
      if (!in) continue;
      if (l.find("End Values") != std::string::npos) break;
      if (l.find("ComponentNames") == std::string::npos && l.find("Values") == std::string::npos) out.push_back(l);
    }
    return out;
  }
  static std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
  }
};

TEST_F(Post2d, PostCodesAndTheDisplacementBlockWithItsSideCopy) {
  PlaneModel model;
  EXPECT_EQ(posted(model, 1, 0), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fort.34"));
  const std::string text = posted(model, 2, 0, [](Kesp& k) {
    std::ofstream(k.folder / "fort.34") << "a block of an earlier run\n";  // started anew
    const MATRICES& m = k.mat;
    k.mat.TDISP(static_cast<int>(m.VBAS6(k.ent.IB6_1 + 1, m.LPNTN(3))) - 1, 1) = 0.25;
  });
  const std::vector<std::string> lines = split(text);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0].rfind(" Result \"DISPLACEMENTS\" DISPLACEMENTS", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], " ComponentNames \"DX\" \"DY\"");
  EXPECT_EQ(lines[5], "    3 0.250000E+00 0.000000E+00");
  EXPECT_EQ(lines[7], " End Values");
  EXPECT_EQ(read("fort.34"), text);
  EXPECT_EQ(results(text).size(), 1u);
}

TEST_F(Post2d, QuadrilateralPointsGoCornersFirstAnticlockwise) {
  PlaneModel model;
  const std::string text = posted(model, 3, 0, [](Kesp& k) {
    MATRICES& m = k.mat;
    for (int gx = 1; gx <= 2; ++gx) {
      for (int gy = 1; gy <= 2; ++gy) HeldRecord(m.BAS1_V2D, m.POS_12(1, gx, gy, 1, 1, 1))[0] = 10 * gx + gy;
    }
  });
  const std::vector<std::string> r = results(text);
  ASSERT_EQ(r.size(), 2u);  // displacements and stresses
  EXPECT_EQ(r[1], "Result \"STRESSES\" STRESSES-00          1.500000 Vector OnGaussPoints \"G4C4\"");
  const std::vector<std::string> lines = block(text, "STRESSES-00");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 5), "    1");
  const std::vector<double> first = {11, 21, 22, 12};
  for (std::size_t p = 0; p < 4; ++p) {
    const std::vector<double> v = numbers(lines[p]);
    EXPECT_EQ(v[p == 0 ? 1 : 0], first[p]) << lines[p];
  }
}

TEST_F(Post2d, MixedMeshGetsABlockPerPointSet) {
  PlaneModel model;
  model.sizes = "5 2 1 1 1 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n2 1 0 1.0 4 1 3 1 4  2 5 3\n";
  model.coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n5 2 0.5\n";
  const std::string text = posted(model, 3, 0);
  const std::vector<std::string> r = results(text);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[1].find("\"G1T3\""), std::string::npos);
  EXPECT_NE(r[2].find("\"G4C4\""), std::string::npos);
  const std::vector<std::string> triangles = block(text, "\"G1T3\""), quads = block(text, "\"G4C4\"");
  ASSERT_EQ(triangles.size(), 1u);
  EXPECT_EQ(triangles[0].substr(0, 5), "    2");
  ASSERT_EQ(quads.size(), 4u);
  EXPECT_EQ(quads[0].substr(0, 5), "    1");
}

TEST_F(Post2d, BlocksBySimpleMaterialAndLayer) {
  // Composite 1 of three layers: material 1 in layers 1 and 3, material 2 in all, material 3
  // in layer 2; composite 2 is material 3 alone. Element 1 is of composite 1, element 2 of 2.
  PlaneModel model;
  model.sizes = "6 2 2 3 3 1 1 0 5 0 0 0";
  model.elements = "1 1 0 1.0 4 1 4 2 1  1 2 5 6\n2 2 0 1.0 4 1 4 2 1  2 3 4 5\n";
  model.coordinates = "1 0 0\n2 1 0\n3 2 0\n4 2 1\n5 1 1\n6 0 1\n";
  model.composites = "1 SP 3\n0.3 1 0.5 2 0.5 0 0 0 0 0\n0.3 3 0.5 2 0.5 0 0 0 0 0\n0.4 1 0.5 2 0.5 0 0 0 0 0\n"
                     "2 CL 1\n3 1.0\n";
  model.materials = plane_steel(1) + plane_steel(2) + plane_steel(3);
  // Without NOUTP(3): the composites as a whole only.
  std::vector<std::string> r = results(posted(model, 4, 0));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NE(r[1].find(" STRESSES-00      "), std::string::npos);
  EXPECT_NE(r[2].find(" STRAINS-00       "), std::string::npos);
  const std::string text = posted(model, 4, 1, [](Kesp& k) {
    MATRICES& m = k.mat;
    // Element 2's composite component (material 3) at its first point.
    HeldRecord(m.BAS1_V2D, m.POS_12(2, 1, 1, 1, m.LOCMA(2, 1, 3) + 1, 1))[0] = 7.0;
  });
  std::vector<std::string> names;
  for (const std::string& l : results(text)) {
    std::istringstream in(l);
    std::string word, kind, name;
    in >> word >> kind >> name;
    names.push_back(name);
  }
  // Material 3 sits in layer 2 of composite 1 and layer 1 of composite 2: two layers.
  const std::vector<std::string> expected = {
      "DISPLACEMENTS",   "STRESSES-00",     "STRESSES-01-l01", "STRESSES-01-l03", "STRESSES-02-l01",
      "STRESSES-02-l02", "STRESSES-02-l03", "STRESSES-03-l01", "STRESSES-03-l02", "STRAINS-00",
      "STRAINS-01-l01",  "STRAINS-01-l03",  "STRAINS-02-l01",  "STRAINS-02-l02",  "STRAINS-02-l03",
      "STRAINS-03-l01",  "STRAINS-03-l02"};
  EXPECT_EQ(names, expected);
  // Element 2 lacks material 1: zeros; material 3 is its component in layer 1, whose value shows
  // there, while element 1, without material 3 in its layer 1, gets zeros.
  const std::vector<std::string> first = block(text, "STRESSES-01-l01");
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(numbers(first[4]), (std::vector<double>{2, 0, 0, 0, 0}));
  const std::vector<std::string> third = block(text, "STRESSES-03-l01");
  ASSERT_EQ(third.size(), 8u);
  EXPECT_EQ(numbers(third[0]), (std::vector<double>{1, 0, 0, 0, 0}));
  EXPECT_EQ(numbers(third[4]), (std::vector<double>{2, 7, 0, 0, 0}));
  // The strain blocks of a material list the serial-parallel element only.
  const std::vector<std::string> strains = block(text, "STRAINS-03-l01");
  ASSERT_EQ(strains.size(), 4u);
  EXPECT_EQ(strains[0].substr(0, 5), "    1");
  EXPECT_EQ(block(text, "STRAINS-00").size(), 8u);
}

TEST_F(Post2d, PrincipalValuesInDegrees) {
  PlaneModel model;
  const std::string text = posted(model, 5, 0, [](Kesp& k) {
    MATRICES& m = k.mat;
    const double stress[2][3] = {{2, 2, 0}, {1, 3, 0}};
    for (int p = 0; p < 2; ++p) {
      HeldRecord r(m.BAS1_V2D, m.POS_12(1, p + 1, 1, 1, 1, 1));
      for (int c = 0; c < 3; ++c) r[c] = stress[p][c];
    }
  });
  const std::vector<std::string> lines = block(text, "STRESSES_PR");
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<double> equal = numbers(lines[0]), apart = numbers(lines[1]);
  EXPECT_EQ(equal[1], 2.0);
  EXPECT_EQ(equal[2], 2.0);
  EXPECT_NEAR(equal[3], 45.0000000059, 1e-10);
  EXPECT_EQ(apart[0], 3.0);
  EXPECT_EQ(apart[1], 1.0);
  EXPECT_NEAR(apart[2], 90.0000000118, 1e-10);
}

TEST_F(Post2d, InternalVariablesByTheirFlags) {
  PlaneModel model;
  const std::string text = posted(model, 7, 0, [](Kesp& k) {
    MATRICES& m = k.mat;
    m.IIFLAG(1) = m.IIFLAG(16) = 1;
    HeldRecord(m.BAS2_V2D, m.POS_12(1, 2, 1, 1, 1, 1))[15] = 0.5;
  });
  std::vector<std::string> variables;
  for (const std::string& l : results(text)) {
    if (l.find("Scalar") != std::string::npos) variables.push_back(l.substr(0, 32));
  }
  EXPECT_EQ(variables, (std::vector<std::string>{"Result \"CAPAP\" VARINT-00        ", "Result \"VAR16\" VARINT-00        "}));
  const std::vector<std::string> lines = block(text, "\"VAR16\"");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "    1          0.00000000");
  EXPECT_EQ(lines[1], "               0.50000000");
}

TEST_F(Post2d, DynamicIncrementWithoutOutputWritesNothing) {
  PlaneModel model;
  EXPECT_EQ(posted(model, 7, 0, [](Kesp& k) {
              k.ent.IDINA = 1;
              k.ent.IINCS = 2;
              k.mat.FLEC(2, 3) = 0.0;
            }),
            "");
}

}  // namespace kesp::test::plane2d_post_test
