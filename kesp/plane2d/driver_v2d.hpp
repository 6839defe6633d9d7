#pragma once
// The driver of the 2D problem classes ("MEC2D", "ACOP2D", "VIGAS2D").

namespace kesp {

struct Kesp;

// Runs a 2D problem with the family's calls bound: reads the model and the number of load
// cases, writes the post-processor mesh, sets the start state and renumbers the nodes, then
// every load case, its increments and their Newton iterations.
void ver2d_(Kesp& k);
// The same with the calls already in k.plane_calls->
void run_plane2d(Kesp& k);

// Renumbers the nodes for the band solvers by KRENU (1 the search of every start node, with the
// table in the listing; 2 the level structure; else the input order) and numbers the node store.
void renumn_v2d_(Kesp& k);

// The search of every start node for the numbering of least spread, with its table in the
// listing; more than MXCON neighbours of a node stops the run.
void setcon_v2d_(Kesp& k);

// Refuses, after the model is read, the materials whose laws the 2D family does not run yet
// (model codes other than 0, 6 and 7), the viscoelastic data those
// laws cannot use (code 6 without a positive time constant or modulus, code 7 with a negative
// viscosity): the stop names the material.
void refuse_unbuilt_laws_v2d(Kesp& k);

// Copies the kept load, fixity and displacement sets into the working ones (mode 1) or the
// working sets into the kept copies (any other mode).
void termec_v2d_(Kesp& k, int mode);

}  // namespace kesp
