#pragma once
// Layout, allocation and start values of the element families' mesh, element, material and
// point stores (the families share them; the 3D names are the entry points).
#include <cstdint>

namespace kesp {

struct Kesp;

// Sizes and offsets of the element and node stores; allocates both.
void otabr01_v3d_(Kesp& k);
// What the mesh, element and material arrays of a family differ in.
struct MeshArrayShape {
  int ndime;                // coordinates a node
  int gauss_points;         // Gauss points a direction
  bool fibre_buckling;      // also the per-layer fibre buckling table FIBUCK
  bool own_criteria_names;  // stop messages name each per-material array, not all NCRIT
};
// Mesh, element, material and composite arrays of the given shape.
void allocate_mesh_and_material_arrays(Kesp& k, const MeshArrayShape& shape);
// Mesh, element, material and composite arrays.
void aloka_v3d_(Kesp& k);
// Equation-sized arrays (needs NTOTV); sets MWORK.
void aloka2_v3d_(Kesp& k);
// The component numbering LOCMA of every composite and the row tables of its records: POS_12
// over a gx x gy x gz grid of point slots per element (both state copies), POS_4 per material.
// Sets the largest entry count of a composite and the material row count; returns the point
// row count. A composite without components has one row per slot, for the point as a whole.
std::int64_t number_composite_records(Kesp& k, int gx, int gy, int gz, int& largest_entries,
                                      std::int64_t& material_rows);
// Numbering of the point-state and material records and their allocation.
void otabr02_v3d_(Kesp& k);
// Load-history arrays.
void allocauno_v3d_(Kesp& k);
// Start values of a new run.
void zero_v3d_(Kesp& k);

}  // namespace kesp
