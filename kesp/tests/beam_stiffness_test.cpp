// Beam element stiffness: strain-displacement matrices of both forms, the closed-form matrix of
// a shear beam, frame invariance, rigid-body modes, the geometric part, axial members, refused
// elements and one solve of a frame by every solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_solvers.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/local_axes.hpp"
#include "beam3d/section_law.hpp"
#include "beam_fixture.hpp"
#include "elements/class_driver.hpp"

namespace kesp::test::beam_stiffness_test {

using Vec = std::vector<double>;
using Mat = std::vector<Vec>;

// Section stiffness: axial, bending about local y and z, torsion, shear along local y and z.
const double kEA = 100.0, kEIy = 7.0, kEIz = 5.0, kGJ = 3.0, kSy = 11.0, kSz = 13.0;

class BeamStiffness : public BeamStores {
 protected:
  // Elements between the given points (element e joins nodes e and e + 1 unless ends says
  // otherwise), all dofs free, section 1 of the diagonal section stiffness above.
  Kesp& frame_model(const std::vector<Vec>& points, const std::vector<std::vector<int>>& ends, int ntype = 1,
                    int ngaus = 1) {
    const int npoin = static_cast<int>(points.size()), nelem = static_cast<int>(ends.size());
    Kesp& k = beam(3, npoin, nelem);
    for (int n = 1; n <= npoin; ++n) {
      for (int d = 1; d <= 3; ++d) k.mat.COORD(n, d) = points[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
    }
    for (int el = 1; el <= nelem; ++el) element(k, el, ends[static_cast<std::size_t>(el - 1)], ntype, ngaus);
    six_dofs(k);
    const double d[6] = {kEA, kEIy, kEIz, kGJ, kSy, kSz};
    double* rec = k.compb3d->BASE4.record(1, 1, 1) + k.compb3d->lay.IBD4[4];
    for (int i = 1; i <= 6; ++i) rec[packed_index(i, i)] = d[i - 1];
    k.ent.IINCS = k.ent.IITER = k.ent.INDRIG = 1;
    return k;
  }
  // ESTIF of element el as a dense matrix.
  static Mat stiffness(Kesp& k, int el) {
    rigib3d_(k, el, 1);
    const int n = k.ent.NEVAB;
    Mat out(static_cast<std::size_t>(n), Vec(static_cast<std::size_t>(n)));
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) out[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = k.mat.ESTIF(i, j);
    }
    return out;
  }
  // Sets copies 1 and 2 of the frame of element 1, point 1, to the columns t1, t2, t3.
  static void set_frame(Kesp& k, const Vec& t1, const Vec& t2, const Vec& t3) {
    const Vec* t[3] = {&t1, &t2, &t3};
    for (int a = 1; a <= 3; ++a) {
      for (int i = 1; i <= 3; ++i) {
        for (int copy = 1; copy <= 2; ++copy) k.compb3d->LOCGLOB(1, 1, i, a, copy) = (*t[a - 1])[static_cast<std::size_t>(i - 1)];
      }
    }
  }
};

// The closed-form matrix of a two-node shear beam along local x, one-point rule: dofs u, v, w,
// theta_x, theta_y, theta_z per node.
Mat shear_beam(double l) {
  Mat k(12, Vec(12, 0.0));
  auto pair = [&](int i, int j, double same, double other_sign_i) {
    // Entry between dof i of node a and dof j of node b.
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) k[static_cast<std::size_t>(6 * a + i)][static_cast<std::size_t>(6 * b + j)] += a == b ? same : other_sign_i;
    }
  };
  pair(0, 0, kEA / l, -kEA / l);
  pair(3, 3, kGJ / l, -kGJ / l);
  // w and theta_y: shear strain w' + theta_y, curvature theta_y'.
  pair(2, 2, kSz / l, -kSz / l);
  pair(4, 4, kEIy / l + kSz * l / 4, -kEIy / l + kSz * l / 4);
  // v and theta_z: shear strain v' - theta_z, curvature -theta_z'.
  pair(1, 1, kSy / l, -kSy / l);
  pair(5, 5, kEIz / l + kSy * l / 4, -kEIz / l + kSy * l / 4);
  // Couplings: N'_a N_b L with N' = -+1/L, N = 1/2.
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const double npa = a == 0 ? -1.0 : 1.0;  // L N'_a
      const std::size_t wa = static_cast<std::size_t>(6 * a + 2), va = static_cast<std::size_t>(6 * a + 1);
      const std::size_t tyb = static_cast<std::size_t>(6 * b + 4), tzb = static_cast<std::size_t>(6 * b + 5);
      k[wa][tyb] += kSz * npa / 2;
      k[tyb][wa] += kSz * npa / 2;
      k[va][tzb] -= kSy * npa / 2;
      k[tzb][va] -= kSy * npa / 2;
    }
  }
  return k;
}

