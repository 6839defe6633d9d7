#pragma once
// Input of the 3D solid model: elements, composites and coordinates, then the materials,
// the mesh check and the curve definitions.

#include <vector>

namespace kesp {

struct Kesp;

// Marks number value of a list numbered 1..N as given (given holds N + 1 flags); a number
// given a second time stops the run naming the record and item (through the family's error stop).
void check_number_once(Kesp& k, std::vector<char>& given, const char* item, int value);

// A value of a model record outside low..high (high named high_name) stops the run naming the
// record and the value, through the family's error stop.
void check_model_value(Kesp& k, const char* item, int value, int low, int high, const char* high_name);
// Reads the NPOIN coordinate records into COORD and echoes them two nodes a line, node numbers
// `width` columns wide.
void read_coordinates(Kesp& k, bool echo, int width);
// The frontal pre-pass of the mesh check over the bound element access: front changes, repeated
// nodes (code 17), unused nodes (18, 19) and the largest front (20). With keep_marks the
// last-appearance marks (negative node numbers) stay in the element store.
void check2_frontal_pass(Kesp& k, int counts[21], bool keep_marks);

// Reads the 3D body of the problem file that follows the head.
void inpuv3d_(Kesp& k);
// Mesh check: material numbers, node slots, the frontal pre-pass and triangle rules.
void check2_v3d_(Kesp& k);

}  // namespace kesp
