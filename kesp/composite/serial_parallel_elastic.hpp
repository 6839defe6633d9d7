#pragma once
// The elastic and viscous matrices and the density of a serial-parallel composite: each
// layer's matrix and fibre, rotated to the fibre's axes, composed by the serial-parallel rule,
// rotated back and added by the layer's volume fraction.

namespace kesp {

struct Kesp;

// For composite LPROP: dmatc, dvisc (6x6, column-major) and densc receive the layers' sums
// (added to what they hold); dmatci the inverse of dmatc. Leaves KLAY past the last layer and
// KPROP at the last fibre. A component of model code 7 makes its layer viscous: its elastic
// matrix times its viscosity factor, PROPS column 50, is its viscous matrix, composed with the
// other component's by the fractions.
void modco_sp3d_(Kesp& k, double* dmatc, double* dvisc, double* dmatci, double& densc);

}  // namespace kesp
