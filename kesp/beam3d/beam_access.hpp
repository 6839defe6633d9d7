#pragma once
// The element access of the beam family: the solvers' calls bound to the beam element store,
// node store and element-matrix slot.

namespace kesp {

struct Kesp;

// Binds k.access to the beam family. The element matrices come from the bound rigib3d_.
void bind_beam_access(Kesp& k);

}  // namespace kesp
