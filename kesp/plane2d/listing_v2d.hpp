#pragma once
// The results listing of the 2D family.

namespace kesp {

struct Kesp;

// Lists, as the output codes of the increment card ask, the displacements (velocities and
// accelerations in a dynamic case), the reactions by fixity record and the stresses, strains
// and plastic strains of the point records of state copy `copy` (1 accepted, 2 current), with
// the principal values of their plane and its angle in degrees; then adds a point to every
// curve file. Meshes whose last element is thermal (type 6 or above) are listed in fort.29.
void output_v2d_(Kesp& k, int copy);

// The principal values of the plane state (a, b, c) and the angle of the larger one, in
// degrees from the first axis.
void principal_degrees_v2d(double a, double b, double c, double& smax, double& smin, double& degrees);

}  // namespace kesp
