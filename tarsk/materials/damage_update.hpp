#pragma once
// The loading step of the damage law, shared by the point updates of material type 7.
namespace tarsk {

struct C_INPUT;

struct DamageLoad {
  double seq;          // equivalent stress, above the threshold
  double e;            // Young's modulus
  const double* damp;  // SIGAS, ENE, NINDI, DSLOP, GDTEN, length, FRICT
  bool size_check;     // report an element too large for the fracture energy
  bool dmax_cap;       // keep the friction stress: d <= 1 - FRICT/seq
  bool fibre;          // size message of a fibre
  bool brief = false;  // overshoot reported by its first two lines, on the console only
};

// New damage of a loading step into d, flag 1. A linear law that overshoots its zero-stress
// end at the first damage sets ierr and returns false with flag and d unchanged; an element
// too large sets ierr and carries on.
bool damage_loading(C_INPUT& c, const DamageLoad& in, double& flag, double& d, int& ierr);

}  // namespace tarsk
