#pragma once
// After a thickness-control stop: the offer to continue more slowly and the new-strategy file
// "nst.dat".
#include <iosfwd>
#include <string>
#include <vector>

namespace tarsk {

struct Tarsk;

// Asks on the console (answers read from IN) whether and by how much the velocities are to
// be decremented and writes "nst.dat": the remaining time, output times and time curves
// stretched, velocity curves reduced. T is the current time, ENDTM the strategy's end time,
// NSTRA the strategy number. A closed input counts as a "no"; with no terminal to answer,
// nothing is asked: the run writes no new strategy and says so on the console and in the log.
void MODCUR(Tarsk& t, double T, double ENDTM, int NSTRA, std::istream& in);


// Sample points (time, value) of a point curve of use USE (-1 velocity, 0 output, 1 force)
// and end time TEND, transformed for a stop at time T and the velocity factor F.
std::vector<std::pair<double, double>> stretched_points(const std::vector<std::pair<double, double>>& pts,
                                                        int use, double tend, double T, double f);

}  // namespace tarsk
