// SHELL3 section: a laminate for the rotation-free shells. From a stack of layers it derives
// the membrane (A), bending (D) and coupling (B) stiffness and the per-layer data of the
// layer-by-layer integration; with READMA the A and D coefficients are given instead.
#include <array>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/composite.hpp"
#include "materials/elastic.hpp"
#include "materials/section_readers.hpp"

namespace tarsk {

namespace {

constexpr double kDegree = 0.017453292519943295;

bool shell3_type(int t) { return t == 1 || t == 5 || t == 7 || t == 9 || t == 91 || t == 92; }

void read_coefficients(C_INPUT& c, SECT_RECORD& s) {
  s.NIPROP = 4;
  s.NRPROP = 26;
  s.IPROP.alloc(4);
  s.RPROP.alloc(26);
  List1<double>& rp = s.RPROP;
  rp(1) = GETREA(c, "THICK", 0.0, "!Thickness ........................");
  if (!(rp(1) > 0.0)) RUNEND(c, "SHELL3: VERIFY THICKNESS ");
  rp(5) = GETREA(c, "DENSI", 0.0, "!Surface density ..................");
  static const char* const keys[12][2] = {
      {"C1111", "!Membrane Coeff dir 1 ............."}, {"C1122", "!Membrane Coeff dir 1-2............"},
      {"C1112", " Membrane Coupling  11-12.........."}, {"C2222", "!Membrane Coeff dir 2 ............."},
      {"C2212", " Membrane Coupling  22-12.........."}, {"C1212", "!Membrane Shear Coeff 1-2.........."},
      {"D1111", "!Bending  Coeff dir 1 ............."}, {"D1122", "!Bending  Coeff dir 1-2............"},
      {"D1112", " Bending Coupling  11-12 .........."}, {"D2222", "!Bending  Coeff dir 2 ............."},
      {"D2212", " Bending Coupling  22-12 .........."}, {"D1212", "!Bending  Shear Coeff 1-2.........."}};
  for (int k = 0; k < 12; ++k) rp(6 + k) = GETREA(c, keys[k][0], 0.0, keys[k][1]);
  rp(4) = 1000.0;
  s.NPOST = s.NPVAL = 0;
  s.post.clear();
}

struct Layer {
  int matno = 0;
  const MAT_RECORD* mat = nullptr;
  double t = 0.0, angle = 0.0, z = 0.0;
  std::array<double, 5> rot{};
};

}  // namespace

void SC_SHEL3(C_INPUT& c, MAT_DBA& db, SECT_RECORD& s) {
  s.SECTYP = SECTYP_SHELL3;
  s.MATNO = -1;
  s.MAT = nullptr;
  s.SECFORM = 0;
  LISTEN(c, "SHELL3");
  if (EXISTS(c, "READMA")) {
    read_coefficients(c, s);
    return;
  }
  const double thick = GETREA(c, "THICK", 0.0, " Thickness ........................");
  const bool percent = thick > 0.0;
  const double minstr = GETREA(c, "MINSTR", 0.0, " Minimum Strain for TTT integration.");
  const int n = GETINT(c, "NLAYR", 0, "!NUMBER OF LAYERS .................");
  if (n < 1) RUNEND(c, "SHELL3: VERIFY NUMBER OF LAYERS ");
  const bool tshear = EXISTS(c, "TSHEAR");

  // Layers are kept as they are read, so nothing is sized by NLAYR before its commands exist.
  double h = percent ? thick : 0.0, sum_et = 0.0, sum_rt = 0.0;
  std::vector<Layer> layers;
  std::vector<int> first_var;
  int p = 1;
  for (int i = 1; i <= n; ++i) {
    LISTEN(c, "SHELL3");
    Layer L;
    L.matno = GETINT(c, "NUMAT", 1, "!Associated Material ..............");
    MAT_RECORD* m = nullptr;
    if (!MAT_SEARCH(db, L.matno, m)) RUNEND(c, "SHELL3: NOT FOUND ASSOCIATED MATERIAL ");
    // A rigid material has no plane-stress stiffness to stack.
    if (!shell3_type(m->MATYPE) || is_rigid(*m)) RUNEND(c, "SHELL3: Invalid material association");
    refuse_power_law_from_zero(c, *m, "SHELL3");
    L.mat = m;
    if (percent) {
      L.t = GETREA(c, "THICKL", 100.0 / n, " LAYER THICKNESS ( % ).............") * thick * 0.01;
    } else {
      L.t = GETREA(c, "THICKL", 1.0, "!LAYER THICKNESS ..................");
      h += L.t;
    }
    if (!(L.t > 0.0)) RUNEND(c, "SHELL3: VERIFY LAYER THICKNESS ");
    L.angle = GETREA(c, "ANGLE", 0.0, " ANGLE FROM COMP COORDS TO LA MAT 1");
    L.z = GETREA(c, "POSIT", 0.0, " LAYER POSITION ..................");
    sum_et += m->PROPE(1) * L.t;
    sum_rt += m->PROPE(5) * L.t;
    L.rot = rotation_factors(L.angle * kDegree);
    first_var.push_back(p);
    p += GET_NVAR(*m, 1);
    layers.push_back(L);
  }

  const int total = p - 1;
  s.NIPROP = 2 * n + 4;
  s.NRPROP = total > 0 ? 26 + 9 * n : 26;
  s.IPROP.alloc(s.NIPROP);
  s.RPROP.alloc(s.NRPROP);
  List1<int>& ip = s.IPROP;
  List1<double>& rp = s.RPROP;
  ip(1) = n;
  ip(2) = total;
  ip(3) = total > 0 ? 1 : 0;
  ip(4) = tshear ? 1 : 0;
  for (int i = 1; i <= n; ++i) {
    ip(4 + i) = layers[static_cast<std::size_t>(i - 1)].matno;
    ip(4 + n + i) = first_var[static_cast<std::size_t>(i - 1)];
  }
  rp(1) = h;
  rp(2) = sum_et / h;
  rp(3) = sum_rt / h;
  rp(4) = minstr;
  rp(5) = sum_rt;

  // Positions from the bottom when the last layer's POSIT equals the first's.
  if (layers.back().z == layers.front().z) {
    double bottom = -h / 2.0;
    for (Layer& L : layers) {
      L.z = bottom + L.t / 2.0;
      bottom += L.t;
    }
  }

  std::array<double, 6> A{}, D{}, B{};
  for (const Layer& L : layers) {
    double d[4], q[6];
    // A type-91 composite keeps no plane-stress terms of its own: those of its components.
    if (L.mat->MATYPE == 91) composite_plane_stiffness(c, db, *L.mat, d);
    else elastic_matrix(c, *L.mat, 1, d);
    ROTORTM(d, L.rot.data(), q);
    for (int k = 0; k < 6; ++k) {
      A[static_cast<std::size_t>(k)] += q[k] * L.t;
      D[static_cast<std::size_t>(k)] += q[k] * L.t * L.z * L.z;
      B[static_cast<std::size_t>(k)] += q[k] * L.t * L.z;
    }
  }
  for (int k = 0; k < 6; ++k) {
    rp(6 + k) = A[static_cast<std::size_t>(k)];
    rp(12 + k) = D[static_cast<std::size_t>(k)];
  }
  // B over (11, 22, 12) as a full symmetric 3 x 3: B11 B12 B16 B21 B22 B26 B61 B62 B66.
  const double b9[9] = {B[0], B[1], B[2], B[1], B[3], B[4], B[2], B[4], B[5]};
  for (int k = 0; k < 9; ++k) rp(18 + k) = b9[k];

  if (total > 0) {
    for (int i = 1; i <= n; ++i) {
      const Layer& L = layers[static_cast<std::size_t>(i - 1)];
      rp(26 + i) = L.t;
      rp(26 + n + i) = L.angle;
      rp(26 + 2 * n + i) = L.z;
      for (int j = 0; j < 5; ++j) rp(27 + 3 * n + 5 * (i - 1) + j) = L.rot[static_cast<std::size_t>(j)];
      if (tshear) rp(26 + 8 * n + i) = 6.0 * L.z * L.z / (h * h * h) - 3.0 / (2.0 * h);
    }
  }
  damage_post_vars(s, 6);
}

}  // namespace tarsk
