/*
 * Constructs the run context with one separately allocated state object for each element family
 * and fills the three callbacks of shell_search. Code that holds a context can then look up shell
 * elements through those callbacks without naming the routines behind them.
 */
#include "run/tarsk.hpp"

#include "elements/beam/beam_db.hpp"
#include "elements/bsq/bsq_db.hpp"
#include "elements/lbst/lbst_db.hpp"
#include "elements/nbst/nbst_db.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "elements/prism/prism_db.hpp"
#include "elements/rigid/rigid_db.hpp"
#include "elements/shelq/shelq_db.hpp"
#include "elements/shelt/shelt_db.hpp"
#include "elements/solag/solag_db.hpp"
#include "elements/spot/spot_db.hpp"
#include "elements/tetra/tetra_db.hpp"
#include "elements/truss/truss_db.hpp"

namespace tarsk {

// The families' set lists are made and released here, where their types are known; the
// searches of the shell ties and the spot welds go to the NBST family.
Tarsk::Tarsk()
    : ele01_state(std::make_unique<ELE01_DB>()),
      ele02_state(std::make_unique<ELE02_DB>()),
      ele04_state(std::make_unique<ELE04_DB>()),
      ele06_state(std::make_unique<ELE06_DB>()),
      ele07_state(std::make_unique<ELE07_DB>()),
      ele08_state(std::make_unique<ELE08_DB>()),
      ele10_state(std::make_unique<ELE10_DB>()),
      ele13_state(std::make_unique<ELE13_DB>()),
      ele14_state(std::make_unique<ELE14_DB>()),
      ele16_state(std::make_unique<ELE16_DB>()),
      ele25_state(std::make_unique<ELE25_DB>()),
      ele18_state(std::make_unique<ELE18_DB>()) {
  // The callbacks capture nothing and work on the context passed at each call, so they stay valid
  // wherever the constructed object lives.
  shell_search.point = [](Tarsk& t, int* ref, bool short_form, int label, std::string_view set_name,
                        bool& set_found, bool& elem_found) {
    POINT_ELE13E(t.ele13, ref, short_form, label, set_name, set_found, elem_found);
  };
  shell_search.search = [](Tarsk& t, int* ref, std::string_view set_name, int& node, bool& set_found,
                         bool& elem_found, int point, const double* coords, bool short_form) {
    SEARCH_ELE13(t.ele13, ref, set_name, node, set_found, elem_found, point, coords, short_form);
  };
  // Uses the same routine as point, but passes only the reference list, with no label or set name
  // to look up.
  shell_search.sides = [](Tarsk& t, int* ref) { POINT_ELE13E(t.ele13, ref); };
}

// Deleting through a unique_ptr needs the complete type, so this definition has to stay below the
// family headers.
Tarsk::~Tarsk() = default;

}  // namespace tarsk
