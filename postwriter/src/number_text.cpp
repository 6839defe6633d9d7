#include "number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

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

void put_int32_le(unsigned char* dest, int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  dest[0] = static_cast<unsigned char>(u & 0xFFu);
  dest[1] = static_cast<unsigned char>((u >> 8) & 0xFFu);
  dest[2] = static_cast<unsigned char>((u >> 16) & 0xFFu);
  dest[3] = static_cast<unsigned char>((u >> 24) & 0xFFu);
}

void put_float32_le(unsigned char* dest, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  put_int32_le(dest, static_cast<int32_t>(bits));
}

}  // namespace veldran::post_text
