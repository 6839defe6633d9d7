#pragma once
// The three fatal stops of a run. Each writes its block, deletes the working copy of the data
// file and throws veldran::FatalStop (exit status 1), which main catches.
#include <string_view>

#include "input/c_input.hpp"

namespace tarsk {

// Error in the data or in the run: error block with the command in hand to the log; on the
// console the message and the data file's name and line of the record last read.
[[noreturn]] void RUNEND(C_INPUT& c, std::string_view message);

// Stop after a failed write: disk-full lines and the message (without one, the file that
// failed and why) to the console, the report and the log.
[[noreturn]] void RUNEN2(C_INPUT& c, std::string_view message = {});

// Error stop that also writes the timing table ("ERROR: " and the message first).
[[noreturn]] void RUNEN3(C_INPUT& c, std::string_view message);

// Writes one line to a text unit (dropped when the unit is not open); a failed write stops
// the run through RUNEN2 with an empty message.
void put_line(C_INPUT& c, std::ostream* unit, std::string_view line);

// Writes what the run's files hold buffered; a file that cannot be written stops the run
// through RUNEN2 naming it. Called before a run says it ended normally.
void check_units_written(C_INPUT& c);

// Closes INPUT_UNIT and deletes the working copy of the data file, if there is one.
void delete_work_copy(C_INPUT& c);

}  // namespace tarsk
