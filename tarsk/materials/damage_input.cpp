// Input of material type 7 (isotropic or orthotropic elasticity with scalar damage).
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/damage.hpp"
#include "materials/material_input.hpp"
#include "materials/plastic.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// Reads the elastic and damage data of a material and lays them out where the point updates look
// for them. MINP_07 settles the defaults, sizes the property lists, has the elastic constants read
// and derives the layer and solid stiffness from them. It then calls MAT_DAM, which fills the
// damage list or falls back to elasticity. The elastic data must come first, since the damage
// defaults are built from Young's modulus.
template <class... A>
void list_line(C_INPUT& c, std::ostream* unit, const A&... a) {
  std::string s = veldran::format_list(a...);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  put_line(c, unit, s);
}

}  // namespace

double damage_young(const MAT_RECORD& m) {
  const double e = m.PROPE(1);
  return e == 0.0 && m.PROPE.size() >= 7 ? m.PROPE(7) : e;
}

void MAT_DAM(C_INPUT& c, MAT_RECORD& m, double e) {
  if (m.MTYPE(3) == YIELD_ELASTI) return;
  LISTEN(c, "MATDAM");
  if (EXISTS(c, "ENDMAT") || EXISTS(c, "SECTIO") || EXISTS(c, "DEFINI")) {
    c.KEEP_COMMAND = true;
    m.MTYPE(3) = YIELD_ELASTI;
    m.MTYPE(10) = 1;
    // A list of one entry also tells the point updates to skip damage, as they ask for at least
    // seven.
    m.PROPP.alloc(1);
    return;
  }
  // The defaults and the softening law divide by E.
  if (!(e > 0.0)) RUNEND(c, "MATDAM: damage needs a positive Young modulus");
  List1<double>& p = m.PROPP;
  p(dp::SIGAS) = 1000.0 * e;
  p(dp::ENE) = 1.0;
  p(dp::NINDI) = 1.0;
  for (int i = 4; i <= 7; ++i) p(i) = 0.0;
  if (EXISTS(c, "SIGAS")) p(dp::SIGAS) = GETREA(c, "SIGAS", p(dp::SIGAS), "!Maxim. compression stress ........");
  if (EXISTS(c, "ENE")) p(dp::ENE) = GETREA(c, "ENE", 1.0, " Max compress str/Max tensile str .");
  if (EXISTS(c, "NINDI")) p(dp::NINDI) = GETREA(c, "NINDI", 1.0, " Type of damage (1=lin/2=exp) .....");
  if (EXISTS(c, "DSLOP")) p(dp::DSLOP) = GETREA(c, "DSLOP", 0.0, " Initial damage slope .............");
  const double sigas = p(dp::SIGAS), ene = p(dp::ENE);
  if (!(sigas > 0.0) || !(ene > 0.0)) RUNEND(c, "MATDAM: SIGAS and ENE must be positive");
  double g = GETREA(c, "GDTEN", 0.0, " Fracture energy of the material ..");
  // SIGAS / ENE is the tensile strength. With SIGAS 100, ENE 2 and E 1000 the strength is 50 and
  // the default energy 50 * 50 * 1000 / 1000 = 2500, far above the limit checked below.
  if (g == 0.0) g = (sigas / ene) * (sigas / ene) * 1000.0 / e;
  if (!(g > 0.0)) RUNEND(c, "MATDAM: GDTEN must be positive");
  p(dp::GDTEN) = g;
  if (EXISTS(c, "MATLEN")) p(dp::MATLEN) = GETREA(c, "MATLEN", 0.0, " Element fracture length ..........");
  if (EXISTS(c, "FRICT")) p(dp::FRICT) = GETREA(c, "FRICT", 0.0, " Friction residual stress .........");
  // This is the softening limit for a characteristic length of 1. With the same data the energy
  // must be at least 2500 / 2000 = 1.25; the real length is checked later, at the point.
  if (p(dp::NINDI) == 1.0 && p(dp::DSLOP) == 0.0 && sigas * sigas / (2.0 * e * g * ene * ene) > 1.0) {
    for (std::ostream* unit : {c.console, c.log}) {
      list_line(c, unit, "WARNING from the damage model: Check fracture energy!");
      list_line(c, unit, "MATERIAL NUMBER: ", m.MATNO);
      list_line(c, unit, "Actual tensile fracture energy: Gten = ", g);
      list_line(c, unit, "        Gten > ", (sigas / ene) * (sigas / ene) / (2.0 * e));
      list_line(c, unit);
    }
  }
}

// MTYPE and PROPE must be ready for MAT_ELA on entry to it, so the kind is defaulted and the list
// allocated first.
void MINP_07(C_INPUT& c, MAT_RECORD& m) {
  if (m.MTYPE(2) == 0) m.MTYPE(2) = 2;
  if (m.MTYPE(3) == 0) m.MTYPE(3) = YIELD_NORM;
  // MISES is code 2 of the damage criterion, Mohr-Coulomb, which the update does not have.
  if (m.MTYPE(3) >= YIELD_MISES && m.MTYPE(3) <= YIELD_BBC03)
    RUNEND(c, "MINP07: mtype = 7 invalid Yield Function");
  const int kind = m.MTYPE(2);
  if (kind == 1) m.MTYPE(9) = 5;
  else if (kind == 2 || kind == 3) m.MTYPE(9) = 80;
  else RUNEND(c, "MINP07: mtype = 7 must be defined RIGID, ISOTRO or ORTHOT");
  m.PROPE.alloc(m.MTYPE(9));
  MAT_ELA(c, m);
  List1<double>& p = m.PROPE;
  if (kind != 1) {
    // An isotropic material is rewritten as an orthotropic one with equal constants in the three
    // directions, so one stiffness set-up serves both. kind keeps the original choice for the
    // tests further down.
    if (kind == 2) {
      m.MTYPE(2) = 3;
      m.MTYPE(8) = 1234;
      for (int i = 0; i < 3; ++i) {
        p(7 + i) = p(1);
        p(10 + i) = p(2);
        p(13 + i) = p(3);
      }
    }
    if (!SETM_05(m, c)) RUNEND(c, "SETM05: 1 - NU12*NU21 must be positive");
    if (m.MTYPE(8) == 1) {
      // Places 16 to 19 are what the layer update reads: the 11, 12 and 22 terms and the in-plane
      // shear.
      for (int i = 0; i < 4; ++i) p(16 + i) = p(7 + i);
      // The solid update reads the 6x6 matrix: from D-tensor input it holds the components.
      auto M = [&p](int i, int j) -> double& { return p(45 + (i - 1) + 6 * (j - 1)); };
      M(1, 1) = p(7);
      M(1, 2) = M(2, 1) = p(8);
      M(2, 2) = p(9);
      M(4, 4) = p(10);
      M(3, 3) = p(11);
      M(1, 3) = M(3, 1) = p(12);
      M(2, 3) = M(3, 2) = p(13);
      M(5, 5) = p(14);
      M(6, 6) = p(15);
    } else {
      p(16) = p(20);
      p(17) = p(21);
      p(18) = p(24);
      p(19) = p(28);
    }
  }
  if (m.MTYPE(3) == YIELD_ELASTI) {
    m.MTYPE(10) = 1;
    m.PROPP.alloc(1);
  } else {
    m.MTYPE(10) = 7;
    // All seven places must exist before MAT_DAM runs, because it writes its defaults straight
    // into them.
    m.PROPP.alloc(7);
    MAT_DAM(c, m, kind == 1 ? p(1) : damage_young(m));
  }
  m.MTYPE(11) = 1;
  m.PROPT.alloc(1);
}

}  // namespace tarsk
