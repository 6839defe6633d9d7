// SOLID section of the solid families: one material, or a layered block whose homogenised
// three-dimensional elastic matrix is the thickness-weighted sum of the layers' matrices with
// their in-plane parts rotated to the section axes.
#include <array>
#include <ostream>
#include <sstream>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/elastic.hpp"
#include "materials/section_readers.hpp"

namespace tarsk {

namespace {

constexpr double kSolidDegree = 0.017453292519943;

bool solid_type(int t) { return t == 1 || t == 5 || t == 6 || t == 7 || t == 30 || t == 92; }

struct SolidLayer {
  int matno = 0;
  const MAT_RECORD* mat = nullptr;
  double t = 0.0, angle = 0.0;
  std::array<double, 5> rot{};
};

// A layer's 3-D elastic matrix, components (11, 22, 33, 12, 13, 23), by columns. Rubber and
// user-model layers keep no 3-D matrix of their own: they give the isotropic matrix of their
// small-strain constants E, nu, G.
void layer_matrix(C_INPUT& c, const MAT_RECORD& m, double* d) {
  if (m.MATYPE == 6 || m.MATYPE == 30) {
    const double k[9] = {m.PROPE(1), m.PROPE(1), m.PROPE(1), m.PROPE(2), m.PROPE(2),
                         m.PROPE(2), m.PROPE(3), m.PROPE(3), m.PROPE(3)};
    std::ostringstream lst;
    OMAT3D(k, d, lst);
    return;
  }
  elastic_matrix(c, m, 0, d);
}

// Rotates the in-plane block (11, 22, 12) of a 6 x 6 matrix by ROTORTM; the entries that
// involve 33, 13 or 23 stay as they are.
void rotate_in_plane(double* d, const std::array<double, 5>& rot) {
  auto C = [d](int i, int j) -> double& { return d[(j - 1) * 6 + (i - 1)]; };
  constexpr int x = 1, y = 2, xy = 4;  // places of 11, 22 and 12
  const double in[4] = {C(x, x), C(y, x), C(y, y), C(xy, xy)};
  double q[6];
  ROTORTM(in, rot.data(), q);
  C(x, x) = q[0];
  C(x, y) = C(y, x) = q[1];
  C(x, xy) = C(xy, x) = q[2];
  C(y, y) = q[3];
  C(y, xy) = C(xy, y) = q[4];
  C(xy, xy) = q[5];
}

}  // namespace

void SC_SOLID(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_SOLID;
  LISTEN(c, "SC_SOL");
  const double thick = GETREA(c, "THICK", 1.0, " Thickness for Plane Stress Problem");
  s.SECFORM = 0;
  s.NPOST = s.NPVAL = 0;
  s.post.clear();

  if (EXISTS(c, "NUMAT")) {
    s.MATNO = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
    MAT_RECORD* m = nullptr;
    if (!MAT_SEARCH(db, s.MATNO, m)) RUNEND(c, "SC_SOL: NOT FOUND ASSOCIATED MATER ");
    if (!solid_type(m->MATYPE)) RUNEND(c, "SC_SOL: Invalid material association");
    s.MAT = m;
    s.NIPROP = 3;
    s.NRPROP = 1;
    s.IPROP.alloc(3);
    s.RPROP.alloc(1);
    s.IPROP(2) = GET_NVAR(*m, 0);
    s.RPROP(1) = thick;
    if (m->MATYPE == 6 && has_yield_function(*m)) {
      // A warning that cannot be written is not worth a stop.
      const char* w = " WARNING: Hyperelastic rubber can only be elastic for solid elements";
      if (c.log) *c.log << w << '\n';
      if (c.listing) *c.listing << w << '\n';
    }
    if (m->MATYPE == 7 || m->MATYPE == 92) damage_post_vars(s, 5);
    return;
  }

  const bool percent = thick > 0.0;
  const double minstr = GETREA(c, "MINSTR", 0.0, " Minimum Strain for TTT integration.");
  const int n = GETINT(c, "NLAYR", 0, " NUMBER OF LAYERS .................");
  if (n == 0) RUNEND(c, "SC_SOL: NLAYR (or NUMAT) parameter expected");
  if (n < 0) RUNEND(c, "SC_SOL: NUMBER OF LAYERS MUST BE POSITIVE");

  // Layers are kept as they are read, so nothing is sized by NLAYR before its commands exist.
  double h = percent ? thick : 0.0, sum_et = 0.0, sum_rt = 0.0;
  std::vector<SolidLayer> layers;
  std::vector<int> first_var;
  int p = 1;
  for (int i = 1; i <= n; ++i) {
    LISTEN(c, "SC_SOL");
    SolidLayer L;
    L.matno = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
    MAT_RECORD* m = nullptr;
    if (!MAT_SEARCH(db, L.matno, m)) RUNEND(c, "SC_SOL: NOT FOUND ASSOCIATED MATERIAL ");
    // A rigid material has no elastic constants to homogenise.
    if (!solid_type(m->MATYPE) || is_rigid(*m)) RUNEND(c, "SC_SOL: Invalid material association");
    L.mat = m;
    if (percent) {
      L.t = GETREA(c, "THICKL", 100.0 / n, " LAYER THICKNESS ( % ).............") * thick * 0.01;
    } else {
      L.t = GETREA(c, "THICKL", 1.0, "!LAYER THICKNESS ..................");
      h += L.t;
    }
    if (!(L.t > 0.0)) RUNEND(c, "SC_SOL: VERIFY LAYER THICKNESS ");
    L.angle = GETREA(c, "ANGLE", 0.0, " ANGLE FROM COMP COORDS TO LA MAT 1");
    sum_et += m->PROPE(1) * L.t;
    sum_rt += m->PROPE(5) * L.t;
    L.rot = rotation_factors(L.angle * kSolidDegree);
    first_var.push_back(p);
    p += GET_NVAR(*m, 0);
    layers.push_back(L);
  }

  const int total = p - 1;
  s.MATNO = -1;
  s.MAT = nullptr;
  s.NIPROP = 2 * n + 4;
  s.NRPROP = total > 0 ? 41 + 8 * n : 41;
  s.IPROP.alloc(s.NIPROP);
  s.RPROP.alloc(s.NRPROP);
  List1<int>& ip = s.IPROP;
  List1<double>& rp = s.RPROP;
  ip(1) = n;
  ip(2) = total;
  ip(3) = total > 0 ? 1 : 0;
  ip(4) = 0;
  for (int i = 1; i <= n; ++i) {
    ip(4 + i) = layers[static_cast<std::size_t>(i - 1)].matno;
    ip(4 + n + i) = first_var[static_cast<std::size_t>(i - 1)];
  }
  rp(1) = h;
  rp(2) = sum_et / h;
  rp(3) = sum_rt / h;
  rp(4) = minstr;
  rp(5) = sum_rt;

  double S[36] = {};
  for (const SolidLayer& L : layers) {
    double d[36];
    layer_matrix(c, *L.mat, d);
    bool any = false;
    for (double v : d) any = any || v != 0.0;
    // An orthotropic material given by D-tensor components keeps no 3-D matrix.
    if (!any) RUNEND(c, "SC_SOL: NO 3-D ELASTIC MATRIX FOR LAYER MATERIAL");
    rotate_in_plane(d, L.rot);
    for (int k = 0; k < 36; ++k) S[k] += (L.t / h) * d[k];
  }
  for (int k = 0; k < 36; ++k) rp(6 + k) = S[k];

  if (total > 0) {
    for (int i = 1; i <= n; ++i) {
      const SolidLayer& L = layers[static_cast<std::size_t>(i - 1)];
      rp(41 + i) = L.t;
      rp(41 + n + i) = L.angle;
      rp(41 + 2 * n + i) = 0.0;
      for (int j = 0; j < 5; ++j) rp(42 + 3 * n + 5 * (i - 1) + j) = L.rot[static_cast<std::size_t>(j)];
    }
  }
  damage_post_vars(s, 5);
}

}  // namespace tarsk
