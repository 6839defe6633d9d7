#pragma once
// What the set code of the shells with rotations (quadrilaterals and triangles) does alike:
// the SHELL4 section of an element card, the LOCAL option, the membrane and bending measures
// of a point, its plastic update, the side lengths of an element, the stress-history head and
// the results listing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "elements/shell_kernels/shelq_section.hpp"
#include "run/family_frame.hpp"

namespace veldran {
class RecordWriter;
}  // namespace veldran

namespace tarsk {

struct C_INPUT;
struct MAT_DBA;
template <class T>
class FArray;

// Slot SLOT of an element card as an integer; a value out of range stops ROUTINE's reading.
int shell_card_int(C_INPUT& c, int slot, std::string_view routine);
// The same for the rotation-free families, which also refuse a value that is not a whole number
// ("<routine>: element card item <slot> is not an integer").
int shell_card_whole(C_INPUT& c, int slot, std::string_view routine);

// The element position (REQPOS) of every requested point (REQPT, NGAUS points per element); false
// when a request names no element of the set.
template <class Set>
bool find_request_elements(Set& set, int ngaus) {
  set.REQPOS.assign(set.REQPT.size(), -1);
  for (std::size_t k = 0; k < set.REQPT.size(); ++k) {
    const int r = set.REQPT[k];
    if (r < 1) return false;
    const int pos = find_element(set, (r - 1) / ngaus + 1);
    if (pos < 0) return false;
    set.REQPOS[k] = pos;
  }
  return true;
}

// The SHELL4 section numbered SECNO (its position in ISEC); an unknown number or another
// section type stops the run with FAMILY's messages.
ShelqSection shell4_card_section(C_INPUT& c, const MAT_DBA& db, int secno, int& isec, std::string_view family);

// The LOCAL option of the set command (3 when absent; an invalid axis is reported and 3 used).
int read_local_axis(C_INPUT& c);

// Membrane and bending entries STR(1..6) of a point from its measures E(6) and their reference
// values E0(6): Green strains for one layer, the metric itself for the layered integration.
void shell_point_strains(bool layered, const double* e, const double* e0, double* str);

// Where a force pass stores the plastic state.
struct ShellStateMode {
  bool store = true;
  bool* pending = nullptr;  // raised when a state that may not be stored would have changed
};

// Resultants RES(8, NP) of a plastic section from the strains STR(8, NP) (changed): BLK the
// element's plastic block (variables (5, NP), plastic strains, layer stresses), G(3, 2, NP) the
// tangent vectors and N(3, NP) the normals of the points, THICK(2, NP), H the thickness.
void shell_plastic_points(const ShelqSection& sec, int np, double* blk, double* str, double* res, const double* g,
                          const double* n, double* thick, double h, int& ierr, int label, C_INPUT& c,
                          const ShellStateMode& mode);

// Squared lengths of the sides of the polygon of nodes N(0..NN-1), side k from node k to k + 1.
void polygon_side_lengths(const int* n, int nn, const FArray<double>& x, double* l2);

// The two head records of a set's stress-history file.
void rotation_shell_history_head(veldran::RecordWriter& h, int type, const std::string& name, const std::vector<int>& req);

// The results-listing table of one element of NGAUS points; VALUES(g, v) gives the eleven
// values of point g.
std::string shell_results_table(int label, int ngaus, const std::function<void(int, double*)>& values);

}  // namespace tarsk
