// BSQ results: the set's block of the mesh file, the results records of every element and the
// steps of the stress history.
#include <span>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/shell_outdyn.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void MASE25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    const SECT_RECORD* s = set.elems.empty() ? nullptr : &mdb.section_at(set.elems.front().isec);
    shell_mesh_head(f17, 25, set.NELEM, set.SNAME, 4, s);
    for (const ELE25_ELM& e : set.elems)
      f17.begin().put_int(e.isec).put_ints(std::span<const int>(e.lnods.data(), 4)).end();
    for (const ELE25_ELM& e : set.elems) f17.begin().put_real(set.angle + e.angle).end();
    if (set.NREQS >= 1) shell_history_head(open_history(set.HUNIT), 25, set.SNAME, set.REQPT);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, " error while writing to the disk");
  }
}

void OUTD25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  shell_outdyn(c, set, mdb, history_due, results_due, iwrit, abscissa, f16, hist, "OUTD25");
}

}  // namespace tarsk
