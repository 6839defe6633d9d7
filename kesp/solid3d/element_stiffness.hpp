#pragma once
// The matrices of one 3D solid element: tangent stiffness (material and geometric parts),
// viscous and Rayleigh damping, and the effective stiffness of the time integration.

namespace kesp {

struct Kesp;

// Forms ESTIF, EDAMP (and EMASA in a dynamic load case) of element ielem; kflag 1 folds mass
// and damping into ESTIF, 2 leaves the three apart.
void rigiv3d_(Kesp& k, int ielem, int kflag);

// Polar angle of the element's centroid about the z axis, in [0, 2 pi): the extra turn of the
// layers of a serial-parallel composite when the model orients its materials (NORI 1).
double element_polar_angle_v3d(const Kesp& k);

}  // namespace kesp
