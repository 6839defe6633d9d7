#pragma once
// One load increment of the 2D family (the increment card, time, load factor, seismic loads,
// the echo and the increment's share of the loads) and the bandwidth report of a load case.

namespace kesp {

struct Kesp;

// Prepares the increment IINCS; returns true (the end flag) when the problem file ends where
// an increment card was to be read: the load case ends.
bool increm_v2d_(Kesp& k);
// Measures NBANDASRENU, NBANDA and NTBANDA, reports them under "SOLVER INFORMATION :" and
// stops when the chosen solver cannot hold them or the renumbering widened the band.
void calc_nba_v2d_(Kesp& k);

}  // namespace kesp
