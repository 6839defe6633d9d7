#pragma once
// Answers typed at the converter's prompts.
#include <string>

namespace morvtojux {

struct Morvtojux;

// The next line of the keyboard without its line end; the end of the input stops the run
// with a message naming WHAT was asked for.
std::string read_answer_line(Morvtojux& m, const char* what);

}  // namespace morvtojux
