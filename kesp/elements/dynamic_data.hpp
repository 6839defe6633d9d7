#pragma once
// The dynamic data of a dynamic load case (the ".din" file): time stepping, Newmark and
// Rayleigh constants, fatigue controls and the load-factor history or accelerogram.

namespace kesp {

struct Kesp;
class UnitRecords;

// Opens ".din" at its first record and reads its head and history into the history tables.
void read_dynamic_data_v3d(Kesp& k);
// Reads the accelerogram that follows the head, scales it and, on request, resamples it at
// the time step of the analysis.
void aceler_v3d_(Kesp& k, UnitRecords& din);

}  // namespace kesp