double largest(const Mat& m) {
  double s = 0.0;
  for (const Vec& r : m) {
    for (double v : r) s = std::max(s, std::abs(v));
  }
  return s;
}

TEST_F(BeamStiffness, StrainDisplacementMatrices) {
  const double l = 2.0;
  Kesp& k = frame_model({{0, 0, 0}, {l, 0, 0}}, {{1, 2}});
  set_frame(k, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  MATRICES& m = k.mat;
  k.ent.IELEM = 1;
  base5o_b3d_(k, 1);
  m.SHAPEN(1) = m.SHAPEN(2) = 0.5;
  m.CARTD(1, 1) = -1 / l;
  m.CARTD(1, 2) = 1 / l;
  const double xcurr[6] = {0, 0, 0, l, 0, 0};
  Vec small(6 * 18), large(6 * 18);
  auto B = [](const Vec& b, int row, int col) { return b[static_cast<std::size_t>((row - 1) + 6 * (col - 1))]; };
  bmat1ds_b3d_(k, small.data(), 1);
  bmat1dl_b3d_(k, large.data(), xcurr, 1);
  // Node 2's columns 7..12, rows in the order 1, 5, 6, 4, 2, 3.
  const int rows[6] = {1, 5, 6, 4, 2, 3};
  const double expect[6][6] = {{1 / l, 0, 0, 0, 0, 0},   {0, 1 / l, 0, 0, 0, -0.5}, {0, 0, 1 / l, 0, 0.5, 0},
                               {0, 0, 0, 1 / l, 0, 0},   {0, 0, 0, 0, 1 / l, 0},    {0, 0, 0, 0, 0, -1 / l}};
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(B(small, rows[r], 7 + c), expect[r][c]) << "small row " << rows[r] << " col " << 7 + c;
      // The large form differs in the sign of row 3.
      EXPECT_EQ(B(large, rows[r], 7 + c), rows[r] == 3 ? -expect[r][c] : expect[r][c])
          << "large row " << rows[r] << " col " << 7 + c;
    }
  }
  // Releases: dof 6 of node 2 flagged; the large form frees it, the small form only for an
  // element named in a release record.
  k.ent.NELIM = 1;
  m.IFLIB.allocate({k.ent.NTOTV}, 0);
  m.IFLIB(12) = 1;
  k.compb3d->LIBEL.allocate({1}, 0);
  bmat1dl_b3d_(k, large.data(), xcurr, 1);
  bmat1ds_b3d_(k, small.data(), 1);
  EXPECT_EQ(B(large, 3, 12), 0.0);
  EXPECT_EQ(B(large, 5, 12), 0.0);
  EXPECT_EQ(B(large, 3, 11), 0.0);  // the other columns as before
  EXPECT_EQ(B(large, 2, 11), 1 / l);
  EXPECT_EQ(B(small, 3, 12), -1 / l);
  k.compb3d->LIBEL(1) = 1;
  bmat1ds_b3d_(k, small.data(), 1);
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(B(small, r, 12), 0.0) << r;
  // Type 2: row 1, translations only.
  k.ent.NELIM = 0;
  k.ent.NTYPE = 2;
  for (auto* f : {&small, &large}) {
    if (f == &small) {
      bmat1ds_b3d_(k, small.data(), 1);
    } else {
      bmat1dl_b3d_(k, large.data(), xcurr, 1);
    }
    for (int r = 1; r <= 6; ++r) {
      for (int c = 1; c <= 12; ++c) {
        const double want = r == 1 && (c == 1 || c == 7) ? (c == 1 ? -1 / l : 1 / l) : 0.0;
        EXPECT_EQ(B(*f, r, c), want) << r << "," << c;
      }
    }
  }
}

