#pragma once
// Surfaces made of node segments, lines of two-node segments, and the boundary extractors
// that turn a set of 2-D or solid elements into its boundary sides or faces.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct Tarsk;

struct SEGMENT_REC {
  std::array<int, 5> n{};  // node slots 1..5 at n[0..4]; 0 when empty
};

struct SURFACE_REC {
  std::string name;               // blank when created
  int NSEG = 0;                   // segment count, set by whoever fills the surface
  std::vector<SEGMENT_REC> segs;  // the segments in order
};

struct SURF_DB {
  SURFACE_REC CURRENT_SURFACE;  // the surface being built by a reader
};

void NEW_SRF(SURFACE_REC& s);
void DALLOC_SRF(SURFACE_REC& s);
void ADD_SEG(const SEGMENT_REC& g, std::vector<SEGMENT_REC>& list);
void DELETE_SEG(std::vector<SEGMENT_REC>& list);
// Replaces slots 1..NNODE of the first NSEG segments (node labels) by internal node numbers.
// An empty slot (0) stays 0; a label that names no node stops the run naming the label.
void CHNODL(Tarsk& t, int NNODE, std::vector<SEGMENT_REC>& list, int NSEG);
// Copies the segments into the columns of LNODS (NNODE rows), splitting quadrilaterals into
// two triangles when NNODE is 3. Returns the number of columns written; an empty list writes
// nothing and leaves NSTORED unchanged. LNODS is enlarged when it is too small.
void STORE_SEGS(const std::vector<SEGMENT_REC>& list, FArray<int>& LNODS, int NNODE,
                int* NSTORED = nullptr);
void ADD_SRF2(SURFACE_REC&& s, std::vector<SURFACE_REC>& list);
// First surface named NAME (trailing blanks ignored): its index, or -1.
int SRCH_SRF(const std::vector<SURFACE_REC>& list, std::string_view NAME);
void DEL_SRF(std::vector<SURFACE_REC>& list, int index);
// Removes the first segment whose slots 1..4 equal those of G.
void DEL_ESRF(const SEGMENT_REC& g, std::vector<SEGMENT_REC>& list);
// Internal numbers of the nodes named (by label) in slots 1..NNODE of the first NSEG
// segments, ascending and without repeats. Empty slots are skipped; an unknown label stops.
std::vector<int> GET_NODES(Tarsk& t, const std::vector<SEGMENT_REC>& list, int NNODE, int NSEG);
// Number of distinct values in slots 1..NNODE of the first NSEG segments, as stored.
int COUNT_NODES(const std::vector<SEGMENT_REC>& list, int NNODE, int NSEG);

// Boundary sides of NELEM elements of NNODE (3 or 4) nodes, as a chain of two-node segments
// in the current surface (replacing its segments).
void SURF03(SURFACE_REC& surface, const FArray<int>& LNODS, int NNODE, int NELEM);
// Boundary faces of NELEM tetrahedra (NNODE 4) or hexahedra (8 nodes) into the current
// surface (replacing its segments).
void SURF05(SURFACE_REC& surface, const FArray<int>& LNODS, int NELEM, int NNODE);

struct LINE_SEG_REC {
  int n1 = 0, n2 = 0;
};

// Reorders the segments of a line into one chain; CHAINED is false only for an empty line,
// CLOSED true when every segment has a predecessor. A line that is no single chain stops.
// With IWRIT > 0 the sorted line goes to the output listing.
void SORT_LSG(Tarsk& t, std::vector<LINE_SEG_REC>& line, bool& CHAINED, bool& CLOSED, int IWRIT);
// First segment whose first node is NODE, or -1.
int SRCH_LSG(const std::vector<LINE_SEG_REC>& line, int NODE);
// First segment whose second node is NODE, or -1.
int SRCH_LEFT(const std::vector<LINE_SEG_REC>& line, int NODE);
// Moves segment g to the front of the line.
void MOV2H_LSG(std::vector<LINE_SEG_REC>& line, int g);
// Moves segment g to the place right behind segment anchor.
void MOV_LSG(std::vector<LINE_SEG_REC>& line, int g, int anchor);

}  // namespace tarsk
