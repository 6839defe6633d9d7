#pragma once
// The check that the nodal state of a run is finite: a NaN or an infinity in the coordinates,
// velocities or internal forces would be written as results and carried to the end of the
// run. One pass over the nodal arrays, made where the run reads its state anyway (the output
// times and the time-increment evaluations), never inside the element loops.
#include <string>

#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;

// Where a nodal array of ROWS values per node holds its first non-finite value: the internal
// node (from 1) and the row (from 1); node 0 when every value is finite.
struct NonFinite {
  int node = 0;
  int row = 0;
  double value = 0.0;
};
NonFinite first_non_finite(const FArray<double>& a, int rows);

// Stops the run (status 1) when the coordinates, velocities or internal forces hold a
// non-finite value, naming the node, the dof and the step, before anything is written from them.
void check_finite_state(Tarsk& t);

}  // namespace tarsk
