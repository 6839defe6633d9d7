#pragma once
// Layout, allocation and start values of the stores of the 3D solid family.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <stdexcept>

namespace kesp {

struct Kesp;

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

// Sizes and offsets of the element and node stores; allocates both.
void otabr01_v3d_(Kesp& k);
// Mesh, element, material and composite arrays.
void aloka_v3d_(Kesp& k);
// Equation-sized arrays (needs NTOTV); sets MWORK.
void aloka2_v3d_(Kesp& k);
// Numbering of the point-state and material records and their allocation.
void otabr02_v3d_(Kesp& k);
// Load-history arrays.
void allocauno_v3d_(Kesp& k);
// Start values of a new run.
void zero_v3d_(Kesp& k);

}  // namespace kesp
