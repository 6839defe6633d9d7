#pragma once
// Nodal results of a converted step: displacements, velocities, accelerations, rotations
// and their rates, pressures and temperatures of the written nodes.

namespace morvtojux {

struct Morvtojux;
template <class T>
struct Table2;

// Writes the requested nodal results of the current step with the tool in force.
void WRIDVA(Morvtojux& m);

// Appends the values of the generated spot-weld points to the open vector result, taken
// from the nodal array V (NDIME rows; 0 for a third component in 2-D).
void WRIDVA_SPOT(Morvtojux& m, const Table2<double>& v);

}  // namespace morvtojux
