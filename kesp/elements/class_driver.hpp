#pragma once
// What the drivers of the problem classes share: the hand-over of the control blocks, the
// refusals of a solver or restart they cannot run, the node store in working order, the
// equation numbers, the stiffness policy of an iteration and the charge of computing time.

#include <string_view>

namespace kesp {

struct Kesp;

// Copies the hand-over blocks into the global scalars and sets the run's start values.
void copy_hand_over_blocks(Kesp& k);

// Refuses a solver code outside 1 to 5.
void refuse_unbuilt_options_v3d(Kesp& k);

// Refuses a GMRES record whose Krylov dimension is below 1.
void check_gmres_record_v3d(Kesp& k);

// The node store in working order after a renumbering: each node keeps its dof count, and word
// 2 is the running total of the counts in working order (NGLIBL, NGLIBA of the last node).
void number_node_store(Kesp& k);

// "START2" in the first title: the run continues a saved one.
bool restart_title(const Kesp& k);

// "START2" in the first title stops the run: the class cannot be continued.
void refuse_restart_marker(Kesp& k);

// Equation numbers IPERM of the free dofs in dof order, and their count I_DOF.
void number_equations_v3d(Kesp& k);

// KRESL of the iteration from NALGO, IINCS and IITER: 1 re-forms the stiffness, 2 reuses it.
// A NALGO other than 1 to 4 ends the run with the two ALGORV3D lines in the listing.
int stiffness_policy_v3d(Kesp& k);

// The problem file ended at the increment card of increment IINCS, after the load case's first
// increment: the load case would end short of its LAST increments, so the run stops through the
// family's STOP, naming the load case and the increment.
void stop_short_of_cards(Kesp& k, void (*stop)(Kesp&, std::string_view, std::string_view, double, double),
                         int last);

// Adds the seconds since t0 to the run's computing time, the input time and the given timer.
void charge_time(Kesp& k, double t0, double& timer);

}  // namespace kesp
