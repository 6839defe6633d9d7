#include "input/number_text.hpp"

#include "veldran/edit_format.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarsk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<double> read_real_token(std::string_view tok) {
  // The whole token is converted: a number cut after some characters (a long mantissa with its
  // exponent) would read as another value or as no number. Tokens come from records of at most
  // a few dozen characters; a longer one is no number.
  char norm[128];
  if (tok.size() >= sizeof norm) return std::nullopt;
  // The token rewritten in the syntax strtod knows: sign, mantissa, 'e', exponent.
  std::size_t k = 0;
  std::size_t i = 0;
  const std::size_t n = tok.size();
  if (i < n && (tok[i] == '+' || tok[i] == '-')) norm[k++] = tok[i++];
  int mant_digits = 0;
  while (i < n && is_digit(tok[i])) { norm[k++] = tok[i++]; ++mant_digits; }
  if (i < n && tok[i] == '.') {
    norm[k++] = tok[i++];
    while (i < n && is_digit(tok[i])) { norm[k++] = tok[i++]; ++mant_digits; }
  }
  if (mant_digits == 0) return std::nullopt;
  if (i < n) {
    const char c = tok[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    norm[k++] = 'e';
    if (i < n && (tok[i] == '+' || tok[i] == '-')) norm[k++] = tok[i++];
    int exp_digits = 0;
    while (i < n && is_digit(tok[i])) { norm[k++] = tok[i++]; ++exp_digits; }
    if (exp_digits == 0 || i != n) return std::nullopt;
  }
  norm[k] = '\0';
  // strtod in the "C" locale of the process: '.' is the decimal point.
  char* end = nullptr;
  const double v = std::strtod(norm, &end);
  if (end != norm + k || std::isinf(v) || std::isnan(v)) return std::nullopt;
  return v;
}

std::optional<int> read_int_token(std::string_view tok) {
  std::size_t i = 0;
  bool neg = false;
  if (i < tok.size() && (tok[i] == '+' || tok[i] == '-')) neg = tok[i++] == '-';
  if (i == tok.size()) return std::nullopt;
  long long v = 0;
  for (; i < tok.size(); ++i) {
    if (!is_digit(tok[i])) return std::nullopt;
    v = v * 10 + (tok[i] - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (neg) v = -v;
  if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<int> truncate_to_int(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::nullopt;
  return static_cast<int>(std::trunc(v));
}

std::string_view rtrim(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && s[e - 1] == ' ') --e;
  return s.substr(0, e);
}

std::string rtrim_copy(std::string_view s) { return std::string(rtrim(s)); }

namespace {

// One field laid out by the edit list of the listings, without the line end.
template <class T>
std::string one_field(const std::string& edit, T v) {
  std::string s = veldran::format_edit(edit, v);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

std::string fmt_i(long long v, int w) { return one_field("I" + std::to_string(w), v); }

std::string fmt_e(double v, int w, int d) {
  return one_field("E" + std::to_string(w) + "." + std::to_string(d), v);
}

std::string fmt_g(double v, int w, int d) {
  return one_field("G" + std::to_string(w) + "." + std::to_string(d), v);
}

std::string two_digits(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

}  // namespace tarsk
