#pragma once
// The results listing of the 3D solid family.

namespace kesp {

struct Kesp;

// Lists the load factor reached, and as the output codes of the increment card ask the
// displacements, reactions and point records of state copy `copy` (1 accepted, 2 current);
// then adds a point to every curve file.
void output_v3d_(Kesp& k, int copy);

// True when the increment is left out of the output: a cyclic load (PERIOD) or a dynamic
// load case (when dynamic counts) whose load-factor row of the increment has a zero third
// column. The row is read only then.
bool output_skipped_v3d(const Kesp& k, bool dynamic_counts);

}  // namespace kesp
