#pragma once
// Closed-form eigen-decomposition of small symmetric tensors and a few geometric predicates.

namespace tarsk {

// Symmetric A(N,N) (leading dimension N, 3 x 3 used): eigenvalues lambda1 >= lambda2 >= lambda3
// go to the diagonal of A, unit eigenvectors to the columns of V(N,3). Each new vector keeps
// the sense of the vector held in its column before the call. Nearly equal eigenvalues
// (q < 1.0000000116860974e-07) leave A and V unchanged.
void EIGSY3(int n, double* a, double* v);
// Principal values of the plane tensor S = (sxx, syy, sxy) and the cosine/sine of its angle.
void EIGE17(const double* s, double& cs, double& sn, double* eig);
// Signed area (2-D) or area / projected area on a reference normal (3-D) of the triangle
// X1 X2 X3. FIRST true stores the unit normal in REFNORMAL (3 reals).
double DET2(const double* x1, const double* x2, const double* x3, int ndime, bool first,
            double* refnormal);
// True when X lies outside the bounding box of the three points XT(N,3), enlarged by TOL.
bool NONEAR(const double* x, const double* xt, int n, double tol = 0.0001);
// Splits a face of 3 or 4 nodes into triangles; LTRIA(3,2) column-major.
void TRIAN(int nnode, const int* lnods, int* ltria, int& ntria);
// SAME: every node of F1 occurs in F2.
void COMPARE_FACES(int n, const int* f1, const int* f2, bool& same);

}  // namespace tarsk
