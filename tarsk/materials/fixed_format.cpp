/*
 * Writes one number as text by building a one-item edit descriptor, such as F8.3, handing it to
 * the edit-list writer and dropping one trailing line end, so that fields can be joined on a line.
 */
#include "materials/fixed_format.hpp"

#include "veldran/edit_format.hpp"

namespace tarsk::fixfmt {

namespace {
std::string field(const std::string& list, double x) {
  std::string s = veldran::format_edit(list, x);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}
}  // namespace

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

std::string F(int w, int d, double x) {
  return field("F" + std::to_string(w) + "." + std::to_string(d), x);
}

std::string fitted_F(int w, int d, double x) { return field(veldran::fitted_f(w, d, x), x); }

std::string E(int w, int d, double x) {
  return field("E" + std::to_string(w) + "." + std::to_string(d), x);
}

std::string I(int w, long long n) {
  std::string s = veldran::format_edit("I" + std::to_string(w), n);
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// The digit count includes a minus sign: 1234 in 4 columns is written with I5, while -12 stays I4.
std::string spaced_I(int w, long long n) {
  const int digits = static_cast<int>(std::to_string(n).size());
  return I(digits >= w ? digits + 1 : w, n);
}

}  // namespace tarsk::fixfmt
