// Mesh, result, stress-history and restart records of the SHELT sets; their surfaces,
// sections and node lists.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/rotation_records.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Gathers eleven output values of point g: eight stress resultants, two plastic values and the
// thickness ratio. The plastic pair stays zero for an element without a block in set.POOL, marked
// by a negative PLOFF. The block opens with five values per point.
void shelt_point_values(const ELE07_SET& set, const ELE07_ELM& e, bool layered, int g, bool history, double* v) {
  const double* re = set.real(e);
  for (int i = 0; i < 8; ++i) v[i] = re[set.L.strsg + 8 * g + i];
  v[8] = v[9] = 0.0;
  if (e.PLOFF >= 0) {
    const double* pv = set.POOL.data() + e.PLOFF + 5 * g;
    // Result output of a layered point takes the last two of the five values; the history output
    // and one-layer points take the first two.
    if (layered && !history) {
      v[8] = pv[3];
      v[9] = pv[4];
    } else {
      v[8] = pv[0];
      // A layered point already holds an equivalent stress; a one-layer point its square.
      v[9] = layered ? pv[1] : std::sqrt(pv[1]);
    }
  }
  v[10] = re[set.L.thick + 2 * g + 1];
}

void MASEL7(C_INPUT& c, ELE07_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  // One-point elements pass 3 here, three-point ones 6. The angle handed over is the element's
  // own, in degrees, without the set's ANGLE that GAUSS7 adds to it.
  rotation_mesh_block(c, set, f17, open_history, 7, set.NGAUS == 1 ? 3 : 6, set.NGAUS,
                      [&set](const ELE07_ELM& e) { return set.real(e)[set.L.angle]; });
}

void OUTDY7(Tarsk& t, const ELE07_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  rotation_outdyn(t.c_input, set, set.NGAUS, histnow, resnow, iwrit, time, f16, hist,
                  [&](const ELE07_ELM& e, int g, bool history, double* v) {
                    // The section is looked up only when there is a plastic block; for the others
                    // the flag has no effect in shelt_point_values.
                    const bool layered = e.PLOFF >= 0 && shelq_section(t.mat.section_at(e.ISEC)).form == 0;
                    shelt_point_values(set, e, layered, g, history, v);
                  });
}

// Writes the set's header and tables first, then the records of each element. Several records are
// conditional, so whatever reads them back must make the same decisions in the same order.
void DUMP07(Tarsk& t, const ELE07_SET& set, veldran::RecordWriter& out) {
  const SheltLayout& L = set.L;
  rotation_dump_set(
      t.c_input, set, out, "SHELT ",
      [&](veldran::RecordWriter& w) {
        w.begin()
            .put_int(set.NELEM)
            .put_int(set.NREQS)
            .put_int(set.HUNIT)
            .put_int(set.STYPE)
            .put_int(set.NGAUS)
            .put_logical(set.NEIGHB)
            .put_logical(set.SETUP)
            .put_int(set.RESERV)
            .put_real(set.ANGLE)
            .put_real(set.STABQ)
            .put_int(set.NNODE)
            .end();
        w.begin().put_reals(set.SHEAR).end();
        // The point tables follow for three-point sets alone; NGAUS in the record before tells
        // which case applies.
        if (set.NGAUS == 3) w.begin().put_reals(set.POSGP).put_reals(set.WEIGP).put_reals(set.SHAPE).end();
      },
      [&](veldran::RecordWriter& w, const ELE07_ELM& e) {
        w.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(std::span<const int>(e.LNODS.data(), static_cast<std::size_t>(set.NNODE))).end();
        const double* re = set.real(e);
        // The leading L.e2 reals go out as one record; the membrane resultants and the patch
        // derivatives follow where the layout has them, a negative offset meaning absent.
        w.begin().put_reals(std::span<const double>(re, static_cast<std::size_t>(L.e2))).end();
        if (L.ustype >= 0) w.begin().put_reals(std::span<const double>(re + L.ustype, 9)).end();
        if (L.patch >= 0) w.begin().put_reals(std::span<const double>(re + L.patch, 24)).end();
        if (e.PLOFF < 0) return;
        const ShelqSection sec = shelq_section(t.mat.section_at(e.ISEC));
        // The block is cut into the five values per point plus the strains, and then the layer
        // values, which start right after at nps. Both sizes depend on the section.
        const std::size_t nps = static_cast<std::size_t>(5 * set.NGAUS + shelt_strain_size(sec, set.NGAUS));
        const std::size_t nlv = static_cast<std::size_t>(shelt_layer_size(sec, set.NGAUS));
        const double* blk = set.POOL.data() + e.PLOFF;
        w.begin().put_reals(std::span<const double>(blk, nps)).end();
        if (nlv > 0) w.begin().put_reals(std::span<const double>(blk + nps, nlv)).end();
      });
}

void SURF07(const ELE07_SET& set, SURFACE_REC& s) {
  // The old segments are dropped first, so a repeated call rebuilds the surface instead of
  // doubling it.
  DELETE_SEG(s.segs);
  for (const ELE07_ELM& e : set.elems) {
    const auto n = [&](int i) { return e.LNODS[static_cast<std::size_t>(i - 1)]; };
    if (set.NGAUS == 1) {
      SEGMENT_REC g;
      g.n = {n(1), n(2), n(3), 0, 0};
      ADD_SEG(g, s.segs);
      continue;
    }
    // Node numbers count from 1 and the mid-side nodes 4, 5, 6 follow sides 1-2, 2-3, 3-1. The
    // four triangles run in the same sense as the element, which keeps their normals on one side.
    static constexpr int tri[4][3] = {{1, 4, 6}, {4, 2, 5}, {5, 6, 4}, {6, 5, 3}};
    for (const auto& q : tri) {
      SEGMENT_REC g;
      g.n = {n(q[0]), n(q[1]), n(q[2]), 0, 0};
      ADD_SEG(g, s.segs);
    }
  }
  // Must agree with the segments added above: 10 six-node elements give 40.
  s.NSEG = set.NGAUS == 1 ? set.NELEM : 4 * set.NELEM;
}

bool SECD07(const ELE07_SET& set, std::span<int> list) { return set_sections(set, list); }

// The corner and mid-side (rotation) nodes; the neighbours' nodes of a QUAD set are left out.
void NODS07(const ELE07_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  set_node_labels(set, labels, npoin, list, 6);
}

}  // namespace tarsk
