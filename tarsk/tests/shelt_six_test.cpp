// Six-node SHELT triangles: the set-up of a straight-sided element, forces under rigid motion
// for every membrane formulation, the formulations against each other on a uniform stretch,
// the forces against the gradient of the strain energy, and the records of a three-point set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "elements/shell_kernels/shell_kernels.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "shelt_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::shelt_six_test {
namespace {

using test::SheltRun;

// Two six-node triangles, slightly out of plane, sharing side 2-3; mid-side nodes generated.
const std::vector<std::array<double, 3>> kPair = {{0, 0, 0}, {2, 0, 0.1}, {0, 2, -0.1}, {2.2, 2.1, 0.05},
                                                  {0, 0, 0}, {0, 0, 0},   {0, 0, 0},    {0, 0, 0},
                                                  {0, 0, 0}};
// Each element line holds label, section and six nodes: the vertices, then the mid-side nodes of
// sides 1-2, 2-3 and 3-1. Element 2 has vertices 2 4 3, so its third side is 3-2 and must name
// node 6 again, the middle of side 2-3 of element 1. EXTRA opens the options line, so it can't
// contain a line break.
std::string pair_set(int isec, int stype, const std::string& extra = "NREQS 0") {
  const std::string s = " " + std::to_string(isec) + " ";
  return extra + " NGAUS 3 STYPE " + std::to_string(stype) + "\n1" + s + "1 2 3 5 6 7\n2" + s +
         "2 4 3 8 9 6\nEND_ELEMENTS\n";
}

// The pair read and set up, ready to be deformed. The checks here are EXPECTs, so a failed read or
// set-up is reported but the test body still runs.
struct SixRun : SheltRun {
  SixRun(int isec, int stype, const std::vector<std::array<double, 3>>& xyz = kPair) : SheltRun(xyz, pair_set(isec, stype)) {
    EXPECT_EQ(read_shelt("PAIR"), "");
    EXPECT_EQ(setup(), "");
  }
  // Forces F(5, 6) of element K.
  std::array<double, 30> six_forces(std::size_t k = 0) {
    std::array<double, 30> f{};
    ELE07_ELM& e = elem(k);
    const SheltSection sec = shelt_section(t.mat.section_at(e.ISEC));
    // Packed by local node: three coordinates each in x, the nine components of the nodal system
    // each in v.
    double x[18], v[54];
    for (int a = 0; a < 6; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      for (int i = 0; i < 3; ++i) x[3 * a + i] = t.npo.COORCU(i + 1, n);
      for (int i = 0; i < 9; ++i) v[9 * a + i] = t.npo.NODSYS(i + 1, n);
    }
    double h = sec.h0;
    // A negative PLOFF means that the element has no block in POOL, and the force routine then
    // gets a null pointer.
    double* plas = e.PLOFF >= 0 ? set().POOL.data() + e.PLOFF : nullptr;
    // Runs the element routine directly on one element, without the pass over the set, and so
    // leaves that element's resultants in its real block. Tests that read the block must call
    // six_forces first.
    INTRF7(sec, set(), e, plas, f.data(), x, v, h, ierr, t.c_input, SheltStateMode{});
    return f;
  }
};

TEST(SheltSix, SetUpOfAStraightSidedElement) {
  // A right triangle with legs of length 2 in the plane z = 0. The middles of its sides are exact
  // in binary, so the coordinates can be compared without a tolerance.
  SixRun r(1, 0, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  EXPECT_EQ(r.ierr, 0);
  // Mid-side nodes at the middle of sides 1-2, 2-3 and 3-1.
  EXPECT_EQ(r.t.npo.COORIN(1, 5), 1.0);
  EXPECT_EQ(r.t.npo.COORIN(2, 6), 1.0);
  EXPECT_EQ(r.t.npo.COORIN(2, 7), 1.0);
  const SheltLayout& L = r.set().L;
  // A copy, since the second set-up works on the same real block.
  std::vector<double> before(r.real(), r.real() + L.size);
  for (int g = 0; g < 3; ++g) {
    // The area is 2 * 2 / 2 = 2, shared equally by three points.
    EXPECT_NEAR(r.real()[L.dvolu + g], 2.0 / 3.0, 1e-14) << g;
    EXPECT_NEAR(r.real()[L.thick + 2 * g], 1.0, 1e-15);
  }
  // A second set-up changes nothing.
  r.set().SETUP = true;
  EXPECT_EQ(r.setup(), "");
  EXPECT_EQ(std::vector<double>(r.real(), r.real() + L.size), before);
}

TEST(SheltSix, RigidRotationWithItsDirectorsGivesNoForces) {
  for (int stype = 0; stype <= 3; ++stype)
    for (int isec : {1, 2, 9}) {
      SCOPED_TRACE("STYPE " + std::to_string(stype) + " section " + std::to_string(isec));
      SixRun r(isec, stype);
      test::rigid_motion(r, -3.0);
      for (std::size_t k = 0; k < 2; ++k) {
        for (double v : r.six_forces(k)) EXPECT_NEAR(v, 0.0, 1e-11);
        // Two ratios are kept per point, hence the stride of 2. The set-up test reads the first of
        // each pair, this one the second, after six_forces has run on the element.
        for (int g = 0; g < 3; ++g) EXPECT_NEAR(r.real(k)[r.set().L.thick + 2 * g + 1], 1.0, 1e-13);
      }
      EXPECT_EQ(r.ierr, 0);
    }
  // The layered section has no formulation but STYPE 0.
  SixRun r(3, 0);
  test::rigid_motion(r, -3.0);
  for (double v : r.six_forces()) EXPECT_NEAR(v, 0.0, 1e-11);
}

// Deforms the nodes: a stretch of 1 % along x, or a general small motion of every dof.
void stretch(SheltRun& r) {
  // Starts from COORIN, so a repeated call gives the same stretch; small_motion adds to the
  // current state and would accumulate.
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) r.t.npo.COORCU(1, n) = 1.01 * r.t.npo.COORIN(1, n);
}
// The sines give each node a different motion, yet the same one in every run, so two plates moved
// by it can be compared bit for bit. The third rotation stays zero, as a node has only five dofs.
void small_motion(SheltRun& r) {
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) {
    for (int i = 1; i <= 3; ++i) r.t.npo.COORCU(i, n) += 1e-4 * std::sin(1.7 * n + 2.3 * i);
    const double th[3] = {2e-4 * std::cos(1.3 * n), 2e-4 * std::sin(0.7 * n), 0.0};
    ACTROT(r.t.npo.NODSYS.col(n), th);
  }
}

