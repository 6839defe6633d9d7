#pragma once
// Curve definitions of a 3D problem: the curves the run records and the quantity of each axis.

#include <string>

namespace kesp {

struct Kesp;

// Characters 3 to 7 of a quantity keyword, which select it.
std::string curve_keyword_code(const std::string& keyword);

// Finds the "CURV," marker among the next 101 records (the end of the file first stops the run
// through the family's error stop), takes NCURV from its columns 6 to 10 and allocates KDATS
// (zero) and CURVA.
void find_curve_marker(Kesp& k);
// Finds the "CURV," marker record and reads the curve definitions into CURVA and KDATS.
void inpcuv3d_(Kesp& k);

}  // namespace kesp
