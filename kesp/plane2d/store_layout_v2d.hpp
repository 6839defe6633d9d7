#pragma once
// Layout and allocation of the 2D family's stores and working arrays.

namespace kesp {

struct Kesp;

// Fixed sizes, the element-record offsets and the element and node stores.
void otabr01_v2d_(Kesp& k);
// Mesh, element, material and composite arrays (before the elements are read).
void aloka_v2d_(Kesp& k);
// Equation-sized arrays (needs NTOTV); sets MWORK.
void aloka2_v2d_(Kesp& k);
// Component numbering, the row tables of the point and material records and their stores.
void otabr02_v2d_(Kesp& k);
// Load-history arrays and the element type table.
void allocauno_v2d_(Kesp& k);

}  // namespace kesp
