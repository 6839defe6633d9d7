#pragma once
// The run context of the explicit solver: it owns one instance of every module.
// Routines take the context, or just the modules they touch, by reference.
#include <memory>

#include "input/c_input.hpp"
#include "materials/mat_db.hpp"
#include "run/central_difference.hpp"
#include "run/cont4_db.hpp"
#include "run/control_data.hpp"
#include "run/curves.hpp"
#include "run/damping.hpp"
#include "run/dynamic_loop.hpp"
#include "run/export_db.hpp"
#include "run/family_calls.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/loa_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/mass_scaling.hpp"
#include "run/named_objects.hpp"
#include "run/nodal_data.hpp"
#include "run/node_sets.hpp"
#include "run/output_control.hpp"
#include "run/result_output.hpp"
#include "run/run_clock.hpp"
#include "run/startup.hpp"
#include "run/static_db.hpp"
#include "run/surfaces.hpp"

namespace tarsk {

// The element families' set lists: each stays in its family's folder, the context holds it
// through the type declared here.
struct ELE01_DB;
struct ELE02_DB;
struct ELE04_DB;
struct ELE06_DB;
struct ELE07_DB;
struct ELE08_DB;
struct ELE10_DB;
struct ELE13_DB;
struct ELE14_DB;
struct ELE16_DB;
struct ELE18_DB;
struct ELE25_DB;

struct Tarsk {
  // Made and released where every family's set list is known (driver/tarsk.cpp).
  Tarsk();
  ~Tarsk();
  Tarsk(const Tarsk&) = delete;
  Tarsk& operator=(const Tarsk&) = delete;

  C_INPUT c_input;  // command reader, file names and units, fatal-stop state
  ESETS_DB esets;   // registry of named objects, element sets per type
  NSETS_DB nsets;   // node sets
  NPO_DB npo;       // nodal data
  SURF_DB surf;     // the surface being built by a reader
  NodeNumberingLinks numbering;  // renumbering and node-deletion routines of other modules
  MAT_DBA mat;      // materials and sections
  std::unique_ptr<ELE01_DB> ele01_state;  // SPOT element sets
  ELE01_DB& ele01 = *ele01_state;
  std::unique_ptr<ELE02_DB> ele02_state;  // TRUSS element sets
  ELE02_DB& ele02 = *ele02_state;
  std::unique_ptr<ELE04_DB> ele04_state;  // TETRA element sets
  ELE04_DB& ele04 = *ele04_state;
  std::unique_ptr<ELE06_DB> ele06_state;  // SHELQ element sets
  ELE06_DB& ele06 = *ele06_state;
  std::unique_ptr<ELE07_DB> ele07_state;  // SHELT element sets
  ELE07_DB& ele07 = *ele07_state;
  std::unique_ptr<ELE08_DB> ele08_state;  // BEAM element sets
  ELE08_DB& ele08 = *ele08_state;
  std::unique_ptr<ELE10_DB> ele10_state;  // RIGID element sets
  ELE10_DB& ele10 = *ele10_state;
  std::unique_ptr<ELE13_DB> ele13_state;  // NBST element sets
  ELE13_DB& ele13 = *ele13_state;
  std::unique_ptr<ELE14_DB> ele14_state;  // LBST element sets
  ELE14_DB& ele14 = *ele14_state;
  std::unique_ptr<ELE16_DB> ele16_state;  // PRISM element sets
  ELE16_DB& ele16 = *ele16_state;
  std::unique_ptr<ELE25_DB> ele25_state;  // BSQ element sets
  ELE25_DB& ele25 = *ele25_state;
  std::unique_ptr<ELE18_DB> ele18_state;  // SOLAG element sets
  ELE18_DB& ele18 = *ele18_state;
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
  ShellSearch shell_search;  // element searches of the shell ties and spot welds, answered by NBST
  FamilyCalls calls;  // element, contact, load, output and restart-section calls
};

}  // namespace tarsk
