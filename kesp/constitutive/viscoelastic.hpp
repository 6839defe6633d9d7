#pragma once
// Linear viscoelastic laws (model codes 6 and 7) and the visco-damage law (code 11). The
// tangent stays the elastic matrix the law call stored; the point counts as elastic.

namespace kesp {

struct Kesp;

// Code 6, a relaxation time tau (PROPS column 50) and a parallel spring Ep (column 49),
// integrated in closed form over the step: sgtot = e presg + D ((1 - c) eps - (1 + c) e eps_n),
// e = exp(-DTIME / tau), c = Ep DTIME / (2 E tau), eps = stratc, eps_n = stratc - stranc.
void viscoe_v3d_(const Kesp& k, const double* d, const double* presg, const double* stratc, const double* stranc,
                 double* sgtot);

// Code 7, a Kelvin law: sgtot = D (eps + tau rate), rate = vstratc; adds the viscous
// dissipation of the step to DISID.
void viscok_v3d_(Kesp& k, const double* d, const double* stratc, const double* vstratc, const double* vstranc,
                 double* sgtot, double volume);

// Code 11: scalar damage with exponential softening regularised by the fracture energy
// (column 13) over the element's length, acting on the relaxation of code 6. sigma: the
// trial stress (out: the result); presg: the converged stress; state: the layer record from
// word 1 (4 (1 - d) tau, 6 d, 7 the dissipation, 8 the threshold, 12 word 4 times FREDUC);
// flag: its word 9 (1 on return); d: elastic matrix; sgtot: the result; stratc, stranc: total
// strain and its increment; n1, n2: natural coordinates.
void visdam_v3d_(Kesp& k, double* sigma, const double* presg, double* state, double& flag, const double* d,
                 double* sgtot, double volume, const double* stratc, const double* stranc, double n1, double n2);

}  // namespace kesp
