// The materials and curves of a 3D solid problem.
#include "solid3d/material_input.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "elements/curve_input.hpp"
#include "elements/material_input.hpp"
#include "elements/model_input.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "solid3d/curve_input.hpp"
#include "solid3d/model_input.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Takes the material section in file order and then checks the mesh before the curves are read.
// inpuv3d_ calls it last, because check2_v3d_ needs the elements, composites and coordinates
// already in place.
void constitutivas_(Kesp& k) {
  ENTEROS& e = k.ent;
  read_material_groups(k, kSolidMaterials);
  read_materials_closing_record(k);
  integr3d_(k, e.NGAUX);
  check2_v3d_(k);
  inpcuv3d_(k);
}

}  // namespace kesp
