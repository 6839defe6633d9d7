// Material type 30: the reader of the user material of the shells and the elasto-plastic
// model delivered in it, with its output values.
#include "materials/user_shell.hpp"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/elastic.hpp"
#include "materials/fixed_format.hpp"
#include "materials/material_input.hpp"
#include "materials/plane_stress_plasticity.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

void listing_line(C_INPUT& c, const std::string& text) { put_line(c, c.listing, text); }

// Yield stress and its slope at the equivalent plastic strain ep.
void yield_stress(int law, const double* h, double ep, double& sy, double& slope) {
  switch (law) {
    case 2:
      sy = h[0] + h[1] * ep;
      slope = h[1];
      break;
    case 3:
      sy = h[0] * std::pow(h[1] + ep, h[2]);
      slope = h[2] * h[0] / std::pow(h[1] + ep, 1.0 - h[2]);
      break;
    case 4: {
      // h[3] is the stress the exponential part saturates to and h[2] its rate: h = {200, 100, 10,
      // 300} at ep = 0.1 gives sy = 200 + 10 + 63.2 = 273.2 and slope = 100 + 367.9 = 467.9.
      const double x = std::exp(h[2] * ep);
      sy = h[0] + h[1] * ep + (1.0 - 1.0 / x) * (h[3] - h[0]);
      slope = h[1] + (h[3] - h[0]) * h[2] / x;
      break;
    }
    default:
      sy = h[0];
      slope = 0.0;
      break;
  }
}

// p holds the 11, 12, 22 and shear coefficients of a plane-stress quadratic form; {1, -0.5, 1, 3}
// gives the Mises stress. UD_CORR_30 uses it for both the yield function and the flow potential.
double quadratic(const double* p, double s11, double s22, double s12) {
  return std::sqrt(s11 * (p[0] * s11 + p[1] * s22) + s22 * (p[1] * s11 + p[2] * s22) + s12 * p[3] * s12);
}

// The numbers of the command in hand, in order (as many as the command reader keeps).
int command_numbers(const C_INPUT& c) {
  const int kept = c.NWORD == 0 ? 40 : C_INPUT::MAX_SLOTS;
  return std::min(c.NPARA, kept);
}

}  // namespace

// The commands are consumed in a fixed order: model, elastic constants, PROPS numbers, optional
// curves. The elastic terms stored in PROPE are separate from PROPS: UD_SHELL_2 takes its
// stiffness from the first four entries of the props array passed to it.
void MINP_30(C_INPUT& c, MAT_RECORD& m) {
  LISTEN(c, "MATELA");
  int kind = 2, slot = 0;
  if (EXISTS(c, "MODEL", &slot) && slot < c.NITEM && c.WORDS[static_cast<std::size_t>(slot + 1)].compare(0, 6, "ORTHOT") == 0)
    kind = 3;
  listing_line(c, fixfmt::blanks(9) + "Elasticity model " + std::string(21, '.') +
                      (kind == 3 ? " MODEL  =  ORTHOTROPIC" : " MODEL  =    ISOTROPIC"));
  const int nvare = GETINT(c, "NVARE", 1, " Additional internal variables ....");
  int submo = GETINT(c, "SUBMO", 30, " Sub model ........................");
  int nprop = GETINT(c, "NPROP", 0, "!Size of array PROPS...............");
  // The delivered model keeps the equivalent plastic strain in row 4 of a layer's 3 + NVARE.
  if (nvare < 1) RUNEND(c, "MINP30: NVARE must be at least 1");
  if (submo < 30 || submo > 39) submo = 30;

  LISTEN(c, "MATELA");
  const IsoConstants k = read_isotropic_constants(c);
  const double dens = read_density(c, 1.0);
  const double alpha = GETREA(c, "ALPHA", 0.0, " Thermical Dilatation Coeff........");
  double cs[4];
  if (EXISTS(c, "C11")) {
    cs[0] = GETREA(c, "C11", 0.0, "!C11 coefficient of plane stress...");
    cs[1] = GETREA(c, "C12", 0.0, "!C12 coefficient of plane stress...");
    cs[2] = GETREA(c, "C22", cs[0], " C22 coefficient of plane stress...");
    cs[3] = GETREA(c, "C33", 0.0, "!C33 coefficient of plane stress...");
  } else {
    cs[0] = cs[2] = k.E / (1.0 - k.nu * k.nu);
    cs[1] = k.nu * cs[0];
    cs[3] = k.E / (2.0 * (1.0 + k.nu));
  }

  LISTEN(c, "MATPRO");
  const int n = command_numbers(c);
  // The array gets the larger of the two counts, so numbers beyond NPROP are kept; with 8 read for
  // NPROP = 10, only PROPS 1 to 8 are assigned here.
  if (n != nprop) {
    listing_line(c, " WARNING! Number of parameters read (" + fixfmt::I(5, n) + ")");
    if (n > nprop) {
      listing_line(c, "              is greater that NPROP (" + fixfmt::I(5, nprop) + ")");
      listing_line(c, "          NPROP increased to  (" + fixfmt::I(5, n) + ")");
      nprop = n;
    } else {
      listing_line(c, "              is smaller that NPROP (" + fixfmt::I(5, nprop) + ")");
    }
  }
  m.PROPT.alloc(nprop);
  for (int i = 1; i <= n; ++i) m.PROPT(i) = c.PARAM[static_cast<std::size_t>(i)];
  listing_line(c, "   Material properties (PROPS)");
  for (int i = 1; i <= m.PROPT.size(); ++i)
    listing_line(c, " PROPS(" + fixfmt::I(2, i) + ") = " + fixfmt::E(15, 6, m.PROPT(i)));

  LISTEN(c, "MATCUR");
  int ncurves = 0;
  // Without CURVED the command just read is not for this reader, so it is flagged to be kept.
  if (EXISTS(c, "CURVED")) ncurves = RDMPCR(c, m, "VALUEX", "VALUEY");
  else c.KEEP_COMMAND = true;

  m.MTYPE(2) = kind;
  m.MTYPE(3) = 2;
  m.MTYPE(4) = m.MTYPE(5) = m.MTYPE(6) = 1;
  m.MTYPE(7) = nvare;
  m.MTYPE(8) = submo;
  m.MTYPE(9) = 10;
  m.MTYPE(10) = 1;
  m.MTYPE(11) = m.PROPT.size();
  m.MTYPE(12) = ncurves;
  // A layered solid section builds its 3-D matrix from entries 1 to 3 and takes the density from
  // entry 5, so these places must not move.
  m.PROPE.alloc(10);
  List1<double>& p = m.PROPE;
  p(1) = k.E;
  p(2) = k.nu;
  p(3) = k.G;
  p(4) = k.K;
  p(5) = dens;
  p(6) = alpha;
  for (int i = 0; i < 4; ++i) p(7 + i) = cs[i];
  m.PROPP.alloc(1);
}

