#pragma once
// Reading of a stage's ".f17": the model head, the forming-limit curves, the step headers
// and the nodal values of a step.
#include <string>

namespace morvtojux {

struct Morvtojux;

// Reads the head of ".f17" (already open in m.f17) up to the end of the set list, and
// switches off the nodal requests the stage cannot serve. FNAME: stage name.
void read_model_head(Morvtojux& m, const std::string& fname);

// Appends the stage's forming-limit curves to the run's list.
void RDFLC(Morvtojux& m);

// Reads the next step header; false at the end of ".f17". STEP gets the step counter.
bool read_step_header(Morvtojux& m, int& step);

// Decides from the records of the step whose header was just read whether the stage's
// steps carry a ground record and rotation records.
void decide_step_layout(Morvtojux& m);

// Reads the nodal records of the current step; sets LEOF when ".f17" ends inside them.
void READVA(Morvtojux& m);

// Bounds a value read from a result file: magnitudes above BIG keep BIG with their sign,
// non-zero magnitudes below SMALL become SMALL (with the sign when SIGNED_SMALL).
inline double bound_value(double d, double big, double small, bool signed_small) {
  if (d > big) return big;
  if (d < -big) return -big;
  if (d != 0.0 && d < small && d > -small) return signed_small && d < 0.0 ? -small : small;
  return d;
}

}  // namespace morvtojux
