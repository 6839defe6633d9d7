#pragma once
// Input of the 3D solid model: elements, composites and coordinates, then the materials,
// the mesh check and the curve definitions.

#include <vector>

namespace kesp {

struct Kesp;

// Marks number value of a list numbered 1..N as given (given holds N + 1 flags); a number
// given a second time stops the run naming the record and item.
void check_number_once(Kesp& k, std::vector<char>& given, const char* item, int value);

// Reads the 3D body of the problem file that follows the head.
void inpuv3d_(Kesp& k);
// Mesh check: material numbers, node slots, the frontal pre-pass and triangle rules.
void check2_v3d_(Kesp& k);

}  // namespace kesp
