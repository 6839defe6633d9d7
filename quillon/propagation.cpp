#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <queue>
#include <span>

#include "kernel.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace quillon {

namespace {

// The per-triangle console line and the ".edr" line after its label.
const char* const kTriangleConsole = "I5, 1X, I1, 1X, I1, 3(1X, F20.10)";
const char* const kTriangleFile = "2X, F20.10, 1X, F20.10, 1X, F20.10, 3X, F10.5";

// 180 over the single-precision value of pi.
constexpr double kRadToDeg = 57.29577791868204;

void VECDIF(int N, const double* A, const double* B, double* R) {
  for (int i = 0; i < N; ++i) R[i] = B[i] - A[i];
}

void VECPRO(const double* A, const double* B, double* R) {
  const double r0 = A[1] * B[2] - A[2] * B[1];
  const double r1 = A[2] * B[0] - A[0] * B[2];
  const double r2 = A[0] * B[1] - A[1] * B[0];
  R[0] = r0;
  R[1] = r1;
  R[2] = r2;
}

void VECUNI(int N, double* V, double& RMOD) {
  double sum = 0.0;
  for (int i = 0; i < N; ++i) sum += V[i] * V[i];
  RMOD = std::sqrt(sum);
  if (RMOD > 0.0) {
    const double inv = 1.0 / RMOD;
    for (int i = 0; i < N; ++i) V[i] *= inv;
  }
}

double VECDOT(const double* A, const double* B, int N) {
  double sum = 0.0;
  for (int i = 0; i < N; ++i) sum += A[i] * B[i];
  return sum;
}

// A directed edge between two node positions, as a sortable key.
std::uint64_t edge_key(std::int32_t from, std::int32_t to) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) |
         static_cast<std::uint32_t>(to);
}

struct EdgeEntry {
  std::uint64_t key;
  std::int32_t element;
  bool operator<(const EdgeEntry& o) const {
    return key != o.key ? key < o.key : element < o.element;
  }
};

std::span<const double> direction(const std::array<double, 4>& row) {
  return std::span<const double>(row.data(), 3);
}

}  // namespace

double ARC_COSINE(double X) { return std::acos(std::clamp(X, -1.0, 1.0)); }

double DOT_3D(double X1, double X2, double X3, double Y1, double Y2, double Y3) {
  return X2 * Y2 + X1 * Y1 + X3 * Y3;
}

double ANGLX_S15(const std::array<Vec3, 3>& X, const Vec3& D) {
  double t[3], e2[3], n[3], s[3], w[3], rmod;
  VECDIF(3, X[0].data(), X[1].data(), t);
  VECUNI(3, t, rmod);
  VECDIF(3, X[0].data(), X[1].data(), n);
  VECDIF(3, X[0].data(), X[2].data(), e2);
  VECPRO(n, e2, n);
  VECUNI(3, n, rmod);
  VECPRO(n, t, s);
  VECPRO(D.data(), n, w);
  VECUNI(3, w, rmod);
  const double c1 = VECDOT(t, w, 3);
  const double c2 = VECDOT(s, w, 3);
  // Rounding may carry c1 a hair beyond one.
  const double angle = std::acos(std::clamp(c1, -1.0, 1.0));
  return c2 < 0.0 ? angle : -angle;
}

