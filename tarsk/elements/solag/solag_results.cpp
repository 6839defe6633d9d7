// MASE18, OUTD18: the mesh block of a SOLAG set in ".f17", its point records in ".f16", the
// results listing and the stress-history file; SURF18: its boundary faces.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "elements/solag/solag_io.hpp"
#include "elements/solid_sets/solid_records.hpp"
#include "elements/solid_sets/solid_tasks.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "run/surfaces.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace solag_results {

using namespace solid_records;

// Damage value D, damage flag F and a composite's matrix and fibre damage values of a point of
// material M whose internal variables start at V: a damage material's is its second, a
// composite's D weighs the second variables of its matrix (25 on) and of its fibre; a component
// with fewer than two variables has none.
struct PointDamage {
  double d = 0.0, f = 0.0, dm = 0.0, df = 0.0;
};

inline PointDamage point_damage(const MAT_RECORD* m, const double* v) {
  PointDamage k;
  if (m == nullptr) return k;
  if (m->MATYPE == 7) {
    k.d = v[1];
  } else if (m->MATYPE == 92) {
    const int nm = m->MTYPE(6), nf = m->MTYPE(7);
    if (nm >= 2) k.dm = v[25];
    if (nf >= 2) k.df = v[nm + 25];
    k.d = m->PROPE(7) * k.df + m->PROPE(6) * k.dm;
    k.f = k.dm != 0.0 || k.df != 0.0 ? 1.0 : 0.0;
  }
  return k;
}

// EPS and the post values PV (the first sec.nppv of them) of one point whose internal variables
// are VAR (null when the element has none).
inline double point_values(const SectionView& sv, const double* var, double* pv) {
  const int n = sv.nppv;
  if (var == nullptr) return 0.0;
  auto put = [n, pv](int k, double v) {
    if (k < n) pv[k] = v;
  };
  if (sv.layers == 0) {
    const MAT_RECORD* m = sv.sec->MAT;
    const PointDamage k = point_damage(m, var);
    double eps = plastic(m) && m->MATYPE != 7 ? var[6] : 0.0;
    if (n >= 4) {
      put(0, k.d);
      put(1, k.d);
      put(2, k.f);
      put(3, k.dm);
      put(4, k.df);
      eps = k.d;
    }
    return eps;
  }
  double eps = 0.0, sum[5] = {0, 0, 0, 0, 0};
  for (const SectionView::Layer& L : sv.layer) {
    const double* v = var + L.first;
    const PointDamage k = point_damage(L.mat, v);
    if (L.mat != nullptr && L.mat->MATYPE != 7 && plastic(L.mat)) eps += L.t * v[6];
    sum[0] += L.t * k.d;
    sum[1] = std::max(sum[1], k.d);
    sum[2] += k.f;
    sum[3] += L.t * k.dm;
    sum[4] += L.t * k.df;
  }
  eps /= sv.thick;
  if (n >= 4) {
    put(0, sum[0] / sv.thick);
    put(1, sum[1]);
    put(2, sum[2]);
    put(3, sum[3] / sv.thick);
    put(4, sum[4] / sv.thick);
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

}  // namespace tarsk
