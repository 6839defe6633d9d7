#pragma once
// The plasticity with fibres (model code 14) and the place of a user's law (code 15) at a point
// of a 2D solid. Vectors of 4 (xx, yy, xy, zz), matrices 4x4 column-major.

namespace kesp {

struct Kesp;

// Code 14: the repeated explicit corrections of code 1 (at most 1000, the stop
// "DETENIDO EN -ECUAA-" with the element and the point counter); dmanx and strapm are not
// read. Other arguments as code 1's.
void ecuai_v2d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* dmanx, const double* strapm,
                const double* fgrad, double xi, double eta);

// Code 15 holds no law: the first point that reaches it clears its plastic strain increment
// deepp and stops the run with "DETENIDO EN -ECUAJ-", the element and the point counter KGAUS.
[[noreturn]] void ecuaj_v2d_(Kesp& k, double* deepp);

}  // namespace kesp
