#pragma once
// Material type 30, the user material of the shells, with the model delivered in it: plane
// stress, quadratic yield function and plastic potential, four hardening laws and a time
// after which the material no longer flows.
//
// PROPS (the material's PROPT): 1..4 C11, C12, C22, C33; 5..8 hardening H1..H4 (H1 > 0:
// plastic); 9 time limit; 10, 11 criterion selectors; 12..15 yield coefficients P1..P4;
// 18..21 potential coefficients M1..M4. Point state: 1..3 plastic strains (e11, e22, g12),
// 4 equivalent plastic strain.
#include <iosfwd>
#include <vector>

#include "materials/mat_db.hpp"

namespace tarsk {

struct C_INPUT;

// Values decoded from PROPS when a section's material comes up (the caller's FIRST flag).
struct UdShell2Data {
  bool plastic = false;
  int law = 1;        // hardening law 1..4
  int criterion = 1;  // 1 quadratic; 2 and 3 make no correction
  double props[21] = {};  // PROPS(1..21), zeros beyond the material's list
};

// The type-30 reader: kind and sizes, elastic data, plane-stress terms, PROPS and curves.
void MINP_30(C_INPUT& c, MAT_RECORD& mat);

// One layer point. Returns true when the point's state changed (the plastic strain grew).
// first: set by the caller when the section changed; cleared after decoding into data.
// ierr: set to 1 when the corrector does not converge (messages to log, listing, console).
bool UD_SHELL_2(C_INPUT& c, const double* strain, double* stress, double* state, double time, int label, int& ierr,
                bool& first, int submo, const List1<double>& props, const std::vector<MAT_CURVE>& curves,
                UdShell2Data& data);

// The return to the yield surface. ep in: accumulated equivalent plastic strain; out: its
// increment (0 when elastic). cs, h, m, p: stiffness, hardening, potential and yield
// coefficients (4 each). deps: plastic strain increments. A return that does not converge sets
// ierr and leaves the arguments as they came.
void UD_CORR_30(double& s11, double& s22, double& s12, double& ep, const double* cs, const double* h, const double* m,
                const double* p, int& ierr, int law, double* deps, std::ostream& console);

// Output values of a type-30 element: out = equivalent plastic strain of the first and the last
// layer; vm = von Mises value of the bottom and the top surface stresses from the resultants
// res (N, M) and thickness h; postv: at most npval values (the seven of the model, zeros after).
// state: nl columns of nvar rows.
void UD_SH2_OUT(double* out, double* vm, double* postv, int npval, int nl, const double* res, const double* state,
                int nvar, double h);

}  // namespace tarsk
