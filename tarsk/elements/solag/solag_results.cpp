// MASE18, OUTD18: the mesh block of a SOLAG set in ".f17", its point records in ".f16", the
// results listing and the stress-history file; SURF18 and NODS18: its boundary faces and the
// labels of its nodes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "elements/solag/solag_io.hpp"
#include "elements/solag/solid_records.hpp"
#include "elements/solag/solid_tasks.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "model/surfaces.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace solag_results {

using namespace solid_records;

// EPS and the post values PV (the first sec.nppv of them) of one point whose internal variables
// are VAR (null when the element has none).
inline double point_values(const SectionView& sv, const double* var, double* pv) {
  const int n = sv.nppv;
  if (var == nullptr) return 0.0;
  if (sv.layers == 0) {
    const MAT_RECORD* m = sv.sec->MAT;
    double d = 0.0, eps = 0.0;
    if (m != nullptr && m->MATYPE == 7)
      d = var[1];
    else if (plastic(m))
      eps = var[6];
    if (n >= 4) {
      pv[0] = d;
      pv[1] = d;
      eps = d;
    }
    return eps;
  }
  double eps = 0.0;
  for (const SectionView::Layer& L : sv.layer) {
    double d = 0.0;
    if (L.mat != nullptr && L.mat->MATYPE == 7)
      d = var[L.first];
    else if (plastic(L.mat))
      eps += L.t * var[L.first + 5];
    if (n >= 4) {
      pv[0] += L.t * d;
      pv[1] = std::max(pv[1], d);
    }
  }
  eps /= sv.thick;
  if (n >= 4) {
    pv[0] /= sv.thick;
    eps = pv[0];
  }
  return eps;
}

}  // namespace solag_results

void MASE18(C_INPUT& c, ELE18_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history) {
  SolidMeshLayout layout;
  layout.points = set.NGAUS;
  layout.local = set.LOCAL;
  solid_mesh_block(c, set, db, f17, open_history, layout);
}

void OUTD18(C_INPUT& c, const ELE18_SET& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  solid_results(c, set, db, histnow, resnow, iwrit, time, f16, hist, SolidListing{},
                [](const solid_records::SectionView& sv, std::size_t, std::size_t, const double* var, double* pv) {
                  return solag_results::point_values(sv, var, pv);
                });
}

namespace {

constexpr int kHexFace[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};

}  // namespace

void SURF18(const ELE18_SET& set, SURFACE_REC& surface) { solid_faces(set, kHexFace, surface); }

void NODS18(const ELE18_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  solid_node_labels(set, labels, npoin, list);
}

}  // namespace tarsk
