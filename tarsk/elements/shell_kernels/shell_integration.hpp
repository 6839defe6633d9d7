#pragma once
// The through-thickness integration of the rotation-free shell families (LBST, NBST, BSQ): the
// section data of the pass, the integration of an element, the elastic resultants, the
// thickness dialog, the shell faces and the couples of sides tied to sliding edges.
#include <iosfwd>
#include <vector>

#include "elements/shell_kernels/shell_faces.hpp"
#include "elements/shell_kernels/shell_section_work.hpp"

namespace tarsk {

struct Tarsk;
struct C_INPUT;
struct MAT_DBA;

// Section ISEC into W (layer points, materials and their switches). TIME decides whether a
// type-5 material can still flow; LARGE is the set's strain measure.
void lbst_load_section(C_INPUT& c, MAT_DBA& mdb, int isec, double time, LbstSectionWork& w);

// What the integration of one element needs besides its strains.
struct LbstPoint {
  const double* s = nullptr;    // metric and curvature measures (curvatures shifted)
  double h = 0.0;               // current thickness
  double ratio = 1.0;           // thickness ratio
  const double* q = nullptr;    // transverse shear values of the previous pass
  double ellen = 0.0;           // characteristic length
  bool large = true;            // the set's logarithmic strains
  bool state_update = true;     // store a changed state in the element's table
  const double* x = nullptr;    // patch coordinates (3, npatch), for the failure record
  int npatch = 6;
  const int* labels = nullptr;  // labels of the element's three nodes, for the failure record
  // When set, a layer beyond its fold's centre of curvature (its metric inverted, to first
  // order and exactly) takes its metric floored (floored_layer_metric) and is counted here;
  // otherwise it stops the pass.
  int* floored = nullptr;
};

// The internal-variable table of one element: its offset (-1 while it has none) and row count
// in the set's pool, and the element's label for the failure record.
struct LayerTable {
  std::vector<double>& pool;
  int& gauss;
  int& nvar;
  int label;
};
// The same integration for an element of any rotation-free family.
void shell_integrate(C_INPUT& c, const LayerTable& e, LbstSectionWork& w, const LbstPoint& pt, double* n, double* m,
                     double* eq, bool& pending, int& istop);

// Elastic resultants of the section: N from the membrane strain, M from the curvatures.
void lbst_resultants(const LbstSectionWork& w, const double* s, double* n, double* m);

// The thickness dialog of an element whose ratio left the section's limits: writes the
// question to OUT and reads the answers from IN. "Y" with a new limit continues (the limit
// goes to a homogeneous section); "N", the end of the input or an unreadable limit set ISTOP
// to -1 unless a failure already set it.
void lbst_thickness_dialog(SECT_RECORD& sec, bool shell3, double ratio, double minr, std::istream& in,
                           std::ostream& out, int& istop);

// Adds the element's offsets of the top and the bottom shell faces to the face sums at its three
// nodes (NODES, those below 1 left out): H along the element's normal T3, turned into the
// clamping planes of clamped sides (CLAMPED, their directions in DIRS, 3 per side).
void GENTBS(const bool* clamped, const int* nodes, const ShellFaceSums& faces, const double* t3, double h,
            const double* dirs);

// A side tied to sliding edges (node codes CJ, CK; ends XJ, XK): the moment across it, MNN_L
// the normal moment times the side's length, goes to the master nodes of the two edges as four
// forces along the clamping direction NRM at the side's bottom and top edges, H apart; START
// holds the four points' projection start values (8). The through-thickness strain of the side
// (from the moments MOM on section W, thickness ratio RATIO) goes to both edge records.
void shell_tied_couple(Tarsk& t, int cj, int ck, const double* xj, const double* xk, const double* nrm, double mnn_l,
                       double h, const LbstSectionWork& w, const double* mom, double ratio, double* start);

}  // namespace tarsk
