// SEARCH_ELE13 and POINT_ELE13E: NBST elements for the ties and the spot welds, by position
// or by label.
#include <cmath>
#include <limits>

#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"

namespace tarsk {

namespace {

// Finds a triangle of a named set, by the position of a point or by element label, and writes a
// reference to it into an int array. The reference begins with the three corner nodes; the long
// form adds -1 and the 1-based positions of the set and the element. The two-argument POINT_ELE13E
// later trades those positions for the element's last three node entries, so it needs a long-form
// reference filled beforehand. A lookup by name that fails leaves ref untouched and reports
// through set_found and elem_found.
void fill_ref(int* ref, const ELE13_ELM& e, bool short_form, int set_pos, int elem_pos) {
  for (int i = 0; i < 3; ++i) ref[i] = e.lnods[static_cast<std::size_t>(i)];
  if (short_form) return;
  ref[3] = -1;
  ref[4] = set_pos;
  ref[5] = elem_pos;
}

}  // namespace

void SEARCH_ELE13(const ELE13_DB& db, int* ref, std::string_view set_name, int& node, bool& set_found,
                  bool& elem_found, int point, const double* coords, bool short_form) {
  set_found = elem_found = false;
  const int is = find_set(db, set_name);
  if (is < 0) return;
  set_found = true;
  const ELE13_SET& set = db.sets[static_cast<std::size_t>(is)];
  auto at = [coords](int n) { return coords + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  const double* p = at(point);
  double window = std::numeric_limits<double>::max();
  double best = 1.0;
  int chosen = -1;
  const int nelem = static_cast<int>(set.elems.size());
  for (int j = 0; j < nelem; ++j) {
    const ELE13_ELM& e = set.elems[static_cast<std::size_t>(j)];
    if (node > 0 && e.lnods[0] != node && e.lnods[1] != node && e.lnods[2] != node) continue;
    const double* x1 = at(e.lnods[0]);
    const double* x2 = at(e.lnods[1]);
    const double* x3 = at(e.lnods[2]);
    double d2 = 0.0;
    for (int d = 0; d < 3; ++d) {
      const double g = (x1[d] + x2[d] + x3[d]) / 3.0 - p[d];
      d2 += g * g;
    }
    // Cheap filter on the squared centroid distance before the in-plane test. The limit is twice
    // the value of the last element that passed: after 4 it is 8, so an element at 9 is skipped,
    // while one at 6 passes and moves the limit to 12.
    if (d2 > window) continue;
    window = 2.0 * d2;
    double t[3], u[3], n[3], v[3];
    for (int d = 0; d < 3; ++d) {
      t[d] = x2[d] - x1[d];
      u[d] = x3[d] - x1[d];
      v[d] = p[d] - x1[d];
    }
    cross3(t, u, n);
    const double a = std::sqrt(dot3(n, n));
    if (a > 0.0)
      for (double& x : n) x /= a;
    const double vn = dot3(v, n);
    for (int d = 0; d < 3; ++d) v[d] -= vn * n[d];
    double w[3];
    cross3(t, v, w);
    const double l3 = dot3(w, n) / a;
    cross3(v, u, w);
    const double l2 = dot3(w, n) / a;
    // Area coordinates of the projected point, which sum to 1. With t = (1,0,0), u = (0,1,0) and v
    // = (0.25,0.5,0), l3 is 0.5, l2 is 0.25 and l1 is 0.25.
    const double l1 = 1.0 - l3 - l2;
    // A degenerate element gives NaN coordinates and fails every comparison.
    auto inside = [](double l) { return l > -0.2 && l < 1.2; };
    if (inside(l3) && inside(l2) && inside(l1) && l1 < best) {
      chosen = j;
      best = l1;
      node = e.NUMEL;
      elem_found = true;
      if (l1 == 0.0) break;
    }
  }
  if (chosen >= 0) fill_ref(ref, set.elems[static_cast<std::size_t>(chosen)], short_form, is + 1, chosen + 1);
}

void POINT_ELE13E(const ELE13_DB& db, int* ref, bool short_form, int label, std::string_view set_name,
                  bool& set_found, bool& elem_found) {
  set_found = elem_found = false;
  const int is = find_set(db, set_name);
  if (is < 0) return;
  set_found = true;
  const ELE13_SET& set = db.sets[static_cast<std::size_t>(is)];
  const int j = find_element(set, label);
  if (j < 0) return;
  elem_found = true;
  fill_ref(ref, set.elems[static_cast<std::size_t>(j)], short_form, is + 1, j + 1);
}

void POINT_ELE13E(const ELE13_DB& db, int* ref) {
  // A reference that no longer names an element (the lists changed) is left as it is.
  if (ref[4] < 1 || static_cast<std::size_t>(ref[4]) > db.sets.size()) return;
  const ELE13_SET& set = db.sets[static_cast<std::size_t>(ref[4] - 1)];
  if (ref[5] < 1 || static_cast<std::size_t>(ref[5]) > set.elems.size()) return;
  const ELE13_ELM& e = set.elems[static_cast<std::size_t>(ref[5] - 1)];
  // Overwrites the two positions just used, so the same reference cannot be resolved a second time
  // without being filled again.
  for (int i = 0; i < 3; ++i) ref[3 + i] = e.lnods[static_cast<std::size_t>(3 + i)];
}

}  // namespace tarsk
