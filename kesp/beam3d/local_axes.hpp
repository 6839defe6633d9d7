#pragma once
// The local triad of every beam Gauss point (local x along the beam, local y horizontal, or in
// the global Y-Z plane for vertical elements) and its Euler angles.

namespace kesp {

struct Kesp;

// Classes every element (ISVERT: 1 not vertical, 2 vertical), stores the triad of each of its
// points in the three copies of LOCGLOB and lists it. iflag is passed as 1 by the set-up.
void locvert_(Kesp& k, int iflag);

// For element IELEM, point igaus and copy icopy of LOCGLOB: rot (3x3, column-major, rows the
// local axes in global components) and the angles (phi, theta, psi) in radians. k4 is not read.
void geuler_(Kesp& k, int igaus, double* rot, double* ang, int k4, int icopy);

}  // namespace kesp
