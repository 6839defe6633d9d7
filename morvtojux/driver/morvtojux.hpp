#pragma once
// The converter's run context: one instance of every module, the open result files and the
// console. Routines take the context, or the modules they touch.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

#include "driver/contact_files.hpp"
#include "driver/drawbeads.hpp"
#include "driver/element_sets.hpp"
#include "driver/post_config.hpp"
#include "driver/post_model.hpp"
#include "veldran/record_file.hpp"
#include "writers/bond_graph.hpp"
#include "writers/tecplot_files.hpp"

namespace morvtojux {

// Post-processor files of the stage written through the writer library.
struct POST_FILES {
  std::string mesh_name;     // tool A's mesh file
  std::string results_name;  // the results file (tool B: the one binary file)
  bool mesh_open = false;
  bool results_open = false;
  int tool_in_force = 0;  // tool code while the stage's steps are converted (A and B: 4)
  Table2<double> work;    // stage displacements of a step
  // Tool G's own text files: the mesh file is written and closed with the meshes; results
  // go to ascii_res (the results file, or a stream a test gives).
  std::ofstream ascii_msh;
  std::ofstream ascii_file;
  std::ostream* ascii_res = nullptr;
  bool first_mesh = true;
};

// The post files of the stage being converted. The program writes each under a side name
// beside it and moves it to its own name when the stage ends normally, so that a stop leaves
// no half-written file and keeps the file an earlier conversion left there. Tests of a single
// writer leave `side` off and read the files where they are written.
struct STAGE_FILES {
  bool side = false;               // write under side names
  std::vector<std::string> names;  // files of the stage being written, by their own names
  std::vector<std::string> done;   // the files of the stages converted so far, for the console
};

struct Morvtojux {
  std::istream* keyboard = nullptr;  // answers to the prompts
  std::ostream* console = nullptr;   // banner, progress lines, messages
  std::filesystem::path exe_dir;     // folder of the fallback configuration file

  POST_CONFIG config;  // output tool, requested results and their names
  POST_MODEL model;    // model of the current stage and nodal values of the current step
  FLC_DB flc;          // forming-limit curves of every stage read so far
  SET_STORE sets;      // element sets of the current stage by group
  DATA_DB data;        // post-variable descriptors of the run

  veldran::RecordReader f16;  // Gauss-point results of the stage
  veldran::RecordReader f17;  // mesh and nodal results of the stage
  veldran::RecordReader f18;  // contact surfaces shown with the mesh
  veldran::RecordReader fc4;  // contact pressures and gaps of the stage
  veldran::RecordReader fw4;  // wear of the stage
  CONT_DB contact;            // pressure and wear surfaces, the step's nodal tables
  veldran::RecordReader dbl;  // drawbead lines and their marks per step
  DBEAD_DB drawbeads;         // drawbead lines of the stage

  POST_FILES post;                   // post-processor files of the stage
  TEC_DB tecplot;                    // variable list and file of tool T
  std::vector<double> gauss_values;  // values of one ".f16" record
  BOND_GRAPH_RUN bond_graph;         // bond-graph files of particle sets
  int step = 0;                      // number of the step being read; 0 while the head is
  STAGE_FILES stage_files;           // post files of the stage being written
  std::string cut;                   // the first result file met ending inside a record
};

// The name under which the post file NAME of the stage is opened: NAME itself, or with side
// names on, a side name beside it (NAME is then moved into place by commit_stage_files).
// A folder named NAME stops the run.
std::string output_name(Morvtojux& m, const std::string& name);

// Moves every post file of the stage to its own name; a move that fails stops the run.
void commit_stage_files(Morvtojux& m);

// Called by every stop (with side names on): closes the open post files, removes the stage's
// side files and names on the console the files of the stages converted before and those not
// written (an earlier file of that name is left as it was).
void discard_stage_files(Morvtojux& m);

// Writes MESSAGE as a free-format console line and stops the run (exit status 1).
[[noreturn]] void stop_run(Morvtojux& m, const std::string& message);

// Stops the run naming the file and the current record of R: "file 'x', record n: what".
[[noreturn]] void stop_at(Morvtojux& m, const veldran::RecordReader& r, const std::string& what);

// Opens FILE for reading into R; false when it cannot be opened.
bool open_result_file(veldran::RecordReader& r, const std::string& file);

// Reads the next record of R; a clean end of file is an error named by WHAT.
void require_record(Morvtojux& m, veldran::RecordReader& r, const char* what);

// Reads the next record of a step from R, one of BYTES bytes. False, with LEOF set, at the end
// of the file, and also when the file ends inside a record of that length: a solver still
// writing, or stopped while writing, leaves its last record cut short, and the stage then ends
// there as it does at the end of the file. Any other damage stops the run.
bool next_step_record(Morvtojux& m, veldran::RecordReader& r, std::size_t bytes);

// True when the file of R ends inside its next record and that record announces BYTES bytes
// (or the file ends inside its length word): the cut that next_step_record will meet.
bool next_record_cut_short(veldran::RecordReader& r, std::size_t bytes);

// Position of the first of the N values that is not a finite number (NaN or an infinity); N
// when all are finite.
inline std::size_t first_not_finite(const double* v, std::size_t n) {
  std::size_t k = 0;
  while (k < n && std::isfinite(v[k])) ++k;
  return k;
}
// Stops the run: WHAT (the set or the node the value belongs to), read from the current record
// of R in the head or the step being read, is VALUE, which is not a finite number.
[[noreturn]] void stop_not_finite(Morvtojux& m, const veldran::RecordReader& r, const std::string& what,
                                  double value);
// Stops the run when one of the N values read from the current record of R is not a finite
// number; WHAT() names what they belong to (built only then).
template <class What>
inline void check_finite(Morvtojux& m, const veldran::RecordReader& r, const double* v, std::size_t n,
                         const What& what) {
  const std::size_t k = first_not_finite(v, n);
  if (k < n) stop_not_finite(m, r, what(), v[k]);
}

// Stops unless the current record of R holds exactly BYTES bytes.
void require_size(Morvtojux& m, const veldran::RecordReader& r, std::size_t bytes, const char* what);

// Stops when COUNT, read from the current record of R, is negative or would need more
// records of at least BYTES_EACH bytes than the rest of the file holds.
void check_count(Morvtojux& m, veldran::RecordReader& r, long long count, long long bytes_each, const char* what);

}  // namespace morvtojux
