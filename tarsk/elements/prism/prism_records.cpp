// MASE16, OUTD16, SURF16: the mesh block, point records, listing and stress history of PRISM
// sets, and their boundary faces.
#include "driver/tarsk.hpp"
#include "elements/prism/prism_io.hpp"
#include "elements/solag/solid_records.hpp"
#include "elements/solag/solid_tasks.hpp"

namespace tarsk {

namespace {

// Five faces, outward by the right-hand rule; the triangles repeat their third node.
constexpr int kWedgeFace[5][4] = {{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6, 6}};

// EPS and the post values of a point whose internal variables are VAR (null when none): one
// material gives its damage (type 7), its composite damage (92) or its equivalent plastic
// strain; a layered section averages its layers' damage into PV(1), keeps the largest in
// PV(2) and reports PV(1) as EPS.
double prism_point_values(const solid_records::SectionView& sv, const double* var, double* pv) {
  if (var == nullptr) return 0.0;
  if (sv.layers == 0) {
    const MAT_RECORD* m = sv.sec->MAT;
    if (m != nullptr && m->MATYPE == 7) return var[1];
    if (m != nullptr && m->MATYPE == 92) return var[24];
    return solid_records::plastic(m) ? var[6] : 0.0;
  }
  double eps = 0.0;
  const double n = static_cast<double>(sv.layers);
  for (const solid_records::SectionView::Layer& L : sv.layer) {
    double d = 0.0;
    if (L.mat != nullptr && L.mat->MATYPE == 7)
      d = var[L.first];
    else if (L.mat != nullptr && L.mat->MATYPE == 92)
      d = var[L.first + 23];
    else if (solid_records::plastic(L.mat))
      eps += var[L.first + 5];
    if (sv.nppv >= 2) {
      pv[0] += d / n;
      pv[1] = std::max(pv[1], d);
    }
  }
  eps /= n;
  if (sv.nppv >= 1) eps = pv[0];
  return eps;
}

}  // namespace

void MASE16(C_INPUT& c, ELE16_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history) {
  SolidMeshLayout layout;
  layout.code = layout.hist_code = 16;
  layout.points = set.NGAUS;
  layout.nodes = kPrismNodes;
  layout.local = set.LOCAL;
  solid_mesh_block(c, set, db, f17, open_history, layout);
}

void OUTD16(C_INPUT& c, const ELE16_SET& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  SolidListing listing;
  listing.per_line = 12;
  solid_results(c, set, db, histnow, resnow, iwrit, time, f16, hist, listing,
                [](const solid_records::SectionView& sv, std::size_t, std::size_t, const double* var, double* pv) {
                  return prism_point_values(sv, var, pv);
                });
}

void SURF16(const ELE16_SET& set, SURFACE_REC& surface) { solid_faces(set, kWedgeFace, surface); }

}  // namespace tarsk
