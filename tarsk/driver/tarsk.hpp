#pragma once
// The run context of the explicit solver: it owns one instance of every module.
// Routines take the context, or just the modules they touch, by reference.

#include "contact/cont4_db.hpp"
#include "driver/central_difference.hpp"
#include "driver/damping.hpp"
#include "driver/dynamic_loop.hpp"
#include "driver/family_calls.hpp"
#include "driver/lumped_mass.hpp"
#include "driver/mass_scaling.hpp"
#include "driver/run_clock.hpp"
#include "driver/startup.hpp"
#include "driver/static_db.hpp"
#include "elements/beam/beam_db.hpp"
#include "elements/bsq/bsq_db.hpp"
#include "elements/lbst/lbst_db.hpp"
#include "elements/nbst/nbst_db.hpp"
#include "elements/prism/prism_db.hpp"
#include "elements/rigid/rigid_db.hpp"
#include "elements/shelq/shelq_db.hpp"
#include "elements/shelt/shelt_db.hpp"
#include "elements/solag/solag_db.hpp"
#include "elements/spot/spot_db.hpp"
#include "elements/tetra/tetra_db.hpp"
#include "elements/truss/truss_db.hpp"
#include "input/c_input.hpp"
#include "kinematics/kinc_db.hpp"
#include "loads/loa_db.hpp"
#include "materials/mat_db.hpp"
#include "model/control_data.hpp"
#include "model/curves.hpp"
#include "model/geometry_reader.hpp"
#include "model/named_objects.hpp"
#include "model/nodal_data.hpp"
#include "model/node_sets.hpp"
#include "model/surfaces.hpp"
#include "output/export_db.hpp"
#include "output/output_control.hpp"
#include "output/result_output.hpp"

namespace tarsk {

struct Tarsk {
  C_INPUT c_input;  // command reader, file names and units, fatal-stop state
  ESETS_DB esets;   // registry of named objects, element sets per type
  NSETS_DB nsets;   // node sets
  NPO_DB npo;       // nodal data
  SURF_DB surf;     // the surface being built by a reader
  NodeNumberingLinks numbering;  // renumbering and node-deletion routines of other modules
  MAT_DBA mat;      // materials and sections
  ELE01_DB ele01;   // SPOT element sets
  ELE02_DB ele02;   // TRUSS element sets
  ELE04_DB ele04;   // TETRA element sets
  ELE06_DB ele06;   // SHELQ element sets
  ELE07_DB ele07;   // SHELT element sets
  ELE08_DB ele08;   // BEAM element sets
  ELE10_DB ele10;   // RIGID element sets
  ELE13_DB ele13;   // NBST element sets
  ELE14_DB ele14;   // LBST element sets
  ELE16_DB ele16;   // PRISM element sets
  ELE25_DB ele25;   // BSQ element sets
  ELE18_DB ele18;   // SOLAG element sets
  RunClock clock;   // CPU clock, phase timers, step-line and report memory
  RunStart start;   // run mode, intervals and arguments from the start-up
  CTRL_DB ctrl;     // control data
  OUTP_DB outp;     // output controls
  CURV_DB curv;     // time curves
  STATIC_DB stat;   // pseudo-static parameters
  OUTPUT_STATE outst;  // output routines: state between calls and links to other modules
  KINC_DB kinc;     // numbered kinematic tables
  IFX_DB ifx;       // fixity records
  RVE_DB rve;       // prescribed-velocity sets
  NDP_DB ndp;       // node-to-node pairs
  NAR_DB nar;       // nodes on edges
  RFDP_DB rfdp;     // ties of nodes to rotation-free shells
  NES_DB nes;       // scalar dependencies
  CMS_DB cms;       // concentrated masses, mass of the elements
  LOA_DB loa;       // load sets
  SMS_DB sms;       // selective mass scaling
  DAMP_DB damp;     // damping sets and equation coefficients
  CONT4_DB cont4;   // contact algorithm 4: pairs and contact surfaces
  EXPORT_DB expo;   // export requests of the strategy, node list of an exported or imported set
  IMPORT_CTX imp;   // the import of the set being read
  EXPLIT_STATE explit;  // central-difference step state
  DYN_STATE dyn;    // dump timer of the time loop
  FamilyCalls calls;  // element, contact, load, output and restart-section calls
};

}  // namespace tarsk
