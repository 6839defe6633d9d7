#pragma once
// Motion of the dofs that are not equations, in every step: prescribed and dependent dofs
// take their values from the prescribed table and the dependency table.
#include "run/kinc_db.hpp"

namespace tarsk {

struct NPO_DB;

// The tables a dof value needs, as contiguous arrays (0-based).
struct DofTables {
  const int* slptr = nullptr;     // SLPTR
  const int* mscode = nullptr;    // MSCODE
  const double* msfact = nullptr; // MSFACT
};

inline DofTables dof_tables(const KINC_DB& k) {
  return {k.SLPTR.data(), k.MSCODE.data(), k.MSFACT.data()};
}

// Value of a dof with code Q for the equation vector U, the prescribed values P and the
// scale S (the time increment for increments, 1 for velocities).
inline double dof_value(int q, const double* u, const double* p, double s, const DofTables& tb) {
  if (q > 0) return u[q - 1];
  if (q == 0 || q == dof_code::PRESCRIBED) return 0.0;
  if (q < dof_code::PRESCRIBED) return s * p[dof_code::prescribed_row(q) - 1];
  double sum = 0.0;
  const int k = -q;
  for (int i = tb.slptr[k - 1]; i < tb.slptr[k]; ++i) {
    const int m = tb.mscode[i - 1];
    if (m >= 1)
      sum += tb.msfact[i - 1] * u[m - 1];
    else if (m < dof_code::PRESCRIBED)
      sum += tb.msfact[i - 1] * (s * p[dof_code::prescribed_row(m) - 1]);
  }
  return sum;
}

// Current prescribed values: column NVSET+1 of PRESTB.
inline const double* current_prescribed(const KINC_DB& k) { return k.PRESTB.col(k.NVSET + 1); }

// Moves the nodes by the increments DU (by equation) and the prescribed values P times DT;
// turns the nodal systems of nodes with rotational dofs.
void CORACT(Tarsk& t, double dt, const double* p, const double* du, FArray<double>& x, FArray<double>& ns);
// Whether move_nodes_once may stand for the copy, CORACT and VELNPO: no node is placed after the
// moves (node pairs, rigid-body dependencies, nodes on edges; placing them rewrites the factors
// VELNPO reads), the coordinates and the previous ones are NDIME x NPOIN, the dof codes
// NDOFN x NPOIN and the nodal velocities as many.
bool walk_fits(const Tarsk& t);
// The COORCU -> COORPR copy, CORACT's moves of COORCU and NODSYS by the increments DU and VELNPO's
// velocities VELNOD from V in one walk over the nodes, where walk_fits: a node's coordinates are
// kept before they move, and the velocities read neither.
void move_nodes_once(Tarsk& t, double dt, const double* p, const double* du, const double* v);
// Nodal velocities VN from the equation velocities V.
void VELNPO(Tarsk& t, const double* v, FArray<double>& vn);
// Equation velocities V from the nodal velocities VN, with the prescribed values of column
// COLUMN of PRESTB.
void VELNEQ(Tarsk& t, int column, FArray<double>& vn, double* v);
// Rotation matrix (column by column) of three Euler angles: Rz(a) Rx(b) Rz(c).
void INROTM(const double* angles, double* r);
// Replaces the nodal system R (3 x 3, column by column) by R L(theta), theta in R's axes.
void ACTROT(double* r, const double* theta);
// ACTROT on the N <= kTurnBatch systems R[k] and their angles THETA[k], with ACTROT's bits.
inline constexpr int kTurnBatch = 64;
void turn_systems(int n, double* const* r, const double (*theta)[3]);
// The number of systems turn_systems and CORACT turn side by side: 8 where the processor runs
// AVX-512, 4 where it runs AVX2 without it, 0 (ACTROT on each) otherwise.
int turn_systems_width();

}  // namespace tarsk