void ASSIGNFIBREDIR(Quillon& q) {
  KERNEL& k = q.kernel;
  const int n = k.ELEMENT_COUNT;

  // Every directed edge of every triangle, sorted by edge and then by position, so the
  // triangles behind one edge come in ascending position as a full scan would meet them.
  std::vector<EdgeEntry> edges;
  edges.reserve(static_cast<std::size_t>(n) * 3);
  for (int e = 0; e < n; ++e) {
    for (int l = 0; l < 3; ++l) {
      edges.push_back({edge_key(k.ELEMENT_NODES[e][l], k.ELEMENT_NODES[e][(l + 1) % 3]), e});
    }
  }
  std::sort(edges.begin(), edges.end());

  int unassigned = 0;
  std::vector<int> pending;  // sources not yet swept since they got their direction
  for (int e = 0; e < n; ++e) {
    if (k.DIR_STATE[e] > 0) {
      pending.push_back(e);
    } else {
      ++unassigned;
    }
  }

  // A sweep visits the triangles with a direction in ascending position. A triangle hands its
  // direction on the first time it is visited after receiving it and never again, since it
  // then reaches every neighbour still without one; so only those pending visits are made.
  // A triangle that receives its direction from a source at a lower position is visited in
  // the same sweep, otherwise in the next one.
  int pass = 1;
  std::priority_queue<int, std::vector<int>, std::greater<int>> sweep;
  std::vector<int> next;
  while (true) {
    ++pass;
    if (pending.empty()) {
      // Nothing can change any more: the remaining sweeps assign nothing.
      pass = std::max(pass, n);
      break;
    }
    for (int e : pending) sweep.push(e);
    pending.clear();
    next.clear();
    while (!sweep.empty()) {
      const int IE = sweep.top();
      sweep.pop();
      for (int kk = 0; kk < 3; ++kk) {
        const std::int32_t A = k.ELEMENT_NODES[IE][kk];
        const std::int32_t B = k.ELEMENT_NODES[IE][(kk + 1) % 3];
        const std::uint64_t key = edge_key(B, A);
        auto it = std::lower_bound(edges.begin(), edges.end(), EdgeEntry{key, -1});
        for (; it != edges.end() && it->key == key; ++it) {
          const int JE = it->element;
          if (k.DIR_STATE[JE] >= 0 || k.ELEMENT_NODES[JE][3] != k.ELEMENT_NODES[IE][3]) continue;
          veldran::write_edit(q.out, "' Assign direction from element', I5, '   to element ', I5",
                              IE + 1, JE + 1);
          FIBERSDIR(q, IE, JE, A, B);
          veldran::write_edit(q.out, "'  Being ** Fiber = [', 3(F10.4, 2X), ']'",
                              direction(k.ELEMENT_DIRS[JE]));
          k.DIR_STATE[JE] = 1;
          --unassigned;
          if (JE > IE) {
            sweep.push(JE);
          } else {
            next.push_back(JE);
          }
        }
      }
    }
    pending.swap(next);
    if (unassigned == 0 || pass >= n) break;
  }
  veldran::write_list(q.out, n, pass);

  if (unassigned > 0) {
    for (const char* text : {" ", " ************************************************ ",
                             " ***** ERROR IN THE CALCULATIONS OF FIBER  ****** ",
                             " *** SOME ELEMENTS WITHOUT DIRECTION ************ ",
                             " **************** CHECK DATA ******************** ",
                             " ************************************************ ", " ", " "}) {
      veldran::write_list(q.out, text);
    }
    for (int e = 0; e < n; ++e) {
      veldran::write_edit(q.out, kTriangleConsole, e + 1, 0, 3, direction(k.ELEMENT_DIRS[e]));
    }
    // The reason last: which elements, by label, and of which mesh.
    std::string labels;
    int listed = 0;
    for (int e = 0; e < n && listed <= 10; ++e) {
      if (k.DIR_STATE[e] > 0) continue;
      labels += listed == 0 ? " " : ", ";
      labels += listed < 10 ? std::to_string(k.ELEMENT_LABELS[e]) : "...";
      ++listed;
    }
    q.out << "ERROR: " << unassigned << " of " << n << " elements of " << q.mesh.name
          << " have no direction (elements" << labels
          << "): no seed reaches them across edges of their material\n";
    return;
  }

  veldran::write_list(q.out, " ");
  veldran::write_list(q.out, " ");
  std::string& edr = q.edr_text;
  edr = "BEGIN_ELEMENT_DIRECTIONS\n";
  for (int e = 0; e < n; ++e) {
    const std::array<double, 4>& d = k.ELEMENT_DIRS[e];
    std::array<Vec3, 3> X;
    for (int j = 0; j < 3; ++j) X[j] = k.NODAL_COORDS[k.ELEMENT_NODES[e][j]];
    double angle = 0.0;
    if (k.ANGLE_KIND == 1) {
      Vec3 v{X[1][0] - X[0][0], X[1][1] - X[0][1], X[1][2] - X[0][2]};
      const double inv = 1.0 / GETNORM(v[0], v[1], v[2]);
      for (double& c : v) c *= inv;
      angle = ARC_COSINE(DOT_3D(v[0], v[1], v[2], d[0], d[1], d[2])) * kRadToDeg;
    } else if (k.ANGLE_KIND == 2) {
      angle = ANGLX_S15(X, Vec3{d[0], d[1], d[2]}) * kRadToDeg;
    }
    const std::int32_t label = k.ELEMENT_LABELS[e];
    veldran::write_edit(q.out, kTriangleConsole, label, 0, 3, direction(d));
    // A label wider than its five columns is written whole rather than as asterisks.
    std::string label_text = std::to_string(label);
    if (label_text.size() < 5) label_text.insert(0, 5 - label_text.size(), ' ');
    edr += label_text;
    edr += veldran::format_edit(kTriangleFile, direction(d), angle);
  }
  edr += "END_ELEMENT_DIRECTIONS\n";
  q.edr_written = true;
}

}  // namespace quillon
