#pragma once
// The shell faces in the force-pass tests of the shells: both faces wanted, their sums cleared
// before a pass as the run clears them, and the sums two passes left compared, to round-off or
// bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "run/tarsk.hpp"

namespace tarsk::test {

// Inline, so that a test takes all of these in with one using-directive.
inline namespace shell_faces {

inline bool shell_faces_on(const Tarsk& t) { return t.ctrl.shell_face[0] || t.ctrl.shell_face[1]; }

// The faces a test wants: none, the top one, the bottom one (as a contact pair on BOTTOM), both.
enum ShellFacesWanted { kNoFaces = 0, kTopFace = 1, kBottomFace = 2, kBothFaces = 3 };

// Both sums are allocated whichever face is wanted, as the run allocates them.
inline void want_shell_faces(Tarsk& t, int which = kBothFaces) {
  t.ctrl.shell_face = {(which & kTopFace) != 0, (which & kBottomFace) != 0};
  t.npo.NODAV1.allocate(3, t.ctrl.NPOIN);
  t.npo.NODAV2.allocate(3, t.ctrl.NPOIN);
  t.npo.NAVCNT.allocate(t.ctrl.NPOIN);
}

inline void clear_shell_faces(Tarsk& t) {
  if (!shell_faces_on(t)) return;
  if (t.ctrl.shell_face[0]) t.npo.NODAV1.fill(0.0);
  if (t.ctrl.shell_face[1]) t.npo.NODAV2.fill(0.0);
  t.npo.NAVCNT.fill(0);
}

// The counts alike, the sums of the wanted faces within TOL of the largest (a thickness or so):
// the lanes' normals and thickness ratios round differently from the element pass's; the sums of
// a face not wanted stay zero.
inline void expect_faces_close(const Tarsk& a, const Tarsk& ref, double tol) {
  if (!shell_faces_on(ref)) return;
  ASSERT_EQ(a.npo.NAVCNT.size(), ref.npo.NAVCNT.size());
  for (std::size_t n = 0; n < ref.npo.NAVCNT.size(); ++n)
    ASSERT_EQ(a.npo.NAVCNT.data()[n], ref.npo.NAVCNT.data()[n]) << "face count of node " << n + 1;
  for (const int f : {0, 1}) {
    const auto face = f == 0 ? &NPO_DB::NODAV1 : &NPO_DB::NODAV2;
    const FArray<double>&x = a.npo.*face, &y = ref.npo.*face;
    ASSERT_EQ(x.size(), y.size());
    double scale = 0.0;
    for (std::size_t i = 0; i < y.size(); ++i) scale = std::max(scale, std::fabs(y.data()[i]));
    if (!ref.ctrl.shell_face[static_cast<std::size_t>(f)]) {
      for (std::size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x.data()[i], 0.0) << "sum of a face not wanted";
      continue;
    }
    ASSERT_GT(scale, 0.0);
    for (std::size_t i = 0; i < y.size(); ++i)
      ASSERT_NEAR(x.data()[i], y.data()[i], tol * scale) << "face sum " << i % 3 + 1 << " of node " << i / 3 + 1;
  }
}

inline void expect_faces_same(const Tarsk& a, const Tarsk& b) {
  if (!shell_faces_on(b)) return;
  ASSERT_EQ(a.npo.NAVCNT.size(), b.npo.NAVCNT.size());
  EXPECT_EQ(std::memcmp(a.npo.NAVCNT.data(), b.npo.NAVCNT.data(), b.npo.NAVCNT.size() * sizeof(int)), 0);
  for (const auto face : {&NPO_DB::NODAV1, &NPO_DB::NODAV2}) {
    const FArray<double>&x = a.npo.*face, &y = b.npo.*face;
    ASSERT_EQ(x.size(), y.size());
    EXPECT_EQ(std::memcmp(x.data(), y.data(), y.size() * sizeof(double)), 0) << "face sums";
  }
}

}  // namespace shell_faces
}  // namespace tarsk::test
