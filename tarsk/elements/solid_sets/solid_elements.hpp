#pragma once
// What the solid families (SOLAG, PRISM, TETRA) share of their element records and of the
// passes over them: the element record of the hexahedra and wedges, the work of the
// internal-force pass and what it reports, the element rotation, the material constants of
// the mass and time-increment passes and the selective mass scaling of a set.
#include <array>
#include <vector>

#include "elements/solid_sets/solag_point.hpp"

namespace tarsk {

struct SECT_RECORD;

// The element record of the hexahedra and wedges: NODES nodes, room for GAUSS points.
template <int Nodes, int Gauss>
struct SolidElement {
  int NUMEL = 0;                    // label
  int ISEC = 0;                     // section position
  std::array<int, Nodes> LNODS{};   // internal node numbers
  std::array<double, 3> EANGL{};    // element Euler angles, degrees
  std::array<double, Gauss> DVOLU{};  // volume weight of each point
  // CARTD(NODES, 3, NGAUS): derivative of node n's shape function along local axis j at point
  // k is CARTD[n + NODES * j + 3 * NODES * k] (0-based).
  std::array<double, Nodes * 3 * Gauss> CARTD{};
  std::array<double, 6 * Gauss> STRES{};  // STRES(6, NGAUS): 11, 22, 33, 12, 13, 23
  bool VARON = false;  // the element's internal variables are held in the set's VARIN pool
};

// Work of the internal-force pass, kept between calls so that no pass allocates once the
// largest section has been seen.
struct Solag18Work {
  Solag18Section sec;          // constants of the current section
  Corr18State corr;            // hardening constants of CORR18
  std::vector<double> var;     // internal variables of the element being processed
  bool green_orthotropic = false;  // type 5 takes the Green strain with or without SMALL
};

// The element rotation R (3 x 3, column by column; columns are the local axes) of a set with
// angles ANGLE and an element with angles EANGL (degrees); returns whether the element has a
// local system.
bool solag_rotation(const std::array<double, 3>& angle, const std::array<double, 3>& eangl, double* r);

// Material constants of the mass and time-increment passes, reloaded when the section changes.
struct Solag18Material {
  bool isotropic = true;
  double rho = 0.0, young = 0.0;
  // Isotropic: lambda + 2 mu, the modulus of the fastest (dilatational) wave, which the
  // directional form reads as D11 from a matrix.
  double wave = 0.0;
  std::array<double, 6> diag{};  // D11 .. D66
  double c12 = 0, c13 = 0, c23 = 0;
};
Solag18Material solag_material(const SECT_RECORD& sec);

// Selective mass scaling of a set, looked up by name.
struct Solag18Scaling {
  bool found = false;
  double alpha = 1.0;  // inverse scaling factor
  double thlay = 0.0;  // longest edge that is scaled
};

// What a pass reports.
struct Solag18Pass {
  bool pending = false;        // some point changed its state
  int istop = 0;               // the pass was broken off
  bool measure = false;        // by a strain measure that failed
  const char* refused = nullptr;  // why a section cannot be used (the pass was not run)
  int refused_secno = 0;          // and its number
  int lane_elements = 0;          // elements that took the lane pass
};

}  // namespace tarsk
