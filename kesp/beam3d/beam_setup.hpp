#pragma once
// The beam run's start state, load-history arrays, node numbering and bandwidths.

namespace kesp {

struct Kesp;

// Energy, time and timing scalars; the point and cell start records of every element; cleared
// element matrices and loads; the equation arrays; the dense system of the Gauss solver
// (ISOLVER 10 only).
void zero_b3d_(Kesp& k);
// The load-history and accelerogram arrays.
void allocauno_(Kesp& k);
// Working node numbers by KRENU (the input order for 0, the search for 1) and the node store in
// working order: every node's dof count and the number of its last dof.
void renumn_b3d_(Kesp& k);
// Measures NBANDASRENU, NBANDA and NTBANDA, reports them and stops when the band store cannot
// hold them or the renumbering widened the band.
void calc_nba_b3d_(Kesp& k);

}  // namespace kesp
