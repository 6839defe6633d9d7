#pragma once
// Plastic properties: hardening-curve measures and the Hill-type yield coefficients.
#include <iosfwd>
#include <string>

#include "materials/mat_db.hpp"

namespace tarsk {

// Places of PROPP for the elasto-plastic materials.
namespace pp {
inline constexpr int C0 = 1, C1 = 2, C2 = 3, C3 = 4, DEATHT = 5, KIN1 = 6, KIN2 = 7, S90 = 8,
                     BIUNI = 9, SXY = 10, S45 = 11, RM = 12, R0 = 13, R45 = 14, R90 = 15,
                     COEF = 16, POT = 22;
}

// Model-word positions.
inline constexpr int YIELD_ELASTI = 1, YIELD_MISES = 2, YIELD_HILL48 = 3, YIELD_HILL79 = 4,
                     YIELD_HILL90 = 5, YIELD_BBC03 = 6, YIELD_NORM = 7;

// Converts a hardening curve in place to equivalent plastic strain and true stress.
void CONV_SMEAS(MAT_CURVE& curve, double young, const std::string& strain_measure,
                const std::string& stress_measure);

// Ludwik (IHLUDW) constants C0, C1 from elastic limit, uniform strain and nominal strength.
void ludwik_from_strength(double uniax, double eunif, double stren, double n, double& c0, double& c1);
// Ludwik C1 from CONS0 and the elastic limit.
double ludwik_c1_from_cons0(double cons0, double uniax, double n);

// Whether the anisotropy data of PROPP hold strength ratios / Lankford coefficients.
bool has_strength_ratios(const List1<double>& propp);
bool has_lankford(const List1<double>& propp);

// COHILL: yield-function and plastic-potential coefficients (PROPP 16..27). Returns an empty
// text, or the message of a failure (data the Hill 48 formulas cannot use).
std::string COHILL(List1<double>& propp, int yield, int flow, std::ostream& listing);

}  // namespace tarsk
