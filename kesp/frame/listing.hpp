#pragma once
// Echo lines of input data in the listing.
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

}  // namespace kesp
