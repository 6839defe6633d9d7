// Input of the mixtures (type 9) and of the fibre/matrix composites (types 91 and 92): the
// components are earlier materials of the block, whose elastic constants are mixed by volume
// fraction and whose tables the stress updates read.
#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/composite.hpp"
#include "materials/damage.hpp"
#include "materials/elastic.hpp"
#include "materials/fibre_buckling.hpp"
#include "materials/plastic.hpp"
#include "materials/section_readers.hpp"

namespace tarsk {

namespace {

// A component with its plane-stress terms and equivalent isotropic constants.
struct Component {
  // Points into the material list and is not owned here.
  const MAT_RECORD* mat = nullptr;
  // 1-based place in the material list, which MINP_91 stores in the composite so that the
  // component can be found again.
  int position = 0;
  // Fraction as read; it is divided by the sum of fractions only when the composite is filled.
  double fract = 0.0;
  double c[4] = {};  // C11, C12, C22, C33
  double e = 0.0, nu = 0.0;
};

// Fills the terms from one of three sources: the values stored with a type-1 material, a D tensor
// given directly, or orthotropic constants.
void plane_terms(Component& k) {
  const MAT_RECORD& m = *k.mat;
  const List1<double>& p = m.PROPE;
  if (m.MATYPE == 1) {
    for (int i = 0; i < 4; ++i) k.c[i] = p(7 + i);
    k.e = p(1);
    k.nu = p(2);
  } else if (p(1) == 0.0) {  // D-tensor input
    for (int i = 0; i < 4; ++i) k.c[i] = p(16 + i);
    // Equivalent constants are recovered from the tensor. With C11 = C22 = 100 and C12 = 30, the
    // ratio is 0.3 and the modulus (1 - 0.09) * 100 = 91.
    k.nu = k.c[1] / k.c[0];
    k.e = (1.0 - k.nu * k.nu) * (k.c[0] + k.c[2]) / 2.0;
  } else {
    const double e1 = p(7), e2 = p(8), nu12 = p(10);
    double g12 = p(13);
    // The second ratio follows from symmetry, since nup * e2 must equal nu12 * e1. With e1 = 200,
    // e2 = 100 and nu12 = 0.15, nup is 0.3 and C12 = 30 / (1 - 0.045), about 31.4.
    const double nup = nu12 * e1 / e2;
    // A shear modulus that was not given is estimated from the others; for equal moduli and ratios
    // the formula reduces to E / (2 (1 + nu)).
    if (g12 == 0.0) g12 = 1.0 / ((1.0 + nup) / e1 + (1.0 + nu12) / e2);
    const double f = 1.0 / (1.0 - nu12 * nup);
    k.c[0] = f * e1;
    k.c[1] = f * nu12 * e1;
    k.c[2] = f * e2;
    k.c[3] = g12;
    k.nu = (nup + nu12) / 2.0;
    k.e = (e1 + e2) / 2.0;
  }
}

// The component of the material number on the current command; unknown numbers, other types
// and rigid materials stop with the reader's messages.
Component find_component(C_INPUT& c, const MAT_DBA& db, int matno, const char* not_found, const char* bad_type,
                         const char* rigid) {
  Component k;
  MAT_RECORD* m = nullptr;
  // The search has to succeed before the record is looked at, since m is null until then.
  if (!MAT_SEARCH(db, matno, m, &k.position)) RUNEND(c, not_found);
  if (m->MATYPE != 1 && m->MATYPE != 5 && m->MATYPE != 7) RUNEND(c, bad_type);
  // A rigid material keeps no elastic constants to mix.
  if (is_rigid(*m)) RUNEND(c, rigid);
  k.mat = m;
  plane_terms(k);
  return k;
}

// Fraction sum, and the mixed modulus, Poisson's ratio and density into PROPE(1), (2), (5).
double mix(C_INPUT& c, const std::vector<Component>& comps, List1<double>& prope) {
  double f = 0.0, e = 0.0, nu = 0.0, rho = 0.0;
  for (const Component& k : comps) f += k.fract;
  // Written as a negated comparison so that a sum that is not a number stops as well; the
  // divisions below rely on a positive sum.
  if (!(f > 0.0)) RUNEND(c, "INMA09: Negative or null VOL fract.");
  for (const Component& k : comps) {
    e += k.fract * k.e;
    nu += k.fract * k.nu;
    rho += k.fract * k.mat->PROPE(5);
  }
  // Fractions need not add up to 1. Fractions 1 and 3 with moduli 100 and 200 give 700 / 4 = 175.
  // The sum is returned so that callers can scale their own fractions alike.
  prope(1) = e / f;
  prope(2) = nu / f;
  prope(5) = rho / f;
  return f;
}

// Plastic table of a type-9 component: hardening, ratios and the mapping coefficients.
void plastic_table(const Component& k, double* h) {
  const MAT_RECORD& m = *k.mat;
  for (int i = 0; i < 13; ++i) h[i] = 0.0;
  // A component with a shorter plastic table keeps zero hardening data and gets unit ratios below.
  if (m.PROPP.size() >= 10) {
    for (int i = 0; i < 4; ++i) h[i] = m.PROPP(i + 1);
    h[4] = m.MTYPE(4);
    h[5] = 1.0;
    h[6] = m.PROPP(8);
    h[7] = m.PROPP(10);
  }
  // Ratios that are zero or negative become 1, which also protects the divisions by h[5] and h[6].
  for (int i = 5; i < 8; ++i)
    if (h[i] <= 0.0) h[i] = 1.0;
  const double c11 = k.c[0], c12 = k.c[1], c22 = k.c[2], c33 = k.c[3];
  const double c5 = (c11 - c12) / 2.0, d = c11 * c11 - c12 * c12;
  // a and b are the terms of the inverse of the matrix with C11 on the diagonal and C12 beside it.
  // For C11 = C22 = 100, C12 = 30, C33 = 35 and unit ratios, h[8], h[11] and h[12] come out as 1
  // and h[9] and h[10] as 0.
  const double a = c11 / d, b = -c12 / d, r6 = 1.0 / h[5], r7 = 1.0 / h[6];
  h[8] = b * c12 * r7 + a * c11 * r6;
  h[9] = b * c22 * r7 + a * c12 * r6;
  h[10] = a * c12 * r7 + b * c11 * r6;
  h[11] = b * c12 * r6 + a * c22 * r7;
  h[12] = c33 * r6 / c5;
}

}  // namespace

void MINP_09(C_INPUT& c, const MAT_DBA& db, MAT_RECORD& m) {
  LISTEN(c, "MINP09");
  const int n = GETINT(c, "NUCOM", 1, "!NUmber of COMponents..............");
  std::vector<Component> comps;
  int yield = 1;
  for (int k = 1; k <= n; ++k) {
    LISTEN(c, "MINP09");
    const int matno = GETINT(c, "MATER", 1, "!Associated base material..........");
    Component comp = find_component(c, db, matno, "MINP09: NOT FOUND ASSOCIATED MATER ",
                                    "MINP09: Base mater. must be 1, 5 or 7", "MINP09: a RIGID material cannot be a component");
    comp.fract = GETREA(c, "FRACT", 0.0, "!Volumetric fraction of the comp...");
    // The mixture takes the highest MTYPE(3) among its components, and at least 1.
    yield = std::max(yield, comp.mat->MTYPE(3));
    comps.push_back(comp);
  }
  const int nc = static_cast<int>(comps.size());
  m.MTYPE(1) = 2;
  m.MTYPE(2) = 3;
  m.MTYPE(3) = yield;
  m.MTYPE(4) = 1;
  m.MTYPE(5) = 1;
  m.MTYPE(8) = nc;
  // Table sizes follow the number of components. For two, PROPE has 24 entries: numbers in 7-8,
  // types in 9-10, fractions in 11-12 and five stiffness terms each in 15-19 and 20-24.
  m.MTYPE(9) = 9 * nc + 6;
  m.MTYPE(10) = 13 * nc;
  m.MTYPE(11) = 4;
  m.PROPE.alloc(m.MTYPE(9));
  const double f = mix(c, comps, m.PROPE);
  m.PROPP.alloc(m.MTYPE(10));
  m.PROPT.alloc(4);
  List1<double>& p = m.PROPE;
  for (int k = 1; k <= nc; ++k) {
    const Component& comp = comps[static_cast<std::size_t>(k - 1)];
    const double fk = comp.fract / f;
    p(6 + k) = comp.mat->MATNO;
    p(6 + nc + k) = comp.mat->MATYPE;
    p(6 + 2 * nc + k) = fk;
    double* ck = p.data() + 6 + 4 * nc + 5 * (k - 1);
    for (int i = 0; i < 4; ++i) {
      ck[i] = comp.c[i];
      // The mixture's own plane terms build up over the components, so PROPT has to start from
      // zero.
      m.PROPT(i + 1) += fk * comp.c[i];
    }
    // Fifth term, equal to C33 for an isotropic component: (100 - 30) / 2 = 35. plastic_table
    // divides by the same quantity.
    ck[4] = (comp.c[0] - comp.c[1]) / 2.0;
    plastic_table(comp, m.PROPP.data() + 13 * (k - 1));
  }
}

void MINP_91(C_INPUT& c, const MAT_DBA& db, MAT_RECORD& m) {
  LISTEN(c, "MINP91");
  static constexpr const char* kNotFound = "MINP91: NOT FOUND ASSOCIATED MATERIAL ";
  static constexpr const char* kBadType = "MINP91: Invalid component material association";
  Component matrix, fibre;
  // Both components can stand on one command under their own names; otherwise two further commands
  // follow, matrix first and fibre second.
  if (EXISTS(c, "MMATER")) {
    const int mm = GETINT(c, "MMATER", 1, "!Matrix Material number............");
    const double mf = GETREA(c, "MFRACT", 0.0, "!Volumetric fraction for the matrix");
    const int fm = GETINT(c, "FMATER", 1, "!Fibre Material number.............");
    const double ff = GETREA(c, "FFRACT", 0.0, "!Volumetric fraction for the fibre.");
    matrix = find_component(c, db, mm, kNotFound, kBadType, kBadType);
    fibre = find_component(c, db, fm, kNotFound, kBadType, kBadType);
    matrix.fract = mf;
    fibre.fract = ff;
  } else {
    const int n = GETINT(c, "NUCOM", 2, "!NUmber of COMponents..............");
    if (n != 2) RUNEND(c, "MINP91: NUCOM must be equal to 2...");
    for (Component* k : {&matrix, &fibre}) {
      LISTEN(c, "MINP09");
      const int matno = GETINT(c, "MATER", 1, "!Associated base material..........");
      *k = find_component(c, db, matno, kNotFound, kBadType, kBadType);
      k->fract = GETREA(c, "FRACT", 0.0, "!Volumetric fraction of the comp...");
    }
  }
  // Looked for on the command read last, which in the NUCOM form is that of the fibre.
  const bool buckling = EXISTS(c, "RFIBR");
  double fib[kFibSize] = {};
  if (buckling) {
    fib[0] = GETREA(c, "RFIBR", 0.0, "! FIBER BUCKLING: Fibre Radius.....");
    fib[1] = GETREA(c, "AMPLI", 0.0, "!         Misalign. Amplitude......");
    fib[2] = GETREA(c, "WAVEL", 0.0, "!         Misalign. Wave Length....");
  }
  m.PROPE.alloc(7);
  const std::vector<Component> comps = {matrix, fibre};
  const double f = mix(c, comps, m.PROPE);
  const double fm = matrix.fract / f, ff = fibre.fract / f;
  m.PROPE(6) = fm;
  m.PROPE(7) = ff;
  // Moduli of the foundation and of the fibre (the modulus of D-tensor input when E is not given).
  const double em = matrix.mat->PROPE(1) != 0.0 ? matrix.mat->PROPE(1) : damage_young(*matrix.mat);
  const double ef = fibre.mat->PROPE(1) != 0.0 ? fibre.mat->PROPE(1) : damage_young(*fibre.mat);

  // The larger of the two counts is reserved, so one state layout fits both values of the flag.
  auto nvar = [](const MAT_RECORD& k) { return std::max(GET_NVAR(k, 1), GET_NVAR(k, 0)); };
  const int nm = nvar(*matrix.mat), nf = nvar(*fibre.mat), nb = buckling ? 10 : 1;
  m.MTYPE(1) = 0;
  m.MTYPE(2) = 3;
  // The 24 places hold strains and stresses of matrix and fibre at six components each. With nm =
  // 2, nf = 3 and buckling, a point needs 2 + 3 + 10 + 24 = 39 values.
  m.MTYPE(3) = nm + nf + nb + 24;
  // These are list positions, not material numbers, and they stay valid only while the order of
  // the material list does not change.
  m.MTYPE(4) = matrix.position;
  m.MTYPE(5) = fibre.position;
  m.MTYPE(6) = nm;
  m.MTYPE(7) = nf;
  m.MTYPE(8) = 2;
  m.MTYPE(9) = 7;
  m.MTYPE(10) = nb;
  m.MTYPE(11) = m.MATYPE == 92 ? 40 : 1;

  m.PROPP.alloc(nb);
  if (buckling) {
    fib[3] = em;
    fib[4] = matrix.mat->PROPE(3);
    fib[5] = ef;
    // Messages are collected first, so the constants can be computed without a console, and are
    // shown before a possible stop.
    std::ostringstream console;
    const bool done = FIBUCK_CTES(fib, console);
    if (c.console != nullptr) *c.console << console.str();
    if (!done)
      RUNEND(c, "MINP91: fibre buckling constants of material " + std::to_string(m.MATNO) + " cannot be computed");
    for (int i = 0; i < nb; ++i) m.PROPP(i + 1) = fib[i];
  }

  m.PROPT.alloc(m.MTYPE(11));
  if (m.MATYPE == 92) {
    List1<double>& t = m.PROPT;
    // The fibre adds stiffness along axis 1 only; the other terms are the matrix's, without its
    // fraction. With fractions 0.4 and 0.6, a matrix C11 of 5 and a fibre modulus of 200, the term
    // is 2 + 120 = 122.
    t(1) = fm * matrix.c[0] + ff * ef;
    for (int i = 1; i < 4; ++i) t(1 + i) = matrix.c[i];
    double d[36];
    elastic_matrix(c, *matrix.mat, 0, d);
    d[0] = ff * ef + fm * d[0];
    // The 6 x 6 matrix for solids follows the four plane terms, filling the 40 entries.
    for (int i = 0; i < 36; ++i) t(5 + i) = d[i];
  }
}

void composite_plane_stiffness(C_INPUT& c, const MAT_DBA& db, const MAT_RECORD& m, double* d) {
  const int n = static_cast<int>(db.MAT_INDEX.size());
  // The stored positions are checked against the list before they are used as indices.
  if (m.MTYPE(4) < 1 || m.MTYPE(4) > n || m.MTYPE(5) < 1 || m.MTYPE(5) > n)
    RUNEND(c, "MINP91: components of material " + std::to_string(m.MATNO) + " are not in the material list");
  const MAT_RECORD& matrix = *db.MAT_INDEX[static_cast<std::size_t>(m.MTYPE(4) - 1)];
  const MAT_RECORD& fibre = *db.MAT_INDEX[static_cast<std::size_t>(m.MTYPE(5) - 1)];
  double dm[4], df[4];
  elastic_matrix(c, matrix, 1, dm);
  elastic_matrix(c, fibre, 1, df);
  // PROPE(6) and (7) were scaled to add up to 1, so no division is needed.
  for (int i = 0; i < 4; ++i) d[i] = m.PROPE(6) * dm[i] + m.PROPE(7) * df[i];
}

}  // namespace tarsk
