#pragma once
// Per-step work on the Gauss-point results of ".f16".

#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct Morvtojux;
struct POST_SET;

// Passes over the step's records of every stored set, in ".f17" order; sets LEOF when
// ".f16" ends inside the step.
void GAUSSN(Morvtojux& m);

// Reads the step's Gauss-point records of every set, keeps the requested values, averages
// the nodal sums and writes the step's results with the tool in force.
void PRGAUS(Morvtojux& m);
// Its two halves: reading and averaging the step's values; writing the step's results.
// The main program reads before it writes the nodal results, which take the generated
// points of 2-D beams from the values of the same step.
void read_gauss_step(Morvtojux& m);
void write_gauss_results(Morvtojux& m);

// Gauss-point values of a spot-weld set; of a truss set, with its nodal sums (cleared at
// the first truss set of the step).
void GAUSS1(Morvtojux& m, POST_SET& s);
void GAUSS2(Morvtojux& m, POST_SET& s, bool first_of_step);
// Gauss-point values of a beam set and their extrapolation to its nodes.
void GAUSS8(Morvtojux& m, POST_SET& s, bool first_of_step);
// The same for a set of shells of revolution or 2-D beams.
void GAUSS9(Morvtojux& m, POST_SET& s, bool first_of_step);
// Problem type 4: every value of each point as read, and the vector of record positions 4
// and 5 (element axes) in global axes at the point's generated point.
void GAUSS9C(Morvtojux& m, POST_SET& s);

// Reads the next ".f16" record of set S into VALUES (NCOMP values, bounded); false (LEOF)
// at the end of the file.
bool read_point_record(Morvtojux& m, const POST_SET& s, double* values);

// Mid-side nodes without contribution of the quadratic sets of groups 3 (with the centre of
// nine-node elements), 5 (20-node hexahedra) and 6 take the mean of their corners.
void AVES2D(Morvtojux& m);
void AVES3D(Morvtojux& m);
void AVESHL(Morvtojux& m);

// Divides the nodal sums by their weights; true when some weight was not positive.
bool AVERAG(int nused, int nnc, Table2<double>& vnode, const std::vector<double>& wnode);

}  // namespace morvtojux
