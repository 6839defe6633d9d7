#pragma once
// Finite-rotation strain measures and point kinematics of a beam point. Both work on the current
// element IELEM at axial point igaux, with SHAPEN and CARTD of that point already set.

namespace kesp {

struct Kesp;

// Turns the point's current triad (LOCGLOB copy 2) by the interpolated rotation correction of
// the iteration, carries its spatial curvature tensor (CURVAT) along, and forms the six
// generalized strains on the new axes: strat the totals, stran the change of the translational
// ones (the curvature entries of stran stay 0). xcurr (3, MNODE): current node positions;
// rotinc (3, MNODE): rotation corrections of the nodes; triad (3x3 by columns): the new axes.
void defo1dl_b3d_(Kesp& k, const double* xcurr, double* stran, double* strat, int igaux, const double* rotinc,
                  double triad[9]);

// Newmark kinematics of the point (DINLAR copy 1) from its translation correction and the turn
// from its accepted to its current triad (GIRO); the angular terms are section-frame quantities.
// disinc (3, MNODE): translation corrections of the nodes. A zero DTIME stops the run.
void defo1vl_b3d_(Kesp& k, int igaux, const double* disinc);

}  // namespace kesp
