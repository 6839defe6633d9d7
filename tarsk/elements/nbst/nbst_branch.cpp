// BRAN13 and BBRA13: the members' shares of the angles at branching sides, and the bending
// matrix of an element widened to the far nodes of the other members.
#include <cmath>

#include "elements/nbst/nbst_kinematics.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"

namespace tarsk {

void BRAN13(std::vector<ELE13_BRANCH>& branches, const double* coord) {
  constexpr double pi = 3.141592653589793;
  auto at = [coord](int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  for (ELE13_BRANCH& br : branches) {
    const int m = br.nmemb;
    const double* A = at(br.lnod(-1));
    const double* B = at(br.lnod(0));
    double s[3];
    for (int d = 0; d < 3; ++d) s[d] = B[d] - A[d];
    const double len = std::sqrt(dot3(s, s));
    for (double& v : s) v /= len;
    const double ell = len * br.wa[static_cast<std::size_t>(m - 1)];
    for (int d = 0; d < 6; ++d) br.bnod[static_cast<std::size_t>(d)] = 0.0;
    // Per member its normal N_j (from the side and its in-plane gradient w_j), and the
    // derivatives of the stiffness-weighted mean rotation of the members.
    double uprev[3] = {0, 0, 0}, nprev[3] = {0, 0, 0};
    for (int r = 0; r < m; ++r) br.wb[static_cast<std::size_t>(r)] = 0.0;
    for (int j = 1; j <= m; ++j) {
      const double* F = at(std::abs(br.lnod(j)));
      const double* bv = br.bvec.data() + 3 * (j - 1);
      double wj[3], nj[3], pj[3];
      for (int d = 0; d < 3; ++d) wj[d] = bv[0] * A[d] + bv[1] * B[d] + bv[2] * F[d];
      cross3(s, wj, nj);
      const double nu = std::sqrt(dot3(nj, nj));
      for (double& v : nj) v /= nu;
      const double cj = br.bm(j, m) / nu / ell;
      cross3(s, nj, pj);
      for (int d = 0; d < 3; ++d) {
        br.bnod[static_cast<std::size_t>(d)] += cj * bv[0] * nj[d];
        br.bnod[static_cast<std::size_t>(3 + d)] += cj * bv[1] * nj[d];
        br.bnod[static_cast<std::size_t>(3 * (j + 1) + d)] = cj * bv[2] * nj[d];
      }
      if (j > 1) {
        // The angle from member j - 1 to member j against its reference, within one turn,
        // measured in the plane across the side with the unit axes N and N x s of member j - 1
        // (the direction of its gradient w, which a stretch across the side lengthens).
        double psi = std::atan2(dot3(uprev, nj), dot3(nprev, nj)) - br.wa[static_cast<std::size_t>(j - 2)];
        if (psi > pi) psi -= 2.0 * pi;
        else if (psi < -pi) psi += 2.0 * pi;
        for (int r = 1; r <= m; ++r) br.wb[static_cast<std::size_t>(r - 1)] += br.bm(r, j - 1) * psi;
      }
      cross3(nj, s, uprev);
      for (int d = 0; d < 3; ++d) nprev[d] = nj[d];
    }
  }
}

int nbst_extended_nodes(const ELE13_ELM& e, const std::vector<ELE13_BRANCH>& branches, int* nodes, int* slot) {
  int n = 0;
  for (int a = 0; a < 3; ++a) nodes[n++] = e.lnods[static_cast<std::size_t>(a)];
  for (int i = 0; i < 3; ++i) {
    const int o = e.lnods[static_cast<std::size_t>(3 + i)];
    slot[i] = n;
    if (o > 0) {
      nodes[n++] = o;
    } else if (o < 0) {
      const ELE13_BRANCH& br = branches[static_cast<std::size_t>(e.branch[static_cast<std::size_t>(i)])];
      for (int k = 1; k <= br.nmemb; ++k)
        if (k != -o) nodes[n++] = std::abs(br.lnod(k));
    }
  }
  return n;
}

void BBRA13(const double bm[6][3][3], const double bb[6][3][3], double thick_ratio, const ELE13_ELM& e,
            const std::vector<ELE13_BRANCH>& branches, const int* slot, int n, double* bext) {
  // bext[(node * 6 + measure) * 3 + component] over the extended list.
  for (int k = 0; k < 18 * n; ++k) bext[k] = 0.0;
  auto put = [&](int col, int patch) {
    for (int m = 0; m < 3; ++m)
      for (int d = 0; d < 3; ++d) {
        bext[(col * 6 + m) * 3 + d] = bm[patch][m][d];
        bext[(col * 6 + 3 + m) * 3 + d] = bb[patch][m][d];
      }
  };
  for (int a = 0; a < 3; ++a) put(a, a);
  for (int i = 0; i < 3; ++i)
    if (e.lnods[static_cast<std::size_t>(3 + i)] > 0) put(slot[i], 3 + i);
  auto own = [&](int node) {
    for (int a = 0; a < 3; ++a)
      if (e.lnods[static_cast<std::size_t>(a)] == node) return a;
    return 0;
  };
  for (int i = 0; i < 3; ++i) {
    const int j = -e.lnods[static_cast<std::size_t>(3 + i)];
    if (j <= 0) continue;
    const ELE13_BRANCH& br = branches[static_cast<std::size_t>(e.branch[static_cast<std::size_t>(i)])];
    const double sign = br.lnod(j) < 1 ? -1.0 : 1.0;
    auto add = [&](int col, int entry) {
      const double* v = br.bnod.data() + 3 * (entry + 1);
      for (int m = 0; m < 3; ++m) {
        const double q = sign * bb[3 + i][m][0] / thick_ratio;
        for (int d = 0; d < 3; ++d) bext[(col * 6 + 3 + m) * 3 + d] += q * v[d];
      }
    };
    add(own(br.lnod(-1)), -1);
    add(own(br.lnod(0)), 0);
    add(i, j);
    int col = slot[i];
    for (int k = 1; k <= br.nmemb; ++k)
      if (k != j) add(col++, k);
  }
}

}  // namespace tarsk
