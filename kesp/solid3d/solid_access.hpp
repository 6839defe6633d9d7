#pragma once
// The element access of the 3D solid family.

namespace kesp {

struct Kesp;

// Unpacks element el and forms its matrices (an element of an inactive phase keeps
// negligible ones).
void form_element_matrices_v3d(Kesp& k, int el);

// Binds k.access to the solid family's element store, node store and element matrices.
void bind_solid_access_v3d(Kesp& k);

}  // namespace kesp