TEST_F(BeamStiffness, SmallFormIsTheClosedFormShearBeam) {
  {
    SCOPED_TRACE("along X");
    const double l = 2.0;
    Kesp& k = frame_model({{0, 0, 0}, {l, 0, 0}}, {{1, 2}});
    locvert_(k, 1);
    const Mat got = stiffness(k, 1), want = shear_beam(l);
    for (std::size_t i = 0; i < 12; ++i) {
      for (std::size_t j = 0; j < 12; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-12 * kEA) << i + 1 << "," << j + 1;
    }
    base5o_b3d_(k, 1);
    EXPECT_DOUBLE_EQ(k.ent.TVOLU, l);
  }
  {
    SCOPED_TRACE("along (1, 2, 2)");
    Kesp& k = frame_model({{0, 0, 0}, {1, 2, 2}}, {{1, 2}});
    locvert_(k, 1);
    const Mat got = stiffness(k, 1), local = shear_beam(3.0);
    // u_local = T u_global, T = diag(R, R, R, R), R(a, i) the global component i of local axis a.
    double r[3][3];
    for (int a = 0; a < 3; ++a) {
      for (int i = 0; i < 3; ++i) r[a][i] = k.compb3d->LOCGLOB(1, 1, i + 1, a + 1, 1);
    }
    auto t = [&](int p, int q) { return p / 3 == q / 3 ? r[p % 3][q % 3] : 0.0; };
    const double scale = largest(local);
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) {
        double s = 0.0;
        for (int p = 0; p < 12; ++p) {
          for (int q = 0; q < 12; ++q) s += t(p, i) * local[static_cast<std::size_t>(p)][static_cast<std::size_t>(q)] * t(q, j);
        }
        EXPECT_NEAR(got[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], s, 1e-12 * scale) << i + 1 << "," << j + 1;
        EXPECT_NEAR(got[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)],
                    got[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)], 1e-14 * scale);
      }
    }
    // Six rigid-body motions: three translations, three rotations about the origin.
    const double x[2][3] = {{0, 0, 0}, {1, 2, 2}};
    for (int mode = 0; mode < 6; ++mode) {
      Vec rb(12, 0.0);
      for (int n = 0; n < 2; ++n) {
        if (mode < 3) {
          rb[static_cast<std::size_t>(6 * n + mode)] = 1.0;
        } else {
          double th[3] = {0, 0, 0};
          th[mode - 3] = 1.0;
          const double* p = x[n];
          const double u[3] = {th[1] * p[2] - th[2] * p[1], th[2] * p[0] - th[0] * p[2], th[0] * p[1] - th[1] * p[0]};
          for (int d = 0; d < 3; ++d) {
            rb[static_cast<std::size_t>(6 * n + d)] = u[d];
            rb[static_cast<std::size_t>(6 * n + 3 + d)] = th[d];
          }
        }
      }
      for (std::size_t i = 0; i < 12; ++i) {
        double s = 0.0;
        for (std::size_t j = 0; j < 12; ++j) s += got[i][j] * rb[j];
        EXPECT_NEAR(s, 0.0, 1e-12 * scale) << "mode " << mode << " row " << i + 1;
      }
    }
  }
}

