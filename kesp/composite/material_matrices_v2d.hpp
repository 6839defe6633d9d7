#pragma once
// The constant matrices of a component of a 2D model's materials: its elastic matrix in the element
// axes, the mappings into the isotropic space of its law, the rotation of its axes and its
// conductivity, and how they are stored in a material record.

namespace kesp {

struct Kesp;

// Stores a 4 x 4 column-major matrix row by row from word after + 1 of the record row.
void store_rows4(const double* a, double* row, int after);
// Stores the upper triangle of a 4 x 4 column-major matrix row by row from word after + 1.
void store_packed4(const double* a, double* row, int after);
// The thermal element types.
bool thermal_type(int ntype);

// R := the rotation about z by angle degrees (3 x 3, column-major).
void calrma_v2d_(double angle, double* r);

// The matrices of simple material KPROP (component of layer KLAY of composite LPROP) for the
// element type NTYPE: dmanx its elastic matrix in the element axes, dmanxi its inverse, dmant
// its conductivity (4 x 4) and rmatx the rotation of its axes (3 x 3); writes the component's
// record and EEQI, GEQI.
void modps_v2d_(Kesp& k, double* dmanx, double* dmanxi, double* dmant, double* rmatx);

}  // namespace kesp
