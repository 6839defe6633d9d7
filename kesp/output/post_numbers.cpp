// Numbers of the post-processor results files that every reader parses.
#include "output/post_numbers.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// Whether x prints in an E field with its exponent letter: zero, not finite, or an exponent of
// two digits (a margin either side; the field's own text decides near the limits).
bool plain_by_magnitude(double x) {
  const double a = std::fabs(x);
  return a == 0.0 || !std::isfinite(a) || (a >= 1e-98 && a < 1e98);
}

std::string plain_field(double x, int w, int d) {
  std::string s = veldran::format_edit("E" + std::to_string(w) + "." + std::to_string(d), x);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

bool post_values_plain(std::span<const double> values) {
  for (double x : values) {
    if (!plain_by_magnitude(x)) return false;
  }
  return true;
}

std::string post_e_field(double x, int w, int d) {
  if (std::isfinite(x) && x != 0.0 && std::fabs(x) < DBL_MIN) x = 0.0;
  std::string s = plain_field(x, w, d);
  if (!std::isfinite(x) || x == 0.0 || s.find('E') != std::string::npos || s.find('*') != std::string::npos) return s;
  // An exponent of three digits: a blank (fields may follow each other without one), sign, "0.", the
  // digits that fit, 'E', sign and three digits.
  const bool negative = x < 0.0;
  int digits = w - 8 - (negative ? 1 : 0);
  if (digits > d) digits = d;
  if (digits < 1) return std::string(static_cast<std::size_t>(w), '*');
  char c_form[64];
  std::snprintf(c_form, sizeof c_form, "%.*e", digits - 1, std::fabs(x));  // d.ddde+NNN
  std::string mantissa;
  const char* p = c_form;
  for (; *p != 'e'; ++p) {
    if (*p != '.') mantissa.push_back(*p);
  }
  const int exponent = std::atoi(p + 1) + 1;  // 0.ddd form
  char text[64];
  std::snprintf(text, sizeof text, "%s0.%sE%c%03d", negative ? "-" : "", mantissa.c_str(), exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  const std::string field(text);
  return field.size() >= static_cast<std::size_t>(w) ? field : std::string(static_cast<std::size_t>(w) - field.size(), ' ') + field;
}

std::string number_lead(int w, int number) {
  std::string s = veldran::format_edit("I" + std::to_string(w), number);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void write_post_values(std::ostream& out, std::string_view lead, std::span<const double> values, int gap, int w,
                       int d) {
  std::string line(lead);
  for (double x : values) {
    line.append(static_cast<std::size_t>(gap), ' ');
    line += post_e_field(x, w, d);
  }
  line += '\n';
  out << line;
}

}  // namespace kesp
