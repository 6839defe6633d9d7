#pragma once
// Serial-parallel mixing theory at an integration point of a 3D solid: every layer splits its
// strain between matrix and fibre so that they share the strain along the fibre and carry equal
// stresses across it, found by Newton iteration on the matrix's serial strain.

namespace kesp {

struct Kesp;
struct MixingPoint;

// The most passes the serial iteration of a layer may take.
inline constexpr int kSerialPassLimit = 160;

// The point's stress (p.strsg) and its two scalar state values (p.w20, p.w19) from its total
// strain p.strat (global axes), layer by layer of composite LPROP, each layer turned further by
// angle (radians); p.strap, p.stran and p.aux1i are not read. The point's current layer
// record (slot 1) is rebuilt from its layers. A layer whose serial stresses do not agree after
// kSerialPassLimit passes stops the run ("NO CONVERGENCE REACHED IN SP RoM", the element and
// the layer). The run totals and the fatigue state take each layer's last (converged) pass only.
// Leaves KLAY past the last layer. Returns the most passes a layer took.
int sp_mnger_v3d_(Kesp& k, MixingPoint& p, double angle);

}  // namespace kesp
