#pragma once
// The IMPORT block of a strategy: exported element sets read back with their nodes, materials
// and sections, elements and fixities.
#include <string>

namespace tarsk {

struct Tarsk;

// Reads the optional IMPORT block (without it the command is left for the next reader) and
// imports every file it names. STRATEGY_CODE becomes "NSTRA2" when a later strategy's mesh
// gains nodes.
void IMPORT(Tarsk& t, std::string& STRATEGY_CODE);

}  // namespace tarsk
