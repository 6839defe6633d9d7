#pragma once
// The linear section law of the beam family: per cross-section its stiffness, the inverse, the
// mean material matrix and the viscous matrix (section record of BASE4) and its mass per unit
// length (DENSV); per cell and component the cell's own matrices (cell records).
// 6x6 matrices are column-major; packed matrices hold the upper triangle row by row (21 values).

namespace kesp {

struct Kesp;

// Forms the section record and DENSV entry of the section of every element.
void calcin_b3d_(Kesp& k);
// Adds cell ITRAP of section LSECC (material LPROP, KUCOM components) to the sums; dens gains
// the cell's mass per unit length.
void modco_b3d_(Kesp& k, double* dmanx, double* dmanb, double* cvisc, double& dens);
// The cell's stiffness dx and material matrix db of component material KPROP, their inverses
// dxi and dbi, and the cell record.
void modps_b3d_(Kesp& k, double* dx, double* db, double* dxi, double* dbi);
// Packed section stiffness vx of the current cell (moduli EEQI, GEQI, GEQZ) and the packed
// orthotropic material matrix vb (order xx, yy, xy, zz, xz, yz) of the given constants.
void modan_b3d_(Kesp& k, double* vx, double* vb, double e1, double nxy, double nyx, double e2, double nxz, double nzx,
                double e3, double nyz, double nzy, double gxy, double gxz, double gyz);

// Index in a packed upper triangle of entry (i, j), 1 <= i <= j <= 6.
constexpr int packed_index(int i, int j) { return (i - 1) * 6 - (i - 1) * (i - 2) / 2 + (j - i); }

}  // namespace kesp
