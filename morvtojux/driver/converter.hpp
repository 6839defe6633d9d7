#pragma once
// The converter's main program: arguments, the stage files of a run and the steps of a
// stage; and its small text routines.
#include <string>
#include <string_view>
#include <vector>

namespace morvtojux {

struct Morvtojux;

// Runs the converter with the command-line arguments (ARGS[0] is the program); returns the
// exit status of a normal end (0). Stops throw veldran::FatalStop.
int MAIN__(Morvtojux& m, const std::vector<std::string>& args);

// Decimal value of the digits at the start of TEXT, up to its first blank. A leading
// blank, any other character or a value beyond int32 stops the run.
int NUMBER(Morvtojux& m, std::string_view text);

// The decimal digits of N, at least three (leading zeros).
std::string CH(int n);

// Decimal text of I without leading zeros, padded on the left with zeros to NDIG digits.
std::string INTTOCH(int i, int ndig);

// Step selection within a stage file: repeats of the previous value are passed over and
// not counted; every FREQ-th counted step is selected.
struct StepCounter {
  int counted = 0;
  double previous = 0.0;
  bool repeat = false;
  // Whether the step of value VSTEP is selected.
  bool select(double vstep, int freq);
};

}  // namespace morvtojux
