// The 2D family's work arrays, made and dropped for the run context.
#include "plane2d/element_work_v2d.hpp"

#include "frame/kesp.hpp"

namespace kesp {

void make_family_state(FamilyState<PlaneElementWork>& held) { held.reset(new PlaneElementWork()); }
void drop_family_state(PlaneElementWork* p) { delete p; }

}  // namespace kesp
