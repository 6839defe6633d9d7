// Mixtures, fibre/matrix composites and the user shell material: input and point updates.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/material_input.hpp"
#include "materials/user_shell.hpp"

namespace tarsk::materials_mixture_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// Two elastic type-1 materials, a neo-Hookean rubber, and whatever the test adds.
const std::string kBase =
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1\nYOUNG 100 POISS 0.3 DENS 2\n"
    "DEFINITION MATNO 6 MATYPE 6 ELASTIC\nHYPERELASTIC NEOHOOKEAN DENS 2\nC10 0.5\n";

// Each test builds one of these: the constructor wraps the given material and section text in its
// blocks, reads it at once and keeps the resulting records. A refused input does not escape as an
// error; its text lands in stop, which is empty after a normal read. Tests therefore assert that
// stop is empty before they look at any record.
struct MixRun {
  ReaderFixture f;
  MAT_DBA db;
  std::string stop;
  explicit MixRun(const std::string& materials, const std::string& sections = "")
      : f("MATERIAL\n" + materials + "END_MATERIAL\nSECTION\n" + sections + "END_SECTION\n") {
    stop = stop_message([&] { MAT_INP(f.c, db, 3); });
  }
  // Looks a material up by its MATNO label, whereas at() takes a 1-based position in the reading
  // order. The two differ: after kBase, whose materials are 1, 2 and 6, a material labelled 7 sits
  // at position 4. Records that refer to other materials, such as MTYPE(4) and MTYPE(5) of a
  // composite, hold positions and must go through at().
  const MAT_RECORD& mat(int matno) const {
    MAT_RECORD* m = nullptr;
    EXPECT_TRUE(MAT_SEARCH(db, matno, m)) << matno;
    return *m;
  }
  const MAT_RECORD& at(int position) const { return *db.MAT_INDEX[static_cast<std::size_t>(position - 1)]; }
};

// Each case adds one faulty definition to kBase, so materials 1, 2 and 6 exist and the fault comes
// from the added text. Components have to be defined before the material that uses them: a
// reference to material 4 is refused even where material 4 follows later in the same input. In the
// null fractions case the sum is what fails, as 0.5 and -0.5 add up to zero.
TEST(MixtureInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no component", "DEFINITION MATNO 3 MATYPE 9\nNUCOM 0\n", "INMA09: Negative or null VOL fract."},
      {"null fractions", "DEFINITION MATNO 3 MATYPE 9\nNUCOM 2\nMATER 1 FRACT 0.5\nMATER 2 FRACT -0.5\n",
       "INMA09: Negative or null VOL fract."},
      {"mixture of rubber", "DEFINITION MATNO 3 MATYPE 9\nNUCOM 1\nMATER 6 FRACT 1\n",
       "MINP09: Base mater. must be 1, 5 or 7"},
      {"component defined later", "DEFINITION MATNO 3 MATYPE 9\nNUCOM 1\nMATER 4 FRACT 1\n"
                                  "DEFINITION MATNO 4 MATYPE 1\nYOUNG 1 POISS 0 DENS 1\n",
       "MINP09: NOT FOUND ASSOCIATED MATER"},
      {"three components", "DEFINITION MATNO 3 MATYPE 91\nNUCOM 3\n", "MINP91: NUCOM must be equal to 2..."},
      {"rubber matrix", "DEFINITION MATNO 3 MATYPE 91\nMMATER 6 MFRACT 0.5 FMATER 1 FFRACT 0.5\n",
       "MINP91: Invalid component material association"},
      {"fibre defined later", "DEFINITION MATNO 3 MATYPE 92\nNUCOM 2\nMATER 1 FRACT 0.5\nMATER 4 FRACT 0.5\n",
       "MINP91: NOT FOUND ASSOCIATED MATERIAL"},
      {"composite fractions", "DEFINITION MATNO 3 MATYPE 92\nMMATER 1 MFRACT 0 FMATER 2 FFRACT 0\n", "INMA09: Negative or null VOL fract."},
      {"damage with MISES", "DEFINITION MATNO 3 MATYPE 7 MISES\nYOUNG 100 POISS 0.2 DENS 1\n",
       "MINP07: mtype = 7 invalid Yield Function"},
      {"user material without state", "DEFINITION MATNO 3 MATYPE 30\nNVARE 0 NPROP 4\n",
       "MINP30: NVARE must be at least 1"},
      {"user material elastic data", "DEFINITION MATNO 3 MATYPE 30\nNPROP 4\nYOUNG 100 DENS 1\n",
       "MATELA:YOUNG & POISS or SHEAR & BULK compulsory"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MixRun r(kBase + k.data);
    // A substring search, so the stop text may carry more around the message. The full text is
    // printed on failure, which also shows when an input was stopped for a different reason or not
    // at all.
    EXPECT_NE(r.stop.find(k.message), std::string::npos) << r.stop;
  }
}

