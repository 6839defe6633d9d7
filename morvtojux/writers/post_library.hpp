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

// Whether the tool in force writes result blocks (B, A and G; F and T do not).
bool writes_nodal_results(const Morvtojux& m);

// Result blocks in the form of the tool in force (G: the converter's text layouts; B and
// A: the writer library): the header on the nodes (location 1) with the step's label and
// value, or on the Gauss points (2) of GAUSS_SET; nodal value lines (text: I8, 3E13.5 with
// the first N values; library: a vector of three or a scalar); Gauss-point and nodal
// scalars of the element groups (text: I8, E15.5, later points of an element without id);
// the end of the block.
void result_header(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps,
                   int ncomp, std::string_view gauss_set = " ", std::string_view range = {});
void result_line(Morvtojux& m, int id, bool vector, int n, double x, double y, double z);
void result_point(Morvtojux& m, int id, int point, double v);
// Three values of a vector result at a point or node (text: I8, 3E15.5).
void result_point3(Morvtojux& m, int id, int point, const double* v);
void result_end(Morvtojux& m);
// N values of a point or node (FIRST: the line carries ID). Text form: "I8, 1(nEDIT)" with
// EDIT such as "E15.5", the later points of an element without the id; library form by
// KIND: 1 a scalar, 2 a vector of three, 3 and 4 a matrix of six, padded with zeros (a
// plane matrix of three as xx, yy, 0, xy).
void result_values(Morvtojux& m, int kind, int id, bool first, const double* v, int n, std::string_view edit);
void lib_matrix(Morvtojux& m, int id, const double* v6);

// Results of the spot-weld, truss and beam groups (either form).
void PRJUB01(Morvtojux& m);
void PRJUB02(Morvtojux& m);
void PRJUB08(Morvtojux& m);
// Shells of revolution and 2-D beams: the text form (component by component under the
// key's names) and the library form (fixed names; the shear only for type code 9).
void PRJU09(Morvtojux& m);
// 2-D solids, 3-D solids (the text form adds "N_Pressure") and shells with rotations.
void PRJUB03(Morvtojux& m);
void PRJUB05(Morvtojux& m);
void PRJUB06(Morvtojux& m);
// Rotation-free shells (both forms): "_1"/"_N" results, zones with their range tables.
void PRJUB12(Morvtojux& m);
// Particles: nodal stresses, wear and the broken-bond component.
void PRJUB16(Morvtojux& m);
void PRJUB09(Morvtojux& m, int itype);

}  // namespace morvtojux
