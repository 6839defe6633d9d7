/*
 * Feeds small text inputs to the material and section readers and checks the numeric property
 * lists they build for shell and solid sections. SecRun sends a complete MATERIAL and SECTION
 * block through MAT_INP, while HandMade fills a database by code and calls one section reader
 * directly. Both return the text of the stop, so an empty string means the input was accepted and
 * the records can be inspected; refusal tables compare that text exactly. Expected values are
 * mostly worked out in the tests from thickness, stiffness and layer position, so they also
 * document the layout of IPROP and RPROP. The last test reads a data file, writes the database to
 * a restart stream, reads it back and compares the two.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/elastic.hpp"
#include "materials/mat_restart.hpp"
#include "materials/material_input.hpp"
#include "materials/section_readers.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::materials_sections_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// Holds the input, the reader context and the resulting database together, so that a test can look
// at records, listing and log after reading. Reading consumes the input held in f, so one object
// serves one call of read().
struct SecRun {
  ReaderFixture f;
  MAT_DBA db;
  explicit SecRun(const std::string& data) : f(data) {}
  std::string read() {
    return stop_message([&] { MAT_INP(f.c, db, 3); });
  }
};

// Materials the section tests share: isotropic elastic E = 200, nu = 0.25 (plane-stress
// D11 = D22 = 200/0.9375, D12 = 0.25 D11, D33 = G = 80), a Mises one with kinematic
// hardening, an orthotropic one by D-tensor components, a rigid one and a type-20 one.
const std::string kMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1 MISES IHLINE KHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 3 HARDS 2 KINET 6\n"
    "DEFINITION MATNO 3 MATYPE 5\nD1111 10 D1122 2 D2222 8 D1212 3 D1313 4 D2323 5 DENS 1\n"
    "DEFINITION MATNO 4 MATYPE 1 RIGID\nDENS 7\n"
    "DEFINITION MATNO 5 MATYPE 20\nYOUNG 1\n"
    "END_MATERIAL\nSECTION\n";

// Plane-stress terms for E = 200, nu = 0.25: 200 / (1 - 0.0625) = 213.33, a quarter of it = 53.33,
// and G = 200 / (2 * 1.25) = 80.
constexpr double kD11 = 200.0 / 0.9375, kD12 = 0.25 * kD11, kD33 = 80.0;

// Checks the built-in damage variables in storage order. Shells have 6 and solids 5, so the table
// must keep Damage//MaxMtrx last: a count of 5 just stops before it. Each variable is a scalar
// with one value, which is why NPOST and NPVAL both equal count.
void expect_damage_names(const SECT_RECORD& s, int count) {
  const char* names[6][2] = {{"Damage//Average", "Average_damage"}, {"Damage//Maximum", "Maximum_damage"},
                             {"Damage//Layers", "Layers_damaged"},  {"Damage//Matrix", "Matrix_damage"},
                             {"Damage//Fiber", "Fiber_damage"},     {"Damage//MaxMtrx", "Max_Mtrx_Dmg"}};
  // A failed ASSERT leaves this helper but not the calling test; its purpose is to keep the loop
  // below from indexing past the end of post.
  ASSERT_EQ(static_cast<int>(s.post.size()), count);
  EXPECT_EQ(s.NPOST, count);
  EXPECT_EQ(s.NPVAL, count);
  for (int k = 0; k < count; ++k) {
    const POST_VAR& p = s.post[static_cast<std::size_t>(k)];
    EXPECT_EQ(p.KIND, 0);
    EXPECT_EQ(p.DIM, 1);
    EXPECT_EQ(p.NAMES[0], names[k][0]);
    EXPECT_EQ(p.NAMES[1], names[k][1]);
    // Slots 0 and 1 hold the two names; the remaining five must be blank because a scalar has no
    // further components.
    for (int j = 2; j < 7; ++j) EXPECT_EQ(p.NAMES[static_cast<std::size_t>(j)], "");
  }
}

// ---- SHELL2 ---------------------------------------------------------------------------------

TEST(MaterialsSections, Shell2FromTheMaterial) {
  SecRun r(kMaterials +
           "DEFINITION SECNO 1 SECTYP SHELL2\nNUMAT 1 THICK 0.5\n"
           "DEFINITION SECNO 2 SECTYP SHELL2\nNUMAT 2 NLAYR 1 THICK 2 MINSTR 0.01 MINTHI 0.5 MAXTHI 3 TSHEAR\n"
           "DEFINITION SECNO 3 SECTYP SHELL2\nNUMAT 3 NLAYR 2 THICK 0.1\n"
           "DEFINITION SECNO 4 SECTYP SHELL2\nNUMAT 4 NLAYR 5 THICK 1\n"
           "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();
  ASSERT_EQ(r.db.NSECS, 4);

  // Elastic, defaults: three layer points, minimum strain replaced, factors (1.5/h)(-0.4,-1,-0.4).
  const SECT_RECORD& a = r.db.section_at(1);
  EXPECT_EQ(a.SECTYP, SECTYP_SHELL2);
  // Compares addresses, not contents: the section refers to the record in the database.
  EXPECT_EQ(a.MAT, r.db.MAT_INDEX[0]);
  EXPECT_EQ(a.NIPROP, 4);
  ASSERT_EQ(a.NRPROP, 15);
  ASSERT_EQ(a.RPROP.size(), 15);
  EXPECT_EQ(a.IPROP(1), 3);
  EXPECT_EQ(a.IPROP(2), 0);
  EXPECT_EQ(a.IPROP(4), 0);
  // With h = 0.5 the bending multiplier is 0.125/12. A factor is (1.5/h)(x^2 - 1), x being the
  // point's position as a fraction of the half thickness: 1.5/0.5 = 3 and x^2 = 0.6 give 3 *
  // (-0.4) = -1.2, and the middle point gives -3.
  const double ea[15] = {0.5, 0, 1000, 0.0005, 0.5 * kD11, 0.5 * kD12, 0.5 * kD11, 0.5 * kD33,
                         0.125 / 12 * kD11, 0.125 / 12 * kD12, 0.125 / 12 * kD11, 0.125 / 12 * kD33,
                         -1.2, -3.0, -1.2};
  for (int i = 0; i < 15; ++i) EXPECT_NEAR(a.RPROP(i + 1), ea[i], 1e-12) << i + 1;
  EXPECT_EQ(a.NPOST, 0);
  EXPECT_TRUE(a.post.empty());

  // Mises with kinematic hardening: four internal variables, one point at the mid-surface.
  const SECT_RECORD& b = r.db.section_at(2);
  EXPECT_EQ(b.IPROP(2), 4);
  EXPECT_EQ(b.IPROP(4), 1);
  ASSERT_EQ(b.NRPROP, 13);
  EXPECT_EQ(b.RPROP(2), 0.5);
  EXPECT_EQ(b.RPROP(3), 3.0);
  EXPECT_EQ(b.RPROP(4), 0.01);
  EXPECT_NEAR(b.RPROP(12), 8.0 / 12 * kD33, 1e-12);
  // A single point lies at x = 0, so the factor is -1.5/h = -1.5/2 = -0.75.
  EXPECT_NEAR(b.RPROP(13), -0.75, 1e-15);
  const std::string warning = " **************** WARNING **************************\n\n"
                              " kinematic hardening ignored for section type SHELL2\n";
  EXPECT_NE(r.f.listing.str().find(warning), std::string::npos);
  EXPECT_NE(r.f.log.str().find(warning), std::string::npos);
  // First and last occurrence coincide, so the warning appears exactly once in the listing
  // although four sections were read.
  EXPECT_EQ(r.f.listing.str().find(warning), r.f.listing.str().rfind(warning));

  // Orthotropic by D-tensor components: the plane-stress terms as given; two points at
  // +-1/sqrt(3), factor (1.5/h)(4/12 - 1).
  const SECT_RECORD& o = r.db.section_at(3);
  const double od[4] = {10, 2, 8, 3};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(o.RPROP(5 + i), 0.1 * od[i], 1e-15);
    EXPECT_NEAR(o.RPROP(9 + i), 0.001 / 12 * od[i], 1e-15);
  }
  // Here 1.5/h = 1.5/0.1 = 15 and x^2 = 1/3, which gives -10 for both points because they are
  // symmetric about the mid-surface.
  EXPECT_NEAR(o.RPROP(13), 15.0 * (1.0 / 3 - 1), 1e-12);
  EXPECT_NEAR(o.RPROP(14), o.RPROP(13), 1e-12);

  // Rigid: nothing but the head of the lists.
  const SECT_RECORD& g = r.db.section_at(4);
  ASSERT_EQ(g.NRPROP, 17);
  EXPECT_EQ(g.IPROP(1), 5);
  // The list still has its full length of 12 + 5, but the minimum strain, the stiffness terms and
  // the layer factors all stay zero. The layer count itself is kept in IPROP(1).
  for (int i = 4; i <= 17; ++i) EXPECT_EQ(g.RPROP(i), 0.0) << i;
  EXPECT_TRUE(g.post.empty());
}

// A database with hand-made materials of the types the material block does not read yet.
struct HandMade {
  ReaderFixture f;
  MAT_DBA db;
  explicit HandMade(const std::string& data) : f(data) {}
  // Appends a material and rebuilds the index at once, so a reader can find it by the number given
  // after NUMAT. The record is moved into the database, so m must not be used afterwards and the
  // caller fills in the constants through the returned reference. The order of add calls matters
  // to composites, which name their components by position.
  MAT_RECORD& add(int matno, int type, int yield, int nprope, int npropt) {
    auto m = INI_MAT();
    m->MATNO = matno;
    m->MATYPE = type;
    m->MTYPE(2) = 2;
    m->MTYPE(3) = yield;
    m->PROPE.alloc(nprope);
    m->PROPT.alloc(npropt);
    m->PROPP.alloc(1);
    MAT_RECORD& ref = ADD_MAT(db, std::move(m));
    rebuild_mat_index(db);
    return ref;
  }
  // Calls one section reader without the surrounding block reader. The input position stays in f.c
  // between calls, so successive calls read successive commands and must follow the order of the
  // data.
  std::string run(void (*reader)(C_INPUT&, MAT_DBA&, SECT_RECORD&), SECT_RECORD& s) {
    return stop_message([&] { reader(f.c, db, s); });
  }
};

// One input stream holds seven sections, read by seven calls in the order in which they are
// written. The materials are filled with small distinct numbers, so a term taken from the wrong
// place in PROPE or PROPT shows up as a wrong value.
TEST(MaterialsSections, Shell2OfOtherMaterialTypes) {
  HandMade h(
      // type 30 with a POSTPR block, 1 + 3 + 3 values
      "NUMAT 30 NLAYR 1 THICK 1\nPOSTPR NVAR 7\nSCALAR NAME 'Plastic_strain'\n"
      "VECTOR DIM 3 NAME 'Back_stress_vector' 'bx' 'by' 'bz'\nTENSOR DIM 2 NAME 'Eps' 'e11' 'e22' 'e12'\n"
      "END_POST\n"
      // type 30 followed by another section: no variables, that command kept
      "NUMAT 30 THICK 1\nDEFINITION SECNO 9\n"
      // type 30 without NVAR: any number of values
      "NUMAT 30 THICK 1\nPOSTPR\nTENSOR DIM 3 NAME 'S'\nENDPOS\n"
      // damage and composite types
      "NUMAT 7 THICK 1\nNUMAT 92 THICK 2 MINSTR 0.3\nNUMAT 91 THICK 1\nNUMAT 6 THICK 1\n");
  MAT_RECORD& user = h.add(30, 30, 0, 10, 1);
  MAT_RECORD& dmg = h.add(7, 7, 2, 80, 1);
  // Constants 16 to 19 become 1, 2, 3, 4; with thickness 1 they must arrive unchanged in RPROP(5)
  // to RPROP(8).
  for (int i = 0; i < 4; ++i) dmg.PROPE(16 + i) = 1.0 + i;
  MAT_RECORD& c92 = h.add(92, 92, 30, 7, 40);
  for (int i = 0; i < 4; ++i) c92.PROPT(1 + i) = 10.0 * (i + 1);
  // A type-91 composite of two halves of the damage material.
  MAT_RECORD& c91 = h.add(91, 91, 26, 7, 1);
  // MTYPE(4) and MTYPE(5) hold the position of a component in the database, not its MATNO: the
  // damage material has number 7 but was added second. Adding another material ahead of it would
  // make these entries point elsewhere. PROPE(6) and PROPE(7) are the shares, 0.5 each.
  c91.MTYPE(4) = c91.MTYPE(5) = 2;
  c91.PROPE(6) = c91.PROPE(7) = 0.5;
  MAT_RECORD& rub = h.add(6, 6, 0, 22, 1);
  for (int i = 0; i < 4; ++i) rub.PROPE(19 + i) = 5.0 - i;
  (void)user;

  SECT_RECORD s;
  ASSERT_EQ(h.run(SC_SHEL2, s), "") << h.f.log.str();
  EXPECT_EQ(s.NPOST, 3);
  // The scalar counts one value, the vector of dimension 3 counts three and the tensor of
  // dimension 2 counts three (11, 22, 12), so 1 + 3 + 3 agrees with NVAR 7.
  EXPECT_EQ(s.NPVAL, 7);
  ASSERT_EQ(s.post.size(), 3u);
  EXPECT_EQ(s.post[0].KIND, 0);
  // A scalar read from the input is stored with dimension 0, unlike the built-in damage scalars,
  // which have dimension 1. It still counts as one value.
  EXPECT_EQ(s.post[0].DIM, 0);
  EXPECT_EQ(s.post[0].NAMES[0], "Plastic_strain");
  EXPECT_EQ(s.post[1].KIND, 1);
  EXPECT_EQ(s.post[1].DIM, 3);
  EXPECT_EQ(s.post[1].NAMES[0], "Back_stress_vec");  // cut to 15 characters
  EXPECT_EQ(s.post[1].NAMES[3], "bz");
  EXPECT_EQ(s.post[2].KIND, 2);
  EXPECT_EQ(s.post[2].NAMES[3], "e12");
  EXPECT_EQ(s.post[2].NAMES[4], "");
  // A type-30 material leaves the eight stiffness terms at zero, while the layer factor is
  // computed as usual: h = 1 with one point gives -1.5.
  for (int i = 5; i <= 12; ++i) EXPECT_EQ(s.RPROP(i), 0.0);
  EXPECT_EQ(s.RPROP(13), -1.5);
  EXPECT_NE(h.f.listing.str().find("\n         Variable Name ........................ NAME   = Back_stress_vec\n" +
                                   std::string(57, ' ') + "bx             \n"),
            std::string::npos)
      << h.f.listing.str();

  SECT_RECORD t;
  ASSERT_EQ(h.run(SC_SHEL2, t), "");
  EXPECT_EQ(t.NPOST, 0);
  EXPECT_EQ(t.NPVAL, 0);
  // Looking for POSTPR, the reader has already fetched the DEFINITION command. KEEP_COMMAND makes
  // the next LISTEN deliver that same command again, so it is not lost to whoever reads next.
  EXPECT_TRUE(h.f.c.KEEP_COMMAND);
  // Takes the kept command out of the way as well; without this the next run would start at
  // DEFINITION and not at its NUMAT line.
  LISTEN(h.f.c, "NOECHO");
  EXPECT_EQ(h.f.c.WORDS[1], "DEFINITION");

  SECT_RECORD u;
  ASSERT_EQ(h.run(SC_SHEL2, u), "");
  EXPECT_EQ(u.NPOST, 1);
  // A tensor of dimension 3 has six values. Without NVAR there is no count to compare them with.
  // The block here ends with ENDPOS, whereas the first one ended with END_POST.
  EXPECT_EQ(u.NPVAL, 6);
  EXPECT_EQ(u.post[0].NAMES[0], "S");

  SECT_RECORD d;
  ASSERT_EQ(h.run(SC_SHEL2, d), "");
  EXPECT_EQ(d.IPROP(2), 4);
  EXPECT_EQ(d.RPROP(5), 1.0);
  EXPECT_EQ(d.RPROP(8), 4.0);
  expect_damage_names(d, 6);

  SECT_RECORD e;
  ASSERT_EQ(h.run(SC_SHEL2, e), "");
  EXPECT_EQ(e.IPROP(2), 30);  // MTYPE(3) of a fibre/matrix composite
  // The MINSTR 0.3 on this command is not what gets stored: the entry holds 0.0005, the same value
  // that a SHELL2 section without MINSTR receives.
  EXPECT_EQ(e.RPROP(4), 0.0005);
  EXPECT_EQ(e.RPROP(5), 20.0);
  // The bending multiplier for h = 2 is 8/12 and the fourth term is 40; 4/12 * 80 is the same
  // number.
  EXPECT_NEAR(e.RPROP(12), 4.0 / 12 * 80.0, 1e-12);
  expect_damage_names(e, 6);

  SECT_RECORD f91;
  ASSERT_EQ(h.run(SC_SHEL2, f91), "");
  EXPECT_EQ(f91.IPROP(2), 26);
  // Both halves are the damage material, so 0.5 * D + 0.5 * D gives back its terms 1 to 4, and
  // with h = 1 the bending terms are these divided by 12. Unlike its component, the composite gets
  // no damage variables.
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(f91.RPROP(4 + i), i);
    EXPECT_NEAR(f91.RPROP(8 + i), i / 12.0, 1e-15);
  }
  EXPECT_TRUE(f91.post.empty());

  SECT_RECORD g;
  ASSERT_EQ(h.run(SC_SHEL2, g), "");
  EXPECT_EQ(g.RPROP(5), 5.0);
  EXPECT_EQ(g.RPROP(8), 2.0);
  EXPECT_EQ(h.f.console.str(), "");  // no developer warning for any of them
}

// Each case must stop with exactly the given text. The layer count of 2000000000 has to give the
// same refusal as 8, so the limit must be applied before the count sizes any list: one factor per
// layer would take about 16 GB. In the last case the variables add up to 1 + 3 + 3 = 7 while NVAR
// says 6.
TEST(MaterialsSections, Shell2RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"material missing", "NUMAT 8 THICK 1\n", "SHELL2: NOT FOUND ASSOCIATED MATERIAL"},
      {"type 20", "NUMAT 20 THICK 1\n", "SHELL2: Invalid material association"},
      {"hyperfoam", "NUMAT 6 THICK 1\n", "SHELL2: Hyperfoam is not valid for SHELL2"},
      {"no thickness", "NUMAT 30\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"thickness 0", "NUMAT 30 THICK 0\n", "SHELL2: VERIFY THICKNESS"},
      {"no layers", "NUMAT 30 THICK 1 NLAYR 0\n", "SHELL2: VERIFY NUMBER OF LAYERS"},
      {"eight layers", "NUMAT 30 THICK 1 NLAYR 8\n", "SHELL2: at most 7 layers (NLAYR)"},
      {"huge layer count", "NUMAT 30 THICK 1 NLAYR 2000000000\n", "SHELL2: at most 7 layers (NLAYR)"},
      {"names missing", "NUMAT 30 THICK 1\nPOSTPR\nSCALAR\n", "SHELL2: Variable names missing"},
      {"NAME as a number", "NUMAT 30 THICK 1\nPOSTPR\nSCALAR NAME -9\n", "SHELL2: Variable names missing"},
      {"unknown kind", "NUMAT 30 THICK 1\nPOSTPR\nMATRIX NAME 'a'\n", "Error reading post-process variables"},
      {"no ENDPOS", "NUMAT 30 THICK 1\nPOSTPR\nSCALAR NAME 'a'\n", "RDFRRE: END OF FILE DETECTED"},
      {"dimension 0", "NUMAT 30 THICK 1\nPOSTPR\nVECTOR DIM 0 NAME 'a'\n", "SHELL2: VERIFY VARIABLE DIMENSION"},
      {"count differs", "NUMAT 30 THICK 1\nPOSTPR NVAR 6\nSCALAR NAME 'a'\nVECTOR DIM 3 NAME 'v'\n"
                        "TENSOR DIM 2 NAME 't'\nENDPOS\n",
       "SHELL2 , No of vars to post-process is incorrect"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new reader and database for each case, because a stop leaves the input part way through a
    // command.
    HandMade h(k.data);
    h.add(30, 30, 0, 10, 1);
    h.add(20, 20, 0, 6, 1);
    // MTYPE(8) is what makes this type-6 material a refused one; the rubber material of the
    // previous test has the same type, leaves that entry alone and is accepted.
    h.add(6, 6, 0, 22, 1).MTYPE(8) = 15;  // a one-term hyperfoam
    SECT_RECORD s;
    EXPECT_EQ(h.run(SC_SHEL2, s), k.message);
  }
}

// The check has to be made for single-material shells and for the layers of a laminate. With EFREF
// 0.01 and n 0.2 the law starts at 500 * 0.01^0.2 = 199 with slope 500 * 0.2 * 0.01^-0.8 = 3981,
// so both are finite. In the refused SHELL3 case the valid layer comes first, which shows that
// later layers are examined too.
TEST(MaterialsSections, RotationFreeShellsRefuseAPowerLawWithoutAStart) {
  // Ludwik's law C0 (EFREF + e)^n: EFREF 0 with n below 1 starts from no yield stress with an
  // infinite slope, a negative EFREF from no yield stress at all; n of 1 or more starts finite.
  const std::string materials =
      "MATERIAL\n"
      "DEFINITION MATNO 1 MATYPE 1 MISES IHLUDW\nYOUNG 200 POISS 0.25 DENS 4\nCONS0 500 EFREF 0 CONSN 0.2\n"
      "DEFINITION MATNO 2 MATYPE 1 MISES IHLUDW\nYOUNG 200 POISS 0.25 DENS 4\nCONS0 500 EFREF -0.01 CONSN 0.2\n"
      "DEFINITION MATNO 3 MATYPE 1 MISES IHLUDW\nYOUNG 200 POISS 0.25 DENS 4\nCONS0 500 EFREF 0.01 CONSN 0.2\n"
      "DEFINITION MATNO 4 MATYPE 1 MISES IHLUDW\nYOUNG 200 POISS 0.25 DENS 4\nCONS0 500 EFREF 0 CONSN 1\n"
      "END_MATERIAL\nSECTION\n";
  // Common tail of the message; the section type is put in front of it, so the colon belongs here.
  const std::string refusal = ": IHLUDW hardening needs EFREF > 0 (no finite yield stress and slope at zero plastic strain)";
  const struct {
    const char* name;
    const char* section;
    std::string message;
  } cases[] = {
      {"SHELL2, EFREF 0", "SECTYP SHELL2\nNUMAT 1 THICK 1\n", "SHELL2" + refusal},
      {"SHELL2, EFREF negative", "SECTYP SHELL2\nNUMAT 2 THICK 1\n", "SHELL2" + refusal},
      {"SHELL2, EFREF positive", "SECTYP SHELL2\nNUMAT 3 THICK 1\n", ""},
      {"SHELL2, EFREF 0 and n 1", "SECTYP SHELL2\nNUMAT 4 THICK 1\n", ""},
      {"SHELL3 layer, EFREF 0", "SECTYP SHELL3\nNLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 1 THICKL 1\n", "SHELL3" + refusal},
      {"SHELL3 layers, EFREF positive", "SECTYP SHELL3\nNLAYR 2\nNUMAT 3 THICKL 1\nNUMAT 3 THICKL 1\n", ""},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SecRun r(materials + "DEFINITION SECNO 1 " + k.section + "END_SECTION\n");
    EXPECT_EQ(r.read(), k.message);
  }
}

// ---- SHELL3 ---------------------------------------------------------------------------------

// Plane-stress terms Q11, Q12, Q16, Q22, Q26, Q66 of the layer materials in section axes.
const double kIso[6] = {kD11, kD12, 0.0, kD11, 0.0, kD33};
// D = (10, 2, 8, 3) at 45 degrees: Q11 = D11 c^4 + 2 (D12 + 2 D66) c^2 s^2 + D22 s^4 and so on.
const double kOrtho45[6] = {8.5, 2.5, 0.5, 8.5, 0.5, 3.5};
// A turn by 90 degrees exchanges D11 = 10 and D22 = 8, leaves D12 and D33 alone and produces no 16
// or 26 terms.
const double kOrtho90[6] = {8.0, 2.0, 0.0, 10.0, 0.0, 3.0};

// SHELL3 keeps 26 fixed constants: thickness, mean E, mean density, minimum strain, mass per area,
// six membrane terms, six bending terms and a 3 x 3 coupling matrix. Layers contribute t*Q,
// t*z^2*Q and t*z*Q, where t is the layer thickness and z its position. A block with data for each
// layer follows when some layer has internal variables.
TEST(MaterialsSections, Shell3Laminates) {
  SecRun r(kMaterials +
           // two layers 1 thick, no THICK: h = 2, positions -0.5 and +0.5; layer 2 yields
           "DEFINITION SECNO 1 SECTYP SHELL3\nNLAYR 2 MINSTR 0.02 TSHEAR\n"
           "NUMAT 3 THICKL 1 ANGLE 90\nNUMAT 2 THICKL 1\n"
           // THICK 2, four layers of 25 %, symmetric: B = 0
           "DEFINITION SECNO 2 SECTYP SHELL3\nTHICK 2 NLAYR 4 TSHEAR\n"
           "NUMAT 3 ANGLE 45\nNUMAT 1 ANGLE 30\nNUMAT 1\nNUMAT 3 ANGLE 45\n"
           // positions given
           "DEFINITION SECNO 3 SECTYP SHELL3\nNLAYR 2\nNUMAT 1 THICKL 0.2 POSIT -0.3\nNUMAT 1 THICKL 0.1 POSIT 0.4\n"
           // one layer: z = 0
           "DEFINITION SECNO 4 SECTYP SHELL3\nNLAYR 1\nNUMAT 3 THICKL 0.5 ANGLE 0\n"
           "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();

  const SECT_RECORD& a = r.db.section_at(1);
  EXPECT_EQ(a.SECTYP, SECTYP_SHELL3);
  // A laminate has no single material, so the number is -1 and the pointer is null; the layer
  // materials are listed in IPROP instead.
  EXPECT_EQ(a.MATNO, -1);
  EXPECT_EQ(a.MAT, nullptr);
  ASSERT_EQ(a.NIPROP, 8);
  // The head is the layer count, the total of internal variables, a mark for the layer block and
  // the TSHEAR flag. Then come the layer materials 3 and 2, and the first variable of each layer.
  // Layer 1 has no variables, so layer 2 also starts at 1.
  const int ia[8] = {2, 4, 1, 1, 3, 2, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.IPROP(i + 1), ia[i]) << i + 1;
  ASSERT_EQ(a.NRPROP, 26 + 18);
  EXPECT_EQ(a.RPROP(1), 2.0);
  EXPECT_EQ(a.RPROP(2), 100.0);  // (0 + 200) / 2: the D-tensor material has no E
  EXPECT_EQ(a.RPROP(3), 2.5);
  EXPECT_EQ(a.RPROP(4), 0.02);
  // Mass per area is the mean density times the thickness, 2.5 * 2.
  EXPECT_EQ(a.RPROP(5), 5.0);
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(a.RPROP(6 + k), kOrtho90[k] + kIso[k], 1e-12) << k;
    // The factor is t*z^2 = 1 * 0.5^2. The inertia of a layer about its own middle, t^3/12, is not
    // added.
    EXPECT_NEAR(a.RPROP(12 + k), 0.25 * (kOrtho90[k] + kIso[k]), 1e-12) << k;
  }
  // The lower layer at -0.5 counts negatively and the upper one at +0.5 positively, so each term
  // is half the difference of the two stiffnesses.
  const double b[6] = {0.5 * (kIso[0] - 8), 0.5 * (kIso[1] - 2), 0, 0.5 * (kIso[3] - 10), 0, 0.5 * (kIso[5] - 3)};
  const double b9[9] = {b[0], b[1], b[2], b[1], b[3], b[4], b[2], b[4], b[5]};
  for (int k = 0; k < 9; ++k) EXPECT_NEAR(a.RPROP(18 + k), b9[k], 1e-12) << k;
  // Values are grouped as thicknesses, angles and positions for both layers, then five terms per
  // layer (cos^2, sin^2, sin*cos, 2*sin*cos, cos^2 - sin^2), and last a shear factor per layer.
  // For 90 degrees the five are 0, 1, 0, 0, -1. The shear factor is (1.5/2)(0.5^2 - 1) = -0.5625,
  // as z = 0.5 is half of the half thickness 1.
  const double layer_block[18] = {1, 1, 90, 0, -0.5, 0.5, 0, 1, 0, 0, -1, 1, 0, 0, 0, 1, -0.5625, -0.5625};
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(a.RPROP(27 + i), layer_block[i], 1e-15) << 27 + i;
  expect_damage_names(a, 6);

  const SECT_RECORD& s = r.db.section_at(2);
  EXPECT_EQ(s.IPROP(2), 0);
  EXPECT_EQ(s.IPROP(3), 0);
  EXPECT_EQ(s.IPROP(4), 1);
  ASSERT_EQ(s.NRPROP, 26);  // no layer block and no shear factors without internal variables
  for (int k = 0; k < 6; ++k) {
    EXPECT_NEAR(s.RPROP(6 + k), kOrtho45[k] + kIso[k], 1e-12) << k;
    // Four layers of 0.5 lie at z = -0.75, -0.25, 0.25 and 0.75. The outer pair gives 2 * 0.5 *
    // 0.5625 and the inner pair 2 * 0.5 * 0.0625.
    EXPECT_NEAR(s.RPROP(12 + k), 0.5625 * kOrtho45[k] + 0.0625 * kIso[k], 1e-12) << k;
  }
  for (int k = 18; k <= 26; ++k) EXPECT_NEAR(s.RPROP(k), 0.0, 1e-12) << k;

  const SECT_RECORD& p = r.db.section_at(3);
  // The total thickness is the sum 0.2 + 0.1, but POSIT is used as given even though -0.3 and 0.4
  // lie beyond half of it. The bending factor is then 0.018 + 0.016 = 0.034 and the coupling
  // factor -0.06 + 0.04 = -0.02.
  EXPECT_NEAR(p.RPROP(1), 0.3, 1e-15);
  EXPECT_NEAR(p.RPROP(12), kD11 * (0.2 * 0.09 + 0.1 * 0.16), 1e-12);
  EXPECT_NEAR(p.RPROP(18), kD11 * (-0.2 * 0.3 + 0.1 * 0.4), 1e-12);

  const SECT_RECORD& o = r.db.section_at(4);
  const double od[6] = {10, 2, 0, 8, 0, 3};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(o.RPROP(6 + k), 0.5 * od[k]);
    // A single layer sits at z = 0, so its bending terms vanish altogether, in line with the
    // missing t^3/12 part.
    EXPECT_EQ(o.RPROP(12 + k), 0.0);
  }
}

TEST(MaterialsSections, Shell3GivenCoefficientsAndRefusedInput) {
  // The value after each coefficient is its place in storage, not its place in the input: C2222 4
  // and C1212 6 come before C1112 3. So the readers must find them by name. The backslash carries
  // the command on to the next line.
  SecRun r(kMaterials +
           "DEFINITION SECNO 1 SECTYP SHELL3\nREADMATRIX THICK 0.7 DENSI 3 C1111 1 C1122 2 C2222 4 C1212 6 "
           "C1112 3 C2212 5 \\\nD1111 7 D1122 8 D1112 9 D2222 10 D2212 11 D1212 12\nEND_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();
  const SECT_RECORD& s = r.db.section_at(1);
  EXPECT_EQ(s.NIPROP, 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.IPROP(i), 0);
  ASSERT_EQ(s.NRPROP, 26);
  EXPECT_EQ(s.RPROP(1), 0.7);
  EXPECT_EQ(s.RPROP(4), 1000.0);
  // DENSI is stored as given and is not multiplied by the thickness 0.7.
  EXPECT_EQ(s.RPROP(5), 3.0);
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(s.RPROP(5 + k), k) << k;
  for (int k : {2, 3, 18, 26}) EXPECT_EQ(s.RPROP(k), 0.0);
  EXPECT_EQ(s.NPOST, 0);
  EXPECT_TRUE(s.post.empty());

  // With THICK present the layer thickness is a percentage, without it a length, and zero is
  // refused either way. NLAYR 2000000000 must end at the missing input, so layer storage may not
  // be reserved from the count alone.
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"no layers", "NLAYR 0\n", "SHELL3: VERIFY NUMBER OF LAYERS"},
      {"no NLAYR", "THICK 1\n", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"material missing", "NLAYR 1\nNUMAT 9 THICKL 1\n", "SHELL3: NOT FOUND ASSOCIATED MATERIAL"},
      {"type 20 layer", "NLAYR 1\nNUMAT 5 THICKL 1\n", "SHELL3: Invalid material association"},
      {"rigid layer", "NLAYR 1\nNUMAT 4 THICKL 1\n", "SHELL3: Invalid material association"},
      {"layer thickness 0", "NLAYR 2\nNUMAT 1 THICKL 1\nNUMAT 1 THICKL 0\n", "SHELL3: VERIFY LAYER THICKNESS"},
      {"percentage 0", "THICK 1 NLAYR 1\nNUMAT 1 THICKL 0\n", "SHELL3: VERIFY LAYER THICKNESS"},
      {"layer commands missing", "NLAYR 2000000000\nNUMAT 1 THICKL 1\n", "RDFRRE: END OF FILE DETECTED"},
      {"no layer thickness", "NLAYR 1\nNUMAT 1\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"coefficient missing", "READMA THICK 1 DENSI 1 C1111 1\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"coefficients without thickness", "READMA THICK 0 DENSI 1\n", "SHELL3: VERIFY THICKNESS"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SecRun e(kMaterials + "DEFINITION SECNO 1 SECTYP SHELL3\n" + k.data);
    EXPECT_EQ(e.read(), k.message);
  }
  // The user material of the shells has no laminate layers.
  SecRun d("MATERIAL\nDEFINITION MATNO 1 MATYPE 30\nNPROP 1\nYOUNG 1 POISS 0 DENS 1\n0\nEND_MATERIAL\nSECTION\n"
           "DEFINITION SECNO 1 SECTYP SHELL3\nNLAYR 1\nNUMAT 1 THICKL 1\n");
  EXPECT_EQ(d.read(), "SHELL3: Invalid material association");
}

// The composite was added first and the isotropic material second, so component position 2 means
// the isotropic one. Its shares 0.25 + 0.75 give back the full stiffness, and two layers of
// thickness 1 add up to 4 + 4 = 8.
TEST(MaterialsSections, Shell3LayerOfAComposite) {
  // A type-91 composite layer keeps its internal variables and adds the stiffness of its
  // components, here both the isotropic material of the other layer.
  HandMade h("NLAYR 2\nNUMAT 91 THICKL 1\nNUMAT 1 THICKL 1\n");
  MAT_RECORD& c91 = h.add(91, 91, 26, 7, 1);
  c91.PROPE(5) = 2.0;
  c91.PROPE(6) = 0.25;
  c91.PROPE(7) = 0.75;
  c91.MTYPE(4) = c91.MTYPE(5) = 2;
  MAT_RECORD& iso = h.add(1, 1, 1, 10, 1);
  iso.PROPE(7) = 4;
  iso.PROPE(8) = 1;
  iso.PROPE(9) = 4;
  iso.PROPE(10) = 1.5;
  SECT_RECORD s;
  ASSERT_EQ(h.run(SC_SHEL3, s), "");
  EXPECT_EQ(s.IPROP(2), 26);
  // The composite layer occupies variables 1 to 26, so the next layer starts at 27.
  EXPECT_EQ(s.IPROP(8), 27);
  EXPECT_EQ(s.RPROP(5), 2.0);
  EXPECT_EQ(s.RPROP(6), 8.0);
  EXPECT_EQ(s.RPROP(11), 3.0);
  // Two layers at z = -0.5 and +0.5, each with t*z^2 = 0.25 and a first term of 4, give 2.
  EXPECT_EQ(s.RPROP(12), 2 * 0.25 * 4.0);
  EXPECT_EQ(s.RPROP(18), 0.0);  // symmetric about the mid-surface
  EXPECT_EQ(h.f.console.str(), "");
}

// ---- SHELL4 ---------------------------------------------------------------------------------

const std::string kShell4Materials =
    kMaterials.substr(0, kMaterials.find("END_MATERIAL")) +
    "DEFINITION MATNO 6 MATYPE 5 MISES IHLINE\n"
    "E1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 G12 20 G13 15 G23 10 DENS 1\nUNIAX 1 HARDS 1\n"
    "DEFINITION MATNO 7 MATYPE 1 HILL48 IHLINE ASSOCIATED\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 HARDS 0.5 R0 2 R45 1 R90 2\n"
    "DEFINITION MATNO 8 MATYPE 1 HILL48 IHLINE\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 S90 2 R0 1 R45 1 R90 1\n"
    "DEFINITION MATNO 9 MATYPE 1 MISES IHVOCE\nYOUNG 200 POISS 0.25 DENS 1\nCONS0 1 UNIAX 1 SATEXP 1\n"
    "DEFINITION MATNO 10 MATYPE 1 MISES IHSATU\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 HARDS 1 SATEXP 1 REFLST 1\n"
    "DEFINITION MATNO 21 MATYPE 1 HILL79 IHLINE\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 HARDS 1 MHILL 1.5 RM 1.8\n"
    "DEFINITION MATNO 22 MATYPE 1 HILL90 IHLINE\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 HARDS 1 MHILL 1.5 RM 1.8\n"
    "DEFINITION MATNO 23 MATYPE 1 BBC03 IHLINE\nYOUNG 200 POISS 0.25 DENS 1\nUNIAX 1 HARDS 1 RB 1.1 R0 2 R45 1 R90 1.5\n"
    "END_MATERIAL\nSECTION\n";

// Compares a run of consecutive constants, starting at the 1-based index first, within an absolute
// tolerance. The length of the list is tested separately through NRPROP.
void expect_rprop(const SECT_RECORD& s, int first, const std::vector<double>& values, double tol) {
  for (std::size_t i = 0; i < values.size(); ++i)
    EXPECT_NEAR(s.RPROP(first + static_cast<int>(i)), values[i], tol) << "RPROP " << first + static_cast<int>(i);
}

// The meaning of RPROP after the first four entries depends on the material, the layer count and
// SECFORM. Elastic isotropic sections have 11 constants, elastic orthotropic ones 14 and the
// plastic ones whose length is checked 36.
TEST(MaterialsSections, Shell4FromTheMaterial) {
  SecRun r(kShell4Materials +
           "DEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 1 THICK 0.01\n"
           "DEFINITION SECNO 2 SECTYP SHELL4\nNUMAT 1 THICK 0.01 LARGE\n"
           "DEFINITION SECNO 3 SECTYP SHELL4\nNUMAT 1 NLAYR 3 THICK 2 MINTHI 0.2 MAXTHI 4\n"
           "DEFINITION SECNO 4 SECTYP SHELL4\nNUMAT 2 THICK 0.1\n"
           "DEFINITION SECNO 5 SECTYP SHELL4\nNUMAT 7 NLAYR 5 THICK 1 ASSOCIATED\n"
           "DEFINITION SECNO 6 SECTYP SHELL4\nNUMAT 8 NLAYR 2 THICK 1 ASSOCI\n"
           "DEFINITION SECNO 7 SECTYP SHELL4\nNUMAT 3 THICK 0.1\n"
           "DEFINITION SECNO 8 SECTYP SHELL4\nNUMAT 6 THICK 0.1\n"
           "DEFINITION SECNO 9 SECTYP SHELL4\nNUMAT 10 THICK 1\n"
           "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();
  // ASSOCIATED is read, so no warning calls it misspelled; ASSOCI, shorter than the seven
  // letters the reader compares, is not, and is named.
  EXPECT_EQ(r.f.log.str().find("word ASSOCIATED was not read"), std::string::npos) << r.f.log.str();
  EXPECT_NE(r.f.log.str().find("word ASSOCI was not read"), std::string::npos) << r.f.log.str();

  // One isotropic layer, h = 0.01: membrane h*D, bending h^3/12 * D, shear 5/6 h G.
  for (int secno : {1, 2}) {
    const SECT_RECORD& s = r.db.section_at(secno);
    EXPECT_EQ(s.SECTYP, SECTYP_SHELL4);
    // LARGE changes the form from 2 to 1 while the constants stay the same. Several layers give
    // form 0 and orthotropic elasticity form 3.
    EXPECT_EQ(s.SECFORM, secno == 1 ? 2 : 1);
    EXPECT_EQ(s.NIPROP, 2);
    EXPECT_EQ(s.IPROP(1), 1);
    EXPECT_EQ(s.IPROP(2), 1);
    ASSERT_EQ(s.NRPROP, 11);
    // D11 equals D22 for an isotropic material, so three membrane and three bending terms suffice.
    // Bending is the membrane term times h^2/12 = 1e-4/12.
    const double m5 = 0.01 * kD11, m6 = 0.01 * kD12, m7 = 0.01 * kD33;
    expect_rprop(s, 1, {0.01, 0, 1000, 0, m5, m6, m7, m5 * 1e-4 / 12, m6 * 1e-4 / 12, m7 * 1e-4 / 12,
                        5.0 / 6 * 0.01 * 80}, 1e-13);
  }
  // Several isotropic layers: the material terms themselves, then 5/6 G, h and h^2/12.
  expect_rprop(r.db.section_at(3), 1, {2, 0.2, 4, 0, kD11, kD12, kD11, kD33, 5.0 / 6 * 80, 2, 4.0 / 12}, 1e-12);
  EXPECT_EQ(r.db.section_at(3).SECFORM, 0);
  EXPECT_EQ(r.db.section_at(3).IPROP(1), 3);

  // Mises, one layer, h = 0.1, E = 200, nu = 0.25, hardening 3 and 2, kinematic modulus 6.
  const SECT_RECORD& p = r.db.section_at(4);
  ASSERT_EQ(p.NRPROP, 36);
  // Worked out, k = 0.4, r30 = E*h/(1 + nu) = 16, r31 = 8, r32 = 6.667 and r29 = E*h/(1 - nu) =
  // 26.667. The kinematic share k is added to these in the last four constants.
  const double k = 6 * 0.1 * 2 / 3, r30 = 20 / 1.25, r31 = r30 / 2, r32 = r31 * 5 / 6, r29 = 20 / 0.75;
  expect_rprop(p, 20, {3, 2, 0, 0, k, 0.01 / 12, 100, 160000, 1.1547005383792517e3, r29, r30, r31, r32,
                       (r29 + k) / 3, r30 + k, (r31 + k) * 2, (r32 + k) * 200}, 1e-9);

  // Several layers, Hill 48 from Lankford coefficients 2, 1, 2 with associated flow: the yield
  // and potential matrices (G+H, -H, F+H, 2L, 2M, 2N) are both (1, -2/3, 1, 7/3, 7/3, 2).
  const SECT_RECORD& a = r.db.section_at(5);
  ASSERT_EQ(a.NRPROP, 36);
  // Check with the coefficients 2, 1, 2: H = 2/3 and G = 1/3 from the first, F = H/2 = 1/3 from
  // the last, so G+H = F+H = 1. The middle one gives N = (F+G)(1 + 0.5) = 1 and 2N = 2.
  const std::vector<double> hill = {1, -2.0 / 3, 1, 7.0 / 3, 7.0 / 3, 2};
  expect_rprop(a, 9, {5.0 / 6 * 80, 1, 1, 0.5, 0, 0, 0}, 1e-12);
  expect_rprop(a, 16, hill, 1e-12);
  expect_rprop(a, 22, hill, 1e-12);

  // Strength ratio S90 = 2 for the yield function (F 0, G 3/4, H 1/4, L 1/2, M 13/8, N 3/2), the
  // potential from Lankford coefficients 1 scaled to it (F' = G' = H' = 2/9, L' = M' = N' = 2/3);
  // "ASSOCI" is not the seven-letter word.
  const SECT_RECORD& n = r.db.section_at(6);
  expect_rprop(n, 16, {1, -0.25, 0.25, 1, 3.25, 3}, 1e-12);
  expect_rprop(n, 22, {4.0 / 9, -2.0 / 9, 4.0 / 9, 4.0 / 3, 4.0 / 3, 4.0 / 3}, 1e-12);

  // Orthotropic by D-tensor components: transverse shear from D1313 and D2323.
  const SECT_RECORD& o = r.db.section_at(7);
  EXPECT_EQ(o.SECFORM, 3);
  ASSERT_EQ(o.NRPROP, 14);
  // The orthotropic transverse shear is h times the given term, 0.1 * 4 = 0.4, without the factor
  // 5/6 that isotropic sections carry.
  expect_rprop(o, 5, {1, 0.2, 0.8, 0.3, 1e-3 / 12 * 10, 1e-3 / 12 * 2, 1e-3 / 12 * 8, 1e-3 / 12 * 3, 0.4, 0.5},
               1e-14);
  // Plastic orthotropic by engineering constants: the plane-stress inverse of the compliance
  // 1/E1, 1/E2, -nu12/E2 (det 1.75e-4) and G12, not the plastic shear G' the material keeps.
  const SECT_RECORD& e = r.db.section_at(8);
  // The determinant is 0.01 * 0.02 - 0.005^2 = 1.75e-4, so the first term is 0.1 * 0.02 / 1.75e-4
  // = 11.43. The last one is 0.1 * 20 = 2.
  expect_rprop(e, 5, {0.1 * 0.02 / 1.75e-4, 0.1 * 0.005 / 1.75e-4, 0.1 * 0.01 / 1.75e-4, 2}, 1e-10);
  expect_rprop(e, 13, {1.5, 1.0}, 1e-12);
  EXPECT_EQ(r.db.section_at(9).NRPROP, 36);
}

// Coefficients are numbered by their place in storage, starting at RPROP(5). Section 2 carries
// both GENERAL and COUPLING and still gets form 4 with 15 coefficients, so GENERAL takes
// precedence. Section 5 uses the rigid material, which is accepted here because the stiffness does
// not have to come from it.
TEST(MaterialsSections, Shell4GivenCoefficients) {
  SecRun r(kShell4Materials +
           "DEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 3 THICK 1 READMA\n"
           "C1111 1 C1122 2 C2222 3 C1212 4 D1111 5 D1122 6 D2222 7 D1212 8 \\\nG1313 9 G2323 10 MINTHI 0.3\n"
           "DEFINITION SECNO 2 SECTYP SHELL4\nNUMAT 3 THICK 1 READMA GENERAL COUPLING\n"
           "C1111 1 C1122 2 C1112 3 C2222 4 C2212 5 C1212 6 D1111 7 D1122 8 D1112 9 D2222 10 \\\n"
           "D2212 11 D1212 12 G1313 13 G1323 14 G2323 15\n"
           "DEFINITION SECNO 3 SECTYP SHELL4\nNUMAT 3 THICK 1 READMA COUPLING\n"
           "C1111 1 C1122 2 C1112 3 C2222 4 C2212 5 C1212 6 D1111 7 D1122 8 D1112 9 D2222 10 \\\n"
           "D2212 11 D1212 12 G1313 13 G1323 14 G2323 15 B1111 16 B1122 17 B1112 18 B2211 19 \\\n"
           "B2222 20 B2212 21 B1211 22 B1222 23 B1212 24 B1113 25 B1123 26 B2213 27 B2223 28 \\\n"
           "B1213 29 B1223 30 A1113 31 A1123 32 A2213 33 A2223 34 A1213 35 A1223 36 MAXTHI 9\n"
           "DEFINITION SECNO 4 SECTYP SHELL4\nNUMAT 2 THICK 0.5 READMA\n"
           "C1111 1 C1122 2 C1212 3 D1111 4 D1122 5 D1212 6 G1313 7\n"
           "DEFINITION SECNO 5 SECTYP SHELL4\nNUMAT 4 THICK 0.5 READMA\n"
           "C1111 1 C1122 2 C1212 3 D1111 4 D1122 5 D1212 6 G1313 7\n"
           "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();
  const int forms[5] = {3, 4, 5, 2, 2};
  // For the orthotropic material the length is 4 plus the number of coefficients: 14, 19 and 40.
  // The Mises material keeps the full 36 and the rigid one has 11.
  const int sizes[5] = {14, 19, 40, 36, 11};
  const int counts[5] = {10, 15, 36, 7, 7};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i + 1);
    const SECT_RECORD& s = r.db.section_at(i + 1);
    EXPECT_EQ(s.SECFORM, forms[i]);
    ASSERT_EQ(s.NRPROP, sizes[i]);
    for (int k = 1; k <= counts[i]; ++k) EXPECT_EQ(s.RPROP(4 + k), k) << k;
  }
  EXPECT_EQ(r.db.section_at(1).RPROP(2), 0.3);
  EXPECT_EQ(r.db.section_at(3).RPROP(3), 9.0);
  // Given coefficients of a Mises material keep its one-layer plasticity constants.
  EXPECT_NEAR(r.db.section_at(4).RPROP(26), 4.0, 1e-15);
  const std::string lst = r.f.listing.str();
  EXPECT_NE(lst.find("\n  Coupling terms \n"), std::string::npos);
  // Of the five sections only the one with form 5 prints this heading, hence a single occurrence.
  EXPECT_EQ(lst.find("\n  Coupling terms \n"), lst.rfind("\n  Coupling terms \n"));
}

// The MATERIAL block itself accepts all these materials; the refusal comes from the section. Voce
// hardening is refused even with one layer, and the Hill 79, Hill 90 and BBC03 yield functions in
// layers. Given coefficients cannot be combined with several layers, even for an isotropic
// material.
TEST(MaterialsSections, Shell4RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"material missing", "NUMAT 11 THICK 1\n", "SHELL4: NOT FOUND ASSOCIATED MATER"},
      {"type 20", "NUMAT 5 THICK 1\n", "SHELL4: Invalid material association"},
      {"rigid from the material", "NUMAT 4 THICK 1\n", "SHELL4: Invalid material association"},
      {"no layers", "NUMAT 1 NLAYR 0 THICK 1\n", "SHELL4: VERIFY NUMBER OF LAYERS"},
      {"thickness 0", "NUMAT 1 THICK 0\n", "SHELL4: VERIFY THICKNESS"},
      {"no thickness", "NUMAT 1\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"isotropic coefficients in layers", "NUMAT 1 NLAYR 2 THICK 1 READMA\n",
       "SHEL4: nlayr > 1 only valid for isotropic materials"},
      {"orthotropic layers", "NUMAT 3 NLAYR 2 THICK 1\n", "SHEL4: nlayr > 1 only valid for isotropic materials"},
      {"Voce hardening", "NUMAT 9 THICK 1\n", "SHELL4: Invalid isotropic hardening"},
      {"Hill 79 in layers", "NUMAT 21 NLAYR 3 THICK 1\n", "SHELL4: layers take the MISES or HILL48 yield function only"},
      {"Hill 90 in layers", "NUMAT 22 NLAYR 2 THICK 1\n", "SHELL4: layers take the MISES or HILL48 yield function only"},
      {"BBC03 in layers", "NUMAT 23 NLAYR 5 THICK 1\n", "SHELL4: layers take the MISES or HILL48 yield function only"},
      {"coefficient missing", "NUMAT 3 THICK 1 READMA\nC1111 1 C1122 2 C2222 3 C1212 4 D1111 5 D1122 6 D2222 7\n",
       "GETREA: COMPULSORY PARAM. NOT FOUND"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SecRun e(kShell4Materials + "DEFINITION SECNO 1 SECTYP SHELL4\n" + k.data);
    EXPECT_EQ(e.read(), k.message);
  }
}

// ---- SOLID ----------------------------------------------------------------------------------

const std::string kSolidMaterials =
    "MATERIAL\n"
    "DEFINITION MATNO 1 MATYPE 1\nYOUNG 200 POISS 0.25 DENS 4\n"
    "DEFINITION MATNO 2 MATYPE 1\nYOUNG 100 POISS 0.25 DENS 1\n"
    "DEFINITION MATNO 3 MATYPE 5\nE1 100 E2 50 E3 50 NU12 0.25 NU13 0.25 NU23 0.3 G12 20 G13 15 G23 10 DENS 2\n"
    "DEFINITION MATNO 4 MATYPE 1 MISES IHLINE\nYOUNG 200 POISS 0.25 DENS 4\nUNIAX 3 HARDS 2\n"
    "DEFINITION MATNO 5 MATYPE 5\nD1111 10 D1122 2 D2222 8 D1212 3 DENS 1\n"
    "DEFINITION MATNO 6 MATYPE 1 RIGID\nDENS 7\n"
    "DEFINITION MATNO 7 MATYPE 20\nYOUNG 1\n"
    "END_MATERIAL\nSECTION\n";

// 6 x 6 by columns over (11, 22, 33, 12, 13, 23); isotropic E = 200, nu = 0.25: lambda = mu = 80.
double iso(int i, int j, double scale = 1.0) {
  if (i <= 3 && j <= 3) return scale * (i == j ? 240.0 : 80.0);
  return i == j ? scale * 80.0 : 0.0;
}
double at(const double* d, int i, int j) { return d[(j - 1) * 6 + (i - 1)]; }
// The solid's matrix fills RPROP(6) to RPROP(41) by columns, with the same offset rule as at().
double S(const SECT_RECORD& s, int i, int j) { return s.RPROP(6 + (j - 1) * 6 + (i - 1)); }

// A solid with one material stores just a thickness and takes its stiffness from the material,
// while a laminate stores 5 mean values and a 6 x 6 matrix weighted by layer thickness. Layers
// with internal variables add 8 values each, so two of them give 41 + 16.
TEST(MaterialsSections, SolidSections) {
  SecRun r(kSolidMaterials +
           "DEFINITION SECNO 1 SECTYP SOLID\nNUMAT 1\n"
           "DEFINITION SECNO 2 SECTYP SOLID\nNUMAT 4 THICK 0.2\n"
           "DEFINITION SECNO 3 SECTYP SOLID\nNLAYR 2\nNUMAT 1\nNUMAT 3 ANGLE 90\n"
           "DEFINITION SECNO 4 SECTYP SOLID\nTHICK 0 NLAYR 2 MINSTR 0.1\nNUMAT 1 THICKL 2\nNUMAT 2 THICKL 3\n"
           "DEFINITION SECNO 5 SECTYP SOLID\nTHICK 2 NLAYR 2\nNUMAT 4 ANGLE 30\nNUMAT 4 THICKL 25\n"
           "END_SECTION\n");
  ASSERT_EQ(r.read(), "") << r.f.log.str();

  const SECT_RECORD& one = r.db.section_at(1);
  EXPECT_EQ(one.SECTYP, SECTYP_SOLID);
  EXPECT_EQ(one.MAT, r.db.MAT_INDEX[0]);
  EXPECT_EQ(one.NIPROP, 3);
  ASSERT_EQ(one.NRPROP, 1);
  EXPECT_EQ(one.RPROP(1), 1.0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(one.IPROP(i), 0);
  EXPECT_TRUE(one.post.empty());
  // A Mises material needs 7 internal variables in a solid, against 4 in the shells above.
  EXPECT_EQ(r.db.section_at(2).IPROP(2), 7);
  EXPECT_EQ(r.db.section_at(2).RPROP(1), 0.2);

  // Two halves, the orthotropic one turned by 90 degrees: its 11 and 22 terms swap, the rest
  // (33, 13, 23 and their couplings) stays in material axes.
  const SECT_RECORD& a = r.db.section_at(3);
  EXPECT_EQ(a.MATNO, -1);
  EXPECT_EQ(a.MAT, nullptr);
  ASSERT_EQ(a.NIPROP, 8);
  const int ia[8] = {2, 0, 0, 0, 1, 3, 1, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(a.IPROP(i + 1), ia[i]) << i + 1;
  ASSERT_EQ(a.NRPROP, 41);
  expect_rprop(a, 1, {1, 150, 3, 0, 3}, 1e-12);
  double c[36];
  std::ostringstream lst, con;
  // The expected matrix comes from the same elastic routine, so this part tests the turning and
  // the averaging, not the material matrix itself.
  ELASTIFF(c, 0, *r.db.MAT_INDEX[2], lst, con);
  double turned[36];
  std::copy(c, c + 36, turned);
  // Index 0 is the 11 term and index 7 the 22 term of the column order.
  turned[0] = at(c, 2, 2);
  turned[7] = at(c, 1, 1);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j)
      EXPECT_NEAR(S(a, i, j), 0.5 * (iso(i, j) + turned[(j - 1) * 6 + (i - 1)]), 1e-12) << i << "," << j;
  // These two guards keep the comparison meaningful: with equal 11 and 22 terms a missing swap
  // would go unnoticed, and a zero 13 term would not show whether that coupling was left alone.
  EXPECT_NE(at(c, 1, 1), at(c, 2, 2));
  EXPECT_NE(at(c, 1, 3), 0.0);
  expect_damage_names(a, 5);

  // THICK 0: thicknesses 2 and 3 give h = 5 and weights 0.4 and 0.6.
  const SECT_RECORD& w = r.db.section_at(4);
  // Mean E is 0.4 * 200 + 0.6 * 100 = 140, mean density 0.4 * 4 + 0.6 * 1 = 2.2, and mass per area
  // 2.2 * 5 = 11.
  expect_rprop(w, 1, {5, 140, 2.2, 0.1, 11}, 1e-12);
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(S(w, i, j), 0.4 * iso(i, j) + 0.6 * iso(i, j, 0.5), 1e-12);

  // Plastic layers: 7 variables each, the layer block; an isotropic layer turned by 30
  // degrees is unchanged.
  const SECT_RECORD& p = r.db.section_at(5);
  // Two layers of 7 variables make 14, and the second layer starts at variable 8.
  const int ip[8] = {2, 14, 1, 0, 4, 4, 1, 8};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.IPROP(i + 1), ip[i]) << i + 1;
  ASSERT_EQ(p.NRPROP, 41 + 16);
  // The shares are 50 % by default for the first layer and 25 % as given for the second. They are
  // not scaled up to a sum of 1, so the matrix is 0.75 of the full one.
  for (int i = 1; i <= 6; ++i)
    for (int j = 1; j <= 6; ++j) EXPECT_NEAR(S(p, i, j), 0.75 * iso(i, j), 1e-12);
  expect_rprop(p, 42, {1, 0.5, 30, 0, 0, 0, 0.75, 0.25, 0.4330127018922193, 0.8660254037844386, 0.5,
                       1, 0, 0, 0, 1}, 1e-12);
}

// THICK 0 makes THICKL a compulsory length, whereas with percentages it may be left out. Material
// 5 has plane D-tensor terms but no complete 3-D set, so it cannot be a layer here. As for SHELL3,
// a huge layer count has to run into the end of the input.
TEST(MaterialsSections, SolidRefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    std::string message;
  } cases[] = {
      {"material missing", "NUMAT 9\n", "SC_SOL: NOT FOUND ASSOCIATED MATER"},
      {"type 20", "NUMAT 7\n", "SC_SOL: Invalid material association"},
      {"neither NUMAT nor NLAYR", "THICK 1\n", "SC_SOL: NLAYR (or NUMAT) parameter expected"},
      {"negative layers", "NLAYR -1\n", "SC_SOL: NUMBER OF LAYERS MUST BE POSITIVE"},
      {"layer material missing", "NLAYR 1\nNUMAT 9\n", "SC_SOL: NOT FOUND ASSOCIATED MATERIAL"},
      {"rigid layer", "NLAYR 1\nNUMAT 6\n", "SC_SOL: Invalid material association"},
      {"type 20 layer", "NLAYR 1\nNUMAT 7\n", "SC_SOL: Invalid material association"},
      {"layer thickness 0", "THICK 0 NLAYR 1\nNUMAT 1 THICKL 0\n", "SC_SOL: VERIFY LAYER THICKNESS"},
      {"no layer thickness", "THICK 0 NLAYR 1\nNUMAT 1\n", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"layer without 3-D matrix", "NLAYR 1\nNUMAT 5\n", "SC_SOL: NO 3-D ELASTIC MATRIX FOR LAYER MATERIAL"},
      {"layer commands missing", "NLAYR 2000000000\nNUMAT 1\n", "RDFRRE: END OF FILE DETECTED"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SecRun e(kSolidMaterials + "DEFINITION SECNO 1 SECTYP SOLID\n" + k.data);
    EXPECT_EQ(e.read(), k.message);
  }
}

TEST(MaterialsSections, SolidOfOtherMaterialTypes) {
  HandMade h("NUMAT 7\nNUMAT 6\nNLAYR 2\nNUMAT 6\nNUMAT 92 ANGLE 90\n");
  h.add(7, 7, 2, 80, 1);
  MAT_RECORD& rub = h.add(6, 6, 2, 22, 1);
  rub.PROPE(1) = 200;
  rub.PROPE(2) = 0.25;
  rub.PROPE(3) = 80;
  MAT_RECORD& c92 = h.add(92, 92, 30, 7, 40);
  // The matrix starts at PROPT(5), after the four plane-stress terms. Filling it with 1 to 36 lets
  // each expected value name the entry it came from.
  for (int j = 1; j <= 36; ++j) c92.PROPT(4 + j) = j;
  SECT_RECORD d;
  ASSERT_EQ(h.run(SC_SOLID, d), "");
  EXPECT_EQ(d.IPROP(2), 7);
  expect_damage_names(d, 5);

  SECT_RECORD r;
  ASSERT_EQ(h.run(SC_SOLID, r), "");
  const std::string w = " WARNING: Hyperelastic rubber can only be elastic for solid elements\n";
  // The whole log is compared, so the damage section read before must have written nothing there.
  // The check stands ahead of the third run for the same reason.
  EXPECT_EQ(h.f.log.str(), w);
  EXPECT_NE(h.f.listing.str().find(w), std::string::npos);
  EXPECT_TRUE(r.post.empty());

  // A rubber layer gives the isotropic matrix of its E, nu, G; the composite turned by 90
  // degrees its own matrix (entry j = j) with the 11 and 22 terms swapped.
  SECT_RECORD l;
  ASSERT_EQ(h.run(SC_SOLID, l), "");
  EXPECT_EQ(l.IPROP(2), 7 + 30);
  // Entry 8 moves into the 11 place and entry 1 into the 22 place, so the sums are 120 + 4 = 124
  // and 120 + 0.5 = 120.5.
  EXPECT_NEAR(S(l, 1, 1), 0.5 * 240 + 0.5 * 8, 1e-9);   // C(2,2) of the composite is entry 8
  EXPECT_NEAR(S(l, 2, 2), 0.5 * 240 + 0.5 * 1, 1e-9);
  EXPECT_NEAR(S(l, 3, 3), 0.5 * 240 + 0.5 * 15, 1e-9);
  EXPECT_NEAR(S(l, 6, 6), 0.5 * 80 + 0.5 * 36, 1e-9);
  EXPECT_NEAR(S(l, 4, 4), 0.5 * 80 + 0.5 * 22, 1e-9);
}

// ---- Restart --------------------------------------------------------------------------------

std::string dump(const MAT_DBA& db) {
  ReaderFixture f;
  std::ostringstream os;
  veldran::RecordWriter w(os, "restart");
  DUMP_MATE(f.c, db, w);
  w.flush();
  return os.str();
}

TEST(MaterialsSections, DataFileAndRestartRoundTrip) {
  ReaderFixture f;
  ASSERT_TRUE(open_input_file(f.c, std::string(TARSK_TEST_DATA) + "/materials/shell_solid_sections.dat"));
  MAT_DBA db;
  ASSERT_EQ(stop_message([&] { MAT_INP(f.c, db, 3); }), "") << f.log.str();
  ASSERT_EQ(db.NSECS, 5);
  const int types[5] = {SECTYP_SHELL2, SECTYP_SHELL3, SECTYP_SHELL3, SECTYP_SHELL4, SECTYP_SOLID};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(db.section_at(i + 1).SECTYP, types[i]);
  // Spot checks of the file's values: 0.8 thick steel, E/(1-nu^2) = 210000/0.91.
  EXPECT_NEAR(db.section_at(1).RPROP(5), 0.8 * 210000 / 0.91, 1e-9);
  EXPECT_EQ(db.section_at(1).IPROP(1), 5);
  EXPECT_EQ(db.section_at(2).NPOST, 6);
  EXPECT_EQ(db.section_at(4).SECFORM, 5);
  // The last of the 36 coupling coefficients, at 4 + 36 = 40, shows that the whole continued
  // command was read.
  EXPECT_EQ(db.section_at(4).RPROP(40), 0.5);

  const std::string first = dump(db);
  std::istringstream is(first);
  veldran::RecordReader rd(is, "restart");
  MAT_DBA back;
  ReaderFixture g;
  ASSERT_EQ(stop_message([&] { REST_MATE(g.c, back, rd); }), "");
  // Equal dumps prove that what is written survives the round trip. A field that the dump leaves
  // out would pass unnoticed, which is why the loop below compares the records themselves.
  EXPECT_EQ(dump(back), first);
  for (int secno : {11, 12, 13, 14, 15}) {
    SECT_RECORD *a = nullptr, *b = nullptr;
    int pa = 0, pb = 0;
    ASSERT_TRUE(SECT_SEARCH(db, secno, a, &pa));
    ASSERT_TRUE(SECT_SEARCH(back, secno, b, &pb));
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(b->SECFORM, a->SECFORM);
    EXPECT_EQ(b->IPROP.v, a->IPROP.v);
    EXPECT_EQ(b->RPROP.v, a->RPROP.v);
    EXPECT_EQ(b->NPOST, a->NPOST);
    EXPECT_EQ(b->NPVAL, a->NPVAL);
    ASSERT_EQ(b->post.size(), a->post.size());
    for (std::size_t k = 0; k < a->post.size(); ++k) EXPECT_EQ(b->post[k].NAMES, a->post[k].NAMES);
    // A pointer cannot be carried over in a stream, so reading has to connect the section to a
    // material again by number. Laminates, with a negative number, must stay without one.
    if (b->MATNO >= 0) {
      ASSERT_NE(b->MAT, nullptr);
      EXPECT_EQ(b->MAT->MATNO, b->MATNO);
    } else {
      EXPECT_EQ(b->MAT, nullptr);
    }
  }
}

}  // namespace
}  // namespace tarsk::materials_sections_test
