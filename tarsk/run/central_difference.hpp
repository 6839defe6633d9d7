#pragma once
// One explicit central-difference step on the equation-numbered vectors.
#include <vector>

namespace tarsk {

struct Tarsk;

// What the step keeps between calls.
struct EXPLIT_STATE {
  int nstep = 0;                   // steps of the process
  std::vector<int> contact_codes;  // rows 1..NDIME of the dof codes when NDIME < NDOFN
  bool contact_from_dofcod = true; // the contact codes are the dof codes themselves
  std::vector<double> load_factors;  // work: curve x factor of each load set
  std::vector<double> set_factors;   // work: curve x factor of each prescribed set
  // Damping of the equations, set by the damping module: DTYPE 1 or 2, 0 for none, with
  // one coefficient per equation.
  int DTYPE = 0;
  const double* DAMPEQ = nullptr;
};

// Advances velocities and coordinates by one step; FIRST is cleared at the first step of a
// strategy with contact.
void EXPLIT(Tarsk& t, bool& first);

// RESULT(q) += VALUES(i) for every equation code q; a dependent code spreads VALUES(i) over its
// masters that are equations.
void ENSVE1(int n, const int* codes, const double* values, double* result, const int* ptr,
            const int* masters, const double* factors);
// V(i) = (1 - 2 C(i) DT) V(i).
void DAMPIN(int neq, const double* c, double* v, double dt);
// R(i) += C(i) |R(i)| sign(V(i)), with sign +1 at V(i) = 0.
void NVDAMP(int neq, const double* c, const double* v, double* r);
// Value of a record sampled every DTREC at time T (the first sample at T = 0).
double FUNCTA(const double* values, double dtrec, int npts, double t);

}  // namespace tarsk
