#pragma once
// The force pass of an eight-point hexahedron of an isotropic type-1 material (log strain,
// Mises or Hill yield with constant or linear hardening) with its eight points side by side in
// lanes: F, the log strain from a closed-form eigen-decomposition, the return mapping, the
// second Piola-Kirchhoff stress and the nodal forces. The kernel is compiled for the base
// instruction set and for wider ones chosen at run time; every build does the same operations
// in the same order per lane, so all give the same bits. Logarithm, arcsine, sine and cosine are
// the kernel's own (libm is scalar); the scalar versions below are the same code.
#include <array>

namespace tarsk {

// Constants of a type-1 section as the lane pass takes them.
struct SolagLaneSection {
  double G = 0.0, K3 = 0.0;      // shear modulus, three times the bulk modulus
  double inv_G = 0.0;            // 1 / G
  double c0 = 0.0, c1 = 0.0;     // hardening: yield c0 + c1 eqp (law 2) or c0 (law 1)
  std::array<double, 9> hill{};  // yield coefficients as CORR18 takes them
  int law = 2;
  bool plastic = false;          // subtract the stored plastic strains
  bool correct = false;          // return to the yield surface (plastic and before DEATHT)
};

// What the pass of one element reports.
struct SolagLaneFlags {
  bool pending = false;  // some point yielded
  bool changed = false;  // and its state was stored
};

// One element of a kernel call.
struct SolagLaneElement {
  const double* coord = nullptr;  // COORD(3, npoin): the current coordinates
  double* forces = nullptr;       // FORCES(ldf, npoin): the element's nodal forces are added
  int ldf = 3;
  const int* nodes = nullptr;     // its eight node numbers (from 1)
  const double* cartd = nullptr;  // CARTD(8, 3, 8)
  const double* dvolu = nullptr;  // DVOLU(8)
  double* var = nullptr;          // the points' internal variables, point g at g * stride (plastic)
  double* stres = nullptr;        // out: STRES(6, 8)
  // Memory the next element will read, fetched meanwhile: its record and its state, at most
  // kAheadLines[r] 64-byte lines of range r from ahead[r] (none where null).
  static constexpr int kAheadLines[2] = {35, 10};
  const char* ahead[2] = {};
  bool done = false;              // out: taken by the lane pass
  SolagLaneFlags flags;           // out
};

// One element: when all its points pass it gets its stresses, its forces added and (with
// STATE_UPDATE) updated state and `done`; otherwise nothing is written and it is left for the
// general pass: U^2 close to I, three nearly equal eigenvalues, a non-positive or non-finite
// eigenvalue, a return mapping that does not converge.
// STRIDE (at least 7 for a plastic section) is the distance between the points' variables.
using SolagLaneKernel = void (*)(const SolagLaneSection& sec, SolagLaneElement* el, int stride, bool state_update);

// Lane builds: 0 none (the general per-point pass), 1 base instruction set, 2 AVX2, 3 AVX-512.
// The best one the machine has is taken unless solag_use_lanes chose another.
SolagLaneKernel solag_lane_kernel();
int solag_lane_path();
// Chooses build PATH; false (nothing changed) when the machine cannot run it.
bool solag_use_lanes(int path);

// The kernel's functions on eight values IN: OUT[0..7] log, OUT[8..15] arcsine (of IN clamped to
// [-1, 1]), OUT[16..23] sine and OUT[24..31] cosine (for |IN| <= pi/6), through build PATH
// (0: one value at a time). False when the machine cannot run PATH.
bool solag_lane_functions(int path, const double* in, double* out);

}  // namespace tarsk