// The fractions 0.3 and 0.2 add up to 0.5 on purpose, so that the normalisation shows: the weights
// become 0.6 and 0.4. The mixed Young's modulus is (0.3 * 200 + 0.2 * 100) / 0.5 = 160, and the
// density (1.2 + 0.4) / 0.5 = 3.2.
TEST(MixtureInput, MixtureTables) {
  MixRun r(kBase + "DEFINITION MATNO 3 MATYPE 9\nNUCOM 2\nMATER 1 FRACT 0.3\nMATER 2 FRACT 0.2\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  const MAT_RECORD& m1 = r.mat(1);
  const MAT_RECORD& m2 = r.mat(2);
  EXPECT_EQ(m.MTYPE(3), 1);  // all components elastic
  EXPECT_EQ(m.MTYPE(8), 2);
  EXPECT_EQ(GET_NVAR(m, 1), 0);
  const List1<double>& p = m.PROPE;
  // 14 leading entries plus a block of five for each of the two components, starting at entries 15
  // and 20.
  ASSERT_EQ(p.size(), 24);
  EXPECT_DOUBLE_EQ(p(1), (0.3 * 200 + 0.2 * 100) / 0.5);
  EXPECT_DOUBLE_EQ(p(2), (0.3 * 0.25 + 0.2 * 0.3) / 0.5);
  EXPECT_DOUBLE_EQ(p(5), (0.3 * 4 + 0.2 * 2) / 0.5);
  // Materials 1 and 2 are also first and second in the list, so these two values look the same
  // whether read as labels or as positions.
  EXPECT_EQ(p(7), 1.0);
  EXPECT_EQ(p(8), 2.0);
  EXPECT_EQ(p(9), 1.0);  // component types
  EXPECT_DOUBLE_EQ(p(11), 0.6);
  EXPECT_DOUBLE_EQ(p(12), 0.4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p(15 + i), m1.PROPE(7 + i));
    EXPECT_EQ(p(20 + i), m2.PROPE(7 + i));
    EXPECT_DOUBLE_EQ(m.PROPT(1 + i), 0.6 * m1.PROPE(7 + i) + 0.4 * m2.PROPE(7 + i));
  }
  // The fifth entry of a component's block is half the difference of its first two stiffness
  // terms. For isotropic plane stress that equals the shear modulus, here 200 / (2 * 1.25) = 80
  // for material 1.
  EXPECT_DOUBLE_EQ(p(19), (m1.PROPE(7) - m1.PROPE(8)) / 2.0);
  // Elastic components have no hardening data; the ratios default to 1.
  ASSERT_EQ(m.PROPP.size(), 26);
  EXPECT_EQ(m.PROPP(1), 0.0);
  EXPECT_EQ(m.PROPP(6), 1.0);
  // The last entry of the first component's 13 hardening values: its shear term divided by the
  // fifth entry of its stiffness block. The second component takes the other 13 of the 26.
  EXPECT_EQ(m.PROPP(13), m1.PROPE(10) / p(19));
}

