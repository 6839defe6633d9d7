#pragma once
// Locale-independent number text and float32 rounding for the post files.
#include <cstdint>
#include <string>

namespace veldran::post_text {

// Appends the value as printf "%g" writes it in the C locale (six significant digits).
void append_g(std::string& out, double value);
// Appends the value as printf "%d" writes it.
void append_d(std::string& out, int32_t value);

// Rounds a 64-bit real to the nearest float32 (out-of-range values become infinities).
float to_float32(double value);

}  // namespace veldran::post_text
