#pragma once
// Layout, allocation and start values of the stores of the 3D solid family.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>

namespace kesp {

struct Kesp;
struct ENTEROS;
class RecordTable;
class PointRecords;

// Words of a point record (IB1_M) and of a layer record (IB2_M) of the 3D solid family.
inline constexpr int kPointRecordWords = 65;
inline constexpr int kLayerRecordWords = 50;

// Stops the run: the array could not be allocated with the given number of words.
[[noreturn]] void stop_allocation(Kesp& k, const char* name, double words);

// Allocates an array of the stores, stopping the run when the memory cannot be had.
template <class Array, class T>
void allocate_or_stop(Kesp& k, Array& array, const char* name,
                      std::initializer_list<std::int64_t> extents, T value) {
  double words = 1.0;
  for (std::int64_t e : extents) words *= e < 0 ? 0.0 : static_cast<double>(e);
  try {
    array.allocate(extents, value);
  } catch (const std::bad_alloc&) {
    stop_allocation(k, name, words);
  } catch (const std::length_error&) {
    stop_allocation(k, name, words);
  }
}

// Grows a work vector to at least n entries (it never shrinks), stopping the run when the
// memory cannot be had.
template <class Vector>
void grow_or_stop(Kesp& k, Vector& v, std::size_t n, const char* name) {
  if (v.size() >= n) return;
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
    stop_allocation(k, name, static_cast<double>(n));
  } catch (const std::length_error&) {
    stop_allocation(k, name, static_cast<double>(n));
  }
}

// Allocates a table of records the same way, stopping the run when the memory cannot be had.
void allocate_records_or_stop(Kesp& k, RecordTable& table, const char* name, std::int64_t records,
                              int words);
// Allocates a table of point records the same way (`kinds` kinds, every record `start`); a later
// layout of the table that cannot be had stops the run the same way.
void allocate_point_records_or_stop(Kesp& k, PointRecords& table, const char* name, std::int64_t records,
                                    int words, int kinds, const double* start);
// Layers held by the composite table: at least one, for the single layer of a classic composite.
int composite_layer_extent(const ENTEROS& e);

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