// With straight sides and generated mid-side nodes, x -> 1.01 x is a linear displacement field
// with the same strain at every point, which leaves the formulations nothing to differ in. Nodes
// out of the plane would spoil this.
TEST(SheltSix, MembraneFormulationsAgreeOnAUniformStretch) {
  const std::vector<std::array<double, 3>> flat = {{0, 0, 0}, {2, 0, 0}, {0.3, 2, 0}, {2.2, 2.1, 0}, {0, 0, 0},
                                                   {0, 0, 0}, {0, 0, 0}, {0, 0, 0},   {0, 0, 0}};
  SixRun ref(1, 0, flat);
  stretch(ref);
  const std::array<double, 30> f0 = ref.six_forces();
  // Points into the real block of ref, so it is taken after six_forces has filled the resultants,
  // and ref must not be deformed and run again while it is in use.
  const double* r0 = ref.real() + ref.set().L.strsg;
  // The tolerances below are relative to this value; at zero they would demand exact equality.
  ASSERT_GT(std::fabs(r0[0]), 0.0);
  for (int stype = 1; stype <= 3; ++stype) {
    SCOPED_TRACE(stype);
    SixRun r(1, stype, flat);
    stretch(r);
    const std::array<double, 30> f = r.six_forces();
    const double* rs = r.real() + r.set().L.strsg;
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(rs[i], r0[i], 1e-12 * std::fabs(r0[0])) << i;
    for (int i = 0; i < 30; ++i) EXPECT_NEAR(f[static_cast<std::size_t>(i)], f0[static_cast<std::size_t>(i)], 1e-12 * std::fabs(r0[0])) << i;
  }
  // STYPE 0 and 1 are the same element also out of plane and under a general motion.
  SixRun a(1, 0), b(1, 1);
  small_motion(a);
  small_motion(b);
  EXPECT_EQ(a.six_forces(), b.six_forces());
}

