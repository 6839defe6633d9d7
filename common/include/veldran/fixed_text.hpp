#pragma once
// Blank-padded fixed-length texts, compared the way fixed-length character data compare:
// trailing blanks do not count.
#include <cstddef>
#include <string>
#include <string_view>

namespace veldran {

// The text blank-padded, or cut, to exactly n characters.
std::string pad_text(std::string_view text, std::size_t n);
// Copies text into dst[0..n): blank-padded or cut.
void copy_text(std::string_view text, char* dst, std::size_t n);
// The text without trailing blanks.
std::string_view trim_right(std::string_view text);
// The text without leading and trailing blanks.
std::string_view trim(std::string_view text);
// Length without trailing blanks.
inline std::size_t trimmed_length(std::string_view text) { return trim_right(text).size(); }
// Equal when they differ only by trailing blanks ("AB" equals "AB   ").
bool same_text(std::string_view a, std::string_view b);
// Equal on their first n characters, each blank-padded to n.
bool same_text(std::string_view a, std::string_view b, std::size_t n);
// ASCII upper case.
std::string to_upper(std::string_view text);
void to_upper_in_place(std::string& text);

}  // namespace veldran
