#pragma once
// The place of a user's law (model code 15) at a point of a 2D solid.

namespace kesp {

struct Kesp;

// Code 15 holds no law: the first point that reaches it clears its plastic strain increment
// deepp and stops the run with "DETENIDO EN -ECUAJ-", the element and the point counter KGAUS.
[[noreturn]] void ecuaj_v2d_(Kesp& k, double* deepp);

}  // namespace kesp