// The trial stress comes from the total strain less the plastic strains in state[0..2]; UD_CORR_30
// then returns it, and state[3] accumulates the equivalent plastic strain. True means that plastic
// flow changed the state. Both an elastic result and a failed return give false, so ierr has to be
// checked as well. The constants, law and criterion are cached in data, so first must be raised
// again when props changes.
bool UD_SHELL_2(C_INPUT& c, const double* strain, double* stress, double* state, double time, int label, int& ierr,
                bool& first, int /*submo*/, const List1<double>& props, const std::vector<MAT_CURVE>& /*curves*/,
                UdShell2Data& data) {
  double* pr = data.props;
  if (first) {
    for (int i = 0; i < 21; ++i) pr[i] = props.size() > i ? props(i + 1) : 0.0;
    data.plastic = pr[4] > 0.0;
    // The last positive hardening constant picks the law: PROPS 5 to 8 = 200, 0.01, 0.2, 0 select
    // law 3, sy = 200 (0.01 + ep)^0.2.
    data.law = pr[7] > 0.0 ? 4 : pr[6] > 0.0 ? 3 : pr[5] > 0.0 ? 2 : 1;
    data.criterion = pr[9] <= 0.0 ? 1 : pr[10] <= 0.0 ? 2 : 3;
    first = false;
  }
  double e[3] = {strain[0], strain[1], strain[2]};
  if (data.plastic)
    for (int i = 0; i < 3; ++i) e[i] -= state[i];
  stress[0] = pr[0] * e[0] + pr[1] * e[1];
  stress[1] = pr[1] * e[0] + pr[2] * e[1];
  stress[2] = pr[3] * e[2];
  // pr[8] is the last time at which plastic flow is computed; left at zero, any positive time
  // gives the elastic stress. Criteria 2 and 3 also stop here.
  if (!data.plastic || !(time <= pr[8]) || data.criterion != 1) return false;
  double ep = state[3], deps[3] = {0.0, 0.0, 0.0};
  int err = 0;
  UD_CORR_30(stress[0], stress[1], stress[2], ep, pr, pr + 4, pr + 17, pr + 11, err, data.law, deps,
             c.console != nullptr ? *c.console : std::cout);
  // This test has to precede the one on ep: a failed return leaves ep at the accumulated strain,
  // which would otherwise be added to state[3] again.
  if (err != 0) {
    ierr = 1;
    const std::string line = " Error in the constitutive equation at element" + fixfmt::I(7, label);
    for (std::ostream* unit : {c.log, c.listing, c.console}) put_line(c, unit, line);
    return false;
  }
  if (!(ep > 0.0)) return false;
  state[3] += ep;
  for (int i = 0; i < 3; ++i) state[i] += deps[i];
  return true;
}

