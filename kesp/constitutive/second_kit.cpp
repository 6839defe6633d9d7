// The second plasticity kit's entry points over the first kit's code.
#include "constitutive/second_kit.hpp"

#include "constitutive/fatigue_factors.hpp"
#include "constitutive/hardening.hpp"
#include "frame/kesp.hpp"
#include "numerics/principal.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Gives the second kit its own entry points while the work is done by the first kit's functions.
// Most bodies pass their arguments straight on, and where the shared function has to know which
// kit is calling they add PlasticKit::second. The principal value entry is the exception: it
// checks the element type, stops the run on an unsupported one, and clears a fourth value after
// the call. A change in a shared first-kit function therefore reaches both kits.
void prinsi_b3d_(Kesp& k, const double* s, double* p) {
  const int type = k.ent.NTYPE;
  if (type != 1 && type != 2 && type != 6 && type != 30) {
    const char* line = " NTYPE > 3 , REVISAR POR QUE ESTO NO EXISTE";
    veldran::write_list(k.units.at(2).out(), line);
    // The units are closed after the message is written and before the throw, so the listing
    // already holds the line when the run ends.
    for (int unit : {1, 2, 8, 16}) k.units.close(unit);
    throw veldran::FatalStop(line);
  }
  pstre3_v3d_(s, p);
  // The caller's array needs room for four values; the solid formula is followed by an explicit
  // zero in the fourth.
  p[3] = 0.0;
}

void strfat_b3d_(Kesp& k, double limit, double& stress, double strength, double signstress) {
  strfat_v3d_(k, limit, stress, strength, signstress);
}

void plyiel_b3d_(const Kesp& k, double* vector, double angle, int code, double r, double alpha, double gamma,
                 double delta, const StressInvariants& inv, double& sumsq) {
  plyiel_v3d_(k, vector, angle, code, r, alpha, gamma, delta, inv, sumsq);
}

void planfi_b3d_(const Kesp& k, double& phi, double kappa, double& dphi) { planfi_v3d_(k, phi, kappa, dphi); }

void plansi_b3d_(const Kesp& k, double& psi, double phi) { plansi_v3d_(k, psi, phi); }

void pleqs1_b3d_(Kesp& k, double& value, double kappa, double& slope) {
  // The tag is the sole difference from a first-kit call; dropping it would leave the choice of
  // kit to the shared function's signature.
  pleqs1_v3d_(k, value, kappa, slope, PlasticKit::second);
}

void pleqs2_b3d_(Kesp& k, double& value, double kappa, double& slope) {
  pleqs2_v3d_(k, value, kappa, slope, PlasticKit::second);
}

void pleqs1_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g, double sw,
                   double given) {
  pleqs1_e_v3d_(k, kappa, slope, value, s0, q, g, sw, given, PlasticKit::second);
}

void pleqs2_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw) {
  pleqs2_e_v3d_(k, kappa, slope, value, s0, g, sw, PlasticKit::second);
}

void pleqs3_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw, double kp,
                   double sp) {
  pleqs3_e_v3d_(k, kappa, slope, value, s0, g, sw, kp, sp, PlasticKit::second);
}

// Takes neither Kesp nor a kit tag, so its result cannot depend on which kit calls through this
// entry.
void pleqf3_b3d_(double kappa, double& slope, double& value, double s0, double b, double kp) {
  pleqf3_v3d_(kappa, slope, value, s0, b, kp);
}

// Here given is a reference, unlike in pleqs1_e_b3d_, so a change made by the shared function
// reaches the caller.
void pleqf4_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw,
                 double g) {
  pleqf4_v3d_(k, kappa, slope, value, s0, given, sw, g, PlasticKit::second);
}

void plcapa_e_b3d_(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt, double& gc,
                   double f) {
  plcapa_e_v3d_(k, r, r1, st, sc, dkappa, gt, gc, f, PlasticKit::second);
}

}  // namespace kesp
