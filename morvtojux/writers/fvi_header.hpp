#pragma once
// The one-line model header file ".fvi" of tool F.
#include <string>

namespace morvtojux {

struct Morvtojux;

// Asks for a six-character model name and writes BASE".fvi".
void FGVMESH(Morvtojux& m, const std::string& base);

}  // namespace morvtojux
