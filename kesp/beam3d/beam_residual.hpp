#pragma once
// The internal forces of the beam family: strains of every axial point (small displacements
// through the strain-displacement matrix, finite rotations through the point's triad), section
// forces from the linear section law, and their integral into every element's force columns.

namespace kesp {

struct Kesp;

// The state of one axial point as kept in its point record (words 1-6 section forces, 7-12
// total strains, 23-28 strain rates, 19 and 20 the two scalars of the section law).
struct BeamPointState {
  double* strsg;
  double* strat;
  double* vstrat;
  double* s19;
  double* s20;
};

// Every element's internal forces into ELOAD columns 1, 2 and 3 (the same vector) and every
// point record of the current state brought up to date. Zeroes DAMAG, DISID, TTVOL, KGSUM and
// counts KGAUS and KGASP.
void residu_b3d_(Kesp& k);

// One axial point igaux at natural coordinate s of the current element, whose nodal values
// stand in the element work (ELCOD, ELDIS, XCURR, ROTINC, DISINC) and whose section stiffness is
// d (6x6 by columns): strains, section forces, and the point's share added to ELOAD. Returns
// the length element of the point.
double resi1d_b3d_(Kesp& k, BeamPointState& p, int igaux, double s, const double d[36]);

// Shape functions of the line element at s into SHAPEN and DERIV(1, .): 2 nodes linear, more
// nodes the 3-node quadratic (end, middle, end); nodes past the third get 0.
void sfr1d_b3d_(Kesp& k, double s);

// The linear section law on total strains: strsg = d strat, stres its change; s19 = s20 = 0.
void moduli_b3d_(Kesp& k, double* strsg, double* stres, const double* strat, const double d[36], double& s20,
                 double& s19, int igaux);

}  // namespace kesp
