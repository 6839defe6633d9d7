/*
 * Turns the strain or stretch of a bar into stress and axial force and updates its plastic state
 * in place. STRE02 picks the law by material type, gets the stress and the volume ratio J from
 * STRE02_1 or STRE02_6, and scales the stress to a force with the factor that fits the section's
 * strain type. Material constants stay in the Stre02Cache between calls and are reloaded only when
 * newsec is true, so the caller must set it whenever the section changes.
 */
#include <cmath>
#include <ostream>

#include "elements/truss/truss_db.hpp"
#include "materials/hardening.hpp"
#include "materials/mat_db.hpp"
#include "input/c_input.hpp"
#include "materials/rubber_1d.hpp"

namespace tarsk {

namespace {
constexpr int kRubberMaxIterations = 100;
}

bool truss_material_plastic(const MAT_RECORD& mat) { return mat.MTYPE(3) > 1; }

// Stretch 1.1 gives 0.105 for type 0, 0.1 for type 3 and about 0.0953 for the logarithmic default.
// The default needs a stretch above zero.
double STRA02(int stype, double lambda) {
  switch (stype) {
    case 0: return (lambda * lambda - 1.0) / 2.0;
    case 3: return lambda - 1.0;
    default: return std::log(lambda);
  }
}

void STRE02_1(Stre02Cache& c, const MAT_RECORD& m, double eps, double* st, bool& newsec, double& J) {
  using namespace truss_state;
  if (newsec) {
    newsec = false;
    c.E = m.PROPE(1);
    c.one_m_2nu = 1.0 - 2.0 * m.PROPE(2);
    c.plastic = truss_material_plastic(m);
    c.law = m.MTYPE(4);
    c.kin = m.MTYPE(5);
    if (c.plastic) {
      c.c0 = m.PROPP(1);
      c.c1 = m.PROPP(2);
      c.c2 = m.PROPP(3);
      c.c3 = m.PROPP(4);
      c.hk = (c.kin == 2 || c.kin == 3) ? m.PROPP(6) : 0.0;
      if (c.law == 5 && !m.curves.empty()) {
        // The cache keeps a pointer into the material's own points, so the curve must stay in
        // place until the next reload.
        c.curve = m.curves.front().POINTS.data();
        c.curve_n = m.curves.front().NUMPTS;
      } else {
        c.curve = nullptr;
        c.curve_n = 0;
      }
    }
  }
  double* s = st - 1;  // 1-based view of STATE
  if (!c.plastic) {
    s[STRESS] = c.E * eps + s[S0];
    J = 1.0;
    return;
  }
  const double e = eps - s[EPSP];
  double sigma = c.E * e + s[S0];
  s[STRESS] = sigma;
  double sy = 0.0, h = 0.0;
  if (c.law == 5 && c.curve) {
    int k = 1;
    sy = INTE_CR(c.curve, c.curve_n, s[EQPL], k);
    // Points lie in triples and k counts from 1, so k = 1 reads index 2, the third value of the
    // first triple, as the hardening slope.
    h = c.curve[3 * (k - 1) + 2];
  } else {
    ISOHA14(c.law, sy, h, s[EQPL], c.c0, c.c1, c.c2, c.c3);
  }
  const double sgn = e < 0.0 ? -1.0 : 1.0;
  double f = 0.0;
  if (c.kin == 1) f = std::fabs(sigma) - sy;
  else if (c.kin == 2 || c.kin == 3) f = std::fabs(sigma - s[BACK]) - sy;
  if (f > 0.0) {
    // One return step with the slope taken before the step. With E = 200000, strain 0.002, yield
    // stress 300 and no hardening, the trial stress is 400, f is 100, dg is 0.0005, and the stress
    // drops by 100 back to 300.
    const double dg = f / (h + c.E + c.hk);
    s[EPSP] += sgn * dg;
    s[BACK] += sgn * c.hk * dg;
    s[EQPL] += dg;
    sigma -= sgn * c.E * dg;
    s[STRESS] = sigma;
  }
  J = 1.0 + (sigma / c.E) * c.one_m_2nu;
}

bool STRE02_6(Stre02Cache& c, const MAT_RECORD& m, double lambda, double* st, bool& newsec, double& J,
              C_INPUT& input) {
  using namespace truss_state;
  if (newsec) {
    newsec = false;
    for (int i = 0; i < 12; ++i) c.rub[static_cast<std::size_t>(i)] = m.PROPE(7 + i);
    c.K = m.PROPE(4);
    c.rubber_model = m.MTYPE(8);
    // A rubber without an initial yield stress never yields.
    c.rubber_plastic = truss_material_plastic(m) && m.PROPP(1) > 0.0;
    if (c.rubber_plastic) {
      c.sy0 = m.PROPP(1);
      c.H = m.PROPP(2);
    }
  }
  double* s = st - 1;
  double tau = 0.0, T = 0.0;
  bool ok = true;
  if (!c.rubber_plastic) {
    RUBBER1D(input, c.rub.data(), lambda, 1, c.rubber_model, tau, T);
    s[STRESS] = tau * lambda * lambda;
  } else {
    // The stretch is split into a product of elastic and plastic parts, with EPSP holding the
    // logarithm of the plastic one. EPSP = 0 therefore leaves the whole stretch elastic.
    const double lp = std::exp(s[EPSP]);
    double le = lambda / lp;
    double ep = s[EQPL];
    const double sy = c.sy0 + c.H * ep;
    RUBBER1D(input, c.rub.data(), le, 1, c.rubber_model, tau, T);
    double d = std::fabs(tau) - sy;
    if (d > 0.0) {
      const double mm = tau >= 0.0 ? 1.0 : -1.0;
      int it = 0;
      // The negated test also keeps looping when d is not a number, so such a case ends at the
      // iteration limit with ok false instead of passing as converged. The tolerance is absolute,
      // in stress units.
      do {
        if (++it > kRubberMaxIterations) {
          *input.console << " STRE02: NO convergence in rubber truss plastic return after "
                  << kRubberMaxIterations << " iterations\n";
          ok = false;
          break;
        }
        const double dg = d / (c.H + T);
        // In tension this lowers the elastic stretch and in compression it raises it, so the size
        // of tau moves back towards the yield stress.
        le = le / std::exp(mm * dg);
        RUBBER1D(input, c.rub.data(), le, 1, c.rubber_model, tau, T);
        ep += dg;
        d = std::fabs(tau) - (c.sy0 + c.H * ep);
      } while (!(std::fabs(d) < 0.0001));
      // Written only after the loop, from the final elastic stretch: a total of 1.1 with 1.05
      // elastic stores ln(1.1 / 1.05), about 0.0465.
      s[EPSP] = std::log(lambda / le);
      s[EQPL] = ep;
    }
    s[STRESS] = tau;
  }
  J = c.K > 0.0 ? std::exp(tau / (2.0 * c.K)) : 1.0;
  return ok;
}

bool STRE02(Stre02Cache& c, const SECT_RECORD& sec, double eps, double* st, bool& newsec,
            double lambda, C_INPUT& input) {
  const MAT_RECORD& m = *sec.MAT;
  // The section's strain offset acts on the laws driven by eps; the rubber law works from lambda
  // alone.
  eps += sec.RPROP(2);
  double J = 1.0;
  bool ok = true;
  switch (m.MATYPE) {
    case 1: case 2: case 5:
      STRE02_1(c, m, eps, st, newsec, J);
      break;
    case 6:
      ok = STRE02_6(c, m, lambda, st, newsec, J, input);
      break;
    default:
      // Refused by the section reader; kept as a guard.
      *input.console << " matyp " << m.MATYPE << '\n';
      J = 1.0;
      break;
  }
  // The factor must match the stress measure chosen by IPROP(1). For lambda = 1.1, type 0
  // multiplies by 1.1, type 2 by about 0.909, and type 1 also brings in J. Types outside 0 to 2
  // use the stress as it is.
  double g = 1.0;
  switch (sec.IPROP(1)) {
    case 0: g = lambda; break;
    case 1: g = J / lambda; break;
    case 2: g = 1.0 / lambda; break;
    default: g = 1.0; break;
  }
  st[truss_state::FORCE - 1] = st[truss_state::STRESS - 1] * sec.RPROP(1) * g;
  return ok;
}

}  // namespace tarsk
