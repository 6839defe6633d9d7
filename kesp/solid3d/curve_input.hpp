#pragma once
// Curve definitions of a 3D problem: the curves the run records and the quantity of each axis.

#include <string>

namespace kesp {

struct Kesp;

// Characters 3 to 7 of a quantity keyword, which select it.
std::string curve_keyword_code(const std::string& keyword);

// Finds the "CURV," marker record (among the first 101 records) and reads the curve
// definitions into CURVA and KDATS; check refuses a curve that names what the model lacks, and
// a "FORCE" axis becomes the entry of its node's component in the element vector of the
// element unpack gives. A negative or unreadable count is refused.
void read_curve_section(Kesp& k, void (*check)(Kesp&, int curve), void (*unpack)(Kesp&, int element));
// The curve definitions of a 3D model.
void inpcuv3d_(Kesp& k);

}  // namespace kesp
