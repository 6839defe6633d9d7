#pragma once
// The frontal solver of the 3D solid family: the elements are assembled in element order into
// a small front, every dof is eliminated after the last element that holds its node, and the
// solution comes back by substitution from the last eliminated equation to the first. A
// resolution (KRESL 2) reuses the eliminated equations of the last re-forming solve.

namespace kesp {

struct Kesp;

// Solves the iteration's equations (selector 1: loads ELOAD(., 1), prescribed values FIXED,
// result ASDIS; selector 2: RLOAD(., 1), FIXWO, DISPM(., 1)); the prescribed values of the
// restrained dofs come back as their reactions.
void front_v3d_(Kesp& k, int selector);

}  // namespace kesp
