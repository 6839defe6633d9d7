#pragma once
// How a run of elements the lanes take maps onto the lanes of their block: the widest group the
// machine runs that the run fills, or, where the run is shorter, one group wider than the run that
// also takes neighbouring lanes of the block, whose results are dropped (a lone element pairs with
// a neighbour). One wide group costs about what one narrow group does.

namespace tarsk {

struct LaneGroupSpan {
  int n = 0;      // lanes of the group (2, 4 or 8); 0: the element pass
  int take = 0;   // elements taken from the run
  int first = 0;  // the group's first lane in the block
};

// The run starts at lane O of a block of MAX lanes and holds RUN elements; WIDTH is the widest
// group allowed, SUPPORTED(k) whether width k runs, USABLE(l) whether lane l may be computed and
// dropped (its nodes all exist).
template <class Supported, class Usable>
LaneGroupSpan lane_group_span(int o, int run, int width, int max, Supported supported, Usable usable) {
  LaneGroupSpan s;
  if (run < 1) return s;
  int n = width;
  while (n >= 2 && (n > run || !supported(n))) n /= 2;
  // The smallest group that holds the whole run.
  int wide = 2;
  while (wide < run) wide *= 2;
  for (; wide <= width; wide *= 2) {
    if (!supported(wide) || wide > max) continue;
    // Worth it when it takes more of the run than the narrow group.
    if (n >= 2 && n >= run) break;
    // Starts from the run's own lane back to the lowest that still holds it.
    for (int first = o < max - wide ? o : max - wide; first >= 0 && first + wide >= o + run; --first) {
      bool ok = true;
      for (int l = first; l < first + wide && ok; ++l) ok = (l >= o && l < o + run) || usable(l);
      if (ok) return LaneGroupSpan{wide, run, first};
    }
  }
  if (n < 2) return s;
  return LaneGroupSpan{n, n, o};
}

}  // namespace tarsk
