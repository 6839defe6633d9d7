#pragma once
// One component (matrix or fibre) of a serial-parallel layer at a Gauss point of a 2D solid, with
// the fibre micro-buckling step of the layer, and the tangents of a layer's components for the
// serial iteration. Vectors of 4 (11, 22, 12, 33; engineering shear in strains), matrices 4x4 and
// rotations 3x3, column-major.
#include "composite/classic_mixing_v2d.hpp"
#include "composite/fibre_buckling.hpp"

namespace kesp {

struct Kesp;

// Words of a 2D Gauss record and of a 2D layer record.
inline constexpr int kPlanePointRecordWords = 47;
inline constexpr int kPlaneLayerRecordWords = 33;

// Work arrays of the 2D serial-parallel routines, held once in the run context (k.sp2d) and
// rewritten before use: nothing is allocated per Gauss point.
struct SerialParallelWorkV2d {
  PlaneMixingComponent component;            // the component call, decomposition to recomposition
  double LSTRAT[4] = {};                     // the fibre's total strain in layer axes
  double SAVED[kPlaneLayerRecordWords] = {};  // the component's converged layer record, as found
  FibreBucklingWork buckling;                // the fibre micro-buckling routines
  // The perturbation engine: unperturbed strain and stress, increment handed on, stress change.
  double STRABKP[4] = {}, STREBKP[4] = {}, INCSTRA[4] = {}, INCSTRE[4] = {}, AUXSTRA[4] = {};
  double DUMM[16] = {}, DUMM2[2] = {};       // tangent and matrix stresses of the perturbed calls (not read)
  double CINI[16] = {};                      // the elastic matrix fillctan_ takes row and column 4 from
  // The component's current records, kept aside around its numerical tangent.
  double POINT[kPlanePointRecordWords] = {}, LAYER[kPlaneLayerRecordWords] = {};
};

// Component IUCOM (1 matrix, 2 fibre) of layer KLAY of composite LPROP (KPROP is set to its
// material) at the total strain `strain` with the increment `increment` since its converged
// state (both global axes): decomposition of its converged state, the layer's fibre
// micro-buckling step, its law, recomposition. Returns its stress (4, real space, global axes)
// and its second and first scalar state values; stores its current Gauss and layer records.
// p gives the element data and the Gauss indices (its strain vectors are not read).
// The buckling step runs when flag >= -1 and the layer has a fibre radius (FIBUCK(.,.,1) not 0):
// the matrix takes the matrix stresses msste (2) of the fibre's waviness into its record; the
// fibre, by its wave and the sign of its strain along the fibre, is checked as a straight fibre,
// follows its wave or straightens, which changes its elastic stress, `tangent` (its tangent of
// the serial iteration, layer axes) and its wave; flag carries the matrix damage to it. After a
// matrix call a flag of -1 is replaced by the matrix damage. The converged records are left as
// the call found them. With flag -2 (the numerical tangent) the step is skipped, flag, tangent
// and msste are not read.
void moduco_sp2d_(Kesp& k, const PlaneMixingPoint& p, double* stress, double* strain, double* increment,
                  double& second, double& first, double& flag, double* tangent, const double* msste);
// Maps c's results back to the real space and stores them as the current Gauss record of
// component KPROP of layer KLAY.
void recomp_sp2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c);

// The tangent d (4x4) of component `component` (1 matrix, 2 fibre) of layer KLAY at `strain`
// with stress `stress` (real space, global axes; perturbed during the call, equal to their entry
// values on return), by forward differences of 4 calls of moduco_sp2d_ without the buckling
// step. Each call gets the perturbed strain minus `reference` as its increment and starts from
// the component's current records put back from `point` (IB1_M words) and `layer` (IB2_M
// words); the leading NSTRE x NSTRE block of d is written, row by row, into `layer` from word
// IB2_1 + 1. Steps as the 3D engine takes them. Leaves IUCOM and KPROP at the component, and the
// run totals (DAMAG, DISID, TTVOL), the fatigue state and FREDUC as it found them: the perturbed
// calls add nothing to them and write no per-call trace.
void getct_sp2d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                 const double* point, double* layer, const PlaneMixingPoint& p);
// The same engine, for the 2D classic mixing.
inline void getct_v2d_(Kesp& k, double* d, double* strain, const double* reference, double* stress, int component,
                       const double* point, double* layer, const PlaneMixingPoint& p) {
  getct_sp2d_(k, d, strain, reference, stress, component, point, layer, p);
}

// Row 4 and column 4 of the 2D tangent d (global axes) take the values of the elastic matrix
// of the component whose LOCMA is `locma` (composite LPROP): the out-of-plane normal component
// of a plane-stress tangent.
void fillctan_(Kesp& k, double* d, int locma);

// The tangents of the matrix (cmat) and the fibre (cfib) of layer KLAY in layer axes (tcom the
// layer's rotation): a component whose current layer record is inelastic (word 9 exactly 0,
// NALGO above 1) gets its numerical tangent at its strain and stress (global axes; its converged
// strain as reference; plane stress: row and column 4 elastic), stored in global axes in its
// current layer record; any other its elastic matrix. The strains and stresses are restored.
// Leaves KPROP at the fibre.
void ctan_sp2d_(Kesp& k, double* cmat, double* mstrat, const double* mstra0, double* mstrsg, double* cfib,
                double* fstrat, const double* fstra0, double* fstrsg, const double* tcom, const PlaneMixingPoint& p);

}  // namespace kesp
