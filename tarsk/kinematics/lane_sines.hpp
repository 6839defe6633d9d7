#pragma once
// Sines of many small angles at once, with the bits of the C library's sin.

namespace tarsk {

// OUT[k] = std::sin(X[k]) for k < M, bit for bit. Eight or four values at a time when the
// library's sin is one whose small-argument path is reproduced here (lane_sines_reproduced); the
// other values, and every value otherwise, come from std::sin.
void lane_sines(int m, const double* x, double* out);

// True when lane_sines evaluates the small arguments itself: the processor runs FMA and AVX2, the
// C library is the one whose sin was read (GNU C library 2.36, its FMA variant) and a check of
// a spread of arguments at the first call gave std::sin's bits.
bool lane_sines_reproduced();

// The number of values lane_sines takes at a time: 8 where the processor runs AVX-512, 4 where
// it runs AVX2 without it, 0 when lane_sines_reproduced is false.
int lane_sines_width();

}  // namespace tarsk
