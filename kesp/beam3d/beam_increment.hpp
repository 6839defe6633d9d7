#pragma once
// One increment of the beam family: the increment card, time, load factor, seismic loads of a
// dynamic case driven by an accelerogram, the echo and the increment's share of the loads.

namespace kesp {

struct Kesp;

// Prepares the increment IINCS; true when the problem file ends where a card was due.
bool increm_b3d_(Kesp& k);

}  // namespace kesp
