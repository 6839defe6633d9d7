#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "elements/truss/truss_db.hpp"
#include "input/c_input.hpp"
#include "materials/mat_db.hpp"

namespace tarsk::truss_forces_test {
namespace {

// A database with one elastic truss section (E, density, area, strain type).
MAT_DBA truss_db(double E, double rho, double area, int stype) {
  MAT_DBA db;
  auto m = INI_MAT();
  m->MATNO = 1;
  m->MATYPE = 1;
  m->MTYPE(3) = 1;
  m->PROPE.alloc(10);
  m->PROPE(1) = E;
  m->PROPE(5) = rho;
  m->PROPP.alloc(1);
  MAT_RECORD& mat = ADD_MAT(db, std::move(m));
  auto s = INI_SECT();
  s->SECNO = 7;
  s->SECTYP = SECTYP_TRUSS;
  s->MATNO = 1;
  s->MAT = &mat;
  s->RPROP.alloc(2);
  s->RPROP(1) = area;
  s->IPROP.alloc(2);
  s->IPROP(1) = stype;
  ADD_SECT(db, std::move(s));
  rebuild_mat_index(db);
  rebuild_sect_index(db);
  return db;
}

ELE02_ELM bar(int label, int n1, int n2, double s0 = 0.0) {
  ELE02_ELM e;
  e.NUMEL = label;
  e.ISEC = 1;
  e.LNODS = {n1, n2};
  e.STATE[1] = s0;
  return e;
}

TEST(TrussForces, ReferenceLengthForcesAndRelease3D) {
  MAT_DBA db = truss_db(100.0, 1.0, 2.0, 3);
  ELE02_SET set;
  set.elems = {bar(1, 1, 2), bar(2, 2, 3)};
  set.NELEM = 2;
  // Reference: nodes at 0, (3,4,0), (3,4,2).
  const double x0[9] = {0, 0, 0, 3, 4, 0, 3, 4, 2};
  std::ostringstream lst, con, log;
  int ierr = 0;
  GAUSS2(3, set, x0, ierr, lst);
  EXPECT_EQ(ierr, 0);
  EXPECT_DOUBLE_EQ(set.elems[0].STATE[0], 5.0);
  EXPECT_DOUBLE_EQ(set.elems[1].STATE[0], 2.0);
  // A second pass on moved reference coordinates keeps the lengths.
  const double x0b[9] = {0, 0, 0, 6, 8, 0, 6, 8, 4};
  GAUSS2(3, set, x0b, ierr, lst);
  EXPECT_DOUBLE_EQ(set.elems[0].STATE[0], 5.0);
  // Stretch the first bar by 10 %, leave the second unstretched.
  const double x[9] = {0, 0, 0, 3.3, 4.4, 0, 3.3, 4.4, 2};
  double f[12] = {};  // ldf 4: a fourth dof per node stays untouched
  int istop = 0;
  Stre02Cache cache;
  C_INPUT input;
  input.console = &con;
  RESVP2(3, set, db, cache, x, f, 4, istop, input, log);
  EXPECT_EQ(istop, 0);
  const double N = 100.0 * 0.1 * 2.0;  // engineering strain, AREA 2
  EXPECT_NEAR(set.elems[0].STATE[3], N, 1e-12);
  EXPECT_NEAR(f[0], -N * 0.6, 1e-12);
  EXPECT_NEAR(f[1], -N * 0.8, 1e-12);
  EXPECT_NEAR(f[4], N * 0.6, 1e-12);
  EXPECT_NEAR(f[5], N * 0.8, 1e-12);
  EXPECT_EQ(f[3], 0.0);
  EXPECT_EQ(f[7], 0.0);
  EXPECT_NEAR(f[10], 0.0, 1e-12);
  // Release of the translational codes, whatever they were.
  int codes[12] = {1, 1, 1, 5, 1, -3, 1, 5, 2, 2, 2, 5};
  ACVDF2(3, set, codes, 4);
  const int want[12] = {0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 5};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(codes[i], want[i]) << i;
}

TEST(TrussForces, TwoDimensionsPrestressAndNullLength) {
  MAT_DBA db = truss_db(100.0, 1.0, 0.5, 2);
  ELE02_SET set;
  set.elems = {bar(4, 1, 2, 6.0)};  // prestress P = 3 on AREA 0.5
  set.NELEM = 1;
  const double x0[4] = {0, 0, 0, 2};
  std::ostringstream lst, con, log;
  int ierr = 0;
  GAUSS2(2, set, x0, ierr, lst);
  double f[4] = {};
  int istop = 0;
  Stre02Cache cache;
  C_INPUT input;
  input.console = &con;
  RESVP2(2, set, db, cache, x0, f, 2, istop, input, log);
  EXPECT_NEAR(set.elems[0].STATE[3], 3.0, 1e-14);
  EXPECT_NEAR(f[3], 3.0, 1e-14);
  EXPECT_NEAR(f[1], -3.0, 1e-14);
  int codes[6] = {1, 1, 1, 1, 1, 1};
  ACVDF2(2, set, codes, 3);
  EXPECT_EQ(codes[2], 1);
  EXPECT_EQ(codes[5], 1);
  EXPECT_EQ(codes[0] + codes[1] + codes[3] + codes[4], 0);
  // Coincident reference nodes: error flag and listing line, the rest of the set skipped.
  ELE02_SET bad;
  bad.elems = {bar(12, 1, 1), bar(13, 1, 2)};
  bad.NELEM = 2;
  GAUSS2(2, bad, x0, ierr, lst);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(lst.str(), " null length for truss element (1)    12 jacobian =   0.0000E+00\n");
  EXPECT_EQ(bad.elems[1].STATE[0], 0.0);
  // Coincident current nodes: the pass sets the stop switch instead of dividing by zero.
  double xc[4] = {0, 1, 0, 1};
  RESVP2(2, set, db, cache, xc, f, 2, istop, input, log);
  EXPECT_EQ(istop, 1);
  EXPECT_TRUE(std::isfinite(f[0]) && std::isfinite(f[3]));
}

TEST(TrussForces, LumpedMassAndTimeIncrement) {
  MAT_DBA db = truss_db(400.0, 4.0, 0.5, 3);
  ELE02_SET set;
  set.elems = {bar(1, 1, 2), bar(2, 2, 3)};
  set.NELEM = 2;
  const double x0[9] = {0, 0, 0, 2, 0, 0, 2, 1, 0};
  std::ostringstream lst;
  int ierr = 0;
  GAUSS2(3, set, x0, ierr, lst);
  double mass[9] = {};
  double tot = 1.0;
  LUMAS2(3, set, db, mass, 3, 1, tot, lst);
  EXPECT_DOUBLE_EQ(mass[0], 2.0);  // 4 * 0.5 * 2 / 2
  EXPECT_DOUBLE_EQ(mass[2], 2.0);
  EXPECT_DOUBLE_EQ(mass[3], 3.0);  // 2 + 1
  EXPECT_DOUBLE_EQ(mass[8], 1.0);
  EXPECT_DOUBLE_EQ(tot, 1.0 + 6.0);
  EXPECT_EQ(lst.str(), "\n\n  total mass for TRUSS element :  0.6000000E+01\n");
  std::ostringstream quiet;
  LUMAS2(3, set, db, mass, 3, 0, tot, quiet);
  EXPECT_EQ(quiet.str(), "");
  // Critical increment: L sqrt(M rho / E) of the shortest bar; empty set leaves it.
  double dt = 1e30;
  DELTC2(3, set, db, dt, x0, 4.0);
  EXPECT_DOUBLE_EQ(dt, 1.0 * std::sqrt(4.0 * 4.0 / 400.0));
  ELE02_SET empty;
  double dt2 = 0.5;
  DELTC2(3, empty, db, dt2, x0, 1.0);
  EXPECT_EQ(dt2, 0.5);
}

TEST(TrussForces, Renumbering) {
  ELE02_SET set;
  set.elems = {bar(1, 1, 2), bar(2, 2, 3)};
  set.NELEM = 2;
  const std::vector<int> oldlab = {10, 20, 30};
  UPDLO2(set, oldlab, [](int label) { return label / 10 + 100; });
  EXPECT_EQ(set.elems[0].LNODS[0], 101);
  EXPECT_EQ(set.elems[1].LNODS[1], 103);
}

}  // namespace
}  // namespace tarsk::truss_forces_test
