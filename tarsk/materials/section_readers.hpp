#pragma once
// Section readers of the shell and solid families, and the helpers they share.
#include <array>

#include "materials/mat_db.hpp"

namespace tarsk {

struct C_INPUT;

// SHELL2: homogeneous shell of one material integrated at layer points (rotation-free shells).
void SC_SHEL2(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);
// SHELL3: laminate of layers, or membrane and bending coefficients given with READMA.
void SC_SHEL3(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);
// SHELL4: section of the shells with rotations; SECFORM tells the layout of RPROP.
void SC_SHEL4(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);
// SOLID: one material, or a layered block with its homogenised 3-D elastic matrix (RPROP 6 to
// 41, by columns over the components 11, 22, 33, 12, 13, 23 as ELASTIFF gives them).
void SC_SOLID(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);

// The first `count` (5 or 6) generated damage variables replace the section's post-process
// list; NPOST and NPVAL become `count`.
void damage_post_vars(SECT_RECORD& sec, int count);

// c², s², c·s, 2c·s, c² − s² of an angle in radians (the layout ROTORTM takes).
std::array<double, 5> rotation_factors(double radians);

// ELASTIFF of a material with its warnings written to the listing and the console.
void elastic_matrix(C_INPUT& c, const MAT_RECORD& mat, int dimension_code, double* d);

// Stops the run (naming WHO) for a plastic material of the power law IHLUDW whose yield stress
// or slope at zero plastic strain is not finite (EFREF of 0 with an exponent below 1, or
// negative): the rotation-free shells' return would meet NaN at the first yielding point.
void refuse_power_law_from_zero(C_INPUT& c, const MAT_RECORD& mat, const char* who);

// Whether a material's yield word is MISES or a later one, and whether it is rigid.
inline bool has_yield_function(const MAT_RECORD& m) { return m.MTYPE(3) >= 2; }
inline bool is_rigid(const MAT_RECORD& m) { return m.MTYPE(2) == 1; }

}  // namespace tarsk
