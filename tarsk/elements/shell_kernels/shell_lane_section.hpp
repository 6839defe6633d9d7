#pragma once
// The section constants of the lane force pass of the rotation-free shell families (LBST, NBST,
// BSQ), and the lane widths the machine runs.
#include "elements/shell_kernels/shell_section_work.hpp"
#include "materials/hardening.hpp"

namespace tarsk {

// The return of a plastic section's layer points in lanes: Mises and associated Hill 48 (one
// quadratic form), Hill 48 with another Hill 48 potential, Hill 79, Hill 90, or none (a yield
// function without a corrector: the trial stress stands, as in the element pass).
enum class LaneYield { quadratic, potential, hill79, hill90, none };

// Section constants of the lane pass; `ok` is false when the lanes do not cover the section.
struct LbstLaneSection {
  bool ok = false;
  int nl = 0;
  double z[kLaneLayers] = {}, w[kLaneLayers] = {};
  double h0 = 0.0, minstr = 0.0;
  bool bending = false, large = true, irregular = true;
  bool check_size = false;    // an element without a table integrates when its strain is large enough
  bool plastic = false;       // the layer points can flow
  bool subtract = true;       // the stored plastic strains are subtracted from the strain
  double dm[4] = {}, db[4] = {};  // elastic resultants
  double d[4] = {};           // plane-stress elastic coefficients
  double p[4] = {};           // yield function G+H, -H, F+H, 2N
  double q[4] = {};           // the potential's (LaneYield::potential)
  double tt = 0.0;            // its transverse-shear part (zero)
  LaneYield yield = LaneYield::quadratic;  // the return of the layer points
  double hy[8] = {};          // Hill 79: m, c2, c3; Hill 90: m, h2..h8 (as the element pass keeps them)
  // Hill 79 and Hill 90: f^2 <= bound[2] (bound[0] X + bound[1] S^2) (Hill 79) or bound[2] K
  // (Hill 90), with the elastic band's factor and a margin in bound[2] (0: no bound).
  double bound[3] = {};
  int law = 0;                // hardening law (1 constant, 2 linear, 3 to 7 the others)
  double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
  const double* curve = nullptr;  // law 5: the points (3, numpts)
  int numpts = 0;
  double yield0 = 0.0, slope0 = 0.0;  // yield stress and slope without plastic strain
};

// The lane constants of section W for a set with strain measure LARGE and mesh switch IRREGULAR.
void lbst_lane_section(const LbstSectionWork& w, bool large, bool irregular, LbstLaneSection& ls);

// The widths the machine can run (2 with FMA; 4 with AVX2 too; 8 with AVX-512 too) and the
// widest (0 without FMA: the element pass).
bool lbst_lane_width_supported(int width);
int lbst_lane_width_best();

}  // namespace tarsk
