#pragma once
// Restart dumps of a run and the resume from one.
#include <cstdint>
#include <filesystem>
#include <string>

namespace veldran {
class RecordReader;
}

namespace tarsk {

struct Tarsk;
struct C_INPUT;

// Writes dump NDUMP + 1 of the stage (NDUMP is advanced); LAST marks the end of a strategy,
// STOP the stop flag of a run that stops at this dump (0 when it goes on). At most the two
// latest dumps of a stage are kept.
void DUMPIN(Tarsk& t, int& ndump, bool last, bool rsflg1, bool rsflg2, int stop = 0);
// Reads the dump named by RSF_NAME, restores every module and positions the data file
// after the strategy that was running.
void RESTAR(Tarsk& t, int& ndump, bool& rsflg1, bool& rsflg2);
// Walks the records of a dump by their length words and checks the checksum record that must
// end it against the bytes before it; a dump cut short, with bytes after that record, without
// it or whose checksum differs stops the run naming the file NAME and the reason. Returns the
// byte offset where the dump's records end (where the checksum record begins).
std::uint64_t check_dump_checksum(C_INPUT& c, const std::filesystem::path& path, const std::string& name);
// Reads the element-set sections up to their end marker.
void REST_EL(Tarsk& t, veldran::RecordReader& r);
// Positions the working copy of the data file after its COUNT-th END_STRATEGY command.
void position_after_strategies(Tarsk& t, int count);

}  // namespace tarsk
