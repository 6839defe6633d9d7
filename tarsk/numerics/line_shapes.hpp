#pragma once
// Gauss-Legendre rule on the line [-1, 1] with the shape functions of the two- or three-node
// line at its points.
namespace tarsk {

// W, P (NGAUS): weights and abscissae; N, DN (NNODE, NGAUS): shape functions and their
// derivatives. Filled for NGAUS 1 with NNODE 2, NGAUS 2 with NNODE 2 or 3, and NGAUS 3 with
// NNODE 3; other combinations leave N and DN untouched.
void SHAPE9(double* w, double* p, double* n, double* dn, int nnode, int ngaus);

}  // namespace tarsk
