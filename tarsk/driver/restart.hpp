#pragma once
// Restart dumps of a run and the resume from one.
#include <string>

namespace veldran {
class RecordReader;
}

namespace tarsk {

struct Tarsk;

// Writes dump NDUMP + 1 of the stage (NDUMP is advanced); LAST marks the end of a strategy.
// At most the two latest dumps of a stage are kept.
void DUMPIN(Tarsk& t, int& ndump, bool last, bool rsflg1, bool rsflg2);
// Reads the dump named by RSF_NAME, restores every module and positions the data file
// after the strategy that was running.
void RESTAR(Tarsk& t, int& ndump, bool& rsflg1, bool& rsflg2);
// Reads the element-set sections up to their end marker.
void REST_EL(Tarsk& t, veldran::RecordReader& r);
// Positions the working copy of the data file after its COUNT-th END_STRATEGY command.
void position_after_strategies(Tarsk& t, int count);

}  // namespace tarsk
