#include "input/number_text.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarsk {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string right(std::string s, int w) {
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

}  // namespace

std::optional<double> read_real_token(std::string_view tok) {
  if (tok.size() > 20) tok = tok.substr(0, 20);
  std::string norm;
  std::size_t i = 0;
  const std::size_t n = tok.size();
  if (i < n && (tok[i] == '+' || tok[i] == '-')) norm += tok[i++];
  int mant_digits = 0;
  while (i < n && is_digit(tok[i])) { norm += tok[i++]; ++mant_digits; }
  if (i < n && tok[i] == '.') {
    norm += tok[i++];
    while (i < n && is_digit(tok[i])) { norm += tok[i++]; ++mant_digits; }
  }
  if (mant_digits == 0) return std::nullopt;
  if (i < n) {
    char c = tok[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++i;
    else if (c != '+' && c != '-') return std::nullopt;
    norm += 'e';
    if (i < n && (tok[i] == '+' || tok[i] == '-')) norm += tok[i++];
    int exp_digits = 0;
    while (i < n && is_digit(tok[i])) { norm += tok[i++]; ++exp_digits; }
    if (exp_digits == 0 || i != n) return std::nullopt;
  }
  // strtod in the "C" locale of the process: '.' is the decimal point.
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(norm.c_str(), &end);
  if (end != norm.c_str() + norm.size() || std::isinf(v) || std::isnan(v)) return std::nullopt;
  return v;
}

std::optional<int> read_int_token(std::string_view tok) {
  if (tok.size() > 20) tok = tok.substr(0, 20);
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

std::string fmt_i(long long v, int w) { return right(std::to_string(v), w); }

std::string fmt_e(double v, int w, int d) {
  if (v == 0.0) v = 0.0;  // no negative zero
  std::string mant;
  int exp10 = 0;
  if (v != 0.0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
    // buf: D.DDDDe+XX ; mantissa 0.DDDDD with exponent XX+1
    std::string s(buf);
    std::size_t epos = s.find('e');
    std::string digits = s.substr(0, 1) + (d > 1 ? s.substr(2, epos - 2) : "");
    exp10 = std::atoi(s.c_str() + epos + 1) + 1;
    mant = "0." + digits;
  } else {
    mant = "0." + std::string(static_cast<std::size_t>(d), '0');
  }
  std::string ex;
  int ae = std::abs(exp10);
  char sign = exp10 < 0 ? '-' : '+';
  char buf[16];
  if (ae <= 99) std::snprintf(buf, sizeof buf, "E%c%02d", sign, ae);
  else std::snprintf(buf, sizeof buf, "%c%03d", sign, ae);
  ex = buf;
  std::string out = (v < 0 ? "-" : "") + mant + ex;
  return right(out, w);
}

std::string fmt_g(double v, int w, int d) {
  if (v == 0.0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", w - 4, d - 1, 0.0);
    return right(buf, w - 4) + "    ";
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", d - 1, std::fabs(v));
  std::string s(buf);
  int e = std::atoi(s.c_str() + s.find('e') + 1);  // rounded value is in [10^e, 10^(e+1))
  int k = e + 1;
  if (k >= 0 && k <= d) {
    std::snprintf(buf, sizeof buf, "%.*f", d - k, v);
    return right(buf, w - 4) + "    ";
  }
  return fmt_e(v, w, d);
}

std::string two_digits(long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", v);
  return buf;
}

}  // namespace tarsk
