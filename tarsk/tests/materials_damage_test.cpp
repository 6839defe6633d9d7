#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/damage.hpp"
#include "materials/mat_restart.hpp"
#include "materials/material_input.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::materials_damage_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

const std::string kEnd = "END_MATERIAL\nSECTION\nEND_SECTION\n";

struct DamageRun {
  ReaderFixture f;
  MAT_DBA db;
  std::string stop;
  explicit DamageRun(const std::string& materials) : f("MATERIAL\n" + materials + kEnd) {
    stop = stop_message([&] { MAT_INP(f.c, db, 3); });
  }
  const MAT_RECORD& mat(std::size_t i = 0) const { return *db.mats.at(i); }
};

// ---------------------------------------------------------------------------------------
// Input

TEST(DamageInput, IsotropicNormMaterialIsStoredOrthotropic) {
  DamageRun r("DEFINITION MATNO 1 MATYPE 7\nYOUNG 1000 POISS 0.25 DENS 2\n"
              "SIGAS 30 ENE 10 NINDI 2 GDTEN 5 MATLEN 0.5 FRICT 1\n");
  ASSERT_EQ(r.stop, "");
  const MAT_RECORD& m = r.mat();
  EXPECT_EQ(m.MTYPE(2), 3);
  EXPECT_EQ(m.MTYPE(3), 7);
  EXPECT_EQ(m.MTYPE(8), 1234);
  EXPECT_EQ(m.MTYPE(9), 80);
  EXPECT_EQ(m.MTYPE(10), 7);
  EXPECT_EQ(m.MTYPE(11), 1);
  const List1<double>& p = m.PROPE;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p(7 + i), 1000.0);
    EXPECT_EQ(p(10 + i), 0.25);
    EXPECT_EQ(p(13 + i), 400.0);
  }
  // Plane stress: E/(1 - nu^2), nu E/(1 - nu^2), G.
  EXPECT_NEAR(p(16), 1000.0 / 0.9375, 1e-9);
  EXPECT_NEAR(p(17), 250.0 / 0.9375, 1e-9);
  EXPECT_NEAR(p(18), 1000.0 / 0.9375, 1e-9);
  EXPECT_NEAR(p(19), 400.0, 1e-9);
  // Three-dimensional: lambda + 2 mu = 1200, lambda = 400, mu = 400.
  auto M = [&p](int i, int j) { return p(45 + (i - 1) + 6 * (j - 1)); };
  EXPECT_NEAR(M(1, 1), 1200.0, 1e-9);
  EXPECT_NEAR(M(3, 3), 1200.0, 1e-9);
  EXPECT_NEAR(M(1, 2), 400.0, 1e-9);
  EXPECT_NEAR(M(2, 3), 400.0, 1e-9);
  EXPECT_NEAR(M(4, 4), 400.0, 1e-9);
  EXPECT_NEAR(M(6, 6), 400.0, 1e-9);
  const std::vector<double> want = {30, 10, 2, 0, 5, 0.5, 1};
  EXPECT_EQ(m.PROPP.v, want);
}

