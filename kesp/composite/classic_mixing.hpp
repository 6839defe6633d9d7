#pragma once
// Classic (parallel) mixing theory at an integration point of a 3D solid: every component
// sees the point's strain, runs its law, and the results are summed by volume fraction.

namespace kesp {

struct Kesp;

// The arguments of the classic mixing at one point: vectors of 6, matrices 6x6 and f 3x3,
// column-major.
struct MixingPoint {
  long long kgaus = 0;
  int ielem = 0;
  double* strsg = nullptr;   // out: composite stress
  double* strap = nullptr;   // out: composite plastic strain
  double* strat = nullptr;   // in: total strain
  double* stran = nullptr;   // in: strain of the iteration
  double* w20 = nullptr;     // out: sum of the second scalar state values
  double* w19 = nullptr;     // out: sum of the first scalar state values
  const double* aux1i = nullptr;  // inverse of the composite's elastic matrix
  double dvolu = 0.0;        // integration volume of the point
  double* vstrat = nullptr;
  double* vstran = nullptr;
  double* fgrad = nullptr;   // deformation gradient
  double n2 = 0.0, n1 = 0.0, n3 = 0.0;  // natural coordinates (second, first, third)
  int igx = 0, igy = 0, igz = 0;        // Gauss indices
};

// Work arrays and results of one component, handed from the decomposition through the law
// to the recomposition. The mapping tensors and the rotation are the component's kept ones.
struct MixingComponent {
  double dmatx[36], dmanx[36];
  const double* aemx = nullptr;
  const double* aemxi = nullptr;
  const double* asmt = nullptr;
  const double* asmti = nullptr;
  const double* rmatx = nullptr;
  double strsgc[6], stresc[6], strapc[6], stratc[6], stranc[6], strantc[6], vstratc[6], vstranc[6];
  double strapm[6], deepp[6];
  double second = 0.0, first = 0.0;
};

// The sums the recomposition builds over the components.
struct MixingSums {
  double smstr[6] = {}, smstp[6] = {};
  double first = 0.0, second = 0.0;
  double elastic_flag = 1.0;
  double* layer = nullptr;  // the composite's layer record, summed (IB2_M words)
  double* own = nullptr;    // room for the component's current layer record (IB2_M words)
};

// Takes component KPROP's tensors (kept for the run) and converged point state, and its elastic
// stress of the point's strain (through the current configuration for large strains). Vectors
// beyond NSTR1 components are zero.
void decomp_v3d_(Kesp& k, const MixingPoint& p, MixingComponent& c);
// Maps the component's results back from the isotropic space, adds them by fraction to the
// composite's sums and layer record (held in the sums) and stores the component's current point state.
void recomp_v3d_(Kesp& k, const MixingPoint& p, MixingComponent& c, MixingSums& sums);
// Classic mixing at the point; LPROP, KLAY and KUCOM set by the caller. A component of
// NMATX 3 (NALGO above 1) takes a numerical tangent once a component of the point has left
// the elastic range.
void moduco_v3d_(Kesp& k, MixingPoint& p);

struct ENTEROS;
// The component's stress, total strains and plastic strain from the isotropic back to the real
// space (what the recomposition and the point record take).
void map_component_back_v3d(const ENTEROS& e, MixingComponent& c);
// Stores the component's results (real space) and the fatigue state as the current point
// record of component KPROP of layer KLAY.
void store_component_point_v3d(Kesp& k, const MixingPoint& p, const MixingComponent& c);

}  // namespace kesp
