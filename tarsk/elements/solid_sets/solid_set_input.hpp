#pragma once
// What the solid families' set readers (INPD18, INPD16, INPD04) and restart writers (DUMP18,
// DUMP16, DUMP04) do alike: a set block of the data file, the angles and increment scaler of
// a new set's option line, the stress-history requests of a new set, the set header of a
// restart block.
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/solid_sets/solid_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/mat_db.hpp"
#include "run/family_frame.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// The stress-history requests of a new set (points 1..ngaus), each checked against the
// set's element labels; routine names the reader in the messages.
template <class Set>
void solid_read_requests(C_INPUT& c, Set& set, int ngaus, int iwrit, const char* routine) {
  RDREQS(c, ngaus, set.NREQS, set.REQPT, iwrit);
  std::vector<int> labels;
  labels.reserve(set.elems.size());
  for (const auto& e : set.elems) labels.push_back(e.NUMEL);
  solid_check_requests(c, set.REQPT, labels, ngaus, routine);
}

// ALPHA, BETA, GAMMA of a new set's option line: the set's Euler angles; BETA's prompt as the
// family words it.
template <class Set>
void solid_read_angles(C_INPUT& c, Set& set, const char* beta_prompt = " Second Euler Angle from X and Orth.") {
  set.ANGLE[0] = GETREA(c, "ALPHA", 0.0, " First Euler Angle from X and Ortho");
  set.ANGLE[1] = GETREA(c, "BETA", 0.0, beta_prompt);
  set.ANGLE[2] = GETREA(c, "GAMMA", 0.0, " Third Euler Angle from X and Ortho");
}

// BTSCAL and SMALL of a new set's option line; the stop names the family (KIND).
template <class Set>
void solid_read_scaler(C_INPUT& c, Set& set, const char* kind) {
  set.BTSCAL = GETREA(c, "BTSCAL", 1.0, " Critical time increment scaler    ");
  // The set's critical increment is multiplied by BTSCAL: it must stay positive.
  if (!(set.BTSCAL > 0.0)) RUNEND(c, std::string(kind) + ": BTSCAL must be positive");
  if (EXISTS(c, "SMALL")) {
    set.SMALL = true;
    put_line(c, c.listing, " Green strains will be used if possible");
  }
}

// A set block of the data file (set_input_block): a set of the same name takes the block's
// elements (elements(set)); a new one reads its option line (options(set)), its elements and
// its requests (requests(set)).
template <class Db, class Options, class Elements, class Requests>
void solid_input_block(Db& db, const std::string& name, int& nelem, int& nsets, Options&& options, Elements&& elements,
                       Requests&& requests) {
  using Set = typename std::decay_t<decltype(db.sets)>::value_type;
  set_input_block(db, name, nelem, nsets, options, elements, [&](Set& set) {
    set.ISPARE = 0;
    requests(set);
  });
}

// The set header the wedges and tetrahedra share, left open for the family's own items:
// NELEM, NREQS, HUNIT, all set up, ISPARE, ANGLE(3), BTSCAL, SMALL.
template <class Set>
veldran::RecordWriter& solid_dump_header(veldran::RecordWriter& out, const Set& set) {
  return put_fields(out.begin(), set.NELEM, set.NREQS, set.HUNIT, set.SETUP >= set.elems.size(), set.ISPARE,
                    set.ANGLE, set.BTSCAL, set.SMALL);
}

// The set header of solid_dump_header with the family's own items OWN read back (ROUTINE
// names the reader in the stops); returns whether all of the set's elements were set up.
template <class Set, class... Own>
bool solid_rest_header(C_INPUT& c, veldran::RecordReader& r, const char* routine, Set& set, Own&... own) {
  bool all_set_up = false;
  get_fields(c, r, routine, "bad set header", set.NELEM, set.NREQS, set.HUNIT, all_set_up, set.ISPARE, set.ANGLE,
             set.BTSCAL, set.SMALL, own...);
  return all_set_up;
}

// After the restart elements: the elements set up come first (all of them when ALL_SET_UP);
// those of a later block that were not set up yet (no volume) follow them.
template <class Set>
void solid_restart_setup(Set& set, bool all_set_up) {
  set.SETUP = 0;
  while (set.SETUP < set.elems.size() && (all_set_up || set.elems[set.SETUP].DVOLU[0] != 0.0)) ++set.SETUP;
}

}  // namespace tarsk
