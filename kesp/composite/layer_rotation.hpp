#pragma once
// Rotation of constitutive matrices between global axes and the axes of a layer (or of a
// material), for vectors of 6 (3D: 11, 22, 12, 33, 13, 23) or 4 (2D: 11, 22, 12, 33)
// components. R (3 x 3, column-major) holds the layer axes as columns: global = R layer.

namespace kesp {

// The matrix t (n x n, column-major) that takes a stress vector to the components of
// Q sigma Q^T; zero for n other than 4 and 6.
void new_rotm_(const double* q, double* t, int n);
// d := T d T^T with T = new_rotm_(R^T) for idir 1 (global to layer axes) and new_rotm_(R)
// for any other idir (layer to global axes); d is n x n, column-major.
void rotm_sp_(double* d, const double* r, int n, int idir);
// v := M v for a strain (kind 1, engineering shears: M = new_rotm_(R)^T for idir 1,
// new_rotm_(R^T)^T otherwise) or a stress vector (kind 2: M = new_rotm_(R^T) for idir 1,
// new_rotm_(R) otherwise); idir 1 takes the vector from global to layer axes, any other
// value back. The rotated matrix of rotm_sp_ maps the rotated strain onto the rotated stress.
void rotv_sp_(double* v, const double* r, int n, int idir, int kind);

// The order-6 rotations of one set of layer axes R, formed once and applied many times:
// t[0] = new_rotm_(R), t[1] = new_rotm_(R^T), tt their transposes. The overloads below give
// exactly the results of rotm_sp_ and rotv_sp_ of order 6 with the same R.
struct LayerRotation {
  double r[9];
  double t[2][36];
  double tt[2][36];
};
void layer_rotation_of(LayerRotation& lr);  // fills t and tt from r
void rotm_sp_(double* d, const LayerRotation& lr, int idir);
void rotv_sp_(double* v, const LayerRotation& lr, int idir, int kind);

}  // namespace kesp
