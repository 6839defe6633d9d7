#pragma once
// Small helpers shared by the kinematic-condition readers and builders.
#include <string>
#include <string_view>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/node_sets.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk::kin {

// Writes laid-out text (complete lines) to the output listing; a failed write stops the run.
inline void listing(C_INPUT& c, const std::string& text) {
  if (c.listing == nullptr) return;
  *c.listing << text;
  if (!*c.listing) RUNEN2(c, "");
}

// Parameter SLOT of the command in hand as an integer; a value outside the integer range
// stops the run naming WHO.
inline int int_param(C_INPUT& c, int slot, std::string_view who) {
  const auto v = truncate_to_int(c.PARAM[static_cast<std::size_t>(slot)]);
  if (!v) RUNEND(c, std::string(who) + ": value out of the integer range");
  return *v;
}

// The node set named at slot POS of the command in hand ("SET=name"); an unknown name is listed
// and stops the run.
inline const NODE_SET& named_node_set(C_INPUT& c, NSETS_DB& nsets, int pos) {
  const std::string name = GET_NAME(c, {.pos = pos, .stype = "NSET"});
  const NODE_SET* ns = NSDB_SEARCH(nsets, name);
  if (ns == nullptr) {
    listing(c, veldran::format_edit("' Set ', A, '  not found'", name));
    RUNEND(c, "Intime: Set not found ");
  }
  return *ns;
}

}  // namespace tarsk::kin
