#pragma once
// Single numeric fields (Fw.d, Ew.d, Iw) of the listings, written by the edit-list writer.
// A value too wide for its field prints '*' in every column; negative zero prints as zero.
#include <string>

namespace tarsk::fixfmt {

std::string F(int w, int d, double x);
// Fw.d widened to a blank and the whole value when it does not fit (an echo of a value the input allows).
std::string fitted_F(int w, int d, double x);
std::string E(int w, int d, double x);  // mantissa 0.d...d, exponent E+nn
std::string I(int w, long long n);
// Iw widened to a blank and all the digits when the value would fill or pass its w columns
// (a label in a column of labels, which must stay apart).
std::string spaced_I(int w, long long n);
std::string blanks(int n);

}  // namespace tarsk::fixfmt
