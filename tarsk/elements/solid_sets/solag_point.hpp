#pragma once
// The material-point update of the solid families: from U^2 of a point (local axes) to the
// stress of its material (types 1, 5, 6, 7, 92 and layered SOLID sections), the mean pressure of an
// element of type 1 and the second Piola-Kirchhoff stress the forces integrate. The section
// constants are cached and reloaded only when the section changes.
#include <array>
#include <iosfwd>
#include <vector>

#include "materials/solid_plasticity.hpp"

namespace tarsk {

struct C_INPUT;
struct MAT_DBA;
struct MAT_RECORD;
struct SECT_RECORD;

struct Solag18Layer {
  const MAT_RECORD* mat = nullptr;
  const MAT_RECORD* matrix = nullptr;  // type 92: the components
  const MAT_RECORD* fibre = nullptr;
  int type = 0;
  int first_var = 0;           // 0-based place of the layer's first internal variable
  double weight = 0.0;         // layer thickness / total thickness
  std::array<double, 5> rot{}; // cos^2, sin^2, cos sin, 2 cos sin, cos^2 - sin^2
  std::array<double, 9> orth{};  // type 5: C1111 C2211 C3311 C2222 C3322 C1212 C3333 C1313 C2323
};

// Constants of the current section.
struct Solag18Section {
  const SECT_RECORD* sec = nullptr;
  const MAT_RECORD* mat = nullptr;
  int type = 0;   // material type; 0 for a layered section
  int nvar = 0;   // internal variables per point
  // type 1
  double G = 0.0, K3 = 0.0, deatht = 0.0;
  std::array<double, 4> hard{};   // C0..C3
  std::array<double, 9> hill{};   // H1..H9
  bool plastic = false;           // yield function other than ELASTI
  int law = 0, numpts = 0;
  const double* curve = nullptr;
  bool reload = true;             // CORR18 refreshes its constants
  // type 5
  std::array<double, 9> orth{};
  // type 6
  std::array<double, 12> rubber{};  // the rubber constants, PROPE 7 to 18
  int rubber_model = 0;
  // type 92
  const MAT_RECORD* matrix = nullptr;
  const MAT_RECORD* fibre = nullptr;
  // layered
  bool layer_path = false;        // the section may take the layer path
  double minstr = 0.0;
  std::array<double, 36> d{};     // homogenised stiffness, column by column
  std::vector<Solag18Layer> layers;
};

// Per point: U^2 in, the stress out, with what the strain measure gave.
struct Solag18Point {
  std::array<double, 6> c{};       // U^2
  std::array<double, 6> stress{};  // stress of the material (local axes, tensor shears)
  std::array<double, 9> v{};       // eigenvectors
  std::array<double, 3> stretch{}; // principal stretches / eigenvalues of U^2
  std::array<double, 3> lnstretch{};  // ln of the principal stretches (status 0)
  int istat = 2;
  double vol = 0.0;                // mean volumetric strain (log or small measure)
};

// What a point update reports besides its stress.
struct Solag18Flags {
  bool changed = false;   // some point of the element changed its state
  bool pending = false;   // a point changed its state (whether or not it is stored)
  bool measure = false;   // the strain measure failed (U^2 not positive definite)
  int istop = 0;
};

// Loads the constants of section SEC. Returns an empty text, or why the section cannot be
// used by the solids (a layered section whose layers carry internal variables and are of a
// type without a layer response).
const char* solag_section_setup(Solag18Section& s, const SECT_RECORD& sec, const MAT_DBA& db);

// One point: VAR the point's internal variables (work copy), DVOLU its volume (the cube root is
// its characteristic length).
// Returns false when istop was set (the point's stress is then not meaningful).
bool solag_point_update(Solag18Section& s, Solag18Point& p, double* var, double dvolu, double time, bool small,
                        bool state_update, Solag18Flags& flags, Corr18State& corr, C_INPUT& c, std::ostream& log);

// Second Piola-Kirchhoff stress S (six values) of a point from its stress.
void solag_pk2(const Solag18Point& p, double* s);

}  // namespace tarsk
