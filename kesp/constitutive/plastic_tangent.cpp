// Elasto-plastic tangent, its large-strain correction and the mapping to the stored tangent.
#include "constitutive/plastic_tangent.hpp"

#include <cmath>

#include "constitutive/small_matrix.hpp"
#include "constitutive/tensor_maps.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// Builds the tangent matrix of a yielding point. plrigi_v3d_ subtracts a rank-one plastic
// correction from a base matrix and hands the difference to elrigi_v3d_, which pushes it forward
// where needed, applies the mappings and packs the result. The base is the elastic matrix, to
// which plrigil_v3d_ or plrigil_b3d_ adds terms in the elastic strain for some large-strain
// settings. Work matrices keep a stride of 6 whatever NSTRE is; only the stored tangent is packed.
void plrigil_v3d_(const Kesp& k, double* correction, const double* de) {
  const int mat = k.ent.KPROP;
  auto p = [&k, mat](int c) { return k.mat.PROPS(mat, c); };
  double young = p(1), nu = p(2);
  // The larger of the two moduli is used, with its own Poisson ratio if that is set: columns 1 and
  // 37 at 10 and 20 with column 36 at 0 give a modulus of 20 and the ratio of column 2.
  if (p(37) > p(1)) {
    young = p(37);
    nu = p(36) != 0.0 ? p(36) : p(2);
  } else if (nu == 0.0) {
    nu = p(36);
  }
  const double g = young / (2.0 * (1.0 + nu));
  // The divisor reaches zero at nu = 0.5, so the ratio has to stay below that.
  const double lambda = young * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  for (int i = 0; i < 36; ++i) correction[i] = 0.0;
  // Indices count from 1 in the order 11, 22, 12, 33, 13, 23, so the third normal component is 4,
  // not 3.
  auto c = [correction](int i, int j) -> double& { return correction[(i - 1) + (j - 1) * 6]; };
  auto sym = [&c](int i, int j, double v) { c(i, j) = c(j, i) = v; };
  c(1, 1) = -8.0 * g * de[0];
  c(2, 2) = -8.0 * g * de[1];
  c(4, 4) = -8.0 * g * de[3];
  c(3, 3) = -2.0 * g * (de[0] + de[1]);
  c(5, 5) = -2.0 * g * (de[0] + de[3]);
  c(6, 6) = -2.0 * g * (de[1] + de[3]);
  sym(1, 3, -2.0 * g * de[2]);
  sym(2, 3, -2.0 * g * de[2]);
  sym(1, 5, -2.0 * g * de[4]);
  sym(4, 5, -2.0 * g * de[4]);
  sym(2, 6, -2.0 * g * de[5]);
  sym(4, 6, -2.0 * g * de[5]);
  sym(3, 6, -g * de[4]);
  sym(3, 5, -g * de[5]);
  sym(5, 6, -g * de[2]);
  const double w[6] = {2.0 * de[0], 2.0 * de[1], de[2], 2.0 * de[3], de[4], de[5]};
  // Only the rows of the normal components take this term, which ends the symmetry built above:
  // c(1, 3) changes and c(3, 1) does not. Code that uses the matrix must not assume it symmetric.
  for (int i : {1, 2, 4}) {
    for (int j = 1; j <= 6; ++j) c(i, j) -= lambda * w[j - 1];
  }
  const double trace = de[0] + de[1] + de[3];
  const double ci[6] = {2.0, 2.0, 1.0, 2.0, 1.0, 1.0};
  for (int i = 1; i <= 6; ++i) c(i, i) -= lambda * trace * ci[i - 1];
}

void elrigi_v3d_(Kesp& k, const double* c, double* tangent, const double* aemx, const double* /*asmt*/,
                 const double* /*aemxi*/, const double* asmti, double* flag, const double* f) {
  const ENTEROS& e = k.ent;
  double work[36];
  for (int i = 0; i < 36; ++i) work[i] = c[i];
  if (e.LARGE != 0) {
    // plrigi_v3d_ passes a null pointer here, so a plastic tangent leaves the point's flag alone.
    if (flag != nullptr) *flag = 0.0;
    if (e.NLAG != 1) {
      if (e.NCONST == 1 && e.NLAG != 3) {
        pfb_c_v3d_(k, work, f, 1);
      } else if (e.NCONST != 1) {
        pfb_c_v3d_(k, work, f, 2);
      }
    }
  }
  // ASMTI work AEMX; an isotropic material's ASMTI is the identity, which changes nothing.
  bool identity = true;
  // Every seventh word is on the diagonal. The comparison is exact, so an ASMTI that differs from
  // the identity by mere round-off goes through the full product.
  for (int i = 0; i < 36 && identity; ++i) identity = asmti[i] == (i % 7 == 0 ? 1.0 : 0.0);
  double left[36], out[36];
  if (identity) {
    matmul6(work, aemx, out);
  } else {
    matmul6(asmti, work, left);
    matmul6(left, aemx, out);
  }
  const int ns = e.NSTRE;
  for (int i = 0; i < ns; ++i) {
    // Changes both layout and stride: with NSTRE 4, row 1 and column 2 (from 0) move from out[13]
    // to tangent[6].
    for (int j = 0; j < ns; ++j) tangent[i * ns + j] = out[i + j * 6];
  }
}

