#pragma once
// The pseudo-static strategy: the stage is divided into equal steps, and each step is relaxed
// to equilibrium by damped explicit iterations with a fictitious mass.
#include <string>

#include "run/farray.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct DynamicRun;

// Relaxes the stage from BEGTM to ENDTM in SSTEP steps; CODE is STRATEGY_CODE ("RESTAR" when
// resuming) and is "NSTRA0" on return. Sets run.ISTOP to -2 when a step cannot be completed.
void PSTATIC(Tarsk& t, std::string& code, DynamicRun& run);

// Fictitious nodal mass FMASS (families add theirs on "SLUMAS") and the equation masses.
void SLMASS(Tarsk& t);
// Predicted increments U (NEQ): 0 for KFLAG 1, else the last accepted increment scaled by
// DLAM over its load-factor increment.
void PREDIC(int kflag, int neq, const FArray<double>& hist, double* u, double dlam);
// One relaxation step with the pseudo-time increment 1; FOUT (NEQ) receives the
// out-of-balance forces. In the load strategy LAMBDA comes in as the control load per unit
// factor and goes out as the load factor that balances the control equation.
void SXPLIT(Tarsk& t, bool& first, double dtfact, double* fout, int kmode, int ieqctl, double& lambda);

// Pseudo-static section of the restart file.
void DUMP_STATIC(Tarsk& t, veldran::RecordWriter& w);
void REST_STATIC(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
