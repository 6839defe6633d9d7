#pragma once
// Geometry of contact surfaces of triangular segments: neighbour tables, the aspect-ratio
// report, nodal normals and edge curvature of curved surfaces, and node lists from segments.
// Coordinates are column-major (NDIME rows, one column per internal node); a missing third
// row reads as 0.
#include <iosfwd>
#include <string>
#include <vector>

#include "run/cont4_db.hpp"
#include "run/farray.hpp"

namespace tarsk {

struct C_INPUT;
struct Tarsk;

// Coordinates of a model: X(i, n) for i = 1..3.
struct Cont4Coords {
  const double* x = nullptr;
  int ndime = 3;
  double operator()(int i, int n) const {
    return i <= ndime ? x[static_cast<std::size_t>(n - 1) * ndime + (i - 1)] : 0.0;
  }
};

// NEIGH (3, NSEGM) of the segments LNODS: first the segments sharing an edge run in opposite
// directions (the first later unmatched edge wins); then, when CONFOR is given and false and
// coordinates are given, the geometric pass over the edges still free.
void MASTD4(int NSEGM, const FArray<int>& LNODS, FArray<int>& NEIGH, const bool* CONFOR,
            const Cont4Coords* X);

// Free edge of the geometric pass: segment, local edge, first and second node.
struct Cont4FreeEdge {
  int seg = 0, k = 0, a = 0, b = 0;
};

// Joins free edges of non-matching meshes that run nearly opposite side by side; a candidate
// replaces an earlier one only with a strictly smaller offset along the edge per length.
void MASTDA(const std::vector<Cont4FreeEdge>& edges, const Cont4Coords& X, FArray<int>& NEIGH);

// Longest edge over the height of the triangle A, B, C on that edge (the first longest edge
// when two are equally long).
double segment_aspect_ratio(const Cont4Coords& X, int A, int B, int C);

// Reports segments whose longest edge exceeds 25 times their height: two lines each to the
// log, a summary to the console. LABEL gives the node labels. Changes nothing.
void CHCKAR(C_INPUT& c, int NSEGM, const FArray<int>& LNODS, const Cont4Coords& X,
            const FArray<int>& LABEL);

// Nodal normals NNORM and, for a master, edge curvature CURVA of a curved surface. A surface
// that is neither slave nor self-contact keeps no nodal data and drops NODES afterwards.
void CURVE4(const Cont4Coords& X, int NPOIN, SURF4& s);

// Appends to NODES every node of the first NSEGM segments not yet in it (MARK, of NPOIN + 1
// entries, flags the nodes present; ADDED receives the nodes appended, in order), then sorts
// NODES ascending.
void GETNOD(std::vector<int>& NODES, int NSEGM, const FArray<int>& LNODS, std::vector<char>& MARK,
            std::vector<int>& ADDED);

// Asks the element families for the faces of the element set NAME into the current surface of
// the surface store (a fresh one); false when no family holds such a set.
bool cont4_set_faces(Tarsk& t, const std::string& name);

}  // namespace tarsk
