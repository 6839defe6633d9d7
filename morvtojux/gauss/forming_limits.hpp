#pragma once
// Forming-limit diagram of a strain point (minor X, major Y) against a material's curve.

namespace morvtojux {

struct Morvtojux;
struct FLC_REC;

// Builds the curve's segment tables and its distance from the origin at its first use.
// Two consecutive points closer than 1e-4 in both strains, or a curve whose lines pass
// through the origin, stop the run with a message.
void fld_tables(Morvtojux& m, FLC_REC& c);

// Distance of (X, Y) to the curve and the side it lies on (1 left of the curve's direction,
// 0 right, -1 for a curve without segments).
void CALDISCURV(const FLC_REC& c, double x, double y, int& side, double& dist);

// Forming-limit value of (X, Y): 100 on the curve, more beyond it, 0 at the origin.
double CALDISFLD(Morvtojux& m, FLC_REC& c, double x, double y);

// Safety and forming zone codes (1.0 to 7.0) of (X, Y) with its forming-limit value;
// IFORM is left as it is for a point below the angle pi/4.
void FLDDG(const FLC_REC& c, double x, double y, double fldv, double& isafe, double& iform);

// Polar angle of (X, Y) in [0, 2 pi).
double polar_angle(double x, double y);

}  // namespace morvtojux
