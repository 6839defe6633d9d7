#pragma once
// The driver of the 3D solid problem classes ("MEC3D", "ACOP3D").

namespace kesp {

struct Kesp;

// Refuses material data the laws cannot use.
void refuse_unbuilt_laws_v3d(Kesp& k);

// A coupled problem (ACOP3D) cannot be continued: "START2" stops the run.
void chkcon_v3d_(Kesp& k);

// Working node numbers (the input order for KRENU 0, the search for KRENU 1) and the node store
// in working order.
void renumn_v3d_(Kesp& k);

// Runs a 3D solid problem: reads the model, then every load case, its increments and their
// Newton iterations (static or Newmark dynamic; frontal, banded LU, Cholesky or LDLt, or element-by-element GMRES
// solver).
void ver3d_(Kesp& k);

}  // namespace kesp
