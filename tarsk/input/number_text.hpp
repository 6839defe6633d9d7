#pragma once
// Number syntax of the data file and the few fixed-width renderings the reader's echo lines use.
#include <optional>
#include <string>
#include <string_view>

namespace tarsk {

// A real number of the data file: optional sign, digits with an optional decimal point (at
// least one digit), optional exponent: E, e, D or d with an optional sign and digits, or a sign
// and digits right after the mantissa ("1.5-3" is 0.0015). The whole text must match; a value
// that overflows is no number.
std::optional<double> read_real_token(std::string_view tok);

// An integer: optional sign and digits, within the 32-bit range.
std::optional<int> read_int_token(std::string_view tok);

// A real truncated toward zero, when it lies in the 32-bit range.
std::optional<int> truncate_to_int(double v);

std::string_view rtrim(std::string_view s);
std::string rtrim_copy(std::string_view s);

std::string fmt_i(long long v, int w);        // Iw
std::string fmt_e(double v, int w, int d);    // Ew.d
std::string fmt_g(double v, int w, int d);    // Gw.d
std::string two_digits(long long v);          // decimal, at least two digits

}  // namespace tarsk
