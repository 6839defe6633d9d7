#pragma once
// Serial-parallel mixing theory at a Gauss point of a 2D solid: every layer splits its strain
// between matrix and fibre so that they share the strain along the fibre and carry equal
// stresses across it, found by Newton iteration on the matrix's serial strain; a layer with a
// fibre radius follows the micro-buckling of its fibres.

namespace kesp {

struct Kesp;
struct PlaneMixingPoint;

// The most passes the serial iteration of a 2D layer may take.
inline constexpr int kSerialPassLimitV2d = 299;

// The point's stress (p.stress) and its two scalar state values (p.scal2, p.scal1) from its
// total strain p.strains (global axes), layer by layer of composite LPROP; p.plast, p.dstra and
// p.aux1i are not read. The point's current layer record (slot 1) is rebuilt from its layers. A
// layer whose serial stresses do not agree after kSerialPassLimitV2d passes stops the run: the
// console line "Error:" residual "Toler:" tolerance, then the report "NO CONVERGENCE REACHED IN
// SP RoM" with the element and the layer. The run totals and the fatigue state take each layer's
// last (converged) pass only. Leaves KLAY past the last layer. Returns the most passes a layer
// took.
int sp_mnger_v2d_(Kesp& k, PlaneMixingPoint& p);

}  // namespace kesp
