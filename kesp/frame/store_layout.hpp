#pragma once
// The store layout every part uses: the words of the point and layer records and the allocation
// of the stores' arrays, which stops the run when the memory cannot be had.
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

}  // namespace kesp
