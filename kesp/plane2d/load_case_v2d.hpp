#pragma once
// Loads of a load case of the 2D model: point loads, gravity and edge loads turned into one
// load vector per element (column 1 of RLOAD), the thermal loads and the dynamic data.

namespace kesp {

struct Kesp;

// Reads the load records of load case ICARG (header, mechanical and thermal loads, and the
// ".din" data of a dynamic case), echoes them and every element's load vector.
void loadps_v2d_(Kesp& k);
// The thermal records of the load case: point heats, a generation over every element and edge
// fluxes, one heat per node of a thermal element.
void loadpt_v2d_(Kesp& k);

// Points and weights of the Gauss-Legendre rule of n points (1 to 3) on [-1, 1].
void gauss_legendre_rule(int n, double* point, double* weight);
// Shape functions n and their derivatives dn of the 2- or 3-node line at s.
void line_shape(int nodes, double s, double* n, double* dn);

}  // namespace kesp
