#pragma once
// The results of the beam family: the results listing and the post-processor results of a
// converged increment, and the stress and strain measures the listing takes.
#include <string>

namespace kesp {

struct Kesp;

// Lists the load factor reached and, as the output codes ask, the displacements and
// rotations, velocities and accelerations, reactions and the section records of state copy
// `copy` (1 accepted, 2 current); then the curve points.
void output_b3d_(Kesp& k, int copy);
// Appends to ".post.res" the nodal displacements, the displacements along each element and the
// section resultants and strains as IPOST asks, and to the files of each section post request
// the vertex averages of its cells' results.
void pospro_b3d_(Kesp& k, int code, const std::string& title);
// The section resultants and strains of a beam are listed as stored; both check the element's
// length at point ig (a zero length stops the run).
void cauchy_b3d_(Kesp& k, double* strsg, int ig, int jg);
void almans_b3d_(Kesp& k, double* stran, int ig, int jg);

}  // namespace kesp
