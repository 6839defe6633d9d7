#pragma once
// The constant matrices of the materials of a 2D model: per simple component its elastic
// matrix in the element axes, the mappings into the isotropic space of its law, the rotation
// of its axes and its conductivity; per composite the mixed elastic, damping and conductivity
// matrices. All into the material records of BAS4_V2D.

namespace kesp {

struct Kesp;

// The records of every material, for the element type of the mesh: the first plane type of its
// elements (3, 4 or 5; a mesh never mixes 3 with the others, and 4 and 5 give the same
// matrices), else its first thermal type. A serial-parallel composite adds its layers'
// matrices (clay_sp2d_) by their fractions.
void calcin_v2d_(Kesp& k);
// The element type calcin_v2d_ forms the matrices for.
int material_element_type_v2d(const Kesp& k);

}  // namespace kesp
