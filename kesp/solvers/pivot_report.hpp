#pragma once
// The texts with which the pivot stops of the direct solvers name the equation that lost its
// pivot: the node (its number in the problem file) and the dof, and what the iteration says of
// the cause.
#include <string>

namespace kesp {

struct Kesp;

// "NODO n, GDL d (X)": working node p, dof d of the node's count dofs (the name after it when
// the family's dofs have names: X, Y, GIRO Z in a 2D class with three dofs; X, Y, Z, GIRO X,
// GIRO Y, GIRO Z otherwise).
std::string pivot_place(const Kesp& k, int p, int dof, int count);

// " *** ECUACION e (place) SIN PIVOTE EN LA ITERACION i DEL INCREMENTO n: " and the likely
// cause: a missing fixity at the first iteration of an increment (the tangent of a converged
// state), an increment too large later.
std::string pivot_line(const Kesp& k, int equation, const std::string& place);

}  // namespace kesp
