#include "materials/fixed_format.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tarsk::fixfmt {

namespace {
std::string fit(int w, const std::string& s) {
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}
}  // namespace

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string F(int w, int d, double x) {
  if (!std::isfinite(x)) return fit(w, std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity"));
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", d, x);
  std::string s = buf;
  // A value that rounds to zero prints without its sign.
  bool allzero = true;
  for (char c : s)
    if (c >= '1' && c <= '9') allzero = false;
  if (allzero && !s.empty() && s[0] == '-') s.erase(0, 1);
  // Drop the leading zero when the field is too narrow for it.
  if (static_cast<int>(s.size()) > w) {
    if (s.rfind("0.", 0) == 0) s.erase(0, 1);
    else if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  }
  return fit(w, s);
}

std::string E(int w, int d, double x) {
  if (!std::isfinite(x)) return fit(w, std::isnan(x) ? "NaN" : (x > 0 ? "Infinity" : "-Infinity"));
  std::string sign = std::signbit(x) && x != 0.0 ? "-" : "";
  double a = std::fabs(x);
  int ex = 0;
  std::string digits;
  if (a == 0.0) {
    digits = std::string(static_cast<std::size_t>(d), '0');
  } else {
    // a = 0.ddd * 10^ex
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", d - 1 > 0 ? d - 1 : 0, a);
    // buf = "D.DDDDe+XX"
    std::string b = buf;
    std::size_t epos = b.find('e');
    ex = std::atoi(b.c_str() + epos + 1) + 1;
    for (char c : b.substr(0, epos))
      if (c != '.') digits += c;
    if (d == 0) digits.clear();
  }
  std::string exs;
  int ae = std::abs(ex);
  char eb[16];
  if (ae <= 99) std::snprintf(eb, sizeof eb, "E%c%02d", ex < 0 ? '-' : '+', ae);
  else std::snprintf(eb, sizeof eb, "%c%03d", ex < 0 ? '-' : '+', ae);
  exs = eb;
  std::string s = sign + "0." + digits + exs;
  if (static_cast<int>(s.size()) > w) s = sign + "." + digits + exs;
  return fit(w, s);
}

std::string I(int w, long long n) { return fit(w, std::to_string(n)); }

}  // namespace tarsk::fixfmt
