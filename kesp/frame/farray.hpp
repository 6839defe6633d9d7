#pragma once
// Arrays of the global stores: indexed from 1, first index fastest, sized at allocation.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kesp {

// Blocks of zeros for the large stores. A block of at least kMappedBlockBytes is mapped fresh
// and its pages are written in by the system in one call, several times faster than taking
// them one fault at a time as a first write does (and a block the machine cannot give is
// refused here, as std::bad_alloc, instead of failing at a later write); a smaller one comes
// from calloc.
inline constexpr std::size_t kMappedBlockBytes = std::size_t(1) << 20;
void* allocate_zero_block(std::size_t bytes);
void free_zero_block(void* p, std::size_t bytes);

// An allocator of zero blocks whose value-initialisation writes nothing, so that a vector
// grown to n zeros writes none of its new entries. A vector on it must never shrink and grow
// again in place (the entries past its old size would keep their values): replace it instead.
template <class T>
struct ZeroPageAllocator {
  using value_type = T;
  ZeroPageAllocator() = default;
  template <class U>
  ZeroPageAllocator(const ZeroPageAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocate_zero_block(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) { free_zero_block(p, n * sizeof(T)); }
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

// A vector of zeros taken as zero blocks.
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
    if constexpr (kZeroBlocks) {
      if (value == T{}) {
        Storage().swap(data_);
        data_.resize(n);
        return;
      }
    }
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
  // Plain values are held in zero blocks, so a zero allocation writes nothing itself.
  static constexpr bool kZeroBlocks = std::is_trivially_default_constructible_v<T> && !std::is_same_v<T, bool>;
  using Storage = std::conditional_t<kZeroBlocks, ZeroPageVector<T>, std::vector<T>>;

  std::array<std::size_t, Rank> ext_{};
  Storage data_;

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
  // Every word zero.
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
  void fill(double value) { std::fill(data_.begin(), data_.end(), value); }

 private:
  ZeroPageVector<double> data_;
  std::size_t count_ = 0;
  int words_ = 0;
};

}  // namespace kesp
