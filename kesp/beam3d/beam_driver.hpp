#pragma once
// The driver of the 3D beam problem classes ("VIGAS3D", "SUBPROG").
#include <string_view>

#include "beam3d/compb3d.hpp"

namespace veldran {
class Unit;
}

namespace kesp {

struct Kesp;

// Side unit n of the beam family (26 and 27 iteration blocks, 28 and 32 trace lines) on its own
// file "fort.N", connected when first used: the program shell sends units 26 and 32 of the
// solids into the log and the listing, and that link is ended here.
veldran::Unit& side_unit_b3d(Kesp& k, int n);

// The calling sequence of a beam routine that stops: CPARA, the MENSA line when mensa is not
// empty, then the beam error stop with the two values.
[[noreturn]] void stop_b3d(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b);

// Copies the hand-over blocks into the global scalars, sets the beam run's fixed values and
// refuses the options no beam run can take (solver code, LARGE, GMRES record).
void take_over_b3d(Kesp& k);

// KRESL of the iteration from NALGO, IINCS and IITER: 1 re-forms the stiffness, 2 reuses it.
// A NALGO other than 1 to 4 ends the run with its two lines in the listing.
int ALGOR_B3D(Kesp& k);

// The input pipeline: every step of the bound calls, each followed by its progress message.
void geosecy_(Kesp& k);

// Runs a beam problem with the calls bound in k.compb3d->calls: take-over, set-up, then every
// load case, its increments and their Newton iterations.
void run_beam3d(Kesp& k);

// Binds the family's calls and runs the beam problem.
void beam3d_(Kesp& k);

}  // namespace kesp
