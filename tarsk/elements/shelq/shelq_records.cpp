// Mesh, result, stress-history and restart records of the SHELQ sets.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/rotation_records.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Output and restart records are built straight from the element fields and the plastic pool,
// through shared rotation-shell routines that take the SHELQ-specific parts as callbacks. Nothing
// here brings lane state back, so the sets must be synced before results or dumps are written.
// Result values for one integration point are gathered in one helper; the dump writes the stored
// state unconverted.
void shelq_point_values(const ELE06_SET& set, const ELE06_ELM& e, bool layered, int g, double* v) {
  for (int i = 0; i < 8; ++i) v[i] = e.STRSG[static_cast<std::size_t>(8 * g + i)];
  v[8] = v[9] = 0.0;
  if (e.PLOFF >= 0) {
    // The plastic block opens with five variables for each of the four points, so point 2 starts
    // 10 values in; elastic elements have a negative PLOFF and keep the two zeros.
    const double* pv = set.POOL.data() + e.PLOFF + 5 * g;
    v[8] = pv[0];
    // A layered point already holds an equivalent stress; a one-layer point its square.
    v[9] = layered ? pv[1] : std::sqrt(pv[1]);
  }
  v[10] = e.THICK[static_cast<std::size_t>(2 * g + 1)];
}

void MASEL6(C_INPUT& c, ELE06_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  rotation_mesh_block(c, set, f17, open_history, 6, 4, 4, [](const ELE06_ELM& e) { return e.ANGLE; });
}

void OUTDY6(Tarsk& t, const ELE06_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  rotation_outdyn(t.c_input, set, 4, histnow, resnow, iwrit, time, f16, hist,
                  [&](const ELE06_ELM& e, int g, bool, double* v) {
                    // The PLOFF test comes first, so elastic elements skip the section lookup; the
                    // flag matters only where plastic variables exist.
                    const bool layered = e.PLOFF >= 0 && shelq_section(t.mat.section_at(e.ISEC)).nlayr > 1;
                    shelq_point_values(set, e, layered, g, v);
                  });
}

void DUMP06(Tarsk& t, const ELE06_SET& set, veldran::RecordWriter& out) {
  rotation_dump_set(
      t.c_input, set, out, "SHELQ ",
      [&](veldran::RecordWriter& w) {
        w.begin()
            .put_int(set.NELEM)
            .put_int(set.NREQS)
            .put_int(set.HUNIT)
            .put_logical(set.SETUP)
            .put_int(set.RESERV)
            .put_real(set.ANGLE)
            .end();
      },
      [&](veldran::RecordWriter& w, const ELE06_ELM& e) {
        w.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(e.LNODS).end();
        w.begin()
            .put_real(e.ANGLE)
            .put_reals(e.DVOLU)
            .put_reals(e.CARTD)
            .put_reals(e.JACIN)
            .put_reals(e.STRA0)
            .put_reals(e.GAMM0)
            .put_reals(e.STRSG)
            .put_reals(e.THICK)
            .end();
        // An elastic element ends after its two records, so the number of records per element
        // varies with its plastic state.
        if (e.PLOFF < 0) return;
        const ShelqSection sec = shelq_section(t.mat.section_at(e.ISEC));
        const std::size_t nps = static_cast<std::size_t>(plastic_strain_size(sec));
        const std::size_t nlv = static_cast<std::size_t>(layer_size(sec));
        const double* blk = set.POOL.data() + e.PLOFF;
        // The 20 point variables and the plastic strains share one record. The layer values that
        // follow them in the pool get their own, left out when the section has none.
        w.begin().put_reals(std::span<const double>(blk, 20 + nps)).end();
        if (nlv > 0) w.begin().put_reals(std::span<const double>(blk + 20 + nps, nlv)).end();
      });
  // The kinks of the elements, a record of one mask an element when the set has any.
  if (std::none_of(set.elems.begin(), set.elems.end(), [](const ELE06_ELM& e) { return e.KINK != 0; })) return;
  std::vector<int> masks;
  masks.reserve(set.elems.size());
  // Masks follow element order, since no element number is stored with them; a mask of 5 means
  // kinks at nodes 0 and 2.
  for (const ELE06_ELM& e : set.elems) masks.push_back(e.KINK);
  try {
    out.begin().put_ints(masks).end();
  } catch (const veldran::RecordError&) {
    // This record is written outside the shared dump routine, so its write failure is handled
    // here.
    RUNEN2(t.c_input, "");
  }
}

}  // namespace tarsk
