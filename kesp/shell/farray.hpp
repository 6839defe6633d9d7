#pragma once
// Arrays of the global stores: indexed from 1, first index fastest, sized at allocation.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

namespace kesp {

// An allocator whose memory comes zeroed from the system (calloc: the pages of a large block
// are not touched until used) and whose value-initialisation writes nothing, so that a vector
// grown to n zeros touches none of its new pages. A vector on it must never shrink and grow
// again in place (the entries past its old size would keep their values): replace it instead.
template <class T>
struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  template <class U>
  void construct(U*) noexcept {}  // already zero
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
  template <class U>
  bool operator==(const ZeroPageAllocator<U>&) const {
    return true;
  }
};

// A vector of zeros whose pages are first written by their first use.
template <class T>
using ZeroPageVector = std::vector<T, ZeroPageAllocator<T>>;

template <class T, int Rank>
class FArray {
 public:
  // Sizes the array to the given extents (negative counts as 0), every element value.
  // Throws std::bad_alloc or std::length_error when the memory cannot be had.
  void allocate(std::initializer_list<std::int64_t> extents, T value = T{}) {
    std::size_t n = 1;
    int k = 0;
    for (std::int64_t e : extents) {
      ext_[k] = e < 0 ? 0 : static_cast<std::size_t>(e);
      n *= ext_[k];
      ++k;
    }
    for (; k < Rank; ++k) ext_[k] = 1;
    data_.assign(n, value);
  }
  void release() {
    data_.clear();
    data_.shrink_to_fit();
    ext_.fill(0);
  }
  bool allocated() const { return !data_.empty(); }
  std::size_t extent(int k) const { return ext_[k - 1]; }
  std::size_t size() const { return data_.size(); }
  void fill(T value) { data_.assign(data_.size(), value); }

  template <class... I>
  T& operator()(I... i) {
    return data_[offset(static_cast<std::size_t>(i)...)];
  }
  template <class... I>
  const T& operator()(I... i) const {
    return data_[offset(static_cast<std::size_t>(i)...)];
  }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }

 private:
  std::array<std::size_t, Rank> ext_{};
  std::vector<T> data_;

  template <class... I>
  std::size_t offset(std::size_t first, I... rest) const {
    static_assert(sizeof...(I) + 1 == Rank, "index count must match the rank");
    const std::size_t idx[] = {first, static_cast<std::size_t>(rest)...};
    std::size_t off = 0;
    std::size_t stride = 1;
    for (int k = 0; k < Rank; ++k) {
      off += (idx[k] - 1) * stride;
      stride *= ext_[k];
    }
    return off;
  }
};

// A table of fixed-length records of reals; record r (from 1) is contiguous.
class RecordTable {
 public:
  // Every word zero; the pages are first written where the records are.
  void allocate(std::int64_t records, int words) {
    words_ = words;
    count_ = records < 0 ? 0 : static_cast<std::size_t>(records);
    ZeroPageVector<double>().swap(data_);
    data_.resize(count_ * static_cast<std::size_t>(words));
  }
  std::size_t records() const { return count_; }
  int words() const { return words_; }
  double* record(std::int64_t r) { return data_.data() + static_cast<std::size_t>(r - 1) * words_; }
  const double* record(std::int64_t r) const {
    return data_.data() + static_cast<std::size_t>(r - 1) * words_;
  }
  // Word w (from 1) of record r.
  double& operator()(std::int64_t r, int w) { return record(r)[w - 1]; }
  double operator()(std::int64_t r, int w) const { return record(r)[w - 1]; }
  // Zero takes fresh pages instead of writing them.
  void fill(double value) {
    if (value == 0.0) {
      allocate(static_cast<std::int64_t>(count_), words_);
    } else {
      data_.assign(data_.size(), value);
    }
  }

 private:
  ZeroPageVector<double> data_;
  std::size_t count_ = 0;
  int words_ = 0;
};

}  // namespace kesp
