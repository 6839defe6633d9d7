/*
 * Cuts an input line into pieces and turns a piece into a number. The pieces are views into the
 * caller's line, so its text must outlive them. A parser accepts a piece only if it is used up to
 * the last character, and sets its output only on success.
 */
#include "free_values.hpp"

#include <charconv>
#include <cmath>
#include <string>

namespace quillon {

std::vector<std::string_view> split_values(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  const auto sep = [](char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\v' || c == '\f';
  };
  while (i < line.size()) {
    while (i < line.size() && sep(line[i])) ++i;
    // Separators in a row count as one and a slash ends the line, so "1,,2 /3" gives "1" and "2".
    if (i >= line.size() || line[i] == '/') break;
    const std::size_t start = i;
    while (i < line.size() && !sep(line[i]) && line[i] != '/') ++i;
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

bool parse_int(std::string_view text, std::int32_t& v) {
  // from_chars takes no leading plus, so one is removed; "++5" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  std::int32_t r = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), r);
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  v = r;
  return true;
}

bool looks_numeric(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  if (i < text.size() && text[i] == '.') ++i;
  return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

bool parse_real(std::string_view text, double& v) {
  std::string s(text);
  if (!s.empty() && s.front() == '+') s.erase(0, 1);
  if (s.empty() || s.front() == '+') return false;
  for (char& c : s) {
    // from_chars does not know D as an exponent letter: "1.5D3" becomes "1.5E3", which is 1500.
    if (c == 'd' || c == 'D') c = 'E';
    // Only digits, signs, the point and the exponent letter make a number.
    if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) {
      return false;
    }
  }
  double r = 0.0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), r);
  if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(r)) return false;
  v = r;
  return true;
}

}  // namespace quillon
