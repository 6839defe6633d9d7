#pragma once
// Input of the 2D model (classes MEC2D, ACOP2D, VIGAS2D): elements, composites, coordinates,
// materials, the mesh checks and the curve definitions.

namespace kesp {

struct Kesp;
struct ModelFamily;
struct MaterialFamily;

// The 2D family as the shared model readers and the mesh check see it.
extern const ModelFamily kPlaneFamily;
// The 2D family as the shared material reader sees it.
extern const MaterialFamily kPlaneMaterials;

// Reads the 2D body of the problem file that follows the head.
void inpuv2d_(Kesp& k);
// The element tests made when an element has been stored, then its registration in the
// point-set table.
void check1_v2d(Kesp& k);
// Mesh check of the 2D model.
void check2_v2d_(Kesp& k);
// The control data of a continued run: "START2" stops a run whose class cannot be continued.
void chkcon_v2d_(Kesp& k);
// The curve definitions of a 2D model.
void inpcu_v2d_(Kesp& k);
// Refuses a 2D curve definition that names what the model does not hold.
void check_curve_v2d(Kesp& k, int curve);
// Whether a model code has a 2D law (the elastic code 0, the laws 1 to 15 and 21).
bool model_code_defined_v2d(int code);

}  // namespace kesp
