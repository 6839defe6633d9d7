#pragma once
// The constant matrices of the materials of a 2D model: per simple component its elastic
// matrix in the element axes, the mappings into the isotropic space of its law, the rotation
// of its axes and its conductivity; per composite the mixed elastic, damping and conductivity
// matrices. All into the material records of BAS4_V2D.

namespace kesp {

struct Kesp;

// R := the rotation about z by angle degrees (3 x 3, column-major).
void calrma_v2d_(double angle, double* r);
// The matrices of simple material KPROP (component of layer KLAY of composite LPROP) for the
// element type NTYPE: dmanx its elastic matrix in the element axes, dmanxi its inverse, dmant
// its conductivity (4 x 4) and rmatx the rotation of its axes (3 x 3); writes the component's
// record and EEQI, GEQI.
void modps_v2d_(Kesp& k, double* dmanx, double* dmanxi, double* dmant, double* rmatx);
// The records of every material, for the element type of the mesh: the first plane type of its
// elements (3, 4 or 5; a mesh never mixes 3 with the others, and 4 and 5 give the same
// matrices), else its first thermal type. A serial-parallel composite adds its layers'
// matrices (clay_sp2d_) by their fractions.
void calcin_v2d_(Kesp& k);
// The element type calcin_v2d_ forms the matrices for.
int material_element_type_v2d(const Kesp& k);

}  // namespace kesp
