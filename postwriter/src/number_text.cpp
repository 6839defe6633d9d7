#include "number_text.hpp"

#include <charconv>
#include <cmath>

namespace veldran::post_text {

void append_g(std::string& out, double value) {
  // to_chars with the general format and a precision is defined to give the text of
  // printf "%g" in the C locale, whatever locale the process runs in.
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
  out.append(buf, res.ptr);
}

void append_d(std::string& out, int32_t value) {
  char buf[16];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

float to_float32(double value) {
  // Halfway between the largest float32 and 2^128: at or beyond it round-to-nearest gives
  // infinity. A plain conversion of such a value would be undefined behaviour.
  constexpr double overflow = 0x1.ffffffp127;
  if (value >= overflow) return HUGE_VALF;
  if (value <= -overflow) return -HUGE_VALF;
  return static_cast<float>(value);
}

}  // namespace veldran::post_text