TEST(DamageInput, DefaultsElasticMaterialsAndDTensor) {
  // Without SIGAS and GDTEN: SIGAS = 1000 E, GDTEN = (SIGAS/ENE)^2 1000/E = 1e9 E.
  DamageRun d("DEFINITION MATNO 1 MATYPE 7\nYOUNG 2 POISS 0 DENS 1\nENE 1\n");
  ASSERT_EQ(d.stop, "");
  EXPECT_EQ(d.mat().PROPP(1), 2000.0);
  EXPECT_EQ(d.mat().PROPP(2), 1.0);
  EXPECT_EQ(d.mat().PROPP(3), 1.0);
  EXPECT_DOUBLE_EQ(d.mat().PROPP(5), 2e9);

  // ELASTIC reads no damage command; a missing damage command makes the material elastic and
  // is left to the block reader.
  DamageRun e("DEFINITION MATNO 1 MATYPE 7 ELASTIC\nYOUNG 2 POISS 0 DENS 1\n"
              "DEFINITION MATNO 2 MATYPE 7\nYOUNG 3 POISS 0 DENS 1\n"
              "DEFINITION MATNO 3 MATYPE 1\nYOUNG 4 POISS 0 DENS 1\n");
  ASSERT_EQ(e.stop, "");
  ASSERT_EQ(e.db.mats.size(), 3u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(e.mat(i).MTYPE(3), 1);
    EXPECT_EQ(e.mat(i).MTYPE(10), 1);
    EXPECT_EQ(e.mat(i).PROPP.size(), 1);
  }
  EXPECT_EQ(e.mat(2).PROPE(1), 4.0);

  // D-tensor input: the plane terms are D1111, D1122, D2222, D1212 and the solid matrix holds
  // the components.
  DamageRun t("DEFINITION MATNO 1 MATYPE 7 ORTHOTROPIC\n"
              "D1111 10 D1122 2 D2222 8 D1212 3 D3333 6 D1133 1 D2233 1.5 D1313 2.5 D2323 2 DENS 1\n"
              "SIGAS 5\n");
  ASSERT_EQ(t.stop, "");
  const List1<double>& p = t.mat().PROPE;
  EXPECT_EQ(t.mat().MTYPE(8), 1);
  EXPECT_EQ(p(16), 10.0);
  EXPECT_EQ(p(17), 2.0);
  EXPECT_EQ(p(18), 8.0);
  EXPECT_EQ(p(19), 3.0);
  auto M = [&p](int i, int j) { return p(45 + (i - 1) + 6 * (j - 1)); };
  EXPECT_EQ(M(3, 3), 6.0);
  EXPECT_EQ(M(3, 1), 1.0);
  EXPECT_EQ(M(2, 3), 1.5);
  EXPECT_EQ(M(5, 5), 2.5);
  // Defaults from D1111 in place of the missing Young's modulus.
  EXPECT_DOUBLE_EQ(t.mat().PROPP(5), 25.0 * 1000.0 / 10.0);
}

