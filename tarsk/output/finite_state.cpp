/*
 * Searches nodal arrays for NaN or infinite values and stops the run at the first one, with a
 * message. check_finite_state passes the arrays in a fixed order to first_non_finite, which maps a
 * hit to node and row. Nothing in the state is changed.
 */
#include "output/finite_state.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

NonFinite first_non_finite(const FArray<double>& a, int rows) {
  const std::size_t n = a.size();
  const double* v = a.data();
  // One pass without a branch per value first: a value is not finite when its exponent bits
  // are all set. The search for the place comes only after a hit.
  constexpr std::uint64_t kExponent = 0x7ff0000000000000ULL;
  std::uint64_t hit = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t bits;
    std::memcpy(&bits, v + i, sizeof bits);
    hit |= static_cast<std::uint64_t>((bits & kExponent) == kExponent);
  }
  // ROWS is the divisor below, so a value under 1 returns the "all finite" answer instead.
  if (hit == 0 || rows < 1) return {};
  // With 3 rows, index 7 is node 3, row 2.
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i]))
      return {static_cast<int>(i / static_cast<std::size_t>(rows)) + 1, static_cast<int>(i % static_cast<std::size_t>(rows)) + 1, v[i]};
  return {};
}

void check_finite_state(Tarsk& t) {
  const NPO_DB& npo = t.npo;
  const int npoin = t.ctrl.NPOIN;
  if (npoin < 1) return;
  struct Array {
    const FArray<double>& a;
    const char* what;
  };
  const Array arrays[] = {{npo.COORCU, "coordinate"}, {npo.VELNOD, "velocity"}, {npo.RESNOD, "internal force"}};
  for (const Array& x : arrays) {
    // An array that is not in use has size zero and is skipped.
    if (x.a.size() == 0) continue;
    // The row count follows from the size, so each array must hold the same number of values for
    // each node.
    const int rows = static_cast<int>(x.a.size() / static_cast<std::size_t>(npoin));
    const NonFinite bad = first_non_finite(x.a, rows);
    if (bad.node == 0) continue;
    // A node beyond the label table is reported by its internal number.
    const int label = bad.node <= npo.LABEL.extent(1) ? npo.LABEL(bad.node) : bad.node;
    char when[96];
    std::snprintf(when, sizeof when, "step %d, time %.4E", t.ctrl.ISTEP, t.ctrl.TTIME);
    RUNEN3(t.c_input, std::string("The state of the run is no longer finite at ") + when + ": the " + x.what +
                          " of node " + std::to_string(label) + " (dof " + std::to_string(bad.row) + ") is " +
                          (std::isnan(bad.value) ? "NaN" : "infinite") +
                          "; the run stops before writing results from it");
  }
}

}  // namespace tarsk
