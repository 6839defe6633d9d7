#pragma once
// Fixed plane walls: a node found behind a wall goes back onto the wall plane and loses the
// component of its equation values along the wall normal.
#include <span>

#include "run/farray.hpp"

namespace tarsk {

// Walls w = 1..NWALL, each the plane through WALL_POINT(:, w) with the unit normal
// WALL_NORMAL(:, w), pointing to the allowed side. ID(d, i) is the equation of direction d of
// node i (0 or below: none); V holds values by equation (velocities, for instance); X the
// coordinates (NDIME, NPOIN). The walls act in order, each on the coordinates the previous
// one left.
void RIGWAL(int NWALL, int NDIME, int NPOIN, const FArray<int>& ID, std::span<double> V, FArray<double>& X,
            const FArray<double>& WALL_NORMAL, const FArray<double>& WALL_POINT);

}  // namespace tarsk
