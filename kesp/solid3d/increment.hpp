#pragma once
// One load increment of the 3D solid family: the increment card, time, load factor, seismic
// loads of a dynamic case, the echo and the increment's share of the load-case loads.

namespace kesp {

struct Kesp;

// Prepares the increment IINCS; returns true (the end flag) when the problem file ends where
// an increment card was to be read.
bool incremv3d_(Kesp& k);

}  // namespace kesp
