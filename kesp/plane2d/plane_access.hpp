#pragma once
// The calls of the solvers, the renumbering and the band width bound to the 2D family.

namespace kesp {

struct Kesp;

// Binds k.access to the 2D element store (the element matrices are bound with the 2D element
// routines); called once per run before the renumbering.
void bind_plane_access_v2d(Kesp& k);

}  // namespace kesp
