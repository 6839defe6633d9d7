#pragma once
// Echo lines of input data in the listing.
#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// A caption line: 6 blanks, the caption padded with dots to 41 characters, ".....:", 2 blanks,
// the value in the given edit descriptor and an optional text after it.
template <class V>
void write_caption_line(Kesp& k, const char* caption, const char* edit, const V& value, const char* after = "") {
  std::string dotted = caption;
  if (dotted.size() < 41) dotted.resize(41, '.');
  veldran::write_edit(k.units.at(2).out(), std::string("6X, A, '.....:', 2X, ") + edit + ", A", dotted, value,
                      after);
}

// The edit descriptor Fw.d, or Iw, widened to the width the value takes when it does not fit
// in w: a value too large for its field is written whole, never as a row of '*'.
inline std::string fitted_f(int w, int d, double value) {
  char text[400];
  const int n = std::snprintf(text, sizeof text, "%.*f", d, value);
  return "F" + std::to_string(std::max(w, n)) + "." + std::to_string(d);
}
inline std::string fitted_i(int w, long long value) {
  const std::string text = std::to_string(value);
  return "I" + std::to_string(std::max<std::size_t>(static_cast<std::size_t>(w), text.size()));
}

}  // namespace kesp
