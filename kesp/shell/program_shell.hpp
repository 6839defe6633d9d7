#pragma once
// The main program of the implicit solver and the start of the run.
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

}  // namespace kesp
