#pragma once
// The increment card of the 3D solid family.

namespace kesp {

struct Kesp;

// Prepares the increment IINCS; returns true (the end flag) when the problem file ends where
// an increment card was to be read.
bool incremv3d_(Kesp& k);

}  // namespace kesp
