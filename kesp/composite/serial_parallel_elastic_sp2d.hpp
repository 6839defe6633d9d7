#pragma once
// The elastic, damping and conductivity matrices of one layer of a 2D serial-parallel
// composite: its matrix and fibre, rotated to the fibre's axes, composed by the
// serial-parallel rule and rotated back.

namespace kesp {

struct Kesp;

// Layer KLAY of composite LPROP, for the element type NTYPE: dmatl its elastic matrix and
// dvisl its damping matrix (zero unless a component has model code 7: the components' elastic
// matrices times their viscosity factors, PROPS column 50, composed by the fractions), both in
// global axes; dmattl the fraction-weighted sum
// of the components' conductivities; densl its density (4 x 4, column-major). Writes the
// components' material records, FIBUCK(LPROP, KLAY, 6) (the fibre's axial modulus in global
// axes) and leaves KPROP at the fibre.
void clay_sp2d_(Kesp& k, double* dmatl, double* dvisl, double* dmattl, double& densl);

}  // namespace kesp
