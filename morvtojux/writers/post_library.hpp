#pragma once
// Post-processor files written through the writer library (tools B and A): the stage's
// files, meshes, Gauss-point definitions, result headers and the per-step results.
#include <string>
#include <string_view>

namespace morvtojux {

struct Morvtojux;

// Opens the stage's files (B: BASE".post.bin"; A: BASE".post.msh" and BASE".post.res") and
// writes the meshes and Gauss-point definitions of every group and the range tables.
void JUXBINMESH(Morvtojux& m, const std::string& base);

// Writes the step's results of every group that has them.
void JUXRESBIN(Morvtojux& m, int itype);

// Closes the stage's files; a failed close stops the run.
void close_library_files(Morvtojux& m);

// Closes whatever library file is open, without checks (before a stop).
void abandon_library_files(Morvtojux& m);

// Result header: KIND 1 scalar, 2 vector, 3 matrix, 4 plane matrix; LOCATION 2 on Gauss
// points (set GAUSS_SET), any other value on nodes; NCOMP names in COMPS (15 characters
// each); RANGE the optional range table of a Gauss-point scalar.
void CAB_JUX_BIN(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps,
                 int ncomp, std::string_view label, double step, std::string_view gauss_set,
                 std::string_view range = {});

// Checks a library return code: non-zero stops the run naming the file WHAT is done to.
void pfw_check(Morvtojux& m, int code, bool mesh_target, const char* what);

// Value lines and the end of a result, checked.
void lib_scalar(Morvtojux& m, int id, double v);
void lib_vector(Morvtojux& m, int id, double x, double y, double z);
void lib_end_result(Morvtojux& m);

// Results of the spot-weld and truss groups.
void PRJUB01(Morvtojux& m);
void PRJUB02(Morvtojux& m);

}  // namespace morvtojux
