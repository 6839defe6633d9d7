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

// Reads one table; false with the message already written when it holds invalid data or none.
bool RDDATA(std::istream& in, std::vector<HDATA>& list, TableTexts& texts, std::ostream& out);
// Pairs the records of equal abscissa; returns the number of combined records.
long COMBDATA(HDATA_DB& db, std::ostream& out);
// Default output name from the prepared X and Y names.
std::string DEFNAME(const std::string& x_name, const std::string& y_name);
// Puts "./" before a name that holds no ":" and is not an absolute path.
std::string prepare_name(const std::string& name);
// Reads the first two numbers of a line in free format.
bool read_two_reals(const std::string& line, double& a, double& b);

// The whole program: returns the exit status.
int braidle_main(const std::vector<std::string>& args, std::ostream& out);

}  // namespace braidle
