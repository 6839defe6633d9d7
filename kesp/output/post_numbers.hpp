#pragma once
// Numbers of the post-processor results files written so that every reader parses them. A
// Fortran E field drops the exponent letter when the exponent needs three digits
// ("-0.870271591350368-205"), which most readers take for two numbers or none: such a value
// keeps its letter ("-0.870271591350368E-205", after at least one blank, the digits cut where the
// field is too narrow), and a subnormal value, which some readers refuse as out of range, is
// written as 0.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace kesp {

// True when every value prints in an E field as any reader parses it (exponent within two
// digits, or zero, or not finite): the line can go through the plain edit list.
bool post_values_plain(std::span<const double> values);

// The text of x in an E field of width w with d digits after the point, readable as above.
std::string post_e_field(double x, int w, int d);

// A line's lead: number in an I field of width w.
std::string number_lead(int w, int number);

// One results line: lead, then each value after gap blanks in an E field of width w with d
// digits (post_e_field), then the end of the line.
void write_post_values(std::ostream& out, std::string_view lead, std::span<const double> values, int gap, int w,
                       int d);

}  // namespace kesp
