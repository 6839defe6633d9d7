#pragma once
// Strength reduction factors of the laws: fatigue from an S-N law with the load ratio and
// the accumulated load cycles, and a temperature factor from a per-material table.

namespace kesp {

struct Kesp;

// Sets FREDUC from the equivalent stress and the run's fatigue state (VNCICL cycles). At or
// above limit the fatigue coefficient BCOFAT is not evolved. In the automatic-ratio mode
// (|REVER| = 9999) stress is overwritten with the signed stress's magnitude, the sign taken
// from signstress (+ when 0).
void strfat_v3d_(Kesp& k, double limit, double& stress, double strength, double signstress);

// FREDUC := FREDUC Y(T) / PROPS(KPROP, column), Y interpolated in the material's table at the
// temperature of the point at the natural coordinates (s, t). A material without a table
// stops the run.
void mattemp1_v3d_(Kesp& k, double t, double s, int column);

}  // namespace kesp
