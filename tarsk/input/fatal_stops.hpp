#pragma once
// The three fatal stops of a run. Each writes its block, deletes the working copy of the data
// file and throws veldran::FatalStop (exit status 1), which main catches.
#include <string_view>

#include "input/c_input.hpp"

namespace tarsk {

// Error in the data or in the run: error block with the command in hand to the log, two lines
// on the console.
[[noreturn]] void RUNEND(C_INPUT& c, std::string_view message);

// Stop after a failed write: disk-full lines (on the console only with a non-blank message),
// to the report and to the log.
[[noreturn]] void RUNEN2(C_INPUT& c, std::string_view message = {});

// Error stop that also writes the timing table ("ERROR: " and the message first).
[[noreturn]] void RUNEN3(C_INPUT& c, std::string_view message);

// Writes one line to a text unit (dropped when the unit is not open); a failed write stops
// the run through RUNEN2 with an empty message.
void put_line(C_INPUT& c, std::ostream* unit, std::string_view line);

// Closes INPUT_UNIT and deletes the working copy of the data file, if there is one.
void delete_work_copy(C_INPUT& c);

}  // namespace tarsk