TEST(DamageInput, FractureEnergyWarning) {
  // SIGAS^2/(2 E GDTEN ENE^2) = 100/20 = 5 > 1: warned, bound (SIGAS/ENE)^2/(2E) = 0.05.
  DamageRun w("DEFINITION MATNO 4 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 10 ENE 1 GDTEN 0.01\n");
  ASSERT_EQ(w.stop, "");
  for (const std::string& out : {w.f.console.str(), w.f.log.str()}) {
    EXPECT_NE(out.find(" WARNING from the damage model: Check fracture energy!\n"
                       " MATERIAL NUMBER:            4\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("        Gten >  "), std::string::npos);
    EXPECT_NE(out.find("5.000000000000000E-002"), std::string::npos) << out;
  }
  DamageRun s("DEFINITION MATNO 4 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 10 ENE 1 GDTEN 0.01 DSLOP -5\n");
  ASSERT_EQ(s.stop, "");
  EXPECT_EQ(s.f.console.str().find("WARNING from the damage model"), std::string::npos);
}

TEST(DamageInput, RefusedInput) {
  struct Case {
    const char* name;
    std::string data;
    const char* message;
  };
  const std::string iso = "YOUNG 1000 POISS 0.2 DENS 1\n";
  const std::vector<Case> cases = {
      {"Hill 48", "DEFINITION MATNO 1 MATYPE 7 HILL48\n" + iso, "MINP07: mtype = 7 invalid Yield Function"},
      {"BBC03", "DEFINITION MATNO 1 MATYPE 7 BBC03\n" + iso, "MINP07: mtype = 7 invalid Yield Function"},
      {"rubber kind", "DEFINITION MATNO 1 MATYPE 7 RUBBER\n" + iso,
       "MINP07: mtype = 7 must be defined RIGID, ISOTRO or ORTHOT"},
      {"zero ENE", "DEFINITION MATNO 1 MATYPE 7\n" + iso + "SIGAS 3 ENE 0\n", "MATDAM: SIGAS and ENE must be positive"},
      {"negative SIGAS", "DEFINITION MATNO 1 MATYPE 7\n" + iso + "SIGAS -3\n", "MATDAM: SIGAS and ENE must be positive"},
      {"negative GDTEN", "DEFINITION MATNO 1 MATYPE 7\n" + iso + "SIGAS 3 GDTEN -1\n", "MATDAM: GDTEN must be positive"},
      {"rigid with damage", "DEFINITION MATNO 1 MATYPE 7 RIGID\nDENS 1\nSIGAS 3\n",
       "MATDAM: damage needs a positive Young modulus"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DamageRun r(k.data);
    EXPECT_NE(r.stop.find(k.message), std::string::npos) << r.stop;
  }
}

TEST(DamageInput, RestartRoundTrip) {
  DamageRun r("DEFINITION MATNO 1 MATYPE 7\nYOUNG 1000 POISS 0.25 DENS 2\nSIGAS 30 ENE 10 GDTEN 5\n"
              "DEFINITION MATNO 2 MATYPE 7 ELASTIC\nYOUNG 10 POISS 0.1 DENS 1\n");
  ASSERT_EQ(r.stop, "");
  std::ostringstream os;
  {
    veldran::RecordWriter w(os, "restart");
    DUMP_MATE(r.f.c, r.db, w);
    w.flush();
  }
  std::istringstream is(os.str());
  veldran::RecordReader rd(is, "restart");
  MAT_DBA back;
  ASSERT_EQ(stop_message([&] { REST_MATE(r.f.c, back, rd); }), "");
  ASSERT_EQ(back.mats.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const MAT_RECORD &a = *r.db.mats[i], &b = *back.mats[i];
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(b.MTYPE(k), a.MTYPE(k)) << "MTYPE " << k;
    EXPECT_EQ(b.PROPE.v, a.PROPE.v);
    EXPECT_EQ(b.PROPP.v, a.PROPP.v);
    EXPECT_EQ(b.PROPT.v, a.PROPT.v);
  }
  EXPECT_EQ(back.mats[0]->PROPP(1), 30.0);
}

// ---------------------------------------------------------------------------------------
// Kernel

TEST(DamageKernel, PrincipalAndEquivalentStresses) {
  test::ReaderFixture rf;
  struct Case {
    const char* name;
    double s[6];  // xx, yy, xy, zz, xz, yz
    double prin[3];
  } cases[] = {
      {"uniaxial", {1, 0, 0, 0, 0, 0}, {1, 0, 0}},
      {"hydrostatic", {5, 5, 0, 5, 0, 0}, {5, 5, 5}},
      {"shear xy", {0, 0, 2, 0, 0, 0}, {2, 0, -2}},
      {"shear yz over pressure", {-1, -1, 0, -1, 0, 3}, {2, -1, -4}},
      {"zz only", {0, 0, 0, -7, 0, 0}, {0, 0, -7}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    double p[3];
    PRINSI(6, k.s, p);
    // The trigonometric solution loses digits where two principal values coincide.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], k.prin[i], 1e-8);
  }
  double p[3];
  const double plane[3] = {3, -1, 2};  // centre 1, radius sqrt(8)
  PRINSI(4, plane, p);
  EXPECT_NEAR(p[0], 1 + std::sqrt(8.0), 1e-14);
  EXPECT_NEAR(p[1], 1 - std::sqrt(8.0), 1e-14);
  EXPECT_EQ(p[2], 0.0);

  const double ten[6] = {4, 0, 0, 0, 0, 0}, comp[6] = {-4, 0, 0, 0, 0, 0}, zero[6] = {};
  EXPECT_NEAR(PLINVA(rf.c, 7, ten, 10), 40.0, 1e-6);
  EXPECT_NEAR(PLINVA(rf.c, 7, comp, 10), 4.0, 1e-6);
  EXPECT_EQ(PLINVA(rf.c, 7, zero, 10), 0.0);
  const double s100[6] = {100, 0, 0, 0, 0, 0};
  EXPECT_NEAR(PLINVA(rf.c, 1, s100, 10), 100.0, 1e-12);
  // Pure shear: principal (t, 0, -t): (ENE t + t)/(2t) sqrt(2) t.
  const double sh[6] = {0, 0, 3, 0, 0, 0};
  EXPECT_NEAR(PLINVA(rf.c, 7, sh, 2), 1.5 * std::sqrt(2.0) * 3, 1e-12);
  // No Mohr-Coulomb criterion: the run stops with the reason on the console and in the log.
  const std::string mc = "for developer ANGFI for MOHR-COULOMB does not have a value in STRE07";
  EXPECT_EQ(test::stop_message([&] { PLINVA(rf.c, 2, ten, 1); }), mc);
  EXPECT_NE(rf.console.str().find(mc), std::string::npos);
  EXPECT_NE(rf.log.str().find(mc), std::string::npos);
  double tf, cf, ss;
  PTENSCOMPR(sh, tf, cf, ss);
  EXPECT_NEAR(tf, 0.5, 1e-14);
  EXPECT_NEAR(cf, 0.5, 1e-14);
  EXPECT_NEAR(ss, 18.0, 1e-12);
}

// E = 1000, SIGAS = 30, ENE = 10 (tensile strength 3), fracture energy per unit volume g.
struct Law {
  double e = 1000, sigas = 30, ene = 10, nindi = 1, dslop = 0, gdten = 0.01, len = 1, frict = 0;
  double damp[7];
  double p[3];
  const double* d() {
    const double v[7] = {sigas, ene, nindi, dslop, gdten, len, frict};
    for (int i = 0; i < 7; ++i) damp[i] = v[i];
    return damp;
  }
  const double* pp() {
    p[0] = 7;
    p[1] = e;
    p[2] = 0;
    return p;
  }
};

// Uniaxial stress of a strain path through the kernel (state kept along the path).
double kernel_uniaxial(C_INPUT& c, Law& law, double* state, double strain, int& ierr) {
  double s[6] = {law.e * strain, 0, 0, 0, 0, 0};
  STRE07(c, s, law.pp(), law.d(), state, ierr);
  return s[0];
}

TEST(DamageKernel, LinearSofteningFollowsTheCrackBandTriangle) {
  // Tension: peak ft = SIGAS/ENE at e0 = ft/E, stress zero at ef = 2 g / ft, g = GDTEN/L.
  ReaderFixture f;
  Law law;
  const double ft = 3.0, e0 = ft / law.e, g = law.gdten / law.len, ef = 2 * g / ft;
  double state[3] = {0, 0, 30};
  auto linear = [&](double e) { return ft * (ef - e) / (ef - e0); };
  struct Step {
    double strain;
    double stress;  // expected
  } path[] = {
      {0.5 * e0, 0.5 * ft},               // elastic
      {e0 + 0.25 * (ef - e0), linear(e0 + 0.25 * (ef - e0))},
      {e0, 0.0},                          // unloading: secant of the damaged point, below
      {e0 + 0.6 * (ef - e0), linear(e0 + 0.6 * (ef - e0))},
      {ef, 0.0},
  };
  double d_reached = 0.0;
  for (const Step& k : path) {
    SCOPED_TRACE(k.strain);
    int ierr = 0;
    const double s = kernel_uniaxial(f.c, law, state, k.strain, ierr);
    EXPECT_EQ(ierr, 0);
    if (k.strain == e0) {
      // Unloading keeps d: the stress is on the secant (1 - d) E e.
      EXPECT_NEAR(s, (1 - d_reached) * law.e * k.strain, 1e-12);
      EXPECT_NEAR(state[1], d_reached, 1e-15);
    } else {
      EXPECT_NEAR(s, k.stress, 1e-9);
    }
    d_reached = state[1];
  }
  EXPECT_EQ(state[0], 1.0);
  EXPECT_NEAR(state[1], 1.0, 1e-12);
  EXPECT_NEAR(state[2], law.ene * law.e * ef, 1e-9);

  // Compression: threshold SIGAS in stress, the same damage formula with SEQ = |s|.
  double cs[3] = {0, 0, 30};
  const double h = -law.sigas * law.sigas / (2 * law.e * g * law.ene * law.ene);
  for (double seq : {20.0, 40.0, 35.0, 50.0}) {
    SCOPED_TRACE(seq);
    int ierr = 0;
    const double before = cs[1];
    const double s = kernel_uniaxial(f.c, law, cs, -seq / law.e, ierr);
    const double d = seq <= 30 ? 0.0 : (seq == 35.0 ? before : (1 - 30 / seq) / (1 + h));
    EXPECT_NEAR(s, -(1 - d) * seq, 1e-12);
  }
}

TEST(DamageKernel, DissipatedEnergyIsTheFractureEnergyPerLength) {
  // Monotonic uniaxial tension to (nearly) zero stress: the area under the curve is GDTEN/L for
  // both laws.
  for (double nindi : {1.0, 2.0}) {
    for (double len : {1.0, 0.5}) {
      SCOPED_TRACE(std::to_string(nindi) + " " + std::to_string(len));
      ReaderFixture f;
      Law law;
      law.nindi = nindi;
      law.len = len;
      double state[3] = {0, 0, 30};
      const int n = 200000;
      const double emax = nindi == 1.0 ? 2 * law.gdten / len / 3.0 : 0.2;
      double area = 0.0, prev = 0.0;
      for (int i = 1; i <= n; ++i) {
        int ierr = 0;
        const double s = kernel_uniaxial(f.c, law, state, emax * i / n, ierr);
        ASSERT_EQ(ierr, 0);
        area += 0.5 * (s + prev) * emax / n;
        prev = s;
      }
      EXPECT_NEAR(area, law.gdten / len, 2e-4 * law.gdten / len);
    }
  }
}

TEST(DamageKernel, CapsAndFailures) {
  // FRICT: the damaged stress keeps at least FRICT.
  {
    ReaderFixture f;
    Law law;
    law.ene = 1;
    law.gdten = 0.9;  // H = -0.5: zero stress at SEQ = 60
    law.frict = 10;
    double state[3] = {0, 0, 30};
    int ierr = 0;
    const double s = kernel_uniaxial(f.c, law, state, 0.055, ierr);  // SEQ 55: law gives 0.909
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(state[1], 1 - 10.0 / 55.0, 1e-14);
    EXPECT_NEAR(s, 10.0, 1e-12);
  }
  // The zero-stress end itself is reached without error: d = 1.
  {
    ReaderFixture f;
    Law law;
    law.ene = 1;
    law.gdten = 0.9;
    double state[3] = {0, 0, 30};
    int ierr = 0;
    const double s = kernel_uniaxial(f.c, law, state, 0.06, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(state[1], 1.0);
    EXPECT_EQ(s, 0.0);
    // Beyond it at the first damage: error, stress and state untouched.
    double fresh[3] = {0, 0, 30};
    double st[6] = {61, 0, 0, 0, 0, 0};
    STRE07(f.c, st, law.pp(), law.d(), fresh, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(st[0], 61.0);
    EXPECT_EQ(fresh[0], 0.0);
    EXPECT_EQ(fresh[2], 30.0);
    for (const std::string& out : {f.console.str(), f.log.str()})
      EXPECT_NE(out.find(" Error in the damage equation\n Check damage data ( str > sigas/H )\n Str:    "),
                std::string::npos);
  }
  // An element at the maximum length for the fracture energy: error, the stress still updated.
  {
    ReaderFixture f;
    Law law;
    law.ene = 1;
    law.gdten = 0.9;
    law.len = 2.0;  // Lmax = 2 E ENE^2 GDTEN / SIGAS^2 = 2
    law.nindi = 2;
    double state[3] = {0, 0, 30};
    int ierr = 0;
    kernel_uniaxial(f.c, law, state, 0.04, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(state[0], 1.0);
    EXPECT_NE(f.console.str().find(" Error in MATRIX Constitutive Equation!\n"), std::string::npos);
    EXPECT_NE(f.log.str().find(" Max. lenght:     "), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------
// Point updates

MAT_RECORD damage_material(const std::string& definition, const std::string& damage) {
  DamageRun r("DEFINITION MATNO 1 MATYPE 7 " + definition + "\nYOUNG 1000 POISS 0.25 DENS 1\n" + damage);
  EXPECT_EQ(r.stop, "");
  return std::move(*r.db.mats.at(0));
}

TEST(DamageStress, ShellLayer) {
  const MAT_RECORD m = damage_material("", "SIGAS 30 ENE 10 GDTEN 0.01\n");
  const double c11 = 1000 / 0.9375, c12 = 250 / 0.9375, c33 = 400;
  ReaderFixture f;
  // Zero strain: zero stress, r set to SIGAS.
  {
    double strain[3] = {0, 0, 0}, stress[3] = {0, 0, 0}, state[3] = {0, 0, 0};
    int ierr = 0, iflag = 0;
    STRE07_SH(f.c, strain, stress, 3, state, m, ierr, 1.0, iflag);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(stress[0], 0.0);
    EXPECT_EQ(state[0], 0.0);
    EXPECT_EQ(state[1], 0.0);
    EXPECT_EQ(state[2], 30.0);
    EXPECT_EQ(iflag, 0);
  }
  // e11 only: principal (C11 e, C12 e, 0), all tension: SEQ = ENE sqrt(C11^2 + C12^2) e.
  {
    const double e = 0.004;
    double strain[3] = {e, 0, 0}, stress[3] = {0, 0, 0}, state[3] = {0, 0, 0};
    int ierr = 0, iflag = 0;
    STRE07_SH(f.c, strain, stress, 3, state, m, ierr, 1.0, iflag);
    const double seq = 10 * std::hypot(c11, c12) * e;
    const double h = -900.0 / (2 * 1000 * 0.01 * 100);
    const double d = (1 - 30 / seq) / (1 + h);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(iflag, -1);
    EXPECT_NEAR(state[1], d, 1e-12);
    EXPECT_NEAR(state[2], seq, 1e-9);
    EXPECT_NEAR(stress[0], (1 - d) * c11 * e, 1e-9);
    EXPECT_NEAR(stress[1], (1 - d) * c12 * e, 1e-9);
    EXPECT_EQ(stress[2], 0.0);
  }
  // Transverse shear on entry takes part in the equivalent stress: shear alone damages.
  {
    double strain[3] = {0, 0, 0}, stress[3] = {0, 2.5, 0}, state[3] = {0, 0, 0};
    int ierr = 0, iflag = 0;
    STRE07_SH(f.c, strain, stress, 3, state, m, ierr, 1.0, iflag);
    // Principal (2.5, 0, -2.5): SEQ = (10 + 1)/2 sqrt(2) 2.5 = 19.4 < 30, no damage.
    EXPECT_EQ(iflag, 0);
    EXPECT_NEAR(stress[1], 0.0, 1e-15);
    double more[3] = {0, 4, 0};
    STRE07_SH(f.c, strain, more, 3, state, m, ierr, 1.0, iflag);
    EXPECT_EQ(iflag, -1);
    EXPECT_NEAR(state[2], 5.5 * std::sqrt(2.0) * 4, 1e-12);
  }
  // A failure leaves stress and state as they came.
  {
    double strain[3] = {0.01, 0, 0}, stress[3] = {0, 0, 7}, state[3] = {0, 0, 0};
    int ierr = 0, iflag = 0;
    STRE07_SH(f.c, strain, stress, 3, state, m, ierr, 1.0, iflag);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(stress[2], 7.0);
    EXPECT_EQ(state[2], 0.0);
    EXPECT_EQ(iflag, 0);
  }
  // ELASTIC type 7: the effective stress at any strain, state untouched.
  const MAT_RECORD el = damage_material("ELASTIC", "");
  double strain[3] = {0.5, -0.2, 0.1}, stress[3] = {0, 0, 0}, state[3] = {9, 9, 9};
  int ierr = 0, iflag = 0;
  STRE07_SH(f.c, strain, stress, 3, state, el, ierr, 1.0, iflag);
  EXPECT_NEAR(stress[0], c11 * 0.5 - c12 * 0.2, 1e-9);
  EXPECT_NEAR(stress[1], c12 * 0.5 - c11 * 0.2, 1e-9);
  EXPECT_NEAR(stress[2], c33 * 0.1, 1e-9);
  EXPECT_EQ(state[0], 9.0);
  EXPECT_EQ(iflag, 0);
}

TEST(DamageStress, StopRaisedByAnEarlierPointSurvivesASoundPoint) {
  // The element passes hand the run's stop switch to every point: a sound type-7 point after
  // a failed one must leave it raised.
  const MAT_RECORD m = damage_material("", "SIGAS 30 ENE 10 GDTEN 0.9\n");
  ReaderFixture f;
  struct Case {
    const char* what;
    std::function<void(int&)> update;
  };
  const Case cases[] = {
      {"shell layer",
       [&](int& ierr) {
         double strain[3] = {0.001, 0, 0}, stress[3] = {0, 0, 0}, state[3] = {0, 0, 0};
         int iflag = 0;
         STRE07_SH(f.c, strain, stress, 3, state, m, ierr, 1.0, iflag);
       }},
      {"solid point",
       [&](int& ierr) {
         const double strain[6] = {0.001, 0, 0, 0, 0, 0};
         double stress[6], state[3] = {0, 0, 0};
         int iflag = 0;
         STRE07_3D(f.c, m, strain, stress, state, 1.0, ierr, iflag);
       }},
      {"fibre",
       [&](int& ierr) {
         double strain[1] = {0.005}, stress[1] = {0}, state[3] = {0, 0, 0};
         int iflag = 0;
         STRE07_1D(f.c, strain, stress, 1, state, m, ierr, 1.0, iflag);
       }},
  };
  for (const Case& k : cases) {
    int ierr = 1;
    k.update(ierr);
    EXPECT_EQ(ierr, 1) << k.what;
    ierr = 0;
    k.update(ierr);
    EXPECT_EQ(ierr, 0) << k.what;
  }
}

TEST(DamageStress, SolidPointLoadedInE33) {
  const MAT_RECORD m = damage_material("", "SIGAS 30 ENE 10 GDTEN 0.01\n");
  ReaderFixture f;
  const double e = 0.003;
  // Isotropic: (lambda e, lambda e, (lambda + 2 mu) e) = (1.2, 1.2, 3.6), all tension.
  const double strain[6] = {0, 0, e, 0, 0, 0};
  double stress[6], state[3] = {0, 0, 0};
  int ierr = 0, iflag = 0;
  STRE07_3D(f.c, m, strain, stress, state, 1.0, ierr, iflag);
  const double seq = 10 * std::sqrt(1.44 + 1.44 + 3.6 * 3.6);
  const double d = (1 - 30 / seq) / (1 - 0.45);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(iflag, -1);
  EXPECT_NEAR(state[1], d, 1e-12);
  EXPECT_NEAR(stress[0], (1 - d) * 1.2, 1e-12);
  EXPECT_NEAR(stress[1], (1 - d) * 1.2, 1e-12);
  EXPECT_NEAR(stress[2], (1 - d) * 3.6, 1e-12);
  EXPECT_EQ(stress[3], 0.0);
  // Shear g12 lands in position 4 of the solid order.
  const double shear[6] = {0, 0, 0, 0.001, 0, 0};
  double s2[6], st2[3] = {0, 0, 0};
  STRE07_3D(f.c, m, shear, s2, st2, 1.0, ierr, iflag);
  EXPECT_NEAR(s2[3], 0.4, 1e-12);
  EXPECT_EQ(s2[2], 0.0);
}

TEST(DamageStress, Fibre) {
  const MAT_RECORD m = damage_material("", "SIGAS 30 ENE 10 GDTEN 0.9 FRICT 5\n");
  ReaderFixture f;
  struct Case {
    double strain, q;  // q: equivalent stress
  } cases[] = {{-0.005, 5}, {0.005, 50}, {-0.04, 40}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strain);
    double strain[1] = {k.strain}, stress[2] = {9, 9}, state[3] = {0, 0, 0};
    int ierr = 0, iflag = 0;
    STRE07_1D(f.c, strain, stress, 2, state, m, ierr, 1.0, iflag);
    const double h = -900.0 / (2 * 1000 * 0.9 * 100);
    const double d = k.q > 30 ? (1 - 30 / k.q) / (1 + h) : 0.0;
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(iflag, k.q > 30 ? -1 : 0);
    EXPECT_NEAR(state[2], std::max(k.q, 30.0), 1e-12);
    EXPECT_NEAR(state[1], d, 1e-12);
    EXPECT_NEAR(stress[0], (1 - d) * 1000 * k.strain, 1e-12);
    EXPECT_EQ(stress[1], 0.0);
  }
  // No friction cap for a fibre: at the zero-stress end (q = -SIGAS/H = 6000) d reaches 1.
  double strain[1] = {0.005}, stress[1], state[3] = {0, 0, 0};
  int ierr = 0, iflag = 0;
  STRE07_1D(f.c, strain, stress, 1, state, m, ierr, 1.0, iflag);
  strain[0] = 0.6;
  STRE07_1D(f.c, strain, stress, 1, state, m, ierr, 1.0, iflag);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(state[1], 1.0, 1e-12);
  EXPECT_NEAR(stress[0], 0.0, 1e-9);
}

}  // namespace
}  // namespace tarsk::materials_damage_test