void plrigi_v3d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* asmt, const double* aemxi, const double* asmti, const double* strat,
                 const double* strap, const double* f, PlasticKit kit) {
  const bool second = kit == PlasticKit::second;
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int ns = e.NSTRE;
  // When this holds, D vectg is taken from dvect and vectg is not read at all.
  const bool associated = m.NCRIT(e.KPROP) == m.NCRIP(e.KPROP) &&
                          std::fabs(state[1] - state[2]) <= 0.0010000000474974513;
  double dgvec[6] = {};
  if (associated) {
    for (int i = 0; i < ns; ++i) dgvec[i] = dvect[i];
  } else {
    matvec6(d, vectg, dgvec, ns);
    if (e.NTYPE == 3) dgvec[3] = 0.0;
  }
  double base[36], column[6] = {};
  if (e.LARGE != 0 && e.NLAG == 2 && e.NTYPE >= 3 && e.NTYPE <= (second ? 5 : 6) && e.NCONST == 2) {
    double de[6];
    for (int i = 0; i < e.NSTR1; ++i) de[i] = strat[i] - strap[i];
    // The correction routine may read all six strains, so those beyond NSTR1 must be zero rather
    // than undefined.
    for (int i = e.NSTR1; i < 6; ++i) de[i] = 0.0;
    if (second) {
      plrigil_b3d_(k, base, de);
    } else {
      plrigil_v3d_(k, base, de);
    }
    for (int i = 0; i < 36; ++i) base[i] += d[i];
    // dvect was formed with the plain elastic matrix, so the corrected base needs its own product
    // with vectf.
    matvec6(base, vectf, column, ns);
  } else {
    for (int i = 0; i < 36; ++i) base[i] = d[i];
    for (int j = 0; j < ns; ++j) column[j] = dvect[j];
  }
  double auxi[36] = {};
  for (int j = 0; j < ns; ++j) {
    for (int i = 0; i < ns; ++i) {
      // In one dimension with D = 100, unit flow vectors and H = 25, h is 1 / 125 and the entry
      // becomes 100 - 100 * 100 / 125 = 20, which equals D H / (D + H).
      dplas[i + j * 6] = h * dgvec[i] * column[j];
      auxi[i + j * 6] = base[i + j * 6] - dplas[i + j * 6];
    }
  }
  // For other element types tangent is not written; the caller gets only dplas.
  if (e.NTYPE >= 3 && e.NTYPE <= 6) elrigi_v3d_(k, auxi, tangent, aemx, asmt, aemxi, asmti, nullptr, f);
}

}  // namespace kesp

namespace kesp {

void plrigi_b3d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* asmt, const double* aemxi, const double* asmti, const double* strat,
                 const double* strap, const double* f) {
  plrigi_v3d_(k, h, vectg, vectf, dvect, d, tangent, state, dplas, aemx, asmt, aemxi, asmti, strat, strap, f,
              PlasticKit::second);
}

void plrigil_b3d_(const Kesp& k, double* correction, const double* de) {
  const int mat = k.ent.KPROP;
  const double e1 = k.mat.PROPS(mat, 1), e2 = k.mat.PROPS(mat, 37);
  // Unlike in plrigil_v3d_, the Poisson ratio comes from column 2 even when column 37 supplies the
  // modulus.
  const double young = e1 > e2 ? e1 : e2, nu = k.mat.PROPS(mat, 2);
  const double g = young / (2.0 * (1.0 + nu));
  const double lambda = young * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
  const double d1 = de[0], d2 = de[1], d3 = de[2], d4 = de[3];
  const double trace = d1 + d2 + d4;
  for (int i = 0; i < 36; ++i) correction[i] = 0.0;
  auto c = [correction](int i, int j) -> double& { return correction[(i - 1) + (j - 1) * 6]; };
  // With g = lambda = 1 and d1 = 0.01 as the only strain this is -0.08 - 0.02 - 0.02 = -0.12, the
  // value plrigil_v3d_ gives for the same constants.
  c(1, 1) = -8.0 * g * d1 - 2.0 * lambda * d1 - 2.0 * lambda * trace;
  c(2, 2) = -8.0 * g * d2 - 2.0 * lambda * d2 - 2.0 * lambda * trace;
  c(4, 4) = -8.0 * g * d4 - 2.0 * lambda * d4 - 2.0 * lambda * trace;
  c(3, 3) = -2.0 * g * (d1 + d2) - lambda * trace;
  c(3, 1) = c(3, 2) = -2.0 * g * d3;
  // The lambda part belongs to rows 1, 2 and 4 only, hence the different value from c(3, 1) and
  // the zero left in c(3, 4).
  c(1, 3) = c(2, 3) = -2.0 * g * d3 - lambda * d3;
  c(4, 3) = -lambda * d3;
  c(2, 1) = c(4, 1) = -2.0 * lambda * d1;
  c(1, 2) = c(4, 2) = -2.0 * lambda * d2;
  c(1, 4) = c(2, 4) = -2.0 * lambda * d4;
}

void elrigi_b3d_(Kesp& k, const double* c, double* tangent, const double* aemx, const double* asmt,
                 const double* aemxi, const double* asmti, double* flag, const double* f) {
  // Both kits share this mapping, so a change in elrigi_v3d_ affects the second kit too.
  elrigi_v3d_(k, c, tangent, aemx, asmt, aemxi, asmti, flag, f);
}

}  // namespace kesp
