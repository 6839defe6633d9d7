#pragma once
// Closing of the element families' per-set result units.

namespace tarsk {

struct C_INPUT;

// When N > 0, closes unit LUNIT keeping its file.
void CLOSE1(C_INPUT& c, int n, int lunit);

}  // namespace tarsk
