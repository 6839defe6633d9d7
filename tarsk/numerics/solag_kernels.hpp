#pragma once
// Strain kernels of the solid families: the Green-Lagrange strain-displacement matrix, the
// assumed transverse-shear matrices of the solid-shell, a closed-form symmetric eigen-
// decomposition and the logarithmic (or Green) strain of U^2. Symmetric tensors are six reals
// 11, 22, 33, 12, 13, 23; 3 x 3 matrices are stored column by column.
#include <iosfwd>
#include <string_view>

namespace tarsk {

// B(3, NNODE, 6) of one point from CARTD(NNODE, 3) and F (3 x 3); with `shell` rows 5 and 6
// are left as they are.
void BMAT18(const double* cartd, double* b, const double* f, int nnode, bool shell);

// Assumed transverse-shear matrices BS(3, 8, 4) from the tangents T(3, 4), the normal images
// D(3, 4) (scaled by 1/4 in place) and CARTS(8, 4).
void BSMA18(const double* t, double* d, const double* carts, double* bs);

// Eigenvalues (descending) and eigenvectors (columns, right-handed; not written when the
// status is 2) of the symmetric S; status 0 distinct, 1 all equal, 2 negligible.
void EIGE18(const double* s, double* v, double* lambda, int& istat);

// U^2 in `strain` becomes twice the deviatoric strain (engineering shears), logarithmic in
// general, Green when the deformation is negligible (status 2); `vol` the mean volumetric
// strain; `stretch` the principal stretches (status 0), the eigenvalues of U^2 (1) or 1 (2).
// A non-positive eigenvalue of U^2 writes the report to `log`, sets istop and returns. With
// status 0 `lnstretch`, when given, gets the logarithms of the principal stretches.
void LGST18(double* strain, double* v, double* stretch, std::string_view name, int& istop, int& istat, double& vol,
            std::ostream& log, double* lnstretch = nullptr);

}  // namespace tarsk
