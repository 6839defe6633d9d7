#pragma once
// The post-processor results of the 2D family.

namespace kesp {

struct Kesp;

// Appends to the results file the blocks that the post code IPOST asks for, from state copy
// `state`: displacements (also copied to the side file fort.34, started anew by the run's
// first block), then per point set of the mesh the stresses, strains, principal stresses and
// strains, plastic strains and the chosen internal variables, each split by simple material and
// layer when NOUTP(3) asks.
void pospro_v2d_(Kesp& k, int state);

}  // namespace kesp
