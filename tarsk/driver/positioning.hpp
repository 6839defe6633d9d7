#pragma once
// The positioning strategy: rigid translation and rotation of node sets before the next
// strategy.

namespace tarsk {

struct Tarsk;

// Reads the positioning commands up to END_STRATEGY and moves the listed sets; the nodal
// systems of the moved nodes turn with them. With CHECK_RUN the sets are only looked up.
void TRAROT(Tarsk& t);

}  // namespace tarsk
