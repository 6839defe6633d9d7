#pragma once
// The run context of the explicit solver: it owns one instance of every module.
// Routines take the context, or just the modules they touch, by reference.

#include "elements/truss/truss_db.hpp"
#include "input/c_input.hpp"
#include "materials/mat_db.hpp"
#include "model/named_objects.hpp"
#include "model/nodal_data.hpp"
#include "model/node_sets.hpp"
#include "model/surfaces.hpp"

namespace tarsk {

struct Tarsk {
  C_INPUT c_input;  // command reader, file names and units, fatal-stop state
  ESETS_DB esets;   // registry of named objects, element sets per type
  NSETS_DB nsets;   // node sets
  NPO_DB npo;       // nodal data
  SURF_DB surf;     // the surface being built by a reader
  MAT_DBA mat;      // materials and sections
  ELE02_DB ele02;   // TRUSS element sets
};

}  // namespace tarsk
