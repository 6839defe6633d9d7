#pragma once
// The run context of the explicit solver: it owns one instance of every module.
// Routines take the context, or just the modules they touch, by reference.

#include "input/c_input.hpp"

namespace tarsk {

struct Tarsk {
  C_INPUT c_input;  // command reader, file names and units, fatal-stop state
};

}  // namespace tarsk
