// Fixities of the 3D solid family: the records and their checks.
#include "solid3d/fixities.hpp"

#include "elements/fixities.hpp"
#include "frame/kesp.hpp"
#include "solid3d/thermal_restraints.hpp"

namespace kesp {

namespace {

bool solid_count_checked(const Kesp& k) { return k.ent.NTYPE < 10; }

}  // namespace

void inpu3_v3d_(Kesp& k) {
  const FixityDialect solid{"1X, I6, 5X, I6", solid_count_checked, false};
  read_fixity_records(k, solid);
  check3_v3d_(k);
  inpu2t_v3d_(k);
}

void check3_v3d_(Kesp& k) {
  check_restraint_records(k, "CHECK3", k.ent.NVFIX, k.ent.NTYPE < 10, k.mat.NOFIXM, fixity_internal_node);
}

}  // namespace kesp
