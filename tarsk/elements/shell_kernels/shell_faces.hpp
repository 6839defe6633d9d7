#pragma once
// The sums the force passes of the shells build the shell faces from (zeroed before the pass,
// turned into positions after it): at each node of an element the top face's offset from the
// mid-surface is added, the bottom face's (the same offset) taken off, and two contributions
// counted. The element pass and the lanes add through these, element by element in the list
// order, so a node's sums do not depend on which of them took an element.
#include <emmintrin.h>

#include <cstddef>

#include "elements/shell_kernels/shell_section_work.hpp"
#include "run/control_data.hpp"
#include "run/nodal_data.hpp"

namespace tarsk {

struct ShellFaceSums {
  double* top = nullptr;     // (3, NPOIN), null when the top face is not wanted
  double* bottom = nullptr;  // (3, NPOIN), null when the bottom face is not wanted
  int* count = nullptr;      // (NPOIN)
};

inline ShellFaceSums shell_face_sums(NPO_DB& npo, const CTRL_DB& ctrl) {
  ShellFaceSums s;
  if (ctrl.shell_face[0]) s.top = npo.NODAV1.data();
  if (ctrl.shell_face[1]) s.bottom = npo.NODAV2.data();
  if (ctrl.shell_face[0] || ctrl.shell_face[1]) s.count = npo.NAVCNT.data();
  return s;
}

// The top face's offset O0, O1, O2 at NODE (1-based); the first two components in one move.
inline void add_face_offset(const ShellFaceSums& s, int node, double o0, double o1, double o2) {
  const std::ptrdiff_t k = 3 * static_cast<std::ptrdiff_t>(node - 1);
  const __m128d o = _mm_set_pd(o1, o0);
  if (s.top != nullptr) {
    _mm_storeu_pd(s.top + k, _mm_add_pd(_mm_loadu_pd(s.top + k), o));
    s.top[k + 2] += o2;
  }
  if (s.bottom != nullptr) {
    _mm_storeu_pd(s.bottom + k, _mm_sub_pd(_mm_loadu_pd(s.bottom + k), o));
    s.bottom[k + 2] -= o2;
  }
  s.count[node - 1] += 2;
}

// The offset (O01, O2) at 1-based node NODE, for the faces the lane loops below were made for.
template <bool kTop, bool kBottom>
[[gnu::always_inline]] inline void add_face_at(double* top, double* bottom, int* count, std::ptrdiff_t node,
                                               __m128d o01, double o2) {
  const std::ptrdiff_t k = 3 * node;
  if (kTop) {
    double* const a = top + (k - 3);
    _mm_storeu_pd(a, _mm_add_pd(_mm_loadu_pd(a), o01));
    a[2] += o2;
  }
  if (kBottom) {
    double* const a = bottom + (k - 3);
    _mm_storeu_pd(a, _mm_sub_pd(_mm_loadu_pd(a), o01));
    a[2] -= o2;
  }
  count[node - 1] += 2;
}

// The elements of lanes O .. O+N-1 of a lane block, one after the other: lane O+I's offset, lane
// FROM+I of the rows OFF, at its first kNodes nodes (rows of NODES). Out of line, where the few
// values it needs stay in registers, and once for each choice of faces and node count.
template <bool kTop, bool kBottom, int kNodes>
void add_face_offsets_of(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int o, int n,
                         const double (*off)[kLaneMax], int from) {
  double* const top = s.top;
  double* const bottom = s.bottom;
  int* const count = s.count;
  for (int i = 0; i < n; ++i) {
    const __m128d o01 = _mm_set_pd(off[1][from + i], off[0][from + i]);
    const double o2 = off[2][from + i];
#pragma GCC unroll 6
    for (int m = 0; m < kNodes; ++m) {
      const std::ptrdiff_t node = nodes[m][o + i];
      add_face_at<kTop, kBottom>(top, bottom, count, node, o01, o2);
    }
  }
}
template <int kNodes>
void add_face_offsets_n(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int o, int n,
                        const double (*off)[kLaneMax], int from) {
  if (s.top != nullptr && s.bottom != nullptr) return add_face_offsets_of<true, true, kNodes>(s, nodes, o, n, off, from);
  if (s.top != nullptr) return add_face_offsets_of<true, false, kNodes>(s, nodes, o, n, off, from);
  if (s.bottom != nullptr) add_face_offsets_of<false, true, kNodes>(s, nodes, o, n, off, from);
}
// NNODES is 3 or 4.
[[gnu::noinline]] inline void add_face_offsets(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int nnodes, int o,
                                               int n, const double (*off)[kLaneMax], int from) {
  if (nnodes == 3) add_face_offsets_n<3>(s, nodes, o, n, off, from);
  else add_face_offsets_n<4>(s, nodes, o, n, off, from);
}

// The same for the shells with rotations, whose faces lie along the nodes' directors: lane O+I's
// thickness H[FROM+I] along the director of each of its first kNodes nodes (the third vector of
// the node's system in NODSYS, 9 a node).
template <bool kTop, bool kBottom, int kNodes>
void add_face_directors_of(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int o, int n, const double* h,
                           int from, const double* nodsys) {
  double* const top = s.top;
  double* const bottom = s.bottom;
  int* const count = s.count;
  for (int i = 0; i < n; ++i) {
    const double hi = h[from + i];
    const __m128d h2 = _mm_set1_pd(hi);
#pragma GCC unroll 6
    for (int m = 0; m < kNodes; ++m) {
      const std::ptrdiff_t node = nodes[m][o + i];
      const double* d = nodsys + 9 * node - 3;
      const __m128d o01 = _mm_mul_pd(h2, _mm_loadu_pd(d));
      const double o2 = hi * d[2];
      add_face_at<kTop, kBottom>(top, bottom, count, node, o01, o2);
    }
  }
}
template <int kNodes>
void add_face_directors_n(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int o, int n, const double* h,
                          int from, const double* nodsys) {
  if (s.top != nullptr && s.bottom != nullptr)
    return add_face_directors_of<true, true, kNodes>(s, nodes, o, n, h, from, nodsys);
  if (s.top != nullptr) return add_face_directors_of<true, false, kNodes>(s, nodes, o, n, h, from, nodsys);
  if (s.bottom != nullptr) add_face_directors_of<false, true, kNodes>(s, nodes, o, n, h, from, nodsys);
}
// NNODES is 4 or 6.
[[gnu::noinline]] inline void add_face_directors(const ShellFaceSums& s, const int (*nodes)[kLaneMax], int nnodes, int o,
                                                 int n, const double* h, int from, const double* nodsys) {
  if (nnodes == 4) add_face_directors_n<4>(s, nodes, o, n, h, from, nodsys);
  else add_face_directors_n<6>(s, nodes, o, n, h, from, nodsys);
}

}  // namespace tarsk
