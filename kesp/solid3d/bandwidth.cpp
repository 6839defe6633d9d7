// Bandwidths of the 3D solid family.
#include "solid3d/bandwidth.hpp"

#include <cstdlib>
#include <string>

#include "elements/bandwidth.hpp"
#include "frame/element_access.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

void calc_nbav3d_(Kesp& k) { measure_bandwidths(k, 6); }

}  // namespace kesp
