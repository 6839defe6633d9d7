#pragma once
// The head of the problem file: class, switches, titles, sizes and the GMRES record.

namespace kesp {

struct Kesp;

// Reads the head from unit 1, echoes it to the listing, checks the sizes and fills DATOS2
// and DATOS3 of the hand-over blocks.
void inpu1_(Kesp& k);

}  // namespace kesp
