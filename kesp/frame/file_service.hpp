#pragma once
// The run's files and clock: the file-name table and the opening of the run's files, the file
// service by mode, banners, clock and progress line.
#include <string>

namespace kesp {

struct Kesp;

// Extensions of the file-name table, entries 1..11.
extern const char* const kFileTableExtensions[12];

// Opens the run's files: unit 0 "con" with the screen banner, then the problem file, the
// post-processor files, the arc-length pairs (unless skipped), the listing and the log.
// While the run's output is held (output_held), the written files go to scratch files.
void open_run_files(Kesp& k, bool with_arc_file);

// Connects the units of held output to the run's files, as open_run_files would have: "con"
// takes what was written to it so far, the listing, log and post files lose it (the restore
// cuts them back). Nothing when the output is not held.
void release_held_output(Kesp& k);

// The file service by mode: 1 reopen the run's files, 2 close problem file, listing, log
// (and accelerations), 3 open the cross-section files, 4 close them, 5 open the accelerations.
void inicial_(Kesp& k, int mode);

// Banner and clock service: 3 banner and start time, 4 elapsed time, 5 progress line.
void makina_(Kesp& k, int mode);

// The progress line on unit 0 with the run position (the drivers write it every iteration).
void write_progress_line(Kesp& k);

// The base name of a problem name: what stands before its last "." (the whole name when it
// has none).
std::string problem_base_name(const std::string& name);

// The banners, as the lines they write.
std::string screen_banner();
std::string listing_banner();

}  // namespace kesp