TEST_F(BeamStiffness, GeometricPart) {
  const double l = 2.0, n = 40.0;
  MATRICES* m = nullptr;
  // The point's section forces: axial force n, moments and shears as given.
  auto run = [&](Kesp& k, const Vec& x2, const Vec& strsg) {
    m = &k.mat;
    k.ent.LARGE = 1;
    k.ent.IELEM = 1;
    base5o_b3d_(k, 1);
    m->SHAPEN(1) = m->SHAPEN(2) = 0.5;
    m->CARTD(1, 1) = -1 / l;
    m->CARTD(1, 2) = 1 / l;
    const double xcurr[6] = {0, 0, 0, x2[0], x2[1], x2[2]};
    const Vec zero(6 * 18, 0.0);
    for (int i = 1; i <= 12; ++i) {
      for (int j = 1; j <= 12; ++j) m->ESTIF(i, j) = 0.0;
    }
    double aux1[36] = {};
    kmatri_b3d_(k, zero.data(), strsg.data(), l, aux1, xcurr, 1);
    Mat out(12, Vec(12));
    for (int i = 1; i <= 12; ++i) {
      for (int j = 1; j <= 12; ++j) out[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)] = m->ESTIF(i, j);
    }
    return out;
  };
  Kesp& kx = frame_model({{0, 0, 0}, {l, 0, 0}}, {{1, 2}});
  set_frame(kx, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const Mat gx = run(kx, {l, 0, 0}, {n, 0, 0, 0, 0, 0});
  // n = (N, 0, 0), x' = (1, 0, 0): P = x'^ n^ has -N at (2,2) and (3,3).
  for (int a = 0; a < 2; ++a) {
    for (int b = 0; b < 2; ++b) {
      const double na = 0.5, nb = 0.5, npa = a == 0 ? -1 / l : 1 / l, npb = b == 0 ? -1 / l : 1 / l;
      const std::size_t r = static_cast<std::size_t>(6 * a), c = static_cast<std::size_t>(6 * b);
      EXPECT_NEAR(gx[r + 4][c + 4], na * nb * -n * l, 1e-12);
      EXPECT_NEAR(gx[r + 5][c + 5], na * nb * -n * l, 1e-12);
      EXPECT_NEAR(gx[r + 3][c + 3], 0.0, 1e-12);
      EXPECT_NEAR(gx[r + 1][c + 5], npa * nb * n * l, 1e-12);  // -N'_a N_b n^(2,3) with n^(2,3) = -N
      EXPECT_NEAR(gx[r + 5][c + 1], na * npb * n * l, 1e-12);   // N_a N'_b n^(3,2)
      EXPECT_NEAR(gx[r][c], 0.0, 1e-12);
    }
  }
  // The same element and forces turned a quarter about Z (X to Y): the geometric stiffness turns
  // with it, moments and shears included.
  const Vec forces = {n, 3.0, -2.0, 5.0, 7.0, -4.0};
  const Mat g1 = run(kx, {l, 0, 0}, forces);
  Kesp& ky = frame_model({{0, 0, 0}, {0, l, 0}}, {{1, 2}});
  set_frame(ky, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1});
  const Mat g2 = run(ky, {0, l, 0}, forces);
  const double q[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};  // global components after the turn
  auto t = [&](int p, int r) { return p / 3 == r / 3 ? q[p % 3][r % 3] : 0.0; };
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      double s = 0.0;
      for (int p = 0; p < 12; ++p) {
        for (int r = 0; r < 12; ++r) s += t(i, p) * g1[static_cast<std::size_t>(p)][static_cast<std::size_t>(r)] * t(j, r);
      }
      EXPECT_NEAR(g2[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)], s, 1e-12) << i + 1 << "," << j + 1;
    }
  }
  // Zero section forces leave the material part only.
  Kesp& kz = frame_model({{0, 0, 0}, {l, 0, 0}}, {{1, 2}});
  locvert_(kz, 1);
  kz.ent.LARGE = 1;
  const Mat large = stiffness(kz, 1);
  Vec bl(6 * 18);
  const double xcurr[6] = {0, 0, 0, l, 0, 0};
  bmat1dl_b3d_(kz, bl.data(), xcurr, 1);
  const double d[6] = {kEA, kEIy, kEIz, kGJ, kSy, kSz};
  for (std::size_t i = 0; i < 12; ++i) {
    for (std::size_t j = 0; j < 12; ++j) {
      double s = 0.0;
      for (std::size_t r = 0; r < 6; ++r) s += bl[r + 6 * i] * d[r] * bl[r + 6 * j] * l;
      EXPECT_NEAR(large[i][j], s, 1e-12 * kEA) << i + 1 << "," << j + 1;
    }
  }
}

