#pragma once
// The start of a 2D run (classes MEC2D, ACOP2D, VIGAS2D): the model is read and checked; the
// analysis of its load cases is not available yet.

namespace kesp {

struct Kesp;

// Reads the control data, the 2D model and the number of load cases, refuses "START2" for the
// classes that cannot be continued, then stops: the 2D analysis is not available yet.
void start_v2d(Kesp& k);

}  // namespace kesp
