// Sections of the spot welds, trusses and beams.
#include <cmath>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "materials/material_input.hpp"
#include "materials/plastic.hpp"
#include "materials/rubber_1d.hpp"

namespace tarsk {

namespace {

constexpr double kSqrt3 = 1.7320508075688772;

// The material must already be in the database when its section is read: an unknown number ends
// the run with the caller's text. The pointer kept in the section is not owned by it and stays
// valid as long as the material record lives.
MAT_RECORD* associated_material(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s, const char* not_found) {
  s.MATNO = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
  MAT_RECORD* m = nullptr;
  if (!MAT_SEARCH(db, s.MATNO, m)) RUNEND(c, not_found);
  s.MAT = m;
  s.SECFORM = 0;
  s.NPOST = 0;
  s.NPVAL = 0;
  return m;
}

// Places 1 to 6 follow the order of RPROP(1..6) and of the prompts in SC_SPOT, which uses one
// index for all three. The other names serve to recognise a following keyword in spot_curve_name.
const char* const kSpotKeys[9] = {"NUMAT", "ASTIFF", "RSTIFF", "ADAMPI", "RDAMPI",
                                  "TMASS", "RMASS",  "AREA",   "NPENAL"};

// The curve name given after a spot keyword: a quoted label, or a plain word that is not
// one of the command's own keywords. Empty when the keyword carries a number.
std::string spot_curve_name(C_INPUT& c, const char* key) {
  const int slot = find_key(c, key);
  if (slot <= 0) return {};
  // The parameter stored with the keyword tells the cases apart: negative means a label, another
  // nonzero value is a number. Zero is either a typed 0 or a plain word, so the next word decides.
  if (c.PARAM[static_cast<std::size_t>(slot)] < 0.0) return GET_NAME(c, {.key = key});
  if (c.PARAM[static_cast<std::size_t>(slot)] != 0.0 || slot >= c.NITEM) return {};
  const std::string& w = c.WORDS[static_cast<std::size_t>(slot + 1)];
  if (w.empty()) return {};
  // The test is on the beginning of the word, so a plain word such as AREA1 counts as the keyword
  // AREA and is not taken as a curve name.
  for (const char* k : kSpotKeys)
    if (w.compare(0, std::string(k).size(), k) == 0) return {};
  return GET_NAME(c, {.key = key});
}

}  // namespace

// Each of the six spot properties is either a constant, with IPROP(k) left at the 0 set by alloc,
// or a curve, with IPROP(k) its 1-based position in the material's list and RPROP(k) its value at
// abscissa 0.
void SC_SPOT(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_SPOT;
  LISTEN(c, "SC_SPO");
  MAT_RECORD* m = associated_material(c, db, s, "SC_SPO: NOT FOUND ASSOCIATED MATER ");
  if (m->MATYPE != 20) RUNEND(c, "SC_SPO: Invalid material association");
  s.NIPROP = 6;
  s.NRPROP = 8;
  s.IPROP.alloc(6);
  s.RPROP.alloc(8);
  static const char* const prompts[6] = {
      " Axial Stiffness ..................", " Rotational Stiffness..............",
      " Axial Damping ....................", " Rotational Damping ...............",
      " Translational Mass................", " Rotational Mass .................."};
  for (int k = 1; k <= 6; ++k) {
    const char* key = kSpotKeys[k];
    s.RPROP(k) = GETREA(c, key, 0.0, prompts[k - 1]);
    // Only a positive number settles the property as a constant. Zero or a negative value leads to
    // the search for a curve name, and without a name the property becomes 0, so a negative
    // stiffness is never kept.
    if (s.RPROP(k) > 0.0) continue;
    const std::string name = spot_curve_name(c, key);
    if (name.empty()) {
      s.RPROP(k) = 0.0;
      continue;
    }
    const int pos = FIND_CR(c, *m, name, m->MTYPE(12));
    int hint = 1;
    s.IPROP(k) = pos;
    s.RPROP(k) = INTE_CR(m->curves[static_cast<std::size_t>(pos - 1)], 0.0, hint);
  }
  s.RPROP(7) = GETREA(c, "AREA", 0.0, " Transversal Area .................");
  if (s.RPROP(7) < 0.0) RUNEND(c, "SC_SPO: AREA must not be negative: " + fmt_e(s.RPROP(7), 12, 4));
  s.RPROP(8) = GETREA(c, "NPENAL", 0.01, " Normal Penalty ...................");
}

// The material is checked before the section's own data are read, since the rules depend on its
// type: type 6 must not be a hyperfoam, types 1 and 5 need a positive modulus and, when plastic, a
// kinematic code of at most 3.
void SC_TRUSS(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_TRUSS;
  LISTEN(c, "SC_TRU");
  MAT_RECORD* m = associated_material(c, db, s, "SC_TRU: NOT FOUND ASSOCIATED MATER ");
  if (m->MATYPE != 1 && m->MATYPE != 5 && m->MATYPE != 6)
    RUNEND(c, "SC_TRU: Invalid material association");
  // Combinations the truss stress update cannot carry are refused here.
  if (m->MATYPE == 6) {
    if (rubber_model_is_hyperfoam(m->MTYPE(8))) RUNEND(c, "SC_TRU: Hyperfoam is not valid for TRUSS");
  } else {
    // Written as a negated comparison so that a NaN modulus is refused as well.
    if (!(m->PROPE(1) > 0.0)) RUNEND(c, "SC_TRU: material needs a positive YOUNG");
    if (m->MTYPE(3) > YIELD_ELASTI && m->MTYPE(5) > 3)
      RUNEND(c, "SC_TRU: kinematic law not valid for TRUSS");
  }
  s.NIPROP = 2;
  s.NRPROP = 2;
  s.IPROP.alloc(2);
  s.RPROP.alloc(2);
  s.RPROP(1) = GETREA(c, "AREA", 0.0, "!Cross section area ...............");
  s.RPROP(2) = GETREA(c, "STRAI", 0.0, " Initial strain ...................");
  s.IPROP(1) = GETINT(c, "STYPE", 2, " Strain type ......................");
  if (!(s.RPROP(1) > 0.0)) RUNEND(c, "SC_TRU: Area must be possitive      ");
  if (s.IPROP(1) < 0 || s.IPROP(1) > 3) RUNEND(c, "SC_TRU: STYPE must be 0 1 2 or 3    ");
  // Type 6 works with strain type 2 whatever was given. The override follows the range check, so
  // an STYPE of 7 still ends the run for such a material, and it precedes the listing, which then
  // names the pair really used.
  if (m->MATYPE == 6) s.IPROP(1) = 2;
  static const char* const pairs[4] = {"2nd Piola-Kirchhoff stress - Green Lagrange strain",
                                       "Cauchy stress - Logarithmic strain",
                                       "Kirchhoff stress - Logarithmic strain",
                                       "1st Piola-Kirchhoff stress - Engineering strain"};
  put_line(c, c.listing, "         The stress-strain pair considered will be:");
  put_line(c, c.listing, std::string(12, ' ') + pairs[s.IPROP(1)]);
  put_line(c, c.listing, "");
}

// RPROP is first filled with plain areas, inertias and plastic moduli, from the rectangle or from
// the input, and only the last block turns them into stiffnesses and limit forces. Code added here
// must keep these two stages apart.
void SC_BEAM(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_BEAM;
  LISTEN(c, "BEAM  ");
  MAT_RECORD* m = associated_material(c, db, s, "BEAM  : NOT FOUND ASSOCIATED MATER ");
  if (m->MATYPE != 1) RUNEND(c, "BEAM  : Invalid material association");
  const double E = m->PROPE(1);
  if (!(E > 0.0)) RUNEND(c, "BEAM  : material needs a positive YOUNG");
  s.NIPROP = 1;
  s.NRPROP = 17;
  s.IPROP.alloc(1);
  s.RPROP.alloc(17);
  List1<double>& r = s.RPROP;
  double G = m->PROPE(3);
  if (EXISTS(c, "SHEARM")) G = GETREA(c, "SHEARM", 0.0, "!Shear Modulus.....................");
  const double b = GETREA(c, "B", 0.0, " Width of a rect. cross section ...");
  const double h = GETREA(c, "H", 0.0, " Height of a rect. cross section ..");
  r(15) = m->PROPE(5);
  // An elastic material gets yield stress r(17) = 0, which the closing products carry into the
  // limits r(7) to r(12), making them all 0.
  if (m->MTYPE(3) <= YIELD_ELASTI) {
    r(17) = r(13) = r(14) = 0.0;
  } else {
    if (m->MTYPE(4) != 1 && m->MTYPE(4) != 2) RUNEND(c, "Only linear isot. Hard is allowed for beams");
    r(17) = m->PROPP(1);
    r(13) = m->PROPP(2);
    r(14) = GETREA(c, "TOLER", 0.0, " Tolerance for return mapping algor");
  }
  // Both sides must be positive for the rectangle formulas; with one missing, the section values
  // are read one by one. Example with b = 2, h = 3: area 6, r(4) = 6 * 13 / 12 = 6.5, r(5) = 4.5,
  // r(6) = 2.
  if (b > 0.0 && h > 0.0) {
    const double a = b * h;
    r(1) = a;
    r(2) = r(3) = 5.0 * a / 6.0;
    r(4) = a * (b * b + h * h) / 12.0;
    r(5) = b * h * h * h / 12.0;
    r(6) = b * b * b * h / 12.0;
    r(7) = r(8) = r(9) = a;
    // Fully plastic torsion modulus, (3 * long - short) * short^2 / 6. For b = 2, h = 3 the second
    // form applies: (9 - 2) * 4 / 6 = 4.67.
    r(10) = h < b ? (3.0 * b - h) * h * h / 6.0 : (3.0 * h - b) * b * b / 6.0;
    r(11) = b * h * h / 3.6;
    r(12) = b * b * h / 3.6;
  } else {
    r(1) = GETREA(c, "AREA", 0.0, "!Axial area .......................");
    r(2) = GETREA(c, "SHEAR2", 0.0, "!Shear area in local 2 direcction .");
    r(3) = GETREA(c, "SHEAR3", 0.0, "!Shear area in local 3 direcction .");
    r(4) = GETREA(c, "TORINE", 0.0, "!Torsional inertia ................");
    r(5) = GETREA(c, "INERT2", 0.0, "!Moment of inertia about local 2 ax");
    r(6) = GETREA(c, "INERT3", 0.0, "!Moment of inertia about local 3 ax");
    // The limits are asked for only with a positive yield stress; otherwise they keep the zeros
    // from alloc.
    if (r(17) > 0.0) {
      r(7) = GETREA(c, "LAXF", 0.0, "!Limit axial force ................");
      r(8) = GETREA(c, "LSHF2", 0.0, "!Limit shear force in local 2 ax...");
      r(9) = GETREA(c, "LSHF3", 0.0, "!Limit shear force in local 3 ax...");
      r(10) = GETREA(c, "LTM", 0.0, "!Limit torsional moment ...........");
      r(11) = GETREA(c, "LBM2", 0.0, "!Limit bending moment in local 2 ax");
      r(12) = GETREA(c, "LBM3", 0.0, "!Limit bending moment in local 3 ax");
    }
  }
  r(16) = E;
  if (r(14) == 0.0) r(14) = 1e-06;
  // These products work in place and must run once, after all the values are set. Shear and
  // torsion limits use the von Mises shear yield stress, sy / sqrt(3): 300 gives 173.2. Values
  // read with LAXF to LBM3 are multiplied in the same way as those of the rectangle.
  const double sy = r(17);
  r(1) *= E;
  r(2) *= G;
  r(3) *= G;
  r(4) *= G;
  r(5) *= E;
  r(6) *= E;
  r(7) *= sy;
  r(8) *= sy / kSqrt3;
  r(9) *= sy / kSqrt3;
  r(10) *= sy / kSqrt3;
  r(11) *= sy;
  r(12) *= sy;
}

}  // namespace tarsk
