// The curve definitions of a 3D model.
#include "solid3d/curve_input.hpp"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "elements/curve_input.hpp"
#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

void inpcuv3d_(Kesp& k) { read_curve_section(k, check_curve_v3d, base5o_v3d_); }

}  // namespace kesp
