// TOAR13: the side table of an NBST set (neighbours, far nodes and branching sides).
#include <cstdlib>
#include <utility>
#include <vector>

#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_sets/shell_sides.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"

namespace tarsk {

// Puts every side back to free: 0 in patch places 3 to 5 means no triangle across, and -1 means no
// branching record. The lane blocks are dropped too, because they hold copies of the patch nodes
// and would otherwise be reused while the element list keeps its address and length.
void nbst_clear_patch(ELE13_SET& set) {
  for (ELE13_ELM& e : set.elems) {
    e.lnods[3] = e.lnods[4] = e.lnods[5] = 0;
    e.lside = {0, 0, 0};
    e.branch = {-1, -1, -1};
  }
  set.branches.clear();
  set.nbranch = 0;
  set.patch_done = false;
  set.lanes.valid = false;
}

// Runs once per set until nbst_clear_patch resets patch_done. Sides with a single member match
// neither case below and keep the zeros of a free side.
void TOAR13(C_INPUT& c, ELE13_SET& set) {
  if (set.patch_done) return;
  nbst_clear_patch(set);
  // Side k joins the two nodes other than k, from node k + 1 to node k + 2 (cyclic).
  const ShellSides sides = shell_sides(set.elems, 3, [](const ELE13_ELM& e, int k) {
    return std::pair{e.lnods[static_cast<std::size_t>(k % 3)], e.lnods[static_cast<std::size_t>((k + 1) % 3)]};
  });
  // A side code packs the element's one-based position times ten plus its side number, with the
  // sense as sign: -123 is side 3 of the element at index 11, and its far node is lnods[2].
  auto element = [&](int code) -> ELE13_ELM& { return set.elems[static_cast<std::size_t>(std::abs(code) / 10 - 1)]; };
  auto side = [](int code) { return std::abs(code) % 10; };
  auto far = [&](int code) { return element(code).lnods[static_cast<std::size_t>(side(code) - 1)]; };
  for (std::size_t s = 0; s < sides.size(); ++s) {
    const int m = sides.members(s);
    const int* cs = sides.of(s);
    if (m == 2) {
      ELE13_ELM& ea = element(cs[0]);
      ELE13_ELM& eb = element(cs[1]);
      // Each element measures its side angle in its own orientation: the build goes on.
      if ((cs[0] > 0) == (cs[1] > 0) && c.log != nullptr) {
        put_line(c, c.log, "  WARNING, non-orientated surface between ");
        put_line(c, c.log, "  elements " + fixfmt::I(6, ea.NUMEL) + " and " + fixfmt::I(6, eb.NUMEL));
      }
      const int ka = side(cs[0]), kb = side(cs[1]);
      ea.lnods[static_cast<std::size_t>(2 + ka)] = far(cs[1]);
      eb.lnods[static_cast<std::size_t>(2 + kb)] = far(cs[0]);
      ea.lside[static_cast<std::size_t>(ka - 1)] = std::abs(cs[1]) / 10;
      eb.lside[static_cast<std::size_t>(kb - 1)] = std::abs(cs[0]) / 10;
    } else if (m >= 3) {
      ELE13_BRANCH br;
      br.nmemb = m;
      const ELE13_ELM& e0 = element(cs[0]);
      const int k0 = side(cs[0]);
      const int n1 = e0.lnods[static_cast<std::size_t>(k0 % 3)], n2 = e0.lnods[static_cast<std::size_t>((k0 + 1) % 3)];
      const std::size_t mm = static_cast<std::size_t>(m);
      br.lnods.assign(mm + 2, 0);
      // The two ends are stored in ascending order, whichever way the first member runs along the
      // side.
      br.lnods[0] = std::min(n1, n2);
      br.lnods[1] = std::max(n1, n2);
      br.wa.assign(mm, 0.0);
      br.wb.assign(mm, 0.0);
      br.bmat.assign(mm * mm, 0.0);
      br.bvec.assign(3 * mm, 0.0);
      br.bnod.assign(3 * (mm + 2), 0.0);
      const int b = ++set.nbranch;
      for (int j = 1; j <= m; ++j) {
        const int code = cs[j - 1];
        ELE13_ELM& e = element(code);
        const int k = side(code);
        // Three numberings meet here: for the second member of the first branching side, branch is
        // 0 (index), the patch node is -2 (member number) and lside is -1 (negated one-based
        // branch number).
        e.branch[static_cast<std::size_t>(k - 1)] = b - 1;
        e.lnods[static_cast<std::size_t>(2 + k)] = -j;
        e.lside[static_cast<std::size_t>(k - 1)] = -b;
        // Places 0 and 1 hold the side's ends, so member j goes to place j + 1.
        br.lnods[static_cast<std::size_t>(j + 1)] = code < 0 ? -far(code) : far(code);
        br.bm(j, m) = std::abs(code) / 10;
      }
      set.branches.push_back(std::move(br));
    }
  }
  set.patch_done = true;
}

}  // namespace tarsk
