#pragma once
// Small vector and matrix products shared by the element families, contact, kinematic
// conditions and loads. Matrices are column-major: entry (i, j) of an M x N matrix is
// a[i + M * j] with 0-based i, j.

namespace tarsk {

// W = P x Q.
void VECPRO(const double* p, const double* q, double* w);
// MODUL = |V|; V is divided by it when MODUL > 0 (a zero vector is left unchanged).
void VECUNI(int n, double* v, double& modul);
// W = Q - P.
void VECSUB(int n, const double* p, const double* q, double* w);
// Q = P.
void VECCPY(int n, const double* p, double* q);
// INIT true: Y = A X; INIT false: Y = Y + A X. A is M x N.
void MATVEC(double* y, const double* a, const double* x, int m, int n, bool init);
// R(M,N) = P(M,K) Q(K,N); R must not share storage with P or Q.
void MATAB(double* r, const double* p, const double* q, int m, int n, int k);
// R(M,N) = P(M,K) Q(N,K)^T; R may be P or Q.
void MATABT(double* r, const double* p, const double* q, int m, int n, int k);
// R(M,N) = P(K,M)^T Q(K,N); R may be P or Q.
void MATATB(double* r, const double* p, const double* q, int m, int n, int k);
// Sorts IA(1..N) in ascending order in place.
void ISORTQ(int* ia, int n);

}  // namespace tarsk
