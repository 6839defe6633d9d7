// The local triads of beam Gauss points: the rule for vertical and other elements, their listing,
// their Euler angles and the refused elements.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/compb3d.hpp"
#include "beam3d/local_axes.hpp"
#include "beam_fixture.hpp"
#include "veldran/list_directed.hpp"

namespace kesp::test::beam_axes_test {

using Vec = std::vector<double>;
// The cosine of the double nearest pi/2 is about 6.1e-17, not zero. The 1e-15 tolerance on the
// triads hides it, but the listing test compares printed text, where it shows.
const double kG = std::cos(3.141592653589793 / 2);  // the fixed component of local y
const double kS = std::sqrt(0.5);

// Both helpers work on the context held in k_. Another call of element_between replaces that
// context, so axis reads the element built last.
class BeamAxes : public BeamStores {
 protected:
  // One element between the given node coordinates, in a fresh context of class mnode.
  Kesp& element_between(const std::vector<Vec>& at, int mnode = 3, int ngaus = 1) {
    // The mesh has just the nodes of its one element, so node i takes row i - 1 of the zero-based
    // list.
    const int n = static_cast<int>(at.size());
    Kesp& k = beam(mnode, n, 1);
    std::vector<int> nodes;
    for (int i = 1; i <= n; ++i) {
      for (int d = 1; d <= 3; ++d) k.mat.COORD(i, d) = at[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(d - 1)];
      nodes.push_back(i);
    }
    element(k, 1, nodes, 1, ngaus);
    return k;
  }
  // Local axis a at Gauss point g, as global components. LOCGLOB takes the component before the
  // axis, so the loop runs over the third index.
  Vec axis(int a, int g = 1, int copy = 1) const {
    Vec v;
    for (int i = 1; i <= 3; ++i) v.push_back(k_->compb3d->LOCGLOB(1, g, i, a, copy));
    return v;
  }
};

TEST_F(BeamAxes, TriadsByDirection) {
  struct Case {
    std::string name;
    std::vector<Vec> nodes;
    int axis_class;
    Vec x, y, z;
  };
  // Each z is x cross y: along +X, (1, 0, 0) cross (0, 1, kG) gives (0, -kG, 1). In the leaning
  // case the direction (-2, 0, 5) scales to (-1, 0, 2.5) / sqrt(7.25), and y needs the Z component
  // 0.4 kG to stay normal to it, since -kG + 2.5 * 0.4 kG = 0.
  const std::vector<Case> cases = {
      {"along +X", {{0, 0, 0}, {2, 0, 0}}, 1, {1, 0, 0}, {0, 1, kG}, {0, -kG, 1}},
      {"along -X", {{2, 0, 0}, {0, 0, 0}}, 1, {-1, 0, 0}, {0, -1, kG}, {0, kG, 1}},
      {"along +Y", {{0, 0, 0}, {0, 3, 0}}, 1, {0, 1, 0}, {-1, 0, kG}, {kG, 0, 1}},
      {"along +Z", {{0, 0, 0}, {0, 0, 3}}, 2, {0, 0, 1}, {kG, -1, 0}, {1, kG, 0}},
      {"along -Z", {{0, 0, 3}, {0, 0, 0}}, 2, {0, 0, -1}, {kG, 1, 0}, {1, -kG, 0}},
      {"45 degrees in X-Z", {{0, 0, 0}, {1, 0, 1}}, 1, {kS, 0, kS}, {-kG, 1, kG}, {-kS, 0, kS}},
      // Equal |X| and |Y| at both ends: vertical by the rule although it leans.
      {"(1, 0, 0) to (-1, 0, 5)", {{1, 0, 0}, {-1, 0, 5}}, 2, {-1 / std::sqrt(7.25), 0, 2.5 / std::sqrt(7.25)},
       {kG, -1, 0.4 * kG}, {2.5 / std::sqrt(7.25), 0, 1 / std::sqrt(7.25)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kesp& k = element_between(c.nodes);
    locvert_(k, 1);
    EXPECT_EQ(k.compb3d->ISVERT(1), c.axis_class);
    const Vec* expect[3] = {&c.x, &c.y, &c.z};
    for (int a = 1; a <= 3; ++a) {
      // The triad is stored three times in LOCGLOB, and all three copies must agree after
      // locvert_.
      for (int copy = 1; copy <= 3; ++copy) {
        const Vec v = axis(a, 1, copy);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(v[static_cast<std::size_t>(i)], (*expect[a - 1])[static_cast<std::size_t>(i)], 1e-15) << a << " " << i;
      }
    }
    // Dot products prove unit length and right angles only; the handedness is held by the expected
    // vectors above.
    for (int a = 1; a <= 3; ++a) {
      for (int b = 1; b <= 3; ++b) {
        const Vec u = axis(a), v = axis(b);
        EXPECT_NEAR(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], a == b ? 1.0 : 0.0, 1e-15) << a << " " << b;
      }
    }
  }
}

TEST_F(BeamAxes, QuadraticElementTakesTheTangentAtEachPoint) {
  // A quarter-like arc through (0, 0, 0), (1, 0, 1), (2, 0, 0): the tangent turns from rising
  // to falling between the two points.
  Kesp& k = element_between({{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}, 3, 2);
  locvert_(k, 1);
  // The two-point Gauss abscissa, 1 / sqrt(3). At xi = -g the slope is 1.1547 and the length
  // 1.5275, so local x is (0.6547, 0, 0.7559); at +g its Z component changes sign.
  const double g = 0.5773502691896258;
  for (int p = 1; p <= 2; ++p) {
    const double xi = p == 1 ? -g : g;
    // dX/dxi = 1, dZ/dxi = -2 xi.
    const double vz = -2 * xi, len = std::sqrt(1 + vz * vz);
    const Vec x = axis(1, p);
    EXPECT_NEAR(x[0], 1 / len, 1e-15);
    EXPECT_NEAR(x[1], 0.0, 1e-15);
    EXPECT_NEAR(x[2], vz / len, 1e-15);
    EXPECT_GT(axis(3, p)[2], 0.0);  // local z upward
  }
}

TEST_F(BeamAxes, ListingLines) {
  element_between({{0, 0, 0}, {2, 0, 0}});
  locvert_(*k_, 1);
  // The context must end before the listing is read, so that its buffered lines have reached the
  // file.
  k_.reset();
  const std::vector<std::string> got = lines_from("t.mec.sal", " --------------- LOCAL AXES");
  ASSERT_GE(got.size(), 7u);
  // A formatted record ends in one character that the lines read back do not carry, so it is cut
  // off before comparing.
  auto line = [](const std::string& s) { return s.substr(0, s.size() - 1); };
  const std::vector<std::string> expect = {
      line(veldran::format_list("--------------- LOCAL AXES ---------------")),
      line(veldran::format_list()),
      line(veldran::format_list("IELEM : ", 1, " IGAUS : ", 1)),
      line(veldran::format_list("------------------------------------------")),
      line(veldran::format_list("LOCX: ", 1.0, 0.0, 0.0)),
      line(veldran::format_list("LOCY: ", 0.0, 1.0, kG)),
      line(veldran::format_list("LOCZ: ", 0.0, -kG, 1.0)),
  };
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_EQ(got[i], expect[i]) << i;
  // The expected lines come from format_list itself and would follow any change in it; this
  // literal fixes the column widths independently.
  EXPECT_EQ(got[2], " IELEM :            1  IGAUS :            1");
}

TEST_F(BeamAxes, EulerAngles) {
  struct Case {
    std::string name;
    std::vector<Vec> nodes;
    Vec angles;
  };
  const double h = 3.141592653589793 / 2;
  // Along +X the local axes coincide with the global ones and all angles vanish. Along +Z the
  // triad is a permutation of the global axes up to sign, reached by three quarter turns.
  for (const Case& c : {Case{"along +X", {{0, 0, 0}, {2, 0, 0}}, {0, 0, 0}},
                        Case{"along +Z", {{0, 0, 0}, {0, 0, 3}}, {h, h, h}}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = element_between(c.nodes);
    locvert_(k, 1);
    k.ent.IELEM = 1;
    double rot[9], ang[3];
    geuler_(k, 1, rot, ang, 0, 1);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(ang[i], c.angles[static_cast<std::size_t>(i)], 1e-12) << i;
    // The rows of rot are the local axes.
    for (int a = 1; a <= 3; ++a) {
      // The matrix is stored by columns, so axis a is row a - 1 at stride 3. Equality is exact
      // because the stored axes must arrive unchanged.
      for (int i = 1; i <= 3; ++i) EXPECT_EQ(rot[(a - 1) + 3 * (i - 1)], k.compb3d->LOCGLOB(1, 1, i, a, 1));
    }
  }
}

TEST_F(BeamAxes, RefusedElements) {
  {
    SCOPED_TRACE("four nodes");
    Kesp& k = element_between({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 6);
    EXPECT_EQ(stop_of([&] { locvert_(k, 1); }), "INCORRECT NUMBER OF NODES");
    // This refusal is reported on the console, whereas the one for coincident nodes goes to the
    // listing file.
    EXPECT_EQ(console_.str(), " STOP IN SUBROUTINE : ........... VERTIC\n \n INCORRECT NUMBER OF NODES :            4\n");
  }
  {
    SCOPED_TRACE("coincident nodes");
    // Coincident nodes leave a zero-length tangent, from which no direction can be formed.
    Kesp& k = element_between({{1, 2, 3}, {1, 2, 3}});
    EXPECT_EQ(stop_of([&] { locvert_(k, 1); }), ">>>> EJES LOCALES NO DEFINIDOS");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("*** ELEMENTO 1: SIN EJE Y LOCAL"), std::string::npos) << read("t.mec.sal");
  }
}

}  // namespace kesp::test::beam_axes_test