// ep enters as the accumulated strain and leaves as its increment, zero when elastic. Stresses and
// deps are written only on convergence.
void UD_CORR_30(double& s11, double& s22, double& s12, double& ep, const double* cs, const double* h, const double* m,
                const double* p, int& ierr, int law, double* deps, std::ostream& console) {
  const double c11 = cs[0], c12 = cs[1], c22 = cs[2], c33 = cs[3];
  const double t11 = s11, t22 = s22, t12 = s12;
  double sy = 0.0, slope = 0.0;
  yield_stress(law, h, ep, sy, slope);
  double f = quadratic(p, s11, s22, s12);
  // Flow starts only when f exceeds sy by about 1.06 %, just beyond the 1 % band accepted below,
  // so a stress already returned is not corrected again: for sy = 200 the limits are about 202.1
  // and 202.
  if (f - sy - 0.0105 * f <= 0.0) {
    ep = 0.0;
    return;
  }
  double a11 = s11, a22 = s22, a12 = s12, e = ep;
  double r = f - sy;
  for (int it = 0; it < 15; ++it) {
    const double g = quadratic(m, a11, a22, a12);
    const double m1 = (m[0] * a11 + m[1] * a22) / g, m2 = (m[1] * a11 + m[2] * a22) / g, m3 = m[3] * a12 / g;
    const double f1 = p[0] * a11 + p[1] * a22, f2 = p[1] * a11 + p[2] * a22, f12 = p[3] * a12;
    const double dl =
        r / (c33 * m3 * f12 / f + c11 * m1 * f1 / f + slope * g / f + (2.0 * c12 * m1 + c22 * m2) * f2 / f);
    a11 -= (c11 * m1 + c12 * m2) * dl;
    a22 -= (c12 * m1 + c22 * m2) * dl;
    a12 -= c33 * m3 * dl;
    // The plastic work g dl equals f times the equivalent strain increment, hence the factor g /
    // f, which is 1 when potential and yield function coincide.
    e += (g / f) * dl;
    yield_stress(law, h, e, sy, slope);
    f = quadratic(p, a11, a22, a12);
    r = f - sy;
    if (std::fabs(r / sy) <= 0.01) {
      s11 = a11;
      s22 = a22;
      s12 = a12;
      // The total strain is fixed during the return, so the stress drop is the elastic stiffness
      // times the plastic strain increment; inverting the 2 x 2 block recovers it. d must not be
      // zero.
      const double d = c11 * c22 - c12 * c12;
      deps[2] = (t12 - a12) / c33;
      deps[0] = (c22 * (t11 - a11) - c12 * (t22 - a22)) / d;
      deps[1] = (c11 * (t22 - a22) - c12 * (t11 - a11)) / d;
      ep = e - ep;
      return;
    }
  }
  console << veldran::format_list(kNoConvergence);
  ierr = 1;
}

void UD_SH2_OUT(double* out, double* vm, double* postv, int npval, int nl, const double* res, const double* state,
                int nvar, double h) {
  auto at = [state, nvar](int row, int layer) { return state[static_cast<std::size_t>(layer - 1) * nvar + row - 1]; };
  out[0] = at(4, 1);
  out[1] = at(4, nl);
  for (int side = 0; side < 2; ++side) {
    const double sign = side == 0 ? -1.0 : 1.0;
    double s[3];
    // Surface stress is membrane plus linear bending: h = 2, N = 10 and M = 4 give 5 - 6 = -1 on
    // the first side and 5 + 6 = 11 on the second.
    for (int i = 0; i < 3; ++i) s[i] = res[i] / h + sign * 6.0 * res[3 + i] / (h * h);
    vm[side] = std::sqrt(s[0] * (s[0] - s[1]) + s[1] * s[1] + 3.0 * s[2] * s[2]);
  }
  double v[7];
  v[0] = 0.0;
  for (int k = 1; k <= nl; ++k) v[0] += at(4, k);
  v[0] /= nl;
  v[1] = at(1, 1);
  v[2] = at(2, 1);
  // The state keeps engineering shear strain, so half of it is the tensor component.
  v[3] = at(3, 1) / 2.0;
  v[4] = at(1, nl);
  v[5] = at(2, nl);
  v[6] = at(3, nl) / 2.0;
  for (int i = 0; i < npval; ++i) postv[i] = i < 7 ? v[i] : 0.0;
}

}  // namespace tarsk
