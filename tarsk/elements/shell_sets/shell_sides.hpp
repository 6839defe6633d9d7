#pragma once
// The side table the rotation-free shell families with branching sides (NBST, BSQ) build
// alike (TOAR13, NGHB25): the sides of a set's elements, each with the elements on it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarsk {

struct Tarsk;

// Sides in the order they are first met, each with the codes 10 p + k of the elements on it
// (p the element's list position, k its side, both 1-based; negative when the element runs
// along the side from the higher node to the lower). The codes of side s are
// codes[first[s]] .. codes[first[s + 1] - 1], in the order met.
struct ShellSides {
  std::vector<int> first;
  std::vector<int> codes;
  std::size_t size() const { return first.size() - 1; }
  int members(std::size_t s) const { return first[s + 1] - first[s]; }
  const int* of(std::size_t s) const { return codes.data() + first[s]; }
};

// The side table of ELEMS, each with NSIDES sides; ends(e, k) gives the two nodes of side k
// (1-based) of element e in the element's own sense.
template <class Elem, class Ends>
ShellSides shell_sides(const std::vector<Elem>& elems, int nsides, Ends&& ends) {
  const int nelem = static_cast<int>(elems.size());
  std::unordered_map<std::uint64_t, int> index;
  index.reserve(static_cast<std::size_t>(2 * nelem + 4));
  std::vector<int> side_of, code_of, count;
  side_of.reserve(static_cast<std::size_t>(nsides * nelem));
  code_of.reserve(static_cast<std::size_t>(nsides * nelem));
  for (int p = 1; p <= nelem; ++p) {
    const Elem& e = elems[static_cast<std::size_t>(p - 1)];
    for (int k = 1; k <= nsides; ++k) {
      const auto [n1, n2] = ends(e, k);
      const int a = std::min(n1, n2), b = std::max(n1, n2);
      const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
      const auto [it, added] = index.try_emplace(key, static_cast<int>(count.size()));
      if (added) count.push_back(0);
      ++count[static_cast<std::size_t>(it->second)];
      side_of.push_back(it->second);
      code_of.push_back(n1 < n2 ? 10 * p + k : -(10 * p + k));
    }
  }
  ShellSides sides;
  const std::size_t n = count.size();
  sides.first.assign(n + 1, 0);
  for (std::size_t s = 0; s < n; ++s) sides.first[s + 1] = sides.first[s] + count[s];
  sides.codes.resize(code_of.size());
  std::vector<int> fill(sides.first.begin(), sides.first.end() - 1);
  for (std::size_t i = 0; i < code_of.size(); ++i)
    sides.codes[static_cast<std::size_t>(fill[static_cast<std::size_t>(side_of[i])]++)] = code_of[i];
  return sides;
}

// The clamping direction DIR of the side from node NA to NB when both nodes slide on edges
// (negative node codes with edge records), from the coordinates COORD; false otherwise.
bool bsq_tie_direction(const Tarsk& t, const double* coord, int na, int nb, double* dir);

}  // namespace tarsk
