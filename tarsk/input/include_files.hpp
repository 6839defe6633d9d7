#pragma once
// Expansion of the data file and its include files ("@name" records) into the working copy,
// and the small file operations of the file manager.
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "input/c_input.hpp"

namespace tarsk {

// Writes the records of the data file, with every include file expanded in place, to
// work_copy. Include names are taken relative to prefix. A data or include file that cannot
// be opened (named on the console too) and an include cycle stop the run (RUNEND); a failed
// write stops it through RUNEN2.
void GENFIL(C_INPUT& c, const std::filesystem::path& data_file, std::ostream& work_copy,
            std::string_view prefix);

// Copies SRC to DST, replacing DST; 0 on success.
int COPY_FILE(const std::string& src, const std::string& dst);
// As COPY_FILE when SRC exists; 0 also when it does not.
int IF_EXIST_COPY_FILE(const std::string& src, const std::string& dst);
// When NAME exists, deletes every file matching PATTERN ("*" any run, "?" one character,
// in the folder of PATTERN); 0 when NAME does not exist or every deletion succeeded.
int IF_EXIST_REMOVE_FILE(const std::string& name, const std::string& pattern);

// A file name of the run: an absolute name as it is, any other after the folder prefix.
std::string in_run_folder(std::string_view prefix, std::string_view name);

// Length of the root of a run name: up to its last "_s", else the trimmed length.
int LFILE(std::string_view name);

// Case-sensitive wildcard match of a whole file name: "*" any run of characters (also none),
// "?" exactly one character.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The data file and every include file reachable from it (as they exist), for the clean-up
// to keep. Unreadable or cyclic includes are skipped silently.
std::vector<std::filesystem::path> input_files_of(const std::filesystem::path& data_file,
                                                  std::string_view prefix);

}  // namespace tarsk
