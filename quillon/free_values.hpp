#pragma once
// Free-format reading of the values of one input line.
#include <cstdint>
#include <string_view>
#include <vector>

namespace quillon {

// The values of a free-format input line: separated by blanks, tabs or commas; a slash ends
// the list.
std::vector<std::string_view> split_values(std::string_view line);
bool parse_int(std::string_view text, std::int32_t& v);
// Reals in any decimal form, with an optional E or D exponent; finite values only.
bool parse_real(std::string_view text, double& v);
// True when the text begins as a number does (a digit, or a sign or point before one): a value
// meant as a number, which a word such as "end" is not.
bool looks_numeric(std::string_view text);

}  // namespace quillon
