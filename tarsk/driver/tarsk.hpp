#pragma once
// The run context of the explicit solver: it owns one instance of every module.
// Routines take the context, or just the modules they touch, by reference.

namespace tarsk {

struct Tarsk {
};

}  // namespace tarsk
