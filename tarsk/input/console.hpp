#pragma once
// Answers typed on the console to the questions a run asks when it stops.
#include <iosfwd>

namespace tarsk {

// Console answers: the first non-blank character of the next line (0 at the end of the
// input), and the first number of the next line (false at the end of the input; OK false when
// the line holds no number).
char console_answer(std::istream& in);
// Whether anybody can answer a question read from IN: false when IN is the standard input
// and that is no terminal (a batch run, input from a file or from nothing).
bool console_can_answer(const std::istream& in);
bool console_number(std::istream& in, double& v, bool& ok);

}  // namespace tarsk
