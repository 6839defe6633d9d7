/*
 * Adds element masses and vectors into global arrays and gathers global values back into local
 * tables. ENSMAL and ENSVEC share one loop over the dof codes and differ in how a master's factor
 * enters. Entries are added to whatever the global array holds, so the caller clears it before the
 * first element.
 */
#include "numerics/assembly.hpp"

#include <cstdio>
#include <ostream>

namespace tarsk {

namespace {

template <class Add>
void scatter(int ndofe, int neq, const int* lcode, const double* elval, double* glob,
             const int* slptr, const int* mscode, const double* msfact, Add add) {
  for (int i = 0; i < ndofe; ++i) {
    const int code = lcode[i];
    if (code > 0) {
      if (code <= neq) glob[code - 1] += elval[i];
    } else if (code < 0 && code >= -999999) {
      const int k = -code;
      // For code -2 the masters sit at stored positions slptr[1] to slptr[2] - 1, counted from 1,
      // hence the p - 1 below. Equal bounds add nothing.
      for (int p = slptr[k - 1]; p < slptr[k]; ++p) {
        const int e = mscode[p - 1];
        if (e > 0 && e <= neq) glob[e - 1] += add(elval[i], msfact[p - 1]);
      }
    }
  }
}

}  // namespace

void ENSMAL(int ndofe, int neq, const int* lcode, const double* elmas, double* glmas,
            const int* slptr, const int* mscode, const double* msfact, int iwrit,
            std::ostream* listing) {
  scatter(ndofe, neq, lcode, elmas, glmas, slptr, mscode, msfact,
          [](double m, double f) { return m * f * f; });
  for (int j = 0; j < neq; ++j) {
    // The float test also catches tiny doubles: 1e-50 becomes 0.0f and is replaced too. The sweep
    // covers all neq entries, not just this element's.
    if (glmas[j] == 0.0 || static_cast<float>(glmas[j]) == 0.0f) {
      glmas[j] = 1.0E20;
      if (iwrit == 1 && listing) {
        char num[32];
        std::snprintf(num, sizeof num, "%8d", j + 1);
        *listing << " Warning. Zero mass at the global DOF:" << num << "\n"
                 << " Large value assigned.\n";
      }
    }
  }
}

void ENSVEC(int ndofe, int neq, const int* lcode, const double* elvec, double* glvec,
            const int* slptr, const int* mscode, const double* msfact) {
  scatter(ndofe, neq, lcode, elvec, glvec, slptr, mscode, msfact,
          [](double v, double f) { return v * f; });
}

void RLOCVE(int n1, int n2, const double* global, const int* index, double* local) {
  for (int j = 0; j < n2; ++j)
    for (int i = 0; i < n1; ++i) {
      const int k = index[i + n1 * j];
      local[i + n1 * j] = k > 0 ? global[k - 1] : 0.0;
    }
}

}  // namespace tarsk
