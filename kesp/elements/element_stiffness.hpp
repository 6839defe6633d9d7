#pragma once
// The point kit of the solid element's matrices: deformation gradient, strain-displacement
// matrices, material and geometric stiffness sums. The 2D and beam families use the large-strain
// B matrix and the material stiffness sum; the element's own stiffness is in solid3d/.

namespace kesp {

struct Kesp;

// Dofs of the largest element: the small-strain stiffness sums hold at most this many.
inline constexpr int kMaxEvab = 3 * 27;

// Deformation gradient FGRAD (displacement gradient without large strains) and DFGRAD.
void gradef_v3d(Kesp& k);
// Strain-displacement matrix BMATX of the current point (released dofs left zero).
void bmatsol_v3d_(Kesp& k, double* bmatx);
// Large-strain strain-displacement matrix of a 3D solid.
void bmatril3d_(Kesp& k, double* bmatx);
// Large-strain strain-displacement matrix of the 2D elements (types 3, 4, 5): four strain rows
// (xx, yy, xy, hoop) in a matrix of leading dimension rows, two columns per node; gpcod holds
// two coordinates per point, the radius first; fgrad the 3 x 3 gradient. Writes only its entries.
void bmatril_(Kesp& k, double* bmatx, int rows, const double* gpcod, const double* fgrad);
// ESTIF(., j) += dvolu B^T DB(., j) for the NEVAB (at most 81) columns of a 3D solid, lanes over
// the rows of ESTIF: four-lane operands when wide and the processor has AVX2, two-lane ones
// otherwise. Every sum runs over the six strains in order from zero, so both give the same bits.
void add_material_stiffness_v3d(Kesp& k, const double* bmatx, const double* db, double dvolu, bool wide = true);
// The material stiffness of a small-strain 3D solid of NEVAB (at most 81) dofs, three per node,
// whose B has the pattern of bmatsol_v3d_ (three entries per column): clear sets the element's
// sum KNODE to zero, add adds dvolu B^T D B of a point to it, flush
// adds it to ESTIF. The sums are those of kmatri_v3d_ without their zero terms, so ESTIF, zero
// before the first point, gains the same values. Lanes over the nodes: four when wide and the
// processor has AVX2, two otherwise, with the same bits.
void clear_small_strain_stiffness_v3d(Kesp& k);
void add_small_strain_stiffness_v3d(Kesp& k, const double* bmatx, double dvolu, const double* dmatx, bool wide = true);
void flush_small_strain_stiffness_v3d(Kesp& k);
// Adds the point's material (and, with large strains, geometric) stiffness to ESTIF.
void kmatri_v3d_(Kesp& k, const double* bmatx, double dvolu, const double* dmatx, const double* strsg);

}  // namespace kesp
