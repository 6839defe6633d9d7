#pragma once
// Helpers shared by the post-processor result writers of the families.
#include <string>

namespace kesp {

// Two digits of a block name ("00" to "99"): "**" when the number does not fit.
inline std::string two_digits(int n) {
  if (n < 0 || n > 99) return "**";
  return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

}  // namespace kesp
