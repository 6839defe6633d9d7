#pragma once
// Parameters of a pseudo-static strategy, read from the TIME command of the control block,
// the state of its loop that survives a restart, and the working arrays of one stage.
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct STATIC_DB {
  // Parameters.
  int SSTEP = 10;
  int NIDES = 100;
  int NPERI = 2000;
  int MITER = 10000;
  double TOLER = 0.01;
  int ITTOL = 1;
  int LVSET = 0;
  int NSS = 2;
  int NDS = 5;

  // State of the stage (restart section).
  int KSTEP = 0;     // step counter of the stage
  int KMODE = 0;     // 0 normal, 1 load strategy, 2 displacement strategy
  int KSUBS = 0;     // sub-step counter of the current sequence
  int IEQCTL = 0;    // control equation of the load strategy
  double FRMAX = 0.0;   // reference norm of the out-of-balance forces
  double KRMAX = 0.0;   // largest kinetic norm
  double LAMBDA = 0.0;  // current load factor
  double LAMOLD = 0.0;  // load factor of the last accepted step
  double LAMREF = 0.0;  // reference load factor of the load strategy
  double TIMREF = 0.0;  // reference time of the load strategy
  double DUCTL = 0.0;   // control increment of the load strategy
  double SPARE = 0.0;   // kept in the restart section; nothing sets it
  double FSCALE = 0.0;  // scale of the increment history in the predictor of the sub-step strategies
  double CTLLOAD = 0.0; // control load per unit factor of the load strategy
  FArray<double> DUHIST;  // (NEQ+1, 3) negated sums of the last 1, 2, 3 accepted increments

  // Run-wide switches: while STATE_UPDATE is false the families with internal state compute
  // forces from the trial state without storing it and raise STATE_PENDING when it changed.
  bool STATE_UPDATE = true;
  bool STATE_PENDING = false;

  // Working arrays of one stage.
  FArray<double> FMASS;        // (NDOFN, NPOIN) fictitious nodal mass; families add on "SLUMAS"
  std::vector<double> FOUT;    // (NEQ) out-of-balance forces
  FArray<double> NODSYS_SAVE;  // (NEULR, NPOIN) nodal systems of the last accepted state
  std::vector<double> DAMPSC;  // (NEQ) damping coefficients of the equations over NPERI
  std::vector<double> load_factors;  // work: curve x factor of each load set
  std::vector<double> set_factors;   // work: curve x factor of each prescribed set
  bool first_step = true;      // first relaxation step of the stage (contact numbering)
  double lumped_ratio = 0.0;   // ratio last reported for a model without fictitious masses
  long long print_length = -1;  // convergence print file's length at the dump resumed (-1: none)
};

}  // namespace tarsk