// Checks how a composite adds up its state size from its parts, with and without fibre buckling
// data. The matrix is a plastic orthotropic material so that it brings state of its own, and the
// fractions 0.2 and 0.6 are normalised to 0.25 and 0.75.
TEST(MixtureInput, CompositeRecords) {
  const std::string fibre_data = "RFIBR 0.0035 AMPLI 0.001 WAVEL 0.1";
  for (const bool buckling : {false, true}) {
    SCOPED_TRACE(buckling ? "with buckling data" : "without buckling data");
    MixRun r(kBase + "DEFINITION MATNO 4 MATYPE 5 MISES IHLINE\nE1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 "
                     "DENS 1\nUNIAX 1 HARDS 1\n"
                     "DEFINITION MATNO 3 MATYPE 92\nMMATER 4 MFRACT 0.2 FMATER 1 FFRACT 0.6 " +
                 (buckling ? fibre_data : std::string()) + "\n");
    ASSERT_EQ(r.stop, "");
    const MAT_RECORD& m = r.mat(3);
    const int nb = buckling ? 10 : 1;
    EXPECT_EQ(m.MTYPE(4), 4);  // list positions of matrix and fibre
    EXPECT_EQ(m.MTYPE(5), 1);
    EXPECT_EQ(m.MTYPE(6), 7);  // the larger of the shell and solid counts of the matrix
    EXPECT_EQ(m.MTYPE(7), 0);
    // State per point: 24 common values, then the matrix's, the fibre's and the buckling values,
    // in that order. Here it is 24 + 7 + 0 + 1 = 32 without buckling data and 24 + 7 + 0 + 10 = 41
    // with it. STRE92 callers size their state vector from this entry, so a change of layout has
    // to change it too.
    EXPECT_EQ(m.MTYPE(3), 7 + 0 + nb + 24);
    EXPECT_EQ(m.MTYPE(10), nb);
    EXPECT_DOUBLE_EQ(m.PROPE(6), 0.25);
    EXPECT_DOUBLE_EQ(m.PROPE(7), 0.75);
    ASSERT_EQ(m.PROPP.size(), nb);
    if (buckling) {
      EXPECT_EQ(m.PROPP(1), 0.0035);
      EXPECT_EQ(m.PROPP(4), r.mat(4).PROPE(1));
      EXPECT_EQ(m.PROPP(6), 200.0);
      // This value is the relative loss of fibre stiffness in compression; the shell test below
      // uses it as 1 - fib[7]. Zero would mean that the waviness data had no effect.
      EXPECT_GT(m.PROPP(8), 0.0);  // the misaligned fibre is softer
      EXPECT_LT(m.PROPP(9), 0.0);  // not buckled
      EXPECT_EQ(m.PROPP(10), 0.0);
    } else {
      EXPECT_EQ(m.PROPP(1), 0.0);
    }
    ASSERT_EQ(m.PROPT.size(), 40);
    const MAT_RECORD& mm = r.mat(4);
    // Plane-stress terms of the matrix from its engineering constants.
    const double k = 1.0 / (1.0 - 0.25 * 0.25 * 100 / 50);
    // With NU12 0.25, E1 100 and E2 50, k is 1 / 0.875 = 1.1429, so this entry is 28.57 from the
    // matrix plus 150 from the fibre. The next entry checked, k * 50 = 57.14, has no fibre share,
    // because the fibre stiffens its own axis only.
    EXPECT_DOUBLE_EQ(m.PROPT(1), 0.25 * k * 100 + 0.75 * 200.0);
    EXPECT_DOUBLE_EQ(m.PROPT(3), k * 50);
    EXPECT_DOUBLE_EQ(m.PROPT(5), 0.75 * 200.0 + 0.25 * mm.PROPE(45));
    EXPECT_EQ(m.PROPT(6), mm.PROPE(46));
  }
}

