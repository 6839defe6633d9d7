#pragma once
// Readers of the MATERIAL and SECTION blocks of the data file.
#include <array>
#include <string>
#include <string_view>

#include "materials/elastic.hpp"
#include "materials/mat_db.hpp"

namespace tarsk {

struct C_INPUT;

// The model words of a material DEFINITION command: 7 groups of 8 six-character words
// ("------" marks an empty place); MTYPE(group + 1) keeps the position found.
extern const std::array<std::array<std::string_view, 8>, 7> MODEL_WORDS;

// Reads a MATERIAL block and the SECTION block after it (see the block layout in the
// listing). With materials already defined and no MATERIAL command the command is kept for
// the next reader. model_ndime is the default space dimension of a material.
void MAT_INP(C_INPUT& c, MAT_DBA& db, int model_ndime);

// Space dimension, model words and type of the current DEFINITION command.
void MTYPE_C(C_INPUT& c, MAT_RECORD& mat, int model_ndime);

// Material type readers.
void MINP_01(C_INPUT& c, MAT_RECORD& mat);
void MINP_05(C_INPUT& c, MAT_RECORD& mat);
void MINP_06(C_INPUT& c, MAT_RECORD& mat);
void MINP_07(C_INPUT& c, MAT_RECORD& mat);
void MINP_20(C_INPUT& c, MAT_RECORD& mat);

// Derived orthotropic matrices and equivalent isotropic constants of a type-5 material;
// false when 1 - nu12*nu21 <= 0 (the caller stops the run).
bool SETM_05(MAT_RECORD& mat, C_INPUT& c);

// Rubber command pair (kind and general data, model constants) into PROPE and MTYPE(8).
void MAT_RUBBER(C_INPUT& c, List1<double>& prope, MAT_RECORD& mat);
// E, nu, G, K of the command in hand from YOUNG and POISS or from SHEAR and BULK (the computed
// pair echoed to the listing); a missing pair or an unusable value stops the run.
IsoConstants read_isotropic_constants(C_INPUT& c);
// DENS of the command in hand (DEFAULT when absent); a negative density (negative masses) stops
// the run.
double read_density(C_INPUT& c, double default_value);
// Elastic data command into PROPE (by the kind word MTYPE(2)).
void MAT_ELA(C_INPUT& c, MAT_RECORD& mat);
// Plastic data command into PROPP; with_curves false refuses a curve-defined law.
void MAT_PLA(C_INPUT& c, MAT_RECORD& mat, bool with_curves);
// Curves until END_CURVE, appended to the material's list; returns the number read.
int RDMPCR(C_INPUT& c, MAT_RECORD& mat, std::string_view abscissa_key, std::string_view value_key);
// Position of the curve `name` among the material's first ncurves curves; stops the run
// (log line and "FINDCR: curve name not found") when it is absent.
int FIND_CR(C_INPUT& c, const MAT_RECORD& mat, const std::string& name, int ncurves);

// Section readers of the one-dimensional and connector families.
void SC_SPOT(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);
void SC_TRUSS(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);
void SC_BEAM(C_INPUT& c, MAT_DBA& db, SECT_RECORD& sec);

}  // namespace tarsk
