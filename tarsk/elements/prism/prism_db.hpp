#pragma once
// The PRISM family (element type 16): six-node wedges integrated at one point of the triangle
// and two through the thickness. Sets are kept in input order, elements contiguously with their
// point arrays in fixed-size members; the force pass, material points and records are those of
// the solid families.
#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/set_record.hpp"
#include "elements/solid_sets/solid_elements.hpp"

namespace tarsk {

inline constexpr int kPrismNodes = 6;
inline constexpr int kPrismGauss = 2;

struct ELE16_ELM : SolidElement<kPrismNodes, kPrismGauss> {};

struct ELE16_SET : SetRecord {
  static constexpr int kNodes = kPrismNodes;
  static constexpr int kMaxGauss = kPrismGauss;
  int NGAUS = kPrismGauss;
  bool SMALL = false;
  int ISPARE = 0;
  std::array<double, 3> ANGLE{};  // set Euler angles, degrees
  int LOCAL = 0;                  // 0 none; 1, 2, 3 the global axis of the in-plane axes
  double BTSCAL = 1.0;
  std::vector<int> REQPT;         // requested points (e - 1) * NGAUS + p
  std::vector<ELE16_ELM> elems;   // element list, input order
  // Elements [0, SETUP) have their start values; a later block appends elements past it.
  std::size_t SETUP = 0;
  // Internal variables: VARIN(NVARP, NGAUS) of element e at e * NGAUS * NVARP.
  std::vector<double> VARIN;
  int NVARP = 0;
};

struct ELE16_DB {
  std::vector<ELE16_SET> sets;  // set list, input order
  Solag18Work work;             // work of the internal-force pass
};

// Local axes of a wedge from its reference coordinates ELCOD(3, 6): T (3 x 3, column by column)
// holds the matrix of the Euler angles on entry and the axes (a1, a2, n) on return. With
// ANGLED the in-plane axes are turned about n towards the first column of the incoming T.
void LCSY16(double* t, int local, const double* elcod, bool angled);

// Start values (local derivatives, volume weights, zero stresses) of the elements not yet set
// up, on the reference coordinates COORD0 (3, NPOIN). A non-positive Jacobian is reported by
// JACOB5 (to the console and the listing) and sets ierr.
void GAUS16(ELE16_SET& set, const double* coord0, int& ierr, std::ostream& console, std::ostream& listing);

// Lumped mass on the reference coordinates into emass (ldm, npoin); the set's total is returned.
double LUMA16(const ELE16_SET& set, const MAT_DBA& db, const double* coord0, double* emass, int ldm,
              std::ostream& console);

// Critical time increment: dtmin = min(dtmin, BTSCAL * sqrt(h_min)). Returns the label of the
// first element whose increment is zero, negative or NaN (0 when none).
int DELT16(const ELE16_SET& set, const MAT_DBA& db, const double* coord, double mscale, const Solag18Scaling& sms,
           double& dtmin);

// Fictitious mass for the pseudo-static strategy into smass (ldm, npoin).
void SLUM16(const ELE16_SET& set, const MAT_DBA& db, const double* coord, double dtscal, const Solag18Scaling& sms,
            double* smass, int ldm, std::ostream& console);

}  // namespace tarsk
