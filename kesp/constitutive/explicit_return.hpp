#pragma once
// Elasto-plastic laws of explicit corrections: the elastic predictor is pulled back to the yield
// surface by corrections whose multipliers come from the current excess of the equivalent
// stress (model codes 1, 14 and 9).

namespace veldran {
class Unit;
}

namespace kesp {

struct Kesp;

// 1e-4 in single precision: a point is on its yield surface within this times TOLER times
// sigmaY.
inline constexpr double kYieldTolerance = 9.999999747378752e-05;

// The listing block of a plastic return that fails: the last F and sigmaY (and the element when
// element is not negative), then the corrections of the trace (up to limit records) when
// NOUTP(4) is 1.
void report_plastic_return(Kesp& k, int limit, double yield, double threshold, int element = -1);
// The failure of a plastic return: the block with the last F and sigmaY, the corrections of
// the trace (up to limit records) when NOUTP(4) is 1, then the stop with message, the element
// and the point.
[[noreturn]] void stop_plastic_return_v3d(Kesp& k, int limit, double yield, double threshold, const char* message,
                                          double point);
// The correction trace (unit 15) rewound for a new point when NOUTP(4) is 1, else null; one
// record per correction.
veldran::Unit* start_plastic_trace_v3d(Kesp& k);
void write_plastic_trace_v3d(veldran::Unit* unit, int nkont, double t, double excess, double f, double sy);

// Code 1. sigma: trial stress; stresc: stress increment (corrected); stratc: total strain;
// strapc: plastic strain (the step's increment added); presg: stress of the converged state
// (not read); state: layer record from word 1; flag: its word 9 (1 elastic, 0 plastic); d:
// elastic matrix; sgtot: updated stress; volume: of the point; tangent: the record's tangent
// (NSTRE x NSTRE row by row; formed when NALGO is above 1); deepp: plastic strain of the step;
// aemx, asmt, rmatx, aemxi, asmti: mapping tensors and material rotation; f: deformation
// gradient; n1, n2: natural coordinates of the point.
void ecuaa_v3d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* f, double n1, double n2);

// Code 14: the procedure of code 1; dmanx, strapm and stranc are not read.
void ecuai_v3d_(Kesp& k, const double* sigma, double* stresc, const double* stratc, double* strapc,
                const double* presg, double* state, double& flag, const double* d, double* sgtot, double volume,
                double* tangent, double* deepp, const double* aemx, const double* asmt, const double* rmatx,
                const double* aemxi, const double* asmti, const double* dmanx, const double* strapm,
                const double* f, double n1, double n2, const double* stranc);

// Code 9: corrections along D vectg, the stress increment left as the trial's, at most 60
// corrections. Arguments in the order of the backward-Euler laws; stranc is not read.
void ecuae_v3d_(Kesp& k, const double* sigma, const double* stresc, double* strapc, const double* presg,
                double* state, double& flag, const double* d, double* sgtot, double volume, double* tangent,
                double* deepp, const double* aemx, const double* asmt, const double* rmatx, const double* aemxi,
                const double* asmti, const double* stratc, const double* stranc, const double* f, double n1,
                double n2);

}  // namespace kesp
