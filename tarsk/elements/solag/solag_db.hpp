#pragma once
// The SOLAG family (element type 18): eight-node hexahedra, also as solid-shells with assumed
// transverse shear strains. Sets are kept in input order; a set's elements are stored
// contiguously with their point arrays in fixed-size members (room for eight points), and the
// solid-shell arrays of a SHELL set in one flat pool per set, so the element passes walk
// contiguous arrays and allocate nothing.
#include <array>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "elements/set_record.hpp"
#include "elements/solid_sets/solid_elements.hpp"

namespace tarsk {

struct MAT_DBA;
struct SECT_RECORD;

inline constexpr int kSolagNodes = 8;     // nodes of the hexahedron
inline constexpr int kSolagMaxGauss = 8;  // integration points, at most
inline constexpr int kSolagCarts = 8 * 4;                    // CARTS(8, 4) of one element
inline constexpr int kSolagJacin = 2 * 2 * kSolagMaxGauss;   // JACIN(2, 2, NGAUS) of one element

struct alignas(64) ELE18_ELM : SolidElement<kSolagNodes, kSolagMaxGauss> {};

struct ELE18_SET : SetRecord {
  static constexpr int kNodes = kSolagNodes;
  static constexpr int kMaxGauss = kSolagMaxGauss;
  static constexpr std::size_t kCarts = kSolagCarts;
  static constexpr std::size_t kJacin = kSolagJacin;
  int NGAUS = 8;
  bool SKIPG = false;
  bool SMALL = false;
  int ISPARE = 0;
  std::array<double, 3> ANGLE{};         // set Euler angles, degrees
  std::array<double, 3 * kSolagMaxGauss> POSGP{};  // POSGP(3, NGAUS)
  bool SHELL = false;
  bool CHECK = false;
  int LOCAL = 0;                         // 0 none; 1, 2, 3 the global axis of the in-plane axis
  double BTSCAL = 1.0;
  std::vector<int> REQPT;                // requested points (e - 1) * NGAUS + p
  std::vector<ELE18_ELM> elems;          // element list, input order
  // SHELL sets only: CARTS(8, 4) and JACIN(2, 2, NGAUS) of element e at e * kSolagCarts and
  // e * kSolagJacin; empty otherwise.
  std::vector<double> CARTS;
  std::vector<double> JACIN;
  // Internal variables: VARIN(NVARP, NGAUS) of element e at e * NGAUS * NVARP, allocated
  // when a point of the set first changes its state; an element uses it once VARON is set.
  std::vector<double> VARIN;
  int NVARP = 0;

  double* carts(std::size_t e) { return CARTS.data() + e * kSolagCarts; }
  double* jacin(std::size_t e) { return JACIN.data() + e * kSolagJacin; }
};

struct ELE18_DB {
  std::vector<ELE18_SET> sets;  // set list, input order
  Solag18Work work;             // work of the internal-force pass
};

// Gives the set's VARIN pool room for STRIDE internal variables per point (keeping what it
// holds) when it has none yet or fewer per point.
void solag_varin_stride(ELE18_SET& set, int stride);

// Integration rule of a set: the four- or eight-point rule into POSGP(3, NGAUS) and the
// weights into weigp(NGAUS).
void solag_rule(int ngaus, double* posgp, double* weigp);

// Local derivatives of one element at every point from its node coordinates ELCOD(3, 8) and
// the natural derivatives DERIV(8, 3, NGAUS) along the in-plane axes built by LOCAL (1, 2, 3),
// turned to the first column of R when HASLOC. DVOLU gets det J (unweighted). CARTS(8, 4) and
// JACIN(2, 2, NGAUS) are filled when given (solid-shell). Returns false at the first point or
// sampling point whose determinant is not positive.
bool LCAS18(const double* deriv, const double* r, double* cartd, double* dvolu, const double* elcod, int ngaus,
            bool hasloc, int local, double* carts = nullptr, double* jacin = nullptr);

// May renumber a solid-shell element so that its thickness runs along T3; LNODS and ELCOD
// (3, 8) are permuted in place; notes go to `log`.
void CHECK_ORIENTATION18(int* lnods, double* elcod, const double* t3, std::ostream& log);

// Start values of a set on the reference coordinates COORD0 (3, NPOIN). A non-positive
// determinant on the plain path is reported by JACOB5 and sets ierr; on the geometric and
// solid-shell paths the node lines go to `listing` and `bad_local` is called (it stops the run).
// The orientation notes of CHECK go to `log`.
void GAUS18(ELE18_SET& set, const double* coord0, int& ierr, std::ostream& console, std::ostream& listing,
            std::ostream& log, const std::function<void()>& bad_local);

// Releases the three translations of every node whose first code is 1 (ifpre is (ldi, npoin)).
void ACVD18(ELE18_SET& set, int* ifpre, int ldi);

// Distinct section positions of the set in order of first use, written into LIST from its
// first entry on; returns false when LIST is too short for them.
bool SECD18(const ELE18_SET& set, std::span<int> list);

// Lumped mass on the reference coordinates: emass is (ldm, npoin); the set's total is returned.
double LUMA18(const ELE18_SET& set, const MAT_DBA& db, const double* coord0, double* emass, int ldm,
              std::ostream& console);

// Critical time increment: dtmin = min(dtmin, BTSCAL * sqrt(T_min)). Returns the label of the
// first element whose increment is zero, negative or NaN (0 when none).
int DELT18(const ELE18_SET& set, const MAT_DBA& db, const double* coord, double mscale, const Solag18Scaling& sms,
           double& dtmin);

// Fictitious mass for the pseudo-static strategy into smass (ldm, npoin).
void SLUM18(const ELE18_SET& set, const MAT_DBA& db, const double* coord, double dtscal, const Solag18Scaling& sms,
            double* smass, int ldm, std::ostream& console);

}  // namespace tarsk