// Checks that shell sections take their stiffness from the composite's mixed terms, with weights
// 0.2 / 0.8 = 0.25 and 0.6 / 0.8 = 0.75. Membrane terms scale with the thickness and bending terms
// with its cube over 12. The two laminate layers, 0.04 and 0.06 thick, add up to the same 0.1 as
// the single-material shell, so both sections must give the same first membrane term.
TEST(MixtureInput, CompositeShellSectionsCarryTheirComponents) {
  MixRun r(kBase + "DEFINITION MATNO 3 MATYPE 91\nNUCOM 2\nMATER 1 FRACT 0.2\nMATER 2 FRACT 0.6\n",
           "DEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 3 NLAYR 3 THICK 0.1\n"
           "DEFINITION SECNO 2 SECTYP SHELL3\nNLAYR 2\nNUMAT 3 THICKL 0.04\nNUMAT 3 THICKL 0.06\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& a = r.mat(1);
  const MAT_RECORD& b = r.mat(2);
  const SECT_RECORD& s2 = r.db.section_at(1);
  const SECT_RECORD& s3 = r.db.section_at(2);
  for (int i = 0; i < 4; ++i) {
    const double c = 0.25 * a.PROPE(7 + i) + 0.75 * b.PROPE(7 + i);
    EXPECT_NEAR(s2.RPROP(5 + i), 0.1 * c, 1e-12);
    EXPECT_NEAR(s2.RPROP(9 + i), 0.01 / 12.0 * 0.1 * c, 1e-14);
  }
  // Laminate: A11 of two layers of the composite.
  EXPECT_NEAR(s3.RPROP(6), 0.1 * (0.25 * a.PROPE(7) + 0.75 * b.PROPE(7)), 1e-12);
}

// Gives 20 numbers for an NPROP of 25, to exercise the padding with zeros and its warning. The
// elastic data come as shear and bulk moduli, so the record has to derive E = 9GK / (3K + G) =
// 1800 / 70 = 25.71 and nu = (3K - 2G) / (2(3K + G)) = 40 / 140 = 0.2857.
TEST(MixtureInput, UserMaterial) {
  std::string props;
  for (int i = 1; i <= 20; ++i) props += std::to_string(i) + " ";
  MixRun r("DEFINITION MATNO 5 MATYPE 30\nMODEL ORTHOTROPIC NVARE 4 SUBMO 40 NPROP 25\nSHEAR 10 BULK 20 DENS 2\n" +
           props + "\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(5);
  EXPECT_EQ(m.MTYPE(2), 3);
  EXPECT_EQ(m.MTYPE(7), 4);
  EXPECT_EQ(m.MTYPE(8), 30);
  EXPECT_EQ(m.MTYPE(11), 25);
  EXPECT_EQ(m.MTYPE(12), 0);
  EXPECT_DOUBLE_EQ(m.PROPE(1), 9.0 * 10 * 20 / 70);
  EXPECT_DOUBLE_EQ(m.PROPE(2), 40.0 / 140);
  EXPECT_EQ(m.PROPE(3), 10.0);
  EXPECT_EQ(m.PROPE(4), 20.0);
  EXPECT_EQ(m.PROPE(5), 2.0);
  // Plane-stress terms from E and nu.
  const double e = m.PROPE(1), nu = m.PROPE(2);
  EXPECT_DOUBLE_EQ(m.PROPE(7), e / (1 - nu * nu));
  EXPECT_DOUBLE_EQ(m.PROPE(8), nu * e / (1 - nu * nu));
  ASSERT_EQ(m.PROPT.size(), 25);
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(m.PROPT(i), i);
  for (int i = 21; i <= 25; ++i) EXPECT_EQ(m.PROPT(i), 0.0);
  const std::string listing = r.f.listing.str();
  EXPECT_NE(listing.find(" WARNING! Number of parameters read (   20)\n"
                         "              is smaller that NPROP (   25)\n"),
            std::string::npos);
  EXPECT_NE(listing.find("         Elasticity model ..................... MODEL  =  ORTHOTROPIC"), std::string::npos);
  EXPECT_NE(listing.find(" PROPS(25) =    0.000000E+00"), std::string::npos);

  // More numbers than NPROP raise it.
  MixRun more("DEFINITION MATNO 5 MATYPE 30\nNPROP 2\nYOUNG 10 POISS 0.2 DENS 1\n1 2 3\n");
  ASSERT_EQ(more.stop, "");
  // The two directions are treated differently: too few numbers leave NPROP as given and pad the
  // rest with zeros, while a surplus raises NPROP so that no number is dropped.
  EXPECT_EQ(more.mat(5).MTYPE(11), 3);
  EXPECT_EQ(more.mat(5).PROPT(3), 3.0);
  EXPECT_NE(more.f.listing.str().find("          NPROP increased to  (    3)"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Point updates

TEST(MixtureStress, ElasticComponentsMixByFraction) {
  MixRun r(kBase + "DEFINITION MATNO 3 MATYPE 9\nNUCOM 2\nMATER 1 FRACT 0.3\nMATER 2 FRACT 0.2\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  // Offset 6 in the zero-based array is PROPE(7), the first of the four plane-stress terms: 11,
  // 12, 22 and shear. In the same way p + 14 below is PROPE(15), where the component blocks start,
  // and p + 10 is PROPE(11), the normalised fractions.
  const double* c1 = r.mat(1).PROPE.data() + 6;
  const double* c2 = r.mat(2).PROPE.data() + 6;
  const double e[3] = {0.01, -0.004, 0.006};
  // Elastic components neither read nor write the state.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN makes both kinds of access visible: a value read would spread into the stresses, and a
  // value written would no longer be NaN. The stresses start at 7 to show that the update
  // overwrites them instead of adding to them.
  double state[8] = {nan, nan, nan, nan, nan, nan, nan, nan};
  double s[3] = {7, 7, 7}, vms = 0.0;
  int ierr = 0, iflag = 0;
  const double* p = m.PROPE.data();
  STRE09(r.f.c, 2, e, s, p + 14, m.PROPP.data(), p + 10, state, ierr, 4, vms, iflag);
  EXPECT_NEAR(s[0], 0.6 * (c1[0] * e[0] + c1[1] * e[1]) + 0.4 * (c2[0] * e[0] + c2[1] * e[1]), 1e-12);
  EXPECT_NEAR(s[1], 0.6 * (c1[1] * e[0] + c1[2] * e[1]) + 0.4 * (c2[1] * e[0] + c2[2] * e[1]), 1e-12);
  EXPECT_NEAR(s[2], 0.6 * c1[3] * e[2] + 0.4 * c2[3] * e[2], 1e-12);
  for (double v : state) EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iflag, 0);
  EXPECT_NEAR(vms, std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3 * s[2] * s[2]), 1e-12);

  // A plane stress (100, 0, 0) has the von Mises value 100.
  const double e100[3] = {100.0 / c1[0], 0.0, 0.0};
  // A single component of weight 1 with its 11-22 coupling term set to zero, so that the strain
  // 100 / c1[0] gives exactly the stress (100, 0, 0). With the real coupling term a transverse
  // stress would appear and the von Mises value would not be 100.
  const double one = 1.0, c_uni[5] = {c1[0], 0.0, c1[2], c1[3], 0.0}, h0[13] = {};
  STRE09(r.f.c, 1, e100, s, c_uni, h0, &one, state, ierr, 4, vms, iflag);
  EXPECT_NEAR(vms, 100.0, 1e-10);
}

// Mixes an elastic and a hardening material with equal elastic constants, so the difference
// between their stresses comes from plastic flow alone. Fractions 1 and 1 normalise to one half
// each. Every component owns four state values, which gives the 8: three plastic strains and the
// equivalent one, the second component's starting at state[4].
TEST(MixtureStress, PlasticComponentFlows) {
  MixRun r(kBase + "DEFINITION MATNO 4 MATYPE 1 MISES IHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 0.5 HARDS 2\n"
                   "DEFINITION MATNO 3 MATYPE 9\nNUCOM 2\nMATER 1 FRACT 1\nMATER 4 FRACT 1\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  ASSERT_EQ(GET_NVAR(m, 1), 8);
  const double* p = m.PROPE.data();
  double state[8] = {}, s[3], vms = 0.0;
  int ierr = 0, iflag = 0;
  const double e[3] = {0.02, 0.0, 0.0};
  STRE09(r.f.c, 2, e, s, p + 14, m.PROPP.data(), p + 10, state, ierr, 4, vms, iflag);
  EXPECT_EQ(ierr, 0);
  // The mixture reports plastic flow in any component as -1; the purely elastic mixture above
  // leaves the flag at 0.
  EXPECT_EQ(iflag, -1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(state[i], 0.0);  // the elastic component
  EXPECT_GT(state[4], 0.0);
  EXPECT_GT(state[7], 0.0);
  // Half the elastic stress of component 1 plus half a stress near the yield stress.
  const double elastic = 0.5 * p[14] * e[0];
  EXPECT_GT(s[0], elastic + 0.5 * 0.5);
  // The upper bound must stay below an update that forgets the return. Unreturned, the second
  // component would carry about 213.3 * 0.02 = 4.27, so its half share of 2.13 would exceed the
  // 2.0 allowed here.
  EXPECT_LT(s[0], elastic + 0.5 * 4.0);
}

// A type-92 composite of an elastic matrix and an elastic fibre, with buckling data.
const std::string kComposite92 =
    kBase + "DEFINITION MATNO 3 MATYPE 92\nMMATER 2 MFRACT 0.4 FMATER 1 FFRACT 0.6 RFIBR 0.0035 AMPLI 0.001 WAVEL 0.1\n";

// Runs the same composite in compression and in tension, because the fibre's stiffness depends on
// the sign of the axial strain. Each strain gets a fresh zero state, so neither run sees the
// other's history. The starting stresses 0.3 and 0.4 do not appear in the expected values: the
// update replaces them.
TEST(MixtureStress, AxialFibreCompositeInShells) {
  MixRun r(kComposite92);
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  const MAT_RECORD& mm = r.at(m.MTYPE(4));
  const MAT_RECORD& mf = r.at(m.MTYPE(5));
  const double* cm = mm.PROPE.data() + 6;
  for (const double e11 : {-0.001, 0.001}) {
    SCOPED_TRACE(e11);
    std::vector<double> state(static_cast<std::size_t>(m.MTYPE(3)), 0.0);
    const double e[3] = {e11, 0.0005, 0.0002};
    double s[3] = {0.3, 0.4, 0.0}, vms = 0.0;
    int ierr = 0, iflag = 0;
    STRE92(r.f.c, e, s, state.data(), m, mm, mf, ierr, 1.0, vms, iflag, 3);
    ASSERT_EQ(ierr, 0);
    // The buckling values come last in the state, after the common part and those of matrix and
    // fibre, so the pointer has to skip all three. They start at zero here, and the update itself
    // copies them in from the material record.
    const double* fib = state.data() + 24 + m.MTYPE(6) + m.MTYPE(7);
    EXPECT_EQ(fib[7], m.PROPP(8));  // filled from the material
    // Must hold for the loop to prove anything: with a zero reduction the tension and compression
    // formulas below would be the same.
    ASSERT_GT(fib[7], 0.0);
    const double sf = e11 < 0.0 ? (1.0 - fib[7]) * 200.0 * e11 : 200.0 * e11;
    EXPECT_NEAR(state[9], sf, 1e-15);
    EXPECT_NEAR(s[0], 0.4 * (cm[0] * e[0] + cm[1] * e[1]) + 0.6 * sf, 1e-13);
    // Transverse and shear stresses are the matrix's own.
    EXPECT_NEAR(s[1], cm[1] * e[0] + cm[2] * e[1], 1e-13);
    EXPECT_NEAR(s[2], cm[3] * e[2], 1e-13);
    EXPECT_EQ(iflag, 0);
  }
}

// In a type-91 composite both parts take the full strain and the fibre shares in every stress
// component, shear included. Type 92 differs there, since its transverse and shear stresses are
// the matrix's alone. The argument order matters: matrix first, then fibre, so material 2 goes
// before material 1 although the fractions are listed below in the opposite order.
TEST(MixtureStress, MatrixAndFibreSeeTheWholeStrain) {
  MixRun r(kBase + "DEFINITION MATNO 3 MATYPE 91\nMMATER 2 MFRACT 0.4 FMATER 1 FFRACT 0.6\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  std::vector<double> state(static_cast<std::size_t>(m.MTYPE(3)), 0.0);
  const double e[3] = {0.002, -0.001, 0.003};
  double s[3] = {}, vms = 0.0;
  int ierr = 0, iflag = 0;
  STRE91(r.f.c, e, s, state.data(), m, r.mat(2), r.mat(1), ierr, 1.0, vms, iflag);
  const double* c1 = r.mat(1).PROPE.data() + 6;
  const double* c2 = r.mat(2).PROPE.data() + 6;
  EXPECT_NEAR(s[0], 0.6 * (c1[0] * e[0] + c1[1] * e[1]) + 0.4 * (c2[0] * e[0] + c2[1] * e[1]), 1e-13);
  EXPECT_NEAR(s[2], (0.6 * c1[3] + 0.4 * c2[3]) * e[2], 1e-13);
  EXPECT_EQ(state[3], e[0]);  // the fibre's strain slice
}

// These materials pass the input stage and are refused only when a solid point is updated, since
// the record does not yet know which element will use it. The last argument of STRE92 makes the
// difference: 6 strain components for solids, 3 for shells. The type-1 matrix refused here is
// accepted by the shell test above. The first case uses a type-7 matrix so that the plastic fibre
// is what stops it.
TEST(MixtureStress, SolidCompositeRefusals) {
  const std::string matrix7 = "DEFINITION MATNO 7 MATYPE 7 ELASTIC\nYOUNG 100 POISS 0.2 DENS 1\n";
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"plastic orthotropic fibre",
       matrix7 + "DEFINITION MATNO 4 MATYPE 5 MISES IHLINE\nE1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 DENS 1\n"
                 "UNIAX 1 HARDS 1\nDEFINITION MATNO 3 MATYPE 92\nMMATER 7 MFRACT 0.5 FMATER 4 FFRACT 0.5\n",
       "STRE09 - Fibre: Right now fibres can only be elastic or simulated with damage"},
      {"type-1 matrix", "DEFINITION MATNO 3 MATYPE 92\nMMATER 1 MFRACT 0.5 FMATER 2 FFRACT 0.5\n",
       "STRE09_3D: mtype=1 not acepted for SOLID composite"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MixRun r(kBase + k.data);
    ASSERT_EQ(r.stop, "");
    const MAT_RECORD& m = r.mat(3);
    std::vector<double> state(static_cast<std::size_t>(m.MTYPE(3)), 0.0);
    const double e[6] = {-0.001, 0, 0, 0, 0, 0};
    double s[6] = {}, vms = 0.0;
    int ierr = 0, iflag = 0;
    const std::string msg = stop_message([&] {
      STRE92(r.f.c, e, s, state.data(), m, r.at(m.MTYPE(4)), r.at(m.MTYPE(5)), ierr, 1.0, vms, iflag, 6);
    });
    EXPECT_NE(msg.find(k.message), std::string::npos) << msg;
  }
}

TEST(MixtureStress, SolidCompositeStress) {
  MixRun r(kBase + "DEFINITION MATNO 7 MATYPE 7 ELASTIC\nYOUNG 100 POISS 0.2 DENS 1\n"
                   "DEFINITION MATNO 3 MATYPE 92\nMMATER 7 MFRACT 0.5 FMATER 1 FFRACT 0.5\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat(3);
  const MAT_RECORD& mm = r.mat(7);
  std::vector<double> state(static_cast<std::size_t>(m.MTYPE(3)), 0.0);
  const double e[6] = {0.001, 0.002, -0.001, 0.003, 0.0, 0.0};
  double s[6] = {}, vms = 0.0;
  int ierr = 0, iflag = 0;
  STRE92(r.f.c, e, s, state.data(), m, mm, r.mat(1), ierr, 1.0, vms, iflag, 6);
  // The matrix's 6 by 6 solid stiffness lies from PROPE(45) on, with the first index running
  // fastest: M(2, 1) is entry 46 and M(4, 4) is entry 45 + 3 + 18 = 66.
  auto M = [&mm](int i, int j) { return mm.PROPE(45 + (i - 1) + 6 * (j - 1)); };
  // Only the axial stress is mixed; the fibre adds its modulus 200 times the axial strain, without
  // any Poisson coupling.
  EXPECT_NEAR(s[0], 0.5 * (M(1, 1) * e[0] + M(2, 1) * e[1] + M(3, 1) * e[2]) + 0.5 * 200 * e[0], 1e-12);
  EXPECT_NEAR(s[2], M(1, 3) * e[0] + M(2, 3) * e[1] + M(3, 3) * e[2], 1e-12);
  EXPECT_NEAR(s[3], M(4, 4) * e[3], 1e-12);
  const double a = s[0] - s[1], b = s[1] - s[2], d = s[2] - s[0];
  EXPECT_NEAR(vms, std::sqrt((a * a + b * b + d * d) / 2 + 3 * s[3] * s[3]), 1e-12);
}

// STRE15 adds a stress increment to the stress passed in, with the material axes turned by the
// angle in radians. At 0 degrees the first stress becomes 1 + 1 + 0.4 = 2.4. At 90 degrees the
// first global direction sees the second material axis, giving 0.4 + 0.5 = 0.9. The shear keeps
// its sign there, because turning the strain in and the stress back out flips it twice.
TEST(MixtureStress, RotatedOrthotropicIncrement) {
  ReaderFixture f;
  const double d[9] = {100, 20, 0, 20, 50, 0, 0, 0, 30};
  // At 0 degrees the increment is D de.
  double s[3] = {1, 2, 3};
  const double de[3] = {0.01, 0.02, 0.03};
  STRE15(f.c, 5, de, s, d, 0.0);
  EXPECT_NEAR(s[0], 1 + 100 * 0.01 + 20 * 0.02, 1e-12);
  EXPECT_NEAR(s[1], 2 + 20 * 0.01 + 50 * 0.02, 1e-12);
  EXPECT_NEAR(s[2], 3 + 30 * 0.03, 1e-12);
  // At 90 degrees the axes swap.
  double t[3] = {0, 0, 0};
  STRE15(f.c, 5, de, t, d, 3.14159265358979323846 / 2);
  EXPECT_NEAR(t[0], 20 * 0.02 + 50 * 0.01, 1e-12);
  EXPECT_NEAR(t[1], 100 * 0.02 + 20 * 0.01, 1e-12);
  EXPECT_NEAR(t[2], 30 * 0.03, 1e-12);
  EXPECT_NE(stop_message([&] { STRE15(f.c, 1, de, t, d, 0.0); }).find("Stre15: Bad material type"), std::string::npos);
  EXPECT_NE(f.console.str().find(" matyp "), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// User shell material

// PROPS of a Mises material with linear hardening (H1 0.5, H2 2), plastic up to time 1.
List1<double> user_props(double h1 = 0.5) {
  // The first four values are the stiffness terms, followed by H1 and H2. The blocks at offsets 11
  // and 17 both hold 1, -0.5, 1, 3, the coefficients of s11² - s11 s22 + s22² + 3 s12² with the
  // mixed term counted twice. As they are equal, flow is normal to the yield surface.
  const double v[21] = {200, 50, 200, 75, h1, 2, 0, 0, 1, 0, 0, 1, -0.5, 1, 3, 0, 0, 1, -0.5, 1, 3};
  List1<double> p;
  p.v.assign(v, v + 21);
  return p;
}

TEST(UserShell, CorrectorKeepsTheToleranceAndReturnsToTheSurface) {
  const List1<double> p = user_props();
  const double* pr = p.data();
  std::ostringstream console;
  // f - sy <= 0.0105 f is elastic: a uniaxial 1.0105 sy stays.
  double s11 = 1.0105 * 0.5, s22 = 0, s12 = 0, ep = 0.2, deps[3] = {9, 9, 9};
  int ierr = 0;
  UD_CORR_30(s11, s22, s12, ep, pr, pr + 4, pr + 17, pr + 11, ierr, 2, deps, console);
  EXPECT_EQ(s11, 1.0105 * 0.5);
  // The equivalent plastic strain goes in as the accumulated value and comes out as the increment
  // of this call, hence 0 and not 0.2 for an elastic point. The strain increments are left
  // untouched in that case, so a caller may not rely on them being cleared.
  EXPECT_EQ(ep, 0.0);
  EXPECT_EQ(deps[0], 9.0);
  // Beyond it the stress returns to the hardened surface within the tolerance.
  s11 = 3.0, s22 = 1.0, s12 = 0.5, ep = 0.0;
  UD_CORR_30(s11, s22, s12, ep, pr, pr + 4, pr + 17, pr + 11, ierr, 2, deps, console);
  EXPECT_EQ(ierr, 0);
  ASSERT_GT(ep, 0.0);
  const double f = std::sqrt(s11 * s11 - s11 * s22 + s22 * s22 + 3 * s12 * s12);
  // Because ep went in as zero, the increment returned is also the total, and 0.5 + 2 * ep is the
  // hardened yield stress. The trial value was sqrt(7.75) = 2.78, far outside the surface.
  EXPECT_NEAR(f / (0.5 + 2 * ep), 1.0, 0.011);
  // The plastic strain increments are the stress drop through the compliance.
  const double d = 200.0 * 200 - 50 * 50;
  EXPECT_NEAR(deps[0], (200 * (3.0 - s11) - 50 * (1.0 - s22)) / d, 1e-12);
  EXPECT_NEAR(deps[2], (0.5 - s12) / 75, 1e-12);
}

// Each case starts from its own data object and a raised first flag, so no derived constants carry
// over from the case before; the update lowers the flag. Once 0.001 of stored plastic strain is
// taken off, the trial von Mises stress is about 3.43 against a yield stress of 0.5 + 2 * 0.01 =
// 0.52, so the first case must flow. Past the time limit the same trial stays as it is.
TEST(UserShell, PointUpdate) {
  ReaderFixture f;
  struct Case {
    const char* name;
    double h1, time;
    bool grows;
  };
  const std::vector<Case> cases = {
      {"plastic", 0.5, 0.5, true},
      {"after the time limit", 0.5, 1.5, false},
      {"no yield stress", 0.0, 0.5, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const List1<double> p = user_props(k.h1);
    UdShell2Data data;
    bool first = true;
    double state[4] = {0.001, 0.0, 0.0, 0.01};
    const double strain[3] = {0.02, 0.0, 0.0};
    double s[3];
    int ierr = 0;
    const bool changed = UD_SHELL_2(f.c, strain, s, state, k.time, 7, ierr, first, 30, p, {}, data);
    EXPECT_FALSE(first);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(changed, k.grows);
    if (k.grows) {
      EXPECT_GT(state[0], 0.001);
      EXPECT_GT(state[3], 0.01);
    } else {
      // The stored plastic strain reduces the elastic strain of a plastic model only.
      const double e = k.h1 > 0.0 ? 0.019 : 0.02;
      EXPECT_DOUBLE_EQ(s[0], 200 * e);
      EXPECT_DOUBLE_EQ(s[1], 50 * e);
      EXPECT_EQ(state[0], 0.001);
      EXPECT_EQ(state[3], 0.01);
    }
  }
}

TEST(UserShell, OutputValues) {
  // Two layers of four rows; resultants of a plate of thickness 0.1.
  const double state[8] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  const double res[6] = {10, 4, 1, 0.05, -0.02, 0.01};
  double out[2], vm[2], post[9];
  for (double& v : post) v = -1;
  UD_SH2_OUT(out, vm, post, 3, 2, res, state, 4, 0.1);
  EXPECT_EQ(out[0], 0.4);
  EXPECT_EQ(out[1], 0.8);
  // Surface stresses are N / t plus or minus 6M / t². With t = 0.1 the first force gives 100 and
  // the moment 0.05 gives 30; the negative second moment makes the bottom stress the larger one,
  // 40 + 12.
  const double bottom[3] = {100 - 30, 40 + 12, 10 - 6}, top[3] = {100 + 30, 40 - 12, 10 + 6};
  auto mises = [](const double* s) { return std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3 * s[2] * s[2]); };
  EXPECT_NEAR(vm[0], mises(bottom), 1e-10);
  EXPECT_NEAR(vm[1], mises(top), 1e-10);
  // At most NPVAL values.
  EXPECT_NEAR(post[0], 0.6, 1e-15);
  EXPECT_EQ(post[1], 0.1);
  EXPECT_EQ(post[2], 0.2);
  // The -1 set beforehand is still there, which shows that nothing is written past the requested
  // three values.
  EXPECT_EQ(post[3], -1.0);
  UD_SH2_OUT(out, vm, post, 9, 2, res, state, 4, 0.1);
  // First the mean equivalent plastic strain of the two layers, (0.4 + 0.8) / 2, then three
  // strains for each layer. The shear is stored as an engineering strain and written halved: 0.3
  // becomes 0.15 and 0.7 becomes 0.35. Values requested beyond these seven are filled with zero.
  const double want[9] = {0.6, 0.1, 0.2, 0.15, 0.5, 0.6, 0.35, 0.0, 0.0};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(post[i], want[i], 1e-15) << i;
}

}  // namespace
}  // namespace tarsk::materials_mixture_test
