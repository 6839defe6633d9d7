#pragma once
// Work arrays of the 2D element routines: fixed sizes (9 node slots, 18 dofs, 36 points,
// 4 stress components), kept between calls and rewritten before use. Matrices are
// column-major: entry (i, j) of a matrix of r rows is at (i - 1) + (j - 1) r.

namespace kesp {

struct PlaneElementWork {
  // Element stiffness.
  double ELDIS[3 * 9] = {};   // (3, 9): nodal values (displacements or current positions)
  double FGRAD[9] = {};       // (3, 3): displacement (or deformation) gradient of the point
  double GPCOD[2 * 36] = {};  // (2, 36): coordinates of the points
  double XJACM[4] = {};       // (2, 2): Jacobian
  double BMATX[4 * 18] = {};  // (4, 18): strain-displacement matrix of the point
  double DBMAT[4 * 18] = {};  // (4, 18): a constitutive matrix times BMATX
  double STRSG[4] = {};       // stresses of the point
  double AUX1[16] = {};       // (4, 4): constitutive matrix D of the point
  double AUX3[16] = {};       // (4, 4): damping matrix V
  double AUX4[16] = {};       // (4, 4): conductivity K
  double AUX5[4] = {};        // (2, 2): temperature derivative of K
  double GRADS[4] = {};       // temperature gradient
  double TEMP[2] = {};        // the derivative of K times the gradient
  double TEMPN[9] = {};       // temperature of each node slot
  // Mass matrices: each routine its own point coordinates and Jacobian.
  double GPCOD_MASS[2 * 36] = {};
  double XJACM_MASS[4] = {};
  double GPCOD_MASS1[2 * 36] = {};
  double XJACM_MASS1[4] = {};
  // Convection faces: the face matrix of the call.
  double HFACE[18 * 18] = {};
  // Residual forces: nodal values per node slot (slab 1 displacements or current positions,
  // slab 2 velocities), the point's matrices and the inverse of the mixed elastic matrix.
  double R_ELDIS[3 * 9 * 2] = {};
  double R_BMATX[4 * 18] = {};
  double R_GPCOD[2 * 36] = {};
  double R_FGRAD[9] = {};
  double R_XJACM[4] = {};
  double R_AUX1I[16] = {};
  // The load case whose dof-to-first-element map the reaction booking holds.
  int dof_map_case = 0;
};

}  // namespace kesp
