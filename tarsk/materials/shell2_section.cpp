// SHELL2 section: a homogeneous shell of one material for the rotation-free shells, with its
// elastic membrane and bending stiffness, transverse-shear factors at the layer points and
// the post-process variables of the user model (POSTPR block) or of the damage models.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/composite.hpp"
#include "materials/rubber_1d.hpp"
#include "materials/section_readers.hpp"
#include "numerics/shape_functions.hpp"

namespace tarsk {

namespace {

bool shell2_type(int t) {
  return t == 1 || t == 5 || t == 6 || t == 7 || t == 9 || t == 30 || t == 91 || t == 92;
}

bool first_word_is(const C_INPUT& c, const char* w6) { return first_word_matches(c, w6, 6); }

std::string padded15(const std::string& s) {
  std::string t = s.substr(0, 15);
  t.resize(15, ' ');
  return t;
}

// The POSTPR block of a user-model section: SCALAR, VECTOR and TENSOR commands up to ENDPOS.
// Without POSTPR the command is kept for the next reader and the section has no variables.
void read_postpr_block(C_INPUT& c, SECT_RECORD& s) {
  LISTEN(c, "SHELL2");
  if (!first_word_is(c, "POSTPR")) {
    c.KEEP_COMMAND = true;
    return;
  }
  const int nvar = GETINT(c, "NVAR", 0, " NUMBER OF VARIABLES (scalars).....");
  std::vector<POST_VAR> vars;
  std::int64_t values = 0;
  for (;;) {
    LISTEN(c, "SHELL2");
    if (first_word_is(c, "ENDPOS")) break;
    // NAME holds minus the number of the command's last label: the names are labels 1..n.
    const int slot = find_key(c, "NAME");
    const double v = slot > 0 ? -c.PARAM[static_cast<std::size_t>(slot)] : 0.0;
    const int n = v >= 1.0 && v <= c.NLABEL ? static_cast<int>(v) : 0;
    if (n == 0) RUNEND(c, "SHELL2: Variable names missing");
    POST_VAR p;
    int dim = 0;
    if (first_word_is(c, "SCALAR")) {
      p.KIND = 0;
    } else if (first_word_is(c, "VECTOR")) {
      p.KIND = 1;
      dim = GETINT(c, "DIM", 2, "!Vector dimension .................");
    } else if (first_word_is(c, "TENSOR")) {
      p.KIND = 2;
      dim = GETINT(c, "DIM", 2, "!Tensor dimension .................");
    } else {
      RUNEND(c, "Error reading post-process variables");
    }
    if (p.KIND > 0 && dim < 1) RUNEND(c, "SHELL2: VERIFY VARIABLE DIMENSION");
    p.DIM = dim;
    const int nnames = p.KIND == 0 ? 1 : n;
    for (int k = 1; k <= nnames; ++k)
      p.NAMES[static_cast<std::size_t>(k - 1)] = rtrim_blanks(c.LABELS[static_cast<std::size_t>(k)].substr(0, 15));
    put_line(c, c.listing, "         Variable Name ........................ NAME   = " + p.NAMES[0]);
    for (int k = 2; k <= nnames; ++k)
      put_line(c, c.listing, std::string(57, ' ') + padded15(p.NAMES[static_cast<std::size_t>(k - 1)]));
    const std::int64_t d = dim;
    values += p.KIND == 0 ? 1 : p.KIND == 1 ? d : d * (d + 1) / 2;
    if (values > INT32_MAX) RUNEND(c, "SHELL2: VERIFY VARIABLE DIMENSION");
    vars.push_back(p);
  }
  s.NPOST = static_cast<int>(vars.size());
  if (nvar != 0 && nvar != values) RUNEND(c, "SHELL2 , No of vars to post-process is incorrect");
  s.NPVAL = static_cast<int>(values);
  s.post = std::move(vars);
}

}  // namespace

void SC_SHEL2(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_SHELL2;
  LISTEN(c, "SHELL2");
  s.MATNO = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
  MAT_RECORD* m = nullptr;
  if (!MAT_SEARCH(db, s.MATNO, m)) RUNEND(c, "SHELL2: NOT FOUND ASSOCIATED MATERIAL ");
  s.MAT = m;
  if (!shell2_type(m->MATYPE)) RUNEND(c, "SHELL2: Invalid material association");
  const int nlayr = GETINT(c, "NLAYR", 3, " NUMBER OF LAYERS .................");
  const double h = GETREA(c, "THICK", 1.0, "!Thickness ........................");
  if (!(h > 0.0)) RUNEND(c, "SHELL2: VERIFY THICKNESS ");
  const double minthi = GETREA(c, "MINTHI", 0.0, " Mimimum Thickness Ratio...........");
  const double maxthi = GETREA(c, "MAXTHI", 1000.0, " Maximum Thickness Ratio...........");
  const double minstr = GETREA(c, "MINSTR", 0.0, " Minimum Strain for TTT integration.");
  if (nlayr < 1) RUNEND(c, "SHELL2: VERIFY NUMBER OF LAYERS ");
  // The layer points come from the Gauss rules of one to seven points: a larger count is
  // refused with the section's record, before anything is sized by it.
  if (nlayr > 7) RUNEND(c, "SHELL2: at most 7 layers (NLAYR)");
  double zeta[7], weight[7];
  GAUSSQ(nlayr, zeta, weight, *c.console);

  s.NIPROP = 4;
  s.NRPROP = nlayr + 12;
  s.SECFORM = 0;
  s.NPOST = s.NPVAL = 0;
  s.post.clear();
  s.IPROP.alloc(s.NIPROP);
  s.RPROP.alloc(s.NRPROP);
  List1<int>& ip = s.IPROP;
  List1<double>& rp = s.RPROP;
  ip(1) = nlayr;
  rp(1) = h;
  rp(2) = minthi;
  rp(3) = maxthi;
  rp(4) = minstr;
  ip(3) = 0;
  ip(4) = EXISTS(c, "TSHEAR") ? 1 : 0;
  if (is_rigid(*m)) return;
  refuse_power_law_from_zero(c, *m, "SHELL2");

  const int type = m->MATYPE;
  // The plane-stress rubber update has no hyperfoam: refused here rather than at the first step.
  if (type == 6 && rubber_model_is_hyperfoam(m->MTYPE(8))) RUNEND(c, "SHELL2: Hyperfoam is not valid for SHELL2");
  if (type == 30) {
    read_postpr_block(c, s);
  } else if (type == 9 || type == 91 || type == 92) {
    ip(2) = GET_NVAR(*m, 1);
    rp(4) = 0.0005;
    double d[4];
    // A type-91 composite keeps no plane-stress terms of its own: those of its components.
    if (type == 91) composite_plane_stiffness(c, db, *m, d);
    else elastic_matrix(c, *m, 1, d);
    for (int i = 1; i <= 4; ++i) {
      rp(4 + i) = h * d[i - 1];
      rp(8 + i) = (h * h / 12.0) * rp(4 + i);
    }
  } else {
    ip(2) = has_yield_function(*m) ? 4 : 0;
    if (m->MTYPE(5) > 1) {
      for (std::ostream* unit : {c.listing, c.log}) {
        put_line(c, unit, " **************** WARNING **************************");
        put_line(c, unit, "");
        put_line(c, unit, " kinematic hardening ignored for section type SHELL2");
      }
    }
    double d[4];
    elastic_matrix(c, *m, 1, d);
    for (int i = 1; i <= 4; ++i) rp(4 + i) = h * d[i - 1];
    if (rp(4) == 0.0) rp(4) = 0.0005;
    for (int i = 1; i <= 4; ++i) rp(8 + i) = (h * h / 12.0) * rp(4 + i);
  }
  for (int k = 1; k <= nlayr; ++k) {
    const double z = 0.5 * zeta[k - 1];
    rp(12 + k) = (1.5 / h) * (4.0 * z * z - 1.0);
  }
  if (type == 7 || type == 92) damage_post_vars(s, 6);
}

}  // namespace tarsk
