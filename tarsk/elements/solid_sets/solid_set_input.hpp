#pragma once
// What the solid families' set readers (INPD18, INPD16, INPD04) and restart writers (DUMP18,
// DUMP16, DUMP04) do alike: a set block of the data file, the stress-history requests of a
// new set, the set header of a restart block.
#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "elements/family_frame.hpp"
#include "elements/family_sets.hpp"
#include "elements/solag/solid_input.hpp"
#include "input/keyword_access.hpp"
#include "materials/mat_db.hpp"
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
  return out.begin()
      .put_int(set.NELEM)
      .put_int(set.NREQS)
      .put_int(set.HUNIT)
      .put_logical(set.SETUP >= set.elems.size())
      .put_int(set.ISPARE)
      .put_reals(set.ANGLE)
      .put_real(set.BTSCAL)
      .put_logical(set.SMALL);
}

}  // namespace tarsk
