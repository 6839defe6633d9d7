#pragma once
// Start-up of a run from the command line or "coman.dat": run mode, file names, intervals,
// memory option and check switch; then the run's files, banner and report.
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct C_INPUT;
struct Tarsk;

// What the start-up decides for the whole run (besides the names and the check switch in
// C_INPUT and MEM in CTRL_DB).
struct RunStart {
  std::string STRATEGY_CODE = "NEW   ";  // "NEW   ", "RESTAR" or "NSTRA0"
  long long FRQ = 1800;    // restart dumps: seconds of CPU (> 0), every -FRQ steps (< 0), never (0)
  int FRS = 1250;          // steps between step lines
  double CPUREF = 0.0;     // CPU reference time of the step lines
  std::string banner_word = " VELDRAN";
  std::vector<std::string> args;  // the arguments as taken (at most nine, 128 characters each)
};

// BEGINP: `argv` holds the program name first, then the command-line arguments.
void BEGINP(Tarsk& t, const std::vector<std::string>& argv);

// Integer value of a decimal text; a blank text or a text that is no integer stops the run.
int NUMBER(C_INPUT& c, std::string_view text);
// N in decimal, left-justified; with WIDTH > 0 zero-filled to WIDTH digits ("-005").
std::string INTTOCH(int n, int width);
// Removes every blank from the first 30 characters; the rest of TEXT becomes blank.
void REMBLN(std::string& text);

// The usage lines, in order.
const std::vector<std::string>& usage_lines();
// The answer to --help: usage, the files read and written, where the reference is.
const std::vector<std::string>& help_lines();

}  // namespace tarsk
