#pragma once
// The TRUSS family (element type 2): two-node bars carrying an axial force.
// Sets are kept in input order; a set's elements are stored contiguously with their state
// in fixed-size members, so the internal-force pass walks one array and allocates nothing.
#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "elements/set_record.hpp"

namespace tarsk {

struct C_INPUT;
struct MAT_DBA;
struct SECT_RECORD;
struct MAT_RECORD;

struct ELE02_ELM {
  int NUMEL = 0;                 // label
  int ISEC = 0;                  // section position
  std::array<int, 2> LNODS{};    // internal node numbers
  int NSTATE = 4;                // 8 for an elastic-plastic material, else 4
  std::array<double, 8> STATE{}; // L0, s0, stress, N, eps_p, back stress, eq. plastic strain, -
};

struct ELE02_SET : SetRecord {
  std::vector<int> REQPT;         // labels of the requested elements
  std::vector<ELE02_ELM> elems;   // element list, input order
};

// Material constants kept between elements; reloaded when the section changes.
struct Stre02Cache {
  // elastic / elastic-plastic
  double E = 0, one_m_2nu = 0, c0 = 0, c1 = 0, c2 = 0, c3 = 0, hk = 0;
  bool plastic = false;
  int law = 0, kin = 0;
  const double* curve = nullptr;  // hardening curve points (law 5)
  int curve_n = 0;
  // rubber
  std::array<double, 12> rub{};
  double K = 0, sy0 = 0, H = 0;
  int rubber_model = 0;
  bool rubber_plastic = false;
};

struct ELE02_DB {
  std::vector<ELE02_SET> sets;  // set list, input order
  Stre02Cache cache;
};

// Internal-variable places of STATE (1-based as documented).
namespace truss_state {
inline constexpr int L0 = 1, S0 = 2, STRESS = 3, FORCE = 4, EPSP = 5, BACK = 6, EQPL = 7;
}

// Whether the material keeps plastic state (its yield word is not ELASTI).
bool truss_material_plastic(const MAT_RECORD& mat);

// Strain of a stretch by strain type (0 Green-Lagrange, 1/2 logarithmic, 3 engineering).
double STRA02(int stype, double lambda);

// Stress update of one bar: eps is the strain (the section's initial strain is added here),
// state the element's STATE, newsec true when the section differs from the previous
// element's (cleared by the update). Returns false when the rubber return mapping does not
// converge; the message is written to the console of `c`.
bool STRE02(Stre02Cache& cache, const SECT_RECORD& sec, double eps, double* state, bool& newsec,
            double lambda, C_INPUT& c);
void STRE02_1(Stre02Cache& cache, const MAT_RECORD& mat, double eps, double* state, bool& newsec,
              double& J);
bool STRE02_6(Stre02Cache& cache, const MAT_RECORD& mat, double lambda, double* state, bool& newsec,
              double& J, C_INPUT& c);

// Internal forces of a set: coord is (ndime, npoin), forces (ldf, npoin), both column order.
// A bar whose two ends coincide sets istop to 1 (reported in `log`) and the pass goes on.
void RESVP2(int ndime, ELE02_SET& set, const MAT_DBA& db, Stre02Cache& cache, const double* coord,
            double* forces, int ldf, int& istop, C_INPUT& c, std::ostream& log);

// Reference lengths (first call only). A null length writes to the listing and sets ierr.
void GAUSS2(int ndime, ELE02_SET& set, const double* coord0, int& ierr, std::ostream& listing);

// Releases the translational dof codes 1..ndime of every node (ifpre is (ldi, npoin)).
void ACVDF2(int ndime, ELE02_SET& set, int* ifpre, int ldi);

// Renumbers the nodes: n -> chnode(oldlab(n)).
void UPDLO2(ELE02_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode);

// Lumped mass: rho*AREA*L0/2 to each end node (emass is (ldm, npoin)); the set's total is
// added to totmas and, when iwrit is 1, written to the listing.
void LUMAS2(int ndime, const ELE02_SET& set, const MAT_DBA& db, double* emass, int ldm, int iwrit,
            double& totmas, std::ostream& listing);

// Critical time increment: dtmin = min(dtmin, L*sqrt(mscale*rho/E)) over the set. Returns
// the position of the first element whose increment is zero, negative or NaN, else -1.
int DELTC2(int ndime, const ELE02_SET& set, const MAT_DBA& db, double& dtmin, const double* coord,
           double mscale);

}  // namespace tarsk
