#pragma once
// The curve files of a beam run: one point per listing, and the quantity behind a keyword.

namespace kesp {

struct Kesp;

// Adds the point of this output step to every curve file.
void outcu_b3d_(Kesp& k);
// The quantity of keyword iaxis (2 or 3) of curve icurv, stored in x or y by its first letter.
void buscur_b3d_(Kesp& k, double& value, double& x, double& y, int icurv, int iaxis);

}  // namespace kesp
