// Elastic stress resultants of the shells with rotations, in five forms of the section law.
#include "elements/shell_kernels/shell_kernels.hpp"

namespace tarsk {

// Multiplies eight strains per point by the section stiffness: three membrane, three bending and
// two transverse shear terms, so nstre must be at least 8. The form sets how many values of d are
// read: 7 for forms 1 and 2, 10 for form 3, 15 for forms 4 and 5. An unknown form leaves res
// untouched, and coup is read only in form 5.
void ISTGP6(int npoints, int nstre, double* res, const double* str, const double* d, const double* thick, int form,
            const double* coup) {
  if (form < 1 || form > 5) return;
  for (int g = 0; g < npoints; ++g) {
    const double* e = str + static_cast<std::ptrdiff_t>(g) * nstre;
    double* s = res + static_cast<std::ptrdiff_t>(g) * nstre;
    // The second value of each thickness pair scales the law: b = 2 multiplies the bending terms
    // by 4 and the shear terms by 2, and leaves the membrane terms alone.
    const double b = thick[2 * g + 1], b2 = b * b;
    if (form <= 2) {
      s[0] = d[0] * e[0] + d[1] * e[1];
      s[1] = d[1] * e[0] + d[0] * e[1];
      s[2] = d[2] * e[2];
      s[3] = b2 * (d[3] * e[3] + d[4] * e[4]);
      s[4] = b2 * (d[4] * e[3] + d[3] * e[4]);
      s[5] = b2 * d[5] * e[5];
      s[6] = b * d[6] * e[6];
      s[7] = b * d[6] * e[7];
    } else if (form == 3) {
      s[0] = d[0] * e[0] + d[1] * e[1];
      s[1] = d[1] * e[0] + d[2] * e[1];
      s[2] = d[3] * e[2];
      s[3] = b2 * (d[4] * e[3] + d[5] * e[4]);
      s[4] = b2 * (d[5] * e[3] + d[6] * e[4]);
      s[5] = b2 * d[7] * e[5];
      s[6] = b * d[8] * e[6];
      s[7] = b * d[9] * e[7];
    } else {
      // Each symmetric block is stored as its upper triangle row by row, so d[1], d[2] and d[4]
      // serve twice.
      s[0] = d[0] * e[0] + d[1] * e[1] + d[2] * e[2];
      s[1] = d[1] * e[0] + d[3] * e[1] + d[4] * e[2];
      s[2] = d[2] * e[0] + d[4] * e[1] + d[5] * e[2];
      s[3] = b2 * (d[6] * e[3] + d[7] * e[4] + d[8] * e[5]);
      s[4] = b2 * (d[7] * e[3] + d[9] * e[4] + d[10] * e[5]);
      s[5] = b2 * (d[8] * e[3] + d[10] * e[4] + d[11] * e[5]);
      s[6] = b * (d[12] * e[6] + d[13] * e[7]);
      s[7] = b * (d[13] * e[6] + d[14] * e[7]);
      if (form == 5) {
        // Membrane-bending B (3 x 3), membrane-shear F (3 x 2) and bending-shear H (3 x 2),
        // row by row, acting symmetrically.
        const double* B = coup;
        const double* F = coup + 9;
        const double* H = coup + 15;
        for (int i = 0; i < 3; ++i) {
          s[i] += B[3 * i] * e[3] + B[3 * i + 1] * e[4] + B[3 * i + 2] * e[5] + F[2 * i] * e[6] + F[2 * i + 1] * e[7];
          // B is read by columns here, its transpose, so that the whole matrix stays symmetric.
          // These terms add to the uncoupled resultants, which must already be set.
          s[3 + i] += B[i] * e[0] + B[3 + i] * e[1] + B[6 + i] * e[2] + H[2 * i] * e[6] + H[2 * i + 1] * e[7];
        }
        for (int j = 0; j < 2; ++j) {
          // The transposes of F and H: column j of each feeds shear resultant j.
          s[6 + j] += F[j] * e[0] + F[2 + j] * e[1] + F[4 + j] * e[2] + H[j] * e[3] + H[2 + j] * e[4] + H[4 + j] * e[5];
        }
      }
    }
  }
}

}  // namespace tarsk
