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
};

// Opens the file of a unit. NAME is in and out for the restart requests (51 and 63).
//   OPENFI(c, 17, "");                       results file of the stage
//   OPENFI(c, 21, "", {.allocated = &u});    a per-set stress history
//   OPENFI(c, 50, ".003", {.append = 1, .status = &st});
void OPENFI(C_INPUT& c, int unit, std::string& name, const OpenfiOptions& opt = {});
void OPENFI(C_INPUT& c, int unit, std::string_view name = {}, const OpenfiOptions& opt = {});

// Replaces NAME by its root (up to its last "_s") + "_s" + the strategy number.
void DEFNAM(std::string& name, int nstra);

// Closes a unit of the table (the listing, log and report pointers follow).
void close_unit(C_INPUT& c, int unit, bool remove = false);

// The extensions of the result files saved beside a dump, in the order of copying.
const std::vector<std::string>& saved_result_extensions();

// Takes a unit number and does nothing.
inline void FLUSHF(int) {}

}  // namespace tarsk
