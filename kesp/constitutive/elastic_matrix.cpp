// Orthotropic elastic matrix, rotation to the material axes, isotropic-space matrix and the
// stress and strain mapping tensors of a simple material.
#include "constitutive/elastic_matrix.hpp"

#include <cmath>

#include "constitutive/property_table.hpp"
#include "constitutive/tensor_maps.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"

namespace kesp {

// c = a b for 6x6 column-major matrices.
void multiply6(const double* a, const double* b, double* c) {
  // c must not share storage with a or b, because its entries are written while both factors are
  // still being read.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      double s = 0.0;
      for (int q = 0; q < 6; ++q) s += a[i + q * 6] * b[q + j * 6];
      c[i + j * 6] = s;
    }
  }
}

// Stores a 6x6 column-major matrix row by row from word after+1 of a record.
void store_rows6(const double* m, double* record, int after) {
  // The source is column-major and the record row-major, so entry (row 0, column 1), m[6], lands
  // in record[after + 1].
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) record[after + i * 6 + j] = m[i + j * 6];
  }
}

void modps_v3d_(Kesp& k, double* c, double* ci, double* r) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int n = e.KPROP;
  auto p = [&m, n](int s) { return m.PROPS(n, s); };
  const double e1 = p(props::kYoung1), e2 = p(props::kYoung2), e3 = p(props::kYoung3);
  const double eiso = e1 > e2 ? e1 : e2;

  double asmt[36] = {}, asmti[36], work[36];
  for (int i = 0; i < 6; ++i) asmt[i + i * 6] = p(props::kMapping[i]);

  // The angles are in degrees and turn about z, then the new x, then the new z; with all three at
  // 0, r is the identity.
  const double psi = p(props::kAngle1) * 3.141592653589793 / 180.0;
  const double theta = p(props::kAngle2) * 3.141592653589793 / 180.0;
  const double phi = p(props::kAngle3) * 3.141592653589793 / 180.0;
  const double sp = std::sin(psi), cp = std::cos(psi), st = std::sin(theta), ct = std::cos(theta);
  const double sf = std::sin(phi), cf = std::cos(phi);
  r[0] = cp * cf - sp * ct * sf;
  r[1] = sp * cf + cp * ct * sf;
  r[2] = st * sf;
  r[3] = -cp * sf - sp * ct * cf;
  r[4] = cp * ct * cf - sp * sf;
  r[5] = st * cf;
  r[6] = sp * st;
  r[7] = -cp * st;
  r[8] = ct;

  // asmt is diagonal only in the material axes. It is rotated before it is inverted, so that asmti
  // also refers to global axes, like c below.
  pfb_c_v3d_(k, asmt, r, 1);
  invert3d_(k, 6, asmt, asmti, work);

  const double n12 = p(props::kPoisson12), n21 = p(props::kPoisson21), n13 = p(props::kPoisson13);
  const double n31 = p(props::kPoisson31), n23 = p(props::kPoisson23), n32 = p(props::kPoisson32);
  double g12 = p(props::kShear12), g13 = p(props::kShear13), g23 = p(props::kShear23);
  // A shear modulus given as 0 is derived from the other constants: e1 = e2 = 100 with both ratios
  // 0.25 gives 1 / (0.0125 + 0.0125) = 40, the isotropic E / (2 (1 + nu)).
  if (g12 == 0.0) g12 = 1.0 / ((1.0 + n12) / e2 + (1.0 + n21) / e1);
  if (g13 == 0.0) g13 = 1.0 / ((1.0 + n13) / e3 + (1.0 + n31) / e1);
  if (g23 == 0.0) g23 = 1.0 / ((1.0 + n23) / e3 + (1.0 + n32) / e2);
  const double delta = 1.0 / (1.0 - n12 * n21 - n13 * n31 - n31 * n12 * n23 - n23 * n32 - n13 * n21 * n32);
  for (int i = 0; i < 36; ++i) c[i] = 0.0;
  // One-based access, where 1, 2 and 4 are the normal components and 3, 5 and 6 the shears 12, 13
  // and 23. The matrix is symmetric only for reciprocal input ratios, n21 e1 = n12 e2 and likewise
  // for the other pairs.
  auto C = [c](int i, int j) -> double& { return c[(i - 1) + (j - 1) * 6]; };
  C(1, 1) = (1.0 - n23 * n32) * e1 * delta;
  C(2, 2) = (1.0 - n13 * n31) * e2 * delta;
  C(4, 4) = (1.0 - n12 * n21) * e3 * delta;
  C(1, 2) = (n21 + n23 * n31) * e1 * delta;
  C(2, 1) = (n12 + n32 * n13) * e2 * delta;
  C(1, 4) = (n31 + n21 * n32) * e1 * delta;
  C(4, 1) = (n13 + n12 * n23) * e3 * delta;
  C(2, 4) = (n32 + n12 * n31) * e2 * delta;
  C(4, 2) = (n23 + n21 * n13) * e3 * delta;
  C(3, 3) = g12;
  C(5, 5) = g13;
  C(6, 6) = g23;
  pfb_c_v3d_(k, c, r, 1);

  for (int i = 0; i < 36; ++i) ci[i] = 0.0;
  if (e.NTYPE == 6) invert3d_(k, 6, c, ci, work);

  const double nu = n12;
  const double giso = eiso / (2.0 * (1.0 + nu));
  const double d = 1.0 / (1.0 - 3.0 * nu * nu - 2.0 * nu * nu * nu);
  double diso[36] = {}, disoi[36], aux[36], aemx[36], aemxi[36];
  auto D = [&diso](int i, int j) -> double& { return diso[(i - 1) + (j - 1) * 6]; };
  D(1, 1) = D(2, 2) = D(4, 4) = (1.0 - nu * nu) * eiso * d;
  D(1, 2) = D(2, 1) = D(1, 4) = D(4, 1) = D(2, 4) = D(4, 2) = (nu + nu * nu) * eiso * d;
  D(3, 3) = D(5, 5) = D(6, 6) = giso;
  e.EEQI = eiso;
  e.GEQI = e.GEQZ = giso;
  invert3d_(k, 6, diso, disoi, work);
  // With asmt and c both in global axes, aemx = inverse(diso) asmt c takes a strain to its stress,
  // maps that to the isotropic space and turns it back into a strain there. diso needs no rotation
  // because it is isotropic.
  multiply6(disoi, asmt, aux);
  multiply6(aux, c, aemx);
  invert3d_(k, 6, aemx, aemxi, work);

  double* vb4 = m.VB4_V3D.data();
  int w = 0;
  for (int i = 1; i <= 6; ++i) {
    for (int j = i; j <= 6; ++j) vb4[w++] = D(i, j);
  }
  store_rows6(aemx, vb4, e.IB4[2]);
  store_rows6(c, vb4, e.IB4[4]);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) vb4[e.IB4[6] + i * 3 + j] = r[i + j * 3];
  }
  store_rows6(asmt, vb4, e.IB4[7]);
  store_rows6(ci, vb4, e.IB4[8]);
  store_rows6(asmti, vb4, e.IB4[10]);
  store_rows6(aemxi, vb4, e.IB4[11]);
  // The record is assembled in the work array first, then its first IB4_M words are copied to this
  // component's row.
  const int row = m.POS_4(e.LPROP, m.LOCMA(e.LPROP, e.KLAY, e.KPROP) + 1);
  double* rec = m.BAS4_V3D.record(row);
  for (int i = 0; i < e.IB4_M; ++i) rec[i] = vb4[i];
}

}  // namespace kesp
