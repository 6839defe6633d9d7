#pragma once
// Free-format lines (Fortran list-directed output), one rendering for every program:
//   - the line begins with one blank;
//   - a text is written unchanged; consecutive texts follow one another directly;
//   - an integer is right-aligned in 12 columns;
//   - a real takes 24 columns: for magnitudes (after rounding to 15 significant digits)
//     from 0.1 up to below 1e15, fixed point with 15 significant digits right-aligned in 19
//     columns and five blanks; otherwise d.dddddddddddddddE+ddd right-aligned in 24
//     columns (zero, below 0.1, is 0.000000000000000E+000);
//   - a logical is T or F right-aligned in 2 columns;
//   - a text that follows a number or a logical gets one extra blank before it.
// Arrays (std::vector, std::span, std::array) give one item per element. One call writes
// one line, ended by '\n'. float values are written as the double they convert to.
#include <iosfwd>
#include <string>

#include "veldran/edit_format.hpp"

namespace veldran {

namespace detail {
void write_list_args(std::ostream& out, const EditArg* args, std::size_t n);
void append_list_args(std::string& out, const EditArg* args, std::size_t n);
}  // namespace detail

template <class... Args>
void write_list(std::ostream& out, const Args&... values) {
  if constexpr (sizeof...(Args) == 0) {
    detail::write_list_args(out, nullptr, 0);
  } else {
    const detail::EditArg args[] = {detail::make_edit_arg(values)...};
    detail::write_list_args(out, args, sizeof...(Args));
  }
}

// The same text as write_list writes, trailing '\n' included.
template <class... Args>
std::string format_list(const Args&... values) {
  std::string s;
  if constexpr (sizeof...(Args) == 0) {
    detail::append_list_args(s, nullptr, 0);
  } else {
    const detail::EditArg args[] = {detail::make_edit_arg(values)...};
    detail::append_list_args(s, args, sizeof...(Args));
  }
  return s;
}

}  // namespace veldran
