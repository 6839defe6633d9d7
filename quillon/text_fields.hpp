#pragma once
// Fixed-width text fields of the console and file layouts, "C" locale, negative zero as zero.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Integer right-aligned in w columns; asterisks in every column when it does not fit.
std::string field_i(std::int64_t v, int w);
// Fixed-point real with d decimals right-aligned in w columns; asterisks when it does not fit.
std::string field_f(double v, int w, int d);
// A free-format console line: one blank, then the items (texts as given, int32 in 12 columns).
std::string free_text(std::string_view text);

// The values of a free-format input line: separated by blanks, tabs or commas; a slash ends
// the list.
std::vector<std::string_view> split_values(std::string_view line);
bool parse_int(std::string_view text, std::int32_t& v);
// Reals in any decimal form, with an optional E or D exponent; finite values only.
bool parse_real(std::string_view text, double& v);

}  // namespace quillon