// Strain energy of an elastic one-layer element at the current configuration, at unit
// thickness ratio.
double strain_energy(SixRun& r) {
  const ELE07_ELM& e = r.elem();
  const double* re = r.real();
  const SheltSection sec = shelt_section(r.section(e.ISEC));
  double x[18], d[18], str[24], g[18], phi[18], dg[9], q[8];
  for (int a = 0; a < 6; ++a)
    for (int i = 0; i < 3; ++i) {
      x[3 * a + i] = r.t.npo.COORCU(i + 1, e.LNODS[static_cast<std::size_t>(a)]);
      // Components 7 to 9 of the nodal system are its third axis, the director. The strains need
      // no other axis, while six_forces passes all nine components.
      d[3 * a + i] = r.t.npo.NODSYS(7 + i, e.LNODS[static_cast<std::size_t>(a)]);
    }
  shelt_six_strains(r.set(), re, false, x, d, str, g, phi, dg);
  double w = 0.0;
  const double th[2] = {1.0, 1.0};
  for (int p = 0; p < 3; ++p) {
    ISTGP6(1, 8, q, str + 8 * p, sec.d, th, sec.form, sec.s);
    // Half of resultant times strain, weighted by the point's share of the area. The factor 0.5
    // holds because the section is linear elastic.
    for (int i = 0; i < 8; ++i) w += 0.5 * re[r.set().L.dvolu + p] * q[i] * str[8 * p + i];
  }
  return w;
}

TEST(SheltSix, ForcesAreTheGradientOfTheStrainEnergy) {
  for (int stype = 0; stype <= 3; ++stype) {
    SCOPED_TRACE(stype);
    SixRun r(1, stype);
    small_motion(r);
    // Taken before any dof is perturbed, at the configuration about which the energy is
    // differenced.
    const std::array<double, 30> f = r.six_forces();
    double fmax = 0.0;
    for (double v : f) fmax = std::max(fmax, std::fabs(v));
    ASSERT_GT(fmax, 0.0);
    const double h = 1e-7;
    for (int a = 0; a < 6; ++a) {
      const int n = r.elem().LNODS[static_cast<std::size_t>(a)];
      for (int k = 0; k < 5; ++k) {
        double w[2];
        for (int side : {0, 1}) {
          // Both arrays are put back from these after each step. Undoing the step by its opposite
          // would leave round-off that builds up over the 30 dofs.
          const FArray<double> x0 = r.t.npo.COORCU, s0 = r.t.npo.NODSYS;
          const double step = side == 0 ? h : -h;
          if (k < 3) {
            r.t.npo.COORCU(k + 1, n) += step;
          } else {
            double th[3] = {0.0, 0.0, 0.0};
            // Dofs 4 and 5 are rotations: k = 3 turns about the first axis, k = 4 about the
            // second.
            th[k - 3] = step;
            ACTROT(r.t.npo.NODSYS.col(n), th);
          }
          w[side] = strain_energy(r);
          r.t.npo.COORCU = x0;
          r.t.npo.NODSYS = s0;
        }
        // Central difference over 2h. The limit is relative to the largest force, because dofs
        // with a force near zero have no useful scale of their own.
        EXPECT_NEAR(f[static_cast<std::size_t>(5 * a + k)], (w[0] - w[1]) / (2.0 * h), 2e-3 * fmax)
            << "node " << a + 1 << " dof " << k + 1;
      }
    }
  }
}

