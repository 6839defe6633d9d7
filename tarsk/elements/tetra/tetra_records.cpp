// MASE04, OUTD04: the mesh block, element records, listing and stress history of TETRA sets.
#include "driver/tarsk.hpp"
#include "elements/solag/solid_records.hpp"
#include "elements/tetra/tetra_io.hpp"

namespace tarsk {

namespace {

// EPS and post values of a constant-strain element whose internal variables are VAR (null when
// none): one material gives its damage (type 7), composite damage (92) or equivalent plastic
// strain; a layered section averages its layers' damage into PV(1) and keeps the largest in
// PV(2) (with two post values or more), and reports PV(1) as EPS when it has post values.
double standard_values(const solid_records::SectionView& sv, const double* var, double* pv) {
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
      eps += var[6];
    if (sv.nppv > 1) {
      pv[0] += d / n;
      pv[1] = std::max(pv[1], d);
    }
  }
  eps /= n;
  if (sv.nppv > 0) eps = pv[0];
  return eps;
}

}  // namespace

void MASE04(C_INPUT& c, ELE04_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history) {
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
                  if (!set.NODAVG) return standard_values(sv, var, pv);
                  // The mean equivalent plastic strain of the element's nodes.
                  double eps = 0.0;
                  for (int n : set.elems[ie].LNODS) {
                    const std::size_t k = static_cast<std::size_t>(n - 1);
                    if (k < nodes.state_at.size() && nodes.state_at[k] >= 0 && nodes.nvar[k] >= 7)
                      eps += nodes.state[static_cast<std::size_t>(nodes.state_at[k]) + 6];
                  }
                  return eps / 4.0;
                });
}

}  // namespace tarsk
