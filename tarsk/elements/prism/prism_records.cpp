// MASE16, OUTD16, SURF16: the mesh block, point records, listing and stress history of PRISM
// sets, and their boundary faces.
#include "elements/prism/prism_io.hpp"
#include "elements/solid_sets/solid_records.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Five faces, outward by the right-hand rule; the triangles repeat their third node.
constexpr int kWedgeFace[5][4] = {{1, 3, 2, 2}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6, 6}};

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
                  return solid_averaged_values(sv, var, pv, true);
                });
}

void SURF16(const ELE16_SET& set, SURFACE_REC& surface) { solid_faces(set, kWedgeFace, surface); }

}  // namespace tarsk
