// BSQ results: the set's block of the mesh file, the results records of every element and the
// steps of the stress history.
#include <span>
#include <string>

#include "elements/bsq/bsq_io.hpp"
#include "elements/shell_sets/shell_outdyn.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void MASE25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  shell_mesh_block(c, set, mdb, f17, open_history, 25, 25, 4, 3, [](veldran::RecordWriter& w, const ELE25_ELM& e) {
    w.put_ints(std::span<const int>(e.lnods.data(), 4));
  });
}

void OUTD25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  shell_outdyn(c, set, mdb, history_due, results_due, iwrit, abscissa, f16, hist, "OUTD25");
}

}  // namespace tarsk
