#pragma once
// Column-major tables indexed from 1, as the converter's arrays are documented:
// T(i, j) is row i of column j; column j is one node, element or point.
#include <cstddef>
#include <vector>

namespace morvtojux {

template <class T>
struct Table2 {
  int rows = 0;
  int cols = 0;
  std::vector<T> v;

  void assign(int r, int c, T value = T()) {
    rows = r;
    cols = c;
    v.assign(static_cast<std::size_t>(r) * static_cast<std::size_t>(c), value);
  }
  void clear() {
    rows = cols = 0;
    v.clear();
  }
  bool empty() const { return v.empty(); }
  T& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * rows + static_cast<std::size_t>(i - 1)]; }
  const T& operator()(int i, int j) const {
    return v[static_cast<std::size_t>(j - 1) * rows + static_cast<std::size_t>(i - 1)];
  }
  T* col(int j) { return v.data() + static_cast<std::size_t>(j - 1) * rows; }
  const T* col(int j) const { return v.data() + static_cast<std::size_t>(j - 1) * rows; }
};

// Three indices (component, point, element), the first running fastest.
template <class T>
struct Table3 {
  int n1 = 0;
  int n2 = 0;
  int n3 = 0;
  std::vector<T> v;

  void assign(int a, int b, int c, T value = T()) {
    n1 = a;
    n2 = b;
    n3 = c;
    v.assign(static_cast<std::size_t>(a) * static_cast<std::size_t>(b) * static_cast<std::size_t>(c), value);
  }
  bool empty() const { return v.empty(); }
  T& operator()(int i, int j, int k) {
    return v[(static_cast<std::size_t>(k - 1) * n2 + static_cast<std::size_t>(j - 1)) * n1 + static_cast<std::size_t>(i - 1)];
  }
  const T& operator()(int i, int j, int k) const {
    return v[(static_cast<std::size_t>(k - 1) * n2 + static_cast<std::size_t>(j - 1)) * n1 + static_cast<std::size_t>(i - 1)];
  }
};

}  // namespace morvtojux
