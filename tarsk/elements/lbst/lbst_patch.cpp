// NGHB14: the patch of every LBST element (the neighbour across each side and its opposite
// node), with the orientation of the mesh made consistent.
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "elements/lbst/lbst_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "model/node_graph.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Works on 1-based tables and copies the result back to the elements at the end. Rows 1 to 3 of
// ltab hold the corners and rows 4 to 6 the opposite nodes; ntab and ctab are indexed by the
// corner where a side starts. A zero neighbour means a free side.
void NGHB14(Tarsk& t, ELE14_SET& set, int iwrit) {
  if (set.patch_done) return;
  lbst_lane_drop(set);  // neighbours and node order change
  C_INPUT& c = t.c_input;
  const int nelem = static_cast<int>(set.elems.size());
  if (nelem != set.NELEM) RUNEN3(c, "Internal error in subroutine 'nghb14'.");
  FArray<int> ltab, ntab, ctab, own;
  ltab.allocate(6, std::max(nelem, 1));
  ntab.allocate(3, std::max(nelem, 1));
  ctab.allocate(3, std::max(nelem, 1));
  own.allocate(3, std::max(nelem, 1));
  for (int e = 1; e <= nelem; ++e) {
    const ELE14_ELM& el = set.elems[static_cast<std::size_t>(e - 1)];
    for (int k = 0; k < 3; ++k) {
      ltab(k + 1, e) = own(k + 1, e) = el.lnods[static_cast<std::size_t>(k)];
      ctab(k + 1, e) = el.sidecode[static_cast<std::size_t>(k)];
    }
  }
  FArray<int> idx;
  LEDGE graph;
  LABGRAF(3, nelem, own, idx, graph);

  bool reversed_mesh = false;
  for (int e = 1; e <= nelem; ++e) {
    for (int i = 0; i < 3; ++i) {
      // A pair is entered for both elements at once, so the second one skips the side here.
      if (ltab(4 + i, e) != 0) continue;
      const int b = ltab(kLbstNext[i] + 1, e);
      const int a_place = kLbstPrev[i] + 1;
      for (const NODS& item : graph.items(idx(a_place, e))) {
        const int f = item.elem, p = item.pos - 1;
        if (f == e) continue;
        int o = 0, q = 0;
        // The side facing corner i runs from b to a in e, so a consistently oriented neighbour
        // runs it from a to b. With e = (1, 2, 3), f = (3, 2, 4) and i = 0, b is 2 and a is 3:
        // node 4 goes to row 4 of e and node 1 to row 6 of f.
        if (ltab(kLbstNext[p] + 1, f) == b) {
          o = ltab(kLbstPrev[p] + 1, f);
          q = kLbstPrev[p];
        } else if (ltab(kLbstPrev[p] + 1, f) == b) {
          o = ltab(kLbstNext[p] + 1, f);
          q = kLbstNext[p];
          reversed_mesh = true;
        } else {
          continue;
        }
        ntab(kLbstNext[i] + 1, e) = f;
        ntab(kLbstNext[q] + 1, f) = e;
        ltab(4 + i, e) = o;
        ltab(4 + q, f) = ltab(i + 1, e);
        int& ce = ctab(kLbstNext[i] + 1, e);
        int& cf = ctab(kLbstNext[q] + 1, f);
        // Code 2 on one element's side is carried to the other, so both agree on the side they
        // share.
        if (ce == 2)
          cf = 2;
        else if (cf == 2)
          ce = 2;
      }
    }
  }
  DALLOC_LEDGE(graph);
  for (int e = 1; e <= nelem; ++e) {
    ELE14_ELM& el = set.elems[static_cast<std::size_t>(e - 1)];
    for (int i = 0; i < 3; ++i) {
      el.lnods[static_cast<std::size_t>(3 + i)] = ltab(4 + i, e);
      // lside is indexed by the corner facing the side, sidecode by the corner where it starts,
      // hence the shift in this line only.
      el.lside[static_cast<std::size_t>(i)] = ntab(kLbstNext[i] + 1, e);
      el.sidecode[static_cast<std::size_t>(i)] = ctab(i + 1, e);
    }
  }

  if (reversed_mesh) {
    // A breadth-first walk over the neighbours turns every element that runs a shared side
    // in the same direction as the element it was reached from.
    std::vector<char> visited(static_cast<std::size_t>(nelem) + 1, 0), reversed(visited);
    std::deque<int> queue;
    // The first element met in each connected part keeps its node order, and the rest of the part
    // follows it.
    for (int start = 1; start <= nelem; ++start) {
      if (visited[static_cast<std::size_t>(start)]) continue;
      visited[static_cast<std::size_t>(start)] = 1;
      queue.push_back(start);
      while (!queue.empty()) {
        const int e = queue.front();
        queue.pop_front();
        for (int s = 0; s < 3; ++s) {
          const int f = ntab(s + 1, e);
          if (f == 0 || visited[static_cast<std::size_t>(f)]) continue;
          visited[static_cast<std::size_t>(f)] = 1;
          queue.push_back(f);
          for (int sf = 0; sf < 3; ++sf) {
            if (ntab(sf + 1, f) != e) continue;
            if (ltab(sf + 1, f) == ltab(s + 1, e) && ltab(kLbstNext[sf] + 1, f) == ltab(kLbstNext[s] + 1, e)) {
              reversed[static_cast<std::size_t>(f)] = 1;
              // Done before f leaves the queue, because its own neighbours are compared with the
              // new order. Exchanging corners 2 and 3 keeps the side between them in place and
              // trades the other two.
              std::swap(ltab(2, f), ltab(3, f));
              std::swap(ntab(1, f), ntab(3, f));
            }
            break;
          }
        }
      }
    }
    for (int e = 1; e <= nelem; ++e) {
      if (!reversed[static_cast<std::size_t>(e)]) continue;
      ELE14_ELM& el = set.elems[static_cast<std::size_t>(e - 1)];
      std::swap(el.lnods[1], el.lnods[2]);
      // Opposite nodes and lside move with their corners, while sidecode trades its first and
      // third entries as ntab did.
      std::swap(el.lnods[4], el.lnods[5]);
      std::swap(el.lside[1], el.lside[2]);
      std::swap(el.sidecode[0], el.sidecode[2]);
    }
  }
  set.patch_done = true;

  if (iwrit > 0) {
    put_line(c, c.listing, " Extended nodal connectivities for Element type LBST");
    for (const ELE14_ELM& el : set.elems) {
      std::string line = fixfmt::spaced_I(7, el.NUMEL) + fixfmt::I(4, el.isec);
      // A free side has no opposite node and is listed as 0.
      for (const int n : el.lnods) line += fixfmt::spaced_I(6, n > 0 ? t.npo.LABEL(n) : 0);
      put_line(c, c.listing, line);
    }
  }
}

}  // namespace tarsk
