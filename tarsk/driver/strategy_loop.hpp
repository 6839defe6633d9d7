#pragma once
// The main program of the explicit solver: start-up, then one pass per strategy (header,
// data blocks, initial computations, time loop), the end lines and the timing table.
#include <string>
#include <vector>

namespace tarsk {

struct Tarsk;

// Runs the program with the command line ARGV (program name first); returns the exit
// status: 0 for a normal end, 1 when a strategy ended with problems. Fatal stops throw.
int MAIN__(Tarsk& t, const std::vector<std::string>& argv);

// Stage names of strategy 1 and the title of a new problem.
void NEWPRB(Tarsk& t);
// Reads the header of the next strategy; CODE becomes "STOP  " when there is none.
void NEWSTR(Tarsk& t, std::string& code);
// Reads the data blocks of an explicit strategy in their fixed order.
void DATA_INP(Tarsk& t, std::string& code);
// Reads the END_STRATEGY command.
void ENDSTR(Tarsk& t);
// Equation numbering, reference geometry, masses, result files and the first internal forces.
void INITIAL_COMP(Tarsk& t, std::string& code, int& istop);
// Closes the history and result files of the strategy that ended.
void CLOSEF(Tarsk& t, int n11, int n19, int n20, int n14);
// Output-control code in internal numbering (10 x internal node + dof for a node code).
int output_control_code(Tarsk& t, int code);

}  // namespace tarsk
