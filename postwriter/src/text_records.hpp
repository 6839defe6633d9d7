#pragma once
// Text of the node, value and element lines, shared by the two text back ends so that
// both write the same bytes.
#include <cstdint>
#include <string>

#include "number_text.hpp"

namespace veldran::post_text {

// "%d" id (left out when it equals last_id), then " %g" per value, then a newline.
inline void compose_values(std::string& line, int32_t last_id, int32_t id, int32_t n,
                           const double* values) {
  line.clear();
  if (id != last_id) append_d(line, id);
  for (int32_t i = 0; i < n; ++i) {
    line += ' ';
    append_g(line, values[i]);
  }
  line += '\n';
}

// "%d" id, then " %d" per integer, then a newline.
inline void compose_element(std::string& line, int32_t id, int32_t n, const int32_t* ids) {
  line.clear();
  append_d(line, id);
  for (int32_t i = 0; i < n; ++i) {
    line += ' ';
    append_d(line, ids[i]);
  }
  line += '\n';
}

}  // namespace veldran::post_text
