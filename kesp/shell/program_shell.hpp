#pragma once
// The main program of the implicit solver and its file services: the file-name table and
// the opening of the run's files, the file service by mode, banners, clock and progress line.
#include <string>
#include <vector>

namespace kesp {

struct Kesp;

// The main program: args are the command arguments (without the program name). Returns the
// exit status of a normal end (0); every stop throws veldran::FatalStop.
int PMATRIX(Kesp& k, const std::vector<std::string>& args);

// Fills DATOS1, the file-name table and DATOS4 from the problem name CPROB1, opens the run's
// files and writes the banners and the first clock and progress lines.
void inicia_(Kesp& k);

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
