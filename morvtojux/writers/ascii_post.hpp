#pragma once
// The converter's own text form of the post-processor files (tool G): BASE".post.msh" with
// the meshes and BASE".post.res" with the Gauss-point lines, range tables and results.
#include <iosfwd>
#include <string>
#include <string_view>

namespace morvtojux {

struct Morvtojux;
struct RANGE_TABLE;

// Opens the stage's pair, writes the meshes, closes the mesh file and writes the results
// file's head, Gauss-point lines and range tables.
void JUXMESH(Morvtojux& m, const std::string& base);

// Writes the step's results of every group that has them.
void JUXRES(Morvtojux& m, int itype);

// Closes the stage's results file; a failed write stops the run naming the file.
void close_ascii_files(Morvtojux& m);

// Result header on the results file (arguments as for the library form).
void CAB_JUX(Morvtojux& m, int kind, int location, std::string_view name, const std::string* comps, int ncomp,
             std::string_view label, double step, std::string_view gauss_set, std::string_view range = {});

// The range table's lines.
void write_ascii_range_table(std::ostream& out, const RANGE_TABLE& t);

// Ends a block of value lines with "End Values" (and checks the file).
void ascii_end_values(Morvtojux& m);

}  // namespace morvtojux
