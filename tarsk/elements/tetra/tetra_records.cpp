// MASE04, OUTD04: the mesh block, element records, listing and stress history of TETRA sets.
#include "elements/solid_sets/solid_records.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "run/tarsk.hpp"

namespace tarsk {


void MASE04(C_INPUT& c, ELE04_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history) {
  // One point per element and no local axes column are declared here; the shared solid routine
  // then writes the block from this layout.
  SolidMeshLayout layout;
  layout.code = 5;
  layout.points = 1;
  layout.nodes = kTetraNodes;
  layout.local = 0;
  layout.hist_code = 4;
  solid_mesh_block(c, set, db, f17, open_history, layout);
}

void OUTD04(C_INPUT& c, const ELE04_DB& db, const ELE04_SET& set, const MAT_DBA& mat, bool histnow, bool resnow,
            int iwrit, double time, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  SolidListing listing;
  listing.heading = " ELEM   S-XX         S-YY         S-ZZ         S-XY         S-XZ         S-YZ         EPST         VMST";
  listing.point_column = false;
  listing.per_line = 8;
  const Tetra04Nodes& nodes = db.nodes;
  solid_results(c, set, mat, histnow, resnow, iwrit, time, f16, hist, listing,
                [&](const solid_records::SectionView& sv, std::size_t ie, std::size_t, const double* var, double* pv) {
                  // Without nodal averaging the value comes from the element's own variables; with
                  // it, the strain is gathered from the node records below.
                  if (!set.NODAVG) return solid_averaged_values(sv, var, pv, false);
                  // The mean equivalent plastic strain of the element's nodes.
                  double eps = 0.0;
                  for (int n : set.elems[ie].LNODS) {
                    // Node numbers start at 1. A number of 0 would wrap to a huge index here and
                    // fail the size test that follows.
                    const std::size_t k = static_cast<std::size_t>(n - 1);
                    // A negative state_at marks a node without stored state. The seventh variable
                    // is read at offset 6, hence the demand for at least 7 variables.
                    if (k < nodes.state_at.size() && nodes.state_at[k] >= 0 && nodes.nvar[k] >= 7)
                      eps += nodes.state[static_cast<std::size_t>(nodes.state_at[k]) + 6];
                  }
                  // The divisor stays 4 even when a node was skipped: strains 0.02, 0.02 and 0.02
                  // with one node lacking state give 0.015.
                  return eps / 4.0;
                });
}

}  // namespace tarsk
