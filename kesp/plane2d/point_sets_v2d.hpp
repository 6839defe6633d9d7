#pragma once
// The table of the 2D element kinds and point counts a mesh holds (INGRAF), and the point-set
// definitions of the 2D results file that it selects.

namespace kesp {

struct Kesp;

// Mode 1 registers the element just read (IELEM, NNODE, NGAUX, NGAUY, TYPEP), creating the
// table at the first element; mode 2 writes the head of the 2D results file; others nothing.
void geomesh_(Kesp& k, int mode);

}  // namespace kesp
