#pragma once
// braidle: an x-y table from two history tables paired by time.
#include <iosfwd>
#include <string>
#include <vector>

namespace braidle {

// One history record: abscissa and value.
struct HDATA {
  double t = 0.0;
  double v = 0.0;
  // Half a unit of the last digit with which the abscissa was printed in exponent form (history
  // rounds its abscissae to 5, 7 or 8 digits, depending on the kind); 0 for a number as typed.
  double th = 0.0;
};

// The record lists of a run.
struct HDATA_DB {
  std::vector<HDATA> x, y, combined;
};

// What a table's "#" title lines give: its information text and its name.
struct TableTexts {
  std::string info = "---";
  std::string name = "---";
};

// Reads one table; false with the message already written when it holds invalid data or none
// (the message names file and the line).
bool RDDATA(std::istream& in, std::vector<HDATA>& list, TableTexts& texts, std::ostream& out,
            const std::string& file = "");
// Pairs the records of equal abscissa; returns the number of combined records.
long COMBDATA(HDATA_DB& db, std::ostream& out);
// Default output name from the prepared X and Y names.
std::string DEFNAME(const std::string& x_name, const std::string& y_name);
// Puts "./" before a name that holds no ":" and is not an absolute path.
std::string prepare_name(const std::string& name);
// Reads the first two numbers of a line in free format.
bool read_two_reals(const std::string& line, double& a, double& b);
// Half a unit of the last digit of the first number of a line when it is written in exponent
// form (0.4285714E-03 gives 5e-11); 0 for any other form.
double printed_half_unit(const std::string& line);
// Whether two abscissas name the same output: relative difference below 1e-10, or, for
// abscissas printed in exponent form, a difference within the rounding of the coarser one.
bool same_abscissa(const HDATA& x, const HDATA& y);

// The whole program: returns the exit status.
int braidle_main(const std::vector<std::string>& args, std::ostream& out);

}  // namespace braidle
