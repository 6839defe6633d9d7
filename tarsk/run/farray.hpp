#pragma once
// Allocatable array of up to three dimensions with 1-based indices and column-major storage
// (the first index runs fastest), as the model data lay out their nodal arrays.
// An extent below 1 gives an empty dimension. Not allocated means: never allocated, or freed.
#include <cstddef>
#include <vector>

namespace tarsk {

template <class T>
class FArray {
 public:
  using reference = typename std::vector<T>::reference;
  using const_reference = typename std::vector<T>::const_reference;

  FArray() = default;
  explicit FArray(int n1, int n2 = 1, int n3 = 1) { allocate(n1, n2, n3); }

  // (Re)allocates with the given extents; every element is value-initialised (0, 0.0, false).
  void allocate(int n1, int n2 = 1, int n3 = 1) {
    n1_ = n1 < 1 ? 0 : n1;
    n2_ = n2 < 1 ? 0 : n2;
    n3_ = n3 < 1 ? 0 : n3;
    v_.assign(static_cast<std::size_t>(n1_) * n2_ * n3_, T{});
    allocated_ = true;
  }
  void deallocate() {
    v_.clear();
    v_.shrink_to_fit();
    n1_ = n2_ = n3_ = 0;
    allocated_ = false;
  }
  bool allocated() const { return allocated_; }

  void fill(const T& value) { v_.assign(v_.size(), value); }

  int extent(int dim) const { return dim == 1 ? n1_ : dim == 2 ? n2_ : n3_; }
  std::size_t size() const { return v_.size(); }
  bool empty() const { return v_.empty(); }

  reference operator()(int i) { return v_[static_cast<std::size_t>(i - 1)]; }
  const_reference operator()(int i) const { return v_[static_cast<std::size_t>(i - 1)]; }
  reference operator()(int i, int j) { return v_[at(i, j)]; }
  const_reference operator()(int i, int j) const { return v_[at(i, j)]; }
  reference operator()(int i, int j, int k) { return v_[at(i, j, k)]; }
  const_reference operator()(int i, int j, int k) const { return v_[at(i, j, k)]; }

  // Contiguous storage (not for FArray<bool>); col(j) is the start of column j.
  T* data() { return v_.data(); }
  const T* data() const { return v_.data(); }
  T* col(int j) { return v_.data() + static_cast<std::size_t>(j - 1) * n1_; }
  const T* col(int j) const { return v_.data() + static_cast<std::size_t>(j - 1) * n1_; }

  std::vector<T>& storage() { return v_; }
  const std::vector<T>& storage() const { return v_; }

  bool operator==(const FArray& o) const {
    return allocated_ == o.allocated_ && n1_ == o.n1_ && n2_ == o.n2_ && n3_ == o.n3_ &&
           v_ == o.v_;
  }

 private:
  std::size_t at(int i, int j) const {
    return static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n1_;
  }
  std::size_t at(int i, int j, int k) const {
    return static_cast<std::size_t>(i - 1) +
           static_cast<std::size_t>(n1_) * (static_cast<std::size_t>(j - 1) +
                                            static_cast<std::size_t>(k - 1) * n2_);
  }

  std::vector<T> v_;
  int n1_ = 0, n2_ = 0, n3_ = 0;
  bool allocated_ = false;
};

}  // namespace tarsk
