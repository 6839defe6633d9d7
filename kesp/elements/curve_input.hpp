#pragma once
// Curve definitions of a 3D problem: the curves the run records and the quantity of each axis.

#include <string>

namespace kesp {

struct Kesp;

// Characters 3 to 7 of a quantity keyword, which select it.
std::string curve_keyword_code(const std::string& keyword);

// One axis of a curve in free format: its quantity keyword into CURVA(curve, column) and the
// integers the keyword takes into KDATS(curve, first_slot...).
void read_curve_axis(Kesp& k, int curve, int column, int first_slot);

// The record that closes the materials (its text is not used). A "CURV," record in its place
// means it is missing: the run stops naming it, rather than miss the curve head.
void read_materials_closing_record(Kesp& k);

// Finds the "CURV," marker record (among the first 101 records) and reads the curve
// definitions into CURVA and KDATS; check refuses a curve that names what the model lacks, and
// a "FORCE" axis becomes the entry of its node's component in the element vector of the
// element unpack gives. A negative or unreadable count is refused.
// read_axis reads axis `column` of a curve (2: x, 3: y) with its integers from KDATS slot first_slot on.
void read_curve_section(Kesp& k, void (*check)(Kesp&, int curve), void (*unpack)(Kesp&, int element),
                        void (*read_axis)(Kesp&, int curve, int column, int first_slot) = read_curve_axis);
// Refuses a curve definition that names what the model does not hold.
void check_curve_v3d(Kesp& k, int curve);
// Stops the run: curve `curve` names what the model lacks (what, and the value given).
[[noreturn]] void refuse_curve(Kesp& k, int curve, const std::string& what, double value);
// The composite component and layer (integers 4 and 5 after base) of a point axis of the
// element unpacked last: none (component 0), or a component of that layer of its composite.
void check_curve_component(Kesp& k, int curve, int base);

}  // namespace kesp
