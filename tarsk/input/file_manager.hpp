#pragma once
// The file manager of a run: every file is reached through a unit number that stands for one
// kind of file; OPENFI builds the name from BASE_NAME and the kind's extension and opens the
// file in the kind's mode on C_INPUT::units.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/c_input.hpp"

namespace tarsk {

struct OpenfiOptions {
  int* allocated = nullptr;   // request 21: the unit given to the new stress-history file
  std::optional<int> append{};  // 1: continue existing files; request 50: 0 or 1 (required)
  int* status = nullptr;      // request 50: 0, or -1 when a saved copy failed; 71-90: open status
  // Request 51: open the dump and read its first record only; RESTORE_RESULT_COPIES puts the
  // result files saved with it back once the dump has been read and found to be the model's.
  bool keep_copies = false;
};

// Opens the file of a unit. NAME is in and out for the restart requests (51 and 63).
//   OPENFI(c, 17, "");                       results file of the stage
//   OPENFI(c, 21, "", {.allocated = &u});    a per-set stress history
//   OPENFI(c, 50, ".003", {.append = 1, .status = &st});
void OPENFI(C_INPUT& c, int unit, std::string& name, const OpenfiOptions& opt = {});
void OPENFI(C_INPUT& c, int unit, std::string_view name = {}, const OpenfiOptions& opt = {});

// Opens the listing of a resumed run, kept in memory since the start-up (defer_listing), and
// writes what waited there.
void OPEN_DEFERRED_LISTING(C_INPUT& c);
// Puts back the result files of the dump opened with keep_copies (nothing when none waits).
void RESTORE_RESULT_COPIES(C_INPUT& c);

// Replaces NAME by its root (up to its last "_s") + "_s" + the strategy number.
void DEFNAM(std::string& name, int nstra);

// Closes a unit of the table (the listing, log and report pointers follow).
void close_unit(C_INPUT& c, int unit, bool remove = false);

// The extensions of the result files saved beside a dump, in the order of copying.
const std::vector<std::string>& saved_result_extensions();

// Takes a unit number and does nothing.
inline void FLUSHF(int) {}

}  // namespace tarsk
