/*
 * Forwards to close_unit for positive counts and otherwise does nothing.
 */
#include "numerics/unit_close.hpp"

#include "input/c_input.hpp"
#include "input/file_manager.hpp"

namespace tarsk {

void CLOSE1(C_INPUT& c, int n, int lunit) {
  if (n > 0) close_unit(c, lunit);
}

}  // namespace tarsk
