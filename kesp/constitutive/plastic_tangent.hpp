#pragma once
#include "constitutive/yield_criteria.hpp"

// The elasto-plastic tangent of a point and its mapping into the stored tangent.

namespace kesp {

struct Kesp;

// Continuum elasto-plastic matrix D - h (D g)(D f)^T (the row D g is D f for associated flow)
// from the inverse plastic denominator h, the flow vectors vectg, vectf and dvect = D vectf,
// mapped by elrigi_v3d_ into tangent (NSTRE x NSTRE words, row by row). state is the layer
// record from word 1 (phi, psi at words 2, 3); dplas gets the plastic correction (6x6); strat
// and strap the total and plastic strain of the large-strain correction; f the deformation
// gradient. Matrices 6x6 column-major.
void plrigi_v3d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* asmt, const double* aemxi, const double* asmti, const double* strat,
                 const double* strap, const double* f, PlasticKit kit = PlasticKit::first);
// The second kit's: the large-strain correction only for the plane types.
void plrigi_b3d_(Kesp& k, double h, const double* vectg, const double* vectf, const double* dvect,
                 const double* d, double* tangent, const double* state, double* dplas, const double* aemx,
                 const double* asmt, const double* aemxi, const double* asmti, const double* strat,
                 const double* strap, const double* f);

// The large-strain correction of the elastic matrix from the elastic strain de (6x6 out).
void plrigil_v3d_(const Kesp& k, double* correction, const double* de);
// The second kit's correction, of the leading 4x4 block.
void plrigil_b3d_(const Kesp& k, double* correction, const double* de);

// tangent = ASMTI c AEMX (c pushed forward first under large strains, which also clear the
// elastic flag when given), NSTRE x NSTRE words row by row.
void elrigi_v3d_(Kesp& k, const double* c, double* tangent, const double* aemx, const double* asmt,
                 const double* aemxi, const double* asmti, double* flag, const double* f);
void elrigi_b3d_(Kesp& k, const double* c, double* tangent, const double* aemx, const double* asmt,
                 const double* aemxi, const double* asmti, double* flag, const double* f);

}  // namespace kesp
