#pragma once
// The constant matrices of a component of a 2D model's materials: its elastic matrix in the
// element axes, the mappings into the isotropic space of its law, the rotation of its axes and
// its conductivity, and how they are stored in a material record. From them, the elastic,
// damping and conductivity matrices of one layer of a 2D serial-parallel composite: its matrix
// and fibre, rotated to the fibre's axes, composed by the serial-parallel rule and rotated back.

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

// Layer KLAY of composite LPROP, for the element type NTYPE: dmatl its elastic matrix and
// dvisl its damping matrix (zero unless a component has model code 7: the components' elastic
// matrices times their viscosity factors, PROPS column 50, composed by the fractions), both in
// global axes; dmattl the fraction-weighted sum
// of the components' conductivities; densl its density (4 x 4, column-major). Writes the
// components' material records, FIBUCK(LPROP, KLAY, 6) (the fibre's axial modulus in global
// axes) and leaves KPROP at the fibre.
void clay_sp2d_(Kesp& k, double* dmatl, double* dvisl, double* dmattl, double& densl);

}  // namespace kesp
