#pragma once
// Materials made of other materials: type 9, a parallel mixture of components with volume
// fractions, and types 91 and 92, a matrix and a fibre (type 92: the fibre carries only the
// axial strain), with the optional micro-buckling of the fibres.
//
// Point state of types 91 and 92 (1-based, n = 3 shells, 6 solids; NM, NF = MTYPE(6), MTYPE(7),
// NB = MTYPE(10)):
//            matrix strain  fibre strain  matrix stress  fibre stress  matrix vars  fibre vars  FIB
//   type 91  1..3           4..6          7..9           10..12        13..         13+NM..     13+NM+NF..
//   type 92  1..n           n+1..2n       2n+1..3n       3n+1..4n      25..         25+NM..     25+NM+NF..
#include "materials/mat_db.hpp"

namespace tarsk {

struct C_INPUT;

// Input of types 9 (MINP_09) and 91/92 (MINP_91): components are looked up among the materials
// already in DB.
void MINP_09(C_INPUT& c, const MAT_DBA& db, MAT_RECORD& mat);
void MINP_91(C_INPUT& c, const MAT_DBA& db, MAT_RECORD& mat);

// Plane-stress terms (C11, C12, C22, C33) of a type-91 composite: the fraction-weighted sum of
// its matrix's and fibre's.
void composite_plane_stiffness(C_INPUT& c, const MAT_DBA& db, const MAT_RECORD& mat, double* d);

// Shell layer of a type-9 mixture: every component sees the strain; elastic, or plastic with
// the orthotropic corrector. c(5, nucom), h(13, nucom) and fract(nucom) are the component
// tables of the material; state holds nvar (4) values per component, read and written only for
// components with a yield stress. vms: von Mises value of the stress; iflag -1 when a
// component flows.
void STRE09(C_INPUT& c, int nucom, const double* strain, double* stress, const double* cc, const double* h,
            const double* fract, double* state, int& ierr, int nvar, double& vms, int& iflag);

// Shell layer of a type-91 composite: matrix and fibre see the whole strain.
void STRE91(C_INPUT& c, const double* strain, double* stress, double* state, const MAT_RECORD& mat,
            const MAT_RECORD& matrix, const MAT_RECORD& fibre, int& ierr, double ellen, double& vms, int& iflag);

// Shell layer (n = 3) or solid point (n = 6) of a type-92 composite: the fibre carries e11 only.
void STRE92(C_INPUT& c, const double* strain, double* stress, double* state, const MAT_RECORD& mat,
            const MAT_RECORD& matrix, const MAT_RECORD& fibre, int& ierr, double ellen, double& vms, int& iflag,
            int n);

// Stress of one component by its type and ndim: 1 fibre, 3 plane stress, 6 solid; ibuck 1
// matrix, 2 fibre; fib the point's buckling array. Unsupported types stop the run.
void COMP_STRE(C_INPUT& c, const double* strain, double* stress, const MAT_RECORD& matc, double* ivar, int& ierr,
               double ellen, int& iflag, int ndim, int ibuck, double* fib);

// Incremental orthotropic update of a layer at angle (radians): d(3, 3) by columns. Only type 5.
void STRE15(C_INPUT& c, int matype, const double* dstrain, double* stress, const double* d, double angle);

}  // namespace tarsk
