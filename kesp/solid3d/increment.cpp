// The increment card of the 3D solid family.
#include "solid3d/increment.hpp"

#include "elements/increment.hpp"
#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "solid3d/mass_matrix.hpp"

namespace kesp {

namespace {

void solid_mass(Kesp& k, int el) {
  base5o_v3d_(k, el);
  masmatv3d_(k, el);
}

void solid_units(Kesp&, int& listing, int& log) {
  listing = 2;
  log = 8;
}

}  // namespace

bool incremv3d_(Kesp& k) {
  const IncrementRules solid{14, solid_mass, solid_units, nullptr, true, false};
  return prepare_increment(k, solid);
}

}  // namespace kesp