TEST_F(BeamStiffness, AxialMembersAndRefusedElements) {
  {
    SCOPED_TRACE("type 30: no weight, no length");
    const double l = 2.0;
    Kesp& k = frame_model({{0, 0, 0}, {l, 0, 0}}, {{1, 2}}, 30);
    locvert_(k, 1);
    const Mat got = stiffness(k, 1);
    EXPECT_NEAR(got[0][0], kEA / (l * l), 1e-12);
    EXPECT_NEAR(got[0][6], -kEA / (l * l), 1e-12);
    EXPECT_EQ(got[1][1], 0.0);
    EXPECT_EQ(got[3][3], 0.0);
    base5o_b3d_(k, 1);
    EXPECT_EQ(k.ent.TVOLU, 1.0);
  }
  {
    SCOPED_TRACE("type 10");
    Kesp& k = frame_model({{0, 0, 0}, {2, 0, 0}}, {{1, 2}}, 10);
    EXPECT_EQ(stop_of([&] { rigib3d_(k, 1, 1); }), "BAD NTYPE");
    const std::string text = "\n" + std::string(32, '-') + "\n          BAD NTYPE --> :    10 \n" + std::string(32, '-') + "\n";
    EXPECT_EQ(console_.str(), text);
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find(text), std::string::npos);
  }
  {
    SCOPED_TRACE("coincident nodes");
    Kesp& k = frame_model({{1, 1, 1}, {1, 1, 1}}, {{1, 2}});
    EXPECT_EQ(stop_of([&] { rigib3d_(k, 1, 1); }), "JACOB1D");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("\n\n PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D\n            AREA CERO O NEGATIVA \n"
                                     "           ELEMENTO NUMERO     1\n"),
              std::string::npos)
        << read("t.mec.sal");
  }
}

TEST_F(BeamStiffness, AFrameSolvesAlikeByEverySolver) {
  // A portal: two columns and a beam, the feet held, the top corners loaded in and out of plane.
  std::vector<double> first;
  for (int isolver : {1, 2, 3, 4, 5, 10}) {
    SCOPED_TRACE(isolver);
    Kesp& k = frame_model({{0, 0, 0}, {0, 0, 3}, {4, 0, 3}, {4, 0, 0}}, {{1, 2}, {2, 3}, {3, 4}}, 1, 2);
    ENTEROS& e = k.ent;
    MATRICES& m = k.mat;
    locvert_(k, 1);
    k.compb3d->calls.rigib3d_ = rigib3d_;
    e.ISOLVER = isolver;
    e.NKRYLO = 24;
    e.NITER = 200;
    e.TOLER = 1e-16;
    e.KRESL = 1;
    e.NFRON = 24;
    base5o_b3d_(k, 1);
    for (int d = 1; d <= 6; ++d) m.ELOAD(6 + d, 1) = d == 1 ? 10.0 : d == 2 ? 4.0 : 0.5 * d;
    base5i_b3d_(k, 1);
    base5o_b3d_(k, 2);
    m.ELOAD(7 + 2, 1) = -6.0;
    base5i_b3d_(k, 2);
    if (isolver == 10) {
      m.MATRIK.allocate({24, 24}, 0.0);
      m.ASLOD.allocate({24}, 0.0);
    }
    m.IFFIXM.allocate({24, 2}, 0);
    for (int i = 1; i <= 24; ++i) m.IFFIX(i, 1) = m.IFFIX(i, 2) = 0;
    for (int node : {1, 4}) {
      for (int d = 1; d <= 6; ++d) m.IFFIX(6 * (node - 1) + d, 1) = m.IFFIXM(6 * (node - 1) + d, 1) = 1;
    }
    renumn_b3d_(k);
    if (isolver != 1) {
      number_equations_v3d(k);
      calc_nba_b3d_(k);
    }
    solve_b3d(k, 1);
    std::vector<double> u;
    for (int i = 1; i <= 24; ++i) u.push_back(m.ASDIS(i));
    if (first.empty()) {
      first = u;
      EXPECT_GT(std::abs(first[6]), 0.0);
    }
    double scale = 0.0;
    for (double v : first) scale = std::max(scale, std::abs(v));
    for (std::size_t i = 0; i < u.size(); ++i) EXPECT_NEAR(u[i], first[i], 1e-10 * scale) << "dof " << i + 1;
  }
}

}  // namespace kesp::test::beam_stiffness_test
