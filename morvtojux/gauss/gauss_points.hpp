#pragma once
// Per-step work on the Gauss-point results of ".f16".

namespace morvtojux {

struct Morvtojux;

// Passes over the step's records of every stored set, in ".f17" order; sets LEOF when
// ".f16" ends inside the step.
void GAUSSN(Morvtojux& m);

// Reads the step's Gauss-point records for conversion. No group keeps results yet, so the
// records are passed over as GAUSSN does.
void PRGAUS(Morvtojux& m);

}  // namespace morvtojux
