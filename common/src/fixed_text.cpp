// Blank-padded fixed-length texts.
#include "veldran/fixed_text.hpp"

#include <cstring>

namespace veldran {

std::string pad_text(std::string_view text, std::size_t n) {
  std::string s(n, ' ');
  std::size_t k = text.size() < n ? text.size() : n;
  if (k > 0) std::memcpy(s.data(), text.data(), k);
  return s;
}

void copy_text(std::string_view text, char* dst, std::size_t n) {
  std::size_t k = text.size() < n ? text.size() : n;
  if (k > 0) std::memcpy(dst, text.data(), k);
  std::memset(dst + k, ' ', n - k);
}

std::string_view trim_right(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return text.substr(0, n);
}

std::string_view trim(std::string_view text) {
  text = trim_right(text);
  std::size_t k = 0;
  while (k < text.size() && text[k] == ' ') ++k;
  return text.substr(k);
}

bool same_text(std::string_view a, std::string_view b) { return trim_right(a) == trim_right(b); }

bool same_text(std::string_view a, std::string_view b, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) {
    char ca = k < a.size() ? a[k] : ' ';
    char cb = k < b.size() ? b[k] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

std::string to_upper(std::string_view text) {
  std::string s(text);
  to_upper_in_place(s);
  return s;
}

void to_upper_in_place(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace veldran