TEST(SheltSix, RecordsOfAThreePointSet) {
  // Requests number the points through the set, three to an element: 6 is 3 * 1 + 3, point 3 of
  // element 2.
  SheltRun r(kPair, pair_set(1, 2, "NREQS 2") + "GAUSS_POINTS\n1 6\n");
  ASSERT_EQ(r.read_shelt("PAIR"), "");
  ASSERT_EQ(r.setup(), "");
  ELE07_SET& set = r.set();
  // Every resultant gets a value that tells its element and position, so a record taken from the
  // wrong place shows up in the checks below.
  for (std::size_t k = 0; k < 2; ++k)
    for (int i = 0; i < 24; ++i) set.real(set.elems[k])[set.L.strsg + i] = 100.0 * static_cast<double>(k) + i;
  std::ostringstream m17, m16, hs;
  veldran::RecordWriter f17(m17, "f17"), f16(m16, "f16"), hw(hs, "p21");
  MASEL7(r.t.c_input, set, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hw;
  });
  OUTDY7(r.t, set, true, true, 0, 0.5, f16, &hw);
  // The writers are still alive when their streams are read, so they are flushed first.
  f17.flush();
  f16.flush();
  hw.flush();
  {
    std::istringstream is(m17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 6);
    EXPECT_EQ(rd.get_int(), 3);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.record_size(), 28u);
  }
  {
    std::istringstream is(m16.str());
    veldran::RecordReader rd(is, "f16");
    int n = 0;
    while (rd.next_record()) ++n;
    EXPECT_EQ(n, 6);
  }
  {
    // Requests 1 and 6: point 1 of element 1, point 3 of element 2.
    std::istringstream is(hs.str());
    veldran::RecordReader rd(is, "p21");
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(rd.next_record());
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_real(), 0.0);
    ASSERT_TRUE(rd.next_record());
    // 116 = 100 * 1 + 16: element 2, and 16 = 8 * 2 is the first of the eight resultants of point
    // 3.
    EXPECT_EQ(rd.get_real(), 116.0);
  }
  // Surface: four triangles per element, the middle one sharing a side with each corner one.
  ELEMT7(r.t, "SURFAC", "PAIR", [&] {
    FamilyTaskArgs a;
    // Static because the returned arguments keep a pointer to it after the lambda has ended. A
    // static is initialised only once, hence the separate reset.
    static bool found = false;
    found = false;
    a.found = &found;
    return a;
  }());
  ASSERT_EQ(r.t.surf.CURRENT_SURFACE.segs.size(), 8u);
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.NSEG, 8);
  // The corner triangle at node 1, closed by the middles of sides 1-2 and 3-1; segment 2 is the
  // middle triangle, made of mid-side nodes alone.
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.segs[0].n, (std::array<int, 5>{1, 5, 7, 0, 0}));
  EXPECT_EQ(r.t.surf.CURRENT_SURFACE.segs[2].n, (std::array<int, 5>{6, 7, 5, 0, 0}));
  // Restart: R5 384, R6 216; per element E1 32, E2 928, E3 72.
  const std::string dump = test::dump_set(r, set);
  // The sizes 32, 928, 72 appear twice, once per element, so a change to the layout of an
  // element's blocks must be followed here.
  EXPECT_EQ(dump.size(), test::framed_size({6, 36, 4, 52, 384, 216, 32, 928, 72, 32, 928, 72, 8}));
  // Built without the set's text, so what q dumps afterwards has come from the restart records.
  // Comparing the two dumps covers every dumped value at once, the marked resultants included.
  SheltRun q(kPair);
  ASSERT_EQ(test::restore_set(q, dump, "PAIR"), "");
  EXPECT_EQ(test::dump_set(q, q.set()), dump);
}

}  // namespace
}  // namespace tarsk::shelt_six_test
