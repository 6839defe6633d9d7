#pragma once
// The elastic matrices and space-mapping tensors of a simple material of the 3D solid family.

namespace kesp {

struct Kesp;

// For material KPROP (component of layer KLAY of composite LPROP): the orthotropic elastic
// matrix c in global axes, its inverse ci (only for NTYPE 6, else zero) and the rotation r to
// the material axes (3x3, axes as columns), all column-major; fills the component's material
// record and sets EEQI, GEQI, GEQZ.
void modps_v3d_(Kesp& k, double* c, double* ci, double* r);

}  // namespace kesp
