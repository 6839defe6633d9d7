// SHELL4 section of the shells with rotations: stiffness from an isotropic (type 1) or
// orthotropic (type 5) material or given coefficients, and the constants of the resultant
// plasticity of a type-1 material with a yield function. SECFORM tells the RPROP layout:
// 0 isotropic layered, 1 isotropic one layer LARGE, 2 isotropic one layer, 3 orthotropic,
// 4 general coefficients, 5 general coefficients with coupling terms.
#include <algorithm>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/plastic.hpp"
#include "materials/section_readers.hpp"

namespace tarsk {

namespace {

struct Coefficient {
  const char* key;
  const char* prompt;
};

// The coefficient keywords in the order of the form 4 and 5 layout (RPROP 5 to 40).
const Coefficient kCoefficients[36] = {
    {"C1111", "!Membrane Coeff dir 1 ............."}, {"C1122", "!Membrane Coeff dir 1-2............"},
    {"C1112", " Membrane Coupling  11-12.........."}, {"C2222", "!Membrane Coeff dir 2 ............."},
    {"C2212", " Membrane Coupling  22-12.........."}, {"C1212", "!Membrane Shear Coeff 1-2.........."},
    {"D1111", "!Bending  Coeff dir 1 ............."}, {"D1122", "!Bending  Coeff dir 1-2............"},
    {"D1112", " Bending Coupling  11-12 .........."}, {"D2222", "!Bending  Coeff dir 2 ............."},
    {"D2212", " Bending Coupling  22-12 .........."}, {"D1212", "!Bending  Shear Coeff 1-2.........."},
    {"G1313", "!Transver Shear Coeff 1-3.........."}, {"G1323", " Transver Shear Coupling 13-23 ...."},
    {"G2323", "!Transver Shear Coeff 2-3.........."}, {"B1111", " Coupling term N11-K11............."},
    {"B1122", " Coupling term N11-K22............."}, {"B1112", " Coupling term N11-K12............."},
    {"B2211", " Coupling term N22-K11............."}, {"B2222", " Coupling term N22-K22............."},
    {"B2212", " Coupling term N22-K12............."}, {"B1211", " Coupling term N12-K11............."},
    {"B1222", " Coupling term N12-K22............."}, {"B1212", " Coupling term N12-K12............."},
    {"B1113", " Coupling term N11-E13............."}, {"B1123", " Coupling term N11-E23............."},
    {"B2213", " Coupling term N22-E13............."}, {"B2223", " Coupling term N22-E23............."},
    {"B1213", " Coupling term N12-E13............."}, {"B1223", " Coupling term N12-E23............."},
    {"A1113", " Coupling term M11-E13............."}, {"A1123", " Coupling term M11-E23............."},
    {"A2213", " Coupling term M22-E13............."}, {"A2223", " Coupling term M22-E23............."},
    {"A1213", " Coupling term M12-E13............."}, {"A1223", " Coupling term M12-E23............."}};

// Indexes into kCoefficients of the isotropic (type 1) and orthotropic (form 3) layouts.
const int kIsotropic[7] = {0, 1, 5, 6, 7, 11, 12};
const int kOrthotropic[10] = {0, 1, 3, 5, 6, 7, 9, 11, 12, 14};

double read_coefficient(C_INPUT& c, int k) {
  return GETREA(c, kCoefficients[k].key, 0.0, kCoefficients[k].prompt);
}

// A word of the command that begins with the seven characters of `key`; the word is marked
// read, so the reader's check for misspelled words passes over it.
bool exists7(C_INPUT& c, const std::string& key) {
  const int nitem = std::clamp(c.NITEM, 0, C_INPUT::MAX_SLOTS);
  for (int s = 1; s <= nitem; ++s)
    if (c.WORDS[static_cast<std::size_t>(s)].compare(0, key.size(), key) == 0) {
      c.TAKEN[static_cast<std::size_t>(s)] = true;
      return true;
    }
  return false;
}

}  // namespace

void SC_SHEL4(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_SHELL4;
  LISTEN(c, "SHELL4");
  s.MATNO = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
  MAT_RECORD* m = nullptr;
  if (!MAT_SEARCH(db, s.MATNO, m)) RUNEND(c, "SHELL4: NOT FOUND ASSOCIATED MATER ");
  s.MAT = m;
  const bool readma = EXISTS(c, "READMA");
  // A rigid material has no stiffness to give: only coefficients written in the data will do.
  if ((m->MATYPE != 1 && m->MATYPE != 5) || (is_rigid(*m) && !readma))
    RUNEND(c, "SHELL4: Invalid material association");
  const int nlayr = GETINT(c, "NLAYR", 1, " NUMBER OF LAYERS .................");
  if (nlayr < 1) RUNEND(c, "SHELL4: VERIFY NUMBER OF LAYERS ");
  // The layered integration has rules for at most five layers.
  if (nlayr > 5) RUNEND(c, "SHELL4: at most 5 layers (NLAYR)");
  const double h = GETREA(c, "THICK", 1.0, "!Thickness ........................");
  if (!(h > 0.0)) RUNEND(c, "SHELL4: VERIFY THICKNESS ");

  const bool isotropic = m->MATYPE == 1;
  const bool plastic = isotropic && has_yield_function(*m);
  s.NIPROP = 2;
  s.NPOST = s.NPVAL = 0;
  s.post.clear();
  if (isotropic) {
    s.NRPROP = plastic ? 36 : 11;
    s.SECFORM = nlayr == 1 ? (EXISTS(c, "LARGE") ? 1 : 2) : 0;
  } else if (readma && EXISTS(c, "GENERA")) {
    s.NRPROP = 19;
    s.SECFORM = 4;
  } else if (readma && EXISTS(c, "COUPLI")) {
    s.NRPROP = 40;
    s.SECFORM = 5;
  } else {
    s.NRPROP = 14;
    s.SECFORM = 3;
  }
  s.IPROP.alloc(s.NIPROP);
  s.RPROP.alloc(s.NRPROP);
  List1<double>& rp = s.RPROP;
  if (nlayr > 1 && (readma || !isotropic)) RUNEND(c, "SHEL4: nlayr > 1 only valid for isotropic materials");

  if (readma) {
    LISTEN(c, "SHEL4 ");
    if (isotropic) {
      for (int k = 0; k < 7; ++k) rp(5 + k) = read_coefficient(c, kIsotropic[k]);
    } else if (s.SECFORM == 3) {
      for (int k = 0; k < 10; ++k) rp(5 + k) = read_coefficient(c, kOrthotropic[k]);
    } else {
      for (int k = 0; k < 15; ++k) rp(5 + k) = read_coefficient(c, k);
      if (s.SECFORM == 5) {
        put_line(c, c.listing, "  Coupling terms ");
        for (int k = 15; k < 36; ++k) rp(5 + k) = read_coefficient(c, k);
      }
    }
  } else if (isotropic) {
    const List1<double>& pe = m->PROPE;  // plane-stress D11, D12, D22, D33 at 7 to 10
    if (nlayr == 1) {
      rp(5) = h * pe(7);
      rp(6) = h * pe(8);
      rp(7) = h * pe(10);
      for (int i = 0; i < 3; ++i) rp(8 + i) = (h * h / 12.0) * rp(5 + i);
      rp(11) = (5.0 / 6.0) * rp(7);
    } else {
      for (int i = 0; i < 4; ++i) rp(5 + i) = pe(7 + i);
      rp(9) = (5.0 / 6.0) * pe(10);
      rp(10) = h;
      rp(11) = h * h / 12.0;
    }
  } else {
    // The plane-stress terms the orthotropic reader prepares for the shells (16 to 19) and
    // the transverse shear moduli G13, G23 as read (14, 15): the condensed matrix at 20 to 28
    // loses its first term to a plastic material's G', and the 3-D matrix at 45 to 80 is not
    // built from D-tensor components.
    const List1<double>& pe = m->PROPE;
    for (int i = 0; i < 4; ++i) rp(5 + i) = h * pe(16 + i);
    for (int i = 0; i < 4; ++i) rp(9 + i) = (h * h / 12.0) * rp(5 + i);
    rp(13) = h * pe(14);
    rp(14) = h * pe(15);
  }

  s.IPROP(1) = nlayr;
  s.IPROP(2) = 1;
  rp(1) = h;
  rp(2) = GETREA(c, "MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  rp(3) = GETREA(c, "MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  rp(4) = 0.0;

  if (!plastic) return;
  if (m->MTYPE(4) > 4) RUNEND(c, "SHELL4: Invalid isotropic hardening");
  const List1<double>& pp = m->PROPP;
  if (nlayr == 1) {
    const double E = m->PROPE(1), nu = m->PROPE(2);
    for (int i = 0; i < 4; ++i) rp(20 + i) = pp(1 + i);
    const double k = pp(6) * h * 2.0 / 3.0;
    rp(24) = k;
    rp(25) = h * h / 12.0;
    rp(26) = 1.0 / (h * h);
    rp(27) = (4.0 / (h * h)) * (4.0 / (h * h));
    rp(28) = 1.1547005383792517 / (h * h * h);
    rp(29) = E * h / (1.0 - nu);
    rp(30) = E * h / (1.0 + nu);
    rp(31) = rp(30) * 0.5;
    rp(32) = rp(31) * 0.8333333333333334;
    rp(33) = (rp(29) + k) / 3.0;
    rp(34) = rp(30) + k;
    rp(35) = (rp(31) + k) * 2.0;
    rp(36) = (rp(32) + k) * 2.0 / (h * h);
  } else {
    // The layers' return takes a quadratic yield function: the coefficients of Hill 79, Hill 90
    // or BBC03 in the places of Hill 48's would make a plastic material silently elastic or
    // yield by a form of no meaning.
    if (m->MTYPE(3) != YIELD_MISES && m->MTYPE(3) != YIELD_HILL48)
      RUNEND(c, "SHELL4: layers take the MISES or HILL48 yield function only");
    // A power law (C2 non-zero, C3 zero) with C1 <= 0 starts from no yield stress and an
    // infinite slope: no layer return could converge.
    if (pp(3) != 0.0 && pp(4) == 0.0 && !(pp(2) > 0.0))
      RUNEND(c, "SHELL4: power-law hardening of a layered section needs C1 > 0");
    for (int i = 0; i < 4; ++i) rp(11 + i) = pp(1 + i);
    rp(15) = pp(6);
    // Potential G'+H', -H', F'+H', 2L', 2M', 2N'; the yield function likewise, or the same
    // matrix for associated flow.
    rp(22) = pp(23) + pp(24);
    rp(23) = -pp(24);
    rp(24) = pp(24) + pp(22);
    rp(25) = 2.0 * pp(25);
    rp(26) = 2.0 * pp(26);
    rp(27) = 2.0 * pp(27);
    if (exists7(c, "ASSOCIA")) {
      for (int i = 0; i < 6; ++i) rp(16 + i) = rp(22 + i);
    } else {
      rp(16) = pp(17) + pp(18);
      rp(17) = -pp(18);
      rp(18) = pp(18) + pp(16);
      rp(19) = 2.0 * pp(19);
      rp(20) = 2.0 * pp(20);
      rp(21) = 2.0 * pp(21);
    }
  }
}

}  // namespace tarsk
