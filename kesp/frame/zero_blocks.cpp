// Zero blocks of the large stores.
#include <sys/mman.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "frame/farray.hpp"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace kesp {

void* allocate_zero_block(std::size_t bytes) {
  if (bytes < kMappedBlockBytes) {
    void* p = std::calloc(bytes > 0 ? bytes : 1, 1);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  // A system without the call (EINVAL) leaves the pages to their first writes; a signal
  // (EINTR) only interrupts the call.
  int rc = 0;
  for (int tries = 0; tries < 100 && (rc = madvise(p, bytes, MADV_POPULATE_WRITE)) != 0 && errno == EINTR; ++tries) {
  }
  if (rc != 0 && errno != EINVAL) {
    munmap(p, bytes);
    throw std::bad_alloc();
  }
  return p;
}

void free_zero_block(void* p, std::size_t bytes) {
  if (p == nullptr) return;
  if (bytes < kMappedBlockBytes) {
    std::free(p);
  } else {
    munmap(p, bytes);
  }
}

}  // namespace kesp
