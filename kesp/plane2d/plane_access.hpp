#pragma once
// The calls of the solvers, the renumbering and the band width bound to the 2D family.

namespace kesp {

struct Kesp;

// Binds k.access to the 2D element store, node store and element matrices; called once per
// run before the renumbering.
void bind_plane_access_v2d(Kesp& k);

}  // namespace kesp
