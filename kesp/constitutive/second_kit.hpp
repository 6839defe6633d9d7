#pragma once
// Entry points of the second plasticity kit (the Hinton-Owen scheme) that share the first
// kit's code unchanged for the solid: principal values, fatigue factor, flow vectors, angles,
// curves and the energy normalisation. The members that differ (modaux_b3d_, plvari_b3d_,
// plrigi_b3d_, plrigil_b3d_, elrigi_b3d_, pleqf2_b3d_) stand beside their namesakes.
#include "constitutive/yield_criteria.hpp"

namespace kesp {

struct Kesp;

// Principal values by the three-dimensional formula for the types 1, 2, 30 and the solid (6);
// another type writes " NTYPE > 3 , REVISAR POR QUE ESTO NO EXISTE" to the listing and stops.
void prinsi_b3d_(Kesp& k, const double* s, double* p);

void strfat_b3d_(Kesp& k, double limit, double& stress, double strength, double signstress);
void plyiel_b3d_(const Kesp& k, double* vector, double angle, int code, double r, double alpha, double gamma,
                 double delta, const StressInvariants& inv, double& sumsq);
void planfi_b3d_(const Kesp& k, double& phi, double kappa, double& dphi);
void plansi_b3d_(const Kesp& k, double& psi, double phi);
void pleqs1_b3d_(Kesp& k, double& value, double kappa, double& slope);
void pleqs2_b3d_(Kesp& k, double& value, double kappa, double& slope);
void pleqs1_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double q, double g, double sw,
                   double given);
void pleqs2_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw);
void pleqs3_e_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double g, double sw, double kp,
                   double sp);
void pleqf3_b3d_(double kappa, double& slope, double& value, double s0, double b, double kp);
void pleqf4_b3d_(Kesp& k, double kappa, double& slope, double& value, double s0, double& given, double sw,
                 double g);
void plcapa_e_b3d_(Kesp& k, double r, double r1, double st, double sc, double& dkappa, double& gt, double& gc,
                   double f);

}  // namespace kesp
