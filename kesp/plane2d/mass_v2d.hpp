#pragma once
// The mass matrices of the 2D family.

namespace kesp {

struct Kesp;

// EMASA := the mass matrix of element ielem (unpacked here) on its reference geometry, from
// the mixed density and thickness of its material (thickness 0: none), times 2 pi r for the
// axisymmetric types; consistent when IFMAS is 1, lumped by rows otherwise. KGAUS counts on.
void masmat_v2d_(Kesp& k, int ielem);
// The same formula over every element in turn (EMASA ends as the last one's); KGAUS from 0,
// IELEM ends at NELEM + 1.
void masmat1_v2d_(Kesp& k);

}  // namespace kesp
