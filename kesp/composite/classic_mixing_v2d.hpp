#pragma once
// Classic (parallel) mixing theory at a Gauss point of a 2D solid: every component sees the
// point's strain, runs its law from its converged record, and the results are summed by volume
// fraction.
#include <cstdint>

namespace kesp {

struct Kesp;

// The arguments of the classic mixing at one point: vectors of 4, matrices 4x4 and fgrad 3x3,
// column-major.
struct PlaneMixingPoint {
  std::int64_t kgaus = 0;
  int ielem = 0;
  double* stress = nullptr;        // out: mixed stress
  double* plast = nullptr;         // out: plastic strain of the point
  double* strains = nullptr;       // in: total strain of the point
  const double* dstra = nullptr;   // in: strain increment of the call
  double* scal2 = nullptr;         // out: the fraction-weighted second scalar state value
  double* scal1 = nullptr;         // out: the fraction-weighted first scalar state value
  const double* aux1i = nullptr;   // inverse of the mixed elastic matrix
  double dvolu = 0.0;              // integration factor of the point
  const double* rates = nullptr;   // total strain rate
  const double* drate = nullptr;   // strain-rate increment of the call
  double* fgrad = nullptr;         // deformation gradient
  double t = 0.0, s = 0.0;         // natural coordinates
  int igaux = 0, igauy = 0;        // Gauss indices
};

// Work arrays and results of one component, handed from the decomposition through the law to
// the recomposition.
struct PlaneMixingComponent {
  double dmatx[16], dmanx[16], dmanxi[16], aemx[16], aemxi[16], asmt[16], asmti[16], rmatx[9];
  double strsgc[4], stresc[4], strapc[4], stratc[4], stranc[4], strantc[4], vstratc[4], vstranc[4];
  double strapm[4];
  double scal2 = 0.0, scal1 = 0.0;
};

// The sums the recomposition builds over the components.
struct PlaneMixingSums {
  double smstr[4] = {}, smstp[4] = {};
  double first = 0.0, second = 0.0;
  double elastic_flag = 1.0;  // product of the components' record words 9
};

// Loads component KPROP's material record, its converged point state (record 1) and its
// elastic stress of the point's strain (through the current configuration for large strains).
void decomp_v2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c);
// Maps the component's results back from the law's space, adds them by volume fraction to the
// composite's layer record (word 9: the product of the components') and to the sums, and
// stores the component's working point record.
void recomp_v2d_(Kesp& k, const PlaneMixingPoint& p, PlaneMixingComponent& c, PlaneMixingSums& sums);
// Classic mixing at the point; LPROP, KLAY and KUCOM set by the caller. A component of NMATX 3
// whose own law left it inelastic (record word 9 at 0) takes a numerical tangent when NALGO is
// above 1.
void moduco_v2d_(Kesp& k, PlaneMixingPoint& p);

struct ENTEROS;
// The component's stresses, strains and plastic strain from the law's space back to the real
// space (the leading NSTR1 components).
void map_component_back_v2d(const ENTEROS& e, PlaneMixingComponent& c);
// Stores the component's results (real space) and the fatigue state as the current Gauss record
// of slot `slot` at the point.
void store_component_point_v2d(Kesp& k, const PlaneMixingPoint& p, const PlaneMixingComponent& c, int slot);

}  // namespace kesp
