#pragma once
// What the internal-force pass of the rotation-free shell families (LBST, NBST, BSQ) knows of a
// section: its layers or points through the thickness and its stiffness, rebuilt when the
// section changes; and the widths of their lane groups.
#include <vector>

#include "materials/plane_stress_plasticity.hpp"
#include "materials/user_shell.hpp"

namespace tarsk {

// Elements of a lane group, at most, and layers of a section the lane pass takes, at most.
inline constexpr int kLaneMax = 8;
inline constexpr int kLaneLayers = 10;

struct MAT_RECORD;
struct SECT_RECORD;

// One point of the through-thickness integration: a layer point of a homogeneous section or a
// layer of a laminate, with its material and its switches.
struct LbstLayer {
  double z = 0.0;       // position: fraction of the thickness, or the layer's height
  double w = 0.0;       // weight: fraction of the thickness, or the layer's thickness
  double shear = 0.0;   // transverse-shear factor
  double rot[5] = {1.0, 0.0, 0.0, 0.0, 1.0};  // c2, s2, cs, 2cs, c2 - s2 of the fibre angle
  bool turn = false;    // the material axes differ from the local axes
  const MAT_RECORD* mat = nullptr;
  int type = 0;
  int row = 0;          // first row of the layer's internal variables in its column (0-based)
  bool elastic_only = false;
  bool can_change = false;  // the point's state can change
  double hard[5] = {};      // type 1: hardening constants and law code
  const double* curve = nullptr;
  int numpts = 0;
  const MAT_RECORD* matrix = nullptr;  // types 91, 92: the matrix and the fibre
  const MAT_RECORD* fibre = nullptr;
};

// Section data of the internal-force pass, rebuilt whenever the section changes between two
// consecutive elements; the vectors keep their capacity from call to call.
struct LbstSectionWork {
  int isec = -1;
  SECT_RECORD* sec = nullptr;
  bool shell3 = false;
  bool layered = false;     // integrated through the thickness when needed
  bool bending = false;
  bool tshear = false;
  bool log_material = false;   // a rubber: logarithmic strains whatever the set says
  bool can_change = false;     // some point's state can change
  int nlayr = 0, nvar = 0, ncols = 0;
  double h0 = 0.0, minstr = 0.0, nu = 0.0;
  double dm[4] = {}, db[4] = {};       // homogeneous: membrane and bending stiffness
  double a[6] = {}, d[6] = {}, b[9] = {};  // laminate: A, D, B
  bool coupled = false;
  std::vector<LbstLayer> layers;
  std::vector<double> vars;   // work copy of an element's internal variables
  std::vector<char> flags;    // per column: the state must be stored
  Stre14State st14;
  const MAT_RECORD* st14_mat = nullptr;  // material of the last type-1 point
  bool newmat = true;
  UdShell2Data ud;          // type 30: the model's values decoded for this section
  bool ud_first = true;     // decode them at the section's first point
  double time = 0.0;        // time of the pass
  int label = 0;            // label of the element integrated, for messages
};

}  // namespace tarsk
