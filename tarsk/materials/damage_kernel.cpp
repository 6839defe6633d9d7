// The scalar damage law of material type 7 at one point: equivalent stress, principal stresses
// and the damage update with linear or exponential softening.
#include <cmath>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "materials/damage.hpp"
#include "materials/damage_update.hpp"
#include "veldran/list_directed.hpp"

namespace tarsk {

namespace {

// Reduces a stress to one equivalent value and, when that passes the largest value so far, raises
// the damage and scales the stress by 1 - d. STRE07 runs this sequence for a full stress tensor;
// damage_loading holds the softening law and can also be called with an equivalent stress found
// elsewhere. The threshold in the state must start at a positive stress, since the law divides by
// the equivalent stress. Errors come back through ierr, so a caller has to test it before keeping
// the results.
constexpr double kPi = 3.14159265358979323846;

template <class... A>
void kernel_list_line(C_INPUT& c, std::ostream* unit, const A&... a) {
  std::string s = veldran::format_list(a...);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  put_line(c, unit, s);
}

// Mean stress, deviator (xx, yy, zz) and the invariants J2, J3 of a 6-component stress.
struct Invariants {
  double p, d1, d2, d4, j2, j3;
};
Invariants invariants(const double* s) {
  Invariants v{};
  v.p = (s[0] + s[1] + s[3]) / 3.0;
  v.d1 = s[0] - v.p;
  v.d2 = s[1] - v.p;
  v.d4 = s[3] - v.p;
  const double xy = s[2], xz = s[4], yz = s[5];
  v.j2 = (v.d1 * v.d1 + v.d2 * v.d2 + v.d4 * v.d4) / 2.0 + xy * xy + xz * xz + yz * yz;
  v.j3 = v.d1 * v.d2 * v.d4 + 2.0 * xy * yz * xz - v.d1 * yz * yz - v.d2 * xz * xz - v.d4 * xy * xy;
  return v;
}

// Positive and negative parts and the sum of magnitudes of the principal stresses.
struct Parts {
  double pos = 0.0, neg = 0.0, sum = 0.0, sumsq = 0.0;
};
// Principal stresses 100, 0 and -40 give pos 100, neg 40, sum 140 and sumsq 11600.
Parts principal_parts(const double* stress) {
  double s[3];
  PRINSI(6, stress, s);
  Parts q;
  for (double v : s) {
    q.pos += (v + std::fabs(v)) / 2.0;
    q.neg += (std::fabs(v) - v) / 2.0;
    q.sum += std::fabs(v);
    q.sumsq += v * v;
  }
  return q;
}

}  // namespace

void PRINSI(int n, const double* s, double* prin) {
  if (n == 4) {
    // Mohr's circle: centre m and radius q. Stresses 80 and 20 with shear 40 give m = 50 and q =
    // 50, so the principal values are 100 and 0.
    const double m = (s[0] + s[1]) / 2.0, h = (s[0] - s[1]) / 2.0;
    const double q = std::sqrt(h * h + s[2] * s[2]);
    prin[0] = m + q;
    prin[1] = m - q;
    prin[2] = 0.0;
    return;
  }
  if (n != 6) {
    prin[0] = prin[1] = prin[2] = 0.0;
    return;
  }
  const Invariants v = invariants(s);
  // Without a deviator the shears vanish and the normal stresses are the principal ones. Leaving
  // here also avoids a division by zero below.
  if (v.j2 <= 0.0) {
    prin[0] = s[0];
    prin[1] = s[1];
    prin[2] = s[3];
    return;
  }
  const double r = 2.0 * std::sqrt(v.j2 / 3.0);
  double t = -3.0 * v.j3 / (v.j2 * r);
  // Rounding can push the sine slightly past 1, where asin would return NaN. Uniaxial tension of
  // 90 sits right at the limit: t = -1, and the principal values are 90, 0 and 0.
  t = t > 1.0 ? 1.0 : (t < -1.0 ? -1.0 : t);
  const double th = std::asin(t) / 3.0;
  prin[0] = v.p + r * std::sin(th + 2.0 * kPi / 3.0);
  prin[1] = v.p + r * std::sin(th);
  prin[2] = v.p + r * std::sin(th + 4.0 * kPi / 3.0);
}

double PLINVA(C_INPUT& c, double ncrit, const double* stress, double ene) {
  const int code = static_cast<int>(ncrit);
  if (code == 1) return std::sqrt(3.0) * std::sqrt(invariants(stress).j2);
  if (code == 2) RUNEN2(c, "for developer ANGFI for MOHR-COULOMB does not have a value in STRE07");
  const Parts q = principal_parts(stress);
  // A zero stress has no direction: it loads nothing.
  if (q.sum == 0.0) return 0.0;
  // Tension is scaled up by ene, so both signs compare with the compressive strength. With ene =
  // 2, a pure tension of 50 and a pure compression of 100 both give 100.
  return (ene * q.pos + q.neg) / q.sum * std::sqrt(q.sumsq);
}

void PTENSCOMPR(const double* stress, double& tfrac, double& cfrac, double& sumsq) {
  const Parts q = principal_parts(stress);
  tfrac = q.sum > 0.0 ? q.pos / q.sum : 0.0;
  cfrac = q.sum > 0.0 ? q.neg / q.sum : 0.0;
  sumsq = q.sumsq;
}

// A false return leaves d and flag as they were. The length check sets ierr without returning, so
// true alone does not mean success.
bool damage_loading(C_INPUT& c, const DamageLoad& in, double& flag, double& d, int& ierr) {
  const double seq = in.seq, e = in.e;
  const double sigas = in.damp[0], ene = in.damp[1], nindi = in.damp[2], dslop = in.damp[3],
               gdten = in.damp[4], len = in.damp[5];
  const double g = gdten / len;
  if (in.size_check) {
    // At this length h below reaches -1 and 1 + h vanishes. With e = 1000, sigas = 100, ene = 1
    // and gdten = 50 the limit is 10.
    const double lmax = 2.0 * e * ene * ene * gdten / (sigas * sigas);
    if (len >= lmax) {
      ierr = 1;
      for (std::ostream* unit : {c.console, c.log}) {
        kernel_list_line(c, unit, in.fibre ? "Error in FIBER Constitutive Equation!" : "Error in MATRIX Constitutive Equation!");
        kernel_list_line(c, unit, "The element size is larger than the maximum size");
        kernel_list_line(c, unit, "  to disipate given fracture energy.");
        kernel_list_line(c, unit, "Element length:  ", len);
        kernel_list_line(c, unit, "Max. lenght:     ", lmax);
        kernel_list_line(c, unit, "Fracture energy: ", gdten);
      }
    }
  }
  double dn;
  if (nindi == 1.0) {
    double h;
    if (dslop != 0.0) {
      // Chosen so that the uniaxial stress follows the slope dslop after the threshold. For e =
      // 1000 and dslop = -250, h is -0.2.
      h = dslop / (e - dslop);
    } else {
      h = -sigas * sigas / (2.0 * e * g * ene * ene);
      // -sigas / h is where the stress has softened to zero. A point that was undamaged before
      // this step may not jump past it; one already damaging goes on, and its caller limits d to
      // 1.
      if (seq > -sigas / h && flag == 0.0) {
        ierr = 1;
        if (in.brief) {
          kernel_list_line(c, c.console, "Error in the damage equation");
          kernel_list_line(c, c.console, "Check damage data ( str > sigas/H )");
          return false;
        }
        for (std::ostream* unit : {c.console, c.log}) {
          kernel_list_line(c, unit, "Error in the damage equation");
          kernel_list_line(c, unit, "Check damage data ( str > sigas/H )");
          kernel_list_line(c, unit, "Str:    ", seq);
          kernel_list_line(c, unit, "Sigas:  ", sigas);
          kernel_list_line(c, unit, "H:      ", h);
          kernel_list_line(c, unit, "Sigas/H:", sigas / h);
        }
        return false;
      }
    }
    // With sigas = 100 and h = -0.5, an equivalent stress of 120 gives d = 1/3 and a damaged
    // stress of 80; at 200 d reaches 1.
    dn = (1.0 - sigas / seq) / (1.0 + h);
  } else {
    dn = 1.0 - (sigas / seq) * std::exp((1.0 - seq / sigas) / (e * g * ene * ene / (sigas * sigas) - 0.5));
  }
  if (in.dmax_cap) {
    // Keeps the damaged equivalent stress from falling below damp[6]: a value of 10 at seq = 200
    // caps d at 0.95. The negated test also replaces a NaN.
    const double dmax = 1.0 - in.damp[6] / seq;
    if (!(dn <= dmax)) dn = dmax;
  }
  d = dn;
  flag = 1.0;
  return true;
}

void STRE07(C_INPUT& c, double* stress, const double* p, const double* damp, double* state, int& ierr) {
  const double seq = PLINVA(c, p[0], stress, damp[1]);
  if (ierr == 1) return;
  double flag = state[0], d = state[1], r = state[2];
  // Below the threshold the stored damage stays, so unloading is elastic with the reduced
  // stiffness.
  if (seq > r) {
    r = seq;
    const DamageLoad in{seq, p[1], damp, true, true, false};
    if (!damage_loading(c, in, flag, d, ierr)) return;
  }
  if (d > 1.0) d = 1.0;
  state[0] = flag;
  state[1] = d;
  state[2] = r;
  for (int k = 0; k < 6; ++k) stress[k] *= 1.0 - d;
}

}  // namespace tarsk
