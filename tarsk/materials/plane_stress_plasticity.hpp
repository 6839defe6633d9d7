#pragma once
// Plane-stress elasto-plastic stress update of material type 1 at one layer point of a shell:
// elastic trial stress, then a return to the Mises, Hill 48 (possibly non-associated),
// Hill 79 or Hill 90 yield surface with isotropic hardening.
#include <iosfwd>

namespace tarsk {

// Constants derived from the material of the last STRE14 call. The caller owns one and
// raises the new-material flag whenever the material may differ from the previous call's.
struct Stre14State {
  double p[6]{};  // yield: G+H, -H, F+H, 2N, 2M, 2L (Mises and Hill 48)
  double q[4]{};  // potential: G'+H', -H', F'+H', 2N'
  double h[8]{};  // Hill 79: m, c2, c3; Hill 90: m, h2..h8
  double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
  int law = 0;
  bool associated = false;  // the potential is the yield function (q equals p)
};

// STRE14: one point of one layer.
//  strain(3)       total strains e11, e22, g12 (elastic strains when elastic_strain is true)
//  stress(3)       in: transverse shears s13, s23 in entries 0, 1; out: s11, s22, s12
//  d(4)            plane-stress elastic coefficients D11, D12, D22, D33
//  hard(5)         hardening constants C0..C3 and the law code (as a real)
//  yc(12)          yield and potential coefficients (PROPP 16..27)
//  vars            plastic strains ep11, ep22, gp12 in entries 0..2, equivalent plastic
//                  strain in entry n
//  ierr            set to 1 when the return does not converge (the run's stop switch)
//  newmat          when true the derived constants are rebuilt and the flag is cleared
//  plastic         false for a purely elastic computation
//  curve, numpts   hardening curve (3, numpts), used by law 5 only
//  eqstress        out: equivalent stress
//  yield           yield function code: 2 Mises, 3 Hill 48, 4 Hill 79, 5 Hill 90; any other
//                  code makes no plastic correction
//  flow            set to true when this call produced plastic flow; never cleared here
// A non-converged return writes its line to `console`.
void STRE14(Stre14State& st, const double* strain, double* stress, const double* d,
            const double* hard, const double* yc, double* vars, int& ierr, int n, bool& newmat,
            bool plastic, bool elastic_strain, const double* curve, int numpts, double& eqstress,
            int yield, bool& flow, std::ostream& console);

// The constants of STRE14 derived from the hardening data and the yield coefficients.
void stre14_constants(Stre14State& st, const double* hard, const double* yc);

// The largest sum |e11| + |e22| + |g12| of elastic strains below which STRE14 finds no flow at a
// point without plastic strain and transverse shears: 0 when the initial yield stress is not
// positive, infinite for a yield code without a return. Arguments as for STRE14.
double stre14_elastic_limit(const double* d, const double* hard, const double* yc, const double* curve, int numpts,
                            int yield);

// The message of a constitutive return that does not converge.
inline constexpr const char* kNoConvergence = " NO convergence in constitutive equation * STOP *";

}  // namespace tarsk
