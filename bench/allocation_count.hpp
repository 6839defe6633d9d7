#pragma once
// Counts every allocation of the program, so a benchmark can show that its timed calls make none.
// Include it in exactly one source file of a benchmark program: it replaces operator new. The
// other sources of that program that read the counter define VELDRAN_ALLOCATION_COUNTER_ONLY
// before including it.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

inline std::atomic<long long> g_allocations{0};

#ifndef VELDRAN_ALLOCATION_COUNTER_ONLY
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif
