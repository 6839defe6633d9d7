#pragma once
// The section data of the shell families with rotations (SHELQ, SHELT) as an element reads it,
// and the section constants of their lane force pass with the lane widths the machine runs.

namespace tarsk {

struct SECT_RECORD;

// What an element needs of its section.
struct ShelqSection {
  double h0 = 0.0;            // thickness
  int form = 0;               // 0 layered, 1 and 2 one isotropic layer, 3 to 5 orthotropic forms
  int nlayr = 1;
  bool plastic = false;
  const double* d = nullptr;  // real properties from entry 5
  const double* s = nullptr;  // from entry 20 (entry 11 for form 0)
  double young = 0.0, dens = 0.0;
};
ShelqSection shelq_section(const SECT_RECORD& s);

// Elements of a lane group, at most.
inline constexpr int kShelqLanes = 8;

// One row of the elements' state in a lane block: a value per lane.
struct alignas(64) ShelqLaneRow {
  double v[kShelqLanes];
};

// Section constants of the lanes; `ok` false when the lanes do not cover the section.
struct ShelqLaneSection {
  bool ok = false;
  bool layered = false;  // integrated through the layers (else elastic resultants of form 1 or 2)
  bool plastic = false;  // the layers can flow
  int nl = 1;
  double h0 = 0.0;
  double z[5] = {}, w[5] = {};  // layer positions on [-1/2, 1/2] and weights
  double d[7] = {};             // the real properties from entry 5
  bool linear = true;           // hardening: yield c0 + c1 e, else by layer_hardening of hc
  double c0 = 0.0, c1 = 0.0;
  double hc[4] = {};            // the hardening constants C0 .. C3
  double yield0 = 0.0, slope0 = 0.0;  // the yield stress and slope without plastic strain
  double a[6] = {};             // yield coefficients
  bool potential = false;       // a plastic potential of its own (coefficients b), else b = a
  double b[6] = {};
  double di[5] = {};            // the compliance of the layer law: D11, D12, D22 entries, 1/D33, 1/Ds
};
ShelqLaneSection shelq_lane_section(const ShelqSection& sec);

// The resultants RES (8, NP) of NP points of a layered element of section SEC, the layer
// stresses and the point variables (but the third) in its plastic block BLK (variables (5, NP),
// plastic strains (6, NLAYR, NP), stresses (5, NLAYR, NP)), from the measures STR (8, NP) a lane
// pass left, the thickness ratios THICK (2, NP) and the plastic strains in BLK, which stay as
// they are: each layer's stress is D (e - e_p), as the lanes found it for a layer that stayed
// elastic and, to round-off, where its return ended for one that flowed.
void shell_lane_layered_results(const ShelqSection& sec, int np, const double* str, const double* thick, double* blk,
                                double* res);

// The yield stresses Y and hardening slopes H of the layers of section S (plastic) at the
// equivalent plastic strains E of WIDTH lanes, as the lanes' layer return takes them.
void shelq_lane_hardening(int width, const ShelqLaneSection& s, const double* e, double* y, double* h);

// The yield stress rows, from row AT of the state rows ROWS of a lane (rows of kShelqLanes, 5 a
// point), of the NP points of an element of section SEC from its layers' plastic state PS (6,
// NLAYR, NP) as the lane passes keep them: for a hardening law other than the constant and the
// linear one, yield_at of the lanes at each layer's equivalent plastic strain (the other rows
// are left alone).
void shell_lane_yield_rows(const ShelqSection& sec, int np, const double* ps, double* rows, int at);

// The widths the machine runs (2 with FMA, 4 with AVX2 too, 8 with AVX-512 too) and the widest
// (0 without FMA: the element pass).
bool shelq_lane_width_supported(int width);
int shelq_lane_width_best();

}  // namespace tarsk
